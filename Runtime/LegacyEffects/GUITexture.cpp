/*
 * Draws textures as screen rectangles, for the GUITexture object and for direct callers of
 * DrawGUITexture. Both round the rectangle to whole pixels, write a small indexed mesh into the
 * device's dynamic vertex buffer and draw it once for each shader pass. The object keeps a
 * property sheet of its own, rebuilt when the texture, its size or the mip reduction changes,
 * while DrawGUITexture writes the texture into the sheet of the material it draws with. The object
 * loads its own pixel matrix; DrawGUITexture relies on the matrices its caller has set.
 */
#include "Runtime/LegacyEffects/GUITexture.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/TexEnv.h"

IMPLEMENT_OBJECT_CLASS(GUITexture)
IMPLEMENT_OBJECT_SERIALIZE(GUITexture)

const StoredFieldRange kGUITextureRanges[] = {
    StoredFinite("m_Color", 0.5),
    StoredFinite("m_PixelInset", 0.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(GUITexture, kGUITextureRanges)

const uint16_t kGUITextureSlicedIndices[54] = {0,  4,  1, 1,  4, 5,  1,  5,  2, 2,  5, 6,  2,  6,  3,  3,  6,  7,
                                                4,  8,  5, 5,  8, 9,  5,  9,  6, 6,  9, 10, 6,  10, 7,  7,  10, 11,
                                                8,  12, 9, 9,  12, 13, 9, 13, 10, 10, 13, 14, 10, 14, 11, 11, 14, 15};
// Two triangles sharing the diagonal from vertex 1 to vertex 2. They wind the same way as the
// cells of the sliced table, whose first cell is 0, 4, 1 and 1, 4, 5.
const uint16_t kGUITextureQuadIndices[6] = {0, 2, 1, 1, 2, 3};

namespace
{
const int kGUITextureHideAndDontSave = 13;
// Has to describe GUITextureVertex exactly, because buffer memory requested with this mask is
// filled through that struct.
const uint32_t kGUITextureChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Set together with gGUITextureShader by GetGUITextureMaterial and shared by all GUITexture
// objects.
PPtr<Varav::Material> gGUITextureMaterial;
PPtr<Shader> gGUITextureShader;

bool IsPowerOfTwoOrZero(int v)
{
    // Clearing the lowest set bit leaves nothing of a power of two: 64 & 63 is 0, but 96 & 95 is
    // 64. Zero passes as well.
    return (v & (v - 1)) == 0;
}

// Callers round both edges rather than one edge and the size, so rectangles that share an edge
// still meet: x 10.4 with width 10.2 covers 10 to 21, and a neighbour starting at 20.6 starts at
// 21 too.
float RoundEdge(float v)
{
    return float(int(std::floor(v + 0.5f)));
}

int MipReduction(const Texture& texture)
{
    // The master limit drops top mip levels, so a texture without mipmaps is not reduced by it.
    return texture.HasMipMap() ? GetMasterTextureLimit() : 0;
}

// The scale that maps a texture's data into the power-of-two size the device gave it; false when
// the texture is sampled at its own size.
bool PaddedScale(Texture& texture, int width, int height, float& su, float& sv)
{
    // One side that is not a power of two is enough to need the scale. su and sv are left unset
    // when this returns false, so callers may read them only after true.
    if (texture.GetDimension() != 2 || (IsPowerOfTwoOrZero(width) && IsPowerOfTwoOrZero(height)) || texture.SupportsNonPowerOfTwo())
        return false;
    const int n = MipReduction(texture);
    const int glWidth = texture.GetGLWidth() >> n, glHeight = texture.GetGLHeight() >> n;
    // Data 100 wide in a device texture 128 wide gives 100 / 128 = 0.78125; with a reduction of 1
    // it is 50 / 64, the same. A device size shifted down to 0 gives 1 instead of a division by
    // zero.
    su = glWidth < 1 ? 1.0f : float(width >> n) / float(glWidth);
    sv = glHeight < 1 ? 1.0f : float(height >> n) / float(glHeight);
    return true;
}

// Vertex numbers run along a row first, so row 1, column 2 is vertex 6; the sliced index table
// depends on this order. out needs room for 16 vertices.
void FillGrid(GUITextureVertex* out, const float x[4], const float u[4], const float y[4], const float v[4], ColorRGBA32 color)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row * 4 + column] = GUITextureVertex{x[column], y[row], 0.0f, color, u[column], v[row]};
}

Shader* GetGUITextureShader()
{
    // Called for its side effect: it is what fills in gGUITextureShader. The result is null if the
    // shader resource could not be had.
    GetGUITextureMaterial();
    return gGUITextureShader;
}
} // namespace

Varav::Material* GetGUITextureMaterial()
{
    if (Varav::Material* material = gGUITextureMaterial)
        return material;
    // A failure stores nothing, so the next call looks the shader up again.
    Object* resource = GetBuiltinResourceTable().GetResource(Shader::kClassID, "Internal-GUITexture.shader");
    if (resource == nullptr || !resource->IsDerivedFrom(Shader::kClassID))
        return nullptr;
    Shader* shader = static_cast<Shader*>(resource);
    Varav::Material* material = Varav::Material::CreateWithShader(shader, kGUITextureHideAndDontSave);
    gGUITextureShader = PPtr<Shader>(shader);
    gGUITextureMaterial = PPtr<Varav::Material>(material);
    return material;
}

void GUITexture::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &GUITexture::RegisterClass, &GUITexture::InitializeClass, nullptr, &GUITexture::CleanupClass);
}

// Nothing to prepare, because the material is made on first need.
void GUITexture::InitializeClass() {}

void GUITexture::CleanupClass()
{
    // The material and shader are forgotten, not destroyed: they go with the other objects.
    gGUITextureMaterial = PPtr<Varav::Material>();
    // Clearing the shader alone would not do: GetGUITextureMaterial returns early while it has a
    // material and would never set the shader again.
    gGUITextureShader = PPtr<Shader>();
}

// The cached size of 0 differs from that of any real texture, so the first RenderGUIElement builds
// the sheet even if SetTexture was never called.
GUITexture::GUITexture(MemoryLabel label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_LeftBorder(0), m_RightBorder(0), m_TopBorder(0), m_BottomBorder(0), m_Color(0.5f, 0.5f, 0.5f, 0.5f),
      m_PixelInset(0, 0, 0, 0), m_Sheet(nullptr), m_CachedWidth(0), m_CachedHeight(0), m_CachedMipReduction(GetMasterTextureLimit())
{
}

GUITexture::~GUITexture()
{
    if (m_Sheet != nullptr)
        m_Sheet->Release();
}

// The texture and the property sheet stay as they are.
void GUITexture::ResetToDefaults()
{
    GUIElement::ResetToDefaults();
    m_LeftBorder = m_RightBorder = m_TopBorder = m_BottomBorder = 0;
    m_Color = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    m_PixelInset = Rectf(0, 0, 0, 0);
}

void GUITexture::AwakeAfterLoad(int awakeMode)
{
    GUIElement::AwakeAfterLoad(awakeMode);
    // Transfer fills m_Texture directly, without SetTexture, so the sheet for a loaded texture has
    // to be built here.
    BuildPropertySheet();
}

void GUITexture::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
    if (texture != nullptr)
    {
        // Remembering what the new sheet is built from keeps the next RenderGUIElement from
        // building it a second time.
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedMipReduction = MipReduction(*texture);
    }
    else
        m_CachedMipReduction = GetMasterTextureLimit();
    // With a null texture this leaves the old sheet in place; it is not drawn, since
    // RenderGUIElement stops at a null texture.
    BuildPropertySheet();
}

void GUITexture::SetColor(const ColorRGBAf& color)
{
    // The colour reaches the screen through the vertices DrawSliced writes; the sheet holds only
    // the texture and its scale.
    m_Color = color;
    BuildPropertySheet();
}

// Borders are in pixels. DrawSliced reads them on each draw, so no rebuild is needed.
void GUITexture::SetBorders(int left, int right, int top, int bottom)
{
    m_LeftBorder = left;
    m_RightBorder = right;
    m_TopBorder = top;
    m_BottomBorder = bottom;
}

void GUITexture::BuildPropertySheet()
{
    GetGUITextureMaterial();
    Texture* texture = m_Texture;
    Shader* shader = GetGUITextureShader();
    if (texture == nullptr || shader == nullptr)
        return;
    ShaderLang::PropertySheet* sheet = shader->CreatePropertySheet();
    if (sheet == nullptr)
        return;
    // The old sheet is released only once a new one exists, so a failure above keeps the previous
    // sheet. m_Sheet owns one reference, given up here or in the destructor.
    if (m_Sheet != nullptr)
        m_Sheet->Release();
    m_Sheet = sheet;
    const FastPropertyName mainTexture = MakePropertyName("_MainTex");
    sheet->SetTexture(mainTexture, texture);
    // The record is looked up after SetTexture has put the texture into the sheet. Without it the
    // sheet is still kept, just with no scale written.
    const ShaderLang::PropertySheet::TexEnvEntry* entry = sheet->FindTexEnvRecord(mainTexture);
    if (entry == nullptr || entry->scaleOffset == nullptr)
        return;
    float su, sv;
    // For a padded texture the mesh's coordinate 1 must land on the last column of data and not on
    // the padding: 100 in 128 makes it 0.78125, times the texture's UV scale. The texture
    // environment and the scale vector have to get the same values.
    if (PaddedScale(*texture, texture->GetDataWidth(), texture->GetDataHeight(), su, sv))
    {
        su *= texture->GetUVScaleX();
        sv *= texture->GetUVScaleY();
        Vector4f* scaleOffset = entry->scaleOffset;
        entry->texEnv->AssignTexture(texture->GetUnscaledTextureID(), su, sv);
        *scaleOffset = Vector4f(su, sv, 0, 0);
    }
    else
        *entry->scaleOffset = Vector4f(1, 1, 0, 0);
}

void SetGUITextureSheetTexture(ShaderLang::PropertySheet& sheet, Texture* texture)
{
    const FastPropertyName mainTexture = MakePropertyName("_MainTex");
    sheet.SetTexture(mainTexture, texture);
    const ShaderLang::PropertySheet::TexEnvEntry* entry = sheet.FindTexEnvRecord(mainTexture);
    // A null texture has already been set in the sheet at this point; only the scale is left as it
    // was.
    if (entry == nullptr || entry->scaleOffset == nullptr || texture == nullptr)
        return;
    float sx = texture->GetUVScaleX(), sy = texture->GetUVScaleY();
    float su, sv;
    Vector4f* scaleOffset = entry->scaleOffset;
    // The texture's UV scale applies either way; padding multiplies it by the used share of the
    // device texture.
    if (PaddedScale(*texture, texture->GetDataWidth(), texture->GetDataHeight(), su, sv))
    {
        sx *= su;
        sy *= sv;
        entry->texEnv->AssignTexture(texture->GetUnscaledTextureID(), sx, sy);
    }
    *scaleOffset = Vector4f(sx, sy, 0, 0);
}

Rectf GUITexture::CalculateScreenRect(const Rectf& cameraRect)
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
    const float cw = cameraRect.width, ch = cameraRect.height;
    const Rectf& inset = m_PixelInset;
    // The transform gives centre and size as fractions of the camera rect, and the inset then adds
    // pixels. At width 800, position 0.5 and scale 0.5 give 200 to 600; an inset of x 10 and width
    // -20 makes that 210 to 590. With scale 0 the inset alone sets the size.
    const float left = (position.x - scale.x * 0.5f) * cw + inset.x;
    const float right = (position.x + scale.x * 0.5f) * cw + inset.x + inset.width;
    const float bottom = (position.y - scale.y * 0.5f) * ch + inset.y;
    const float top = (position.y + scale.y * 0.5f) * ch + inset.y + inset.height;
    // Relative to the camera rect's corner, whose x and y are not added; this fits the pixel
    // matrix RenderGUIElement loads at 0, 0.
    return Rectf(left, bottom, right - left, top - bottom);
}

Rectf GUITexture::GetScreenRect(const Rectf& cameraRect)
{
    return CalculateScreenRect(cameraRect);
}

void GUITexture::RenderGUIElement(const Rectf& cameraRect)
{
    Texture* texture = m_Texture;
    if (texture == nullptr)
        return;
    const int reduction = MipReduction(*texture);
    // The padding scale in the sheet depends on these three values, and they can change without a
    // call to SetTexture.
    if (texture->GetDataWidth() != m_CachedWidth || texture->GetDataHeight() != m_CachedHeight || reduction != m_CachedMipReduction)
    {
        m_CachedWidth = texture->GetDataWidth();
        m_CachedHeight = texture->GetDataHeight();
        m_CachedMipReduction = reduction;
        BuildPropertySheet();
    }
    DeviceMatricesState saved;
    LoadPixelMatrixForRect(Rectf(0, 0, cameraRect.width, cameraRect.height), GetGfxDevice(), true, false);
    DrawSliced(CalculateScreenRect(cameraRect));
}

void GUITexture::DrawSliced(const Rectf& r)
{
    GetGUITextureMaterial();
    Shader* shader = GetGUITextureShader();
    Texture* texture = m_Texture;
    if (m_Sheet == nullptr)
        BuildPropertySheet();
    if (shader == nullptr || texture == nullptr || m_Sheet == nullptr)
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    const ColorRGBA32 color(m_Color);
    const float w = float(texture->GetDataWidth()), h = float(texture->GetDataHeight());
    const float l = float(m_LeftBorder), rb = float(m_RightBorder), t = float(m_TopBorder), b = float(m_BottomBorder);
    const float x0 = RoundEdge(r.x), x3 = RoundEdge(r.x + r.width), y0 = RoundEdge(r.y), y3 = RoundEdge(r.y + r.height);
    // Border pixels map one to one to texels, and only the middle stretches. For a texture 64
    // wide, side borders of 8 and a rect from 100 to 300, x is 100, 108, 292, 300 and u is 0,
    // 0.125, 0.875, 1.
    const float xs[4] = {x0, x0 + l, x3 - rb, x3};
    const float us[4] = {0.0f, l / w, 1.0f - rb / w, 1.0f};
    // y grows upwards here, so the first row is the bottom edge and takes the bottom border.
    const float ys[4] = {y0, y0 + b, y3 - t, y3};
    const float vs[4] = {0.0f, b / h, 1.0f - t / h, 1.0f};

    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kGUITextureChannels, 16, 54, kDrawIndexedTriangles, &vertices, &indices))
        return;
    FillGrid(static_cast<GUITextureVertex*>(vertices), xs, us, ys, vs, color);
    std::memcpy(indices, kGUITextureSlicedIndices, sizeof(kGUITextureSlicedIndices));
    // The chunk must be released with the counts written before DrawChunk can draw it.
    vbo.ReleaseChunk(16, 54);

    ShaderLang::Shader* compiled = shader->GetShaderLabShader();
    if (compiled == nullptr)
        return;
    const int passes = int(compiled->GetActiveSubShader().passes.size());
    // Passes are applied with the object's own sheet, so the shared material is not altered by the
    // texture drawn here. A pass that gives no channels is skipped.
    for (int i = 0; i < passes; ++i)
        if (const VertexChannelBindings* channels = shader->ApplyPass(0, i, 0, m_Sheet))
            vbo.DrawChunk(*channels);
}

void DrawGUITexture(const Rectf& r, Texture* texture, const Rectf& source, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                    ColorRGBA32 color, Varav::Material* material)
{
    Varav::Material* shared = GetGUITextureMaterial();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    // The shared material stands in for a null one; if that is missing too, nothing is drawn and
    // nothing is logged.
    if (material == nullptr)
        material = shared;
    if (material == nullptr)
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    const float w = float(texture->GetDataWidth()), h = float(texture->GetDataHeight());
    const float x0 = RoundEdge(r.x), x3 = RoundEdge(r.x + r.width), y0 = RoundEdge(r.y), y3 = RoundEdge(r.y + r.height);
    const float sx = source.x, sy = source.y, sw = source.width, sh = source.height;
    void* vertices = nullptr;
    void* indices = nullptr;
    // Without borders the nine cells would be one stretched picture, so 4 vertices and 6 indices
    // do.
    if (leftBorder == 0 && rightBorder == 0 && topBorder == 0 && bottomBorder == 0)
    {
        if (!vbo.GetChunk(kGUITextureChannels, 4, 6, kDrawIndexedTriangles, &vertices, &indices))
            return;
        GUITextureVertex* v = static_cast<GUITextureVertex*>(vertices);
        v[0] = GUITextureVertex{x0, y3, 0.0f, color, sx, sy};
        v[1] = GUITextureVertex{x3, y3, 0.0f, color, sx + sw, sy};
        v[2] = GUITextureVertex{x0, y0, 0.0f, color, sx, sy + sh};
        v[3] = GUITextureVertex{x3, y0, 0.0f, color, sx + sw, sy + sh};
        std::memcpy(indices, kGUITextureQuadIndices, sizeof(kGUITextureQuadIndices));
        vbo.ReleaseChunk(4, 6);
    }
    else
    {
        const float l = float(leftBorder), rb = float(rightBorder), t = float(topBorder), b = float(bottomBorder);
        const float xs[4] = {x0, x0 + l, x3 - rb, x3};
        // Border widths are divided by the whole texture's size, not by the source part: a source
        // from 0.5 to 1 of a texture 64 wide with a left border of 8 has its inner edge at 0.5 +
        // 0.125 = 0.625.
        const float us[4] = {sx, sx + l / w, sx + sw - rb / w, sx + sw};
        // y grows downwards here, so the rows start at y3 to begin at the bottom edge as
        // DrawSliced does. For y 10 to 60 and borders of 5 they are 60, 55, 15, 10.
        const float ys[4] = {y3, y3 - b, y0 + t, y0};
        const float vs[4] = {sy, sy + b / h, sy + sh - t / h, sy + sh};
        if (!vbo.GetChunk(kGUITextureChannels, 16, 54, kDrawIndexedTriangles, &vertices, &indices))
            return;
        FillGrid(static_cast<GUITextureVertex*>(vertices), xs, us, ys, vs, color);
        std::memcpy(indices, kGUITextureSlicedIndices, sizeof(kGUITextureSlicedIndices));
        vbo.ReleaseChunk(16, 54);
    }
    // The sheet has to exist before it can be written to.
    if (material->GetPropertySheet() == nullptr)
        material->RebuildPropertySheet();
    ShaderLang::PropertySheet& sheet = material->GetWritablePropertySheet();
    SetGUITextureSheetTexture(sheet, texture);
    // Comes after the last write, because the scale is stored straight through the entry's
    // pointer. The texture stays in the material's sheet after the draw, also when the caller
    // passed the material.
    sheet.MarkChanged();
    const int passes = material->GetPassCount();
    for (int i = 0; i < passes; ++i)
        if (const VertexChannelBindings* channels = material->SetPass(i))
            vbo.DrawChunk(*channels);
}

void DrawGUITextureSimple(const Rectf& rect, Texture* texture, ColorRGBA32 color, Varav::Material* material)
{
    // The source is the whole texture, and zero borders take the quad path.
    DrawGUITexture(rect, texture, Rectf(0, 0, 1, 1), 0, 0, 0, 0, color, material);
}

void DrawGUITextureBordered(const Rectf& rect, Texture* texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder,
                            ColorRGBA32 color, Varav::Material* material)
{
    // Borders that are all 0 end up in the quad path as well.
    DrawGUITexture(rect, texture, Rectf(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, color, material);
}
