// Building an answer dataset from a data packet, against pugixml parsing the same bytes into its tree: the
// reader should be at least twice as fast. Each is measured alone, and the two taking turns, which is the
// figure to trust on a busy machine. A UTF-8 packet's values turn into GBK as they are read, so one more
// measure adds reading every value of every row, the most a caller can ask of a dataset.
#include "core/AnswerDataset.h"
#include "core/GbkText.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

enum Form { kUtf8 = 0, kGbk = 1 };

// About `bytes` of packet with ten text columns of mixed ASCII and Chinese, the way the service writes it.
std::string makePacket(Form form, std::size_t bytes) {
    static const char* const kNames[] = {"id",  "title", "name",  "teacher", "purl",
                                         "pic", "intro", "price", "status",  "updated"};
    std::string fields;
    for (const char* name : kNames)
        fields += std::string("<FIELD attrname=\"") + name + "\" fieldtype=\"string\" WIDTH=\"150\"/>";
    const std::string head = std::string("<?xml version=\"1.0\" encoding=\"") +
                             (form == kUtf8 ? "UTF-8" : "GBK") +
                             "\" standalone=\"yes\"?>\r\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" +
                             fields + "</FIELDS><PARAMS LCID=\"2052\"/></METADATA><ROWDATA>";
    const std::string tail = "</ROWDATA></DATAPACKET>\r\n";
    std::string rows;
    for (unsigned i = 0; rows.size() + head.size() + tail.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        rows += "<ROW id=\"" + n + "\" title=\"第" + n + "课 Lesson " + n +
                "：指针与数组\" name=\"C语言程序设计\" teacher=\"张老师\"" +
                " purl=\"http://media.example.com/course/" + n +
                "/lesson.mp4\" pic=\"http://img.example.com/" + n +
                ".jpg\" intro=\"本课讲解指针 &amp; 数组的关系&#013;&#010;Pointers and arrays, part " + n +
                ".\" price=\"" + std::to_string(i % 200) + ".00\" status=\"0\" updated=\"20240229\"/>\r\n";
    }
    const std::string packet = head + rows + tail;
    return form == kUtf8 ? packet : gbk::fromUtf8(packet);
}

const std::string& packetFor(const benchmark::State& state) {
    static std::map<std::pair<int, int>, std::string> packets;
    const auto key = std::make_pair(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto found = packets.find(key);
    if (found == packets.end())
        found = packets.emplace(key, makePacket(static_cast<Form>(key.first), std::size_t(key.second) << 20))
                    .first;
    return found->second;
}

void setLabel(benchmark::State& state) {
    state.SetLabel(std::string(state.range(0) == kUtf8 ? "UTF-8" : "GBK") + ", " +
                   std::to_string(state.range(1)) + " MiB");
}

void BM_ReaderLoad(benchmark::State& state) {
    const std::string& body = packetFor(state);
    for (auto _ : state) {
        AnswerDataset dataset;
        dataset.Load(body);
        benchmark::DoNotOptimize(dataset.RecordCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(body.size()));
    setLabel(state);
}

void BM_ReaderLoadAndReadAll(benchmark::State& state) {
    const std::string& body = packetFor(state);
    for (auto _ : state) {
        AnswerDataset dataset;
        dataset.Load(body);
        std::size_t bytes = 0;
        for (dataset.First(); !dataset.Eof(); dataset.Next()) {
            for (const std::string& name : dataset.FieldNames())
                bytes += dataset.FieldByName(name).AsString().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(body.size()));
    setLabel(state);
}

void BM_PugixmlLoadBuffer(benchmark::State& state) {
    const std::string& body = packetFor(state);
    for (auto _ : state) {
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_buffer(body.data(), body.size());
        if (!result) state.SkipWithError(result.description());
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(body.size()));
    setLabel(state);
}

double threadCpuSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The reader and pugixml taking turns on the same bytes, which of the two goes first alternating too, each
// turn timed by the CPU time of this thread: a burst of load on a shared machine then hits both alike. The
// counters are the medians of the turns: the rates of each, and the reader's speed over pugixml's.
void BM_ReaderAgainstPugixml(benchmark::State& state) {
    const std::string& body = packetFor(state);
    auto reader = [&] {
        AnswerDataset dataset;
        dataset.Load(body);
        benchmark::DoNotOptimize(dataset.RecordCount());
    };
    auto pugixml = [&] {
        pugi::xml_document document;
        if (!document.load_buffer(body.data(), body.size())) state.SkipWithError("pugixml failed");
        benchmark::DoNotOptimize(document.first_child());
    };
    auto timed = [](auto run) {
        const double start = threadCpuSeconds();
        run();
        return threadCpuSeconds() - start;
    };
    std::vector<double> ours, peer, speed;
    for (auto _ : state) {
        const bool readerFirst = ours.size() % 2 == 0;
        const double first = readerFirst ? timed(reader) : timed(pugixml);
        const double second = readerFirst ? timed(pugixml) : timed(reader);
        ours.push_back(readerFirst ? first : second);
        peer.push_back(readerFirst ? second : first);
        speed.push_back(peer.back() / ours.back());
    }
    const auto bytes = static_cast<double>(body.size());
    state.counters["ours_MBps"] = bytes / medianOf(ours) / 1e6;
    state.counters["peer_MBps"] = bytes / medianOf(peer) / 1e6;
    state.counters["speedup"] = medianOf(speed);
    setLabel(state);
}

void packetSizes(benchmark::internal::Benchmark* b) {
    for (int form : {kUtf8, kGbk})
        for (int mebibytes : {1, 20})
            b->Args({form, mebibytes});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReaderLoad)->Apply(packetSizes);
BENCHMARK(BM_ReaderLoadAndReadAll)->Apply(packetSizes);
BENCHMARK(BM_PugixmlLoadBuffer)->Apply(packetSizes);
BENCHMARK(BM_ReaderAgainstPugixml)->Apply(packetSizes);

} // namespace

BENCHMARK_MAIN();
