// Internal calls that take a managed bool, from the modules this program links, each called as the
// runtime calls it but with every byte of the bool's register above its low one set: the runtime
// passes a bool as that one byte, and the native side must see exactly its value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Text/TextMesh.h"
#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

namespace
{
const void* InternalCallOf(const char* className, const char* method, int parameters)
{
    MonoClass* klass = mono_class_from_name(GetMonoManager().GetEngineImage(), "VaravEngine", className);
    MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, parameters) : nullptr;
    return found != nullptr ? mono_lookup_internal_call(found) : nullptr;
}

struct BoolCall
{
    const char* module;
    const char* className;
    const char* method;
    // The component the call is made on, by class name and ID; null for the game object itself,
    // and "static" for a call without a receiver.
    const char* component;
    int componentClassID;
    bool (*read)(Object* target);
};

template <class T, bool (T::*Getter)() const>
bool Read(Object* target)
{
    return (static_cast<T*>(target)->*Getter)();
}

bool ReadActive(Object* target) { return static_cast<Varav::GameObject*>(target)->IsActive(); }
bool ReadLayersIgnored(Object*) { return GetPhysicsManager().GetIgnoreLayerCollision(8, 9); }
bool ReadKinematic(Object* target) { return static_cast<Rigidbody*>(target)->IsKinematic(); }

// The bool's low byte, with every byte above it set to a pattern.
constexpr uint64_t kGarbage = 0xA5C3E1F00F1E3C00ull;

class ManagedBoolArguments : public ::testing::Test
{
protected:
    InteractionWorld world;
};

TEST_F(ManagedBoolArguments, EachCallSeesTheLowByteOfItsRegisterOnly)
{
    const BoolCall calls[] = {
        {"scripting", "GameObject", "set_active", nullptr, 0, &ReadActive},
        {"physics", "Physics", "IgnoreLayerCollision", "static", 0, &ReadLayersIgnored},
        {"camera", "Camera", "set_orthographic", "Camera", Camera::kClassID, &Read<Camera, &Camera::GetOrthographic>},
        {"camera", "Renderer", "set_enabled", "MeshRenderer", MeshRenderer::kClassID, &Read<Renderer, &Renderer::GetEnabled>},
        {"physics", "Collider", "set_isTrigger", "BoxCollider", BoxCollider::kClassID, &Read<Collider, &Collider::GetIsTrigger>},
        {"physics", "Rigidbody", "set_isKinematic", "Rigidbody", Rigidbody::kClassID, &ReadKinematic},
        {"text", "TextMesh", "set_richText", "TextMesh", TextMesh::kClassID, &Read<TextMesh, &TextMesh::GetRichText>},
    };
    for (const BoolCall& c : calls)
    {
        SCOPED_TRACE(std::string(c.module) + ": " + c.className + "." + c.method);
        const bool isStatic = c.component != nullptr && std::string(c.component) == "static";
        // The static call here takes two layers before its bool.
        const void* function = InternalCallOf(c.className, c.method, isStatic ? 3 : 1);
        ASSERT_NE(nullptr, function) << "registered";
        Varav::GameObject* holder =
            isStatic ? nullptr : NewGameObjectWithComponents("holder", c.component != nullptr ? c.component : nullptr, nullptr);
        Object* target = nullptr;
        if (holder != nullptr)
            target = c.component != nullptr ? static_cast<Object*>(holder->FindComponentExact(c.componentClassID)) : holder;
        ASSERT_TRUE(isStatic || target != nullptr);
        MonoObject* self = target != nullptr ? ManagedWrapperOf(target) : nullptr;
        for (const bool value : {true, false, true, false})
        {
            const uint64_t slot = kGarbage | (value ? 1u : 0u);
            if (isStatic)
                reinterpret_cast<void (*)(int, int, uint64_t)>(function)(8, 9, slot);
            else
                reinterpret_cast<void (*)(MonoObject*, uint64_t)>(function)(self, slot);
            EXPECT_EQ(value, c.read(target)) << "called with " << std::hex << slot;
        }
        if (holder != nullptr)
            DestroyGameObjectHierarchy(*holder);
    }
}
} // namespace
