#include "Tools/HomeServer/DemoInstallation.h"

#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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
    EXPECT_LE(e.width, kDemoAtlasSize) << e.name;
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
    if (t.type == kBytes) EXPECT_EQ(it->payload.size(), 673u);
  }
  EXPECT_EQ(StringValue(*std::find_if(table.begin(), table.end(), [](const Frame& f) { return f.id == 3001; })), "21.5 \xC2\xB0" "C");
  // Slow pushes change the switch and the state display from one push to the next.
  EXPECT_NE(DemoSlowPushes(0)[0].value, DemoSlowPushes(1)[0].value);
  EXPECT_EQ(DemoSlowPushes(0)[1].id, 3005u);
}

// Load tests put every element on the plan several times: all copies stay inside the plan, none
// covers another, and each shows one of the demo's definitions; one copy is the plan as it was.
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
