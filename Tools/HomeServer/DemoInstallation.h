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
// on the wire and the value it holds until someone writes one. The demo plan has no device elements
// yet, so the table is empty.
std::vector<Frame> DemoParameters(int revision);

// Writes a configuration database to path (replacing it). False with *error on failure.
bool WriteConfigurationDatabase(const std::string& path, const std::string& planJson,
                                const std::vector<DemoImage>& images, std::string* error);

// The demo installation's file as bytes, built in a temporary file that is removed again.
bool BuildDemoInstallation(int revision, std::vector<uint8_t>* bytes, std::string* error);

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

}  // namespace varav::homeserver
