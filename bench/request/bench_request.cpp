// Requests per second of the client's channel against a running service on loopback: signs in once, then
// sends the same course request `count` times and prints the elapsed milliseconds.
// Usage: bench_request <service address> <count>
#include "service/Config.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_request <service address> <count>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    messagebox::startRecording();
    qputenv("QVL_API_BASE", argv[1]);
    TcIntf intf;
    auto login = intf.HttpPost(config::endpoint("login"), {"version", "user", "passwd"},
                               {"1.0.0.2", "demo1", "demo1pw"}, QStringLiteral("NO"));
    ReadAnswer([&] { intf.Key = login->FieldByName("k").AsString(); });
    const int count = std::atoi(argv[2]);
    int rows = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        auto answer =
            intf.HttpPost(config::endpoint("course"), {"k", "sid"}, {intf.Key, "101"}, QStringLiteral("NO"));
        ReadAnswer([&] { rows += answer->RecordCount(); });
    }
    std::printf("%lld %s %d\n", static_cast<long long>(timer.elapsed()), intf.Key.c_str(), rows);
    return messagebox::takeRecorded().empty() ? 0 : 1;
}
