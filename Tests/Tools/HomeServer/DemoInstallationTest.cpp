#include "Tools/HomeServer/DemoInstallation.h"

#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Tools/HomeServer/DemoPictures.h"
#include "Tools/HomeServer/Md5.h"
#include "Tools/HomeServer/ServerLinkConstants.h"

namespace varav::homeserver {
namespace {

std::string TempPath(const char* tag) {
  return "/tmp/varav-demo-test-" + std::to_string(getpid()) + "-" + tag + ".db";
}

// Reads the database back through sqlite3 with the queries the client's reader makes.
struct Reader {
  sqlite3* db = nullptr;
  explicit Reader(const std::string& path) { sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr); }
  ~Reader() { sqlite3_close(db); }
  std::vector<std::vector<uint8_t>> Column(const std::string& sql, const std::string& key = {}) {
    std::vector<std::vector<uint8_t>> out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return out;
    if (!key.empty()) sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    for (int guard = 0; guard < 1000 && sqlite3_step(s) == SQLITE_ROW; ++guard) {
      const uint8_t* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, 0));
      out.emplace_back(p, p + sqlite3_column_bytes(s, 0));
    }
    sqlite3_finalize(s);
    return out;
  }
};

TEST(DemoInstallationTest, DatabaseHoldsThePlanAndTheImagesItNames) {
  const std::string path = TempPath("tables");
  std::string error;
  ASSERT_TRUE(WriteConfigurationDatabase(path, DemoPlanJson(3), DemoImages(), &error)) << error;
  {
    Reader r(path);
    auto plans = r.Column("SELECT " + std::string(link::ConfigurationPlanColumn) + " FROM " +
                          std::string(link::ConfigurationPlanTable));
    ASSERT_EQ(plans.size(), 1u);
    const std::string json(plans[0].begin(), plans[0].end());
    EXPECT_EQ(json, DemoPlanJson(3));
    for (const DemoImage& image : DemoImages()) {
      SCOPED_TRACE(image.name);
      EXPECT_NE(json.find("\"" + image.name + "\""), std::string::npos) << "the plan names each image";
      auto rows = r.Column("SELECT " + std::string(link::ConfigurationDataColumn) + " FROM " +
                               std::string(link::ConfigurationImageTable) + " WHERE " +
                               std::string(link::ConfigurationKeyColumn) + " = ?1",
                           image.name);
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0], image.data);
      ASSERT_GE(rows[0].size(), 8u);
      EXPECT_EQ(rows[0][1], 'P');  // a PNG signature
    }
  }
  // Writing again replaces the file instead of adding to it.
  ASSERT_TRUE(WriteConfigurationDatabase(path, DemoPlanJson(4), DemoImages(), &error)) << error;
  {
    Reader r(path);
    EXPECT_EQ(r.Column("SELECT * FROM " + std::string(link::ConfigurationPlanTable)).size(), 1u);
  }
  std::remove(path.c_str());
}

TEST(DemoInstallationTest, RevisionsDifferAndEachBuildIsTheSame) {
  std::vector<uint8_t> a, b, c;
  std::string error;
  ASSERT_TRUE(BuildDemoInstallation(1, &a, &error)) << error;
  ASSERT_TRUE(BuildDemoInstallation(1, &b, &error)) << error;
  ASSERT_TRUE(BuildDemoInstallation(2, &c, &error)) << error;
  EXPECT_GT(a.size(), 1000u);
  EXPECT_EQ(std::string(a.begin(), a.begin() + 15), "SQLite format 3");
  EXPECT_EQ(Md5Hex(a), Md5Hex(b));
  EXPECT_NE(Md5Hex(a), Md5Hex(c));
}


// The client opens the plan named after the user it logs in as: the file served to a user holds
// that user's plan; the demo user's is the file built without a name.
TEST(DemoInstallationTest, ThePlanIsNamedForTheUserServed) {
  std::vector<uint8_t> plain, demo, anna;
  std::string error;
  ASSERT_TRUE(BuildDemoInstallation(1, &plain, &error)) << error;
  ASSERT_TRUE(BuildDemoInstallation(1, std::string(kDemoUser), &demo, &error)) << error;
  ASSERT_TRUE(BuildDemoInstallation(1, "anna", &anna, &error)) << error;
  EXPECT_EQ(Md5Hex(plain), Md5Hex(demo));
  const std::string path = TempPath("anna");
  {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(anna.data()), std::streamsize(anna.size()));
  }
  {
    Reader r(path);
    auto plans = r.Column("SELECT " + std::string(link::ConfigurationPlanColumn) + " FROM " +
                          std::string(link::ConfigurationPlanTable));
    ASSERT_EQ(plans.size(), 1u);
    const std::string json(plans[0].begin(), plans[0].end());
    EXPECT_EQ(json, DemoPlanJson(1, "anna"));
    EXPECT_NE(json.find("\"" + std::string(link::PlanKeyName) + "\":\"anna\""), std::string::npos);
  }
  std::remove(path.c_str());
}

// Every kind of element stands on the plan once at least, each with a definition of its own id,
// and each parameter a widget asks for is in the table with the type its widget reads.
TEST(DemoInstallationTest, ThePlanHoldsEveryKindAndTheTableTypesTheirParameters) {
  const std::string json = DemoPlanJson(1);
  for (std::string_view kind : {link::PlanKindSwitch, link::PlanKindCodeSwitch, link::PlanKindColour, link::PlanKindSelector,
                                link::PlanKindTrigger, link::PlanKindPushButton, link::PlanKindTextDisplay,
                                link::PlanKindStateDisplay, link::PlanKindStateLabel, link::PlanKindScene, link::PlanKindAlarm,
                                link::PlanKindLevel, link::PlanKindWeeklyProgram, link::PlanKindCamera, link::PlanKindNumber,
                                link::PlanKindGauge, link::PlanKindDimmer, link::PlanKindTwoCommands, link::PlanKindText,
                                link::PlanKindLink}) {
    EXPECT_NE(json.find("\"" + std::string(link::PlanKeyKind) + "\":\"" + std::string(kind) + "\""), std::string::npos) << kind;
  }
  std::vector<uint32_t> ids;
  for (const DemoElement& e : DemoElements()) {
    EXPECT_EQ(std::count(ids.begin(), ids.end(), e.id), 0) << e.name;
    ids.push_back(e.id);
    EXPECT_FALSE(e.states.empty()) << e.name;
    EXPECT_LE(e.x + e.width, kDemoPlanWidth) << e.name;
    EXPECT_LE(e.y + e.height, kDemoPlanHeight) << e.name;
    // A pictogram's element shows as much of the atlas as it is large, so it keeps to its cell;
    // texts draw words, not the atlas, and are as wide as their words.
    const bool words = e.kind == link::PlanKindText || e.kind == link::PlanKindTextDisplay;
    if (!words) {
      EXPECT_LE(e.width, kDemoAtlasSize) << e.name;
    }
    EXPECT_LE(e.height, kDemoAtlasSize) << e.name;
  }
  struct Typed {
    uint32_t id;
    uint8_t type;
  };
  // Bytes for the switches, states and lists, a packed colour, floats for levels and numbers,
  // texts for the displays and the gauge, and the weekly program's 673 bytes.
  const Typed typed[] = {{3001, kString}, {3002, kUInt32}, {3003, kByte}, {3004, kByte}, {3005, kByte}, {3006, kString},
                         {3007, kByte}, {3008, kByte}, {3009, kByte}, {3010, kByte}, {3011, kByte}, {3012, kFloat},
                         {3013, kByte}, {3014, kBytes}, {3015, kFloat}, {3016, kFloat}, {3017, kByte}, {3020, kByte},
                         {3021, kFloat}, {3022, kByte}, {kDemoPresenceId, kByte}};
  const std::vector<Frame> table = DemoParameters(1);
  for (const Typed& t : typed) {
    auto it = std::find_if(table.begin(), table.end(), [&](const Frame& f) { return f.id == t.id; });
    ASSERT_NE(it, table.end()) << t.id;
    EXPECT_EQ(it->type, t.type) << t.id;
    if (t.type == kBytes) { EXPECT_EQ(it->payload.size(), 673u); }
  }
  EXPECT_EQ(StringValue(*std::find_if(table.begin(), table.end(), [](const Frame& f) { return f.id == 3001; })), "21.5 \xC2\xB0" "C");
}

// Slow pushes change the kitchen's sensors from one push to the next and never a value a resident
// sets: a pushed switch would flip back under the resident's finger.
TEST(DemoInstallationTest, SlowPushesChangeSensorsOnly) {
  std::vector<uint32_t> set = {kDemoDimmerSwitchId, kDemoDimmerGroupLevelId, 3010, 3022, kDemoPresenceId};
  for (const DemoElement& e : DemoElements())
    if (e.kind != link::PlanKindStateDisplay && e.kind != link::PlanKindTextDisplay && e.kind != link::PlanKindGauge &&
        e.kind != link::PlanKindCamera && e.kind != link::PlanKindStateLabel)
      set.push_back(e.id);
  for (int step = 0; step < 4; ++step)
    for (const Frame& f : DemoSlowPushes(step)) EXPECT_EQ(std::count(set.begin(), set.end(), f.id), 0) << f.id;
  EXPECT_NE(DemoSlowPushes(0)[0].value, DemoSlowPushes(1)[0].value);
  EXPECT_NE(StringValue(DemoSlowPushes(1)[2]), StringValue(DemoSlowPushes(2)[2]));
}

// Each widget finds a look for the value it starts with: a state widget the state its value
// names (the scene's widget counts from 1), the colour light looks for black and not black, the
// two-command widget one per command, the weekly program its five, the dimmer's switch a
// definition of its own with the off and on looks of the dimmer's panel.
TEST(DemoInstallationTest, EveryWidgetHasTheLooksItsValuesSelect) {
  const std::vector<Frame> table = DemoParameters(1);
  const struct {
    std::string_view kind;
    int firstKey;  // the key of value 0
  } stateKinds[] = {{link::PlanKindSwitch, 0},       {link::PlanKindCodeSwitch, 0},   {link::PlanKindSelector, 0},
                    {link::PlanKindPushButton, 0},   {link::PlanKindStateDisplay, 0}, {link::PlanKindStateLabel, 0},
                    {link::PlanKindAlarm, 0},        {link::PlanKindScene, -1}};
  for (const DemoElement& e : DemoElements()) {
    SCOPED_TRACE(e.name);
    for (const auto& k : stateKinds) {
      if (e.kind != k.kind) continue;
      auto it = std::find_if(table.begin(), table.end(), [&](const Frame& f) { return f.id == e.id; });
      ASSERT_NE(it, table.end());
      const int key = static_cast<int>(it->value) + k.firstKey;
      EXPECT_GE(key, 0);
      EXPECT_LT(key, static_cast<int>(e.states.size()));
      EXPECT_GE(e.states.size(), 2u) << "a state widget shows at least two";
    }
    if (e.kind == link::PlanKindColour || e.kind == link::PlanKindTwoCommands) { EXPECT_EQ(e.states.size(), 2u); }
    if (e.kind == link::PlanKindWeeklyProgram) { EXPECT_EQ(e.states.size(), 5u); }
  }
  const std::string json = DemoPlanJson(1);
  const std::string idKey = "\"" + std::string(link::PlanKeyId) + "\":\"";
  const size_t dimmerSwitch = json.find(idKey + std::to_string(kDemoDimmerSwitchId) + "\"");
  ASSERT_NE(dimmerSwitch, std::string::npos);
  const size_t next = json.find(idKey, dimmerSwitch + 1);
  const std::string definition = json.substr(dimmerSwitch, next == std::string::npos ? std::string::npos : next - dimmerSwitch);
  EXPECT_NE(definition.find("\"" + std::string(link::PlanKeyStates) + "\":["), std::string::npos);
  size_t looks = 0;
  for (size_t at = definition.find("\"" + std::string(link::PlanKeyImage) + "\""); at != std::string::npos;
       at = definition.find("\"" + std::string(link::PlanKeyImage) + "\"", at + 1))
    ++looks;
  EXPECT_EQ(looks, 2u);
}

// The home: every area has a picture at plan size whose walls are where the header says, is drawn
// without its frame and with its picture, and holds elements; each element stands on its room's
// floor, clear of the others of its room; the plan picture and the atlas are real pictures.
TEST(DemoInstallationTest, EachRoomHasItsPictureAndItsElementsStandOnItsFloor) {
  const std::vector<DemoArea>& areas = DemoAreas();
  ASSERT_GE(areas.size(), 5u);
  auto find = [](const std::string& name) -> const DemoImage* {
    for (const DemoImage& i : DemoImages())
      if (i.name == name) return &i;
    return nullptr;
  };
  for (const std::string& name : {std::string(kDemoPlanImage), std::string(kDemoAtlasImage)}) {
    const DemoImage* image = find(name);
    ASSERT_NE(image, nullptr) << name;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(DecodePng(image->data, &w, &h, &rgb)) << name;
    EXPECT_GE(w, 2 * kDemoAtlasSize) << name;
  }
  const std::string json = DemoPlanJson(1);
  const std::string plain = "\"" + std::string(link::PlanKeyAreaPlain) + "\":true";
  const std::string picture = "\"" + std::string(link::PlanKeyAreaPictureBackground) + "\":true";
  auto count = [&json](const std::string& part) {
    size_t n = 0;
    for (size_t at = json.find(part); at != std::string::npos; at = json.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(plain), areas.size());
  EXPECT_EQ(count(picture), areas.size());
  const int inner = kDemoWallInset + kDemoWallThickness;
  for (size_t a = 0; a < areas.size(); ++a) {
    SCOPED_TRACE(areas[a].name);
    const DemoImage* image = find(areas[a].image);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(json.find("\"" + std::string(kDemoAreaImagePrefix) + areas[a].image + "\""), std::string::npos);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(DecodePng(image->data, &w, &h, &rgb));
    ASSERT_EQ(w, kDemoPlanWidth);
    ASSERT_EQ(h, kDemoPlanHeight);
    auto at = [&](int x, int y) {
      const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
      return std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    EXPECT_EQ(at(kDemoWallSpotX, kDemoWallSpotY), (std::array<int, 3>{areas[a].wall.r, areas[a].wall.g, areas[a].wall.b}));
    size_t colours = 0;
    std::vector<std::array<int, 3>> seen;
    for (int y = 0; y < h && colours < 8; y += 7)
      for (int x = 0; x < w && colours < 8; x += 7)
        if (std::find(seen.begin(), seen.end(), at(x, y)) == seen.end()) {
          seen.push_back(at(x, y));
          ++colours;
        }
    EXPECT_GE(colours, 6u) << "walls, floor, furniture, name";
    std::vector<DemoElement> own;
    for (const DemoElement& e : DemoElements())
      if (e.area == static_cast<int>(a)) own.push_back(e);
    EXPECT_FALSE(own.empty());
    for (size_t i = 0; i < own.size(); ++i) {
      const DemoElement& e = own[i];
      EXPECT_GE(e.x, inner) << e.name;
      EXPECT_GE(e.y, inner) << e.name;
      EXPECT_LE(e.x + e.width, kDemoPlanWidth - inner) << e.name;
      EXPECT_LE(e.y + e.height, kDemoPlanHeight - inner) << e.name;
      for (size_t j = 0; j < i; ++j) {
        const DemoElement& o = own[j];
        EXPECT_TRUE(e.x >= o.x + o.width || o.x >= e.x + e.width || e.y >= o.y + o.height || o.y >= e.y + e.height)
            << e.name << " covers " << o.name;
      }
    }
  }
}

// The pictures carry no colour-space mark: a reader that honours one (the player's does) would
// shift every colour away from the palette the plan and its tests name.
TEST(DemoInstallationTest, PicturesCarryNoColourSpaceMark) {
  for (const DemoImage& image : DemoImages()) {
    SCOPED_TRACE(image.name);
    const std::vector<uint8_t>& d = image.data;
    ASSERT_GT(d.size(), 8u);
    std::vector<std::string> chunks;
    for (size_t at = 8; at + 8 <= d.size();) {
      const size_t length = (size_t(d[at]) << 24) | (size_t(d[at + 1]) << 16) | (size_t(d[at + 2]) << 8) | d[at + 3];
      chunks.emplace_back(reinterpret_cast<const char*>(&d[at + 4]), 4);
      at += 12 + length;
    }
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.front(), "IHDR");
    EXPECT_EQ(chunks.back(), "IEND");
    for (const char* mark : {"sRGB", "gAMA", "iCCP", "cHRM"}) EXPECT_EQ(std::count(chunks.begin(), chunks.end(), mark), 0) << mark;
  }
}

// The atlas: the plain cell white all over, each pictogram dark inside its cell and white in the
// cell's margin, where an element shows its state's colour.
TEST(DemoInstallationTest, AtlasPictogramsKeepTheirCellsMarginWhite) {
  const DemoImage* atlas = nullptr;
  for (const DemoImage& i : DemoImages())
    if (i.name == kDemoAtlasImage) atlas = &i;
  ASSERT_NE(atlas, nullptr);
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(DecodePng(atlas->data, &w, &h, &rgb));
  ASSERT_EQ(w, kDemoAtlasColumns * kDemoAtlasSize);
  auto grey = [&](int x, int y) { return rgb[(size_t(y) * size_t(w) + size_t(x)) * 3 + 1]; };
  std::vector<int> icons;
  for (const DemoElement& e : DemoElements())
    if (std::count(icons.begin(), icons.end(), e.icon) == 0) icons.push_back(e.icon);
  for (int icon : icons) {
    SCOPED_TRACE(icon);
    const int x0 = (icon % kDemoAtlasColumns) * kDemoAtlasSize, y0 = (icon / kDemoAtlasColumns) * kDemoAtlasSize;
    ASSERT_LE(y0 + kDemoAtlasSize, h);
    int dark = 0;
    for (int y = 0; y < kDemoAtlasSize; ++y)
      for (int x = 0; x < kDemoAtlasSize; ++x) {
        const bool margin = x >= 3 && y >= 3 && x < kDemoAtlasSize - 3 && y < kDemoAtlasSize - 3 &&
                            (x < kDemoIconMargin - 3 || y < kDemoIconMargin - 3 || x >= kDemoAtlasSize - kDemoIconMargin + 3 ||
                             y >= kDemoAtlasSize - kDemoIconMargin + 3);
        if (margin) { ASSERT_EQ(grey(x0 + x, y0 + y), 255) << x << "," << y; }
        if (grey(x0 + x, y0 + y) < 128) ++dark;
      }
    if (icon != 0) EXPECT_GT(dark, 40);
    else EXPECT_EQ(dark, 0);
  }
}

// Load tests put every element on the plan several times: all copies stay inside the plan, none
// covers another of its area, and each shows one of the demo's definitions; one copy is the plan as it was.
TEST(DemoInstallationTest, ElementCopiesTileThePlanWithoutOverlap) {
  const std::string plain = DemoPlanJson(1);
  const std::vector<DemoElement> originals = DemoElements();
  for (int copies : {1, 10, 20}) {
    SCOPED_TRACE(copies);
    SetDemoElementCopies(copies);
    const std::vector<DemoElement> placed = DemoPlanElements();
    ASSERT_EQ(placed.size(), originals.size() * static_cast<size_t>(copies));
    for (size_t i = 0; i < placed.size(); ++i) {
      const DemoElement& e = placed[i];
      EXPECT_EQ(e.id, originals[i % originals.size()].id) << e.name;
      EXPECT_GE(e.x, 0) << e.name;
      EXPECT_GE(e.y, 0) << e.name;
      EXPECT_LE(e.x + e.width, kDemoPlanWidth) << e.name;
      EXPECT_LE(e.y + e.height, kDemoPlanHeight) << e.name;
      for (size_t j = 0; j < i; ++j) {
        const DemoElement& o = placed[j];
        if (o.area != e.area) continue;
        const bool apart = e.x >= o.x + o.width || o.x >= e.x + e.width || e.y >= o.y + o.height || o.y >= e.y + e.height;
        EXPECT_TRUE(apart) << e.name << " covers " << o.name;
      }
    }
  }
  SetDemoElementCopies(1);
  EXPECT_EQ(DemoPlanJson(1), plain);
}

}  // namespace
}  // namespace varav::homeserver
