// The client's request round trip against the same POST through libcurl alone, on loopback against a
// running service. Signs in once, then runs rounds of `batch` course requests of each kind, taking turns
// (which kind goes first alternates too), and prints the median microseconds of one request of each and the
// median of the rounds' ratios ours / peer: "<ours> <peer> <ratio>". The ratio of each round compares two
// batches run back to back, so load that comes and goes between rounds drops out of it. Ours covers what a
// window waits for: the local event loop that runs the transfer and the answer read into a dataset.
// Usage: bench_request <service address> <rounds> <batch>
#include "BarePost.h"
#include "app/WindowRequestFeedback.h"
#include "core/FormEncoding.h"
#include "service/Config.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Microseconds per request of one batch.
double timeBatch(int batch, const std::function<void()>& request) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < batch; ++i)
        request();
    return static_cast<double>(timer.nsecsElapsed()) / 1000.0 / batch;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_request <service address> <rounds> <batch>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    widgets::recordMessageBoxes();
    qputenv("QVL_API_BASE", argv[1]);
    const int rounds = std::atoi(argv[2]);
    const int batch = std::atoi(argv[3]);
    if (rounds < 1 || batch < 1) return 2;

    WindowRequestFeedback feedback;
    TcIntf intf(feedback);
    auto login = intf.HttpPost(config::endpoint("login"), {"version", "user", "passwd"},
                               {"1.0.0.2", "demo1", "demo1pw"}, QStringLiteral("NO"));
    ReadAnswer([&] { intf.Key = login->FieldByName("k").AsString(); });
    const std::vector<std::string> names = {"k", "sid"};
    const std::vector<std::string> values = {intf.Key, "101"};
    BarePost peer(config::endpoint("course"), form::encode(names, values), config::userAgent());

    int rows = 0;
    long long peerBytes = 0;
    const auto ours = [&] {
        auto answer = intf.HttpPost(config::endpoint("course"), names, values, QStringLiteral("NO"));
        ReadAnswer([&] { rows += answer->RecordCount(); });
    };
    const auto bare = [&] {
        const long long bytes = peer.send();
        peerBytes = bytes < 0 || peerBytes < 0 ? -1 : peerBytes + bytes;
    };
    // One of each first, untimed: the first connection and the first answer warm up what every later one
    // uses.
    ours();
    bare();
    std::vector<double> oursTimes, peerTimes;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            oursTimes.push_back(timeBatch(batch, ours));
            peerTimes.push_back(timeBatch(batch, bare));
        } else {
            peerTimes.push_back(timeBatch(batch, bare));
            oursTimes.push_back(timeBatch(batch, ours));
        }
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < oursTimes.size(); ++i)
        ratios.push_back(oursTimes[i] / peerTimes[i]);
    std::printf("%.1f %.1f %.3f\n", medianOf(oursTimes), medianOf(peerTimes), medianOf(ratios));
    // Both must have had their answers for the figures to mean anything.
    const bool answered = rows > 0 && peerBytes > 0;
    return widgets::takeRecordedMessageBoxes().empty() && answered ? 0 : 1;
}
