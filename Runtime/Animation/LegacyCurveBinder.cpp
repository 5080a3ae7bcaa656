/*
 * Turns a curve's identity into a target object, an address and a packed kind word, then writes
 * floats through that result. Binding has two stages: the object is found below a root transform,
 * then its attribute is tried against special cases before a type-tree lookup handles ordinary
 * fields. The kind word links binding to writing: its low four bits choose the write, and the bits
 * above carry a blend-shape index or a material property with its component. Transform and
 * object-reference bindings are only resolved here, and SetFloatValue returns false for them.
 */
#include "Runtime/Animation/LegacyCurveBinder.h"

#include <cstdlib>
#include <cstring>
#include <set>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingGameObjectQueries.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The class IDs that curve identities carry; target lookup and attribute matching both branch on
// them.
enum
{
    kCurveGameObjectClass = 1,
    kCurveTransformClass = 4,
    kCurveMaterialClass = 21,
    kCurveRendererClass = 25,
    kCurveScriptClass = 114,
    kCurveSkinnedMeshClass = 137
};

// The after-load awake mode of a field written by a curve outside of sampling.
const int kFieldChangedAwakeMode = 16;
// The property ID has 24 bits in the kind word, between the four kind bits and the component at
// bit 28. An ID reads back unchanged only while it fits.
const uint32_t kPropertyIDMask = 0xFFFFFF;

LegacyCurveBinder* gBinder = nullptr;

// Gives bools a dead zone around zero: a sampled 0.0004 reads as false, while 0.5 and -1 read as
// true.
bool NonZero(float value)
{
    return value > 0.001f || value < -0.001f;
}

// Type names must match exactly, because SetFloatValue writes through a raw pointer with the width
// that the kind implies. A type not listed, such as an int, stays unbound.
uint32_t KindFromFieldType(const TypeTree& node)
{
    if (node.m_Type == "float")
        return kBindFloatField;
    if (node.m_Type == "bool")
        return kBindBoolField;
    // A byte field counts as a bool only when this meta flag is set; otherwise it ends up unbound.
    if (node.m_Type == "UInt8" && (node.m_MetaFlag & 0x100) != 0)
        return kBindBoolField;
    if (node.m_Type == "PPtr<Material>")
        return kBindMaterialReference;
    if (node.m_Type == "PPtr<Sprite>")
        return kBindSpriteReference;
    return kUnbound;
}

// The transforms some bound curve drives; the walk below takes the outermost of each branch.
typedef std::set<Transform*> MarkedTransforms;

// Stops descending at the first marked transform of a branch. With a marked hip above a marked
// knee only the hip is listed, as the knee lies inside its subtree. Unmarked transforms are passed
// through to their children.
void CollectMarked(Transform& transform, const MarkedTransforms& marked, AnimatedTransforms& transforms)
{
    if (marked.count(&transform) != 0)
    {
        transforms.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChildPtr(i))
            CollectMarked(*child, marked, transforms);
}

// Null for instance ID 0, for an ID without a loaded object and for an object of another class;
// static_cast would not notice the wrong class by itself.
Varav::Material* FindMaterial(int32_t instanceID)
{
    Object* object = instanceID != 0 ? Object::FindLoadedObject(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFrom(Varav::Material::GetClassIDStatic()) ? static_cast<Varav::Material*>(object)
                                                                                     : nullptr;
}
} // namespace

LegacyCurveBinder* GetLegacyCurveBinder()
{
    return gBinder;
}

// A second call keeps the existing binder, so pointers already handed out and the cached trees
// stay valid.
void CreateLegacyCurveBinder()
{
    if (gBinder == nullptr)
        gBinder = new LegacyCurveBinder();
}

// Resetting the pointer makes the getter report null and lets a later create start afresh. Without
// a binder this does nothing.
void DestroyLegacyCurveBinder()
{
    delete gBinder;
    gBinder = nullptr;
}

void RegisterLegacyCurveBinderStartup()
{
    RegisterStartupCallbacks(&CreateLegacyCurveBinder, &DestroyLegacyCurveBinder, 0);
}

// The map holds owning raw pointers, so the trees are freed here; a copied binder would free them
// twice, hence the deleted copy operations.
LegacyCurveBinder::~LegacyCurveBinder()
{
    for (auto& entry : m_TypeTrees)
        delete entry.second;
}

// An empty path means the root itself. The transform may be set even when null is returned because
// the component is missing, so only the return value tells success.
Object* LegacyCurveBinder::FindTargetObject(const CurveID& id, Transform& root, Transform*& transform)
{
    transform = id.path[0] != '\0' ? root.FindChild(id.path) : &root;
    if (transform == nullptr)
        return nullptr;
    Varav::GameObject* gameObject = transform->GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    switch (id.classID)
    {
    case kCurveGameObjectClass:
        return gameObject;
    case kCurveTransformClass:
        return transform;
    // The target is the renderer, not a material: the material is looked up by its slot at each
    // write.
    case kCurveMaterialClass:
        return FindComponentOfManagedType(*gameObject, kCurveRendererClass, nullptr);
    case kCurveScriptClass:
        return id.script != nullptr ? FindComponentOfManagedType(*gameObject, kCurveScriptClass, id.script) : nullptr;
    default:
        return FindComponentOfManagedType(*gameObject, id.classID, nullptr);
    }
}

// Clears the output before anything can fail, so a failed bind leaves an unbound kind and a null
// object. This also resets stateMask to 0, so the mask has to be filled in after binding.
bool LegacyCurveBinder::BindCurve(const CurveID& id, Transform& root, BoundCurve& bound)
{
    bound = BoundCurve();
    Transform* transform = nullptr;
    Object* target = FindTargetObject(id, root, transform);
    void* targetPtr = nullptr;
    uint32_t kind = kUnbound;
    if (target == nullptr || !CalculateTargetPtr(id.classID, target, id.attribute, targetPtr, kind))
        return false;
    bound.targetInstanceID = target->GetInstanceID();
    bound.targetPtr = targetPtr;
    bound.kind = kind;
    bound.targetObject = target;
    return true;
}

// Places each curve at its identity's own index, not in bucket order. A curve that fails to bind
// keeps a cleared entry, so the other indices do not shift. Entry indices must be below the set's
// count.
void LegacyCurveBinder::BindCurves(const CurveIDSet& ids, Transform& root, BoundCurves& bound,
                                   AnimatedTransforms& transforms, uint32_t& channelMask)
{
    bound.assign(static_cast<size_t>(ids.GetCount()), BoundCurve());
    transforms.clear();
    channelMask = 0;
    MarkedTransforms marked;
    for (const CurveIDSet::Entry& entry : ids.GetBuckets())
    {
        if (entry.IsEmpty())
            continue;
        BoundCurve& curve = bound[static_cast<size_t>(entry.index)];
        if (!BindCurve(entry.id, root, curve))
            continue;
        if (entry.id.classID != kCurveTransformClass)
            continue;
        // For this class the target is the transform itself, so the downcast holds. The set drops
        // duplicates: a position and a rotation curve on one transform mark it once.
        marked.insert(static_cast<Transform*>(curve.targetObject));
        // The mask has its own bits, not the kind values: position and scale together give 1 | 8 =
        // 9. A transform curve bound to an ordinary field still marks its transform but adds no
        // bit.
        switch (curve.GetKind())
        {
        case kBindTransformPosition:
            channelMask |= 1;
            break;
        case kBindTransformRotation:
            channelMask |= 2;
            break;
        case kBindTransformScale:
            channelMask |= 8;
            break;
        default:
            break;
        }
    }
    // Must follow the whole loop: which transform is outermost is known only once every mark is
    // set.
    CollectMarked(root, marked, transforms);
}

// Tries the special attributes first and leaves the rest to the field lookup. Both outputs are
// reset at the start, so a refused attribute leaves null and kUnbound. A material in slot 0 gives
// a null pointer on success, so callers must test the return value and not the pointer.
bool LegacyCurveBinder::CalculateTargetPtr(int classID, Object* target, const char* attribute, void*& targetPtr,
                                           uint32_t& kind)
{
    targetPtr = nullptr;
    kind = kUnbound;
    if (target == nullptr)
        return false;
    if (classID == kCurveGameObjectClass && std::strcmp(attribute, "m_IsActive") == 0)
    {
        targetPtr = target;
        kind = kBindGameObjectActive;
        return true;
    }
    // The class ID and the object arrive separately, so the object's type is tested before the
    // cast. On a mismatch, or with another attribute, control goes on to the field lookup.
    if (classID == kCurveTransformClass && target->IsDerivedFrom(kCurveTransformClass))
    {
        Transform& transform = *static_cast<Transform*>(target);
        if (std::strcmp(attribute, "m_LocalPosition") == 0)
        {
            // The address behind the getter's reference, with const removed so that the value can
            // be written in place, without a setter call.
            targetPtr = const_cast<Vector3f*>(&transform.GetLocalPosition());
            kind = kBindTransformPosition;
            return true;
        }
        if (std::strcmp(attribute, "m_LocalScale") == 0)
        {
            targetPtr = const_cast<Vector3f*>(&transform.GetLocalScale());
            kind = kBindTransformScale;
            return true;
        }
        if (std::strcmp(attribute, "m_LocalRotation") == 0)
        {
            targetPtr = const_cast<Quaternionf*>(&transform.GetLocalRotation());
            kind = kBindTransformRotation;
            return true;
        }
    }
    // Returns in either case: a refused material attribute is not searched for among the
    // renderer's own fields.
    if (classID == kCurveMaterialClass)
        return target->IsDerivedFrom(kCurveRendererClass) && CalculateMaterialTarget(attribute, targetPtr, kind);
    if (classID == kCurveSkinnedMeshClass && std::strncmp(attribute, "blendShape.", 11) == 0 &&
        target->IsDerivedFrom(kCurveSkinnedMeshClass))
    {
        Mesh* mesh = static_cast<SkinnedMeshRenderer*>(target)->GetMesh();
        // Skips the 11 characters of "blendShape." so that only the shape's name is looked up.
        const int index = mesh != nullptr ? mesh->FindBlendShapeIndex(attribute + 11) : -1;
        if (index >= 0)
        {
            targetPtr = target;
            // The index goes above the four kind bits: shape 5 gives 5 * 16 + 7 = 87, and 87 >> 4
            // gives 5 again when the weight is written.
            kind = static_cast<uint32_t>(index) * 16 + kBindBlendShape;
            return true;
        }
    }
    return CalculateFieldTarget(classID, *target, attribute, targetPtr, kind);
}

// Reads an attribute of the form "[2]._Color.g": slot 2, property "_Color", component 1. Without
// brackets the slot is 0, and without a second part the whole name is a float property. The
// outputs are set only at the end, so a refusal leaves them as the caller reset them.
bool LegacyCurveBinder::CalculateMaterialTarget(const char* attribute, void*& targetPtr, uint32_t& kind)
{
    const size_t length = std::strlen(attribute);
    intptr_t materialIndex = 0;
    const char* property = attribute;
    if (attribute[0] == '[')
    {
        const char* dot = std::strchr(attribute, '.');
        if (dot == nullptr)
            return false;
        for (const char* digit = attribute + 1; *digit >= '0' && *digit <= '9'; ++digit)
        {
            materialIndex = materialIndex * 10 + (*digit - '0');
            // An index this large names no material; keep it from overflowing.
            if (materialIndex > 0x7FFFFFFF)
                return false;
        }
        property = dot + 1;
    }
    const char* dot = std::strchr(property, '.');
    // The last character of the whole attribute; it tells x from y in texture selectors, where the
    // first letter only tells scale from offset.
    const char last = length > 0 ? attribute[length - 1] : '\0';
    uint32_t component = 0;
    uint32_t propertyKind = kBindMaterialFloat;
    std::string name;
    if (dot == nullptr)
        name = property;
    else
    {
        name.assign(property, static_cast<size_t>(dot - property));
        const char selector = dot[1];
        propertyKind = kBindMaterialVectorComponent;
        // The first letter of the selector decides, so both "a" and "alpha" pick component 3; only
        // 'r' must stand alone.
        switch (selector)
        {
        case 'a':
        case 'w':
            component = 3;
            break;
        case 'b':
        case 'z':
            component = 2;
            break;
        case 'g':
        case 'y':
            component = 1;
            break;
        case 'x':
            component = 0;
            break;
        case 'r':
            // "r" alone picks red; anything after it is no colour channel.
            if (dot + 1 != attribute + length - 1)
                return false;
            component = 0;
            break;
        // Texture components 0 and 1 are the scale's x and y, 2 and 3 the offset's:
        // "_MainTex.offset.y" ends in 'y' and gives 3.
        case 'o':
            propertyKind = kBindMaterialTexEnvComponent;
            component = last == 'x' ? 2 : 3;
            break;
        case 's':
            propertyKind = kBindMaterialTexEnvComponent;
            component = last == 'x' ? 0 : 1;
            break;
        default:
            return false;
        }
    }
    const uint32_t propertyID = static_cast<uint32_t>(FastPropertyName().FromString(name.c_str())) & kPropertyIDMask;
    // Component 2 of property 0x12 as a vector component (12) packs to 0x20000000 | 0x120 | 0xC =
    // 0x2000012C. SetFloatValue takes it apart with the same shifts.
    kind = component << 28 | propertyID << 4 | propertyKind;
    // A slot number stored in pointer form, which must not be dereferenced.
    targetPtr = reinterpret_cast<void*>(materialIndex);
    return true;
}

// Finds the field in a type tree by its dotted path and turns the node into an address. Script
// behaviours get a fresh tree, other objects the cached tree of their class; both fail when the
// field has no usable address or its type is not bindable.
bool LegacyCurveBinder::CalculateFieldTarget(int classID, Object& target, const char* attribute, void*& targetPtr,
                                             uint32_t& kind)
{
    if (classID == kCurveScriptClass)
    {
        if (!target.IsDerivedFrom(kCurveScriptClass))
            return false;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(target);
        MonoObject* instance = behaviour.GetInstance();
        if (instance == nullptr)
            return false;
        // The nodes die with this local tree, so only the address computed from a node may leave
        // the method.
        TypeTree tree;
        TypeTree::CopyFrom(target, tree, kNoTransferFlags);
        const TypeTree* node = FindChildByDottedPath(tree, attribute);
        if (node == nullptr)
            return false;
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(instance);
        const uint8_t* end = begin + mono_class_instance_size(mono_object_get_class(instance));
        const uint8_t* data = static_cast<const uint8_t*>(node->m_DirectPtr);
        // A direct pointer is accepted only inside the managed instance's own bytes. Data stored
        // elsewhere, such as in a separate object the script refers to, is refused unless the node
        // has a byte offset.
        const bool inInstance = data != nullptr && data >= begin && data < end;
        if (!inInstance && node->m_ByteOffset == -1)
            return false;
        kind = KindFromFieldType(*node);
        if (kind == kUnbound)
            return false;
        // Two bases are possible: a byte offset counts from the native behaviour, while a direct
        // pointer already addresses the managed instance. The offset wins when there is one.
        targetPtr = node->m_ByteOffset != -1 ? reinterpret_cast<uint8_t*>(&target) + node->m_ByteOffset : node->m_DirectPtr;
        return true;
    }

    // Keyed by the object's own class: a tree built from one derived class gives wrong offsets for
    // the fields of another.
    const int treeClassID = target.GetClassID();
    // A reference into the map: a class seen for the first time gets a null entry, which the block
    // below fills in place.
    TypeTree*& tree = m_TypeTrees[treeClassID];
    if (tree == nullptr)
    {
        tree = new TypeTree();
        TypeTree::CopyFrom(target, *tree, kNoTransferFlags);
    }
    const TypeTree* node = FindChildByDottedPath(*tree, attribute);
    // The tree may come from another object of the class, so only an offset can be applied to this
    // target; a node without one stays unbound.
    if (node == nullptr || node->m_ByteOffset == -1)
        return false;
    kind = KindFromFieldType(*node);
    if (kind == kUnbound)
        return false;
    targetPtr = reinterpret_cast<uint8_t*>(&target) + node->m_ByteOffset;
    return true;
}

// Switches on the low four bits only, as the upper bits differ between bindings of one kind. Field
// kinds write straight to memory and leave the object uninformed until NotifyFieldChanged; the
// other kinds handled here go through setters.
bool LegacyCurveBinder::SetFloatValue(const BoundCurve& bound, float value)
{
    const uint32_t kind = bound.GetKind();
    switch (kind)
    {
    case kBindFloatField:
        *static_cast<float*>(bound.targetPtr) = value;
        return true;
    case kBindBoolField:
        *static_cast<uint8_t*>(bound.targetPtr) = NonZero(value) ? 1 : 0;
        return true;
    case kBindBlendShape:
        static_cast<SkinnedMeshRenderer*>(bound.targetObject)->SetBlendShapeWeight(static_cast<int>(bound.kind >> 4), value);
        return true;
    case kBindGameObjectActive:
        static_cast<Varav::GameObject*>(bound.targetObject)->SetActive(NonZero(value));
        return true;
    case kBindMaterialFloat:
    case kBindMaterialVectorComponent:
    case kBindMaterialTexEnvComponent:
    {
        Renderer& renderer = *static_cast<Renderer*>(bound.targetObject);
        const intptr_t index = reinterpret_cast<intptr_t>(bound.targetPtr);
        // The slot is checked at each write because the renderer's material count may have changed
        // since binding. Parsing yields no negative slot, so the upper bound is enough.
        if (index >= renderer.GetMaterialCount())
            return false;
        Varav::Material* material = FindMaterial(renderer.GetMaterialInstance(static_cast<int>(index)));
        if (material == nullptr)
            return false;
        // Undoes the packing: the shift drops the kind bits and the mask drops the component,
        // which the next line takes from the top four bits.
        const FastPropertyName property(static_cast<int>((bound.kind >> 4) & kPropertyIDMask));
        const int component = static_cast<int>(bound.kind >> 28);
        if (kind == kBindMaterialFloat)
            material->SetFloat(property, value);
        else if (kind == kBindMaterialVectorComponent)
            material->SetVectorComponent(property, component, value);
        else
            material->SetTexEnvComponent(property, component, value);
        return true;
    }
    default:
        return false;
    }
}

// Only the two kinds written through a raw pointer need this. Unbound curves and curves without an
// object are ignored.
void LegacyCurveBinder::NotifyFieldChanged(const BoundCurve& bound)
{
    const uint32_t kind = bound.GetKind();
    if ((kind == kBindFloatField || kind == kBindBoolField) && bound.targetObject != nullptr)
        bound.targetObject->AwakeAfterLoad(kFieldChangedAwakeMode);
}

// Orders by bytes, then by length: "m_Local" against "m_LocalScale" agrees over 7 characters, and
// the shorter one sorts first with -1. Zero means equal.
int LegacyCurveBinder::CompareAttribute(const std::string& a, const char* b)
{
    const size_t bLength = std::strlen(b);
    const size_t common = a.size() < bLength ? a.size() : bLength;
    const int compared = std::memcmp(a.data(), b, common);
    if (compared != 0)
        return compared;
    return a.size() < bLength ? -1 : (a.size() > bLength ? 1 : 0);
}
