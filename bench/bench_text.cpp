// GBK conversion against glibc iconv alone on the same text: the client converts every answer value and
// every widget text through it.
#include "core/GbkText.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>

namespace {

const std::string& utf8Text() {
    // Built once, on the first call, so both converters read identical bytes.
    static const std::string text = [] {
        std::string out;
        // The size is tested before each append, so the text ends on a whole sentence, at or just
        // past 1 MiB.
        for (int i = 0; out.size() < (1u << 20); ++i)
            out += "第" + std::to_string(i) + "课 Lesson：指针与数组 Pointers and arrays, 张老师讲解。";
        return out;
    }();
    return text;
}

const std::string& gbkText() {
    static const std::string text = gbk::fromUtf8(utf8Text());
    return text;
}

std::string viaIconv(iconv_t cd, const std::string& in) {
    // Doubling leaves room in a single call: a two-byte GBK character becomes at most three bytes
    // of UTF-8. Allocating and zeroing this buffer counts in iconv's time.
    std::string out(in.size() * 2 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // iconv lowers dstLeft by what it writes, so the difference is the result's length.
    out.resize(out.size() - dstLeft);
    return out;
}

void BM_Utf8ToGbk_Ours(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(gbk::fromUtf8(utf8Text()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8Text().size()));
}

void BM_Utf8ToGbk_Iconv(benchmark::State& state) {
    // Opened outside the loop, so only conversion is timed.
    iconv_t cd = iconv_open("GBK//TRANSLIT", "UTF-8");
    for (auto _ : state) benchmark::DoNotOptimize(viaIconv(cd, utf8Text()));
    iconv_close(cd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8Text().size()));
}

void BM_GbkToUtf8_Ours(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(gbk::toUtf8(gbkText()));
    // Throughput counts input bytes, here GBK: the first sentence has 58 against 72 in UTF-8, so
    // compare rates within one direction.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(gbkText().size()));
}

void BM_GbkToUtf8_Iconv(benchmark::State& state) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    for (auto _ : state) benchmark::DoNotOptimize(viaIconv(cd, gbkText()));
    iconv_close(cd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(gbkText().size()));
}

} // namespace

BENCHMARK(BM_Utf8ToGbk_Ours);
BENCHMARK(BM_Utf8ToGbk_Iconv);
BENCHMARK(BM_GbkToUtf8_Ours);
BENCHMARK(BM_GbkToUtf8_Iconv);
BENCHMARK_MAIN();
