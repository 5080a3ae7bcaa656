#include "Tools/HomeServer/DemoInstallation.h"

#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace varav::homeserver
