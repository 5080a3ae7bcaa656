#pragma once
// One piece of canvas geometry (quads of vertices, a tint, a material and a texture) and the
// canvas render list that draws it. The nearest canvas above a renderer keeps one render item per
// renderer, which the renderer itself keeps up to date through its links; a mask gets a second,
// closing item placed after everything drawn inside it, which undoes its stencil writes. A canvas
// nested in another stands in its parent's list as a slot item without geometry.

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/Component.h"

class Texture;
namespace Varav
{
class Material;
}

namespace UI
{
class Canvas;
struct CanvasRenderList;

// Every four consecutive vertices make one quad.
struct CanvasVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};

struct CanvasRenderLink
{
    CanvasRenderList* list = nullptr;
    int32_t index = -1;
    bool IsAttached() const { return list != nullptr; }
};

struct CanvasRenderItem
{
    enum Variant
    {
        kPlain = 0,
        kStencilWrite = 1,
        kStencilRestore = 2
    };

    int32_t materialID;
    int32_t textureID;
    // Renderer-local to canvas-local.
    Matrix4x4f matrix;
    // The vertex positions' box, renderer-local.
    Vector3f boundsMin;
    Vector3f boundsMax;
    // Canvas-local.
    Rectf rect;
    ColorRGBA32 color;
    // Into the renderer's buffer; not owned.
    const CanvasVertex* vertices;
    uint32_t vertexCount;
    int32_t variant;
    bool nestedCanvasSlot;
};

// An item's index is its link's index: the two arrays grow together (a slot item has a null link).
struct CanvasRenderList
{
    Matrix4x4f worldToLocal = Matrix4x4f::identity;
    dynamic_array<CanvasRenderLink*> links{kMemDynamicArray};
    dynamic_array<CanvasRenderItem> items{kMemDynamicArray};
    uint8_t meshDirty = 0;
    uint8_t listDirty = 0;

    // The new item has only its slot flag set (cleared); the caller fills the rest.
    static CanvasRenderItem& Attach(CanvasRenderLink& link, CanvasRenderList& list);
    static void Detach(CanvasRenderLink& link);
    // An item with a null link, for a nested canvas.
    CanvasRenderItem& AppendSlot();
    // Resets every link that still points here; keeps the storage.
    void Clear();
    void Destroy();
    void MarkDirty() { meshDirty = listDirty = 1; }
};

class UIRenderer : public Varav::Component
{
    DECLARE_OBJECT_CLASS(UIRenderer, Varav::Component, 222)
public:
    enum LinkChoice
    {
        kMainLink = 0,
        kClosingLink = 2
    };

    UIRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~UIRenderer() override;

    static void RegisterCallbacks();
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;

    void SetVertices(const CanvasVertex* vertices, uint32_t count);
    void SetColor(const ColorRGBA32& color);
    // Whether the material or the texture changed. A new material replaces both stencil copies.
    bool SetMaterial(Varav::Material* material, Texture* texture);
    void SetIsMask(bool mask) { m_IsMask = mask; }
    void Reset();
    // The nearest canvas (or null); the link is attached and the items filled only when that is
    // the given canvas.
    Canvas* AddToCanvas(Canvas* canvas, int linkChoice);
    void OnTransformChanged(int flags);

    const ColorRGBA32& GetColor() const { return m_Color; }
    const CanvasVertex* GetVertices() const { return m_Vertices; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    int32_t GetMaterialID() const { return m_Material; }
    int32_t GetStencilWriteMaterialID() const { return m_StencilWriteMaterial; }
    int32_t GetStencilRestoreMaterialID() const { return m_StencilRestoreMaterial; }
    int32_t GetTextureID() const { return m_Texture; }
    bool IsMask() const { return m_IsMask; }
    const CanvasRenderLink& GetMainLink() const { return m_MainLink; }
    const CanvasRenderLink& GetClosingLink() const { return m_ClosingLink; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    Canvas* FindNearestCanvas();
    void FillVariantAndMaterial(CanvasRenderItem& item, bool closing) const;
    void FillVertices(CanvasRenderItem& item) const;
    void FillPlacement(CanvasRenderItem& item, const CanvasRenderList& list);
    void DestroyStencilCopies();
    template <class Fill>
    void ForEachAttachedItem(Fill fill);

    ColorRGBA32 m_Color;
    CanvasVertex* m_Vertices;
    uint32_t m_VertexCount;
    int32_t m_Material;
    int32_t m_StencilWriteMaterial;
    int32_t m_StencilRestoreMaterial;
    int32_t m_Texture;
    bool m_IsMask;
    CanvasRenderLink m_MainLink;
    CanvasRenderLink m_ClosingLink;
};
} // namespace UI
