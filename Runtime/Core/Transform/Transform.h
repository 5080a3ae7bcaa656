#pragma once
// Position, rotation and scale relative to the parent, and the links that make game objects a
// tree. Every notifying change invalidates the cached local-to-world matrix of the transform and
// its whole subtree, so the nearest ancestor with a valid cache is always a sound place to start
// recomputing. Main thread only; even the matrix getters write the cache.
//
// Invariants: a transform with a parent is listed in that parent's children exactly once, and no
// transform is its own ancestor.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/LazyObjectPtr.h"

class Transform;

// Bits of a transform type; the world type combines them along the parent chain.
enum TransformTypeBits
{
    kNoScaleTransformType = 0,
    kUniformScaleTransformType = 1,
    kNonUniformScaleTransformType = 2,
    kOddNegativeScaleTransformType = 4
};

// Change flags passed to the notification and delivered with "OnTransformChanged".
enum TransformChangeFlags : uint32_t
{
    kPositionChanged = 0x1,
    kRotationChanged = 0x2,
    kScaleChanged = 0x8,
    kPositionRotationAndScaleChanged = 11,
    kParentingChanged = 0x20,
    kChangedByRectTransform = 0x40,
    kEverythingChanged = 43
};

// Options of SetParent.
enum SetParentOption
{
    kWorldPositionStays = 1,
    kLinksOnly = 8
};

class Transform : public Varav::Component
{
    DECLARE_OBJECT_CLASS(Transform, Varav::Component, 4)
public:
    typedef std::vector<LazyObjectPtr<Transform>, stl_allocator<LazyObjectPtr<Transform>, kMemDynamicArray>> Container;

    Transform(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    uint32_t GetSupportedMessages() override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    // Local state.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    // The notification carries changeFlags, so a listener can tell who moved the transform.
    void SetLocalPosition(const Vector3f& position, uint32_t changeFlags = kPositionChanged);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalEulerAngles(const Vector3f& degrees);
    Vector3f GetLocalEulerAngles() const;
    // Despite the name it sets the scale too.
    void SetLocalPositionAndRotation(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void UpdateTransformType();
    // For writers that set many transforms and then send one change per subtree themselves.
    void SetLocalPositionWithoutNotification(const Vector3f& position) { m_LocalPosition = position; }
    void SetLocalRotationWithoutNotification(const Quaternionf& rotation) { m_LocalRotation = rotation; }
    void SetLocalScaleWithoutNotification(const Vector3f& scale)
    {
        m_LocalScale = scale;
        UpdateTransformType();
    }
    uint8_t GetTransformType() const { return m_InternalTransformType; }
    static uint8_t ClassifyScale(const Vector3f& scale);

    // Notification.
    void SendTransformChanged(uint32_t flags);
    void MarkChangedRecursively();
    void SendMessageRecursively(const MessageIdentifier& message, MessageData& data);
    bool GetHasChanged() const { return m_HasChanged != 0; }
    void SetHasChanged(bool changed) { m_HasChanged = changed ? 1 : 0; }
    bool IsCacheValid() const { return m_CacheValid != 0; }
    bool HasChangeListeners() const { return m_HasChangeListeners != 0; }

    // Hierarchy.
    Transform* GetParent() { return m_Father.Get(); }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChildPtr(int index) { return m_Children[static_cast<size_t>(index)].Get(); }
    Container& GetChildrenInternal() { return m_Children; }
    LazyObjectPtr<Transform>& GetParentLinkInternal() { return m_Father; }
    bool SetParent(Transform* newParent, int options = kWorldPositionStays);
    void RemoveFromParentChildList();
    int GetSiblingIndex();
    void SetAsFirstSibling();
    void SetAsLastSibling();
    void SetSiblingIndex(int index);
    Transform* GetRoot();
    bool IsChildOf(Transform* other);
    int GetDepth();

    // World space.
    Vector3f GetPosition();
    Quaternionf GetRotation();
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation);
    int GetPositionAndRotationWithType(Vector3f& position, Quaternionf& rotation);
    Matrix3x3f GetWorldRotationAndScale();
    Matrix3x3f GetWorldScaleMatrix();
    Vector3f GetLossyScale();

    void SetPosition(const Vector3f& position);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationUnnormalized(const Quaternionf& rotation);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationNormalized(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSilent(const Vector3f& position, const Quaternionf& rotation);
    void SetWorldScaleFromMatrix(const Matrix3x3f& worldRotationAndScale);
    void MovePointTo(const Vector3f& worldTarget, const Vector3f& localPoint);
    Vector3f CalculatePositionForPoint(const Vector3f& worldTarget, const Vector3f& localPoint);

    Vector3f TransformPoint(const Vector3f& point);
    Vector3f InverseTransformPoint(const Vector3f& point);
    Vector3f TransformDirection(const Vector3f& direction);
    Vector3f InverseTransformDirection(const Vector3f& direction);
    void RotateAround(const Vector3f& worldAxis, float angle);
    void RotateAroundLocal(const Vector3f& parentAxis, float angle);

    int CalculateLocalToWorldMatrix(Matrix4x4f& out);
    int GetLocalToWorldMatrix(Matrix4x4f& out) { return CalculateLocalToWorldMatrix(out); }
    void GetWorldToLocalMatrix(Matrix4x4f& out);
    void GetLocalToWorldMatrixNoScale(Matrix4x4f& out);
    void GetWorldToLocalMatrixNoScale(Matrix4x4f& out);
    int CalculateTransformMatrixAndScale(Matrix4x4f& matrix, Matrix4x4f& scale, float& uniformScale);
    int CalculateScaleMatrix(Matrix4x4f& scale);
    // The local matrix: TRS, or TR when the scale counts as none.
    void GetLocalMatrix(Matrix4x4f& out) const;

    // Name paths.
    Transform* FindChild(const char* path);
    Transform* FindChild(const char* path, size_t length);
    std::string BuildPathFromAncestor(Transform* ancestor);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Links of transforms just loaded together that break the invariants above (a damaged file's):
    // a child listed by a parent it does not name as its own, or by one that is no transform, is
    // dropped from the list; a transform whose parent does not list it is added to the list; a
    // parent link that is no transform's, or that makes a transform its own ancestor, is cut. The
    // child's own link decides, so a destroyed parent never leaves a child linked to it. Resolves
    // only loaded objects, loads nothing; one line for all it mends, naming the file where the
    // transforms no longer know theirs. Before any of them wakes.
    static void MendLoadedHierarchy(Transform* const* loaded, size_t count, const std::string& file = std::string());

private:
    int CombineWorldType(int accumulated);
    int ComputeAncestorMatrixDeep();
    template <class TransferFunction>
    void TransferChildren(TransferFunction& transfer);
    void DropRepeatedChildLinks();
    // A stored rotation, position or scale that is no number (or a rotation of no length) is
    // reset as it is read; the transform tells of it once it wakes, when its game object is known.
    void CheckStoredValues();

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    Matrix4x4f m_CachedLocalToWorld;
    uint8_t m_CachedWorldType;
    uint8_t m_CacheValid;
    uint8_t m_HasChanged;
    uint8_t m_InternalTransformType;
    uint8_t m_HasChangeListeners;
    uint8_t m_StoredValuesMended = 0;
    Container m_Children;
    LazyObjectPtr<Transform> m_Father;
};

// Quaternion normalisation of the setters: below a length of 0.00001 the identity.
Quaternionf NormalizeRotationSafe(const Quaternionf& q);
