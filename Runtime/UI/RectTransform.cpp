/*
 * Places a rectangle against the parent's rectangle and writes the result into the object's
 * transform. A setter or an awakening runs UpdateAndNotify, which calculates this rectangle,
 * passes a changed one down to the children and then sends the message to the subtree. The cached
 * rectangle is relative to the pivot, so a move alone needs no new layout below. Re-parenting uses
 * the two placement functions, which save position and size and afterwards work them back into the
 * layout values.
 */
#include "Runtime/UI/RectTransform.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/SceneServices.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/SpriteRenderer.h"
#include "Runtime/Textures/Sprite.h"

namespace UI
{
IMPLEMENT_OBJECT_CLASS(RectTransform)
IMPLEMENT_OBJECT_SERIALIZE(RectTransform)

// A rectangle of no number lays out every child under it as no number.
const StoredFieldRange kRectTransformRanges[] = {
    StoredFinite("m_AnchorMin", 0.5, 1e6),
    StoredFinite("m_AnchorMax", 0.5, 1e6),
    StoredFinite("m_Position", 0.0, 1e6),
    StoredFinite("m_SizeDelta", 100.0, 1e6),
    StoredFinite("m_Pivot", 0.5, 1e6),
};
REGISTER_STORED_FIELD_RANGES(RectTransform, kRectTransformRanges)

namespace
{
struct StoredVector2
{
    Vector2f* v;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(v->x, "x");
        transfer.Transfer(v->y, "y");
    }
};

template <class TransferFunction>
void TransferVector2(TransferFunction& transfer, Vector2f& v, const char* name)
{
    StoredVector2 field{&v};
    transfer.Transfer(field, name);
}

// A rect transform only recomputes through its own operations, never on a transform change.
void IgnoreTransformChanged(Object*, int, MessageData&) {}

// Called through the scene services with a plain component, which must be a rect transform for the
// cast to hold. The array order x, y, width, height is the one RestorePlacement reads back.
void SavePlacement(Varav::Component& component, Vector3f& position, float rect[4])
{
    Rectf saved;
    static_cast<RectTransform&>(component).GetWorldPositionAndRect(position, saved);
    rect[0] = saved.x;
    rect[1] = saved.y;
    rect[2] = saved.width;
    rect[3] = saved.height;
}

void RestorePlacement(Varav::Component& component, const Vector3f& position, const float rect[4])
{
    static_cast<RectTransform&>(component).RestoreWorldPositionAndRect(position, Rectf(rect[0], rect[1], rect[2], rect[3]));
}

bool SamePosition(const Vector3f& a, const Vector3f& b)
{
    // Compared as floats: a NaN z counts as a difference.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

RectTransform* FindRectTransform(Transform* transform)
{
    if (transform == nullptr)
        return nullptr;
    Varav::GameObject* gameObject = transform->GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<RectTransform*>(gameObject->FindComponentDerived(RectTransform::kClassID)) : nullptr;
}

RectTransform::RectTransform(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode)
{
    ResetToDefaults();
}

RectTransform::~RectTransform() = default;

void RectTransform::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &RectTransform::RegisterClass, &RectTransform::InitializeClass, nullptr, nullptr);
}

void RectTransform::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &IgnoreTransformChanged, kOnTransformChanged.parameterClassID);
}

void RectTransform::InstallReparentServices()
{
    // Reads the present table and replaces two entries, so the other services stay as they were
    // set.
    SceneServices services = GetSceneServices();
    services.savePlacementForReparent = &SavePlacement;
    services.restorePlacementAfterReparent = &RestorePlacement;
    SetSceneServices(services);
}

void RectTransform::ResetToDefaults()
{
    // The cached rectangle is left as it is.
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_Position = Vector2f(0.0f, 0.0f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

// The cached rectangle is not stored; AwakeAfterLoad works it out again.
template <class TransferFunction>
void RectTransform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferVector2(transfer, m_AnchorMin, "m_AnchorMin");
    TransferVector2(transfer, m_AnchorMax, "m_AnchorMax");
    TransferVector2(transfer, m_Position, "m_Position");
    TransferVector2(transfer, m_SizeDelta, "m_SizeDelta");
    TransferVector2(transfer, m_Pivot, "m_Pivot");
}

// All zero stands for not yet calculated. CalculateRect asks the parent's GetRect, so a first call
// climbs until a parent has its rectangle, and may move transforms on the way. A rectangle that
// really is all zero is calculated on every call.
Rectf RectTransform::GetRect()
{
    if (m_Rect.x == 0.0f && m_Rect.y == 0.0f && m_Rect.width == 0.0f && m_Rect.height == 0.0f)
    {
        Varav::GameObject* gameObject = GetGameObjectPtr();
        Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
        if (transform != nullptr)
            UpdateRect(*transform);
    }
    return m_Rect;
}

// The anchors pick a part of the parent's rectangle, and the size delta is added to that part's
// size. With a parent from x -200 and 400 wide, equal anchors 0.5, position 10, size delta 100 and
// pivot 0.5 give x = -200 + 200 + 10 - 50 = -40 and width 100. Anchors 0 and 1 with position 0 and
// size delta -20 give x -190 and width 380, a margin of 10 on both sides.
Rectf RectTransform::CalculateRect()
{
    Rectf parent;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (RectTransform* parentRect = FindRectTransform(transform != nullptr ? transform->GetParent() : nullptr))
        parent = parentRect->GetRect();
    Rectf r;
    r.x = parent.x + parent.width * m_AnchorMin.x + m_Position.x - m_SizeDelta.x * m_Pivot.x;
    r.y = parent.y + parent.height * m_AnchorMin.y + m_Position.y - m_SizeDelta.y * m_Pivot.y;
    r.width = parent.width * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x;
    r.height = parent.height * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y;
    return r;
}

int RectTransform::UpdateRect(Transform& transform)
{
    int result = 0;
    const Rectf r = CalculateRect();
    const float qx = r.x + r.width * m_Pivot.x;
    const float qy = r.y + r.height * m_Pivot.y;
    const Vector3f local = transform.GetLocalPosition();
    const Vector3f pivotLocation(qx, qy, local.z);
    if (!SamePosition(local, pivotLocation))
    {
        // Marked as the rect transform's own move, so its handlers need not lay it out again.
        transform.SetLocalPosition(pivotLocation, kPositionChanged | kChangedByRectTransform);
        result |= kPivotLocationMoved;
    }
    const Rectf rect(r.x - qx, r.y - qy, r.width, r.height);
    if (rect != m_Rect)
    {
        m_Rect = rect;
        result |= kRectChanged;
    }
    return result;
}

// Goes down only where a child's rectangle changed, since an unchanged one gives its own children
// the same result. A child without a rect transform ends the descent: the objects below it find no
// parent rectangle to depend on.
void RectTransform::UpdateChildRects(Transform& transform)
{
    const int count = transform.GetChildrenCount();
    for (int i = 0; i < count; ++i)
    {
        Transform* child = transform.GetChildPtr(i);
        RectTransform* rect = FindRectTransform(child);
        if (rect != nullptr && (rect->UpdateRect(*child) & kRectChanged) != 0)
            UpdateChildRects(*child);
    }
}

// The children are laid out before the message goes out, so its handlers read finished rectangles.
// A pivot that only moved is told too, but leaves the children's layout alone.
void RectTransform::UpdateAndNotify()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    const int result = UpdateRect(*transform);
    if (result & kRectChanged)
        UpdateChildRects(*transform);
    if (result != 0)
    {
        MessageData data;
        transform->SendMessageRecursively(kOnRectTransformDimensionsChange, data);
    }
}

void RectTransform::GetWorldPositionAndRect(Vector3f& position, Rectf& rect)
{
    // Read first: GetRect may have to calculate, which can move the transform whose position is
    // taken next.
    rect = GetRect();
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void RectTransform::RestoreWorldPositionAndRect(const Vector3f& position, const Rectf& rect)
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    UpdateRect(*transform);
    // The rectangle is now laid out under the present parent, and the size it lacks goes into the
    // size delta. Anchors 0 and 1 with size delta 0, moved from a parent 400 wide to one 300 wide,
    // get a size delta of 100 and stay 400 wide.
    m_SizeDelta += Vector2f(rect.width - m_Rect.width, rect.height - m_Rect.height);
    UpdateRect(*transform);
    const Vector3f d = position - transform->GetPosition();
    Transform* space = transform->GetParent() != nullptr ? transform->GetParent() : transform;
    Matrix4x4f worldToLocal;
    space->GetWorldToLocalMatrix(worldToLocal);
    const Vector3f local = worldToLocal.MultiplyVector3(d);
    // The pivot location grows one for one with m_Position, so adding the offset in local space
    // closes the gap; its z is dropped.
    m_Position += Vector2f(local.x, local.y);
    UpdateAndNotify();
}

// Takes size and pivot from the sprite. A sprite of 200 by 100 pixels at 100 pixels per unit gives
// size 2 by 1, and bounds starting at (-1, -0.5) give pivot (0.5, 0.5). A missing sprite gives 1
// by 1, a missing sprite renderer changes nothing.
void RectTransform::ResetFromSurroundings()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    SpriteRenderer* renderer = static_cast<SpriteRenderer*>(gameObject->FindComponentDerived(SpriteRenderer::kClassID));
    if (renderer == nullptr)
        return;
    Sprite* sprite = renderer->GetSprite();
    if (sprite == nullptr)
    {
        SetSizeDelta(Vector2f(1.0f, 1.0f));
        return;
    }
    const float w = sprite->GetRect().width / sprite->GetPixelsToUnits();
    const float h = sprite->GetRect().height / sprite->GetPixelsToUnits();
    SetSizeDelta(Vector2f(w, h));
    // Width and height are divisors below.
    if (w == 0.0f || h == 0.0f)
        return;
    const Vector3f lower = sprite->GetBounds().GetMin();
    SetPivot(Vector2f(-lower.x / w, -lower.y / h));
}

void RectTransform::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // A freshly made component starts from where its transform already stands.
    Transform* transform = gameObject->GetTransformPtr();
    // Has to come before the layout, which would otherwise move the transform to the place the
    // default position gives.
    if ((awakeMode & 4) != 0 && transform != nullptr)
        m_Position = Vector2f(transform->GetLocalPosition().x, transform->GetLocalPosition().y);
    UpdateAndNotify();
}

void RectTransform::Deactivate(int operation)
{
    // Operation 2: the component itself is destroyed while its game object is active.
    if (operation != 2)
        return;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    MessageData data;
    transform->SendMessageRecursively(kOnRectTransformRemoved, data);
}

// The field is one of this object's own members, so the new value is in place when the layout
// reads it. Changing several values through setters lays out and notifies once for each.
void RectTransform::SetAndNotify(Vector2f& field, const Vector2f& value)
{
    if (field == value)
        return;
    field = value;
    UpdateAndNotify();
}

void RectTransform::SetAnchorMin(const Vector2f& v) { SetAndNotify(m_AnchorMin, v); }
void RectTransform::SetAnchorMax(const Vector2f& v) { SetAndNotify(m_AnchorMax, v); }
void RectTransform::SetPosition(const Vector2f& v) { SetAndNotify(m_Position, v); }
void RectTransform::SetSizeDelta(const Vector2f& v) { SetAndNotify(m_SizeDelta, v); }
void RectTransform::SetPivot(const Vector2f& v) { SetAndNotify(m_Pivot, v); }
} // namespace UI
