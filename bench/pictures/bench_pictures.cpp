// The course page of a room with 500 courses, each with its own picture, served on loopback by the test
// fixture in a child process (so the figures below are the client's alone): time from the click on the room
// until the first course tile is placed, until the last tile is built and until the last picture is in; the
// client's peak resident memory and peak thread count; the longest pause of the user-interface thread; the
// CPU time of the client (cpu_ms) and of the service (service_cpu_ms). Beside it, curl's parallel mode (at
// most 50 transfers at once) fetching the same 500 pictures from the same service.
#include "FakeService.h"
#include "Packets.h"
#include "catalog/cCatalogUnit.h"
#include "service/WebImagesThread.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;
using Clock = std::chrono::steady_clock;

namespace {

// The session the benchmarked windows work with, made in main() once the application exists.
TcIntf* session = nullptr;

constexpr int kCourses = 500;
int servicePort = 0;
pid_t servicePid = 0;
double curlSeconds = 0;

std::vector<std::string> makePictures() {
    std::vector<std::string> pictures;
    for (int i = 0; i < kCourses; ++i) {
        QImage image(114, 159, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y,
                                    QColor::fromHsv((i * 7 + x + y / 3) % 360, 120 + (x * y) % 100, 220));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        pictures.push_back(bytes.toStdString());
    }
    return pictures;
}

std::string pictureAddress(int port, int i) {
    return "http://127.0.0.1:" + std::to_string(port) + "/pic/" + std::to_string(i) + ".jpg";
}

// Runs the service in a child process until the benchmark ends; returns its port.
int startService(const std::vector<std::string>& pictures) {
    int channel[2];
    if (pipe(channel) != 0) std::abort();
    servicePid = fork();
    if (servicePid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        FakeService service;
        // Every path but the two below is a picture; routes come after the handler, which would clear them.
        service.setHandler([&pictures](const RecordedRequest& request) {
            const std::size_t i =
                std::strtoul(request.target.c_str() + std::string("/pic/").size(), nullptr, 10);
            return i < pictures.size() ? ScriptedAnswer::ok(pictures[i], "image/jpeg")
                                       : ScriptedAnswer::withStatus(404);
        });
        service.route("/v1/room",
                      ScriptedAnswer::ok(makePacket({"rid", "rname", "face", "summary", "enddate", "status"},
                                                    {{"R1", "五百门课", "", "", "2030-01-01", "1"}})));
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < kCourses; ++i)
            rows.push_back({std::to_string(i + 1), "课程" + std::to_string(i + 1), "12",
                            pictureAddress(service.port(), i)});
        service.route("/v1/catalog", ScriptedAnswer::ok(makePacket({"id", "name", "num", "image"}, rows)));
        const int port = service.port();
        if (write(channel[1], &port, sizeof port) != sizeof port) std::_Exit(1);
        for (;;)
            pause();
    }
    int port = 0;
    if (read(channel[0], &port, sizeof port) != sizeof port) std::abort();
    return port;
}

long statusField(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(name) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    return 0;
}

void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

class BenchHost : public CatalogHost {
public:
    Clock::time_point firstTile;
    bool tilePlaced = false;
    void setPathText(const QString&) override {}
    void styleWidget(QWidget*) override {
        if (!tilePlaced) firstTile = Clock::now();
        tilePlaced = true;
    }
    std::string RequestPlayUrl(const std::string&) override { return {}; }
    void SendToPlayer(const std::string&) override {}
};

// CPU time, user and system, of this process (who = RUSAGE_SELF) or of its waited-for children.
double cpuMilliseconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// CPU time, user and system, of the service process so far.
double serviceCpuMilliseconds() {
    std::ifstream stat("/proc/" + std::to_string(servicePid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_CurlParallel(benchmark::State& state) {
    const std::string config = "/tmp/qvl-bench-pictures-" + std::to_string(getpid()) + ".curl";
    {
        std::ofstream out(config);
        for (int i = 0; i < kCourses; ++i)
            out << "url = \"" << pictureAddress(servicePort, i) << "\"\noutput = \"/dev/null\"\n";
    }
    const std::string command =
        "curl --silent --no-progress-meter --parallel --parallel-max 50 --config " + config;
    double total = 0;
    const double cpuBefore = cpuMilliseconds(RUSAGE_CHILDREN);
    const double serviceBefore = serviceCpuMilliseconds();
    for (auto _ : state) {
        const auto start = Clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    curlSeconds = total / double(state.iterations());
    state.counters["cpu_ms"] = (cpuMilliseconds(RUSAGE_CHILDREN) - cpuBefore) / double(state.iterations());
    state.counters["service_cpu_ms"] =
        (serviceCpuMilliseconds() - serviceBefore) / double(state.iterations());
    std::remove(config.c_str());
}

void BM_CoursePage(benchmark::State& state) {
    BenchHost host;
    QWidget window;
    window.resize(1000, 700);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new TcCatalogForm(host, *session, &window);
    layout->addWidget(form);
    window.show();
    QAbstractButton* room = form->BoxRoomList->widget()->findChild<QAbstractButton*>();
    if (!room) {
        state.SkipWithError("no room tile");
        return;
    }

    double firstTile = 0, lastTile = 0, lastPicture = 0, longestStall = 0;
    long peakThreads = 0, peakMemoryKb = 0;
    double cpu = 0;
    const double serviceBefore = serviceCpuMilliseconds();
    for (auto _ : state) {
        TWebImagesThread::StopAll();
        resetPeakMemory();
        host.tilePlaced = false;
        Clock::time_point lastTick = Clock::now();
        double stall = 0;
        long threads = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            stall = std::max(stall, millisecondsBetween(lastTick, now));
            lastTick = now;
            threads = std::max(threads, statusField("Threads"));
        });
        ticker.start(5);

        const double cpuBefore = cpuMilliseconds(RUSAGE_SELF);
        const auto start = Clock::now();
        lastTick = start;
        room->click();
        const auto built = Clock::now();
        std::vector<QLabel*> waiting;
        for (QObject* tile : form->BoxCourseList->widget()->children())
            waiting.push_back(qobject_cast<QLabel*>(tile->children().at(1)));
        if (waiting.size() != kCourses) state.SkipWithError("tiles missing");
        QElapsedTimer patience;
        patience.start();
        while (!waiting.empty() && patience.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            std::erase_if(waiting, [](QLabel* picture) { return !picture->pixmap().isNull(); });
        }
        const auto pictures = Clock::now();
        cpu += cpuMilliseconds(RUSAGE_SELF) - cpuBefore;
        ticker.stop();
        if (!waiting.empty()) state.SkipWithError("pictures missing");
        if (!messagebox::takeRecorded().empty()) state.SkipWithError("a request failed");

        state.SetIterationTime(std::chrono::duration<double>(pictures - start).count());
        firstTile += millisecondsBetween(start, host.firstTile);
        lastTile += millisecondsBetween(start, built);
        lastPicture += millisecondsBetween(start, pictures);
        longestStall = std::max(longestStall, stall);
        peakThreads = std::max(peakThreads, threads);
        peakMemoryKb = std::max(peakMemoryKb, statusField("VmHWM"));
    }
    const double n = double(state.iterations());
    state.counters["first_tile_ms"] = firstTile / n;
    state.counters["last_tile_ms"] = lastTile / n;
    state.counters["last_picture_ms"] = lastPicture / n;
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["cpu_ms"] = cpu / n;
    state.counters["service_cpu_ms"] = (serviceCpuMilliseconds() - serviceBefore) / n;
    state.counters["peak_threads"] = double(peakThreads);
    state.counters["peak_rss_MiB"] = double(peakMemoryKb) / 1024.0;
    if (curlSeconds > 0) state.counters["vs_curl"] = lastPicture / n / (curlSeconds * 1000.0);
}

BENCHMARK(BM_CurlParallel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CoursePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::vector<std::string> pictures = makePictures();
    servicePort = startService(pictures);
    qputenv("QVL_API_BASE", QByteArray("http://127.0.0.1:") + QByteArray::number(servicePort));

    QApplication application(argc, argv);
    messagebox::startRecording();
    TcIntf intf;
    intf.Key = "BENCH";
    session = &intf;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kill(servicePid, SIGKILL);
    waitpid(servicePid, nullptr, 0);
    return 0;
}
