// The configuration file the simulator serves: an SQLite database holding the plan description
// (JSON text) and the images it names, in the tables the client's configuration reader queries
// (names in ServerLinkConstants). It is built on demand rather than kept as a binary in the tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Tools/HomeServer/FrameCodec.h"

namespace varav::homeserver {

struct DemoImage {
  std::string name;
  std::vector<uint8_t> data;
};

// The simulator's demo credentials; the demo plan is named after the demo user.
inline constexpr std::string_view kDemoUser = "demo";
inline constexpr std::string_view kDemoPassword = "demo";

// The demo plan: kDemoPlanWidth x kDemoPlanHeight plan units (the 4:3 of the player's screen), two levels (Kitchen and Living room,
// then Bedroom); every element stands on the first area of the first level.
inline constexpr int kDemoPlanWidth = 400;
inline constexpr int kDemoPlanHeight = 300;
inline constexpr std::string_view kDemoPlanImage = "plan.png";
// The style atlas: kDemoAtlasSize square white on the left, light grey on the right. A state's
// size is both the element's size in plan units and the part of the atlas in pixels, so no
// element is larger than the white square.
inline constexpr std::string_view kDemoAtlasImage = "style.png";
inline constexpr std::string_view kDemoAtlasResource = "style";
inline constexpr int kDemoAtlasSize = 64;
// Area pictures are named in the plan with a two-character prefix the client drops.
inline constexpr std::string_view kDemoAreaImagePrefix = "a/";

inline constexpr uint32_t kDemoPresenceId = 3030;
inline constexpr uint32_t kDemoPositionId = 3031;
// Definitions whose parameters lie elsewhere (the gauge's, the groups') have ids of their own.
inline constexpr uint32_t kDemoSetPointDefinitionId = 3015;
inline constexpr uint32_t kDemoGaugeDefinitionId = 3101;
inline constexpr uint32_t kDemoDimmerDefinitionId = 3119;
inline constexpr uint32_t kDemoTwoCommandsDefinitionId = 3110;
inline constexpr std::string_view kDemoBeaconUuid = "5A4BCFCE-174E-4BAC-A814-092E77F6B7E5";
inline constexpr std::string_view kDemoBeaconRegion = "varav.demo";
inline constexpr int kDemoBeaconMajor = 1;
inline constexpr int kDemoBeaconMinor = 7;

struct DemoColour {
  uint8_t r = 0, g = 0, b = 0;
};

// One element of the demo plan with its definition: where it stands and how big it is (plan
// units), its looks by state, and the members only its kind reads (key, JSON value).
struct DemoElement {
  std::string name;
  std::string kind;
  uint32_t id = 0;  // the definition's id, the element's parameter id for most kinds
  int mode = 0;
  int x = 0, y = 0;
  int width = 50, height = 40;
  std::vector<DemoColour> states;
  std::vector<std::pair<std::string, std::string>> extras;
};

// One element of every kind, plus a presence and a position element, in plan order.
std::vector<DemoElement> DemoElements();

// Load tests: each element stands on the first area `copies` times (1 to 20, default 1), the copies
// smaller and tiled so that all of them stay visible; every copy shows its original's definition.
void SetDemoElementCopies(int copies);
// The elements as the plan places them: DemoElements() itself for one copy.
std::vector<DemoElement> DemoPlanElements();

// The plan description of the demo home; the revision appears in it, so each revision has its own
// digest. The plan is named after the demo user unless named otherwise.
std::string DemoPlanJson(int revision);
std::string DemoPlanJson(int revision, const std::string& planName);
// The plan picture, the three area pictures and the style atlas, generated.
std::vector<DemoImage> DemoImages();

// The demo installation's parameter table: for each parameter, a frame of the type its values have
// on the wire and the value it holds until someone writes one.
std::vector<Frame> DemoParameters(int revision);

// What the simulator pushes at its n-th slow push: a few state values that change each time.
std::vector<Frame> DemoSlowPushes(int step);

// Parameter ids of the demo's devices.
inline constexpr uint32_t kDemoDimmerLevelId = 3012;   // a level 0 to 1 (float), 0.5
inline constexpr uint32_t kDemoScheduleId = 3014;      // a heating's weekly program (bytes)
inline constexpr uint32_t kDemoHeatingSetPointId = 3015;  // degrees (float), 21.0
inline constexpr uint32_t kDemoOffsetId = 3016;        // a plain number (float), 0.0
inline constexpr uint32_t kDemoCameraStreamId = 3018;  // the test camera's stream (text)
inline constexpr uint32_t kDemoCameraSnapshotId = 3019;  // the test camera's snapshots (text)

// The demo heating's weekly program, 673 bytes: 1 (on), then a set point for each hour of the week,
// Monday 00:00 first, as little-endian singles: 21.0 from 06:00 to 21:59, 17.0 at night.
std::vector<uint8_t> DemoWeeklyProgram();

// The grey of every pixel of the demo camera's snapshots, 8 x 8 pixels each.
inline constexpr int kDemoSnapshotGrey = 160;

// The camera parameters' values when the test camera serves on that port (Camera/CameraHttpServer.h):
// the address and the mode as the client's camera widget reads them, the address escaped for XML.
std::string DemoCameraValue(uint16_t cameraPort, bool snapshots);
std::vector<Frame> DemoCameraParameters(uint16_t cameraPort);
// The value of a stream parameter for the test camera's stream /demo?<query>.
std::string DemoCameraStreamValue(uint16_t cameraPort, const std::string& query);

// Writes a configuration database to path (replacing it). False with *error on failure.
bool WriteConfigurationDatabase(const std::string& path, const std::string& planJson,
                                const std::vector<DemoImage>& images, std::string* error);

// The demo installation's file as bytes, built in a temporary file that is removed again.
bool BuildDemoInstallation(int revision, std::vector<uint8_t>* bytes, std::string* error);

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

}  // namespace varav::homeserver
