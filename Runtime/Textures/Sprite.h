#pragma once
// A rectangle cut out of a Texture2D with a ready-made triangle mesh that draws it: positions in
// the sprite's own space (world units, origin at the pivot), 16-bit indices, and a rule that maps
// positions back to texture pixels, from which the texture coordinates are derived once the
// texture resolves. Made by loading or by Sprite::Create, as a quad or a tight mesh that follows
// the opaque pixels. Users (sprite renderers) link themselves into its user list and are told
// when it goes away. Main thread.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/GfxDevice/VectorKernels.h"
#include "Runtime/Textures/Texture2D.h"

class Sprite;

enum SpriteSettingsBits
{
    kSpritePacked = 1 << 0,
    // Rectangle-packed when set, tightly packed when clear.
    kSpritePackingModeRectangle = 1 << 1,
    kSpritePackingRotationShift = 2,
    kSpritePackingRotationMask = 0xF << kSpritePackingRotationShift,
    kSpriteTightMesh = 1 << 6,
    kSpriteUVsFromTransform = 1 << 7
};

enum SpriteMeshType
{
    kSpriteMeshFullRect = 0,
    kSpriteMeshTight = 1
};

// A user's node in a sprite's user list; the user owns it. The sprite calls goneAway on every
// linked user when it is destroyed, after unlinking the node.
struct SpriteUserNode
{
    SpriteUserNode* prev = nullptr;
    SpriteUserNode* next = nullptr;
    void* user = nullptr;
    void (*goneAway)(void* user, Sprite& sprite) = nullptr;
    bool IsInList() const { return next != nullptr; }
};

struct SpriteRenderData
{
    typedef std::vector<SpriteVertex, stl_allocator<SpriteVertex, kMemSprites>> VertexArray;
    typedef std::vector<uint16_t, stl_allocator<uint16_t, kMemSprites>> IndexArray;

    PPtr<Texture2D> texture;
    VertexArray vertices;
    IndexArray indices;
    Rectf textureRect;
    Vector2f textureRectOffset;
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1, 0, 1, 0);

    bool IsPacked() const { return (settingsRaw & kSpritePacked) != 0; }
    bool IsRectanglePacked() const { return (settingsRaw & kSpritePackingModeRectangle) != 0; }
    int GetPackingRotation() const { return int((settingsRaw & kSpritePackingRotationMask) >> kSpritePackingRotationShift); }

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Sprite : public NamedObject
{
    DECLARE_OBJECT_CLASS(Sprite, NamedObject, 213)
public:
    Sprite(MemoryLabel label, ObjectCreationMode mode);
    ~Sprite() override;

    // Derives the texture coordinates once the texture resolves.
    void AwakeAfterLoad(int awakeMode) override;

    // Fills a sprite the caller created and reset; the caller runs AwakeAfterLoad afterwards.
    // rect in texture pixels, pivot normalised within it, border as m_Border.
    void Create(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, unsigned extrude, int meshType,
                const Vector4f& border);

    AABB GetBounds(const Vector2f& offset = Vector2f(0, 0)) const;
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    SpriteRenderData& GetRenderDataForWriting() { return m_RD; }
    bool GetPacked() const { return m_RD.IsPacked(); }
    // The transparent margin packing trimmed: left, bottom, right, top.
    Vector4f GetPadding() const;
    Vector2f GetMinSize() const { return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w); }
    // The script API's packing queries: false, with the refusal its exception carries, when the
    // query does not apply to how the sprite is packed.
    bool GetTextureRectChecked(Rectf& rect, const char*& refusal) const;
    bool GetTextureRectOffsetChecked(Vector2f& offset, const char*& refusal) const;
    bool GetPackingModeChecked(int& mode, const char*& refusal) const;
    bool GetPackingRotationChecked(int& rotation, const char*& refusal) const;
    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    unsigned GetExtrude() const { return m_Extrude; }
    bool AreTextureCoordinatesPending() const { return m_UVsPending; }

    // The device token of the last dynamic batch the sprite was drawn in; handed back to the
    // device when the sprite dies.
    void SetDeviceToken(uint32_t token)
    {
        m_DeviceToken = token;
        m_HasDeviceToken = true;
    }
    bool HasDeviceToken() const { return m_HasDeviceToken; }

    void AddUser(SpriteUserNode& node);
    static void RemoveUser(SpriteUserNode& node);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void BuildFullRectQuad();
    void DeriveTextureCoordinates();
    // A file's indices must all address a vertex; a sprite that breaks that loads without a mesh.
    void ValidateMesh();

    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    float m_PixelsToUnits;
    unsigned m_Extrude;
    SpriteRenderData m_RD;
    bool m_UVsPending;
    bool m_HasDeviceToken;
    uint32_t m_DeviceToken;
    SpriteUserNode m_UsersHead;
};

namespace SpriteDataUtility
{
// (min u, min v, max u, max v) of the texture rectangle over the uploaded size; 0, 0, 1, 1 without
// a texture.
Vector4f GetOuterUV(const Sprite& sprite);
// The rectangle inside the border over the data size; 0, 0, 1, 1 without a texture.
Vector4f GetInnerUV(const Sprite& sprite);
} // namespace SpriteDataUtility

// The outline generator that tight meshes are built with; without one a tight request builds
// the quad.
struct SpriteMeshOutput
{
    SpriteRenderData::VertexArray* vertices;
    SpriteRenderData::IndexArray* indices;
    Rectf* meshBounds;
    Vector4f* uvTransform;
};
typedef void (*SpriteMeshGenerator)(Texture2D& texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset, unsigned extrude,
                                    const SpriteMeshOutput& output);
void SetSpriteMeshGenerator(SpriteMeshGenerator generator);

// A new sprite as the script API makes one: registered, reset, awoken, filled, awoken again.
Sprite* CreateSpriteForScript(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, unsigned extrude,
                              int meshType, const Vector4f& border);

void RegisterSpriteClass();

// Installs the class's engine registration record (Runtime/Core/Registration).
void InstallSpriteRecord();
