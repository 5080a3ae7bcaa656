/*
 * Keeps canvases filed in a forest: a canvas with a canvas above it sits in that parent's
 * m_Children, and a root sits in gRootCanvases, sorted by descending key. AddToManagers files a
 * canvas, OnTransformChanged files it again when its parenting changes, and RemoveFromManagers or
 * the destructor takes it out. UpdateAllLayouts walks the roots and, through them, their children.
 * The links between canvases are raw pointers, so each path that drops a canvas has to unlink it.
 */
#include "Runtime/UI/Canvas.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Misc/GameObjectQueries.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/UI/RectTransform.h"

namespace UI
{
IMPLEMENT_OBJECT_CLASS(Canvas)
IMPLEMENT_OBJECT_SERIALIZE(Canvas)

// A clamp keeps NaN.
const StoredFieldRange kCanvasRanges[] = {
    StoredFinite("m_Alpha", 1.0),
};
REGISTER_STORED_FIELD_RANGES(Canvas, kCanvasRanges)

namespace
{
// Exists from InitializeClass to CleanupClass; the functions that use it test for null, so
// canvases can still be destroyed after the class is cleaned up.
std::vector<Canvas*>* gRootCanvases = nullptr;

// CheckConsistency raises the scale factor to this, because UpdateScreenLayout divides the screen
// size by it.
const float kMinScaleFactor = 0.001f;
// A root's key follows its z only beyond this, so that drift does not re-sort the list.
const float kSortKeyTolerance = 0.0001f;

// Stands in for m_Camera when the type tree is built. Its zero ids carry no reference; just the
// type string, names and flags matter.
struct StoredCameraReference
{
    static const char* GetTypeString() { return Camera::GetPPtrTypeString(); }
    template <class T>
    void Transfer(T& transfer)
    {
        int32_t fileID = 0, pathID = 0;
        transfer.Transfer(fileID, "m_FileID", 1);
        transfer.Transfer(pathID, "m_PathID", 1);
    }
};

// The message's data word carries the change flags that OnTransformChanged tests.
void CanvasTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(static_cast<int>(data.data));
}

// Null for a component without a game object, so callers check before use.
Transform* TransformOfComponent(Varav::Component& component)
{
    Varav::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}
} // namespace

// A null parent makes a new canvas count as a root, though it enters the root list only in
// AddToManagers.
Canvas::Canvas(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_RenderMode(kInScene), m_Alpha(1.0f), m_Normals(false), m_PositionUVs(false),
      m_ParentCanvas(nullptr), m_SortKey(0.0f), m_ScaleFactor(1.0f), m_PixelPerfect(true)
{
}

Canvas::~Canvas()
{
    // Deleted without leaving its managers (a dying scene): nothing may keep pointing at it.
    DetachFromParent();
    // Children hold a raw pointer to this canvas, which GetEffectiveAlpha and DetachFromParent
    // would otherwise follow after it is gone.
    for (Canvas* child : m_Children)
        child->m_ParentCanvas = nullptr;
    m_Batches.Release();
    m_RenderList.Destroy();
}

void Canvas::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &Canvas::RegisterClass, &Canvas::InitializeClass, nullptr, &Canvas::CleanupClass);
}

void Canvas::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &CanvasTransformChanged, kOnTransformChanged.parameterClassID);
    if (gRootCanvases == nullptr)
        gRootCanvases = new std::vector<Canvas*>();
    GetModuleHookTable().slots[kCanvasScreenUpdate] = &Canvas::UpdateAllLayouts;
    GetModuleHookTable().slots[kCanvasCameraPass] = &Canvas::SubmitSceneCanvases;
    GetModuleHookTable().slots[kCanvasOverlayPass] = &Canvas::RenderOverlayCanvases;
}

void Canvas::CleanupClass()
{
    delete gRootCanvases;
    gRootCanvases = nullptr;
}

std::vector<Canvas*>* Canvas::GetRootCanvases()
{
    return gRootCanvases;
}

void Canvas::UpdateAllLayouts()
{
    if (gRootCanvases == nullptr)
        return;
    // Copied: a layout's messages reach scripts, which may enable or disable canvases.
    const std::vector<Canvas*> roots = *gRootCanvases;
    for (Canvas* canvas : roots)
        canvas->UpdateScreenLayout();
}

// The sort key, scale factor and parent links are not stored; they start from the constructor's
// values and are worked out or set at run time.
template <class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
    {
        // The tree marks the reference's two ids as well; the stream form is the ordinary one.
        StoredCameraReference field;
        transfer.Transfer(field, "m_Camera", 2048);
    }
    else
        transfer.Transfer(m_Camera, "m_Camera", 2048);
    transfer.Transfer(m_Normals, "m_Normals");
    transfer.Transfer(m_PositionUVs, "m_PositionUVs");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
}

// Goes in before the first smaller key, so equal keys keep their order of arrival: 3 inserted into
// 5, 3, 1 lands just before the 1. This relies on the list being sorted already.
void Canvas::InsertRoot(Canvas* canvas)
{
    if (gRootCanvases == nullptr)
        return;
    std::vector<Canvas*>& roots = *gRootCanvases;
    auto it = std::find_if(roots.begin(), roots.end(), [&](Canvas* c) { return c->m_SortKey < canvas->m_SortKey; });
    roots.insert(it, canvas);
}

void Canvas::RemoveRoot(Canvas* canvas)
{
    if (gRootCanvases == nullptr)
        return;
    auto it = std::find(gRootCanvases->begin(), gRootCanvases->end(), canvas);
    if (it != gRootCanvases->end())
        gRootCanvases->erase(it);
}

void Canvas::SortRoots()
{
    if (gRootCanvases != nullptr)
        std::sort(gRootCanvases->begin(), gRootCanvases->end(), [](Canvas* a, Canvas* b) { return a->m_SortKey > b->m_SortKey; });
}

// Multiplies up the whole parent chain: a canvas at 0.5 inside one at 0.5 gives 0.25.
float Canvas::GetEffectiveAlpha() const
{
    return m_Alpha * (m_ParentCanvas != nullptr ? m_ParentCanvas->GetEffectiveAlpha() : 1.0f);
}

// m_ParentCanvas decides which list is searched and is left unchanged, so callers must detach
// before they overwrite it. A canvas that is in neither list is left alone.
void Canvas::DetachFromParent()
{
    if (m_ParentCanvas != nullptr)
    {
        std::vector<Canvas*>& siblings = m_ParentCanvas->m_Children;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        if (it != siblings.end())
            siblings.erase(it);
    }
    else
        RemoveRoot(this);
}

void Canvas::UpdateParentCanvas()
{
    Transform* transform = TransformOfComponent(*this);
    Canvas* parent = nullptr;
    // The search starts at the parent's game object, so a canvas cannot find itself.
    if (transform != nullptr && transform->GetParent() != nullptr && transform->GetParent()->GetGameObjectPtr() != nullptr)
        parent = static_cast<Canvas*>(FindComponentInParents(*transform->GetParent()->GetGameObjectPtr(), kClassID));
    if (parent != m_ParentCanvas)
    {
        DetachFromParent();
        if (parent != nullptr)
            parent->m_Children.push_back(this);
        else
            InsertRoot(this);
        m_ParentCanvas = parent;
    }
    // A nested canvas keeps its old sort key, since its place is decided inside its parent; the
    // parent is marked so that it takes in the change.
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->MarkDirty();
        return;
    }
    const float z = transform != nullptr ? transform->GetPosition().z : 0.0f;
    // With a key of 10, a z of 10.00005 changes nothing, while 10.5 becomes the new key.
    if (std::fabs(m_SortKey - z) > kSortKeyTolerance)
    {
        m_SortKey = z;
        if (m_RenderMode == kScreenOverlay)
            SortRoots();
    }
}

// Without a transform the previous matrix stays.
void Canvas::UpdateWorldToLocal()
{
    if (Transform* transform = TransformOfComponent(*this))
        transform->GetWorldToLocalMatrix(m_RenderList.worldToLocal);
}

void Canvas::OnTransformChanged(int flags)
{
    if (flags & kParentingChanged)
        UpdateParentCanvas();
    UpdateWorldToLocal();
}

// Only an overlay root is fitted; for any other canvas the call just passes down to its children.
void Canvas::UpdateScreenLayout()
{
    if (m_RenderMode == kScreenOverlay && m_ParentCanvas == nullptr)
    {
        Varav::GameObject* gameObject = GetGameObjectPtr();
        if (gameObject == nullptr)
            return;
        ScreenManager* screen = GetScreenManagerPtr();
        RectTransform* rect = static_cast<RectTransform*>(gameObject->FindComponentDerived(RectTransform::kClassID));
        if (rect != nullptr && screen != nullptr)
        {
            const float width = static_cast<float>(screen->GetWidth());
            const float height = static_cast<float>(screen->GetHeight());
            // With both anchors on one point, the size delta is the full size. On a 1920 by 1080
            // screen at scale 2 the rect becomes 960 by 540, centred at (960, 540), and the local
            // scale of 2 set below makes it cover the screen again.
            rect->SetAnchorMin(Vector2f(0.0f, 0.0f));
            rect->SetAnchorMax(Vector2f(0.0f, 0.0f));
            rect->SetPivot(Vector2f(0.5f, 0.5f));
            rect->SetSizeDelta(Vector2f(width / m_ScaleFactor, height / m_ScaleFactor));
            rect->SetPosition(Vector2f(width * 0.5f, height * 0.5f));
        }
        if (Transform* transform = gameObject->GetTransformPtr())
            transform->SetLocalScale(Vector3f(m_ScaleFactor, m_ScaleFactor, m_ScaleFactor));
    }
    // Copied: a child's layout can send messages that change the tree.
    const std::vector<Canvas*> children = m_Children;
    for (Canvas* child : children)
        child->UpdateScreenLayout();
}

void Canvas::MarkDirty()
{
    m_RenderList.MarkDirty();
}

void Canvas::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    MarkDirty();
    SortRoots();
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    m_Alpha = std::min(1.0f, std::max(0.0f, m_Alpha));
    m_ScaleFactor = std::max(kMinScaleFactor, m_ScaleFactor);
    if (Transform* transform = TransformOfComponent(*this))
    {
        MessageData data;
        transform->SendMessageRecursively(kOnRectTransformDimensionsChange, data);
    }
}

void Canvas::AddToManagers()
{
    // Needed before UpdateParentCanvas, which refiles only when the parent differs from
    // m_ParentCanvas. For a root both are null, so without this line it would never be listed. If
    // a parent is found, the entry is taken out again.
    InsertRoot(this);
    UpdateParentCanvas();
    UpdateScreenLayout();
    // Follows the layout, which can move and scale the transform this matrix is read from.
    UpdateWorldToLocal();
    MarkDirty();
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkDirty();
}

void Canvas::RemoveFromManagers()
{
    // The parent pointer must outlive this call: it selects the list to leave, and the parent is
    // then marked dirty. Clearing it afterwards lets a later AddToManagers start as a root again.
    DetachFromParent();
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->MarkDirty();
        m_ParentCanvas = nullptr;
    }
    m_Batches.Release();
    m_RenderList.Destroy();
}
} // namespace UI
