// The GUI's text on its way to layout: UTF16String from UTF-8 (which allocates its own buffer per
// string) against ICU's u_strFromUTF8 and glibc's iconv into a reused buffer, for ASCII, accented
// and CJK text of a label's size and of a long document; and the rich-text parse of 1 KB with 50
// tags against a plain scan for '<', the least any parser must do.

#include "Runtime/Core/Utilities/UTF16String.h"
#include "Runtime/IMGUI/RichTextFormat.h"

#include <benchmark/benchmark.h>

#include <iconv.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

namespace
{
// Appends whole pieces in turn, so no multi-byte character is cut, and the text may exceed size:
// asking for 64 ASCII bytes yields 84. Callers therefore work from text.size().
std::string MakeText(int kind, size_t size)
{
    // The row is the kind, in the order of kTextNames. The literal is split after \xA7 because a
    // hex escape takes every hex digit that follows and would swallow the letters of "ade".
    const char* pieces[3][4] = {
        {"The quick brown fox ", "jumps over the lazy dog. ", "0123456789 ", "Lorem ipsum dolor sit amet, "},
        {"Caf\xC3\xA9 cr\xC3\xA8me ", "na\xC3\xAFve fa\xC3\xA7" "ade ", "Gr\xC3\xBC\xC3\x9F Gott ", "plain words here "},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE4\xB8\xAD\xE6\x96\x87", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 ", "abc "},
    };
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += pieces[kind][i % 4];
    return text;
}

const char* const kTextNames[] = {"ascii", "accented", "cjk"};

// Call this after the timing loop, when the iteration count is final. Throughput is counted in
// UTF-8 input bytes, so the converters compare directly whatever their output size.
void Label(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.SetLabel(kTextNames[state.range(0)]);
}

void BM_UTF16StringFromUTF8(benchmark::State& state)
{
    const std::string text = MakeText(int(state.range(0)), size_t(state.range(1)));
    for (auto _ : state)
    {
        // The string is destroyed at the end of each iteration, so releasing it is timed along
        // with the conversion.
        UTF16String units(text);
        benchmark::DoNotOptimize(units.GetUnits());
    }
    Label(state, text.size());
}

void BM_IcuStrFromUTF8(benchmark::State& state)
{
    const std::string text = MakeText(int(state.range(0)), size_t(state.range(1)));
    // A UTF-8 byte yields at most one UTF-16 unit: three-byte characters become one unit and
    // four-byte ones two. The extra element leaves room for the terminating zero ICU writes when
    // it fits.
    std::vector<UChar> out(text.size() + 1);
    for (auto _ : state)
    {
        // ICU functions return at once if the code passed in already holds a failure, so it is
        // reset for every call.
        UErrorCode error = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(out.data(), int32_t(out.size()), &length, text.data(), int32_t(text.size()), &error);
        benchmark::DoNotOptimize(length);
        benchmark::DoNotOptimize(out.data());
    }
    Label(state, text.size());
}

void BM_Iconv(benchmark::State& state)
{
    const std::string text = MakeText(int(state.range(0)), size_t(state.range(1)));
    std::vector<uint16_t> out(text.size());
    // Naming the byte order keeps iconv from writing a byte order mark, which would need a unit
    // the buffer has no room for in the ASCII case.
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    // iconv_open reports failure as -1 cast to the handle type, not as null.
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        state.SkipWithError("iconv_open failed");
        return;
    }
    for (auto _ : state)
    {
        // Null arguments put the descriptor back in its initial state, so no iteration depends on
        // the one before.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // iconv advances both pointers and lowers both counts as it goes. They must be set anew
        // each time, or the second iteration would find no input left. The cast only satisfies its
        // signature; the input is not written.
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char* outPtr = reinterpret_cast<char*>(out.data());
        size_t outLeft = out.size() * sizeof(uint16_t);
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    Label(state, text.size());
}

// Registers six runs per converter, each kind at about 64 bytes and 64 KiB. The first argument is
// the kind and the second the size, as the benchmarks read them.
void TextArguments(benchmark::internal::Benchmark* b)
{
    for (int kind = 0; kind < 3; ++kind)
        for (int size : {64, 65536})
            b->Args({kind, size});
}
BENCHMARK(BM_UTF16StringFromUTF8)->Apply(TextArguments);
BENCHMARK(BM_IcuStrFromUTF8)->Apply(TextArguments);
BENCHMARK(BM_Iconv)->Apply(TextArguments);

// About 1 KB of text with 50 tags: 25 well-nested pairs of bold, italic, colour and size tags.
std::u16string MarkedUpText()
{
    // Both arrays are indexed by i % 5, so an opening tag and its closing tag must stay at the
    // same position.
    const char* opening[] = {"<b>", "<i>", "<color=#ff8000>", "<size=18>", "<color=lightblue>"};
    const char* closing[] = {"</b>", "</i>", "</color>", "</size>", "</color>"};
    std::string text;
    for (int i = 0; i < 25; ++i)
        text += std::string("word and ") + opening[i % 5] + "marked words" + closing[i % 5] + " more text. ";
    while (text.size() < 1024)
        text += ' ';
    // Widening char by char is a valid conversion only because the text is pure ASCII.
    return std::u16string(text.begin(), text.end());
}

void BM_ParseRichTextFormat(benchmark::State& state)
{
    const std::u16string text = MarkedUpText();
    std::vector<TextFormatChange> changes;
    for (auto _ : state)
    {
        // Clearing keeps the vector's capacity, so later iterations need not grow it again.
        changes.clear();
        ParseRichTextFormat(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 1.0f, changes);
        benchmark::DoNotOptimize(changes.data());
    }
    // One change is expected per tag. A parse that stopped early or rejected tags would look fast,
    // so a different count marks the run as an error.
    if (changes.size() != 50)
        state.SkipWithError("the text does not hold 50 tags");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * 2));
}
BENCHMARK(BM_ParseRichTextFormat);

void BM_ScanForTagOpenings(benchmark::State& state)
{
    const std::u16string text = MarkedUpText();
    for (auto _ : state)
    {
        int count = 0;
        // Closing tags begin with the same character, so the scan also counts 50. Adding the
        // comparison result avoids a branch in the source.
        for (char16_t c : text)
            count += c == u'<';
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * 2));
}
BENCHMARK(BM_ScanForTagOpenings);
} // namespace

BENCHMARK_MAIN();
