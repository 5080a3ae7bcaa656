#pragma once
// A registry with the scene classes, the rect transform and a message recorder registered, the
// message registry built and re-parenting hooked to the rect transform; torn down again with every
// object the test left behind.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

// Takes the two rect-transform messages and notes them in RectMessages().
class RectMessageRecorder : public Varav::Component
{
    // 200 is not taken by any engine class, so the registry can hold both.
    DECLARE_OBJECT_CLASS(RectMessageRecorder, Varav::Component, 200)
public:
    RectMessageRecorder(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};

// Every rect-transform message a recorder took, in order, as "object:dimensions" or "object:removed".
std::vector<std::string>& RectMessages();
// The change flags of every transform-changed notification a recorder took, with its object's name.
std::vector<std::pair<std::string, uint32_t>>& TransformChanges();

class UITestScope : public testing::Test
{
public:
    using Hook = void (*)();
    // What a test needs beyond the rect transform. Initialization runs while the message registry
    // is still open to callbacks; cleanup once the objects are gone, before the classes are.
    struct Extra
    {
        std::vector<Hook> registerClasses;
        std::vector<Hook> initializeClasses;
        std::vector<Hook> cleanup;
    };

    explicit UITestScope(const Extra& extra = {});
    ~UITestScope() override;

    // The scope's set-up and teardown alone, for fixtures with another base (the device's).
    static void StartRegistry(const Extra& extra);
    static void StopRegistry(const std::vector<Hook>& cleanup);

    template <class T>
    static T* Add(Varav::GameObject& gameObject)
    {
        T* component = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(component);
        component->ResetToDefaults();
        gameObject.AddComponentInternal(component);
        gameObject.UpdateSupportedMessages();
        return component;
    }

    // A named, inactive game object with a transform (under the parent, when given) and a recorder.
    static Varav::GameObject& MakeRecordedObject(const char* name, Transform* parent = nullptr);

private:
    std::vector<Hook> m_Cleanup;
};
