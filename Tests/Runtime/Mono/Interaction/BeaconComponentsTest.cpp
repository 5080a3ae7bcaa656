// The beacon components over whole player-loop frames: the receiver object as the floor plan
// makes it, the real plugin behind its "__Internal" imports, reports through the shell's
// send-message queue, sightings from the scripted input file, and the advertising components.
// The demonstration screen draws through the immediate-mode GUI, started as the player starts it,
// with the data folder's skin and font on a real device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/EngineInterface.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

#include "Classes/ScriptedInput.h"
#include "Classes/SendMessageQueue.h"
#include "Platform/CoreBluetooth/CoreBluetooth.h"
#include "Platform/CoreLocation/CoreLocation.h"
#include "Plugins/iOS/BeaconPlugin.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"
#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

namespace
{
// The GUI module joins the program as the player's module list adds it, before the runtime starts.
const bool gBeaconGuiModuleStarted = [] {
    InitializeIMGUIModule();
    AddInternalCallRegistration(&RegisterEventBindings);
    return true;
}();

const char* const kUuid = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0";

CLBeacon MakeBeacon(int major, int minor, int proximity, long rssi, double accuracy)
{
    CLBeacon beacon;
    BeaconUUID::FromString(kUuid, beacon.proximityUUID);
    beacon.major = static_cast<uint16_t>(major);
    beacon.minor = static_cast<uint16_t>(minor);
    beacon.proximity = proximity;
    beacon.rssi = rssi;
    beacon.accuracy = accuracy;
    return beacon;
}

void ResetPlugin()
{
    StopScriptedInput();
    ReleaseBeaconPlugin();
    ResetBeaconDevice();
    ResetBluetoothDevice();
}

class BeaconComponents : public ::testing::Test
{
protected:
    BeaconComponents()
    {
        ResetPlugin();
        InstallSendMessageQueueStage();
        m_World = std::make_unique<InteractionWorld>();
        Beacons("Reset");
    }
    ~BeaconComponents() override
    {
        m_World.reset();
        ResetPlugin();
    }
    std::string Beacons(const char* method) { return m_World->Call("BeaconCases", method); }
    std::string Beacons(const char* method, const std::string& argument) { return m_World->Call("BeaconCases", method, argument); }
    std::string Trace() { return m_World->Call("Trace", "Take"); }
    // The report as the plugin hands it over, delivered by the next frame.
    std::string Deliver(const std::string& report)
    {
        QueueSendMessage("IBeaconReceiver", "RangeBeacons", report.c_str());
        m_World->Step();
        return Trace();
    }
    // The receiver ranging its region, which the device is inside.
    void RangeInside()
    {
        SetBeaconRegionState("home", CLRegionStateInside);
        EXPECT_EQ("IBeaconReceiver", Beacons("Receiver", std::string(kUuid) + " home"));
        Beacons("StartRanging");
        for (int i = 0; i < 3; ++i)
            m_World->Step();
        EXPECT_EQ("started:self", Trace());
    }

    std::unique_ptr<InteractionWorld> m_World;
};

TEST_F(BeaconComponents, RangeBeaconsKeepsTheKnownListAndRaisesFoundLostAndRanged)
{
    ASSERT_EQ("IBeaconReceiver", Beacons("Receiver", "A home"));
    ConsoleCapture console;
    struct Step
    {
        const char* report;
        const char* trace;
        const char* known;
    } steps[] = {
        {"", "", "[]"},
        {"A,1,7,2,-63,1.234567;", "found:self:A:1.7.2.-63.1.234567 ranged:self:[A:1.7.2.-63.1.234567]", "[A:1.7.2.-63.1.234567]"},
        {"B,5,5,1,-80,4;A,1,7,3,-50,0.5;", "found:self:B:5.5.1.-80.4 ranged:self:[B:5.5.1.-80.4 A:1.7.3.-50.0.5]",
         "[B:5.5.1.-80.4 A:1.7.3.-50.0.5]"},
        // The same beacon again: no found event, and it moves to the end with its new values.
        {"A,1,7,2,-60,0.75;B,5,5,1,-80,4;", "ranged:self:[A:1.7.2.-60.0.75 B:5.5.1.-80.4]", "[A:1.7.2.-60.0.75 B:5.5.1.-80.4]"},
        // A new major under a known UUID is found; the old pair stays while its UUID is reported.
        {"A,2,7,2,-70,2;", "found:self:A:2.7.2.-70.2 lost:self:B:5.5.1.-80.4 ranged:self:[A:1.7.2.-60.0.75 A:2.7.2.-70.2]",
         "[A:1.7.2.-60.0.75 A:2.7.2.-70.2]"},
        // Two adjacent entries whose UUID is gone are both lost in the one report.
        {"C,1,1,0,0,0;", "found:self:C:1.1.0.0.0 lost:self:A:1.7.2.-60.0.75 lost:self:A:2.7.2.-70.2 ranged:self:[C:1.1.0.0.0]",
         "[C:1.1.0.0.0]"},
        // A field that is not a number ends the report after the records before it.
        {"D,1,1,0,0,0;E,x,1,0,0,0;F,1,1,0,0,0;", "found:self:D:1.1.0.0.0", "[C:1.1.0.0.0 D:1.1.0.0.0]"},
        {"G,1,1;", "", "[C:1.1.0.0.0 D:1.1.0.0.0]"},
        {"", "", "[C:1.1.0.0.0 D:1.1.0.0.0]"},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(step.trace, Deliver(step.report)) << step.report;
        EXPECT_EQ(step.known, Beacons("Known")) << step.report;
    }
    // The two broken reports were logged by the delivery.
    const std::string logs = console.Text();
    EXPECT_NE(std::string::npos, logs.find("FormatException")) << logs;
    EXPECT_NE(std::string::npos, logs.find("IndexOutOfRangeException")) << logs;
}

TEST_F(BeaconComponents, TheAccuracyIsReadWithAPointWhateverTheCulture)
{
    ASSERT_EQ("1,5", Beacons("Culture", "de-DE"));
    Beacons("Receiver", "A home");
    EXPECT_EQ("found:self:A:1.7.2.-63.1.234567 ranged:self:[A:1.7.2.-63.1.234567]", Deliver("A,1,7,2,-63,1.234567;"));
}

TEST_F(BeaconComponents, StartingAndStoppingRangingAsksThePluginAndCallsBackOnce)
{
    EXPECT_EQ("NullReferenceException", Beacons("ScanUnregistered"));
    Beacons("Receiver", std::string(kUuid) + " home");
    Beacons("StartRanging");
    EXPECT_EQ("started:self", Trace());
    IBeaconReceiver* receiver = GetSharedBeaconReceiver();
    ASSERT_NE(nullptr, receiver);
    EXPECT_TRUE(receiver->log);
    ASSERT_EQ(2u, receiver->beaconRegions.size()) << "the second call adds the region once more";
    EXPECT_EQ("home", receiver->beaconRegions[1].identifier);
    Beacons("StopRanging");
    EXPECT_EQ("stopped:self", Trace());
    EXPECT_TRUE(receiver->beaconRegions.empty());
}

TEST_F(BeaconComponents, AReportReachesTheReceiverAtTheNextFramesDrainNeverDuringTheCallback)
{
    RangeInside();
    EXPECT_EQ(4, GetBeaconRangingStarts("home")) << "each of the two regions is ranged on each inside answer";
    const CLBeacon beacon = MakeBeacon(1, 7, CLProximityNear, -63, 1.234567);
    beacon_sim_emit("home", &beacon, 1);
    EXPECT_EQ("", Trace());
    m_World->Step();
    const std::string seen = std::string(kUuid) + ":1.7.2.-63.1.234567";
    EXPECT_EQ("found:self:" + seen + " ranged:self:[" + seen + "]", Trace());
    // An empty ranging is sent too, and changes nothing.
    beacon_sim_emit("home", nullptr, 0);
    m_World->Step();
    EXPECT_EQ("", Trace());
    EXPECT_EQ("[" + seen + "]", Beacons("Known"));
}

TEST_F(BeaconComponents, TheComponentHearsTheReceiverOnlyWhileItIsEnabled)
{
    Beacons("Receiver", "A home");
    Beacons("Enable", "false");
    EXPECT_EQ("", Deliver("A,1,7,2,-63,1;"));
    Beacons("Enable", "true");
    EXPECT_EQ("ranged:self:[A:1.7.2.-63.1]", Deliver("A,1,7,2,-63,1;")) << "subscribed once again, not twice";
    // Torn down: the scan stops and the object goes at the end of the frame.
    Beacons("Destroy");
    EXPECT_EQ("stopped:self", Trace());
    m_World->Step();
    ConsoleCapture console;
    QueueSendMessage("IBeaconReceiver", "RangeBeacons", "A,1,7,2,-63,1;");
    m_World->Step();
    EXPECT_EQ("", Trace());
    EXPECT_EQ("SendMessage: object IBeaconReceiver not found!\n", console.Text());
}

TEST_F(BeaconComponents, ASightingLineReachesTheReceiverInTheFirstFrameAfterItsTime)
{
    RangeInside();
    std::vector<ScriptedInputTick> ticks;
    std::vector<ScriptedBeaconSighting> sightings;
    std::string error;
    ASSERT_TRUE(ParseScriptedInput("beacon 0.5 home e2c56db5-dffb-48d2-b060-d0f5a71096e0 1 7 near -63 1.234567\n"
                                   "beacon 0.5 home e2c56db5-dffb-48d2-b060-d0f5a71096e0 2 7 far -80 3\n",
                                   ticks, sightings, error))
        << error;
    StartScriptedInputTicks(ticks, sightings);
    const std::string first = std::string(kUuid) + ":1.7.2.-63.1.234567";
    const std::string second = std::string(kUuid) + ":2.7.1.-80.3";
    int frames = 0;
    while (GetTimeManager().GetRealtimeSinceStartup() < 0.5 && frames < 100)
    {
        EXPECT_EQ("", Trace()) << "at " << GetTimeManager().GetRealtimeSinceStartup();
        m_World->Step(0.03, &DeliverScriptedInputTick);
        ++frames;
    }
    EXPECT_EQ("found:self:" + first + " found:self:" + second + " ranged:self:[" + first + " " + second + "]", Trace())
        << "the two lines of one time and region are one report";
}

// The player's own case: the receiver monitors its region while the device is outside it, so
// nothing ranges. A sighting takes the device inside; ranging starts as the receiver hears of the
// entry, and the sighting reaches it a frame later. Later sightings arrive in their own frame.
TEST_F(BeaconComponents, ASightingOutsideItsRegionTakesTheDeviceInsideAndReachesTheReceiverAFrameLater)
{
    EXPECT_EQ("IBeaconReceiver", Beacons("Receiver", std::string(kUuid) + " home"));
    Beacons("StartRanging");
    for (int i = 0; i < 3; ++i)
        m_World->Step();
    EXPECT_EQ("started:self", Trace());
    EXPECT_EQ(0, GetBeaconRangingStarts("home")) << "outside the region nothing ranges";
    std::vector<ScriptedInputTick> ticks;
    std::vector<ScriptedBeaconSighting> sightings;
    std::string error;
    ASSERT_TRUE(ParseScriptedInput("beacon 0.5 home " + std::string(kUuid) + " 1 7 near -63 1.5\n"
                                   "beacon 5 home " + std::string(kUuid) + " 1 7 far -80 3\n",
                                   ticks, sightings, error))
        << error;
    StartScriptedInputTicks(ticks, sightings);
    int frames = 0;
    while (GetTimeManager().GetRealtimeSinceStartup() < 0.5 && frames < 100)
    {
        m_World->Step(0.03, &DeliverScriptedInputTick);
        ++frames;
    }
    EXPECT_EQ(CLRegionStateInside, GetBeaconRegionState("home"));
    EXPECT_EQ(2, GetBeaconRangingStarts("home")) << "the entry ranges each of the receiver's two regions";
    EXPECT_EQ("", Trace()) << "the sighting waits for ranging";
    m_World->Step(0.03, &DeliverScriptedInputTick);
    const std::string first = std::string(kUuid) + ":1.7.2.-63.1.5";
    EXPECT_EQ("found:self:" + first + " ranged:self:[" + first + "]", Trace());
    while (GetTimeManager().GetRealtimeSinceStartup() < 5 && frames < 400)
    {
        EXPECT_EQ("", Trace());
        m_World->Step(0.03, &DeliverScriptedInputTick);
        ++frames;
    }
    EXPECT_EQ("ranged:self:[" + std::string(kUuid) + ":1.7.1.-80.3]", Trace()) << "inside already: in the frame of its time";
}

TEST_F(BeaconComponents, TheBeaconComponentStartsAdvertisingWithTheTransmittersValues)
{
    Beacons("Transmitter", std::string("e2c56db5-dffb-48d2-b060-d0f5a71096e0") + " desk 3 9");
    EXPECT_EQ("e2c56db5-dffb-48d2-b060-d0f5a71096e0 True", Beacons("TransmitterUuid")) << "on a device the flag changes nothing";
    CBAdvertisementData data;
    EXPECT_FALSE(GetBluetoothAdvertisement(data));
    m_World->Step(); // Start: the server is made and asked to transmit
    ASSERT_NE(nullptr, GetSharedBeaconServer());
    EXPECT_TRUE(GetSharedBeaconServer()->shouldLog);
    m_World->Step(); // the radio's state arrives
    ASSERT_TRUE(GetBluetoothAdvertisement(data));
    EXPECT_EQ((CBAdvertisementData{{"uuid", kUuid}, {"major", "3"}, {"minor", "9"}, {"power", "-59"}}), data);
}

TEST_F(BeaconComponents, ABeaconDescribesItselfWithItsProximityName)
{
    EXPECT_EQ("UUID: A major: 1 minor: 7 proximity: Near", Beacons("Describe"));
}

// The demonstration screen over the receiver: three beacons ranged from the scripted input.
class BeaconDemoScreen : public BeaconComponents
{
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    void SetUp() override
    {
        ASSERT_TRUE(gBeaconGuiModuleStarted);
        ASSERT_TRUE(m_Device.Open(kWidth, kHeight));
        ASSERT_EQ(nullptr, GetPersistentManagerPtr());
        CreatePathNamePersistentManager();
        GetBuiltinResourceTable().Initialize();
        SetBaseDirectory(VARAV_DATA_DIR);
        GetPersistentManager().RemapPath("library/varav default resources", std::string(VARAV_DATA_DIR) + "/varav default resources");
        ForgetGUIResources();
        Object* font = GetBuiltinResourceTable().GetResource(Font::kClassID, "Arial.ttf");
        ASSERT_NE(nullptr, font);
        SetBuiltinFontForTests(static_cast<Font*>(font));
        m_World->SetScreenSize(kWidth, kHeight);
        CreateIMGUIManager();
        InstallShellFrameStages();
        GetInputEventQueue().Clear();
    }

    void TearDown() override
    {
        GetInputEventQueue().Clear();
        DestroyIMGUIManager();
        // The laid-out texts hold meshes that go with this case's world.
        ClearTextLayoutCache();
        SetBuiltinFontForTests(nullptr);
        if (GetPersistentManagerPtr() != nullptr)
        {
            for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
                if (Object* loaded = Object::FindLoadedObject(entry.instanceID))
                    DestroyObjectImmediateChecked(loaded, false);
            ForgetGUIResources();
            GetBuiltinResourceTable().Cleanup();
            DestroyPersistentManager();
        }
        // The world's shaders and meshes go before the device they were made on.
        m_World.reset();
    }

    void Frame()
    {
        m_Device.Clear(0, 0, 0, 1);
        m_World->Step(0.03, &DeliverScriptedInputTick);
    }

    // Whether any pixel of the rows from top to bottom (GUI rows, origin top left) between the
    // columns is lit in the last frame.
    bool Lit(int left, int right, int top, int bottom)
    {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (m_Device.Pixel(x, kHeight - 1 - y)[0] > 60)
                    return true;
        return false;
    }

    // The receiver ranging its region, the screen placed beside it and three beacons seen.
    void ShowThreeBeacons()
    {
        RangeInside();
        Beacons("AddDemoScreen");
        std::vector<ScriptedInputTick> ticks;
        std::vector<ScriptedBeaconSighting> sightings;
        std::string error;
        const std::string uuid = std::string(kUuid);
        ASSERT_TRUE(ParseScriptedInput("beacon 0.3 home " + uuid + " 1 7 near -63 1.5\n"
                                       "beacon 0.3 home " + uuid + " 1 8 far -80 3\n"
                                       "beacon 0.3 home " + uuid + " 2 9 immediate -40 0.2\n",
                                       ticks, sightings, error))
            << error;
        StartScriptedInputTicks(ticks, sightings);
        for (int i = 0; i < 30; ++i)
            Frame();
    }

    PbufferGfxDevice m_Device;
};

TEST_F(BeaconDemoScreen, ItScansLogsEachFoundBeaconOnceAndListsTheRangedOnes)
{
    ShowThreeBeacons();
    const std::string logs = m_World->Logs();
    EXPECT_NE(std::string::npos, logs.find("Beacon demo: scanning")) << logs;
    for (const char* pair : {" major: 1 minor: 7 proximity: Near", " major: 1 minor: 8 proximity: Far",
                             " major: 2 minor: 9 proximity: Immediate"})
    {
        const std::string line = std::string("Beacon found: UUID: ") + kUuid + pair;
        const size_t first = logs.find(line);
        EXPECT_NE(std::string::npos, first) << line << "\n" << logs;
        EXPECT_EQ(std::string::npos, logs.find(line, first + 1)) << "once: " << line;
    }
    EXPECT_EQ(std::string::npos, logs.find("Beacon lost")) << logs;
    // The receiver's own component and the screen hear the three events; once the screen has gone,
    // only the component does.
    EXPECT_EQ("2 2 2", Beacons("Subscribers"));
    Beacons("RemoveDemoScreen");
    Frame();
    EXPECT_EQ("1 1 1", Beacons("Subscribers"));
}

TEST_F(BeaconDemoScreen, ItDrawsTheTitleAndTheListInsideTheScrollAreaWithoutAGUIComplaint)
{
    ScriptingLogCapture::Clear();
    ShowThreeBeacons();
    for (int i = 0; i < 30; ++i)
        Frame();
    for (const LoggedEntry& entry : ScriptingLogCapture::Entries())
        EXPECT_EQ(std::string::npos, entry.message.find("GUI")) << entry.message;
    EXPECT_FALSE(ScriptingLogCapture::CallbackContaining("Exception"));
    EXPECT_TRUE(Lit(10, kWidth - 10, 10, 49)) << "the title row";
    EXPECT_FALSE(Lit(0, 9, 0, kHeight - 1)) << "nothing left of the margin";
    EXPECT_FALSE(Lit(0, kWidth - 1, 0, 9)) << "nothing above the title";
    // The first beacon's group starts at the scroll area's top, below the title.
    EXPECT_TRUE(Lit(10, kWidth - 10, 60, 109)) << "the first beacon's labels";
    // The area ends 10 pixels above the bottom: the third beacon's labels run on below it and are
    // cut off there.
    EXPECT_TRUE(Lit(10, kWidth - 10, kHeight - 30, kHeight - 11)) << "the list reaches the area's bottom";
    EXPECT_FALSE(Lit(0, kWidth - 1, kHeight - 10, kHeight - 1)) << "nothing below the area";
    // Font size 25: the title's letters are taller than the skin's own 12-pixel label text.
    int litRows = 0;
    for (int y = 10; y < 50; ++y)
        litRows += Lit(10, 300, y, y) ? 1 : 0;
    EXPECT_GE(litRows, 16) << "a title in 25-point letters";
}

TEST_F(BeaconDemoScreen, TheScrollAreaEndsTenPixelsAboveTheBottomAndHoldsAHundredUnitsPerBeacon)
{
    // On a 240-high screen the area spans 60 .. 230 (170 units) over 300 units of content: it
    // scrolls by 130 at most.
    m_World->SetScreenSize(kWidth, 240);
    ShowThreeBeacons();
    Beacons("ScrollDemoTo", "1000");
    Frame();
    EXPECT_EQ("130", Beacons("DemoScroll"));
    Beacons("ScrollDemoTo", "-50");
    Frame();
    EXPECT_EQ("0", Beacons("DemoScroll"));
}
} // namespace
