/*
 * Builds a sprite's mesh from a rectangle of a texture, stores and loads it, and answers queries
 * about its bounds, packing and texture coordinates. Create fills the render data m_RD with a
 * generated tight mesh or a plain quad, but leaves the UVs pending; a later AwakeAfterLoad derives
 * them from the vertex positions. Loading takes the same path, because only positions are stored:
 * Transfer checks the indices and marks the UVs pending again. Objects that use a sprite link
 * their own nodes into its list and are told when it is destroyed.
 */
#include "Runtime/Textures/Sprite.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Textures/SpriteOutline.h"

IMPLEMENT_OBJECT_CLASS(Sprite)
IMPLEMENT_OBJECT_SERIALIZE(Sprite)

// Pixels to units divides every corner and bound of the sprite: 0 or no number made a sprite of no
// numbers that its renderer and the 2D shapes built from it took as they stood.
const StoredFieldRange kSpriteRanges[] = {
    StoredFinite("m_Rect", 0.0, 1e6),
    StoredFinite("m_Offset", 0.0, 1e6),
    StoredFinite("m_Border", 0.0, 1e6),
    StoredBetween("m_PixelsToUnits", 0.0, kStoredFloatLimit, 100.0),
    StoredFinite("m_RD.vertices", 0.0, 1e6),
    StoredFinite("m_RD.textureRect", 0.0, 1e6),
    StoredFinite("m_RD.textureRectOffset", 0.0, 1e6),
    // Each part put back to its own default: scale 1, offset 0.
    StoredFinite("m_RD.uvTransform.x", 1.0),
    StoredFinite("m_RD.uvTransform.y", 0.0),
    StoredFinite("m_RD.uvTransform.z", 1.0),
    StoredFinite("m_RD.uvTransform.w", 0.0),
};
REGISTER_STORED_FIELD_RANGES(Sprite, kSpriteRanges)

namespace
{
enum
{
    // Vector nodes of the stored form.
    kVectorMetaFlag = 0x200000
};

// Null until SetSpriteMeshGenerator is called; Create then builds quads only. One pointer serves
// all sprites.
SpriteMeshGenerator gMeshGenerator = nullptr;

// Stored forms of the maths types the sprite holds.
struct StoredRect
{
    // Points at the sprite's own field, so a read through this short-lived wrapper writes straight
    // into the sprite. The same holds for the two vector wrappers below.
    Rectf* r;
    static const char* GetTypeString() { return "Rectf"; }
    template <class T>
    void Transfer(T& t)
    {
        // The version is set only for transfers that describe the type. Field names and their
        // order make up the stored form, so changing them changes the data layout.
        if constexpr (T::IsTypeTreeTransfer())
            t.SetVersion(2);
        t.Transfer(r->x, "x");
        t.Transfer(r->y, "y");
        t.Transfer(r->width, "width");
        t.Transfer(r->height, "height");
    }
};

struct StoredVector2
{
    Vector2f* v;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(v->x, "x");
        t.Transfer(v->y, "y");
    }
};

struct StoredVector4
{
    Vector4f* v;
    static const char* GetTypeString() { return "Vector4f"; }
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(v->x, "x");
        t.Transfer(v->y, "y");
        t.Transfer(v->z, "z");
        t.Transfer(v->w, "w");
    }
};

struct StoredPosition
{
    // Holds its own values, unlike the wrappers above: the elements live in a temporary vector
    // that a read must be able to fill before any sprite vertex exists.
    float x = 0, y = 0, z = 0;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(x, "x");
        t.Transfer(y, "y");
        t.Transfer(z, "z");
    }
};

// Only the position of a vertex is stored.
struct StoredSpriteVertex
{
    StoredPosition pos;
    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class T>
    void Transfer(T& t)
    {
        if constexpr (T::IsTypeTreeTransfer())
            t.SetVersion(2);
        t.Transfer(pos, "pos", kVectorMetaFlag);
    }
};

template <class T>
void TransferRect(T& transfer, Rectf& rect, const char* name)
{
    StoredRect stored{&rect};
    transfer.Transfer(stored, name);
}

template <class T>
void TransferVector2(T& transfer, Vector2f& v, const char* name)
{
    StoredVector2 stored{&v};
    transfer.Transfer(stored, name, kVectorMetaFlag);
}

template <class T>
void TransferVector4(T& transfer, Vector4f& v, const char* name)
{
    StoredVector4 stored{&v};
    transfer.Transfer(stored, name, kVectorMetaFlag);
}

void RegisterClassRecord()
{
    RegisterClassCallbacks(Sprite::kClassID, &Sprite::RegisterClass, nullptr, nullptr, nullptr);
}

bool IsSpritePowerOfTwo(int n)
{
    // n & (n - 1) clears the lowest set bit, so nothing remains for a power of two: 64 & 63 is 0,
    // while 96 & 95 is 64. The first test keeps 0 out, which would otherwise pass.
    return n > 0 && (n & (n - 1)) == 0;
}
} // namespace

template <class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    // A remap pass is concerned only with object references, and the texture is the only one here,
    // so the mesh data is skipped.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        std::vector<StoredSpriteVertex> stored;
        // The temporary vector is filled before the transfer when writing and read back after it
        // when reading; its place in the stored order is the same both ways.
        if constexpr (!TransferFunction::IsReading())
            for (const SpriteVertex& v : vertices)
            {
                StoredSpriteVertex s;
                s.pos.x = v.pos[0];
                s.pos.y = v.pos[1];
                s.pos.z = v.pos[2];
                stored.push_back(s);
            }
        transfer.Transfer(stored, "vertices");
        if constexpr (TransferFunction::IsReading())
        {
            // Replaces any earlier vertices. The UVs are set to zero here and hold no usable value
            // until DeriveTextureCoordinates has run.
            vertices.clear();
            vertices.reserve(stored.size());
            for (const StoredSpriteVertex& s : stored)
                vertices.push_back(SpriteVertex{{s.pos.x, s.pos.y, s.pos.z}, {0, 0}});
        }
        transfer.Transfer(indices, "indices");
        // Indices take 16 bits each, so an odd count would leave the next field off a four-byte
        // boundary. Reading and writing must align at the same point.
        transfer.Align();
        TransferRect(transfer, textureRect, "textureRect");
        TransferVector2(transfer, textureRectOffset, "textureRectOffset");
        transfer.Transfer(settingsRaw, "settingsRaw");
        TransferVector4(transfer, uvTransform, "uvTransform");
    }
}

template <class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        TransferRect(transfer, m_Rect, "m_Rect");
        TransferVector2(transfer, m_Offset, "m_Offset");
        TransferVector4(transfer, m_Border, "m_Border");
        transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(m_Extrude, "m_Extrude");
    }
    // Stays outside the branch above because it contains the texture reference, which a remap pass
    // has to reach.
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // Runs as soon as the mesh is read, so a bad index is caught before the UVs are derived or
        // the mesh is used.
        ValidateMesh();
        m_UVsPending = true;
    }
}

Sprite::Sprite(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Border(0, 0, 0, 0), m_PixelsToUnits(100.0f), m_Extrude(0), m_UVsPending(true), m_HasDeviceToken(false),
      m_DeviceToken(0)
{
    // An empty list is the head linked to itself. Thanks to this ring, adding and removing need no
    // special case for the first or last node.
    m_UsersHead.prev = m_UsersHead.next = &m_UsersHead;
}

Sprite::~Sprite()
{
    // The wait comes while the sprite's members still exist; they are freed only after this body
    // ends.
    if (m_HasDeviceToken)
    {
        if (GfxDevice* device = GetGfxDeviceUnchecked())
            device->WaitOnFence(m_DeviceToken);
        m_HasDeviceToken = false;
    }
    // Takes the first node each time instead of walking the list, since a callback may change it.
    // The node is unlinked before its callback and not touched afterwards. A callback must not add
    // the node to this sprite again, or the loop would not end.
    while (m_UsersHead.next != &m_UsersHead)
    {
        SpriteUserNode& node = *m_UsersHead.next;
        RemoveUser(node);
        if (node.goneAway != nullptr)
            node.goneAway(node.user, *this);
    }
}

void Sprite::AddUser(SpriteUserNode& node)
{
    // A node has one pair of links and so can be in one list only; this takes it out of its
    // present list, even another sprite's. It then goes in at the tail, so users are notified in
    // the order they were added. The sprite does not own the nodes, which must stay alive while
    // linked.
    RemoveUser(node);
    node.prev = m_UsersHead.prev;
    node.next = &m_UsersHead;
    m_UsersHead.prev->next = &node;
    m_UsersHead.prev = &node;
}

void Sprite::RemoveUser(SpriteUserNode& node)
{
    if (!node.IsInList())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = node.next = nullptr;
}

// One index out of range drops the whole mesh: with 4 vertices, an index of 4 is refused and both
// arrays are emptied. The rest of the sprite is kept, and an empty index list passes.
void Sprite::ValidateMesh()
{
    const size_t count = m_RD.vertices.size();
    for (uint16_t index : m_RD.indices)
        if (index >= count)
        {
            ErrorStringObject("Sprite mesh has an index beyond its vertices; the sprite is loaded without a mesh.", GetInstanceID());
            m_RD.vertices.clear();
            m_RD.indices.clear();
            return;
        }
}

void Sprite::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    DeriveTextureCoordinates();
}

// Turns positions in units into UVs between 0 and 1. It does the work once for each time
// m_UVsPending is set, so repeated awakes cost nothing.
void Sprite::DeriveTextureCoordinates()
{
    if (!m_UVsPending)
        return;
    // Without this flag the UVs are not computed from the transform, and they stay as they are.
    if ((m_RD.settingsRaw & kSpriteUVsFromTransform) == 0)
    {
        m_UVsPending = false;
        return;
    }
    Texture2D* texture = m_RD.texture.Deref();
    // The flag stays set, so a later awake tries again once the texture can be resolved.
    if (texture == nullptr)
        return;
    float width = float(texture->GetDataWidth());
    float height = float(texture->GetDataHeight());
    // A 2D texture with a side that is no power of two, on a device that can't take it, is
    // measured by its GL size, so the UVs match the texture the device holds.
    if (texture->GetDimension() == kTexDim2D && (!IsSpritePowerOfTwo(texture->GetDataWidth()) || !IsSpritePowerOfTwo(texture->GetDataHeight())) &&
        !texture->SupportsNonPowerOfTwo())
    {
        width = float(texture->GetGLWidth());
        height = float(texture->GetGLHeight());
    }
    const Vector4f& t = m_RD.uvTransform;
    for (SpriteVertex& v : m_RD.vertices)
    {
        // The transform leads from units to texture pixels, and the division scales them to the
        // texture. For a 64 wide quad at x 32 with a centred pivot, 100 pixels per unit and a
        // texture 128 wide, the left corner is -0.32: (100 * -0.32 + 64) / 128 = 0.25.
        v.uv[0] = (t.x * v.pos[0] + t.y) / width;
        v.uv[1] = (t.z * v.pos[1] + t.w) / height;
    }
    m_UVsPending = false;
}

// Sets geometry but no UVs, so AwakeAfterLoad must follow. pixelsToUnits must not be 0, as
// positions and bounds are divided by it. The fields come first because BuildFullRectQuad reads
// them.
void Sprite::Create(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, unsigned extrude, int meshType,
                    const Vector4f& border)
{
    m_Rect = rect;
    // The distance in pixels from the rectangle's centre to the pivot: a pivot of 0.5 gives 0, and
    // a pivot of 0 on a width of 64 gives -32.
    m_Offset = Vector2f((rect.x + rect.width * pivot.x) - (rect.x + rect.width * 0.5f),
                        (rect.y + rect.height * pivot.y) - (rect.y + rect.height * 0.5f));
    m_PixelsToUnits = pixelsToUnits;
    m_Extrude = extrude;
    m_Border = border;
    m_RD.texture = PPtr<Texture2D>(texture);

    // A tight mesh needs readable pixels, a generator and at least 32 pixels on both sides; a 31 x
    // 200 rectangle gets the quad even when tight was asked for.
    const bool tight = meshType == kSpriteMeshTight && rect.width >= 32.0f && rect.height >= 32.0f && texture != nullptr &&
                       texture->GetRawImageData() != nullptr && gMeshGenerator != nullptr;
    if (tight)
    {
        Rectf bounds;
        gMeshGenerator(*texture, pixelsToUnits, m_Rect, m_Offset, m_Extrude,
                       SpriteMeshOutput{&m_RD.vertices, &m_RD.indices, &bounds, &m_RD.uvTransform});
        // The generator's bounds are relative to the sprite's rectangle, so its origin is added to
        // get texture pixels. With a rectangle at x 10 and bounds at x 3, textureRect starts at 13
        // and the offset below becomes 3.
        m_RD.textureRect = Rectf(bounds.x + m_Rect.x, bounds.y + m_Rect.y, bounds.width, bounds.height);
        m_RD.settingsRaw |= kSpriteTightMesh;
    }
    else
    {
        BuildFullRectQuad();
        m_RD.textureRect = m_Rect;
        m_RD.settingsRaw &= ~uint32_t(kSpriteTightMesh);
    }
    m_RD.settingsRaw |= kSpriteUVsFromTransform;
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - rect.x, m_RD.textureRect.y - rect.y);
    m_UVsPending = true;
}

void Sprite::BuildFullRectQuad()
{
    const float w = m_Rect.width, h = m_Rect.height, p = m_PixelsToUnits;
    const Vector2f o = m_Offset;
    // The inverse of the corner formulas below: putting left into p * x + offset cancels w / 2 and
    // o.x and leaves m_Rect.x, the rectangle's left edge in pixels.
    m_RD.uvTransform = Vector4f(p, m_Rect.x + w * 0.5f + o.x, p, m_Rect.y + h * 0.5f + o.y);
    const float left = (-w / 2 - o.x) / p, right = (w / 2 - o.x) / p;
    const float top = (h / 2 - o.y) / p, bottom = (-h / 2 - o.y) / p;
    m_RD.vertices.assign({SpriteVertex{{left, top, 0}, {0, 0}}, SpriteVertex{{right, top, 0}, {0, 0}},
                          SpriteVertex{{left, bottom, 0}, {0, 0}}, SpriteVertex{{right, bottom, 0}, {0, 0}}});
    // Vertices run top left, top right, bottom left, bottom right. The two triangles share the
    // edge from 1 to 2 and both wind clockwise with y up.
    m_RD.indices.assign({0, 1, 2, 2, 1, 3});
}

// Uses the full rectangle, not the mesh, so a tight sprite has the same bounds as a quad. With a
// width of 200, 100 pixels per unit and a pivot of 0, x runs from 0 to 2, giving centre 1 and
// extent 1. The offset is in units.
AABB Sprite::GetBounds(const Vector2f& offset) const
{
    const float p = m_PixelsToUnits;
    const float w = m_Rect.width / p, h = m_Rect.height / p;
    const float ox = m_Offset.x / p, oy = m_Offset.y / p;
    const float x0 = offset.x - w / 2 - ox, x1 = offset.x + w / 2 - ox;
    const float y0 = offset.y - h / 2 - oy, y1 = offset.y + h / 2 - oy;
    // Sorting the edges keeps the extents from going negative when the rectangle's size or the
    // scale is negative.
    const float minX = std::min(x0, x1), maxX = std::max(x0, x1), minY = std::min(y0, y1), maxY = std::max(y0, y1);
    return AABB(Vector3f((minX + maxX) / 2, (minY + maxY) / 2, 0), Vector3f((maxX - minX) / 2, (maxY - minY) / 2, 0.1f));
}

// Sprites that are not packed pass; only packed ones without rectangle packing are refused. On
// refusal rect keeps its old value and refusal holds the reason; on success refusal is not
// written. The three queries below treat their outputs alike.
bool Sprite::GetTextureRectChecked(Rectf& rect, const char*& refusal) const
{
    if (m_RD.IsPacked() && !m_RD.IsRectanglePacked())
    {
        refusal = "Sprite is not rectangle-packed. TextureRect is invalid.";
        return false;
    }
    rect = m_RD.textureRect;
    return true;
}

bool Sprite::GetTextureRectOffsetChecked(Vector2f& offset, const char*& refusal) const
{
    if (m_RD.IsPacked() && !m_RD.IsRectanglePacked())
    {
        refusal = "Sprite is not rectangle-packed. TextureRectOffset is invalid.";
        return false;
    }
    offset = m_RD.textureRectOffset;
    return true;
}

bool Sprite::GetPackingModeChecked(int& mode, const char*& refusal) const
{
    if (!m_RD.IsPacked())
    {
        refusal = "Sprite is not packed.";
        return false;
    }
    // 1 stands for rectangle packing and 0 for any other.
    mode = m_RD.IsRectanglePacked() ? 1 : 0;
    return true;
}

bool Sprite::GetPackingRotationChecked(int& rotation, const char*& refusal) const
{
    if (!m_RD.IsPacked())
    {
        refusal = "Sprite is not packed.";
        return false;
    }
    rotation = m_RD.GetPackingRotation();
    return true;
}

Sprite* CreateSpriteForScript(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, unsigned extrude,
                              int meshType, const Vector4f& border)
{
    Sprite* sprite = static_cast<Sprite*>(Object::CreateByClassID(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Nothing has been set up yet, so a failed creation simply gives the caller null.
    if (sprite == nullptr)
        return nullptr;
    sprite->ResetToDefaults();
    sprite->AwakeAfterLoad(4);
    sprite->Create(texture, rect, pivot, pixelsToUnits, extrude, meshType, border);
    // The second awake is the one that derives the UVs, as Create has only now supplied the mesh
    // and texture.
    sprite->AwakeAfterLoad(4);
    return sprite;
}

// The empty margin between the sprite's rectangle and the part its mesh uses, as left, bottom,
// right, top. A 64 wide sprite with a used width of 50 at offset 3 has 64 - (3 + 50) = 11 on the
// right. A quad sprite has no padding.
Vector4f Sprite::GetPadding() const
{
    const Rectf& t = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + t.width), m_Rect.height - (o.y + t.height));
}

Vector4f SpriteDataUtility::GetOuterUV(const Sprite& sprite)
{
    const SpriteRenderData& rd = sprite.GetRenderData();
    Texture2D* texture = rd.texture.Deref();
    // With no texture or no GL size to divide by, the answer is the whole texture, 0 to 1 on both
    // axes.
    if (texture == nullptr || texture->GetGLWidth() <= 0 || texture->GetGLHeight() <= 0)
        return Vector4f(0, 0, 1, 1);
    const float w = float(texture->GetGLWidth()), h = float(texture->GetGLHeight());
    const Rectf& r = rd.textureRect;
    return Vector4f(r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h);
}

Vector4f SpriteDataUtility::GetInnerUV(const Sprite& sprite)
{
    const SpriteRenderData& rd = sprite.GetRenderData();
    Texture2D* texture = rd.texture.Deref();
    if (texture == nullptr || texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
        return Vector4f(0, 0, 1, 1);
    const float w = float(texture->GetDataWidth()), h = float(texture->GetDataHeight());
    const Rectf& r = rd.textureRect;
    const Vector2f& o = rd.textureRectOffset;
    const Vector4f& b = sprite.GetBorder();
    return Vector4f((r.x + o.x + b.x) / w, (r.y + o.y + b.y) / h, (r.x + r.width - b.z) / w, (r.y + r.height - b.w) / h);
}

void SetSpriteMeshGenerator(SpriteMeshGenerator generator)
{
    // Affects later Create calls only; existing sprites keep their mesh. Null brings back the quad
    // for all.
    gMeshGenerator = generator;
}

void RegisterSpriteClass()
{
    // Also installs the outline generator, which the record set by InstallSpriteRecord does not
    // do: that one covers the class callbacks alone.
    RegisterClassRecord();
    InstallSpriteOutlineGenerator();
}

void InstallSpriteRecord()
{
    SetEngineClassRegistrationRecord(Sprite::kClassID, &RegisterClassRecord);
}
