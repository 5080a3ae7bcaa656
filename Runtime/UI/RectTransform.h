#pragma once
// A rectangle laid out against the rectangle of the parent's rect transform, beside the game
// object's ordinary transform: the pivot's location goes into the transform's local x and y, and
// the cached rectangle is kept relative to that pivot so that children lay out against it
// directly. Every change of the rectangle or the pivot location is told to the subtree by
// "OnRectTransformDimensionsChange".

#include <cstdint>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/Component.h"

class Transform;

namespace UI
{
class RectTransform : public Varav::Component
{
    DECLARE_OBJECT_CLASS(RectTransform, Varav::Component, 224)
public:
    enum ChangeBits
    {
        kPivotLocationMoved = 1 << 0,
        kRectChanged = 1 << 1
    };

    RectTransform(MemoryLabel label, ObjectCreationMode mode);
    ~RectTransform() override;

    static void RegisterCallbacks();
    static void InitializeClass();
    // Puts the two placement operations into the scene services for Transform::SetParent.
    static void InstallReparentServices();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    void ResetFromSurroundings() override;
    void Deactivate(int operation) override;

    // The rectangle relative to the pivot; computed first (silently) while it is all zero.
    Rectf GetRect();
    // The rectangle in the parent's local space.
    Rectf CalculateRect();
    int UpdateRect(Transform& transform);
    static void UpdateChildRects(Transform& transform);
    void UpdateAndNotify();

    void GetWorldPositionAndRect(Vector3f& position, Rectf& rect);
    void RestoreWorldPositionAndRect(const Vector3f& position, const Rectf& rect);

    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetPosition() const { return m_Position; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    // Each setter writes only a different value, and then lays out and notifies.
    void SetAnchorMin(const Vector2f& v);
    void SetAnchorMax(const Vector2f& v);
    void SetPosition(const Vector2f& v);
    void SetSizeDelta(const Vector2f& v);
    void SetPivot(const Vector2f& v);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void SetAndNotify(Vector2f& field, const Vector2f& value);

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_Position;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
};

// The first rect transform on the game object of a transform, or null.
RectTransform* FindRectTransform(Transform* transform);
} // namespace UI
