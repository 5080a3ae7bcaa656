// Text on the recording device, two halves:
// - N unchanged labels asked for every frame through GetCachedTextLayout (a linear search of the
//   cache, comparing each entry's key fields) against a hash map on the same full key holding the
//   same entries;
// - the dynamic font's glyph packing (AddCharacterToTexture: render through the glyph seam, place,
//   upload) of 400 glyph-sized rectangles into its 256 x 256 start texture, against stb_rect_pack
//   (libstb-dev) placing the same padded rectangles one at a time, as a glyph cache must, and all
//   at once; each reports the glyphs placed and the share of the texture they cover.
//
//   BenchTextLayout [--benchmark_...]   (run by hand, never from the tests)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/RefCountedNameString.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

#if VARAV_BENCH_HAS_STB_RECT_PACK
#include <stb/stb_rect_pack.h>
#endif

namespace
{
struct World
{
    RecordingGfxDevice* device = nullptr;
    Font* font = nullptr;

    World()
    {
        g_GraphicsCaps.maxTextureSize = 4096;
        device = new RecordingGfxDevice();
        SetGfxDevice(device);
        Object::StaticInitialize();
        Texture2D::RegisterClass();
        Mesh::RegisterClass();
        Font::RegisterClass();
        Object::InitializeClasses();
        CommonNameStrings::StaticInitialize();
        Texture::ResetGlobalState();
        Font::InitializeClass();
        SetGlobalFrameCounterForTests(0);
        // A static font of one record per printable ASCII character, as the text tests use.
        font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        font->ResetToDefaults();
        font->m_FontSize = 16;
        font->m_LineSpacing = 20;
        font->m_Ascent = 14;
        for (int code = 32; code < 127; ++code)
        {
            CharacterInfo info;
            info.index = code;
            info.vert = Rectf(1, -2, 8, -10);
            info.uv = Rectf(float(code) / 128.0f, 0, 1.0f / 128.0f, 1.0f / 128.0f);
            info.width = code == ' ' ? 5.0f : 10.0f;
            font->m_CharacterRects.push_back(info);
        }
        font->ResetCharacterTable();
    }
};

World& GetWorld()
{
    static World world;
    return world;
}

// ---- The layout cache

// Labels as a home screen shows them: names with values.
std::vector<std::u16string> Labels(int count)
{
    std::vector<std::u16string> labels;
    for (int i = 0; i < count; ++i)
        labels.push_back(TextToUTF16("Room " + std::to_string(i) + ": " + std::to_string(18 + i % 7) + "." + std::to_string(i % 10) + " C"));
    return labels;
}

const ColorRGBA32 kWhite(255, 255, 255, 255);

TextMeshGenerator& Cached(const std::u16string& text)
{
    return GetCachedTextLayout(text, GetWorld().font, kUpperLeft, 0, 0.0f, 4.0f, 1.0f, false, false, kWhite);
}

void BM_CachedTextLayout(benchmark::State& state)
{
    GetWorld();
    const std::vector<std::u16string> labels = Labels(int(state.range(0)));
    ClearTextLayoutCache();
    for (const std::u16string& label : labels)
        Cached(label);
    for (auto _ : state)
        for (const std::u16string& label : labels)
            benchmark::DoNotOptimize(&Cached(label));
    ClearTextLayoutCache();
    state.SetItemsProcessed(state.iterations() * int64_t(labels.size()));
}
BENCHMARK(BM_CachedTextLayout)->Arg(10)->Arg(100)->Arg(1000);

// Every field the cache compares.
struct LayoutKey
{
    std::u16string text;
    int32_t fontID;
    int anchor, alignment;
    float wrapWidth, tabSize, lineSpacing;
    bool richText, pixelCorrect;
    uint32_t color;
    int fontSize, fontStyle;

    bool operator==(const LayoutKey& o) const
    {
        return text == o.text && fontID == o.fontID && anchor == o.anchor && alignment == o.alignment && wrapWidth == o.wrapWidth &&
               tabSize == o.tabSize && lineSpacing == o.lineSpacing && richText == o.richText && pixelCorrect == o.pixelCorrect &&
               color == o.color && fontSize == o.fontSize && fontStyle == o.fontStyle;
    }
};

struct LayoutKeyHash
{
    size_t operator()(const LayoutKey& k) const
    {
        size_t h = std::hash<std::u16string>()(k.text);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(size_t(k.fontID));
        mix(size_t(k.anchor) << 8 | size_t(k.alignment));
        mix(std::hash<float>()(k.wrapWidth));
        mix(std::hash<float>()(k.tabSize));
        mix(std::hash<float>()(k.lineSpacing));
        mix(size_t(k.richText) << 1 | size_t(k.pixelCorrect));
        mix(k.color);
        mix(size_t(k.fontSize) << 8 | size_t(k.fontStyle));
        return h;
    }
};

LayoutKey KeyOf(const std::u16string& text)
{
    return LayoutKey{text, GetWorld().font->GetInstanceID(), kUpperLeft, 0, 0.0f, 4.0f, 1.0f, false, false, 0xffffffffu, 0, 0};
}

void BM_HashMapOnTheFullKey(benchmark::State& state)
{
    GetWorld();
    const std::vector<std::u16string> labels = Labels(int(state.range(0)));
    ClearTextLayoutCache();
    std::unordered_map<LayoutKey, TextMeshGenerator*, LayoutKeyHash> map;
    for (const std::u16string& label : labels)
        map.emplace(KeyOf(label), &Cached(label));
    for (auto _ : state)
        for (const std::u16string& label : labels)
        {
            // The key is made per request, as a caller holding only the arguments must.
            auto found = map.find(KeyOf(label));
            benchmark::DoNotOptimize(found->second);
        }
    ClearTextLayoutCache();
    state.SetItemsProcessed(state.iterations() * int64_t(labels.size()));
}
BENCHMARK(BM_HashMapOnTheFullKey)->Arg(10)->Arg(100)->Arg(1000);

// ---- Glyph packing

constexpr int kGlyphs = 400;
constexpr int kTexture = 256;

struct GlyphSize
{
    int width, rows;
};

// Glyph bitmaps of a 16 to 32 pixel font: mostly taller than wide, some wide (which the font
// turns), a few tiny ones.
const std::vector<GlyphSize>& GlyphSizes()
{
    static const std::vector<GlyphSize> sizes = [] {
        std::vector<GlyphSize> out;
        uint32_t seed = 2024;
        for (int i = 0; i < kGlyphs; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const int width = 3 + int((seed >> 8) % 16);
            const int rows = 4 + int((seed >> 16) % 21);
            out.push_back({width, rows});
        }
        return out;
    }();
    return sizes;
}

bool BenchGlyph(Font&, int code, int, int, FontGlyphBitmap& glyph)
{
    static std::vector<uint8_t> pixels(64 * 64, 200);
    const GlyphSize& g = GlyphSizes()[size_t(code - 0x100) % GlyphSizes().size()];
    glyph.pixels = pixels.data();
    glyph.width = g.width;
    glyph.rows = g.rows;
    glyph.pitch = g.width;
    glyph.vert = Rectf(0, -1, float(g.width), -float(g.rows));
    glyph.advance = float(g.width + 1);
    return true;
}

Font* NewDynamicFont()
{
    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->ResetToDefaults();
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = 24;
    font->m_LineSpacing = 30;
    font->m_Ascent = 24;
    font->SetTexture(static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    font->SetFontNames({"Bench Sans"});
    return font;
}

// The font and its texture, unless the font took the texture with it.
void DeleteFont(Font* font)
{
    const int32_t texture = font->GetTexture() != nullptr ? font->GetTexture()->GetInstanceID() : 0;
    DeleteObject(font);
    if (Object* left = texture != 0 ? Object::FindLoadedObject(texture) : nullptr)
        DeleteObject(left);
}

// The rectangle the font places for a glyph: turned when wider than tall, then padding on both
// sides and the spacing once.
GlyphSize Placed(const GlyphSize& g, int padding, int spacing)
{
    const bool turned = g.rows < g.width;
    const int w = turned ? g.rows : g.width, h = turned ? g.width : g.rows;
    return {w + spacing + 2 * padding, h + spacing + 2 * padding};
}

void BM_FontGlyphPacking(benchmark::State& state)
{
    World& world = GetWorld();
    SetFontGlyphRenderHook(&BenchGlyph);
    SetFontSubRectangleUploads(true);
    int placed = 0;
    int64_t area = 0;
    int texWidth = 0, texHeight = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Font* font = NewDynamicFont();
        world.device->ClearCalls();
        state.ResumeTiming();
        placed = 0;
        area = 0;
        for (int i = 0; i < kGlyphs; ++i)
            if (font->AddCharacterToTexture(0x100 + i, 0, 0))
            {
                ++placed;
                const GlyphSize p = Placed(GlyphSizes()[size_t(i)], font->m_CharacterPadding, font->m_CharacterSpacing);
                area += int64_t(p.width) * p.rows;
            }
        state.PauseTiming();
        texWidth = font->GetTextureWidth();
        texHeight = font->GetTextureHeight();
        DeleteFont(font);
        state.ResumeTiming();
    }
    SetFontGlyphRenderHook(nullptr);
    state.counters["placed"] = placed;
    state.counters["texture"] = texWidth * 10000 + texHeight;
    state.counters["coverage"] = double(area) / double(int64_t(texWidth) * texHeight);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_FontGlyphPacking)->Unit(benchmark::kMicrosecond);

#if VARAV_BENCH_HAS_STB_RECT_PACK
// The font's default padding and spacing, read from a fresh font.
GlyphSize FontPaddingAndSpacing()
{
    Font* font = NewDynamicFont();
    const GlyphSize result{font->m_CharacterPadding, font->m_CharacterSpacing};
    DeleteFont(font);
    return result;
}

void StbPacking(benchmark::State& state, bool oneAtATime)
{
    GetWorld();
    const GlyphSize ps = FontPaddingAndSpacing();
    std::vector<stbrp_rect> rects(kGlyphs);
    std::vector<stbrp_node> nodes(kTexture);
    int placed = 0;
    int64_t area = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kGlyphs; ++i)
        {
            const GlyphSize p = Placed(GlyphSizes()[size_t(i)], ps.width, ps.rows);
            rects[size_t(i)] = stbrp_rect{};
            rects[size_t(i)].id = i;
            rects[size_t(i)].w = p.width;
            rects[size_t(i)].h = p.rows;
        }
        stbrp_context context;
        stbrp_init_target(&context, kTexture, kTexture, nodes.data(), int(nodes.size()));
        if (oneAtATime)
            for (stbrp_rect& r : rects)
                stbrp_pack_rects(&context, &r, 1);
        else
            stbrp_pack_rects(&context, rects.data(), int(rects.size()));
        placed = 0;
        area = 0;
        for (const stbrp_rect& r : rects)
            if (r.was_packed)
            {
                ++placed;
                area += int64_t(r.w) * r.h;
            }
        benchmark::DoNotOptimize(rects.data());
    }
    state.counters["placed"] = placed;
    state.counters["texture"] = kTexture * 10000 + kTexture;
    state.counters["coverage"] = double(area) / double(kTexture * kTexture);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}

void BM_StbRectPackOneAtATime(benchmark::State& state)
{
    StbPacking(state, true);
}
BENCHMARK(BM_StbRectPackOneAtATime)->Unit(benchmark::kMicrosecond);

void BM_StbRectPackAllAtOnce(benchmark::State& state)
{
    StbPacking(state, false);
}
BENCHMARK(BM_StbRectPackAllAtOnce)->Unit(benchmark::kMicrosecond);
#endif
} // namespace
BENCHMARK_MAIN();
