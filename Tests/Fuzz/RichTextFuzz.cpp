// libFuzzer target over the rich-text markup parser: labels, buttons and GUI texts show text that
// scripts build from what the server sends (device names, messages). The input is the text, two
// bytes a 16-bit unit, parsed at a scale taken from its first byte; the changes must nest and
// stay inside the text, and colours and values read on their own must never read past their end.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write marked-up texts there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/IMGUI/RichTextFormat.h"

namespace
{
void Quiet(const char*, const char*, LogType) {}

void WriteSeed(const std::string& folder, const std::string& name, const std::string& text)
{
    FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
    if (file == nullptr)
        return;
    std::fputc(16, file);
    for (unsigned char c : text)
    {
        std::fputc(c, file);
        std::fputc(0, file);
    }
    std::fclose(file);
}

void WriteSeeds(const std::string& folder)
{
    WriteSeed(folder, "plain", "Living room 21.5 C");
    WriteSeed(folder, "nested", "<b>Hall <i>light</i></b> <color=#ff8000aa>on</color>");
    WriteSeed(folder, "sizes", "<size=40>big</size><size=-3>x</size><size=99999999999>y</size>");
    WriteSeed(folder, "quad", "a<quad material=1 size=20 x=0.1 y=0.2 width=0.5 height=0.5>b");
    WriteSeed(folder, "broken", "<b><i>crossed</b></i><color=\"red\">q</color><color=>");
    WriteSeed(folder, "material", "<material=2>m</material><COLOR=Blue>c</COLOR>");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogMessageCallback(&Quiet);
    if (const char* folder = std::getenv("VARAV_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const float scale = float(data[0]) / 16.0f;
    std::vector<uint16_t> text((size - 1) / 2);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = uint16_t(data[1 + 2 * i] | data[2 + 2 * i] << 8);
    const int length = int(text.size());
    std::vector<TextFormatChange> changes;
    ParseRichTextFormat(text.data(), length, scale, changes);
    if (!changes.empty() && !ValidateRichTextNesting(changes))
        std::abort();
    // The readers on their own, from every position, as the formatter's neighbours call them.
    for (int start = 0; start < length && start < 256; ++start)
    {
        int position = start;
        bool closing = false;
        ParseRichTextTag(text.data(), length, position, closing);
        position = start;
        ParseRichTextAttributeName(text.data(), length, position);
        position = start;
        const std::string value = ParseRichTextValue(text.data(), length, position, (start & 1) != 0);
        ParseRichTextColor(value);
    }
    ParseRichTextColor(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
