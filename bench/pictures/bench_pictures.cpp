// The course page of a room with 500 courses, each with its own picture, served on loopback by the test
// fixture in a child process (so the figures below are the client's alone): time from the click on the room
// until the first course tile is placed, until the last tile is built and until the last picture is in; the
// client's peak resident memory and peak thread count; the longest pause of the user-interface thread; the
// CPU time of the client (cpu_ms) and of the service (service_cpu_ms); the user-interface thread's time on a
// core (ui_run_ms) and runnable but waiting for one (ui_queued_ms). Beside it, taking turns with it, the curl
// tool's parallel mode fetching the same 500 pictures from the same service (curl_ms, curl_cpu_ms,
// curl_service_cpu_ms; curl_lazy_ms without opening its connections at once); vs_curl is the ratio of the
// medians. The fair peer, taking turns with both: one thread fetching the same pictures with curl's multi
// interface into temporary files named as the loader names them and decoding each with QImage (multi_ms;
// vs_multi, the ratio of the medians).
#include "FakeService.h"
#include "Packets.h"
#include "app/WindowRequestFeedback.h"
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
#include <QUuid>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace testsupport;
using Clock = std::chrono::steady_clock;

namespace {

// The session the benchmarked windows work with, made in main() once the application exists.
TcIntf* session = nullptr;

constexpr int kCourses = 500;
int servicePort = 0;
pid_t servicePid = 0;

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

// Runs the service in a child process until it is killed; returns its process and its port.
std::pair<pid_t, int> startService(const std::vector<std::string>& pictures) {
    int channel[2];
    if (pipe(channel) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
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
    close(channel[0]);
    close(channel[1]);
    return {pid, port};
}

// The fixture keeps a thread per connection it has served until it goes, each holding its stack's mappings; a
// turn of the page and its peers makes 2,000 connections, so every turn gets a service of its own, and the
// process stays far from the system's limit on mappings. The services are forked by a small process made at
// the start: a fork of the benchmark itself, once its windows exist, would have every page it writes copied
// afterwards, and the page would pay for that.
int spawnerRequests = -1;
int spawnerReplies = -1;
pid_t spawnerPid = 0;

void startSpawner() {
    int requests[2], replies[2];
    if (pipe(requests) != 0 || pipe(replies) != 0) std::abort();
    spawnerPid = fork();
    if (spawnerPid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(requests[1]);
        close(replies[0]);
        const std::vector<std::string> pictures = makePictures();
        pid_t current = 0;
        char request;
        // Each byte asks for a new service; the end of the pipe ends the last one and the spawner.
        for (;;) {
            const bool more = read(requests[0], &request, 1) == 1;
            if (current > 0) {
                kill(current, SIGKILL);
                waitpid(current, nullptr, 0);
            }
            if (!more) std::_Exit(0);
            const auto [pid, port] = startService(pictures);
            current = pid;
            const int reply[2] = {pid, port};
            if (write(replies[1], reply, sizeof reply) != sizeof reply) std::_Exit(1);
        }
    }
    close(requests[0]);
    close(replies[1]);
    spawnerRequests = requests[1];
    spawnerReplies = replies[0];
}

void restartService() {
    int reply[2];
    if (write(spawnerRequests, "n", 1) != 1 || read(spawnerReplies, reply, sizeof reply) != sizeof reply)
        std::abort();
    servicePid = reply[0];
    servicePort = reply[1];
    qputenv("QVL_API_BASE", QByteArray("http://127.0.0.1:") + QByteArray::number(servicePort));
}

void stopSpawner() {
    close(spawnerRequests);
    waitpid(spawnerPid, nullptr, 0);
}

long statusField(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(name) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    return 0;
}

// The threads of this process, from the short stat line in one read: the ticker that asks runs on the thread
// it times, every 5 ms, and parsing the long status text there cost the page 10 ms of its own thread per run.
long threadCount() {
    char text[1024];
    const int file = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (file < 0) return 0;
    const ssize_t size = read(file, text, sizeof text - 1);
    close(file);
    if (size <= 0) return 0;
    text[size] = '\0';
    // The fields after the command name, which ends at the last ')': the 18th of them is the thread count.
    const char* field = std::strrchr(text, ')');
    for (int i = 0; field && i < 18; ++i)
        field = std::strchr(field + 1, ' ');
    return field ? std::atol(field + 1) : 0;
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

// The scheduler's account of the calling thread: time on a core and time runnable but waiting for one.
struct ThreadTimes {
    double runMs = 0;
    double queuedMs = 0;
};
ThreadTimes threadTimes() {
    std::ifstream stat("/proc/thread-self/schedstat");
    double run = 0, queued = 0;
    stat >> run >> queued;
    return {run / 1e6, queued / 1e6};
}

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One fetch of every picture by the curl tool.
struct CurlRun {
    double ms = 0;
    double cpuMs = 0;
    double serviceCpuMs = 0;
    bool ok = false;
};

// The curl tool fetches the pictures the page shows and keeps them nowhere, at most 50 at once: the tool's
// default, and on this service faster than its largest bound (300), the nearest to the page's loader per
// picture. The peer of the ratio opens its connections at once, like the page: by default the tool holds
// transfers back in the hope of sharing a connection, which this service (one answer per connection) never
// allows, and that made its time vary between 0.3 and 1.8 s. That default is timed as well (curl_lazy_ms),
// beside it, so the gap between the two stays in view.
class CurlPeer {
public:
    explicit CurlPeer(bool immediate)
        : config_("/tmp/qvl-bench-pictures-" + std::to_string(getpid()) + (immediate ? "-now" : "-lazy") +
                  ".curl") {
        command_ = std::string("curl --silent --no-progress-meter --parallel ") +
                   (immediate ? "--parallel-immediate " : "") + "--parallel-max 50 --config " + config_;
    }
    ~CurlPeer() { std::remove(config_.c_str()); }

    CurlRun run() const {
        {
            // The service's port changes from turn to turn (restartService).
            std::ofstream out(config_);
            for (int i = 0; i < kCourses; ++i)
                out << "url = \"" << pictureAddress(servicePort, i) << "\"\noutput = \"/dev/null\"\n";
        }
        CurlRun run;
        const double cpuBefore = cpuMilliseconds(RUSAGE_CHILDREN);
        const double serviceBefore = serviceCpuMilliseconds();
        const auto start = Clock::now();
        run.ok = std::system(command_.c_str()) == 0;
        run.ms = millisecondsBetween(start, Clock::now());
        run.cpuMs = cpuMilliseconds(RUSAGE_CHILDREN) - cpuBefore;
        run.serviceCpuMs = serviceCpuMilliseconds() - serviceBefore;
        return run;
    }

private:
    std::string config_;
    std::string command_;
};

// The fair peer of the page: the same work done the simplest way, on one thread. curl's multi interface
// fetches the 500 pictures at once, each into a temporary file of its own named like the loader's (a new
// GUID and ".jpg" in the temporary folder); as each transfer ends its file is read back, decoded with QImage
// and removed.
class MultiCurlPeer {
public:
    MultiCurlPeer() : folder_(GetTempDirectory().toStdString()) { curl_global_init(CURL_GLOBAL_DEFAULT); }

    // The time to every picture decoded; negative when a picture could not be had.
    double run() const {
        struct Transfer {
            CURL* easy = nullptr;
            std::FILE* file = nullptr;
            std::string name;
        };
        const auto start = Clock::now();
        CURLM* multi = curl_multi_init();
        std::vector<Transfer> transfers(kCourses);
        std::vector<std::string> addresses;
        for (int i = 0; i < kCourses; ++i) {
            Transfer& transfer = transfers[i];
            transfer.name =
                folder_ + QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toStdString() + ".jpg";
            const int fd = open(transfer.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            transfer.file = fd < 0 ? nullptr : fdopen(fd, "w+b");
            if (!transfer.file) return -1;
            addresses.push_back(pictureAddress(servicePort, i));
            transfer.easy = curl_easy_init();
            curl_easy_setopt(transfer.easy, CURLOPT_URL, addresses.back().c_str());
            curl_easy_setopt(transfer.easy, CURLOPT_WRITEDATA, transfer.file);
            curl_easy_setopt(transfer.easy, CURLOPT_PRIVATE, &transfer);
            curl_easy_setopt(transfer.easy, CURLOPT_NOSIGNAL, 1L);
            curl_multi_add_handle(multi, transfer.easy);
        }
        int decoded = 0;
        int running = kCourses;
        while (running > 0) {
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                Transfer* transfer = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
                std::fflush(transfer->file);
                const long size = std::ftell(transfer->file);
                QByteArray bytes(size, Qt::Uninitialized);
                std::rewind(transfer->file);
                if (std::fread(bytes.data(), 1, std::size_t(size), transfer->file) == std::size_t(size) &&
                    !QImage::fromData(bytes, "JPG").isNull())
                    ++decoded;
                std::fclose(transfer->file);
                std::remove(transfer->name.c_str());
                curl_multi_remove_handle(multi, transfer->easy);
                curl_easy_cleanup(transfer->easy);
            }
            if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        curl_multi_cleanup(multi);
        const double ms = millisecondsBetween(start, Clock::now());
        return decoded == kCourses ? ms : -1;
    }

private:
    std::string folder_;
};

// One opening of the course page, from the click on the room until every picture is in.
struct PageRun {
    double firstTileMs = 0;
    double lastTileMs = 0;
    double lastPictureMs = 0;
    double longestStallMs = 0;
    double cpuMs = 0;
    double serviceCpuMs = 0;
    long peakThreads = 0;
    long peakMemoryKb = 0;
    double uiRunMs = 0;
    double uiQueuedMs = 0;
    const char* error = nullptr;
};

// The catalog window with the room of 500 courses; every run clicks the room again, so from the second run
// on the page also clears the tiles of the run before, as opening another room does.
class CoursePage {
public:
    CoursePage() {
        window_.resize(1000, 700);
        auto* layout = new QVBoxLayout(&window_);
        layout->setContentsMargins(0, 0, 0, 0);
        form_ = new TcCatalogForm(host_, *session, &window_);
        layout->addWidget(form_);
        window_.show();
        room_ = form_->findChild<QScrollArea*>(QStringLiteral("BoxRoomList"))
                    ->widget()
                    ->findChild<QAbstractButton*>();
    }

    PageRun run() {
        PageRun run;
        if (!room_) {
            run.error = "no room tile";
            return run;
        }
        TWebImagesThread::StopAll();
        resetPeakMemory();
        host_.tilePlaced = false;
        Clock::time_point lastTick = Clock::now();
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            run.longestStallMs = std::max(run.longestStallMs, millisecondsBetween(lastTick, now));
            lastTick = now;
            run.peakThreads = std::max(run.peakThreads, threadCount());
        });
        ticker.start(5);

        const double cpuBefore = cpuMilliseconds(RUSAGE_SELF);
        const double serviceBefore = serviceCpuMilliseconds();
        const ThreadTimes uiBefore = threadTimes();
        const auto start = Clock::now();
        lastTick = start;
        room_->click();
        const auto built = Clock::now();
        std::vector<QLabel*> waiting;
        for (QObject* tile :
             form_->findChild<QScrollArea*>(QStringLiteral("BoxCourseList"))->widget()->children())
            waiting.push_back(qobject_cast<QLabel*>(tile->children().at(1)));
        if (waiting.size() != kCourses) run.error = "tiles missing";
        QElapsedTimer patience;
        patience.start();
        while (!waiting.empty() && patience.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            std::erase_if(waiting, [](QLabel* picture) { return !picture->pixmap().isNull(); });
        }
        const auto pictures = Clock::now();
        const ThreadTimes uiAfter = threadTimes();
        run.uiRunMs = uiAfter.runMs - uiBefore.runMs;
        run.uiQueuedMs = uiAfter.queuedMs - uiBefore.queuedMs;
        run.cpuMs = cpuMilliseconds(RUSAGE_SELF) - cpuBefore;
        run.serviceCpuMs = serviceCpuMilliseconds() - serviceBefore;
        ticker.stop();
        if (!waiting.empty()) run.error = "pictures missing";
        if (!widgets::takeRecordedMessageBoxes().empty()) run.error = "a request failed";

        run.firstTileMs = millisecondsBetween(start, host_.firstTile);
        run.lastTileMs = millisecondsBetween(start, built);
        run.lastPictureMs = millisecondsBetween(start, pictures);
        run.peakMemoryKb = statusField("VmHWM");
        return run;
    }

private:
    BenchHost host_;
    QWidget window_;
    TcCatalogForm* form_ = nullptr;
    QAbstractButton* room_ = nullptr;
};

// The page and its peers take turns (multi, curl, page, lazy curl, multi...) after one untimed turn each, so
// that all see the same load of a shared machine; the figures are the medians of the timed turns, the peaks
// the highest.
void BM_CoursePageAgainstCurl(benchmark::State& state) {
    MultiCurlPeer multi;
    CurlPeer curl(true);
    CurlPeer lazyCurl(false);
    CoursePage page;
    restartService();
    multi.run();
    curl.run();
    lazyCurl.run();
    page.run();
    std::vector<double> curlMs, curlCpu, curlService, firstTile, lastTile, lastPicture, cpu, service, uiRun,
        uiQueued, curlLazyMs, multiMs;
    double longestStall = 0;
    long peakThreads = 0, peakMemoryKb = 0;
    for (auto _ : state) {
        restartService();
        const double bare = multi.run();
        if (bare < 0) state.SkipWithError("the multi-interface peer missed a picture");
        multiMs.push_back(bare);
        const CurlRun peer = curl.run();
        if (!peer.ok) state.SkipWithError("curl failed");
        const PageRun ours = page.run();
        if (ours.error) state.SkipWithError(ours.error);
        const CurlRun lazyPeer = lazyCurl.run();
        if (!lazyPeer.ok) state.SkipWithError("curl failed");
        curlLazyMs.push_back(lazyPeer.ms);
        state.SetIterationTime(ours.lastPictureMs / 1000.0);
        curlMs.push_back(peer.ms);
        curlCpu.push_back(peer.cpuMs);
        curlService.push_back(peer.serviceCpuMs);
        firstTile.push_back(ours.firstTileMs);
        lastTile.push_back(ours.lastTileMs);
        lastPicture.push_back(ours.lastPictureMs);
        cpu.push_back(ours.cpuMs);
        service.push_back(ours.serviceCpuMs);
        uiRun.push_back(ours.uiRunMs);
        uiQueued.push_back(ours.uiQueuedMs);
        longestStall = std::max(longestStall, ours.longestStallMs);
        peakThreads = std::max(peakThreads, ours.peakThreads);
        peakMemoryKb = std::max(peakMemoryKb, ours.peakMemoryKb);
    }
    if (lastPicture.empty()) return;
    state.counters["first_tile_ms"] = median(firstTile);
    state.counters["last_tile_ms"] = median(lastTile);
    state.counters["last_picture_ms"] = median(lastPicture);
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["cpu_ms"] = median(cpu);
    state.counters["service_cpu_ms"] = median(service);
    state.counters["ui_run_ms"] = median(uiRun);
    state.counters["ui_queued_ms"] = median(uiQueued);
    state.counters["peak_threads"] = double(peakThreads);
    state.counters["peak_rss_MiB"] = double(peakMemoryKb) / 1024.0;
    state.counters["curl_ms"] = median(curlMs);
    state.counters["curl_cpu_ms"] = median(curlCpu);
    state.counters["curl_service_cpu_ms"] = median(curlService);
    state.counters["vs_curl"] = median(lastPicture) / median(curlMs);
    state.counters["curl_lazy_ms"] = median(curlLazyMs);
    state.counters["vs_curl_lazy"] = median(lastPicture) / median(curlLazyMs);
    state.counters["multi_ms"] = median(multiMs);
    state.counters["vs_multi"] = median(lastPicture) / median(multiMs);
}

BENCHMARK(BM_CoursePageAgainstCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    startSpawner();
    restartService();

    QApplication application(argc, argv);
    widgets::recordMessageBoxes();
    WindowRequestFeedback feedback;
    TcIntf intf(feedback);
    intf.Key = "BENCH";
    session = &intf;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopSpawner();
    return 0;
}
