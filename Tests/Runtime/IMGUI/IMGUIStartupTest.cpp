// The GUI's start-up pair: once the start-up callbacks ran, the formatter lays rich text out with
// the markup parser, and the input event queue lives between start-up and shutdown.
#include "Runtime/IMGUI/IMGUIStartup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/IMGUI/RichTextFormat.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Tests/Runtime/Text/TextFixture.h"

namespace
{
size_t StartupInputBytes()
{
    return MemoryManager::Get().GetAllocator(kMemInput)->GetAllocatedMemorySize();
}

// The code and style of every glyph the font was asked to render.
std::vector<std::pair<int, int>> gRendered;

bool RecordingGlyph(Font&, int code, int, int style, FontGlyphBitmap& glyph)
{
    static const uint8_t pixels[16] = {};
    gRendered.emplace_back(code, style);
    glyph.pixels = pixels;
    glyph.width = 4;
    glyph.rows = 4;
    glyph.pitch = 4;
    glyph.vert = Rectf(0, -1, 4, -4);
    glyph.advance = 5;
    return true;
}

class IMGUIStartup : public TextFixture
{
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        RegisterIMGUIStartup();
        RunStartupCallbacks();
    }
    void TearDown() override
    {
        RunShutdownCallbacks();
        TextFixture::TearDown();
    }
};
} // namespace

TEST_F(IMGUIStartup, TheFormatterLaysRichTextOutWithTheParser)
{
    EXPECT_EQ(&ParseRichTextFormat, GetRichTextFormatParser());
    Font* font = NewDynamicFont(16);
    SetFontGlyphRenderHook(&RecordingGlyph);
    TextFormatterSettings settings;
    settings.richText = true;

    gRendered.clear();
    const LaidOutText bold = LayOut(*font, U("<b>x</b>"), settings);
    EXPECT_EQ(6u, bold.indices[0].size()) << "one glyph: the tags draw nothing";
    EXPECT_EQ((std::vector<std::pair<int, int>>{{'x', kFontStyleBold}}), gRendered);

    gRendered.clear();
    const LaidOutText unclosed = LayOut(*font, U("<b>x"), settings);
    EXPECT_EQ(4u * 6u, unclosed.indices[0].size()) << "an unclosed tag is shown as it is written";
    for (const std::pair<int, int>& glyph : gRendered)
        EXPECT_EQ(0, glyph.second) << char(glyph.first);

    RunShutdownCallbacks();
    EXPECT_EQ(nullptr, GetRichTextFormatParser()) << "the shutdown takes the parser back";
    RunStartupCallbacks();
}

TEST_F(IMGUIStartup, TheShutdownDestroysTheQueueWithTheEventsStillInIt)
{
    RunShutdownCallbacks();
    const size_t start = StartupInputBytes();
    RunStartupCallbacks();
    InputEvent named;
    named.type = InputEvent::kMouseDown;
    named.commandName = static_cast<char*>(VARAV_MALLOC(kMemInput, 6));
    std::memcpy(named.commandName, "Paste", 6);
    GetInputEventQueue().Push(named);
    GetInputEventQueue().Push(named);
    EXPECT_EQ(2, GetInputEventQueue().GetCount());
    EXPECT_LT(start, StartupInputBytes());
    // The pushed events hold copies of the name: the record's own goes before the count is taken.
    VARAV_FREE(kMemInput, named.commandName);
    named.commandName = nullptr;
    RunShutdownCallbacks();
    EXPECT_EQ(start, StartupInputBytes()) << "the queue and its events are gone";

    // A program that ran no start-up gets its queue on first use.
    InputEvent move;
    move.type = InputEvent::kMouseMove;
    GetInputEventQueue().Push(move);
    EXPECT_EQ(1, GetInputEventQueue().GetCount());
    DestroyInputEventQueue();
    EXPECT_EQ(start, StartupInputBytes());
    RunStartupCallbacks();
}
