// The configuration file the simulator serves: an SQLite database holding the plan description
// (JSON text) and the images it names, in the tables the client's configuration reader queries
// (names in ServerLinkConstants). It is built on demand rather than kept as a binary in the tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/HomeServer/FrameCodec.h"

namespace varav::homeserver {

struct DemoImage {
  std::string name;
  std::vector<uint8_t> data;
};

// The plan description of the demo home; the revision appears in it, so each revision has its own
// digest.
std::string DemoPlanJson(int revision);
std::vector<DemoImage> DemoImages();

// The demo installation's parameter table: for each parameter, a frame of the type its values have
// on the wire and the value it holds until someone writes one. The demo plan places no device
// elements yet; the table already answers for the devices it will hold.
std::vector<Frame> DemoParameters(int revision);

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

// Writes a configuration database to path (replacing it). False with *error on failure.
bool WriteConfigurationDatabase(const std::string& path, const std::string& planJson,
                                const std::vector<DemoImage>& images, std::string* error);

// The demo installation's file as bytes, built in a temporary file that is removed again.
bool BuildDemoInstallation(int revision, std::vector<uint8_t>* bytes, std::string* error);

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

}  // namespace varav::homeserver
