#include "Tools/HomeServer/DemoInstallation.h"

#include <sqlite3.h>
#include <unistd.h>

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

// A 2x2 grey PNG: a real image for the decoder, small enough to build by hand.
const uint8_t kTinyPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x00, 0x00, 0x00, 0x00, 0x57, 0xDD, 0x52,
    0xF8, 0x00, 0x00, 0x00, 0x0E, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x68, 0x68, 0x60, 0x68,
    0x68, 0x00, 0x00, 0x06, 0x06, 0x02, 0x01, 0x2C, 0xC1, 0x50, 0xD7, 0x00, 0x00, 0x00, 0x00, 0x49,
    0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

}  // namespace

std::string DemoPlanJson(int revision) {
  return "{\"plans\":[{\"name\":\"demo\",\"plan size\":{\"width\":400,\"height\":200},"
         "\"plan image\":\"plan.png\",\"levels\":[{\"name\":\"Ground floor\",\"areas\":["
         "{\"name\":\"Kitchen\",\"area image\":\"kitchen.png\",\"elements\":[]},"
         "{\"name\":\"Living room\",\"area image\":\"living.png\",\"elements\":[]}]}]}],"
         "\"resources\":{\"resource list\":[]},\"definitions\":[],\"revision\":" +
         std::to_string(revision) + "}";
}

std::vector<Frame> DemoParameters(int /*revision*/) {
  auto floatFrame = [](uint32_t id, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return MakeInline(kAnswer, id, kFloat, bits);
  };
  return {floatFrame(kDemoDimmerLevelId, 0.5f), floatFrame(kDemoHeatingSetPointId, 21.0f),
          floatFrame(kDemoOffsetId, 0.0f), MakeBytes(kAnswer, kDemoScheduleId, DemoWeeklyProgram())};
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

std::vector<Frame> DemoCameraParameters(uint16_t cameraPort) {
  return {MakeString(kAnswer, kDemoCameraStreamId, DemoCameraValue(cameraPort, false)),
          MakeString(kAnswer, kDemoCameraSnapshotId, DemoCameraValue(cameraPort, true))};
}

std::vector<DemoImage> DemoImages() {
  std::vector<uint8_t> png(std::begin(kTinyPng), std::end(kTinyPng));
  return {{"plan.png", png}, {"kitchen.png", png}, {"living.png", png}};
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
