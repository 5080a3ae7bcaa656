// The mouse messages over whole player-loop frames: the engine's managed dispatch, run by the
// player loop's mouse step, over scripted cameras, GUI layers and physics queries, delivering
// through the real message sending to script behaviours.
#include <gtest/gtest.h>

#include <mono/metadata/profiler.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Tests/Runtime/Mono/MouseEvents/MouseEventsStandIns.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

// Mono leaves this struct for the embedder to define and passes it back to the callbacks. The
// counter is atomic because managed allocations can come from several threads.
struct _MonoProfiler
{
    std::atomic<long> allocations;
};

namespace
{
using namespace mouse_events_test;

// Every managed allocation of the process is counted; the runtime allows that only when asked
// before it starts, so the profiler is made while the program loads.
_MonoProfiler gProfiler;

void CountAllocation(MonoProfiler* profiler, MonoObject*) { profiler->allocations.fetch_add(1); }

// Keeps whether the runtime agreed to report allocations. Without that answer a count of 0 would
// prove nothing, so the allocation test asserts it first.
const bool gAllocationsCounted = [] {
    MonoProfilerHandle handle = mono_profiler_create(&gProfiler);
    const bool enabled = mono_profiler_enable_allocations() != 0;
    mono_profiler_set_gc_allocation_callback(handle, &CountAllocation);
    return enabled;
}();

void RegisterClasses()
{
    RegisterStandInClasses();
}

const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(
    new ScriptingTestRuntime({.name = "mouse-events", .afterStart = &RegisterScriptedInternalCalls}));

// What the replaced GUI hook answers. It is a global because the hook is a plain function pointer,
// which a lambda can become only without captures.
int gMouseUsedByGUI = 0;

class MouseEventsTest : public ::testing::Test
{
protected:
    // Every test gets its own scripting world. The shared MouseWorld outlives the tests, so it is
    // emptied here before a test adds anything to it.
    MouseEventsTest() : m_World("VARAV_MOUSE_EVENTS_MANAGED_DIR", "MouseEventsScripts", true, &RegisterClasses)
    {
        World() = MouseWorld();
        SetManagerAtIndex(kBuildSettings, CreateManagerFromCode(BuildSettings::GetClassIDStatic()));
        gMouseUsedByGUI = 0;
        m_PreviousEventUsed = GetPlayerLoopStages().imguiEventUsed;
        GetPlayerLoopStages().imguiEventUsed = [] { return gMouseUsedByGUI; };
        // The dispatch keeps its hits in statics for the life of the runtime, and instance IDs
        // start again with every engine, so a record left by an earlier test would name an
        // object of this one.
        CallStaticText(m_World.Script("Hits"), "Forget");
    }

    // This body runs before m_World is destroyed, so the player loop has its former hook back and
    // the shared world has dropped its pointers while the objects still exist.
    ~MouseEventsTest() override
    {
        GetPlayerLoopStages().imguiEventUsed = m_PreviousEventUsed;
        World() = MouseWorld();
    }

    // The component is created by class ID, so T must already be registered; the cast relies on
    // that ID producing a T.
    template <class T>
    T& Add(Varav::GameObject& gameObject)
    {
        T* component = static_cast<T*>(Object::CreateByClassID(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(component);
        return *component;
    }

    // An active game object with a MouseLog behaviour and a 3D collider over the screen rectangle.
    Collider& Target(const char* name, ScreenRect area, float z, int layer = 0)
    {
        Varav::GameObject& gameObject = NewGameObjectWithTransform(name);
        gameObject.SetLayer(layer);
        Collider& collider = Add<Collider>(gameObject);
        collider.area = area;
        collider.z = z;
        AddScriptBehaviour(gameObject, m_World.Script("MouseLog"));
        // Activated last, when the collider and the script are already in place.
        gameObject.Activate();
        World().colliders.push_back(&collider);
        return collider;
    }

    // The 2D counterpart of Target. It sets no layer, so these objects stay on the one a new game
    // object starts with.
    Collider2D& Target2D(const char* name, ScreenRect area, float z)
    {
        Varav::GameObject& gameObject = NewGameObjectWithTransform(name);
        Collider2D& collider = Add<Collider2D>(gameObject);
        collider.area = area;
        collider.z = z;
        AddScriptBehaviour(gameObject, m_World.Script("MouseLog"));
        gameObject.Activate();
        World().colliders2D.push_back(&collider);
        return collider;
    }

    // A camera looking along +z from the depth, listed after the cameras made before it.
    Camera& NewCamera(float rayOriginZ, int clearFlags = 1)
    {
        Varav::GameObject& gameObject = NewGameObjectWithTransform("Camera");
        Camera& camera = Add<Camera>(gameObject);
        camera.rayOriginZ = rayOriginZ;
        camera.clearFlags = clearFlags;
        gameObject.Activate();
        // The position in this list matters: the dispatch goes through the cameras in this order,
        // and a later one can replace or clear an earlier one's hit.
        World().cameras.push_back(&camera);
        return camera;
    }

    // A GUI element with a behaviour of the script on the camera's GUI layer.
    void GUIElementOn(Camera& camera, const char* name, ScreenRect rect, const char* script = "MouseLog")
    {
        // An existing GUI layer is used again, so two elements put on the same camera end up in
        // one layer, in the order they were added.
        GUILayer* layer = static_cast<GUILayer*>(camera.GetGameObject().FindComponentExact(GUILayer::GetClassIDStatic()));
        if (layer == nullptr)
            layer = &Add<GUILayer>(camera.GetGameObject());
        Varav::GameObject& gameObject = NewGameObjectWithTransform(name);
        GUIElement& element = Add<GUIElement>(gameObject);
        element.screenRect = rect;
        AddScriptBehaviour(gameObject, m_World.Script(script));
        gameObject.Activate();
        layer->elements.push_back(&element);
    }

    // One frame with the pointer at (x, y); "down" presses button 0 this frame, "held" keeps it.
    std::string Frame(float x, float y, const char* button = "up")
    {
        World().mousePosition = Vector3f(x, y, 0);
        World().buttonDownThisFrame = std::string(button) == "down";
        // "down" sets this flag as well, so a press is also a hold. Passing "down" in two frames
        // running reports two presses; a button that stays pressed needs "down" and then "held".
        World().buttonHeld = std::string(button) != "up";
        m_World.Frame();
        return m_World.TakeTrace();
    }

    ScriptingTestWorld m_World;
    int (*m_PreviousEventUsed)() = nullptr;
};

// The two rectangles meet at x 100 without sharing it, because Contains leaves out the right edge:
// x 100 belongs to kRight alone.
const ScreenRect kLeft = {0, 0, 100, 100};
const ScreenRect kRight = {100, 0, 100, 100};

TEST_F(MouseEventsTest, TheHitRecordsHaveTheLayoutTheQueriesWrite)
{
    MonoClass* hit = GetMonoManager().GetVaravEngineClass("RaycastHit", true);
    MonoClass* hit2D = GetMonoManager().GetVaravEngineClass("RaycastHit2D", true);
    ASSERT_NE(nullptr, hit);
    ASSERT_NE(nullptr, hit2D);
    const auto offset = [](MonoClass* klass, const char* field) {
        // Mono counts a field's offset from the start of the boxed object, so the object header is
        // taken off. On a 64-bit build m_Distance is reported at 44, and less the 16-byte header
        // that is 28, its place in the struct.
        return mono_field_get_offset(mono_class_get_field_from_name(klass, field)) - sizeof(MonoObject);
    };
    EXPECT_EQ(offsetof(ManagedRaycastHit, distance), offset(hit, "m_Distance"));
    EXPECT_EQ(offsetof(ManagedRaycastHit, collider), offset(hit, "m_Collider"));
    EXPECT_EQ(offsetof(ManagedRaycastHit2D, fraction), offset(hit2D, "m_Fraction"));
    EXPECT_EQ(offsetof(ManagedRaycastHit2D, collider), offset(hit2D, "m_Collider"));
    // The size matters for the 2D record because the ray query steps through a managed array of
    // them; a difference would put every entry after the first in the wrong place.
    EXPECT_EQ(sizeof(ManagedRaycastHit2D), mono_class_value_size(hit2D, nullptr));
}

TEST_F(MouseEventsTest, EnterOverAndExitFollowThePointer)
{
    Target("A", kLeft, 5);
    Target("B", kRight, 5);
    NewCamera(0);
    EXPECT_EQ("A:Enter A:Over", Frame(10, 10));
    EXPECT_EQ("A:Over", Frame(20, 10));
    EXPECT_EQ("A:Exit B:Enter B:Over", Frame(150, 10));
    // x 500 is still inside the camera's 640 wide rectangle but over neither target, so B is left
    // and nothing is entered.
    EXPECT_EQ("B:Exit", Frame(500, 10));
    EXPECT_EQ("", Frame(500, 10));
}

TEST_F(MouseEventsTest, OfTwoCamerasThatHitTheLaterInTheArrayWins)
{
    Target("Near", kLeft, 5);
    Target("Far", kLeft, 55);
    // The camera at 0 meets Near first. For the camera at 50 Near lies behind and Far is 5 away,
    // and its hit replaces the first camera's.
    NewCamera(0);
    NewCamera(50);
    EXPECT_EQ("Far:Enter Far:Over", Frame(10, 10));
}

// A depth-only camera leaves what is behind it visible; one that paints its whole background
// hides the earlier cameras' objects.
TEST_F(MouseEventsTest, ACameraThatMissesKeepsOrHidesTheEarlierHitByItsClearFlags)
{
    const struct
    {
        int clearFlags;
        const char* trace;
    } cases[] = {{1, ""}, {2, ""}, {3, "A:Enter A:Over"}, {4, "A:Enter A:Over"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.clearFlags);
        // Without this the target and cameras of the case before would still answer the queries.
        World() = MouseWorld();
        Target("A", kLeft, 5);
        NewCamera(0);
        // From depth 1000 the target at 5 lies behind this camera, so it always misses, and its
        // clear flags alone decide whether the first camera's hit survives.
        NewCamera(1000, c.clearFlags);
        EXPECT_EQ(c.trace, Frame(10, 10));
        // Moves the pointer off the target so that the dispatch forgets the hit. Otherwise the
        // next case would begin with an Exit for the old object.
        Frame(500, 10);
        m_World.TakeTrace();
    }
}

TEST_F(MouseEventsTest, AnObjectOnLayerTwoIsNeverHit)
{
    // The ignored object is the nearer one and the ray query reports only the nearest, so Behind
    // is reached only if layer 2 is already left out of the mask given to the query.
    Target("Ignored", kLeft, 5, 2);
    Target("Behind", kLeft, 10, 3);
    NewCamera(0);
    EXPECT_EQ("Behind:Enter Behind:Over", Frame(10, 10));
}

TEST_F(MouseEventsTest, TheRayUsesTheCamerasMasksAndFarPlaneAndSkipsPointersOutsideItsRect)
{
    Target("OnLayer3", kLeft, 5, 3);
    Camera& camera = NewCamera(0);
    // Each setting is put back before the next one changes, so every empty trace has a single
    // cause.
    camera.cullingMask = ~(1 << 3);
    EXPECT_EQ("", Frame(10, 10));
    camera.cullingMask = -1;
    camera.eventMask = 1 << 4;
    EXPECT_EQ("", Frame(10, 10));
    camera.eventMask = -1;
    // The target is 5 away, just beyond a far plane at 4.
    camera.farClipPlane = 4;
    EXPECT_EQ("", Frame(10, 10));
    camera.farClipPlane = 100;
    // The camera now covers x from 50 up to 150, so a pointer at 10 lies outside it and one at 60
    // inside, though both are over the target.
    camera.pixelRect = {50, 0, 100, 100};
    EXPECT_EQ("", Frame(10, 10));
    EXPECT_EQ("OnLayer3:Enter OnLayer3:Over", Frame(60, 10));
}

TEST_F(MouseEventsTest, DownOnOneObjectAndUpOverAnotherIsNoButtonPress)
{
    Target("A", kLeft, 5);
    Target("B", kRight, 5);
    NewCamera(0);
    EXPECT_EQ("A:Down A:Enter A:Over", Frame(10, 10, "down"));
    // The drag goes to the object that was pressed, even though the pointer has moved on to B.
    EXPECT_EQ("A:Drag A:Exit B:Enter B:Over", Frame(150, 10, "held"));
    // A gets its Up wherever the button is released, but UpAsButton comes only when the release is
    // over the pressed object, as with B two frames later.
    EXPECT_EQ("A:Up B:Over", Frame(150, 10));
    EXPECT_EQ("B:Down B:Over", Frame(150, 10, "down"));
    EXPECT_EQ("B:UpAsButton B:Up B:Over", Frame(160, 10));
}

TEST_F(MouseEventsTest, WhileTheGUIUsesTheMouseThePreviousHitsAreSentAgain)
{
    Target("A", kLeft, 5);
    NewCamera(0);
    EXPECT_EQ("A:Enter A:Over", Frame(10, 10));
    gMouseUsedByGUI = 1;
    // The pointer has left A, yet A still gets Over and no Exit until the GUI lets go of the
    // mouse.
    EXPECT_EQ("A:Over", Frame(500, 10));
    EXPECT_EQ("A:Over", Frame(500, 10));
    gMouseUsedByGUI = 0;
    EXPECT_EQ("A:Exit", Frame(500, 10));
}

TEST_F(MouseEventsTest, TheGUILayerIsAChannelOfItsOwnEvenWithoutAnEventMask)
{
    Target("Scene", kLeft, 5);
    Camera& camera = NewCamera(0);
    GUIElementOn(camera, "Button", {0, 0, 50, 50});
    // The pointer is over the button and the collider at once. Both get messages, the GUI
    // element's first; at x 60 only the button is left.
    EXPECT_EQ("Button:Enter Button:Over Scene:Enter Scene:Over", Frame(10, 10));
    EXPECT_EQ("Button:Exit Scene:Over", Frame(60, 10));
    camera.eventMask = 0;
    // With an event mask of 0 the button is still entered, and Scene goes on getting Over without
    // a new Enter.
    EXPECT_EQ("Button:Enter Button:Over Scene:Over", Frame(10, 10));
}

TEST_F(MouseEventsTest, AHitOnABodysColliderGoesToTheBody)
{
    Collider& collider = Target("Wheel", kLeft, 5);
    // The car has no collider of its own and can be reached only through the wheel. The wheel
    // carries a MouseLog too, so its silence shows that the message went to the body instead.
    Varav::GameObject& car = NewGameObjectWithTransform("Car");
    collider.attachedRigidbody = &Add<Rigidbody>(car);
    AddScriptBehaviour(car, m_World.Script("MouseLog"));
    car.Activate();
    Collider2D& collider2D = Target2D("Sprite", kRight, 5);
    Varav::GameObject& body2D = NewGameObjectWithTransform("Body2D");
    collider2D.attachedRigidbody = &Add<Rigidbody2D>(body2D);
    AddScriptBehaviour(body2D, m_World.Script("MouseLog"));
    body2D.Activate();
    // Has no body, so it gets the messages itself.
    Target2D("Flat", {200, 0, 100, 100}, 5);
    NewCamera(0);
    EXPECT_EQ("Car:Enter Car:Over", Frame(10, 10));
    EXPECT_EQ("Car:Exit Body2D:Enter Body2D:Over", Frame(150, 10));
    EXPECT_EQ("Body2D:Exit Flat:Enter Flat:Over", Frame(250, 10));
}

TEST_F(MouseEventsTest, FramesAfterTheFirstAllocateNothingOnTheManagedHeap)
{
    ASSERT_TRUE(gAllocationsCounted);
    Varav::GameObject& counted = NewGameObjectWithTransform("Counted");
    Collider& collider = Add<Collider>(counted);
    collider.area = kLeft;
    collider.z = 5;
    World().colliders.push_back(&collider);
    AddScriptBehaviour(counted, m_World.Script("MouseCount"));
    counted.Activate();
    Camera& camera = NewCamera(0);
    // Misses everything from depth 1000 and, with clear flags 3, keeps the first camera's hit, so
    // the measured frames also take that path.
    NewCamera(1000, 3);
    GUIElementOn(camera, "Panel", {0, 0, 10, 10}, "MouseCount");
    // Runs before the count is read, so whatever the dispatch sets up once in its first frame is
    // not counted.
    Frame(5, 5);

    const long before = gProfiler.allocations.load();
    const char* buttons[] = {"down", "held", "held", "up", "up"};
    for (int i = 0; i < 100; ++i)
    {
        // At x 5 the pointer is over both the panel and the collider, at 50 over the collider
        // alone. The position repeats every 3 frames and the buttons every 5, so all 15
        // combinations come up. The world is set directly because Frame would also take the trace
        // each time.
        World().mousePosition = Vector3f(static_cast<float>(i % 3 == 0 ? 5 : 50), 5, 0);
        World().buttonDownThisFrame = buttons[i % 5][0] == 'd';
        World().buttonHeld = buttons[i % 5][0] != 'u';
        m_World.Frame();
    }
    // The counter covers the whole process, so a managed allocation on any thread fails the test.
    // It is read before the trace is taken, which keeps that call out of the count.
    EXPECT_EQ(0, gProfiler.allocations.load() - before);
    EXPECT_EQ("", m_World.TakeTrace());
}
} // namespace
