/*
 * Turns each group's levels of detail into distances and picks, for a camera, the levels to draw
 * and how far they are faded. A group joins the manager when it awakes on an active game object:
 * its entry takes the distances, and its renderers' scene nodes take the entry's index and a mask
 * with one bit per level. CalculateLODMasks reads entries alone, so a change to a group counts
 * once its entry is rewritten. The group's manager index ties both sides together: -1 is
 * unregistered, 0 is registered without an entry of its own, and a higher value is the entry's
 * position.
 */
#include "Runtime/Camera/LODGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
// Lives from InitializeClass to CleanupClass; the functions here that use it test for null first,
// since messages and settings can arrive outside that span.
LODGroupManager* gManager = nullptr;

// Carries a Transfer method and the stored type name for the three floats of a Vector3f.
// LODGroup::Transfer casts its reference point to this type, which works only while both types
// keep x, y and z in the same places.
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
static_assert(sizeof(SerializedVector3f) == sizeof(Vector3f), "layout twin");

// The message's data holds the change bits, which OnTransformChanged needs to choose between a
// full and a partial update. The cast relies on the callback being registered under LODGroup's own
// class ID.
void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<LODGroup*>(receiver)->OnTransformChanged(static_cast<int>(data.data));
}

// Installed in the quality settings by InitializeClass. Without a manager the value is dropped.
void ReceiveLODBias(float bias)
{
    if (gManager != nullptr)
        gManager->SetLODBias(bias);
}

void ReceiveMaximumLODLevel(int level)
{
    if (gManager != nullptr)
        gManager->SetMaximumLODLevel(level);
}

// With orMask false the node's old mask is replaced, with true the bit is added: a renderer listed
// in levels 0 and 1 is written as 1 and then as 1 | 2 = 3. A renderer that has no scene node is
// skipped without a word.
void WriteNodeLOD(Renderer& renderer, int32_t index, uint32_t mask, bool orMask)
{
    RendererScene* scene = GetRendererScene();
    if (scene == nullptr || renderer.GetSceneHandle() == kInvalidSceneHandle)
        return;
    SceneNode& node = scene->GetNode(renderer.GetSceneHandle());
    node.lodGroupIndex = index;
    node.lodMask = orMask ? (node.lodMask | mask) : mask;
}
}

template <class TransferFunction>
void LODRenderer::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
}

// A pass that only remaps references skips the height, as it holds none, but must still walk the
// renderers.
template <class TransferFunction>
void LOD::Transfer(TransferFunction& transfer)
{
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
    transfer.Transfer(renderers, "renderers");
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return gManager;
}

// Entry 0 is a placeholder that belongs to no group, so index 0 can stand for a registered but
// disabled group. Real entries start at 1, and RemoveLODGroup must not be called with 0.
LODGroupManager::LODGroupManager() : m_Entries(kMemRenderer), m_LODBias(1.0f), m_MaximumLODLevel(0)
{
    m_Entries.push_back(LODGroupManagerEntry());
}

// The new entry goes at the end, and its position is the index returned. That index holds only
// until a removal moves the entry, which the owner learns through SetManagerIndex.
int LODGroupManager::AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    const int index = static_cast<int>(m_Entries.size());
    m_Entries.push_back(LODGroupManagerEntry());
    UpdateLODGroup(index, group, worldReferencePoint, worldSize);
    return index;
}

// Keeps the entries contiguous by moving the last one into the gap. With entries 0 to 4, removing
// 2 copies entry 4 to position 2, tells its owner the new index and drops the tail. The order of
// groups is therefore not stable, and references from GetEntry must not be kept across a removal.
void LODGroupManager::RemoveLODGroup(int index)
{
    const int last = static_cast<int>(m_Entries.size()) - 1;
    if (index != last)
    {
        m_Entries[static_cast<uint32_t>(index)] = m_Entries[static_cast<uint32_t>(last)];
        // The moved group's renderers still carry the old index in their scene nodes;
        // SetManagerIndex rewrites both the group and those nodes.
        m_Entries[static_cast<uint32_t>(index)].owner->SetManagerIndex(index);
    }
    m_Entries.pop_back();
}

// Recomputes all that depends on the group's levels, size and place. The forced level is left
// alone, so it survives a transform change; it is lost when the group is registered again, because
// that starts from a new entry.
void LODGroupManager::UpdateLODGroup(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    LODGroupManagerEntry& entry = m_Entries[static_cast<uint32_t>(index)];
    entry.worldReferencePoint = worldReferencePoint;
    entry.owner = &group;
    const LODArray& lods = group.GetLODs();
    entry.lodCount = static_cast<int32_t>(std::min<size_t>(lods.size(), kMaximumLODLevels));
    float largest = 0.0f;
    for (int i = 0; i < entry.lodCount; ++i)
    {
        // A height of 0 gives an infinite distance: that level is never culled by distance.
        entry.distances[i] = worldSize / lods[static_cast<size_t>(i)].screenRelativeHeight;
        largest = std::max(largest, entry.distances[i]);
    }
    // Squared so that CalculateLODMasks can reject a far group without taking a square root. The
    // largest distance is used, not the last, so the test holds even if the heights are not in
    // falling order.
    entry.cullDistanceSqr = largest * largest;
    const float t = group.GetScreenRelativeTransitionHeight();
    // The width of the fade zone comes from level 0 alone and is shared by all levels. With a
    // world size of 1, a first height of 0.6 and a transition height of 0.1 it is 1 / 0.5 - 1 /
    // 0.6 = 0.33. A transition height near 0 turns fading off.
    entry.fadeDistance = t > 1e-5f && entry.lodCount > 0
                             ? worldSize / (lods[0].screenRelativeHeight - t) - worldSize / lods[0].screenRelativeHeight
                             : 0.0f;
}

// Writes one mask and one fade for each entry, so both arrays must have room for
// GetLODGroupCount() elements. A mask of 0 means that no level was chosen.
void LODGroupManager::CalculateLODMasks(const LODParameters& camera, uint8_t* masks, float* fades) const
{
    // For perspective this is the height of the view at distance 1: 60 degrees gives 2 * tan(30) =
    // 1.155. An orthographic view has the same height at any distance, so its full height is
    // taken, 10 for an orthoSize of 5.
    float viewSize = camera.isOrthographic ? 2.0f * camera.orthoSize
                                           : static_cast<float>(2.0 * std::tan(static_cast<double>(camera.fieldOfView) * 3.14159265358979323846 / 360.0));
    // A larger bias shrinks the view size and so keeps detailed levels longer: at 60 degrees, a
    // distance of 1.67 is reached 1.44 units from the camera with a bias of 1, and 2.89 units away
    // with a bias of 2.
    viewSize /= m_LODBias;
    masks[0] = 0;
    fades[0] = 0.0f;
    for (uint32_t e = 1; e < m_Entries.size(); ++e)
    {
        const LODGroupManagerEntry& entry = m_Entries[e];
        uint32_t mask = 0;
        float fade = 0.0f;
        // A forced level goes before every distance test, so it is drawn however far away the
        // group is, and it is never faded.
        if (entry.forceLODMask != 0)
        {
            mask = static_cast<uint32_t>(entry.forceLODMask);
            fade = 1.0f;
        }
        else if (!camera.isOrthographic)
        {
            // The square of the camera distance times the view size, in the same measure as the
            // entry's distances. Keeping it squared leaves the square root to the level that is
            // finally chosen.
            const float q = viewSize * viewSize * SqrMagnitude(entry.worldReferencePoint - camera.cameraPosition);
            if (q <= entry.cullDistanceSqr)
            {
                // Starting at the maximum level skips the more detailed ones: with a value of 1, a
                // group right at the camera gets level 1 and mask 2. The bit must start at the
                // same level as the index, since both advance together.
                uint32_t bit = 1u << m_MaximumLODLevel;
                for (int i = m_MaximumLODLevel; i < entry.lodCount; ++i, bit <<= 1)
                {
                    if (q < entry.distances[i] * entry.distances[i])
                    {
                        // What is left until this level ends. Inside the fade zone this level and
                        // the next are both selected, and the fade runs from 1 down to 0 at the
                        // switch. With a distance of 1.67, a zone of 0.33 and a camera at 1.5,
                        // 0.17 is left, giving mask 3 and a fade of 0.5.
                        const float r = entry.distances[i] - std::sqrt(q);
                        if (entry.fadeDistance != 0.0f && r < entry.fadeDistance)
                        {
                            // On the last level the next bit has no renderers in this group, so
                            // the level fades out with nothing replacing it.
                            mask = bit | (bit << 1);
                            fade = r / entry.fadeDistance;
                        }
                        else
                        {
                            mask = bit;
                            fade = 1.0f;
                        }
                        break;
                    }
                }
            }
        }
        else
        {
            // The camera's position plays no part here: the view size itself is compared with the
            // distances. There is no early rejection either; if no distance exceeds the view size,
            // the loop ends and the mask stays 0.
            uint32_t bit = 1u << m_MaximumLODLevel;
            for (int i = m_MaximumLODLevel; i < entry.lodCount; ++i, bit <<= 1)
            {
                if (entry.distances[i] > viewSize)
                {
                    const float r = entry.distances[i] - viewSize;
                    if (entry.fadeDistance != 0.0f && r < entry.fadeDistance)
                    {
                        mask = bit | (bit << 1);
                        fade = r / entry.fadeDistance;
                    }
                    else
                    {
                        mask = bit;
                        fade = 1.0f;
                    }
                    break;
                }
            }
        }
        // Masks are bytes: levels above 7 never show.
        masks[e] = static_cast<uint8_t>(mask);
        fades[e] = fade;
    }
}

LODGroup::LODGroup(MemoryLabel label, ObjectCreationMode mode)
    : Varav::Component(label, mode),
      m_LocalReferencePoint(0.0f, 0.0f, 0.0f),
      m_Size(1.0f),
      m_ManagerIndex(-1),
      m_Enabled(true),
      m_ScreenRelativeTransitionHeight(0.0f),
      m_RegisteredRenderers(kMemDynamicArray)
{
}

LODGroup::~LODGroup()
{
    // Renderers that outlive the group must not point back at it.
    for (Renderer* renderer : m_RegisteredRenderers)
        renderer->SetLODGroup(nullptr);
    m_RegisteredRenderers.release();
}

// Takes the current receivers, changes two of them and sets them again, so that receivers
// installed by others are kept. The manager is made before the receivers are installed, so there
// is one to take the first value.
void LODGroup::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &HandleTransformChanged, kMessageParameterInt);
    if (gManager == nullptr)
        gManager = VARAV_NEW(LODGroupManager, kMemRenderer)();
    QualityReceivers receivers = QualitySettings::GetReceivers();
    receivers.setLODBias = &ReceiveLODBias;
    receivers.setMaximumLODLevel = &ReceiveMaximumLODLevel;
    QualitySettings::SetReceivers(receivers);
}

// The receivers are detached before the manager is deleted, so no quality change is sent towards a
// manager that is going away.
void LODGroup::CleanupClass()
{
    QualityReceivers receivers = QualitySettings::GetReceivers();
    receivers.setLODBias = nullptr;
    receivers.setMaximumLODLevel = nullptr;
    QualitySettings::SetReceivers(receivers);
    if (gManager != nullptr)
        VARAV_DELETE(gManager, kMemRenderer);
    gManager = nullptr;
}

void LODGroup::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Joining computes the entry afresh, so no refresh follows: a second registration would
    // only repeat the warnings about renderers of other groups.
    RemoveFromManager();
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // The enabled flag is not tested here: a disabled group still joins, with index 0, so that its
    // renderers are claimed.
    if (gameObject != nullptr && gameObject->IsActive())
        AddToManager();
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_LODs.size() > kMaximumLODLevels)
        m_LODs.resize(kMaximumLODLevels);
}

void LODGroup::ResetToDefaults()
{
    m_ScreenRelativeTransitionHeight = 0.0f;
    m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = 1.0f;
    m_LODs.clear();
}

// Appends three levels without renderers to whatever is there, so the result is exactly three only
// after ResetToDefaults has emptied the list.
void LODGroup::ResetFromSurroundings()
{
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        m_LODs.push_back(lod);
    }
}

void LODGroup::Deactivate(int operation)
{
    Super::Deactivate(operation);
    RemoveFromManager();
}

// The largest axis by absolute value, so a mirrored object still has a positive size: a scale of
// (-2, 1, 1) gives 2. Without a transform the scale is 1.
float LODGroup::GetWorldSpaceScale()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return 1.0f;
    const Vector3f s = transform->GetLossyScale();
    return std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
}

Vector3f LODGroup::GetWorldReferencePoint()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

// Expects an unregistered group; calling it twice would leave the first entry behind, which is why
// callers run RemoveFromManager first. The index must be set before RegisterRenderers, which
// writes it to the scene nodes.
void LODGroup::AddToManager()
{
    if (gManager == nullptr)
        return;
    if (m_Enabled)
        m_ManagerIndex = gManager->AddLODGroup(*this, GetWorldReferencePoint(), m_Size * GetWorldSpaceScale());
    else
        m_ManagerIndex = 0;
    RegisterRenderers();
}

// Claims each listed renderer that has no group yet and gives its node the mask of all levels that
// list it. A renderer enters m_RegisteredRenderers only when it is claimed, so it is there once
// however many levels name it.
void LODGroup::RegisterRenderers()
{
    // A level past the mask's width has no bit (a script may set more levels than a file holds).
    for (size_t i = 0; i < m_LODs.size() && i < 32; ++i)
    {
        const uint32_t bit = 1u << i;
        for (const LODRenderer& entry : m_LODs[i].renderers)
        {
            Renderer* renderer = entry.renderer.Deref();
            if (renderer == nullptr)
                continue;
            LODGroup* owner = renderer->GetLODGroup();
            if (owner == nullptr)
            {
                renderer->SetLODGroup(this);
                WriteNodeLOD(*renderer, m_ManagerIndex, bit, false);
                m_RegisteredRenderers.push_back(renderer);
            }
            else if (owner != this)
            {
                // The first group keeps the renderer; this one only warns and leaves the node
                // untouched.
                const std::string message = FormatString("Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                                                         renderer->GetName(), GetName(), owner->GetName());
                WarningStringObject(message.c_str(), renderer->GetInstanceID());
            }
            else
                WriteNodeLOD(*renderer, m_ManagerIndex, bit, true);
        }
    }
}

// Walks the claimed renderers, not m_LODs, because the levels may already have been replaced by
// SetLODs or by a load when this runs.
void LODGroup::ClearRenderers()
{
    for (Renderer* renderer : m_RegisteredRenderers)
    {
        renderer->SetLODGroup(nullptr);
        WriteNodeLOD(*renderer, 0, 0, false);
    }
    m_RegisteredRenderers.clear();
}

// Does nothing for an unregistered group, so it can be called at any time. The renderers are
// released first, while the index is still this group's own; index 0 has no entry to remove.
void LODGroup::RemoveFromManager()
{
    if (m_ManagerIndex == -1)
        return;
    ClearRenderers();
    if (m_ManagerIndex != 0 && gManager != nullptr)
        gManager->RemoveLODGroup(m_ManagerIndex);
    m_ManagerIndex = -1;
}

void LODGroup::RefreshManagerEntry()
{
    // A registered group is re-registered, which also re-links its renderers.
    if (m_ManagerIndex == -1)
        return;
    RemoveFromManager();
    AddToManager();
}

// Only the index changes in the nodes; the level masks stay valid, as they do not depend on the
// entry's position.
void LODGroup::SetManagerIndex(int32_t index)
{
    m_ManagerIndex = index;
    RendererScene* scene = GetRendererScene();
    for (Renderer* renderer : m_RegisteredRenderers)
        if (scene != nullptr && renderer->GetSceneHandle() != kInvalidSceneHandle)
            scene->GetNode(renderer->GetSceneHandle()).lodGroupIndex = index;
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    RefreshManagerEntry();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    RefreshManagerEntry();
}

void LODGroup::SetLODs(const LODArray& lods)
{
    m_LODs = lods;
    RefreshManagerEntry();
}

bool LODGroup::SetLODsFromScript(const LODArray& lods)
{
    // Works on a copy, so a refused call leaves the group's levels as they were. Surplus levels
    // are cut before the order check, so a ninth level cannot cause a refusal.
    LODArray checked(lods);
    if (checked.size() > kMaximumLODLevels)
    {
        WarningString(FormatString("SetLODs: Attempting to set more then the maximum number of LODS (%i) clamping", int(kMaximumLODLevels)));
        checked.resize(kMaximumLODLevels);
    }
    for (size_t i = 0; i < checked.size(); ++i)
    {
        float& height = checked[i].screenRelativeHeight;
        height = height < 0.0f ? 0.0f : (height > 1.0f ? 1.0f : height);
        // Compared after clamping: heights of 1.5 and 1.2 both become 1, so the second level is
        // refused although it was lower.
        if (i > 0 && height >= checked[i - 1].screenRelativeHeight)
        {
            ErrorString("SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a higher detail LOD level.");
            return false;
        }
    }
    SetLODs(checked);
    RecalculateBounds();
    return true;
}

void LODGroup::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Set before joining again, because AddToManager reads the flag to choose between a real entry
    // and index 0.
    m_Enabled = enabled;
    RemoveFromManager();
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        AddToManager();
}

// Stores the level as a mask in the entry: level 2 becomes 1 << 2 = 4, and a negative level stores
// 0, which lets the distances decide again.
void LODGroup::ForceLOD(int level)
{
    if (level >= GetLODCount() || m_ManagerIndex < 0 || gManager == nullptr)
    {
        WarningString("SetLODs: Attempting to force a LOD outside the number available LODs");
        return;
    }
    // A disabled group has no entry of its own: entry 0 is never selected.
    if (m_ManagerIndex == 0)
        return;
    gManager->GetEntry(m_ManagerIndex).forceLODMask = level >= 0 ? (1 << level) : 0;
}

void LODGroup::OnTransformChanged(int mask)
{
    if (m_ManagerIndex == -1 || m_ManagerIndex == 0 || gManager == nullptr)
        return;
    // Distances depend on the world scale, so bit 0x8 leads to a full update; without it only the
    // reference point is rewritten, which is much cheaper.
    if ((mask & 0x8) != 0)
        gManager->UpdateLODGroup(m_ManagerIndex, *this, GetWorldReferencePoint(), m_Size * GetWorldSpaceScale());
    else
        gManager->UpdateReferencePoint(m_ManagerIndex, GetWorldReferencePoint());
}

// Builds the same mask that RegisterRenderers writes bit by bit, but from the lists and by
// instance ID, so no reference has to be resolved. The mask is 0 for a renderer that no level
// names.
void LODGroup::GetLODGroupIndexAndMask(const Renderer& renderer, int32_t& index, uint32_t& mask) const
{
    index = m_ManagerIndex;
    mask = 0;
    const int32_t id = renderer.GetInstanceID();
    for (size_t i = 0; i < m_LODs.size() && i < 32; ++i)
        for (const LODRenderer& entry : m_LODs[i].renderers)
            if (entry.renderer.GetInstanceID() == id)
                mask |= 1u << i;
}

// Only drops the pointer from the list, filling the gap with the last element; the renderer's own
// link and its scene node are not touched.
void LODGroup::RemoveRenderer(Renderer& renderer)
{
    for (uint32_t i = 0; i < m_RegisteredRenderers.size(); ++i)
    {
        if (m_RegisteredRenderers[i] != &renderer)
            continue;
        m_RegisteredRenderers[i] = m_RegisteredRenderers.back();
        m_RegisteredRenderers.pop_back();
        return;
    }
}

// Fits a box in the group's local space around the bounds of all listed renderers and takes its
// centre as the reference point and its longest side as the basis of the size. Renderers that give
// no bounds are skipped.
void LODGroup::RecalculateBounds()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    Matrix4x4f worldToLocal;
    transform->GetWorldToLocalMatrix(worldToLocal);
    const float inf = std::numeric_limits<float>::infinity();
    // An inverted, infinite box: the first corner replaces both ends, and an untouched minimum
    // later shows that nothing was found.
    Vector3f minimum(inf, inf, inf), maximum(-inf, -inf, -inf);
    for (const LOD& lod : m_LODs)
        for (const LODRenderer& entry : lod.renderers)
        {
            Renderer* renderer = entry.renderer.Deref();
            Varav::GameObject* owner = renderer != nullptr ? renderer->GetGameObjectPtr() : nullptr;
            AABB bounds;
            if (owner == nullptr || !CalculateRendererColliderFitBounds(*owner, bounds))
                continue;
            Matrix4x4f rootToWorld;
            renderer->GetRootTransform().CalculateLocalToWorldMatrix(rootToWorld);
            const Matrix4x4f m = worldToLocal * rootToWorld;
            // All eight corners are transformed, because a rotated box is not bounded by its two
            // extreme corners alone. Bits 0, 1 and 2 of c pick the side on x, y and z; c = 5 is
            // +x, -y, +z.
            for (int c = 0; c < 8; ++c)
            {
                const Vector3f corner(bounds.m_Center.x + ((c & 1) ? bounds.m_Extent.x : -bounds.m_Extent.x),
                                      bounds.m_Center.y + ((c & 2) ? bounds.m_Extent.y : -bounds.m_Extent.y),
                                      bounds.m_Center.z + ((c & 4) ? bounds.m_Extent.z : -bounds.m_Extent.z));
                const Vector3f p = m.MultiplyPoint3(corner);
                minimum = Vector3f(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
                maximum = Vector3f(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
            }
        }
    Vector3f point(0.0f, 0.0f, 0.0f);
    float size = 1.0f;
    if (minimum.x != inf)
    {
        point = (minimum + maximum) * 0.5f;
        const Vector3f e = maximum - minimum;
        size = std::max(e.x, std::max(e.y, e.z));
    }
    const float scale = GetWorldSpaceScale();
    if (scale > 1e-4f)
        size /= scale;
    // Each setter registers the group again if it was registered, so a forced level does not
    // survive this call.
    SetLocalReferencePoint(point);
    SetSize(size);
}

template <class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(*reinterpret_cast<SerializedVector3f*>(&m_LocalReferencePoint.x), "m_LocalReferencePoint", 0x200000);
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_ScreenRelativeTransitionHeight, "m_ScreenRelativeTransitionHeight");
    }
    transfer.Transfer(m_LODs, "m_LODs");
    // Each level is a bit of its renderers' mask, and the group draws at most its own number of
    // levels: a stored group of more (33 shifted a bit past the mask's width) keeps its first.
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() && !TransferFunction::IsTypeTreeTransfer())
        if (m_LODs.size() > kMaximumLODLevels)
        {
            // The note must come before the resize, since it reports the number of levels that was
            // read.
            NoteStoredPutBack(transfer, "LOD count", std::to_string(m_LODs.size()), FormatString("from 0 to %d", int(kMaximumLODLevels)),
                              FormatString("%d, its first kept", int(kMaximumLODLevels)));
            m_LODs.resize(kMaximumLODLevels);
        }
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Enabled, "m_Enabled", 1);
        transfer.Align();
    }
}

// A size, height or reference point of no number hid every renderer of the group.
const StoredFieldRange kLODGroupRanges[] = {
    StoredFinite("m_LocalReferencePoint", 0.0, 1e6),
    StoredFromTo("m_Size", 0.0, 1e6, 1.0),
    StoredFromTo("m_ScreenRelativeTransitionHeight", 0.0, 1.0, 0.0),
    StoredFromTo("m_LODs.screenRelativeHeight", 0.0, 1.0, 0.0),
};
// The table names the fields by the strings that Transfer uses, nested ones with a dot, so a
// renamed field has to be changed in both places.
REGISTER_STORED_FIELD_RANGES(LODGroup, kLODGroupRanges)

IMPLEMENT_OBJECT_CLASS(LODGroup)
IMPLEMENT_OBJECT_SERIALIZE(LODGroup)
