// Animator curves on real script behaviours: fields of the managed instance bind and write in
// place, one table per script class, and "m_Enabled" switches the behaviour through its binding.
// Built outside the unity batch: the seam's curve record shares its name with the legacy binder's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"

namespace script_binding_test
{
void RegisterScriptingAndAnimationClassesForScriptBindings()
{
    RegisterAnimationModuleClasses();
}

// Bindings carry the CRC-32 of a path or attribute in place of its text. The terminating zero is
// not part of the hashed bytes.
uint32_t Hash(const char* text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

// Ties the binding cache to the lifetime of a fixture, so each test starts with empty tables.
struct CacheInstalled
{
    CacheInstalled() { CreateGenericBindingCache(); }
    ~CacheInstalled() { DestroyGenericBindingCache(); }
};
} // namespace script_binding_test

using namespace script_binding_test;

class GenericScriptBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BehaviourRuntimeStarted());
        // A registration made while no cache was installed went nowhere.
        UnregisterMonoBehaviourPropertyBinding();
        // Each test has a new cache, so the registration has to be made again for it.
        // Unregistering first clears one that was made earlier.
        RegisterMonoBehaviourPropertyBinding();
        holder = world.NewGameObject("Holder");
        fields = world.AddBehaviour(*holder, "BoundFields");
        other = world.AddBehaviour(*holder, "OtherBoundFields");
        holder->Activate();
        // Gets the first-frame callbacks out of the way, so later traces show only what a test
        // causes.
        world.Frame();
        world.TakeTrace();
    }

    // Describes one curve on a script of the holder. A custom type of 0 looks for a field of the
    // managed instance; MonoBehaviourPropertyBinding::kCustomBindingType goes to the behaviour's
    // own properties instead.
    GenericBinding ScriptBinding(const char* field, const char* className = "BoundFields", int customType = 0)
    {
        GenericBinding binding;
        binding.path = Hash("Holder");
        binding.attribute = Hash(field);
        binding.script = PPtr<Object>(world.ScriptAsset(className)->GetInstanceID());
        binding.classID = MonoBehaviour::kClassID;
        binding.customType = static_cast<uint8_t>(customType);
        return binding;
    }

    // Mono copies the raw bytes of the field into value, so T must have the size of the managed
    // field: MonoBoolean for a managed bool, for example.
    template <class T> T Field(MonoBehaviour* behaviour, const char* name)
    {
        T value{};
        MonoObject* instance = behaviour->GetInstance();
        mono_field_get_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), name), &value);
        return value;
    }

    GenericBindingCache& Cache() { return *GetGenericBindingCache(); }

    // Declared first, so the cache exists before the world is built and is destroyed after it.
    CacheInstalled cache;
    BehaviourWorld world{&RegisterScriptingAndAnimationClassesForScriptBindings};
    Varav::GameObject* holder = nullptr;
    MonoBehaviour* fields = nullptr;
    MonoBehaviour* other = nullptr;
};

TEST_F(GenericScriptBindingTest, ManagedFieldsBindAndWriteInPlace)
{
    const struct
    {
        const char* field;
        int result;
        int bindType;
    } cases[] = {
        {"glow", kBindFloatValue, kBoundFloatField},
        {"lit", kBindBoolValue, kBoundBoolField},
        {"count", kBindFailed, kBoundNothing},
        // The behaviour's own switch lives outside the managed instance: only its binding reaches it.
        {"m_Enabled", kBindFailed, kBoundNothing},
    };
    for (const auto& c : cases)
    {
        BoundCurve bound;
        // A marker that no case expects, so a failed bind must itself have written kBoundNothing
        // for the check to pass.
        bound.bindType = 99;
        EXPECT_EQ(Cache().BindGeneric(ScriptBinding(c.field), *holder->GetTransformPtr(), bound), c.result) << c.field;
        EXPECT_EQ(bound.bindType, c.bindType) << c.field;
        if (c.result != kBindFailed)
        {
            EXPECT_EQ(bound.targetObject, fields) << c.field;
        }
    }

    BoundCurve glow, lit;
    ASSERT_EQ(Cache().BindGeneric(ScriptBinding("glow"), *holder->GetTransformPtr(), glow), kBindFloatValue);
    ASSERT_EQ(Cache().BindGeneric(ScriptBinding("lit"), *holder->GetTransformPtr(), lit), kBindBoolValue);
    GenericBindingCache::SetBoundCurveFloatValue(glow, 2.5f);
    // Any clearly non-zero value sets a bool field, so 0.5 is stored as 1 and not rounded or cut
    // to 0.
    GenericBindingCache::SetBoundCurveFloatValue(lit, 0.5f);
    EXPECT_EQ(Field<float>(fields, "glow"), 2.5f);
    EXPECT_EQ(Field<MonoBoolean>(fields, "lit"), 1);
    EXPECT_EQ(GenericBindingCache::GetBoundCurveFloatValue(glow), 2.5f);
}

// Tables are counted by script class, not by object: two classes give two tables, and a second
// object with BoundFields adds none. A flush empties them and the next bind builds its table anew.
TEST_F(GenericScriptBindingTest, OneTablePerScriptClassSharedAcrossObjectsUntilFlushed)
{
    BoundCurve bound;
    ASSERT_EQ(Cache().BindGeneric(ScriptBinding("glow"), *holder->GetTransformPtr(), bound), kBindFloatValue);
    ASSERT_EQ(Cache().BindGeneric(ScriptBinding("reach", "OtherBoundFields"), *holder->GetTransformPtr(), bound), kBindFloatValue);
    EXPECT_EQ(bound.targetObject, other);
    EXPECT_EQ(Cache().GetScriptTableCount(), 2u);

    // Has the same name as the first object, to agree with the path that ScriptBinding hashes.
    Varav::GameObject* second = world.NewGameObject("Holder");
    MonoBehaviour* secondFields = world.AddBehaviour(*second, "BoundFields");
    second->Activate();
    ASSERT_EQ(Cache().BindGeneric(ScriptBinding("glow"), *second->GetTransformPtr(), bound), kBindFloatValue);
    EXPECT_EQ(bound.targetObject, secondFields);
    EXPECT_EQ(Cache().GetScriptTableCount(), 2u);
    // The shared table's offsets are right for the second instance too.
    GenericBindingCache::SetBoundCurveFloatValue(bound, 7.0f);
    EXPECT_EQ(Field<float>(secondFields, "glow"), 7.0f);
    // The first object's field stays at 0, so the write went to the bound instance and not to
    // whatever the table was built from.
    EXPECT_EQ(Field<float>(fields, "glow"), 0.0f);

    // Puts the cache's callback on the engine's list; invoking that list is what flushes the
    // tables.
    InitializeGenericBindingCallbacks();
    InvokeEngineCallbacks(kAnimationBindingCallbacks);
    EXPECT_EQ(Cache().GetScriptTableCount(), 0u);
    ASSERT_EQ(Cache().BindGeneric(ScriptBinding("glow"), *holder->GetTransformPtr(), bound), kBindFloatValue);
    // Only BoundFields has been bound since the flush, so there is one table and not two.
    EXPECT_EQ(Cache().GetScriptTableCount(), 1u);
}

TEST_F(GenericScriptBindingTest, EnabledCurveSwitchesTheBehaviourOutOfAndBackIntoItsManagers)
{
    BoundCurve bound;
    ASSERT_EQ(Cache().BindGeneric(ScriptBinding("m_Enabled", "BoundFields", MonoBehaviourPropertyBinding::kCustomBindingType),
                                  *holder->GetTransformPtr(), bound),
              kBindBoolValue);
    EXPECT_EQ(bound.bindType, MonoBehaviourPropertyBinding::kCustomBindingType);
    EXPECT_EQ(bound.targetObject, fields);
    EXPECT_EQ(GenericBindingCache::GetBoundCurveFloatValue(bound), 1.0f);

    // A value this close to zero counts as off, while -1 below counts as on: the distance from
    // zero decides, not the sign.
    GenericBindingCache::SetBoundCurveFloatValue(bound, 0.001f);
    EXPECT_FALSE(fields->GetEnabled());
    EXPECT_FALSE(fields->IsAddedToManager());
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "");
    // Reads the state of the switch, not the number last written, so 0.001 comes back as 0.
    EXPECT_EQ(GenericBindingCache::GetBoundCurveFloatValue(bound), 0.0f);

    GenericBindingCache::SetBoundCurveFloatValue(bound, -1.0f);
    EXPECT_TRUE(fields->GetEnabled());
    EXPECT_TRUE(fields->IsAddedToManager());
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "BoundFields.Update");

    // A script the game object does not run binds nothing.
    GenericBinding missing = ScriptBinding("m_Enabled", "ClipPoser", MonoBehaviourPropertyBinding::kCustomBindingType);
    BoundCurve none;
    none.bindType = 99;
    EXPECT_EQ(Cache().BindGeneric(missing, *holder->GetTransformPtr(), none), kBindFailed);
    // Failing on this route leaves the bound curve as it was, whereas a failed field bind above
    // resets the type to kBoundNothing.
    EXPECT_EQ(none.bindType, 99);
}
