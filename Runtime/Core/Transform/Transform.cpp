/*
 * Keeps one node of the scene hierarchy: its local rotation, position and scale, its father link
 * and its ordered child list. Setters store a value and end in SendTransformChanged, which drops
 * caches and notifies down the subtree. The reparenting and sibling calls keep the father link and
 * the father's child list in agreement. Loaded data may break that, so numbers and repeated links
 * are mended while one object is read, and MendLoadedHierarchy then settles the links between a
 * set of loaded transforms. Numbers put back during the read are reported later, in
 * AwakeAfterLoad.
 */
#include "Runtime/Core/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/SceneServices.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

namespace
{
// Layout twins of the maths values, so the transfer bodies can describe them in place.
struct SerializedQuaternionf
{
    float x, y, z, w;
    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order of these calls is the stored order, w last.
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};
struct SerializedVector3f
{
    float x, y, z;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};
// The casts in TransferVectorField rely on both types having the same floats in the same order;
// these checks cover the size.
static_assert(sizeof(SerializedQuaternionf) == sizeof(Quaternionf), "layout twin");
static_assert(sizeof(SerializedVector3f) == sizeof(Vector3f), "layout twin");

// A reference on disk is two 32-bit words.
const size_t kSerializedReferenceSize = 8;
const uint32_t kVectorFieldMetaFlags = 0x800;
const uint32_t kVectorNodeMark = 0x200000;

template <class TransferFunction>
void TransferVectorField(TransferFunction& transfer, float* data, bool isQuaternion, const char* name)
{
    // The pointer must lead to four consecutive floats for a quaternion and to three otherwise.
    if (isQuaternion)
        transfer.Transfer(*reinterpret_cast<SerializedQuaternionf*>(data), name, kVectorFieldMetaFlags);
    else
        transfer.Transfer(*reinterpret_cast<SerializedVector3f*>(data), name, kVectorFieldMetaFlags);
    // The field is closed by now and is the active node's last child. Passed in with the other
    // meta flags, the mark would be inherited by the x, y and z nodes as well.
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.GetActiveNode()->m_Children.back()->m_MetaFlag |= kVectorNodeMark;
}
}

Quaternionf NormalizeRotationSafe(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Too short to divide by, so it becomes the identity. A rotation of (0, 0, 0, 2) has length 2
    // and gives (0, 0, 0, 1).
    if (length < 0.00001f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

IMPLEMENT_OBJECT_CLASS(Transform)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(Transform, "Transform::CheckStoredValues")

Transform::Transform(MemoryLabel label, ObjectCreationMode mode)
    : Varav::Component(label, mode)
    , m_LocalRotation(0.0f, 0.0f, 0.0f, 1.0f)
    , m_LocalPosition(0.0f, 0.0f, 0.0f)
    , m_LocalScale(0.0f, 0.0f, 0.0f)
    , m_CachedWorldType(0)
    , m_CacheValid(0)
    , m_HasChanged(0)
    , m_InternalTransformType(0)
    , m_HasChangeListeners(0)
{
    std::memset(m_CachedLocalToWorld.m_Data, 0, sizeof(m_CachedLocalToWorld.m_Data));
}

namespace
{
// What loaded transforms held that no transform can use, kept from the read (on any thread) to
// the awake that tells of it: only damaged files put anything here.
Mutex gMendedTransformsLock;
// Hands out the map itself, so callers must hold gMendedTransformsLock for as long as they use it.
std::unordered_map<int32_t, std::string>& MendedTransforms()
{
    static std::unordered_map<int32_t, std::string> mended;
    return mended;
}

std::string TakeMendedTransform(int32_t instanceID)
{
    Mutex::AutoLock lock(gMendedTransformsLock);
    auto found = MendedTransforms().find(instanceID);
    if (found == MendedTransforms().end())
        return std::string();
    // The text is moved out before its entry is erased, so each kept text is handed over once; a
    // later call gets an empty string.
    std::string text = std::move(found->second);
    MendedTransforms().erase(found);
    return text;
}

std::string VectorText(const float* v, int count)
{
    std::string text = "(";
    // The values 0, 0.5 and 1 give "(0, 0.5, 1)".
    for (int i = 0; i < count; ++i)
        text += FormatString(i == 0 ? "%g" : ", %g", v[i]);
    return text + ")";
}

bool AllFinite(const float* v, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}
} // namespace

void Transform::CheckStoredValues()
{
    std::string faults;
    // Adds one fault to the sentence, with "; " before all but the first. It prints the value as
    // read, so it must be called before the field is overwritten. A count of 4 marks the rotation
    // and picks its wording.
    auto note = [&faults](const char* what, const float* value, int count, const char* fallback) {
        faults += FormatString("%sits %s %s, not %s, becomes %s", faults.empty() ? "" : "; ", what, VectorText(value, count).c_str(),
                               count == 4 ? "a rotation" : "finite", fallback);
    };
    const float* rotation = &m_LocalRotation.x;
    // This is the squared length, so the bound of 1e-10 below matches the length of 0.00001 in
    // NormalizeRotationSafe. The rotation is only checked, not normalized: (0, 0, 0, 2) gives 4
    // and stays as it is.
    const float length = rotation[0] * rotation[0] + rotation[1] * rotation[1] + rotation[2] * rotation[2] + rotation[3] * rotation[3];
    // A rotation of no length turns everything under it into nothing.
    if (!AllFinite(rotation, 4) || !(length > 1e-10f))
    {
        note("rotation", rotation, 4, "(0, 0, 0, 1)");
        m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (!AllFinite(&m_LocalPosition.x, 3))
    {
        note("position", &m_LocalPosition.x, 3, "(0, 0, 0)");
        m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    }
    // Any finite scale is taken, a negative one mirroring.
    if (!AllFinite(&m_LocalScale.x, 3))
    {
        note("scale", &m_LocalScale.x, 3, "(1, 1, 1)");
        m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    }
    // A transform with usable numbers leaves here, without asking for a path or taking the lock.
    if (faults.empty())
        return;
    // The file is asked now: a level's file forgets its objects once they are loaded.
    PersistentManagerHooks* hooks = GetPersistentManagerHooks();
    // Asked before the lock is taken, so the hook does not run while the lock is held.
    const std::string path = hooks != nullptr ? hooks->PathNameOfObject(GetInstanceID()) : std::string();
    Mutex::AutoLock lock(gMendedTransformsLock);
    // Replaces any text still waiting under this ID. The words begin in mid-sentence because
    // AwakeAfterLoad puts the game object's name in front.
    MendedTransforms()[GetInstanceID()] =
        (path.empty() ? std::string() : " in '" + path + "'") + " has stored values it cannot use, each put back to its default: " + faults;
    // Lets the awake of an ordinary transform skip the lock and the lookup.
    m_StoredValuesMended = 1;
}

void Transform::AwakeAfterLoad(int awakeMode)
{
    Varav::Component::AwakeAfterLoad(awakeMode);
    if (m_StoredValuesMended != 0)
    {
        // Cleared before the report, so a later awake does not look for the text again.
        m_StoredValuesMended = 0;
        const std::string text = TakeMendedTransform(GetInstanceID());
        Varav::GameObject* gameObject = GetGameObjectPtr();
        if (!text.empty())
            LogMessage(FormatString("The Transform of game object '%s'%s.", gameObject != nullptr ? gameObject->GetName() : "", text.c_str()), 0,
                       "", __LINE__, kLogModeError, GetInstanceID());
    }
    // Drops the caches of the whole subtree without sending messages; this happens in every mode.
    MarkChangedRecursively();
    // The load modes have odd numbers: loaded data only needs its caches dropped.
    if ((awakeMode & 1) == 0)
    {
        // The even modes also work out the scale type again and notify listeners. For loaded data,
        // Transfer has already set the type while reading.
        UpdateTransformType();
        SendTransformChanged(kPositionRotationAndScaleChanged);
    }
}

void Transform::ResetToDefaults()
{
    m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    UpdateTransformType();
    // Done here as well because SendTransformChanged is called only with a game object; without
    // one, only this transform's own cache is dropped.
    m_CacheValid = 0;
    m_HasChanged = 1;
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kEverythingChanged);
}

uint32_t Transform::GetSupportedMessages()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // Support is claimed only while something on the game object handles the message, so the bit
    // can change as components come and go.
    return gameObject != nullptr && gameObject->WillHandleMessage(kOnTransformChanged) ? uint32_t(Varav::kSupportsTransformChanged)
                                                                                        : 0;
}

void Transform::SupportedMessagesDidChange(uint32_t mask)
{
    // Remembers the answer, so SendTransformChanged need not look up the game object for each
    // change nobody listens to.
    m_HasChangeListeners = (mask & Varav::kSupportsTransformChanged) != 0 ? 1 : 0;
}

uint8_t Transform::ClassifyScale(const Vector3f& s)
{
    // The axes count as equal within 0.0001. So (1, 1, 1) is no scale, (2, 2, 2) is uniform and
    // (0, 0, 0) is uniform too, since zero is not negative.
    const bool uniform = std::fabs(s.x - s.y) < 0.0001f && std::fabs(s.y - s.z) < 0.0001f;
    if (uniform)
    {
        if (std::fabs(s.x - 1.0f) < 0.0001f)
            return kNoScaleTransformType;
        // A uniform mirror flips handedness like an odd number of negative axes.
        return s.x >= 0.0f ? kUniformScaleTransformType : kNonUniformScaleTransformType | kOddNegativeScaleTransformType;
    }
    // The product is negative for one or three negative axes: (1, -2, 3) gives -6 and is marked
    // odd, (-1, -2, 3) gives 6 and is not. A zero axis makes the product 0, which is not odd.
    return s.x * s.y * s.z >= 0.0f ? kNonUniformScaleTransformType
                                   : kNonUniformScaleTransformType | kOddNegativeScaleTransformType;
}

void Transform::UpdateTransformType()
{
    // Has to run after every change of m_LocalScale, since the type is stored and not worked out
    // when asked for.
    m_InternalTransformType = ClassifyScale(m_LocalScale);
}

void Transform::SetLocalPosition(const Vector3f& position, uint32_t changeFlags)
{
    // Position has no part in the scale type, so that is left alone; the caller chooses which
    // change is announced.
    m_LocalPosition = position;
    SendTransformChanged(changeFlags);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeRotationSafe(rotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    UpdateTransformType();
    SendTransformChanged(kPositionRotationAndScaleChanged);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    // The factor is pi / 180: 90 degrees become about 1.5708 radians.
    SetLocalRotation(EulerToQuaternion(degrees * 0.017453294f));
}

Vector3f Transform::GetLocalEulerAngles() const
{
    Vector3f euler;
    // Normalized again because a rotation read from a file is kept at whatever length it was
    // stored with.
    QuaternionToEuler(NormalizeRotationSafe(m_LocalRotation), euler);
    return euler * 57.295776f;
}

void Transform::SetLocalPositionAndRotation(const Vector3f& position, const Quaternionf& rotation,
                                            const Vector3f& scale)
{
    // All three values are in place before the single notification, so no listener sees a
    // half-changed transform.
    m_LocalRotation = NormalizeRotationSafe(rotation);
    m_LocalPosition = position;
    m_LocalScale = scale;
    UpdateTransformType();
    SendTransformChanged(kPositionRotationAndScaleChanged);
}

void Transform::SendTransformChanged(uint32_t flags)
{
    // Dropped before the message goes out, so a listener does not find this transform's old cache
    // still marked valid.
    m_CacheValid = 0;
    m_HasChanged = 1;
    // A change of parent is passed to the game object even when nobody listens for transform
    // changes.
    if (m_HasChangeListeners || (flags & kParentingChanged))
    {
        Varav::GameObject* gameObject = GetGameObjectPtr();
        if (gameObject != nullptr)
        {
            if (m_HasChangeListeners)
            {
                MessageData data(kMessageParameterInt, static_cast<intptr_t>(flags), nullptr);
                gameObject->SendMessageAny(kOnTransformChanged, data);
            }
            if (flags & kParentingChanged)
                gameObject->TransformParentHasChanged();
        }
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Get();
        // A child is moved by its parent's rotation or scale too, so position is added on the way
        // down: a parent's rotation change reaches the child as rotation and position.
        if (child != nullptr)
            child->SendTransformChanged(flags | kPositionChanged);
    }
}

void Transform::MarkChangedRecursively()
{
    // Does to the flags what SendTransformChanged does, but tells nobody. Like that method it
    // recurses through the child lists, so it relies on their having no loop.
    m_CacheValid = 0;
    m_HasChanged = 1;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Get();
        if (child != nullptr)
            child->MarkChangedRecursively();
    }
}

void Transform::SendMessageRecursively(const MessageIdentifier& message, MessageData& data)
{
    // The object itself gets the message before its children, and the same data object goes to all
    // of them.
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->SendMessageAny(message, data);
    // The size is read again at each step, so the index stays in range if a handler changes the
    // child list.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Get();
        if (child != nullptr)
            child->SendMessageRecursively(message, data);
    }
}

bool Transform::SetParent(Transform* newParent, int options)
{
    Varav::GameObject* ownObject = GetGameObjectPtr();
    Varav::GameObject* newParentObject = newParent != nullptr ? newParent->GetGameObjectPtr() : nullptr;
    // Refused without a message when either side is being destroyed.
    if ((ownObject != nullptr && ownObject->IsDestroying()) ||
        (newParentObject != nullptr && newParentObject->IsDestroying()))
        return false;

    Transform* oldParent = GetParent();
    Varav::GameObject* oldParentObject = oldParent != nullptr ? oldParent->GetGameObjectPtr() : nullptr;
    // Both the old and the new parent are tested, since the child lists of both would change.
    if ((oldParentObject != nullptr && oldParentObject->IsActivating()) ||
        (newParentObject != nullptr && newParentObject->IsActivating()))
    {
        LogMessage("Cannot change GameObject hierarchy while activating or deactivating the parent.", 0, "", 525,
                   kLogModeError, GetInstanceID());
        return false;
    }

    // Walks up from the new parent; meeting this transform there would close a loop. With A above
    // B above C, moving A under C visits C, B and A and is refused. It also refuses a transform as
    // its own parent.
    for (Transform* t = newParent; t != nullptr; t = t->GetParent())
        if (t == this)
            return false;

    // World values depend on the chain of parents, so they must be read before the links change;
    // afterwards they would describe the new place.
    const Vector3f worldPosition = GetPosition();
    const Quaternionf worldRotation = GetRotation();
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    Varav::Component* rect = nullptr;
    Vector3f savedRectPosition(0.0f, 0.0f, 0.0f);
    float savedRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const SceneServices& services = GetSceneServices();
    if (ownObject != nullptr && services.savePlacementForReparent != nullptr)
    {
        // The rectangle's placement is saved at the same point and for the same reason; rect stays
        // null for objects without such a component.
        rect = ownObject->FindComponentDerived(kRectTransformClassID);
        if (rect != nullptr)
            services.savePlacementForReparent(*rect, savedRectPosition, savedRect);
    }

    // Must come before m_Father changes, because it finds the old list through the father link.
    // Setting the same parent again therefore moves the child to the end of the list.
    RemoveFromParentChildList();
    if (newParent != nullptr)
        newParent->m_Children.push_back(LazyObjectPtr<Transform>(this));
    // A null parent makes this transform a root.
    m_Father = newParent;

    // With kLinksOnly no message is sent and the local values stay as they are; the caches are
    // still dropped below.
    if ((options & kLinksOnly) == 0)
    {
        if (options & kWorldPositionStays)
        {
            SetRotation(worldRotation);
            SetPosition(worldPosition);
            SetWorldScaleFromMatrix(worldRotationAndScale);
            if (rect != nullptr && services.restorePlacementAfterReparent != nullptr)
                services.restorePlacementAfterReparent(*rect, savedRectPosition, savedRect);
            // The setters above have announced the movement already, so only the change of parent
            // is left to tell.
            SendTransformChanged(kParentingChanged);
        }
        else
            SendTransformChanged(kEverythingChanged);
    }
    // On the links-only path nothing else drops the subtree's caches.
    MarkChangedRecursively();
    return true;
}

void Transform::RemoveFromParentChildList()
{
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    Container& siblings = parent->m_Children;
    // Removes the first match and keeps the order of the rest. The father link is left as it is,
    // so the caller must set it or put the child back into the list.
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].Get() == this)
        {
            siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

int Transform::GetSiblingIndex()
{
    Transform* parent = GetParent();
    // A root has no list to be found in and counts as index 0.
    if (parent == nullptr)
        return 0;
    Container& siblings = parent->m_Children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].Get() == this)
            return static_cast<int>(i);
    // Reached when the father's list lacks this transform: the result is then one past the last
    // valid index.
    return static_cast<int>(siblings.size());
}

void Transform::SetAsFirstSibling()
{
    Transform* parent = GetParent();
    // Leaves when the order would not change, so no message is sent for nothing.
    if (parent == nullptr || parent->m_Children.size() < 2 || parent->m_Children[0].Get() == this)
        return;
    RemoveFromParentChildList();
    parent->m_Children.insert(parent->m_Children.begin(), LazyObjectPtr<Transform>(this));
    SendTransformChanged(kParentingChanged);
}

void Transform::SetAsLastSibling()
{
    Transform* parent = GetParent();
    if (parent == nullptr || parent->m_Children.size() < 2 || parent->m_Children.back().Get() == this)
        return;
    RemoveFromParentChildList();
    parent->m_Children.push_back(LazyObjectPtr<Transform>(this));
    SendTransformChanged(kParentingChanged);
}

void Transform::SetSiblingIndex(int index)
{
    // Indices outside the list are clamped: zero and below mean first, and the last index or more
    // means last.
    if (index <= 0)
    {
        SetAsFirstSibling();
        return;
    }
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    const int count = static_cast<int>(parent->m_Children.size());
    if (index >= count - 1)
    {
        SetAsLastSibling();
        return;
    }
    if (count < 2)
        return;
    RemoveFromParentChildList();
    // The index is the place in the finished list and needs no correction for the removal. With A,
    // B, C, D, moving A to 2 leaves B, C, D, and inserting at 2 gives B, C, A, D.
    parent->m_Children.insert(parent->m_Children.begin() + index, LazyObjectPtr<Transform>(this));
    SendTransformChanged(kParentingChanged);
}

Transform* Transform::GetRoot()
{
    Transform* t = this;
    while (Transform* parent = t->GetParent())
        t = parent;
    return t;
}

bool Transform::IsChildOf(Transform* other)
{
    // Starts with the transform itself, so a transform counts as a child of itself. A null
    // argument gives false, as the loop ends before it could match.
    for (Transform* t = this; t != nullptr; t = t->GetParent())
        if (t == other)
            return true;
    return false;
}

int Transform::GetDepth()
{
    // A root has depth 0, its direct children 1.
    int depth = 0;
    for (Transform* t = GetParent(); t != nullptr; t = t->GetParent())
        ++depth;
    return depth;
}

// A child listed twice would be notified twice and, after moving elsewhere, leave a stale link
// behind (removal unlinks only the first), so damaged data keeps the first of each. Runs on the
// loading thread too: it compares IDs and resolves nothing.
void Transform::DropRepeatedChildLinks()
{
    const size_t count = m_Children.size();
    if (count < 2)
        return;
    if (count > 32)
    {
        // Long lists are checked in n log n; only damaged ones pay for the pass below.
        std::vector<int32_t, stl_allocator<int32_t, kMemTempAlloc>> ids;
        ids.reserve(count);
        for (LazyObjectPtr<Transform>& child : m_Children)
            ids.push_back(child.GetInstanceID());
        std::sort(ids.begin(), ids.end());
        bool any = false;
        // Sorting puts equal IDs next to each other. An ID of 0 is an empty link and may occur any
        // number of times.
        for (size_t i = 1; i < count && !any; ++i)
            any = ids[i] != 0 && ids[i] == ids[i - 1];
        if (!any)
            return;
    }
    // Moves the links to keep towards the front; kept never passes i, so no unread link is
    // overwritten. IDs 5, 7, 5, 9 become 5, 7, 9. The search through the kept links makes this
    // quadratic.
    bool repeated = false;
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t id = m_Children[i].GetInstanceID();
        bool seen = false;
        for (size_t k = 0; k < kept && !seen; ++k)
            seen = id != 0 && m_Children[k].GetInstanceID() == id;
        if (seen)
        {
            repeated = true;
            continue;
        }
        m_Children[kept++] = m_Children[i];
    }
    // Without a repeat every link was assigned to its own place, so the list is unchanged.
    if (!repeated)
        return;
    m_Children.resize(kept);
    LogMessage("A Transform lists the same child more than once; the repeated links are removed.", 0, "", __LINE__,
               kLogModeError, GetInstanceID());
}

namespace
{
// A loaded transform by instance ID; null for none, for one not loaded and for another class.
Transform* LoadedTransform(int32_t instanceID)
{
    return instanceID == 0 ? nullptr : dynamic_cast<Transform*>(Object::FindLoadedObject(instanceID));
}

bool IsLoadedNonTransform(int32_t instanceID)
{
    // LoadedTransform gives null both for an object not loaded and for one of another class; this
    // tells the two apart, since only the second is a broken link.
    Object* object = instanceID == 0 ? nullptr : Object::FindLoadedObject(instanceID);
    return object != nullptr && dynamic_cast<Transform*>(object) == nullptr;
}
} // namespace

void Transform::MendLoadedHierarchy(Transform* const* loaded, size_t count, const std::string& file)
{
    // Where the two directions of a link disagree, the child's father link wins. If A lists C but
    // C names B as its father, the first pass takes C off A's list and the second adds it to B's.
    // The third pass then looks for loops in the father links. The pointers passed in must not be
    // null.
    size_t dropped = 0, added = 0, cut = 0;
    Transform* first = nullptr;
    // Remembers only the first transform mended, which the single log line names.
    auto mended = [&first](Transform* t) {
        if (first == nullptr)
            first = t;
    };
    for (size_t i = 0; i < count; ++i)
    {
        Transform& parent = *loaded[i];
        const int32_t parentID = parent.GetInstanceID();
        Container& children = parent.m_Children;
        size_t kept = 0;
        for (size_t c = 0; c < children.size(); ++c)
        {
            const int32_t childID = children[c].GetInstanceID();
            const Transform* child = LoadedTransform(childID);
            // A child not loaded yet may come with a later file: its link stays.
            // A transform listing itself would be its own descendant: every walk down it never ends.
            const bool foreign = child != nullptr ? child == &parent || child->m_Father.GetInstanceID() != parentID
                                                  : IsLoadedNonTransform(childID);
            if (foreign)
            {
                ++dropped;
                mended(&parent);
                continue;
            }
            // Links that stay are moved forward in place, in their old order; the resize below
            // cuts off the rest.
            children[kept++] = children[c];
        }
        children.resize(kept);
    }
    for (size_t i = 0; i < count; ++i)
    {
        Transform& child = *loaded[i];
        const int32_t parentID = child.m_Father.GetInstanceID();
        Transform* parent = LoadedTransform(parentID);
        // A transform that names itself, or an object of another class, as its father becomes a
        // root.
        if (parent == &child || IsLoadedNonTransform(parentID))
        {
            child.m_Father.SetInstanceID(0);
            ++cut;
            mended(&child);
            continue;
        }
        // No father, or one not loaded yet: the link is kept as it is.
        if (parent == nullptr)
            continue;
        const int32_t childID = child.GetInstanceID();
        bool listed = false;
        // The father may be outside the given set, for instance loaded earlier; its list is
        // completed all the same.
        for (const LazyObjectPtr<Transform>& link : parent->m_Children)
            listed = listed || link.GetInstanceID() == childID;
        if (!listed)
        {
            parent->m_Children.push_back(LazyObjectPtr<Transform>(&child));
            ++added;
            mended(&child);
        }
    }
    // Up from each transform, remembering the ones on the way; meeting one of them again closes a
    // loop, cut at the last link walked. Each transform is walked through once.
    std::unordered_set<int32_t> done, onPath;
    for (size_t i = 0; i < count; ++i)
    {
        onPath.clear();
        for (Transform* t = loaded[i]; t != nullptr;)
        {
            const int32_t id = t->GetInstanceID();
            if (done.count(id) != 0)
                break;
            onPath.insert(id);
            Transform* parent = LoadedTransform(t->m_Father.GetInstanceID());
            // With A's father B, B's father C and C's father A, the walk from A reaches C and
            // finds A on the path. C loses its father and becomes the root, with B below it and A
            // below B.
            if (parent != nullptr && onPath.count(parent->GetInstanceID()) != 0)
            {
                // Unlinked from the list first, since the list is found through the father link
                // that the next line clears.
                t->RemoveFromParentChildList();
                t->m_Father.SetInstanceID(0);
                ++cut;
                mended(t);
                break;
            }
            t = parent;
        }
        done.insert(onPath.begin(), onPath.end());
    }
    // A sound hierarchy ends here without a log line or a path lookup.
    if (first == nullptr)
        return;
    Varav::GameObject* firstObject = first->GetGameObjectPtr();
    PersistentManagerHooks* hooks = GetPersistentManagerHooks();
    const std::string asked = hooks != nullptr ? hooks->PathNameOfObject(first->GetInstanceID()) : std::string();
    // The caller's file name stands in when the hook knows no path for the object.
    const std::string& path = asked.empty() ? file : asked;
    LogMessage(FormatString("Loaded transforms broke the hierarchy (game object '%s'%s first): %zu child link(s) whose child names "
                            "another parent or is no transform, removed; %zu child(ren) missing from their parent's list, "
                            "added; %zu parent link(s) to no transform or making a transform its own ancestor, cut.",
                            firstObject != nullptr ? firstObject->GetName() : "", path.empty() ? "" : (" in '" + path + "'").c_str(),
                            dropped, added, cut),
               0, "", __LINE__, kLogModeError, first->GetInstanceID());
}

template <class TransferFunction>
void Transform::TransferChildren(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        CacheBlockReader& reader = transfer.GetCachedReader();
        int32_t count = 0;
        reader.ReadInt32(count);
        // A count the remaining bytes cannot hold is a corrupt object: reported like any other
        // out-of-range read instead of allocated for.
        if (count < 0 || static_cast<size_t>(count) > reader.GetBytesLeft() / kSerializedReferenceSize)
        {
            reader.CheckBounds(reader.GetPosition(),
                               static_cast<size_t>(static_cast<uint32_t>(count)) * kSerializedReferenceSize);
            m_Children.clear();
            return;
        }
        // Emptied before the resize, so no link from before the read survives in a slot.
        m_Children.clear();
        m_Children.resize(static_cast<size_t>(count));
        for (LazyObjectPtr<Transform>& child : m_Children)
            child.Transfer(transfer);
        // Works on IDs alone, so the children need not be loaded yet.
        DropRepeatedChildLinks();
    }
    else
        transfer.Transfer(m_Children, "m_Children", 0x10041);
}

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of the calls from here on is the order of the fields in the stored form.
    TransferVectorField(transfer, &m_LocalRotation.x, true, "m_LocalRotation");
    TransferVectorField(transfer, &m_LocalPosition.x, false, "m_LocalPosition");
    TransferVectorField(transfer, &m_LocalScale.x, false, "m_LocalScale");
    // When the state of one object is copied onto another, the target keeps its own parent and
    // children.
    if ((transfer.GetFlags() & kTransferIgnoreHierarchyLinks) == 0)
    {
        TransferChildren(transfer);
        transfer.Transfer(m_Father, "m_Father", 0x10001);
    }
    // Comes before UpdateTransformType, so that a scale put back to (1, 1, 1) is classified by its
    // new value and not by the one read.
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() && !TransferFunction::IsTypeTreeTransfer())
        CheckStoredValues();
    if constexpr (TransferFunction::IsReading())
        UpdateTransformType();
}

IMPLEMENT_OBJECT_SERIALIZE(Transform)
