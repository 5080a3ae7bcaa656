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

// The demo home: kDemoPlanWidth x kDemoPlanHeight plan units (the 4:3 of the player's screen), a
// ground floor (kitchen, living room, hall) and a first floor (bedroom, bath). Each area has a
// picture of its room drawn at plan size, so a plan position is a pixel of the area's picture; the
// plan picture shows the whole ground floor.
inline constexpr int kDemoPlanWidth = 1024;
inline constexpr int kDemoPlanHeight = 768;
inline constexpr std::string_view kDemoPlanImage = "plan.png";
// The style atlas: cells of kDemoAtlasSize pixels, kDemoAtlasColumns to a row. Cell 0 is white, so
// a style that names it with a colour shows that colour; cell 1 dark, for the level and tab
// buttons (slate); the others hold the elements' pictograms, drawn dark on white with a white margin of
// kDemoIconMargin pixels. A state's size is both the element's size in plan units and the part of
// the atlas in pixels, so no element is larger than a cell.
inline constexpr std::string_view kDemoAtlasImage = "style.png";
inline constexpr std::string_view kDemoAtlasResource = "style";
inline constexpr int kDemoAtlasSize = 64;
inline constexpr int kDemoAtlasColumns = 8;
inline constexpr int kDemoIconMargin = 12;
// Area pictures are named in the plan with a two-character prefix the client drops.
inline constexpr std::string_view kDemoAreaImagePrefix = "a/";

struct DemoColour {
  uint8_t r = 0, g = 0, b = 0;
};

// One room of the demo home, in plan order: its level, its tab's name, its picture and the
// picture's palette.
struct DemoArea {
  int level = 0;
  std::string name;
  std::string image;
  DemoColour floor, wall, furniture;
};
inline constexpr std::string_view kDemoLevelNames[] = {"Ground floor", "First floor"};
// Each area picture names its level in capitals above the room's top wall, from
// (kDemoWallInset, kDemoLevelTitleTop), in block letters of 6 x 8 pixels times the scale; the plan
// picture behind all areas names none.
inline constexpr int kDemoLevelTitleTop = 4;
inline constexpr int kDemoLevelTitleScale = 3;
std::string DemoLevelTitle(int level);
const std::vector<DemoArea>& DemoAreas();
// Every area picture draws its walls as a band kDemoWallThickness wide, kDemoWallInset from the
// picture's edges; at (kDemoWallSpotX, kDemoWallSpotY), on the left wall, no door or window opens.
inline constexpr int kDemoWallInset = 32;
inline constexpr int kDemoWallThickness = 24;
inline constexpr int kDemoWallSpotX = 44;
inline constexpr int kDemoWallSpotY = 120;

inline constexpr uint32_t kDemoPresenceId = 3030;
inline constexpr uint32_t kDemoPositionId = 3031;
// Definitions whose parameters lie elsewhere (the gauge's, the groups') have ids of their own.
inline constexpr uint32_t kDemoSetPointDefinitionId = 3015;
inline constexpr uint32_t kDemoGaugeDefinitionId = 3101;
inline constexpr uint32_t kDemoDimmerDefinitionId = 3119;
inline constexpr uint32_t kDemoTwoCommandsDefinitionId = 3110;
// The dimmer's switch; its definition styles the off and on buttons of the dimmer's panel.
inline constexpr uint32_t kDemoDimmerSwitchId = 3020;
inline constexpr uint32_t kDemoDimmerGroupLevelId = 3021;
inline constexpr std::string_view kDemoBeaconUuid = "5A4BCFCE-174E-4BAC-A814-092E77F6B7E5";
inline constexpr std::string_view kDemoBeaconRegion = "varav.demo";
inline constexpr int kDemoBeaconMajor = 1;
inline constexpr int kDemoBeaconMinor = 7;

// One element of the demo plan with its definition: where it stands and how big it is (plan
// units), its looks by state, and the members only its kind reads (key, JSON value).
struct DemoElement {
  std::string name;
  std::string kind;
  uint32_t id = 0;  // the definition's id, the element's parameter id for most kinds
  int mode = 0;
  int x = 0, y = 0;
  int width = kDemoAtlasSize, height = kDemoAtlasSize;
  int area = 0;  // the index in DemoAreas()
  int icon = 0;  // the atlas cell of its looks
  std::vector<DemoColour> states;
  std::vector<int> stateIcons;  // a state's own cell where it differs from the icon
  std::vector<std::pair<std::string, std::string>> extras;
};

// One element of every kind, plus a presence and a position element, in plan order: by area, and
// within an area as they are listed.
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
// The plan picture, the area pictures and the style atlas, drawn once and kept.
const std::vector<DemoImage>& DemoImages();

// The demo installation's parameter table: for each parameter, a frame of the type its values have
// on the wire and the value it holds until someone writes one.
std::vector<Frame> DemoParameters(int revision);

// What the simulator pushes at its n-th slow push: a few sensor values that change each time (the
// kitchen window, the message, the temperature), never a value a resident sets.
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
// The same with its plan named for the user the server serves: the client opens the plan named
// after the user it logged in as, so the demo home shows for whichever user the server is given.
bool BuildDemoInstallation(int revision, const std::string& planName, std::vector<uint8_t>* bytes, std::string* error);

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

}  // namespace varav::homeserver
