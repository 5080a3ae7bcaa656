// The managed input, sensor and location cases of Tests/Scripting/VaravEngine/Input, run inside
// the embedded runtime over the engine's own internal calls and a scripting manager that loaded
// VaravEngine.dll, so the bindings raise the engine's own exception type. The cases drive the
// shell's input store through the VaravTests.InputStore calls below, as the shell's touch events,
// display-link ticks, sensor thread and location delegate would.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/CoreLocation/CoreLocation.h"
#include "Runtime/Player/Input/MotionSensors.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Tests/Runtime/Mono/Shared/ManagedCaseRunner.h"
#include "Tests/Runtime/Mono/Shared/ScriptingCaseFolder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingManagerSetUp.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

namespace
{
// The game view is half the screen's size, so touch positions read back doubled and y-flipped.
TouchView gGameView{0.0f, 0.0f, 320.0f, 480.0f};
// Fingers live until the case ends: the slots keep pointers to them after they end.
std::map<int, PlatformTouch> gFingers;
bool gOwnsScreen = false;
std::string gConsole;

int RecordConsole(int, const char* format, va_list args)
{
    char buffer[4096];
    vsnprintf(buffer, sizeof(buffer), format, args);
    gConsole += buffer;
    return 1;
}

void InputStore_Begin()
{
    if (GetInputManagerPtr() == nullptr)
        SetManagerAtIndex(kInputManager, CreateManagerFromCode(InputManager::GetClassIDStatic()));
    GetInputManager().ResetInputState();
    gOwnsScreen = GetScreenManagerPtr() == nullptr;
    if (gOwnsScreen)
        CreateScreenManager();
    GetScreenManager().SetSize(640, 960);
    GetScreenManager().SetScreenOrientation(1);
    gFingers.clear();
    ResetInputStoreState();
    ResetShellSensorState();
    SetTouchGameView(&gGameView);
    gConsole.clear();
    SetConsoleOutputHook(&RecordConsole);
}

void InputStore_End()
{
    SetConsoleOutputHook(nullptr);
    ResetShellSensorState();
    ResetInputStoreState();
    SetTouchGameView(nullptr);
    gFingers.clear();
    if (gOwnsScreen)
        DestroyScreenManager();
    gOwnsScreen = false;
    if (Object* input = GetManagerFromTable(kInputManager))
    {
        SetManagerAtIndex(kInputManager, nullptr);
        DeleteObject(input);
    }
}

// One touch event of one finger, in the game view's points, with every live finger in it.
void InputStore_Finger(int finger, int phase, float x, float y, int taps, double time)
{
    auto [it, began] = gFingers.try_emplace(finger);
    PlatformTouch& touch = it->second;
    touch.view = &gGameView;
    touch.previousLocation = began ? Vector2f(x, y) : touch.location;
    touch.location = Vector2f(x, y);
    touch.phase = phase;
    touch.tapCount = taps;
    touch.timestamp = time;
    std::vector<const PlatformTouch*> all;
    for (const auto& [id, live] : gFingers)
        if ((live.phase != kTouchEnded && live.phase != kTouchCancelled) || id == finger)
            all.push_back(&live);
    const PlatformTouch* changed[] = {&touch};
    UpdateTouchSlotsFromEvent(changed, all);
}

// A display-link tick: the next frame's touches.
void InputStore_NextFrame() { AdvanceTouchFrame(); }

void InputStore_Accelerate(float x, float y, float z, double time) { PushAccelerationEvent(x, y, z, time); }

void InputStore_Key(int code, mono_bool down) { GetInputManager().SetKeyState(code, down != 0); }

void InputStore_Mouse(float x, float y) { GetInputManager().SetMousePosition(Vector2f(x, y)); }

void InputStore_Fix(double timestamp, double latitude, double longitude, double altitude, double horizontal, double vertical)
{
    DeliverLocation(CLLocation{timestamp, latitude, longitude, altitude, horizontal, vertical});
}

void InputStore_Heading(double magnetic, double trueHeading, double accuracy, double timestamp)
{
    DeliverHeading(CLHeading{magnetic, trueHeading, accuracy, 0.0, 0.0, 0.0, timestamp});
}

void InputStore_Typed(MonoString* text) { GetInputManager().SetInputString(ManagedStringToEngineString(text)); }

void InputStore_Orientation(int orientation) { SetDeviceOrientationForShell(orientation); }

// What the engine printed to its console since Begin.
MonoString* InputStore_ConsoleText() { return NewManagedStringFromStdString(gConsole); }
void InputStore_ClearConsole() { gConsole.clear(); }

// The motion records as the per-tick motion update leaves them.
void InputStore_Motion(float rate, float gravity, float user, float attitudeZ)
{
    SetRotationRate(Vector3f(rate, 0.0f, 0.0f));
    SetRotationRateUnbiased(Vector3f(0.0f, rate, 0.0f));
    SetGravity(Vector3f(0.0f, 0.0f, gravity));
    SetUserAcceleration(Vector3f(user, user, 0.0f));
    SetAttitude(Quaternionf(0.0f, 0.0f, attitudeZ, 1.0f));
}

void RegisterInputStoreCalls()
{
#define INPUT_STORE_CALL(name) mono_add_internal_call("VaravTests.InputStore::" #name, reinterpret_cast<const void*>(&InputStore_##name))
    INPUT_STORE_CALL(Begin);
    INPUT_STORE_CALL(End);
    INPUT_STORE_CALL(Finger);
    INPUT_STORE_CALL(NextFrame);
    INPUT_STORE_CALL(Accelerate);
    INPUT_STORE_CALL(Key);
    INPUT_STORE_CALL(Mouse);
    INPUT_STORE_CALL(Fix);
    INPUT_STORE_CALL(Heading);
    INPUT_STORE_CALL(Motion);
    INPUT_STORE_CALL(ConsoleText);
    INPUT_STORE_CALL(Typed);
    INPUT_STORE_CALL(Orientation);
    INPUT_STORE_CALL(ClearConsole);
#undef INPUT_STORE_CALL
}

const auto* gRuntime =
    ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "input", .afterStart = &RegisterInputStoreCalls}));

class ManagedInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartTestEngine();
        MakeScriptingCaseFolder(NextScriptingCaseFolder(), RealEngineWithScripts("VARAV_INPUT_MANAGED_DIR"));
        CreateScriptingManagers();
    }
    void TearDown() override
    {
        CleanupTestEngine();
        ReleaseTestEngine();
    }
    static MonoImage* Scripts()
    {
        MonoManager& manager = GetMonoManager();
        for (size_t i = 0; i < manager.GetAssemblyImageCount(); ++i)
            if (MonoImage* image = manager.GetAssemblyImage(static_cast<int>(i)))
                if (mono_class_from_name(image, "VaravTests", "TestRunner") != nullptr)
                    return image;
        return nullptr;
    }
};

TEST_F(ManagedInput, EveryManagedCasePasses)
{
    MonoImage* scripts = Scripts();
    ASSERT_NE(scripts, nullptr);
    RunEveryManagedCase(scripts, {"VaravTests", "TestRunner", "ListTests", "RunTest"});
}

// Native code copies whole records into these types, so each managed field must sit where the
// shell's record keeps it; the offsets are read from the runtime (a boxed value starts after the
// object header).
TEST_F(ManagedInput, RecordFieldsSitWhereTheShellsRecordsKeepThem)
{
    MonoImage* engine = GetMonoManager().GetEngineImage();
    ASSERT_NE(engine, nullptr);
    const struct
    {
        const char* type;
        std::vector<std::pair<const char*, size_t>> fields;
        size_t size;
    } records[] = {
        {"Touch",
         {{"m_FingerId", offsetof(Touch, fingerId)},
          {"m_Position", offsetof(Touch, position)},
          {"m_RawPosition", offsetof(Touch, rawPosition)},
          {"m_PositionDelta", offsetof(Touch, deltaPosition)},
          {"m_TimeDelta", offsetof(Touch, deltaTime)},
          {"m_TapCount", offsetof(Touch, tapCount)},
          {"m_Phase", offsetof(Touch, phase)}},
         sizeof(Touch)},
        {"AccelerationEvent",
         {{"m_Acceleration", offsetof(AccelerationEvent, x)}, {"m_TimeDelta", offsetof(AccelerationEvent, deltaTime)}},
         sizeof(AccelerationEvent)},
        {"LocationInfo",
         {{"m_Timestamp", offsetof(LocationRecord, timestamp)},
          {"m_Latitude", offsetof(LocationRecord, latitude)},
          {"m_Longitude", offsetof(LocationRecord, longitude)},
          {"m_Altitude", offsetof(LocationRecord, altitude)},
          {"m_HorizontalAccuracy", offsetof(LocationRecord, horizontalAccuracy)},
          {"m_VerticalAccuracy", offsetof(LocationRecord, verticalAccuracy)}},
         sizeof(LocationRecord)},
    };
    const size_t header = sizeof(MonoObject);
    for (const auto& record : records)
    {
        MonoClass* klass = mono_class_from_name(engine, "VaravEngine", record.type);
        ASSERT_NE(klass, nullptr) << record.type;
        for (const auto& [name, offset] : record.fields)
        {
            MonoClassField* field = mono_class_get_field_from_name(klass, name);
            ASSERT_NE(field, nullptr) << record.type << "." << name;
            EXPECT_EQ(mono_field_get_offset(field) - header, offset) << record.type << "." << name;
        }
        uint32_t alignment = 0;
        EXPECT_EQ(static_cast<size_t>(mono_class_value_size(klass, &alignment)), record.size) << record.type;
    }
    EXPECT_EQ(sizeof(Touch), 40u);
    EXPECT_EQ(sizeof(AccelerationEvent), 16u);
    EXPECT_EQ(sizeof(LocationRecord), 28u);
}
} // namespace
