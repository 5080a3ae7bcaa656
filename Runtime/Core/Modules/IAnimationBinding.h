#pragma once
// Curves of the animation layer reach the state of other modules' components through bindings:
// a binding turns a curve's path into a 32-bit attribute when the curve is prepared, binds that
// attribute to a target object, and then reads and writes the value. Each binding is registered
// for a class id and a custom binding type with the animation layer's generic binding cache,
// which installs its registration here; without it registrations are dropped. Main thread.

#include <cstdint>
#include <string>
#include <vector>

class Object;

struct GenericBinding;
class IAnimationBinding;
class Transform;

// A curve bound to its target. For the cache's own kinds `targetField` is the float or byte
// written in place; a custom binding keeps in `attribute` whatever BindValue produced for it.
struct BoundCurve
{
    uint32_t attribute = 0;
    Object* targetObject = nullptr;
    void* targetField = nullptr;
    int32_t bindType = 0;
    IAnimationBinding* customBinding = nullptr;
};

enum
{
    // BindValue's type tags of a float and of a bool value; a class id names an object reference.
    kBindFloatValue = 100002,
    kBindBoolValue = 100001,
    kBindFailed = -1
};

// What a BoundCurve's bindType holds besides the custom binding types.
enum
{
    kBoundNothing = 0,
    kBoundFloatField = 5,
    kBoundBoolField = 6,
    kBoundActiveFlag = 7
};

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() {}
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    virtual bool GenerateBinding(const std::string& path, bool isReferenceCurve, uint32_t& attribute) const = 0;
    // The value's type tag, kBindFailed when the target has nothing to bind.
    virtual int BindValue(Object& target, uint32_t attribute, uint32_t& boundAttribute) const = 0;
    virtual std::string SerializedPathToCurveAttribute(Object& target, const char* path) const = 0;
    virtual std::string CurveAttributeToSerializedPath(const BoundCurve& bound) const = 0;
};

// Binds generic curve addresses to the scene: built-in float and bool fields through their type
// trees, script fields through the managed instance's tree, game objects' active flag, and
// everything else through the bindings registered here. One instance, made at start-up by the
// animation layer, which installs its registration as the seam's function.
class GenericBindingCache
{
public:
    enum
    {
        kCustomBindingTypeCount = 25,
        kBuiltinClassCount = 236
    };

    // A null binding takes the registration back.
    typedef void (*RegisterFunction)(int classID, int customBindingType, IAnimationBinding* binding);
    static void SetRegisterFunction(RegisterFunction function);
    static void RegisterIAnimationBinding(int classID, int customBindingType, IAnimationBinding* binding);

    struct CachedBinding
    {
        uint32_t attribute;
        int32_t offset;
        int32_t bindType;
    };
    // One allocation: this header, then `count` entries sorted by attribute.
    struct CachedBindingTable
    {
        void* scriptClass;
        uint32_t classID;
        uint32_t count;
        const CachedBinding* Entries() const { return reinterpret_cast<const CachedBinding*>(this + 1); }
    };

    GenericBindingCache();
    ~GenericBindingCache();
    GenericBindingCache(const GenericBindingCache&) = delete;
    GenericBindingCache& operator=(const GenericBindingCache&) = delete;

    // Types at or above kCustomBindingTypeCount are refused.
    void AddBinding(int classID, int customBindingType, IAnimationBinding* binding);
    IAnimationBinding* GetCustomBinding(int customBindingType) const;

    // kBindFloatValue, kBindBoolValue or kBindFailed.
    int BindGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& bound);
    int BindPPtrGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& bound);

    // Frees every script table; the next bind of a script rebuilds its table.
    void FlushScripts();
    static void FlushScriptBindings();

    static float GetBoundCurveFloatValue(const BoundCurve& bound);
    static void SetBoundCurveFloatValue(const BoundCurve& bound, float value);
    static int32_t GetBoundCurvePPtrValue(const BoundCurve& bound);
    static void SetBoundCurvePPtrValue(const BoundCurve& bound, int32_t instanceID);
    static bool IsDirectFieldBinding(const BoundCurve& bound);
    static void NotifyAnimatedTargetChanged(const BoundCurve& bound);

    // Lower-bound search of the table for the binding's attribute; an exact match fills the
    // record with the field at base plus its offset.
    static int FindCachedBinding(const CachedBindingTable& table, const GenericBinding& binding, Object& target, void* base, BoundCurve& bound);

    size_t GetScriptTableCount() const { return m_ScriptTables.size(); }
    const CachedBindingTable* GetBuiltinTable(int classID) const;

private:
    int BindCustom(const GenericBinding& binding, Transform& transform, BoundCurve& bound);
    int BindScript(const GenericBinding& binding, Transform& transform, BoundCurve& bound);
    int BindBuiltinProperty(const GenericBinding& binding, Transform& transform, BoundCurve& bound);
    Object* FindScriptBehaviour(const GenericBinding& binding, Transform& transform) const;

    struct Registration
    {
        int32_t classID;
        int32_t customBindingType;
    };
    std::vector<Registration> m_Registrations;
    std::vector<IAnimationBinding*> m_CustomBindings;
    std::vector<CachedBindingTable*> m_BuiltinTables;
    std::vector<CachedBindingTable*> m_ScriptTables;
    uint32_t m_IsActiveHash;
};

// Null before start-up and after shutdown.
GenericBindingCache* GetGenericBindingCache();
void SetGenericBindingCache(GenericBindingCache* cache);
