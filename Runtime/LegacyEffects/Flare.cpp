#include "Runtime/LegacyEffects/Flare.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"

IMPLEMENT_OBJECT_CLASS(Flare)
IMPLEMENT_OBJECT_SERIALIZE(Flare)

// The six layouts of a flare's texture (one large and four small, one large two medium and eight
// small, one image, grids of 2, 3 and 4); any image index is clamped to a cell as it is drawn.
const StoredFieldRange kFlareRanges[] = {
    StoredChoice("m_TextureLayout", 6, 0),
    StoredFinite("m_Elements.m_Position", 0.0, 1e6),
    StoredFinite("m_Elements.m_Size", 0.5, 1e6),
    StoredFinite("m_Elements.m_Color", 1.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(Flare, kFlareRanges)

namespace
{
struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(FlareVertex) == 24, "position, colour, one texture coordinate");

const uint32_t kFlareChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
} // namespace

FlareImageRect GetFlareImageRect(int layout, uint32_t image, float hx, float hy)
{
    const int k = int(std::min<uint32_t>(image, 0x7FFFFFFF));
    if (layout == 0)
    {
        if (k == 0)
            return {hx, 1.0f - hx, 0.5f + hy, 1.0f - hy};
        const int c = (k - 1) & 1, r = (k - 1) >> 1;
        return {c / 2.0f + hx, (c + 1) / 2.0f - hx, 0.5f - (r + 1) / 4.0f + hy, 0.5f - r / 4.0f - hy};
    }
    if (layout == 1)
    {
        if (k == 0)
            return {0.0f, 1.0f - hx, 0.5f + hy, 1.0f};
        if (k == 1)
            return {0.0f, 0.5f - hx, 0.25f + hy, 0.5f};
        if (k == 2)
            return {0.0f, 0.5f - hx, hy, 0.25f};
        const int c = (k - 3) & 1, r = (k - 3) >> 1;
        return {0.5f + c / 4.0f + hx, 0.5f + (c + 1) / 4.0f - hx, 0.5f - (r + 1) / 8.0f + hy, 0.5f - r / 8.0f - hy};
    }
    // A grid of layout - 1 columns and rows, row 0 at the top; a layout below 2 leaves one cell.
    const int g = std::max(layout - 1, 1);
    const int c = k % g, r = k / g;
    const float fg = float(g);
    return {c / fg + hx, (c + 1) / fg - hx, 1.0f - (r + 1) / fg + hy, 1.0f - r / fg - hy};
}

Flare::Flare(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_TextureLayout(0), m_UseFog(true)
{
    m_HalfTexel[0] = m_HalfTexel[1] = -1.0f;
}

Flare::~Flare() {}

void Flare::ResetToDefaults()
{
    NamedObject::ResetToDefaults();
    m_Elements.assign(1, FlareElement());
    m_TextureLayout = 0;
    m_UseFog = true;
}

void Flare::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    m_HalfTexel[0] = m_HalfTexel[1] = -1.0f;
}

void Flare::DrawFlare(const Vector3f& p, float brightness, const ColorRGBAf& entryColor, const VertexChannelBindings& channels)
{
    if (m_HalfTexel[0] < 0.0f)
    {
        const Texture* texture = m_FlareTexture;
        m_HalfTexel[0] = texture != nullptr ? 0.5f * texture->GetTexelSizeX() : 0.0f;
        m_HalfTexel[1] = texture != nullptr ? 0.5f * texture->GetTexelSizeY() : 0.0f;
    }
    const float lengthSquared = p.x * p.x + p.y * p.y;
    float dx = 1.0f, dy = 0.0f;
    if (lengthSquared > 0.00001f)
    {
        const float length = std::sqrt(lengthSquared);
        dx = p.x / length;
        dy = p.y / length;
    }
    float b = brightness;
    if (m_UseFog)
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            b *= 1.0f - settings->GetFogDensityFactor(p.z);

    if (m_Elements.empty())
        return;
    const uint32_t count = uint32_t(m_Elements.size());
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kFlareChannels, count * 4, 0, kDrawQuads, &vertices, &indices))
        return;
    FlareVertex* out = static_cast<FlareVertex*>(vertices);
    for (const FlareElement& e : m_Elements)
    {
        const FlareImageRect rect = GetFlareImageRect(m_TextureLayout, e.m_ImageIndex, m_HalfTexel[0], m_HalfTexel[1]);
        // In front of the camera z is negative, so h is too.
        const float h = e.m_Size * p.z * (e.m_Zoom ? b * 0.01f : 0.01f);
        const float ax = e.m_Rotate ? 1.4f * h * dx : h, ay = e.m_Rotate ? 1.4f * h * dy : h;
        const float along = 1.0f - e.m_Position;
        const float cx = along * p.x, cy = along * p.y;
        ColorRGBAf c = e.m_Color;
        if (e.m_UseLightColor)
        {
            c = ColorRGBAf(c.r * entryColor.r, c.g * entryColor.g, c.b * entryColor.b, c.a * entryColor.a);
            if (e.m_Fade)
                c = ColorRGBAf(c.r * b, c.g * b, c.b * b, c.a * b);
        }
        else
            c = ColorRGBAf(c.r * b, c.g * b, c.b * b, c.a * b);
        const ColorRGBA32 packed(c);
        const float vA = rect.vTop, vB = rect.vBottom;
        *out++ = FlareVertex{Vector3f(cx - ax, cy - ay, p.z), packed, rect.u1, vA};
        *out++ = FlareVertex{Vector3f(cx + ay, cy - ax, p.z), packed, rect.u0, vA};
        *out++ = FlareVertex{Vector3f(cx + ax, cy + ay, p.z), packed, rect.u0, vB};
        *out++ = FlareVertex{Vector3f(cx - ay, cy + ax, p.z), packed, rect.u1, vB};
    }
    vbo.ReleaseChunk(count * 4, 0);
    vbo.DrawChunk(channels);
}
