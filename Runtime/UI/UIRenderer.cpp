/*
 * Holds one element's vertices, colour, material and texture and mirrors them into the items of
 * the canvas that lists it. A canvas rebuilding its list calls AddToCanvas, which attaches a link
 * and fills the item; from then on the setters and transform changes write through the link and
 * mark the mesh dirty. A mask may hold two items, its own geometry and a closing one, each with
 * its own copy of the material. Links and items are kept at equal indices.
 */
#include "Runtime/UI/UIRenderer.h"

#include <cstring>
#include <limits>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Misc/GameObjectQueries.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
IMPLEMENT_OBJECT_CLASS(UIRenderer)
IMPLEMENT_OBJECT_SERIALIZE(UIRenderer)

namespace
{
const int kHiddenStencilCopy = 13;
const int kAwakeFromLoading = 1;
// Stencil operations of the two copies: the mask's own geometry counts up, its closing item back down.
const float kStencilIncrement = 3.0f;
const float kStencilDecrement = 4.0f;
const ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);

void RendererTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<UIRenderer*>(receiver)->OnTransformChanged(static_cast<int>(data.data));
}

bool SameColor(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

Transform* TransformOf(Varav::Component& component)
{
    Varav::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}
} // namespace

// Render list.

CanvasRenderItem& CanvasRenderList::Attach(CanvasRenderLink& link, CanvasRenderList& list)
{
    // A link still listed elsewhere would be left behind there, pointing at a renderer that may be
    // gone by the time that list is next cleared.
    if (link.list != nullptr)
        Detach(link);
    link.list = &list;
    // Taken before the push, so it is the new item's index. The returned reference points into the
    // array and must be used before another item is added.
    link.index = static_cast<int32_t>(list.items.size());
    CanvasRenderItem& item = list.items.push_back_uninitialized();
    std::memset(static_cast<void*>(&item), 0, sizeof(item));
    item.nestedCanvasSlot = false;
    list.links.push_back(&link);
    list.MarkDirty();
    return item;
}

// Blanks the entry instead of removing it, since removal would shift the index of every later
// link. The item itself stays until the list is cleared.
void CanvasRenderList::Detach(CanvasRenderLink& link)
{
    CanvasRenderList* list = link.list;
    if (list == nullptr)
        return;
    if (link.index >= 0 && static_cast<uint32_t>(link.index) < list->links.size() && list->links[link.index] == &link)
        list->links[link.index] = nullptr;
    link.list = nullptr;
    link.index = -1;
    list->MarkDirty();
}

CanvasRenderItem& CanvasRenderList::AppendSlot()
{
    CanvasRenderItem& item = items.push_back_uninitialized();
    std::memset(static_cast<void*>(&item), 0, sizeof(item));
    item.matrix = Matrix4x4f::identity;
    item.nestedCanvasSlot = true;
    // Keeps every later item's index equal to its link's.
    links.push_back(nullptr);
    return item;
}

// Links belong to the renderers and outlive the items. Resetting them keeps a later setter from
// writing to an item that is gone; a link that has since joined another list is left alone.
void CanvasRenderList::Clear()
{
    for (CanvasRenderLink* link : links)
        if (link != nullptr && link->list == this)
        {
            link->list = nullptr;
            link->index = -1;
        }
    links.clear();
    items.clear();
}

void CanvasRenderList::Destroy()
{
    Clear();
    links.release();
    items.release();
}

// Renderer.

UIRenderer::UIRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Varav::Component(label, mode), m_Color(kOpaqueWhite), m_Vertices(nullptr), m_VertexCount(0), m_Material(0),
      m_StencilWriteMaterial(0), m_StencilRestoreMaterial(0), m_Texture(0), m_IsMask(false)
{
}

UIRenderer::~UIRenderer()
{
    // Detached first, so that the setters Reset calls find no item to refresh. Reset then frees
    // the vertices and destroys the stencil copies.
    CanvasRenderList::Detach(m_MainLink);
    CanvasRenderList::Detach(m_ClosingLink);
    Reset();
}

void UIRenderer::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &UIRenderer::RegisterClass, &UIRenderer::InitializeClass, nullptr, nullptr);
}

void UIRenderer::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &RendererTransformChanged, kOnTransformChanged.parameterClassID);
}

// Only the base class's data is stored, so vertices, colour and material have to be set at run
// time.
template <class TransferFunction>
void UIRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// Asks the nearest canvas for a new list so that this renderer gets its item. Inactive and already
// listed renderers, and awakening from loading, ask for nothing.
void UIRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || m_MainLink.IsAttached() || (awakeMode & kAwakeFromLoading) != 0)
        return;
    if (Canvas* canvas = FindNearestCanvas())
        canvas->GetRenderList().listDirty = 1;
}

Canvas* UIRenderer::FindNearestCanvas()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Canvas*>(FindComponentInParents(*gameObject, Canvas::kClassID)) : nullptr;
}

// Carries the renderer's values into its items; the callback gets the item, its list and whether
// it is the closing one. A link that is not attached is passed over, and the values then reach the
// list later through AddToCanvas. Marking the mesh dirty makes the next draw build it again.
template <class Fill>
void UIRenderer::ForEachAttachedItem(Fill fill)
{
    CanvasRenderLink* links[2] = {&m_MainLink, &m_ClosingLink};
    for (int i = 0; i < 2; ++i)
    {
        CanvasRenderLink& link = *links[i];
        if (!link.IsAttached() || link.index < 0 || static_cast<uint32_t>(link.index) >= link.list->items.size())
            continue;
        fill(link.list->items[link.index], *link.list, i == 1);
        link.list->meshDirty = 1;
    }
}

void UIRenderer::FillVariantAndMaterial(CanvasRenderItem& item, bool closing) const
{
    item.variant = closing ? CanvasRenderItem::kStencilRestore : (m_IsMask ? CanvasRenderItem::kStencilWrite : CanvasRenderItem::kPlain);
    if (item.variant == CanvasRenderItem::kStencilRestore)
        item.materialID = m_StencilRestoreMaterial;
    else if (item.variant == CanvasRenderItem::kStencilWrite)
        item.materialID = m_StencilWriteMaterial;
    else
        item.materialID = m_Material;
    item.textureID = m_Texture;
}

// The item borrows the renderer's vertex array, so it has to be filled again whenever that array
// is replaced. The bounds start inverted at the infinities so that the first vertex sets both
// ends.
void UIRenderer::FillVertices(CanvasRenderItem& item) const
{
    item.vertices = m_Vertices;
    item.vertexCount = m_VertexCount;
    const float inf = std::numeric_limits<float>::infinity();
    item.boundsMin = Vector3f(inf, inf, inf);
    item.boundsMax = Vector3f(-inf, -inf, -inf);
    for (uint32_t i = 0; i < m_VertexCount; ++i)
    {
        item.boundsMin = Min(item.boundsMin, m_Vertices[i].position);
        item.boundsMax = Max(item.boundsMax, m_Vertices[i].position);
    }
}

// Needs the bounds, so FillVertices comes before it for new geometry. The matrix leads from the
// renderer to the list's space; bounds from (0, 0) to (10, 4) under a pure shift by (5, 5) give
// the rectangle x 5, y 5, width 10, height 4.
void UIRenderer::FillPlacement(CanvasRenderItem& item, const CanvasRenderList& list)
{
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    if (Transform* transform = TransformOf(*this))
        transform->CalculateLocalToWorldMatrix(localToWorld);
    item.matrix = list.worldToLocal * localToWorld;
    const AABB box((item.boundsMin + item.boundsMax) * 0.5f, (item.boundsMax - item.boundsMin) * 0.5f);
    AABB moved;
    TransformAABBCornersToMinMax(box, item.matrix, moved);
    const Vector3f lo = moved.GetMin(), hi = moved.GetMax();
    item.rect = Rectf(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

// An equal count reuses the buffer and only overwrites it. A null source with a count gives that
// many zeroed vertices, and a count of 0 frees the buffer.
void UIRenderer::SetVertices(const CanvasVertex* vertices, uint32_t count)
{
    if (count != m_VertexCount)
    {
        if (m_Vertices != nullptr)
            VARAV_FREE(GetMemoryLabel(), m_Vertices);
        m_Vertices = nullptr;
        if (count > 0)
            m_Vertices = static_cast<CanvasVertex*>(VARAV_MALLOC_ALIGNED(GetMemoryLabel(), sizeof(CanvasVertex) * count, 16));
        m_VertexCount = count;
    }
    if (count > 0 && vertices != nullptr)
        std::memcpy(m_Vertices, vertices, sizeof(CanvasVertex) * count);
    else if (count > 0)
        std::memset(static_cast<void*>(m_Vertices), 0, sizeof(CanvasVertex) * count);
    ForEachAttachedItem([this](CanvasRenderItem& item, CanvasRenderList& list, bool) {
        FillVertices(item);
        FillPlacement(item, list);
    });
}

void UIRenderer::SetColor(const ColorRGBA32& color)
{
    if (SameColor(color, m_Color))
        return;
    m_Color = color;
    ForEachAttachedItem([this](CanvasRenderItem& item, CanvasRenderList&, bool) { item.color = m_Color; });
}

// The copies are known only by instance id. One that is no longer found is passed over, and the
// type check keeps an id that names some other kind of object from destroying it.
void UIRenderer::DestroyStencilCopies()
{
    int32_t* copies[2] = {&m_StencilWriteMaterial, &m_StencilRestoreMaterial};
    for (int32_t* id : copies)
    {
        Object* copy = PPtr<Object>(*id).Deref();
        if (copy != nullptr && copy->IsDerivedFrom(Varav::Material::kClassID))
            DestroyObjectImmediateChecked(copy, false);
        *id = 0;
    }
}

// Compares by instance id. A changed material replaces both stencil copies, made whether or not
// the renderer is a mask; a changed texture alone keeps them. A null material leaves no copies.
bool UIRenderer::SetMaterial(Varav::Material* material, Texture* texture)
{
    const int32_t materialID = material != nullptr ? material->GetInstanceID() : 0;
    const int32_t textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    const bool materialChanged = materialID != m_Material;
    if (materialChanged)
    {
        m_Material = materialID;
        DestroyStencilCopies();
        if (material != nullptr)
        {
            Varav::Material* write = Varav::Material::CreateWithMaterial(material, kHiddenStencilCopy);
            Varav::Material* restore = Varav::Material::CreateWithMaterial(material, kHiddenStencilCopy);
            if (write != nullptr)
            {
                write->SetFloat(MakePropertyName("_StencilOp"), kStencilIncrement);
                m_StencilWriteMaterial = write->GetInstanceID();
            }
            if (restore != nullptr)
            {
                restore->SetFloat(MakePropertyName("_StencilOp"), kStencilDecrement);
                restore->SetFloat(MakePropertyName("_ColorMask"), 0.0f);
                const FastPropertyName stencil = MakePropertyName("_Stencil");
                // The mask counts its pixels up by one, so the closing item refers to that raised
                // value: with a reference of 2 the mask leaves 3, and 3 is set here.
                if (material->HasProperty(stencil))
                    restore->SetFloat(stencil, material->GetFloat(stencil) + 1.0f);
                m_StencilRestoreMaterial = restore->GetInstanceID();
            }
        }
    }
    const bool textureChanged = textureID != m_Texture;
    m_Texture = textureID;
    if (materialChanged || textureChanged)
        ForEachAttachedItem([this](CanvasRenderItem& item, CanvasRenderList&, bool closing) {
            // The fill works the variant out from the present mask flag; the one given when the
            // item was listed is put back.
            const int32_t variant = item.variant;
            FillVariantAndMaterial(item, closing);
            item.variant = variant;
        });
    return materialChanged || textureChanged;
}

void UIRenderer::Reset()
{
    SetVertices(nullptr, 0);
    SetColor(kOpaqueWhite);
    SetMaterial(nullptr, nullptr);
}

// Adds an item only when the given canvas is the nearest one, yet returns the nearest in both
// cases, from which RebuildRenderList learns of nested canvases.
Canvas* UIRenderer::AddToCanvas(Canvas* canvas, int linkChoice)
{
    Canvas* nearest = FindNearestCanvas();
    if (nearest == nullptr || nearest != canvas)
        return nearest;
    CanvasRenderList& list = canvas->GetRenderList();
    CanvasRenderList::Attach((linkChoice & kClosingLink) != 0 ? m_ClosingLink : m_MainLink, list);
    ForEachAttachedItem([this](CanvasRenderItem& item, CanvasRenderList& owner, bool closing) {
        FillVariantAndMaterial(item, closing);
        item.color = m_Color;
        FillVertices(item);
        FillPlacement(item, owner);
    });
    return canvas;
}

// A change of parent can alter the lists of two canvases: the one now nearest and the one that
// still holds the main item. Both are marked and rebuild when next drawn. Every change also
// recalculates the placement in the attached items, which by itself costs a new mesh but no new
// list.
void UIRenderer::OnTransformChanged(int flags)
{
    if (flags & kParentingChanged)
    {
        Canvas* nearest = FindNearestCanvas();
        if (nearest != nullptr)
            nearest->GetRenderList().listDirty = 1;
        if (m_MainLink.IsAttached() && (nearest == nullptr || m_MainLink.list != &nearest->GetRenderList()))
            m_MainLink.list->listDirty = 1;
    }
    ForEachAttachedItem([this](CanvasRenderItem& item, CanvasRenderList& list, bool) { FillPlacement(item, list); });
}
} // namespace UI
