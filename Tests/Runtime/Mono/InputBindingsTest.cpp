// The managed input, gyroscope, compass and location-service members over the shell's input
// store, called through the engine's own managed classes and internal calls.
#include "Platform/CoreLocation/CoreLocation.h"
#include "Runtime/Player/Input/MotionSensors.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"

#include <gtest/gtest.h>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace
{
// Each case puts raw touches, sensor readings or location callbacks into the native stores, then
// reads them back by invoking the managed Input class, so both halves of a binding are checked
// together. SetUp finds that class and gives screen and stores a known state; TearDown resets the
// stores again. Calls go through Call and CallOn when a result is wanted, and through Raised when
// the exception text is what counts. Structs come back as raw bytes, so the native types must
// match the managed layouts.
class InputBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MonoImage* engine = OpenTestImage(TestEnvOr("VARAV_BUILD_DIR", ".") + "/Data/Managed/VaravEngine.dll");
        ASSERT_NE(engine, nullptr);
        input = mono_class_from_name(engine, "VaravEngine", "Input");
        ASSERT_NE(input, nullptr);
        // Remembered so that TearDown destroys only a screen manager made here and leaves one that
        // existed before the case. The flag starts false, so a failed assertion above leaves
        // nothing to destroy.
        ownsScreen = GetScreenManagerPtr() == nullptr;
        if (ownsScreen)
            CreateScreenManager();
        // Twice the view's 320 x 480 in each direction, so a touch at x = 20 in the view must read
        // as 40 screen pixels.
        GetScreenManager().SetSize(640, 960);
        GetScreenManager().SetScreenOrientation(1);
        gameView.width = 320;
        gameView.height = 480;
        ResetInputStoreState();
        ResetShellSensorState();
        // The store gets the address of a fixture member, which stays valid until after TearDown
        // has run.
        SetTouchGameView(&gameView);
    }
    void TearDown() override
    {
        ResetShellSensorState();
        ResetInputStoreState();
        if (ownsScreen)
            DestroyScreenManager();
    }

    MonoObject* Call(const char* method, void** args = nullptr, int argCount = 0) { return CallStatic(input, method, args, argCount); }
    MonoObject* Sensor(const char* property) { return Call(property); }
    // Looks the method up on the object's runtime class by name and argument count alone, so
    // overloads with equally many parameters are not told apart. A managed exception fails the
    // test here instead of being returned.
    MonoObject* CallOn(MonoObject* self, const char* method, void** args = nullptr, int argCount = 0)
    {
        MonoMethod* found = mono_class_get_method_from_name(mono_object_get_class(self), method, argCount);
        EXPECT_NE(found, nullptr) << method;
        if (found == nullptr)
            return nullptr;
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(found, self, args, &exception);
        EXPECT_EQ(exception, nullptr) << method;
        return result;
    }
    // Copies sizeof(T) bytes out of the box, so T must be trivially copyable and exactly as large
    // as the managed value type.
    template <class T>
    static T Unbox(MonoObject* boxed)
    {
        T value;
        std::memcpy(&value, mono_object_unbox(boxed), sizeof(T));
        return value;
    }
    // A managed bool is one byte but mono_bool is an int, so the read takes in neighbouring bytes;
    // the mask keeps only the byte that holds the value.
    static bool Bool(MonoObject* boxed) { return (*static_cast<mono_bool*>(mono_object_unbox(boxed)) & 0xFF) != 0; }
    // The message of the exception the static call raised, or empty. (This host has no engine
    // image loaded as the scripting manager's, so the engine's exception comes as its base type.)
    std::string Raised(const char* method, void** args, int argCount)
    {
        MonoMethod* found = mono_class_get_method_from_name(input, method, argCount);
        EXPECT_NE(found, nullptr) << method;
        if (found == nullptr)
            return "no method";
        // With a place to store it, the exception is handed back by the invoke instead of going
        // unhandled.
        MonoObject* exception = nullptr;
        mono_runtime_invoke(found, nullptr, args, &exception);
        if (exception == nullptr)
            return "";
        MonoClass* klass = mono_object_get_class(exception);
        MonoProperty* message = mono_class_get_property_from_name(klass, "Message");
        MonoString* text = reinterpret_cast<MonoString*>(mono_property_get_value(message, exception, nullptr, nullptr));
        // Mono allocates this buffer, so it is copied into the result before mono_free releases
        // it.
        char* utf8 = mono_string_to_utf8(text);
        std::string result = utf8;
        mono_free(utf8);
        return result;
    }
    PlatformTouch& Finger(float x, float y)
    {
        PlatformTouch& touch = fingers.emplace_back();
        touch.view = &gameView;
        // Equal locations make the finger start without movement.
        touch.location = touch.previousLocation = Vector2f(x, y);
        touch.tapCount = 1;
        return touch;
    }

    MonoClass* input = nullptr;
    bool ownsScreen = false;
    TouchView gameView;
    // A deque because Finger hands out references: emplace_back leaves earlier elements where they
    // are, while a growing vector would move them and break the pointers gathered in a touch list.
    std::deque<PlatformTouch> fingers;
};

TEST_F(InputBindingsTest, TouchesComeOutInSlotOrderWithTheirSlotAsFingerId)
{
    MonoArray* none = reinterpret_cast<MonoArray*>(Call("GetAllTouches"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(mono_array_length(none), 0u);

    std::vector<const PlatformTouch*> down = {&Finger(0, 0), &Finger(10, 10), &Finger(20, 20)};
    UpdateTouchSlotsFromEvent(down, down);
    AdvanceTouchFrame();
    fingers[1].phase = kTouchEnded;
    // Only the lifted finger is in the first list, while the second still names all three.
    UpdateTouchSlotsFromEvent(std::vector<const PlatformTouch*>{&fingers[1]}, down);
    AdvanceTouchFrame();
    AdvanceTouchFrame();

    EXPECT_EQ(Unbox<int>(Call("get_touchCount")), 2);
    MonoArray* all = reinterpret_cast<MonoArray*>(Call("GetAllTouches"));
    ASSERT_EQ(mono_array_length(all), 2u);
    // Reads the managed array's storage in place, stepping by the native sizeof(Touch).
    const Touch* touches = reinterpret_cast<const Touch*>(mono_array_addr_with_size(all, sizeof(Touch), 0));
    EXPECT_EQ(touches[0].fingerId, 0);
    // The array closes up after the middle finger goes, but ids are not renumbered: element 1 is
    // still finger 2.
    EXPECT_EQ(touches[1].fingerId, 2);
    EXPECT_EQ(touches[1].phase, kTouchStationary);
    EXPECT_FLOAT_EQ(touches[1].position.x, 40.0f);
    // The raw position keeps the view's own units and top-left origin: 20 stays 20, neither
    // doubled nor flipped.
    EXPECT_FLOAT_EQ(touches[1].rawPosition.y, 20.0f);
    EXPECT_EQ(touches[0].position.y, 960.0f) << "the top-left corner is the screen's top";

    // With two touches the valid indices are 0 and 1, so these are the nearest misses on either
    // side.
    for (int index : {2, -1})
    {
        void* args[] = {&index};
        EXPECT_EQ(Raised("GetTouch", args, 1), "Index out of bounds.") << index;
    }
}

TEST_F(InputBindingsTest, KeyCodesAndNamesAreChecked)
{
    // The accepted range is 0 to 569; 570 and -1 are the first values outside it.
    const struct
    {
        int code;
        const char* raised;
    } codes[] = {{0, ""}, {1, ""}, {569, ""}, {570, "Invalid KeyCode enum."}, {-1, "Invalid KeyCode enum."}};
    for (const auto& c : codes)
        for (const char* method : {"GetKeyInt", "GetKeyDownInt", "GetKeyUpInt"})
        {
            // A mutable copy, since the argument array holds void* and the table is const.
            int code = c.code;
            void* args[] = {&code};
            EXPECT_EQ(Raised(method, args, 1), c.raised) << method << " " << c.code;
        }
    int zero = 0;
    void* args[] = {&zero};
    EXPECT_FALSE(Bool(Call("GetKeyInt", args, 1)));

    MonoString* unknown = mono_string_new(mono_domain_get(), "no such key");
    // A string is a reference type, so the object pointer itself is the argument, unlike the int
    // above, which is passed by address.
    void* nameArgs[] = {unknown};
    EXPECT_EQ(Raised("GetKeyString", nameArgs, 1), "Input Key named: no such key is unknown");
    MonoString* known = mono_string_new(mono_domain_get(), "a");
    void* knownArgs[] = {known};
    EXPECT_EQ(Raised("GetKeyDownString", knownArgs, 1), "");
    EXPECT_TRUE(Bool(Call("get_mousePresent")));
}

TEST_F(InputBindingsTest, AccelerationEventsOfTheFrame)
{
    PushAccelerationEvent(0.5f, -1.0f, 0.25f, 3.0);
    PushAccelerationEvent(0.0f, 1.0f, 0.0f, 3.5);
    MonoArray* events = reinterpret_cast<MonoArray*>(Call("GetAllAccelerationEvents"));
    ASSERT_EQ(mono_array_length(events), 2u);
    const AccelerationEvent* read = reinterpret_cast<const AccelerationEvent*>(mono_array_addr_with_size(events, sizeof(AccelerationEvent), 0));
    EXPECT_EQ(read[0].x, 0.5f);
    EXPECT_EQ(read[0].z, 0.25f);
    // The delta is the gap between the two timestamps: 3.5 - 3.0 = 0.5.
    EXPECT_EQ(read[1].deltaTime, 0.5f);
    int index = 2;
    void* args[] = {&index};
    EXPECT_EQ(Raised("GetAccelerationEvent", args, 1), "Index out of bounds.");
}

TEST_F(InputBindingsTest, TheGyroscopeStaysOffAndReadsRest)
{
    MonoObject* gyro = Sensor("get_gyroscope");
    ASSERT_NE(gyro, nullptr);
    EXPECT_EQ(Sensor("get_gyroscope"), gyro) << "made once";
    mono_bool on = 1;
    void* args[] = {&on};
    CallOn(gyro, "set_enabled", args, 1);
    EXPECT_FALSE(Bool(CallOn(gyro, "get_enabled")));
    EXPECT_EQ(Unbox<Vector3f>(CallOn(gyro, "get_rotationRate")).x, 0.0f);
    float interval = 0.001f;
    void* intervalArgs[] = {&interval};
    CallOn(gyro, "set_updateInterval", intervalArgs, 1);
    // The requested 0.001 s is not kept; the interval reads back as 1/60 s.
    EXPECT_EQ(Unbox<float>(CallOn(gyro, "get_updateInterval")), 0.016666668f);

    GetScreenManager().SetScreenOrientation(4);
    UpdateMotionSensors();
    const Quaternionf attitude = Unbox<Quaternionf>(CallOn(gyro, "get_attitude"));
    // Equal z and w of size sin 45° describe a quarter turn about z, so the resting attitude
    // follows the screen orientation. Negating all four components would give the same rotation,
    // but the test pins the signs.
    EXPECT_FLOAT_EQ(attitude.z, -0.70710677f);
    EXPECT_FLOAT_EQ(attitude.w, -0.70710677f);
}

TEST_F(InputBindingsTest, LocationBeforeAFixAfterAFailureAndTheCompass)
{
    // Emptied first because the console text is compared whole further down.
    CapturedConsole().clear();
    MonoObject* location = Sensor("get_locationService");
    const LocationRecord before = Unbox<LocationRecord>(CallOn(location, "get_lastData"));
    EXPECT_EQ(before.timestamp, 0.0);
    EXPECT_EQ(before.latitude, 0.0f);
    EXPECT_EQ(CapturedConsole(),
              "Location service updates are not enabled. Check Handheld.locationServiceStatus before querying last location.\n");

    // Passing no arguments selects the parameterless Start.
    CallOn(location, "Start");
    EXPECT_EQ(Unbox<int>(CallOn(location, "get_status")), kLocationStarting);
    // The first delivered fix is what moves the status from starting to running.
    DeliverLocation(CLLocation{1.7e9, 46.25, 7.5, 500, 3, 4});
    EXPECT_EQ(Unbox<int>(CallOn(location, "get_status")), kLocationRunning);
    const LocationRecord fix = Unbox<LocationRecord>(CallOn(location, "get_lastData"));
    EXPECT_EQ(fix.timestamp, 1.7e9);
    EXPECT_EQ(fix.longitude, 7.5f);
    EXPECT_EQ(fix.verticalAccuracy, 4.0f);

    MonoObject* compass = Sensor("get_compass");
    mono_bool on = 1;
    void* args[] = {&on};
    CallOn(compass, "set_enabled", args, 1);
    EXPECT_FALSE(Bool(CallOn(compass, "get_enabled"))) << "until the first heading";
    GetScreenManager().SetScreenOrientation(3);
    DeliverHeading(CLHeading{10, 15, 2, 0, 0, 0, 1.7e9});
    EXPECT_TRUE(Bool(CallOn(compass, "get_enabled")));
    // Orientation 3 adds a quarter turn to the delivered heading: 10 + 90 = 100.
    EXPECT_FLOAT_EQ(Unbox<float>(CallOn(compass, "get_magneticHeading")), 100.0f);
    EXPECT_EQ(Unbox<double>(CallOn(compass, "get_timestamp")), 1.7e9);

    // One failure reaches both services: the location status becomes failed and the compass reads
    // as disabled.
    DeliverLocationFailure(1);
    EXPECT_EQ(Unbox<int>(CallOn(location, "get_status")), kLocationFailed);
    EXPECT_FALSE(Bool(CallOn(compass, "get_enabled")));
    // Failure is not final, as another Start returns the status to starting.
    CallOn(location, "Start");
    EXPECT_EQ(Unbox<int>(CallOn(location, "get_status")), kLocationStarting);
}
}
