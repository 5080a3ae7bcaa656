#pragma once
// Fonts, textures and layout meshes made through the class registry on a graphics device that
// records glyph uploads, with the logged messages collected. A static test font has one record
// per printable ASCII character: advance 10 (space 5), quad (1, -2, 8, -10). Dynamic fonts get
// their glyph bitmaps from a table set per test (exact sizes) unless a test uses FreeType.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

class TextRecordingDevice : public RecordingGfxDevice
{
public:
    struct SubUpload
    {
        int textureID, x, y, width, height;
        std::vector<uint8_t> data;
    };
    std::vector<SubUpload> subUploads;

    void UploadTextureSubData2D(int id, const uint8_t* data, int size, int mip, int x, int y, int width, int height, int format,
                                int colorSpace) override
    {
        subUploads.push_back({id, x, y, width, height, std::vector<uint8_t>(data, data + size)});
        RecordingGfxDevice::UploadTextureSubData2D(id, data, size, mip, x, y, width, height, format, colorSpace);
    }
};

// A glyph of the table: its size, its quad and advance; pixel (r, c) holds 1 + r * width + c.
struct TestGlyph
{
    int width, rows;
    float advance;
};

class TextFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Font* NewStaticFont();
    // A dynamic font with a 256 x 256 start texture; glyphs come from Glyphs() unless FreeType is asked for.
    Font* NewDynamicFont(int fontSize, bool freeType = false);
    Texture2D* NewTexture();
    void Track(Object* object) { m_Objects.push_back(object); }

    static std::map<int, TestGlyph>& Glyphs();
    static std::u16string U(const char* text) { return TextToUTF16(text); }

    int CountLogged(const std::string& text) const;
    void ClearLog();

    TextRecordingDevice* m_Device = nullptr;
    std::vector<Object*> m_Objects;

private:
    GfxDevice* m_PreviousDevice = nullptr;
};

// The layout of a text through a one-off formatter run.
struct LaidOutText
{
    std::vector<TextVertex> vertices;
    std::vector<std::vector<uint16_t>> indices;
    std::vector<Vector2f> cursors;
    std::vector<int> lineStarts;
    std::vector<float> lineHeights;
    Rectf extents;
    bool completed = false;
};
LaidOutText LayOut(Font& font, const std::u16string& text, const TextFormatterSettings& settings = TextFormatterSettings());
