// UTF-8 to UTF-16 conversion against glibc's iconv, which a caller on Linux would reach for.
// Three texts of about 64 KiB: plain ASCII, mostly-Latin text with accents, and CJK with emoji.
// Both convert into a reused buffer.

#include "Runtime/Core/Utilities/UTF8Conversion.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <string>
#include <vector>

namespace
{
// Stops at the first whole piece that reaches 65536 bytes, so the text can run slightly over and
// does not end inside a character.
std::string MakeText(int kind)
{
    // The emoji in the last row take four UTF-8 bytes each and become surrogate pairs, so that
    // text also exercises two-unit output.
    const char* pieces[3][4] = {
        {"The quick brown fox ", "jumps over the lazy dog. ", "0123456789 ", "Lorem ipsum dolor sit amet, "},
        {"Caf\xC3\xA9 cr\xC3\xA8me ", "na\xC3\xAFve fa\xC3\xA7" "ade ", "Gr\xC3\xBC\xC3\x9F Gott ", "plain words here "},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 ", "abc "},
    };
    std::string text;
    for (int i = 0; text.size() < 65536; ++i)
        text += pieces[kind][i % 4];
    return text;
}

const char* const kTextNames[] = {"ascii", "latin", "cjk_emoji"};

void BM_ConvertUtf8ToUtf16(benchmark::State& state)
{
    const std::string text = MakeText(static_cast<int>(state.range(0)));
    // One unit per input byte is the worst case, reached by ASCII. The conversion call receives no
    // output capacity, so this size is what keeps its writes in bounds.
    std::vector<uint16_t> out(text.size());
    for (auto _ : state)
    {
        size_t units = 0;
        const bool ok = ConvertUtf8ToUtf16(text.data(), text.size(), out.data(), &units);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.SetLabel(kTextNames[state.range(0)]);
}
// Both bounds are included, giving kinds 0, 1 and 2.
BENCHMARK(BM_ConvertUtf8ToUtf16)->DenseRange(0, 2);

void BM_Iconv(benchmark::State& state)
{
    const std::string text = MakeText(static_cast<int>(state.range(0)));
    std::vector<uint16_t> out(text.size());
    // With the byte order named, no byte order mark is written, and ASCII output fills the buffer
    // exactly.
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        state.SkipWithError("iconv_open failed");
        return;
    }
    for (auto _ : state)
    {
        // Resets the conversion state; the pointers and counts below are also renewed because
        // iconv changes them.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char* outPtr = reinterpret_cast<char*>(out.data());
        // iconv counts the space left in bytes, not in UTF-16 units.
        size_t outLeft = out.size() * sizeof(uint16_t);
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    state.SetBytesProcessed(state.iterations() * text.size());
    state.SetLabel(kTextNames[state.range(0)]);
}
BENCHMARK(BM_Iconv)->DenseRange(0, 2);
} // namespace

BENCHMARK_MAIN();
