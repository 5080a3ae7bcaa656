// The beacon plugin over our location and Bluetooth layers: the four entry points, the delegate
// callbacks (which come from the frameworks' main queue, never inside an entry point), the report
// text and its hand-over to the send-message queue, and the scripted sightings that feed ranging
// in a running player.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/SendMessageQueue.h"
#include "Platform/CoreBluetooth/CoreBluetooth.h"
#include "Platform/CoreLocation/CoreLocation.h"
#include "Platform/Shell/FrameworkCallbacks.h"
#include "Classes/Host/ScriptedInputFile.h"
#include "Plugins/iOS/BeaconPlugin.h"

namespace
{
const char* const kUuid = "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0";

CLBeacon MakeBeacon(const char* uuid, int major, int minor, int proximity, long rssi, double accuracy)
{
    CLBeacon beacon;
    EXPECT_TRUE(BeaconUUID::FromString(uuid, beacon.proximityUUID)) << uuid;
    beacon.major = static_cast<uint16_t>(major);
    beacon.minor = static_cast<uint16_t>(minor);
    beacon.proximity = proximity;
    beacon.rssi = rssi;
    beacon.accuracy = accuracy;
    return beacon;
}

class BeaconPluginTest : public ::testing::Test
{
protected:
    // The plugin's notes are developers' lines: these cases read them.
    BeaconPluginTest()
    {
        setenv("VARAV_DEBUG_LOG", "1", 1);
        Reset();
    }
    ~BeaconPluginTest() override
    {
        Reset();
        unsetenv("VARAV_DEBUG_LOG");
    }

    static void Reset()
    {
        ReleaseBeaconPlugin();
        ResetBeaconDevice();
        ResetBluetoothDevice();
        TakeMessages();
    }

    // The messages queued for scripts since the last call, as "object.method(text)".
    static std::vector<std::string> TakeMessages()
    {
        SendMessageQueue& queue = GetSendMessageQueue();
        std::vector<std::string> taken;
        Mutex::AutoLock lock(queue.mutex);
        for (SendMessageEntry& entry : queue.entries)
        {
            auto text = [](const SendMessageString& s) { return std::string(s.bytes != nullptr ? s.bytes : "", s.length); };
            taken.push_back(text(entry.objectName) + "." + text(entry.methodName) + "(" + text(entry.argument.text) + ")");
            FreeSendMessageEntry(entry);
        }
        queue.entries.clear();
        return taken;
    }

    // Whatever the plugin told of its work meanwhile (on stdout), or, for the failures, wrote to
    // the system log (stderr).
    static void StartLog() { ::testing::internal::CaptureStdout(); }
    static std::string TakeLog() { return ::testing::internal::GetCapturedStdout(); }
    static void StartFailureLog() { ::testing::internal::CaptureStderr(); }
    static std::string TakeFailureLog() { return ::testing::internal::GetCapturedStderr(); }

    // Monitoring starts, the state is asked for and answered: a frame for each answer.
    static void StartReceiverInside(const char* identifier)
    {
        SetBeaconRegionState(identifier, CLRegionStateInside);
        InitReceiver(kUuid, identifier, false);
        DeliverFrameworkCallbacks();
        DeliverFrameworkCallbacks();
    }
};

TEST_F(BeaconPluginTest, ReportRecordsFollowThePlatformOrderWithTheProximityCodesTurnedRound)
{
    const char* const other = "0e5c8a6b-2f0d-4b4e-9f7a-3c1d2e3f4a5b";
    struct Case
    {
        const char* what;
        std::vector<CLBeacon> beacons;
        std::string report;
    } cases[] = {
        {"near", {MakeBeacon(kUuid, 1, 7, CLProximityNear, -63, 1.234567)}, std::string(kUuid) + ",1,7,2,-63,1.234567;"},
        {"immediate and far",
         {MakeBeacon(kUuid, 65535, 0, CLProximityImmediate, -40, 0.5), MakeBeacon(other, 2, 3, CLProximityFar, -90, 12.0)},
         std::string(kUuid) + ",65535,0,3,-40,0.500000;0E5C8A6B-2F0D-4B4E-9F7A-3C1D2E3F4A5B,2,3,1,-90,12.000000;"},
        {"unknown, accuracy unknown", {MakeBeacon(kUuid, 4, 5, CLProximityUnknown, 0, -1.0)}, std::string(kUuid) + ",4,5,0,0,-1.000000;"},
        {"none", {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.report, FormatBeaconReport(c.beacons)) << c.what;
}

// The report's decimal point is '.', whatever the process's numeric locale says.
TEST_F(BeaconPluginTest, TheAccuracyKeepsItsPointUnderACommaDecimalLocale)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("beacon-locale-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string command = "localedef -i de_DE -f UTF-8 " + (folder / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(command.c_str())) << "localedef (package locales) builds the comma-decimal locale";
    const char* previousPath = std::getenv("LOCPATH");
    const std::string keptPath = previousPath != nullptr ? previousPath : "";
    setenv("LOCPATH", folder.c_str(), 1);
    const std::string keptLocale = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(nullptr, std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));
    char probe[32];
    std::snprintf(probe, sizeof(probe), "%f", 1.5);
    const std::string report = FormatBeaconReport({MakeBeacon(kUuid, 1, 7, CLProximityNear, -63, 1.234567)});
    std::setlocale(LC_NUMERIC, keptLocale.c_str());
    if (previousPath != nullptr)
        setenv("LOCPATH", keptPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
    EXPECT_EQ("1,500000", std::string(probe)) << "the locale is in force";
    EXPECT_EQ(std::string(kUuid) + ",1,7,2,-63,1.234567;", report);
}

TEST_F(BeaconPluginTest, UuidTextsAreReadInEitherCaseAndWrittenInUpperCase)
{
    struct Case
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"e2c56db5-dffb-48d2-b060-d0f5a71096e0", true}, {kUuid, true}, {"E2C56DB5DFFB48D2B060D0F5A71096E0", false},
        {"E2C56DB5-DFFB-48D2-B060-D0F5A71096E", false}, {"E2C56DB5-DFFB-48D2-B060-D0F5A71096E0F", false},
        {"G2C56DB5-DFFB-48D2-B060-D0F5A71096E0", false}, {"E2C56DB5+DFFB-48D2-B060-D0F5A71096E0", false}, {"", false}, {nullptr, false},
    };
    for (const Case& c : cases)
    {
        BeaconUUID uuid;
        ASSERT_EQ(c.valid, BeaconUUID::FromString(c.text, uuid)) << (c.text != nullptr ? c.text : "null");
        if (c.valid)
        {
            EXPECT_EQ(kUuid, uuid.UUIDString());
        }
    }
}

TEST_F(BeaconPluginTest, RangingStartsInsideTheRegionAndReportsReachTheQueueOnlyFromTheMainQueue)
{
    SetBeaconRegionState("home", CLRegionStateInside);
    StartLog();
    InitReceiver("e2c56db5-dffb-48d2-b060-d0f5a71096e0", "home", true);
    // Nothing of the platform answers inside the entry point.
    EXPECT_EQ(0, GetBeaconRangingStarts("home"));
    ASSERT_NE(nullptr, GetSharedBeaconReceiver());
    ASSERT_EQ(1u, GetSharedBeaconReceiver()->locationManager->monitoredRegions().size());
    EXPECT_EQ(kUuid, GetSharedBeaconReceiver()->locationManager->monitoredRegions()[0].proximityUUID.UUIDString());
    DeliverFrameworkCallbacks(); // monitoring started: the state is asked for
    EXPECT_EQ(0, GetBeaconRangingStarts("home"));
    DeliverFrameworkCallbacks(); // inside
    EXPECT_EQ(1, GetBeaconRangingStarts("home"));

    const CLBeacon beacon = MakeBeacon(kUuid, 1, 7, CLProximityNear, -63, 1.234567);
    beacon_sim_emit("home", &beacon, 1);
    beacon_sim_emit("elsewhere", &beacon, 1);
    EXPECT_TRUE(TakeMessages().empty()) << "the report waits for the platform's callback";
    DeliverFrameworkCallbacks();
    beacon_sim_emit("home", nullptr, 0);
    DeliverFrameworkCallbacks();
    const std::string report = std::string(kUuid) + ",1,7,2,-63,1.234567;";
    EXPECT_EQ((std::vector<std::string>{"IBeaconReceiver.RangeBeacons(" + report + ")", "IBeaconReceiver.RangeBeacons()"}), TakeMessages());
    EXPECT_EQ("Started location manager\n"
              "I am inside of region home\n"
              "IOS: Sending " + report + "\n"
              "IOS: Sending \n",
              TakeLog());
}

TEST_F(BeaconPluginTest, OutsideNothingIsRangedUntilTheDeviceEntersAndLeavingStopsIt)
{
    StartLog();
    InitReceiver(kUuid, "home", true);
    DeliverFrameworkCallbacks();
    DeliverFrameworkCallbacks();
    EXPECT_EQ(0, GetBeaconRangingStarts("home"));
    EnterBeaconRegion("elsewhere");
    DeliverFrameworkCallbacks();
    EXPECT_EQ(0, GetBeaconRangingStarts("home"));
    EnterBeaconRegion("home");
    DeliverFrameworkCallbacks();
    EXPECT_EQ(1, GetBeaconRangingStarts("home"));
    ExitBeaconRegion("home");
    DeliverFrameworkCallbacks();
    EXPECT_TRUE(GetSharedBeaconReceiver()->locationManager->rangedRegions().empty());
    const CLBeacon beacon = MakeBeacon(kUuid, 1, 7, CLProximityNear, -63, 1.0);
    beacon_sim_emit("home", &beacon, 1);
    DeliverFrameworkCallbacks();
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ("Started location manager\nI am outside of any region\n", TakeLog());
}

TEST_F(BeaconPluginTest, ASecondInitReceiverAddsTheSameRegionAgainAndEnteringRangesTwice)
{
    SetBeaconRegionState("home", CLRegionStateInside);
    InitReceiver(kUuid, "home", false);
    IBeaconReceiver* receiver = GetSharedBeaconReceiver();
    // The second call keeps the receiver and its log flag.
    StartLog();
    InitReceiver(kUuid, "home", true);
    EXPECT_EQ(receiver, GetSharedBeaconReceiver());
    EXPECT_FALSE(receiver->log);
    ASSERT_EQ(2u, receiver->beaconRegions.size());
    EXPECT_EQ(receiver->beaconRegions[0], receiver->beaconRegions[1]);
    EXPECT_FALSE(receiver->beaconRegions[0].hasMajor || receiver->beaconRegions[0].hasMinor);
    DeliverFrameworkCallbacks();
    DeliverFrameworkCallbacks();
    // Each monitoring start asks for the state, and each inside answer ranges every region of the identifier.
    EXPECT_EQ(4, GetBeaconRangingStarts("home"));
    EnterBeaconRegion("home");
    DeliverFrameworkCallbacks();
    EXPECT_EQ(6, GetBeaconRangingStarts("home"));
    EXPECT_EQ("", TakeLog());
}

TEST_F(BeaconPluginTest, StopIOSScanForgetsTheRegionsWhileReportsMayStillArrive)
{
    StopIOSScan(); // no receiver yet: nothing happens
    EXPECT_EQ(nullptr, GetSharedBeaconReceiver());
    StartReceiverInside("home");
    StopIOSScan();
    IBeaconReceiver* receiver = GetSharedBeaconReceiver();
    EXPECT_TRUE(receiver->beaconRegions.empty());
    EXPECT_TRUE(receiver->locationManager->monitoredRegions().empty());
    const CLBeacon beacon = MakeBeacon(kUuid, 1, 7, CLProximityFar, -80, 3.0);
    beacon_sim_emit("home", &beacon, 1);
    DeliverFrameworkCallbacks();
    EXPECT_EQ(1u, TakeMessages().size()) << "ranging under way goes on";
    // A later scan starts again on the same receiver.
    InitReceiver(kUuid, "home", false);
    EXPECT_EQ(receiver, GetSharedBeaconReceiver());
    EXPECT_EQ(1u, receiver->beaconRegions.size());
}

TEST_F(BeaconPluginTest, AnInvalidUuidStartsNothingAndLeavesOneLine)
{
    StartFailureLog();
    InitReceiver("not-a-uuid", "home", true);
    InitBeaconServer("", "home", true, 1, 2);
    Transmit(true);
    DeliverFrameworkCallbacks();
    EXPECT_EQ(nullptr, GetSharedBeaconReceiver());
    EXPECT_EQ(nullptr, GetSharedBeaconServer());
    EXPECT_EQ("InitReceiver: \"not-a-uuid\" is not a UUID; nothing started\n"
              "InitBeaconServer: \"\" is not a UUID; nothing started\n",
              TakeFailureLog());
    // A good receiver stays what it was when a bad text follows.
    StartReceiverInside("home");
    InitReceiver("bad", "other", false);
    EXPECT_EQ(1u, GetSharedBeaconReceiver()->beaconRegions.size());
}

TEST_F(BeaconPluginTest, AdvertisingWaitsForTheRadioAndStopsWhenItGoesOff)
{
    SetBluetoothState(CBManagerStatePoweredOff);
    StartLog();
    Transmit(true); // no server yet: nothing
    InitBeaconServer("e2c56db5-dffb-48d2-b060-d0f5a71096e0", "desk", true, 70000, -1);
    Transmit(true);
    DeliverFrameworkCallbacks();
    CBAdvertisementData data;
    EXPECT_FALSE(GetBluetoothAdvertisement(data)) << "the radio is off";
    SetBluetoothState(CBManagerStatePoweredOn);
    EXPECT_FALSE(GetBluetoothAdvertisement(data)) << "the manager hears of it on the main queue";
    DeliverFrameworkCallbacks();
    ASSERT_TRUE(GetBluetoothAdvertisement(data));
    // Major and minor are cut to 16 bits; the device's own measured power is used.
    EXPECT_EQ((CBAdvertisementData{{"uuid", kUuid}, {"major", "4464"}, {"minor", "65535"}, {"power", "-59"}}), data);
    SetBluetoothState(CBManagerStateUnauthorized);
    DeliverFrameworkCallbacks();
    EXPECT_TRUE(GetBluetoothAdvertisement(data)) << "other states change nothing";
    SetBluetoothState(CBManagerStatePoweredOff);
    DeliverFrameworkCallbacks();
    EXPECT_FALSE(GetBluetoothAdvertisement(data));
    SetBluetoothState(CBManagerStatePoweredOn);
    DeliverFrameworkCallbacks();
    EXPECT_TRUE(GetBluetoothAdvertisement(data)) << "switched on again, it advertises again";
    EXPECT_EQ("Initialised IBeaconServer with region desk, uuid " + std::string(kUuid) + ", major 70000 and minor -1\n"
              "IOS: Stopping advertisement\n"
              "IOS: Starting to advertise\n"
              "IOS: Stopping advertisement\n"
              "IOS: Starting to advertise\n",
              TakeLog());
}

TEST_F(BeaconPluginTest, TransmitFalseAlwaysLogsAndANewServerReleasesTheOldManager)
{
    InitBeaconServer(kUuid, "desk", false, 1, 2);
    Transmit(true);
    DeliverFrameworkCallbacks();
    CBAdvertisementData data;
    ASSERT_TRUE(GetBluetoothAdvertisement(data));
    StartLog();
    Transmit(false);
    EXPECT_FALSE(GetBluetoothAdvertisement(data));
    EXPECT_EQ("IOS: Stopping advertisement\n", TakeLog()) << "written whatever the logging flag";

    Transmit(true);
    DeliverFrameworkCallbacks();
    ASSERT_TRUE(GetBluetoothAdvertisement(data));
    InitBeaconServer(kUuid, "desk", false, 3, 4);
    EXPECT_FALSE(GetBluetoothAdvertisement(data)) << "the old server took its manager with it";
    Transmit(true);
    DeliverFrameworkCallbacks();
    ASSERT_TRUE(GetBluetoothAdvertisement(data));
    EXPECT_EQ("3", data["major"]);
}

TEST_F(BeaconPluginTest, SightingLinesAreCheckedAndGroupedByTimeAndRegion)
{
    std::vector<ScriptedInputTick> ticks;
    std::vector<ScriptedBeaconSighting> sightings;
    std::string error;
    ASSERT_TRUE(ParseScriptedInput("beacon 0.5 home e2c56db5-dffb-48d2-b060-d0f5a71096e0 1 7 near -63 1.234567\n"
                                   "tick 0\n"
                                   "beacon 0.5 home " + std::string(kUuid) + " 2 8 far -90 9\n"
                                   "beacon 1 home " + std::string(kUuid) + " 65535 0 immediate 0 -1\n",
                                   ticks, sightings, error))
        << error;
    ASSERT_EQ(3u, sightings.size());
    EXPECT_EQ(kUuid, sightings[0].uuid);
    EXPECT_EQ(CLProximityNear, sightings[0].proximity);
    EXPECT_EQ(CLProximityImmediate, sightings[2].proximity);
    EXPECT_EQ(1u, ticks.size());

    const std::string uuid = std::string(" ") + kUuid + " ";
    struct Case
    {
        std::string line;
        const char* why;
    } refused[] = {
        {"beacon 0.5 home" + uuid + "1 7 near -63", "a field missing"},
        {"beacon 0.5 home" + uuid + "1 7 near -63 1 x", "a field too many"},
        {"beacon -1 home" + uuid + "1 7 near -63 1", "negative time"},
        {"beacon 0.5 home E2C56DB5 1 7 near -63 1", "not a UUID"},
        {"beacon 0.5 home" + uuid + "65536 7 near -63 1", "major too large"},
        {"beacon 0.5 home" + uuid + "1 -1 near -63 1", "minor below 0"},
        {"beacon 0.5 home" + uuid + "1 7 close -63 1", "no such proximity"},
        {"beacon 0.5 home" + uuid + "1 7 near -300 1", "RSSI out of bounds"},
        {"beacon 0.5 home" + uuid + "1 7 near -63 1e7", "accuracy out of bounds"},
        {"beacon 0.5 home" + uuid + "1 7 near -63 nan", "accuracy not a number"},
        {"beacon 0.5 " + std::string(65, 'r') + uuid + "1 7 near -63 1", "identifier too long"},
        {"beacon 2 home" + uuid + "1 7 near -63 1\nbeacon 1 home" + uuid + "1 7 near -63 1", "time going backwards"},
    };
    for (const Case& c : refused)
    {
        EXPECT_FALSE(ParseScriptedInput(c.line, ticks, sightings, error)) << c.why;
        EXPECT_TRUE(sightings.empty()) << c.why;
    }
}
} // namespace
