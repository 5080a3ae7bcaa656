/*
 * Turns a text and its settings into a mesh that a MeshRenderer can draw. The setters store a
 * changed value and call Regenerate, which asks the shared cache for the layout, works out anchor
 * offset and scale, copies the cached mesh through that matrix into this component's own mesh and
 * hands it to the renderer on the same game object. That mesh is known by instance ID only, so
 * GetMesh looks it up on each use and makes a new one when it is gone. Waking, being added to a
 * game object and the hook for font changes lead into the same path.
 */
#include "Runtime/Text/TextMesh.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextFormatChange.h"
#include "Runtime/Text/TextFormatter.h"
#include "Runtime/Text/TextLayoutCache.h"

IMPLEMENT_OBJECT_CLASS(TextMesh)
IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

// A font size past the largest the text's own markup takes (eight glyphs of it fill a row of the
// glyph cache's largest texture) rasterised glyphs the cache cannot hold, a gigabyte for one
// value; 0 is the font's own size.
const StoredFieldRange kTextMeshRanges[] = {
    StoredWhole("m_Anchor", kUpperLeft, kLowerRight, kUpperLeft),
    StoredWhole("m_Alignment", kTextAlignLeft, kTextAlignAuto, kTextAlignLeft),
    StoredWhole("m_FontSize", 0, TextFormatChange::kMaxSize, 0),
    StoredWhole("m_FontStyle", 0, kFontStyleBold | kFontStyleItalic, 0),
    StoredFinite("m_OffsetZ", 0.0, 1e6),
    StoredFinite("m_CharacterSize", 1.0, 1e6),
    StoredFinite("m_LineSpacing", 1.0, 1e6),
    StoredFinite("m_TabSize", 4.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(TextMesh, kTextMeshRanges)

namespace
{
void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(receiver)->AssignMeshToRenderer();
}

void InitializeTextMeshClass()
{
    TextMesh::InitializeClass();
}

bool SameTextMeshColor(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

void TextMesh::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &TextMesh::RegisterClass, &InitializeTextMeshClass, nullptr, nullptr);
}

void TextMesh::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnDidAddComponent, &OnDidAddComponent, kOnDidAddComponent.parameterClassID);
    // Through this hook a font change reaches the live text meshes; until it is set here, they
    // keep the glyph positions of their last layout.
    SetRegenerateAllTextMeshesHook(&RegenerateAllTextMeshes);
}

TextMesh::TextMesh(MemoryLabel label, ObjectCreationMode mode)
    : Varav::Component(label, mode), m_OffsetZ(0), m_CharacterSize(1), m_LineSpacing(1), m_Anchor(0), m_Alignment(0), m_TabSize(4),
      m_FontSize(0), m_FontStyle(0), m_RichText(true), m_Color(255, 255, 255, 255), m_MeshID(0), m_Regenerations(0)
{
}

TextMesh::~TextMesh()
{
    // The lookup gives null for ID 0 and for a mesh the teardown deleted first, so the mesh is
    // never deleted twice.
    if (Mesh* mesh = FindHiddenTextMesh(m_MeshID))
        DeleteObject(mesh);
}

void TextMesh::ResetToDefaults()
{
    Varav::Component::ResetToDefaults();
    m_OffsetZ = 0;
    m_CharacterSize = 1;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1;
    m_TabSize = 4;
}

void TextMesh::AwakeAfterLoad(int awakeMode)
{
    Varav::Component::AwakeAfterLoad(awakeMode);
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // Without an active game object nothing is built here. The setters make no such check and
    // regenerate either way.
    if (gameObject != nullptr && gameObject->IsActive())
    {
        // Assigned before Regenerate because that returns early when there is no font; the
        // renderer then still holds this component's mesh.
        AssignMeshToRenderer();
        Regenerate();
    }
}

Font* TextMesh::GetFont() const
{
    Font* font = m_Font;
    return font != nullptr ? font : GetBuiltinFont();
}

Mesh* TextMesh::GetMesh()
{
    if (Mesh* found = FindHiddenTextMesh(m_MeshID))
        return found;
    // Reached on the first use and again after a teardown deleted the mesh. The new ID replaces
    // the stale one, so a renderer that was given the former mesh has to be assigned again.
    Mesh* mesh = CreateHiddenTextMesh();
    m_MeshID = mesh->GetInstanceID();
    return mesh;
}

void TextMesh::AssignMeshToRenderer()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if (MeshRenderer* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID)))
        renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
}

void TextMesh::Regenerate()
{
    // Counted before the font check, so a call that stops for want of a font counts too.
    ++m_Regenerations;
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    if (font == nullptr)
        return;
    // The entry belongs to the cache, which may drop it later, so the reference is used within
    // this call and not stored.
    TextMeshGenerator& layout = GetCachedTextLayout(TextToUTF16(m_Text), font, m_Anchor, m_Alignment, 0, m_TabSize, m_LineSpacing,
                                                    m_RichText, false, m_Color, m_FontSize, m_FontStyle);
    const Rectf& extents = layout.GetExtents();
    const float w = extents.width, h = extents.height;
    // An anchor outside 0 to 8 falls back to upper left, which keeps both lookups in the table
    // below in range.
    const int anchor = m_Anchor >= 0 && m_Anchor <= 8 ? m_Anchor : 0;
    const float column[3] = {0.0f, 0.5f, 1.0f};
    // The remainder picks the column and the quotient the row. Anchor 5 (middle right) with w = 10
    // and h = 4 gives 5 % 3 = 2 and 5 / 3 = 1, so the offset is (-10, 2).
    Vector2f offset(-w * column[anchor % 3], h * column[anchor / 3]);
    if (m_Alignment == 1)
        offset.x += w * 0.5f;
    else if (m_Alignment == 2)
        offset.x += w;

    const float s = m_CharacterSize * font->m_PixelScale;
    Matrix4x4f matrix;
    // The offset is in layout units and takes the scale s, while m_OffsetZ is used as it stands.
    // With s = 0.2 the offset (-10, 2) becomes (-2, 0.4).
    matrix.SetTranslate(Vector3f(offset.x * s, offset.y * s, m_OffsetZ));
    matrix.Scale(Vector3f(s, -s, s));
    // The cached layout's mesh can be gone as well; this component's mesh then keeps its earlier
    // content and bounds.
    if (Mesh* source = layout.GetMesh())
    {
        mesh->CopyTransformed(*source, matrix);
        AABB bounds;
        TransformAABB(source->GetBounds(), matrix, bounds);
        mesh->SetBounds(bounds);
    }
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        if (MeshRenderer* renderer = static_cast<MeshRenderer*>(gameObject->FindComponentExact(MeshRenderer::kClassID)))
            renderer->SetSharedMesh(PPtr<Mesh>(mesh));
}

void TextMesh::SetText(const std::string& text)
{
    // The sizes are compared first, so memcmp reads no further than either text; embedded zero
    // characters count as text.
    if (text.size() == m_Text.size() && std::memcmp(text.data(), m_Text.data(), text.size()) == 0)
        return;
    m_Text = text;
    Regenerate();
}

void TextMesh::SetFont(Font* font)
{
    // Compares the references, not the font GetFont falls back to, so setting the built-in font
    // explicitly over an empty reference still regenerates.
    if (m_Font == PPtr<Font>(font))
        return;
    m_Font = font;
    Regenerate();
}

void TextMesh::SetFontSize(int size)
{
    if (size == m_FontSize)
        return;
    m_FontSize = size;
    Regenerate();
}

void TextMesh::SetFontStyle(int style)
{
    if (style == m_FontStyle)
        return;
    m_FontStyle = style;
    Regenerate();
}

void TextMesh::SetAlignment(int alignment)
{
    // Compared after narrowing to the stored 16 bits, else a value that does not fit would differ
    // from the field on every call and regenerate each time.
    if (int16_t(alignment) == m_Alignment)
        return;
    m_Alignment = int16_t(alignment);
    Regenerate();
}

void TextMesh::SetOffsetZ(float offset)
{
    // An exact comparison; NaN never equals itself, so passing it regenerates on every call.
    if (offset == m_OffsetZ)
        return;
    m_OffsetZ = offset;
    Regenerate();
}

void TextMesh::SetAnchor(int anchor)
{
    if (int16_t(anchor) == m_Anchor)
        return;
    m_Anchor = int16_t(anchor);
    Regenerate();
}

void TextMesh::SetCharacterSize(float size)
{
    if (size == m_CharacterSize)
        return;
    m_CharacterSize = size;
    Regenerate();
}

void TextMesh::SetLineSpacing(float spacing)
{
    if (spacing == m_LineSpacing)
        return;
    m_LineSpacing = spacing;
    Regenerate();
}

void TextMesh::SetTabSize(float size)
{
    if (size == m_TabSize)
        return;
    m_TabSize = size;
    Regenerate();
}

void TextMesh::SetRichText(bool richText)
{
    if (richText == m_RichText)
        return;
    m_RichText = richText;
    Regenerate();
}

void TextMesh::SetColor(const ColorRGBA32& color)
{
    if (SameTextMeshColor(color, m_Color))
        return;
    m_Color = color;
    Regenerate();
}

void RegenerateAllTextMeshes()
{
    std::vector<Object*> meshes;
    // The list is gathered before any Regenerate runs, since Regenerate may create a mesh object
    // and so change the set of objects being searched.
    Object::FindAllDerivedObjectPointers(TextMesh::kClassID, &meshes, false);
    for (Object* object : meshes)
        static_cast<TextMesh*>(object)->Regenerate();
}
