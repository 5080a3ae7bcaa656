#include "Tools/HomeServer/DemoInstallation.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "Tools/HomeServer/ServerLinkConstants.h"

namespace varav::homeserver {

namespace {

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

bool Fail(sqlite3* db, const char* what, std::string* error) {
  if (error) *error = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database");
  return false;
}

bool Exec(sqlite3* db, const std::string& sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  if (error) *error = sql + ": " + (message ? message : "failed");
  sqlite3_free(message);
  return false;
}

Statement Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return Statement{};
  return Statement{s};
}

std::string Text(std::string_view v) { return std::string(v); }

}  // namespace

namespace {

// ---- pictures --------------------------------------------------------------------------------

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void Append32(std::vector<uint8_t>* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

void AppendChunk(std::vector<uint8_t>* out, const char* type, const std::vector<uint8_t>& data) {
  Append32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out->insert(out->end(), body.begin(), body.end());
  Append32(out, Crc32(body.data(), body.size()));
}

// An RGB picture as a PNG whose deflate stream holds stored blocks only: no compressor needed,
// and the pictures are small.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgb.begin() + size_t(y) * width * 3, rgb.begin() + size_t(y + 1) * width * 3);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  for (size_t at = 0; at < raw.size() || at == 0;) {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
    if (last) break;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Append32(&z, (b << 16) | a);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  Append32(&header, static_cast<uint32_t>(width));
  Append32(&header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
  AppendChunk(&png, "IHDR", header);
  AppendChunk(&png, "IDAT", z);
  AppendChunk(&png, "IEND", {});
  return png;
}

std::vector<uint8_t> Solid(int width, int height, DemoColour c) {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {c.r, c.g, c.b});
  return rgb;
}

// The style atlas: its left half is white, so a style that names it with a colour shows that
// colour; its right half light grey, for the level and tab buttons.
std::vector<uint8_t> StyleAtlas() {
  const int w = kDemoAtlasSize * 2, h = kDemoAtlasSize;
  std::vector<uint8_t> rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t v = x < kDemoAtlasSize ? 255 : 224;
      rgb.insert(rgb.end(), {v, v, v});
    }
  return EncodePng(w, h, rgb);
}

// ---- the plan description --------------------------------------------------------------------

std::string Q(std::string_view text) { return "\"" + std::string(text) + "\""; }
std::string Member(std::string_view key, const std::string& value) { return Q(key) + ":" + value; }
std::string Int(long v) { return std::to_string(v); }

std::string Object(std::initializer_list<std::string> members) {
  std::string out = "{";
  for (const std::string& m : members) {
    if (m.empty()) continue;
    if (out.size() > 1) out += ",";
    out += m;
  }
  return out + "}";
}

std::string List(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}

std::string Colour(DemoColour c) {
  return Object({Member(link::PlanKeyRed, Int(c.r)), Member(link::PlanKeyGreen, Int(c.g)),
                 Member(link::PlanKeyBlue, Int(c.b))});
}

// A look: a part of the atlas (left half white, right half grey), in the colour given.
std::string Style(DemoColour colour, bool grey, int width, int height) {
  return Object({Member(link::PlanKeyImage, Q(kDemoAtlasResource)),
                 Member(link::PlanKeyPosition, Object({Member(link::PlanKeyX, Int(grey ? -kDemoAtlasSize : 0)),
                                                        Member(link::PlanKeyY, "0")})),
                 Member(link::PlanKeySize, Object({Member(link::PlanKeyWidth, Int(width)),
                                                    Member(link::PlanKeyHeight, Int(height))})),
                 Member(link::PlanKeyUseColour, "true"), Member(link::PlanKeyColour, Colour(colour)),
                 Member(link::PlanKeyScale, "1")});
}

const DemoColour kWhite{255, 255, 255};

std::string Element(const DemoElement& e) {
  std::vector<std::string> states;
  for (const DemoColour& c : e.states) states.push_back(Style(c, false, e.width, e.height));
  return Object({Member(link::PlanKeyName, Q(e.name)), Member(link::PlanKeyScale, "1"),
                 Member(link::PlanKeyFactorX, "1"), Member(link::PlanKeyFactorY, "1"),
                 Member(link::PlanKeyMode, Int(e.mode)), Member(link::PlanKeyDefinitionReference, Q(std::to_string(e.id))),
                 Member(link::PlanKeyPosition, Object({Member(link::PlanKeyX, Int(e.x)), Member(link::PlanKeyY, Int(e.y))})),
                 Member(link::PlanKeyStates, List(states))});
}

std::string Area(const std::string& name, const std::string& image, DemoColour colour,
                 const std::vector<std::string>& elements) {
  return Object({Member(link::PlanKeyName, Q(name)), Member(link::PlanKeyAreaImage, Q(std::string(kDemoAreaImagePrefix) + image)),
                 Member(link::PlanKeyColour, Colour(colour)), Member(link::PlanKeyStyle, Style(kWhite, true, 32, 32)),
                 Member(link::PlanKeyElements, List(elements))});
}

std::string Level(const std::string& name, const std::vector<std::string>& areas) {
  return Object({Member(link::PlanKeyName, Q(name)), Member(link::PlanKeyStyle, Style(kWhite, true, 32, 32)),
                 Member(link::PlanKeyAreas, List(areas))});
}

// The configuration text of a definition, a JSON document as a JSON text.
std::string Settings(const std::string& members) {
  std::string inner = Object({Member(link::PlanKeySettings, members)});
  std::string escaped;
  for (char c : inner) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return "\"" + escaped + "\"";
}

std::string Definition(const DemoElement& e) {
  std::vector<std::string> members = {Member(link::PlanKeyId, Q(std::to_string(e.id))),
                                      Member(link::PlanKeyKind, Q(e.kind)), Member(link::PlanKeyLabel, Q(e.name))};
  for (const auto& [key, value] : e.extras) members.push_back(Member(key, value));
  std::string out = "{";
  for (size_t i = 0; i < members.size(); ++i) out += (i ? "," : "") + members[i];
  return out + "}";
}

DemoElement Make(std::string name, std::string_view kind, uint32_t id, std::vector<DemoColour> states) {
  DemoElement e;
  e.name = std::move(name);
  e.kind = std::string(kind);
  e.id = id;
  e.states = std::move(states);
  return e;
}

uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

std::vector<DemoElement> DemoElements() {
  // Solid, far-apart colours: each element is told from the others and from the pictures by its colour.
  std::vector<DemoElement> all = {
      Make("Switch", link::PlanKindSwitch, 3013, {{200, 30, 30}, {30, 200, 30}}),
      Make("Door code", link::PlanKindCodeSwitch, 3008, {{120, 0, 160}, {250, 200, 0}}),
      Make("Colour light", link::PlanKindColour, 3002, {{255, 120, 0}}),
      Make("Selector", link::PlanKindSelector, 3003, {{0, 90, 200}, {0, 200, 200}}),
      Make("Trigger", link::PlanKindTrigger, 3004, {{230, 0, 120}}),
      Make("Push button", link::PlanKindPushButton, 3009, {{90, 60, 20}, {160, 110, 40}}),
      Make("Gauge", link::PlanKindGauge, 3001, {{0, 255, 0}}),
      Make("State display", link::PlanKindStateDisplay, 3005, {{20, 20, 120}, {240, 240, 0}}),
      Make("State label", link::PlanKindStateLabel, 3007, {{100, 100, 0}, {0, 100, 100}}),
      Make("Scene", link::PlanKindScene, 3011, {{150, 0, 0}, {0, 150, 0}}),
      Make("Alarm", link::PlanKindAlarm, 3017, {{255, 0, 255}, {120, 120, 255}}),
      Make("Level slider", link::PlanKindLevel, 3012, {{0, 60, 60}}),
      Make("Weekly program", link::PlanKindWeeklyProgram, 3014, {{60, 0, 60}}),
      Make("Camera", link::PlanKindCamera, 3019, {{40, 40, 40}}),
      Make("Number", link::PlanKindNumber, 3016, {{0, 0, 255}}),
      Make("Set point", link::PlanKindNumber, 3015, {{255, 60, 60}}),
      Make("Text display", link::PlanKindTextDisplay, 3006, {{0, 130, 70}}),
      Make("Dimmer", link::PlanKindDimmer, 3020, {{255, 180, 120}}),
      Make("Two commands", link::PlanKindTwoCommands, 3010, {{120, 255, 180}}),
      Make("Label", link::PlanKindText, 3023, {{180, 120, 255}}),
      Make("Link", link::PlanKindLink, 3024, {{0, 0, 0}}),
      Make("Presence", link::PlanKindText, kDemoPresenceId, {{255, 255, 0}}),
      Make("Position", link::PlanKindText, kDemoPositionId, {{0, 255, 255}}),
  };
  for (DemoElement& e : all) {
    const std::string_view kind = e.kind;
    if (kind == link::PlanKindCodeSwitch) e.extras.push_back({std::string(link::PlanKeyAccessCode), Q("2468")});
    if (kind == link::PlanKindStateLabel) {
      e.extras.push_back({std::string(link::PlanStateTextPrefix) + "0", Q("Closed")});
      e.extras.push_back({std::string(link::PlanStateColourPrefix) + "0", Q(std::string(link::PlanColourMark) + "FFFFFF")});
      e.extras.push_back({std::string(link::PlanStateTextPrefix) + "1", Q("Open")});
      e.extras.push_back({std::string(link::PlanStateColourPrefix) + "1", Q(std::string(link::PlanColourMark) + "FF8000")});
    }
    if (e.name == "Set point") {
      e.extras.push_back({std::string(link::PlanKeyDisplay), Q(link::PlanDisplaySetPoint)});
      e.id = kDemoSetPointDefinitionId;
    }
    if (kind == link::PlanKindGauge) {
      e.extras.push_back({std::string(link::PlanKeyGaugeList),
                          List({Object({Member(link::PlanKeyGaugeId, Int(3001))})})});
      e.extras.push_back({std::string(link::PlanKeyGaugeMinimum), "0"});
      e.extras.push_back({std::string(link::PlanKeyGaugeMaximum), "40"});
      e.extras.push_back({std::string(link::PlanKeyGaugeSegments), "10"});
      e.extras.push_back({std::string(link::PlanKeyGaugeLayout), "0"});
      e.extras.push_back({std::string(link::PlanKeyGaugeDirection), "0"});
      e.id = kDemoGaugeDefinitionId;
    }
    if (kind == link::PlanKindDimmer) {
      e.extras.push_back({std::string(link::PlanKeyGroup), Q(link::PlanGroupDimmer)});
      e.extras.push_back({std::string(link::PlanKeyGroupList),
                          List({Object({Member(link::PlanKindSwitch, Int(3020))}),
                                Object({Member(link::PlanKeyGroupLevel, Int(3021))})})});
      e.id = kDemoDimmerDefinitionId;
    }
    if (kind == link::PlanKindTwoCommands) {
      e.extras.push_back({std::string(link::PlanKeyGroup), Q(link::PlanKindTwoCommands)});
      e.extras.push_back({std::string(link::PlanKeyGroupList), List({Int(3010), Int(3022)})});
      e.id = kDemoTwoCommandsDefinitionId;
    }
    if (kind == link::PlanKindLink) e.extras.push_back({std::string(link::PlanKeyAddress), Q("https://example.org/")});
    if (e.id == kDemoPresenceId)
      e.extras.push_back({std::string(link::PlanKeyConfiguration),
                          Settings(Object({Member(link::PlanKeyMode, Q(link::PlanModePresence)),
                                           Member(link::PlanKeyUuid, Q(kDemoBeaconUuid)),
                                           Member(link::PlanKeyRegion, Q(kDemoBeaconRegion)),
                                           Member(link::PlanKeyMinor, Int(kDemoBeaconMinor)),
                                           Member(link::PlanKeyMajor, Int(kDemoBeaconMajor))}))});
    if (e.id == kDemoPositionId)
      e.extras.push_back({std::string(link::PlanKeyConfiguration),
                          Settings(Object({Member(link::PlanKeyMode, Q(link::PlanModePosition))}))});
  }
  // Six to a row on the first area of the first level, each 50 x 40 plan units.
  for (size_t i = 0; i < all.size(); ++i) {
    all[i].x = 10 + 65 * static_cast<int>(i % 6);
    all[i].y = 20 + 70 * static_cast<int>(i / 6);
  }
  return all;
}

namespace {
int g_elementCopies = 1;
}  // namespace

void SetDemoElementCopies(int copies) { g_elementCopies = std::clamp(copies, 1, 20); }

std::vector<DemoElement> DemoPlanElements() {
  std::vector<DemoElement> all = DemoElements();
  if (g_elementCopies == 1) return all;
  // A grid over the plan below its top 20 units, about as many columns as the plan's shape
  // asks for; each element keeps four fifths of its cell.
  const int count = static_cast<int>(all.size()) * g_elementCopies;
  int columns = 1;
  while (columns * columns * (kDemoPlanHeight - 20) < count * kDemoPlanWidth) ++columns;
  const int rows = (count + columns - 1) / columns;
  const int cellWidth = kDemoPlanWidth / columns, cellHeight = (kDemoPlanHeight - 20) / rows;
  std::vector<DemoElement> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    DemoElement e = all[static_cast<size_t>(i) % all.size()];
    if (i >= static_cast<int>(all.size())) e.name += " " + std::to_string(i / all.size() + 1);
    e.width = std::max(4, cellWidth * 4 / 5);
    e.height = std::max(4, cellHeight * 4 / 5);
    e.x = (i % columns) * cellWidth + 1;
    e.y = 20 + (i / columns) * cellHeight;
    out.push_back(std::move(e));
  }
  return out;
}

std::string DemoPlanJson(int revision, const std::string& planName) {
  std::vector<std::string> elements, definitions;
  for (const DemoElement& e : DemoElements()) definitions.push_back(Definition(e));
  for (const DemoElement& e : DemoPlanElements()) elements.push_back(Element(e));
  std::vector<std::string> resources;
  for (const DemoImage& image : DemoImages())
    if (image.name != kDemoPlanImage)
      resources.push_back(Object({Member(link::PlanKeyEntryKey, Q(image.name == kDemoAtlasImage ? std::string(kDemoAtlasResource)
                                                                                               : std::string(kDemoAreaImagePrefix) + image.name)),
                                  Member(link::PlanKeyEntryValue, Q(image.name))}));
  const std::string levels =
      List({Level("Ground floor", {Area("Kitchen", "kitchen.png", {250, 240, 220}, elements),
                                   Area("Living room", "living.png", {220, 235, 250}, {})}),
            Level("First floor", {Area("Bedroom", "bedroom.png", {225, 250, 225}, {})})});
  const std::string plan =
      Object({Member(link::PlanKeyName, Q(planName)),
              Member(link::PlanKeyPlanSize, Object({Member(link::PlanKeyWidth, Int(kDemoPlanWidth)),
                                                     Member(link::PlanKeyHeight, Int(kDemoPlanHeight))})),
              Member(link::PlanKeyPlanImage, Q(kDemoPlanImage)),
              Member(link::PlanKeyPlanButton, Style({255, 255, 255}, true, 32, 32)), Member(link::PlanKeyLevels, levels)});
  return Object({Member(link::PlanKeyPlans, List({plan})),
                 Member(link::PlanKeyResources, Object({Member(link::PlanKeyResourceList, List(resources))})),
                 Member(link::PlanKeyDefinitions, List(definitions)), Member("revision", Int(revision))});
}

std::string DemoPlanJson(int revision) { return DemoPlanJson(revision, std::string(kDemoUser)); }

std::vector<Frame> DemoParameters(int /*revision*/) {
  auto byte = [](uint32_t id, uint32_t v) { return MakeInline(kAnswer, id, kByte, v); };
  auto real = [](uint32_t id, float v) { return MakeInline(kAnswer, id, kFloat, FloatBits(v)); };
  return {MakeString(kAnswer, 3001, "21.5 \xC2\xB0" "C"),
          MakeInline(kAnswer, 3002, kUInt32, 0xFF0080FFu),
          byte(3003, 0), byte(3004, 0), byte(3005, 0),
          MakeString(kAnswer, 3006, "Good morning"),
          byte(3007, 0), byte(3008, 0), byte(3009, 0), byte(3010, 0), byte(3011, 0),
          real(3012, 0.5f), byte(3013, 0),
          MakeBytes(kAnswer, kDemoScheduleId, DemoWeeklyProgram()),
          real(3015, 21.0f), real(3016, 0.0f), byte(3017, 0),
          byte(3020, 0), real(3021, 0.5f), byte(3022, 0),
          byte(kDemoPresenceId, 0)};
}

std::vector<Frame> DemoSlowPushes(int step) {
  // The switch and the state display change together, the text display says which step it is.
  const uint32_t on = static_cast<uint32_t>(step % 2);
  return {MakeInline(kAnswer, 3013, kByte, on), MakeInline(kAnswer, 3005, kByte, on),
          MakeString(kAnswer, 3006, "Step " + std::to_string(step))};
}

std::vector<uint8_t> DemoWeeklyProgram() {
  constexpr size_t kHoursOfWeek = 7 * 24;
  std::vector<uint8_t> program(1 + kHoursOfWeek * 4);
  program[0] = 1;
  for (size_t i = 0; i < kHoursOfWeek; ++i) {
    const size_t hour = i % 24;
    const float setPoint = hour >= 6 && hour < 22 ? 21.0f : 17.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &setPoint, sizeof bits);
    for (size_t b = 0; b < 4; ++b) program[1 + i * 4 + b] = uint8_t(bits >> (8 * b));
  }
  return program;
}

namespace {

std::string Element(std::string_view name, const std::string& text) {
  return "<" + Text(name) + ">" + text + "</" + Text(name) + ">";
}

std::string EscapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string DemoCameraValue(uint16_t cameraPort, bool snapshots) {
  const std::string origin = "http://127.0.0.1:" + std::to_string(cameraPort);
  const std::string address =
      snapshots ? origin + "/snapshot?width=8&height=8&grey=" + std::to_string(kDemoSnapshotGrey)
                : origin + "/demo?frames=100000&interval=100";
  return Element(link::CameraUrlElement, EscapeXml(address)) +
         Element(link::CameraModeElement, Text(snapshots ? link::VideoSnapshotMode : link::VideoStreamMode));
}

std::string DemoCameraStreamValue(uint16_t cameraPort, const std::string& query) {
  const std::string address = "http://127.0.0.1:" + std::to_string(cameraPort) + "/demo?" + query;
  return Element(link::CameraUrlElement, EscapeXml(address)) +
         Element(link::CameraModeElement, Text(link::VideoStreamMode));
}

std::vector<Frame> DemoCameraParameters(uint16_t cameraPort) {
  return {MakeString(kAnswer, kDemoCameraStreamId, DemoCameraValue(cameraPort, false)),
          MakeString(kAnswer, kDemoCameraSnapshotId, DemoCameraValue(cameraPort, true))};
}

std::vector<DemoImage> DemoImages() {
  return {{std::string(kDemoPlanImage), EncodePng(8, 4, Solid(8, 4, {245, 245, 245}))},
          {"kitchen.png", EncodePng(64, 32, Solid(64, 32, {250, 240, 220}))},
          {"living.png", EncodePng(64, 32, Solid(64, 32, {220, 235, 250}))},
          {"bedroom.png", EncodePng(64, 32, Solid(64, 32, {225, 250, 225}))},
          {std::string(kDemoAtlasImage), StyleAtlas()}};
}

bool WriteConfigurationDatabase(const std::string& path, const std::string& planJson,
                                const std::vector<DemoImage>& images, std::string* error) {
  if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
    if (error) *error = "cannot replace " + path + ": " + std::strerror(errno);
    return false;
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database db(raw);
  if (rc != SQLITE_OK) return Fail(raw, "open", error);
  const std::string key = Text(link::ConfigurationKeyColumn);
  const std::string data = Text(link::ConfigurationDataColumn);
  if (!Exec(db.get(),
            "CREATE TABLE " + Text(link::ConfigurationPlanTable) + " (" + Text(link::ConfigurationPlanColumn) +
                " TEXT);"
                "CREATE TABLE " + Text(link::ConfigurationImageTable) + " (" + key + " TEXT, " + data + " BLOB);"
                "CREATE TABLE " + Text(link::ConfigurationResourceTable) + " (" + key + " TEXT, " + data + " BLOB);",
            error)) {
    return false;
  }
  Statement plan = Prepare(db.get(), "INSERT INTO " + Text(link::ConfigurationPlanTable) + " VALUES (?1)");
  if (!plan) return Fail(db.get(), "prepare", error);
  sqlite3_bind_text(plan.get(), 1, planJson.data(), static_cast<int>(planJson.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(plan.get()) != SQLITE_DONE) return Fail(db.get(), "insert plan", error);
  Statement image = Prepare(db.get(), "INSERT INTO " + Text(link::ConfigurationImageTable) + " VALUES (?1, ?2)");
  if (!image) return Fail(db.get(), "prepare", error);
  for (const DemoImage& i : images) {
    sqlite3_reset(image.get());
    sqlite3_bind_text(image.get(), 1, i.name.data(), static_cast<int>(i.name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(image.get(), 2, i.data.data(), static_cast<int>(i.data.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(image.get()) != SQLITE_DONE) return Fail(db.get(), "insert image", error);
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool BuildDemoInstallation(int revision, std::vector<uint8_t>* bytes, std::string* error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/varav-demo-installation-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    if (error) *error = std::string("mkstemp: ") + std::strerror(errno);
    return false;
  }
  ::close(fd);
  const std::string path(name.data());
  bool ok = WriteConfigurationDatabase(path, DemoPlanJson(revision), DemoImages(), error) &&
            ReadWholeFile(path, bytes, error);
  std::remove(path.c_str());
  return ok;
}

}  // namespace varav::homeserver
