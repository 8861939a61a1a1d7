// The item list of a course of 10,000 rows (one header row every 20), served on loopback by the test
// fixture. BM_FillList: the shared row builder filling ListCatalog from the answer already loaded (numbers,
// names, records, play pictures), against a bare QTreeWidget filled in the same run with the same two texts
// per row, made from names held as UTF-8; time to fill (ours_fill_ms, peer_fill_ms) and heap bytes per row
// (ours_bytes_per_row, peer_bytes_per_row). BM_LoadList: the whole load as a course click runs it, request
// and answer included.
#include "FakeService.h"
#include "Packets.h"
#include "app/WindowRequestFeedback.h"
#include "catalog/CatalogList.h"
#include "core/AnswerDataset.h"
#include "service/Config.h"
#include "service/GbkQString.h"
#include "service/cIntfUnit.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace testsupport;

namespace {

// The session the benchmarked windows work with, made in main() once the application exists.
TcIntf* session = nullptr;

constexpr int kRows = 10000;

std::string courseAnswer() {
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= kRows; ++i) {
        const std::string n = std::to_string(i);
        const bool header = i % 20 == 1;
        rows.push_back({header ? "0" : std::to_string(100000 + i), "lesson/" + n + ".mp4",
                        (header ? "第" + n + "章 " : "第" + n + "课 课程内容") + n});
    }
    return makePacket({"id", "purl", "name"}, rows);
}

std::unique_ptr<AnswerDataset> fetchCourse() {
    return session->HttpPost(config::endpoint("course"), {"k", "sid"}, {session->Key, "1"},
                             QStringLiteral("NO"));
}

// The same rows as a plain program would hold them: a header flag and the name as UTF-8.
struct PlainRow {
    bool header;
    std::string name;
};

std::vector<PlainRow> plainRows(AnswerDataset& answer) {
    std::vector<PlainRow> rows;
    for (answer.First(); !answer.Eof(); answer.Next())
        rows.push_back({answer.FieldByName("id").AsString() == "0",
                        fromGbk(answer.FieldByName("name").AsString()).toStdString()});
    return rows;
}

// The peer: a bare two-column list showing the same texts as ours.
void fillPlainList(QTreeWidget& list, const std::vector<PlainRow>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    const int width = int(QString::number(rows.size()).size());
    int number = 1;
    for (const PlainRow& row : rows) {
        const QString name = QString::fromStdString(row.name);
        items.append(new QTreeWidgetItem(
            row.header ? QStringList{QString(), name}
                       : QStringList{QStringLiteral("%1").arg(number++, width, 10, QLatin1Char('0')),
                                     QStringLiteral("     ") + name}));
    }
    list.addTopLevelItems(items);
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

struct Fill {
    double ms;
    double bytesPerRow;
};

template <class Filling> Fill measure(Filling fill) {
    const std::size_t before = heapInUse();
    QElapsedTimer clock;
    clock.start();
    fill();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return {ms, double(heapInUse() - before) / kRows};
}

void BM_FillList(benchmark::State& state) {
    const std::unique_ptr<AnswerDataset> answer = fetchCourse();
    const std::vector<PlainRow> rows = plainRows(*answer);
    Fill ours{}, peer{};
    for (auto _ : state) {
        {
            CatalogList list(*session);
            const Fill fill = measure([&] { list.FillRows(*answer); });
            ours = {ours.ms + fill.ms, ours.bytesPerRow + fill.bytesPerRow};
            if (list.topLevelItemCount() != kRows) state.SkipWithError("the list is not full");
        }
        {
            QTreeWidget list;
            list.setColumnCount(2);
            const Fill fill = measure([&] { fillPlainList(list, rows); });
            peer = {peer.ms + fill.ms, peer.bytesPerRow + fill.bytesPerRow};
        }
    }
    const double runs = double(state.iterations());
    state.counters["ours_fill_ms"] = ours.ms / runs;
    state.counters["peer_fill_ms"] = peer.ms / runs;
    state.counters["ours_bytes_per_row"] = ours.bytesPerRow / runs;
    state.counters["peer_bytes_per_row"] = peer.bytesPerRow / runs;
}
BENCHMARK(BM_FillList)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadList(benchmark::State& state) {
    CatalogList list(*session);
    for (auto _ : state)
        list.Load(config::endpoint("course"), {"k", "sid"}, {session->Key, "1"}, QStringLiteral("NO"));
    if (list.topLevelItemCount() != kRows) state.SkipWithError("the list is not full");
}
BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    FakeService service;
    service.route("/v1/course", ScriptedAnswer::ok(courseAnswer()));
    qputenv("QVL_API_BASE", QByteArray::fromStdString(service.baseUrl()));
    QApplication application(argc, argv);
    messagebox::startRecording();
    WindowRequestFeedback feedback;
    TcIntf intf{feedback};
    intf.Key = "BENCH";
    session = &intf;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
