#include "Tools/HomeServer/DemoInstallation.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "Tools/HomeServer/DemoPictures.h"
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

// What a failure on a full disk leaves in the error, for the caller to say in its own words: the
// statement and SQLite's "database or disk is full" tell a user nothing of where or why.
const char* const kNoRoom = "no room";

bool Full(sqlite3* db) {
  return db != nullptr && (sqlite3_errcode(db) == SQLITE_FULL || sqlite3_system_errno(db) == ENOSPC);
}

bool Fail(sqlite3* db, const char* what, std::string* error) {
  if (error) *error = Full(db) ? std::string(kNoRoom) : std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database");
  return false;
}

bool Exec(sqlite3* db, const std::string& sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
  if (error) *error = Full(db) ? std::string(kNoRoom) : sql + ": " + (message ? message : "failed");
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

Rgb ToRgb(DemoColour c) { return {c.r, c.g, c.b}; }

Rgb Darker(Rgb c, int percent) {
  auto f = [percent](uint8_t v) { return static_cast<uint8_t>(v * (100 - percent) / 100); };
  return {f(c.r), f(c.g), f(c.b)};
}

const Rgb kOutside{236, 236, 228};
const Rgb kGlass{170, 210, 240};

// The atlas cells of the elements' pictograms.
enum Icon {
  kPlainCell,
  kButtonCell,
  kBulbIcon,
  kColourIcon,
  kDimmerIcon,
  kKeypadIcon,
  kBlindsIcon,
  kCupIcon,
  kFanIcon,
  kThermometerIcon,
  kWindowIcon,
  kDoorIcon,
  kSceneIcon,
  kBellIcon,
  kSliderIcon,
  kCalendarIcon,
  kCameraIcon,
  kNumberIcon,
  kDialIcon,
  kMessageIcon,
  kScreenIcon,
  kLinkIcon,
  kSettingsIcon,
  kIconCount
};

// One pictogram in a cell of its own, dark on white, inside the margin.
Canvas Pictogram(int icon) {
  const int s = kDemoAtlasSize, m = kDemoIconMargin, c = s / 2;
  const Rgb white{255, 255, 255}, ink{64, 64, 64}, mid{150, 150, 150};
  Canvas p(s, s, white);
  if (icon == kPlainCell) return p;
  if (icon == kButtonCell) return Canvas(s, s, {72, 84, 110});
  if (icon == kSettingsIcon) {
    // The connection settings' button: a light cog on the level buttons' blue, so that it is not
    // taken for a level without a name.
    const Rgb blue{72, 84, 110}, light{235, 240, 250};
    Canvas g(s, s, blue);
    for (int tooth = 0; tooth < 8; ++tooth) {
      const double angle = tooth * 3.14159265358979 / 4.0;
      const int x = c + int(std::lround(17 * std::cos(angle))), y = c + int(std::lround(17 * std::sin(angle)));
      g.Disc(x, y, 5, light);
    }
    g.Disc(c, c, 15, light);
    g.Disc(c, c, 6, blue);
    return g;
  }
  p.Outline(0, 0, s, s, 2, {200, 200, 200});
  switch (icon) {
    case kBulbIcon:
    case kColourIcon:
    case kDimmerIcon:
      p.Ring(c, c - 6, 14, 4, ink);
      p.Fill(c - 7, c + 10, 14, 8, ink);
      p.Fill(c - 5, c + 19, 10, 3, ink);
      if (icon == kColourIcon) {
        p.Disc(c - 5, c - 9, 4, mid);
        p.Disc(c + 5, c - 9, 4, ink);
        p.Disc(c, c - 1, 4, mid);
      }
      if (icon == kDimmerIcon) p.Fill(c, c - 17, 10, 22, mid);
      break;
    case kKeypadIcon:
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) p.Fill(m + 6 + col * 12, m + 2 + row * 10, 7, 6, ink);
      break;
    case kBlindsIcon:
      p.Outline(m, m, s - 2 * m, s - 2 * m, 3, ink);
      for (int y = m + 7; y < s - m - 4; y += 7) p.Fill(m + 3, y, s - 2 * m - 6, 3, mid);
      break;
    case kCupIcon:
      p.Fill(m + 4, c - 6, 24, 22, ink);
      p.Ring(m + 30, c + 4, 7, 3, ink);
      p.Line(m + 10, m, m + 10, m + 10, 3, mid);
      p.Line(m + 20, m, m + 20, m + 10, 3, mid);
      break;
    case kFanIcon:
      p.Ring(c, c, 20, 3, ink);
      p.Disc(c, c, 4, ink);
      p.Line(c, c, c, c - 16, 7, ink);
      p.Line(c, c, c + 14, c + 8, 7, ink);
      p.Line(c, c, c - 14, c + 8, 7, ink);
      break;
    case kThermometerIcon:
      p.Outline(c - 6, m, 12, 30, 3, ink);
      p.Fill(c - 2, m + 14, 4, 18, {200, 40, 40});
      p.Disc(c, s - m - 8, 8, ink);
      break;
    case kWindowIcon:
      p.Outline(m, m, s - 2 * m, s - 2 * m, 4, ink);
      p.Fill(c - 2, m, 4, s - 2 * m, ink);
      p.Fill(m, c - 2, s - 2 * m, 4, ink);
      break;
    case kDoorIcon:
      p.Outline(m + 6, m, s - 2 * m - 12, s - 2 * m, 4, ink);
      p.Disc(s - m - 13, c + 2, 3, ink);
      break;
    case kSceneIcon:
      p.Line(c, m, c - 12, s - m, 4, ink);
      p.Line(c, m, c + 12, s - m, 4, ink);
      p.Line(m, c - 4, s - m, c - 4, 4, ink);
      p.Line(m, c - 4, c + 12, s - m, 4, ink);
      p.Line(s - m, c - 4, c - 12, s - m, 4, ink);
      break;
    case kBellIcon:
      p.Disc(c, c - 4, 14, ink);
      p.Fill(c - 14, c - 4, 28, 14, ink);
      p.Fill(c - 18, c + 10, 36, 4, ink);
      p.Disc(c, c + 17, 4, ink);
      break;
    case kSliderIcon:
      p.Fill(m, c - 2, s - 2 * m, 4, ink);
      p.Fill(c + 4, c - 10, 8, 20, ink);
      break;
    case kCalendarIcon:
      p.Outline(m, m + 4, s - 2 * m, s - 2 * m - 4, 3, ink);
      p.Fill(m, m + 4, s - 2 * m, 8, ink);
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) p.Fill(m + 5 + col * 9, m + 17 + row * 8, 5, 5, mid);
      break;
    case kCameraIcon:
      p.Fill(m, c - 10, 30, 20, ink);
      p.Line(m + 30, c, s - m, c - 8, 4, ink);
      p.Line(m + 30, c, s - m, c + 8, 4, ink);
      p.Line(s - m, c - 8, s - m, c + 8, 4, ink);
      p.Disc(m + 8, c, 4, {200, 40, 40});
      break;
    case kNumberIcon:
      p.Fill(m, c - 12, 16, 4, ink);
      p.Fill(m + 6, c - 18, 4, 16, ink);
      p.Fill(s - m - 16, c + 10, 16, 4, ink);
      break;
    case kDialIcon:
      p.Ring(c, c, 20, 4, ink);
      p.Line(c, c, c + 10, c - 10, 4, ink);
      p.Disc(c, c, 4, ink);
      break;
    case kMessageIcon:
      for (int row = 0; row < 4; ++row) p.Fill(m, m + 4 + row * 10, row == 3 ? 20 : s - 2 * m, 4, ink);
      break;
    case kScreenIcon:
      p.Outline(m, m + 2, s - 2 * m, 26, 4, ink);
      p.Fill(c - 2, m + 28, 4, 6, ink);
      p.Fill(c - 10, m + 34, 20, 4, ink);
      break;
    case kLinkIcon:
      p.Ring(c, c, 18, 3, ink);
      p.Fill(c - 18, c - 1, 36, 3, ink);
      p.Fill(c - 1, c - 18, 3, 36, ink);
      p.Ring(c, c, 9, 2, ink);
      break;
    default:
      break;
  }
  return p;
}

int IconX(int icon) { return (icon % kDemoAtlasColumns) * kDemoAtlasSize; }
int IconY(int icon) { return (icon / kDemoAtlasColumns) * kDemoAtlasSize; }

Canvas StyleAtlas() {
  const int rows = (kIconCount + kDemoAtlasColumns - 1) / kDemoAtlasColumns;
  Canvas atlas(kDemoAtlasColumns * kDemoAtlasSize, rows * kDemoAtlasSize, {255, 255, 255});
  for (int icon = 0; icon < kIconCount; ++icon) atlas.Paste(IconX(icon), IconY(icon), Pictogram(icon));
  return atlas;
}

// The atlas is opaque but for a clear rim around the button cell's looks (the 32 x 32 part at its
// top left that the level and tab looks take): through it the highlight behind the selected level
// and tab shows as a frame, and the bar's own colour around the others.
constexpr int kButtonRim = 2;
constexpr int kButtonLook = 32;

std::vector<uint8_t> StyleAtlasAlpha(const Canvas& atlas) {
  std::vector<uint8_t> alpha(size_t(atlas.Width()) * size_t(atlas.Height()), 255);
  for (int y = 0; y < kButtonLook; ++y)
    for (int x = 0; x < kButtonLook; ++x)
      if (x < kButtonRim || y < kButtonRim || x >= kButtonLook - kButtonRim || y >= kButtonLook - kButtonRim)
        alpha[size_t(IconY(kButtonCell) + y) * size_t(atlas.Width()) + size_t(IconX(kButtonCell) + x)] = 0;
  return alpha;
}

// A piece of furniture: filled, with a darker rim.
void Piece(Canvas& c, int x, int y, int w, int h, Rgb fill) {
  c.Fill(x, y, w, h, fill);
  c.Outline(x, y, w, h, 3, Darker(fill, 30));
}

// Walls along the picture's edges, the floor inside, the outside beyond.
void Walls(Canvas& c, const DemoArea& a) {
  c.Fill(kDemoWallInset + kDemoWallThickness, kDemoWallInset + kDemoWallThickness,
         kDemoPlanWidth - 2 * (kDemoWallInset + kDemoWallThickness), kDemoPlanHeight - 2 * (kDemoWallInset + kDemoWallThickness),
         ToRgb(a.floor));
  c.Outline(kDemoWallInset, kDemoWallInset, kDemoPlanWidth - 2 * kDemoWallInset, kDemoPlanHeight - 2 * kDemoWallInset,
            kDemoWallThickness, ToRgb(a.wall));
}

constexpr int kInner = kDemoWallInset + kDemoWallThickness;  // where the floor begins
constexpr int kRight = kDemoPlanWidth - kDemoWallInset;      // the outer edge of the right wall
constexpr int kBottom = kDemoPlanHeight - kDemoWallInset;    // the outer edge of the bottom wall

// A door in a wall with its leaf and swing: on the left or right wall from y to y + width, or on
// the top or bottom wall from x to x + width.
enum class Side { Left, Right, Top, Bottom };
void Door(Canvas& c, const DemoArea& a, Side side, int at, int width) {
  const Rgb floor = ToRgb(a.floor), leaf = Darker(ToRgb(a.furniture), 35);
  switch (side) {
    case Side::Left:
      c.Fill(kDemoWallInset, at, kDemoWallThickness, width, floor);
      c.Line(kInner, at, kInner + width, at, 4, leaf);
      c.Arc(kInner, at, width, 0, 2, leaf);
      break;
    case Side::Right:
      c.Fill(kRight - kDemoWallThickness, at, kDemoWallThickness, width, floor);
      c.Line(kRight - kDemoWallThickness, at, kRight - kDemoWallThickness - width, at, 4, leaf);
      c.Arc(kRight - kDemoWallThickness, at, width, 1, 2, leaf);
      break;
    case Side::Top:
      c.Fill(at, kDemoWallInset, width, kDemoWallThickness, floor);
      c.Line(at, kInner, at, kInner + width, 4, leaf);
      c.Arc(at, kInner, width, 0, 2, leaf);
      break;
    case Side::Bottom:
      c.Fill(at, kBottom - kDemoWallThickness, width, kDemoWallThickness, floor);
      c.Line(at, kBottom - kDemoWallThickness, at, kBottom - kDemoWallThickness - width, 4, leaf);
      c.Arc(at, kBottom - kDemoWallThickness, width, 3, 2, leaf);
      break;
  }
}

// A window in an outer wall: glass across the wall's middle between two frames.
void Window(Canvas& c, Side side, int at, int length) {
  const Rgb frame{90, 90, 90};
  if (side == Side::Left || side == Side::Right) {
    const int x = side == Side::Left ? kDemoWallInset : kRight - kDemoWallThickness;
    c.Fill(x, at, kDemoWallThickness, length, frame);
    c.Fill(x + 4, at + 4, kDemoWallThickness - 8, length - 8, kGlass);
  } else {
    const int y = side == Side::Top ? kDemoWallInset : kBottom - kDemoWallThickness;
    c.Fill(at, y, length, kDemoWallThickness, frame);
    c.Fill(at + 4, y + 4, length - 8, kDemoWallThickness - 8, kGlass);
  }
}

void RoomName(Canvas& c, const DemoArea& a, int x, int y) { c.Text(x, y, a.name, 6, Darker(ToRgb(a.wall), 10)); }

void Chair(Canvas& c, int x, int y, Rgb fill) { Piece(c, x, y, 44, 40, fill); }

void DrawKitchen(Canvas& c, const DemoArea& a) {
  const Rgb wood = ToRgb(a.furniture), top{228, 226, 220}, steel{190, 196, 200};
  Window(c, Side::Left, 250, 160);
  Window(c, Side::Top, 640, 180);
  Door(c, a, Side::Right, 480, 100);
  Piece(c, kInner, kInner, 560, 90, top);        // the counter along the top wall
  c.Fill(kInner, kInner + 90, 560, 8, Darker(wood, 20));
  Piece(c, 140, kInner + 12, 110, 64, steel);    // the sink
  c.Fill(150, kInner + 22, 90, 44, {160, 200, 230});
  Piece(c, 330, kInner + 10, 130, 70, {70, 70, 74});  // the hob
  for (int i = 0; i < 4; ++i) c.Ring(360 + (i % 2) * 70, kInner + 28 + (i / 2) * 34, 13, 3, {200, 60, 40});
  Piece(c, 852, kInner, 116, 120, {245, 248, 250});  // the fridge
  c.Fill(862, kInner + 60, 4, 40, steel);
  Piece(c, 620, 330, 240, 110, wood);            // the island
  c.Fill(630, 340, 220, 90, top);
  Piece(c, 200, 430, 300, 170, wood);            // the dining table with its chairs
  for (int i = 0; i < 3; ++i) {
    Chair(c, 220 + i * 95, 384, Darker(wood, 15));
    Chair(c, 220 + i * 95, 606, Darker(wood, 15));
  }
  Chair(c, 152, 495, Darker(wood, 15));
  Chair(c, 504, 495, Darker(wood, 15));
  c.Disc(350, 515, 22, {240, 240, 235});         // a bowl on the table
  c.Ring(350, 515, 22, 3, Darker(wood, 40));
  RoomName(c, a, 80, 652);
}

void DrawLiving(Canvas& c, const DemoArea& a) {
  const Rgb fabric = ToRgb(a.furniture), rug{238, 226, 200}, wood{170, 130, 90};
  Window(c, Side::Left, 300, 200);
  Window(c, Side::Bottom, 380, 260);
  Door(c, a, Side::Right, 140, 100);
  c.Fill(300, 250, 420, 300, rug);               // the rug
  c.Outline(300, 250, 420, 300, 6, Darker(rug, 15));
  Piece(c, 380, kInner, 260, 50, wood);          // the TV unit and the TV
  c.Fill(400, kInner + 8, 220, 12, {30, 30, 36});
  Piece(c, 330, 420, 360, 90, fabric);           // the sofa
  Piece(c, 300, 400, 40, 130, Darker(fabric, 15));
  Piece(c, 680, 400, 40, 130, Darker(fabric, 15));
  Piece(c, 420, 300, 180, 80, wood);             // the coffee table
  Piece(c, 770, 300, 110, 110, Darker(fabric, 10));  // the armchair
  c.Disc(880, 620, 36, {110, 160, 90});          // a plant
  c.Ring(880, 620, 36, 4, {70, 110, 60});
  Piece(c, 120, 120, 170, 60, wood);             // a bookshelf
  for (int i = 0; i < 6; ++i) c.Fill(130 + i * 26, 128, 16, 44, Rgb{uint8_t(120 + i * 20), 80, uint8_t(200 - i * 20)});
  RoomName(c, a, 80, 652);
}

void DrawHall(Canvas& c, const DemoArea& a) {
  const Rgb wood = ToRgb(a.furniture);
  Door(c, a, Side::Bottom, 440, 140);            // the front door
  Door(c, a, Side::Left, 460, 100);
  Window(c, Side::Bottom, 700, 120);
  Piece(c, kInner, kInner, 240, 360, Darker(wood, 5));  // the stairs
  for (int y = kInner + 30; y < kInner + 360; y += 30) c.Fill(kInner + 3, y, 234, 3, Darker(wood, 35));
  c.Line(kInner + 120, kInner + 330, kInner + 120, kInner + 40, 4, Darker(wood, 50));
  Piece(c, 870, 360, 98, 220, wood);             // the shoe cabinet
  for (int i = 0; i < 4; ++i) c.Disc(900 + (i % 2) * 40, 200 + (i / 2) * 40, 8, Darker(wood, 40));  // coat hooks
  c.Fill(420, 560, 180, 110, {200, 120, 100});   // the door mat
  c.Outline(420, 560, 180, 110, 5, {150, 80, 70});
  RoomName(c, a, 360, 80);
}

void DrawBedroom(Canvas& c, const DemoArea& a) {
  const Rgb fabric = ToRgb(a.furniture), wood{180, 140, 100}, linen{250, 250, 245};
  Window(c, Side::Right, 260, 200);
  Door(c, a, Side::Bottom, 120, 100);
  Piece(c, 380, kInner, 280, 360, fabric);       // the bed with its pillows and cover
  Piece(c, 400, kInner + 16, 110, 60, linen);
  Piece(c, 530, kInner + 16, 110, 60, linen);
  c.Fill(383, kInner + 150, 274, 207, Darker(fabric, 12));
  Piece(c, 296, kInner + 10, 74, 74, wood);      // the bedside tables
  Piece(c, 670, kInner + 10, 74, 74, wood);
  Piece(c, kInner, 300, 90, 300, wood);          // the wardrobe
  c.Fill(kInner + 44, 300, 3, 300, Darker(wood, 40));
  Piece(c, 730, 560, 220, 100, wood);            // the desk and its chair
  Chair(c, 810, 500, Darker(fabric, 20));
  RoomName(c, a, 300, 652);
}

void DrawBath(Canvas& c, const DemoArea& a) {
  const Rgb white{250, 250, 250}, tile = Darker(ToRgb(a.floor), 6);
  const int floorRight = kRight - kDemoWallThickness, floorBottom = kBottom - kDemoWallThickness;
  for (int y = kInner; y < floorBottom; y += 64)
    for (int x = kInner + (((y - kInner) / 64) % 2) * 64; x < floorRight; x += 128)
      c.Fill(x, y, std::min(64, floorRight - x), std::min(64, floorBottom - y), tile);
  Window(c, Side::Top, 640, 140);
  Door(c, a, Side::Left, 500, 100);
  Piece(c, kInner, kInner, 340, 150, white);     // the bath tub
  c.Fill(kInner + 16, kInner + 16, 308, 118, {190, 225, 240});
  Piece(c, 560, kInner, 160, 90, white);         // the basin
  c.Disc(640, kInner + 45, 28, {190, 225, 240});
  Piece(c, 860, kInner, 90, 60, white);          // the toilet
  c.Disc(905, kInner + 95, 36, white);
  c.Ring(905, kInner + 95, 36, 3, {170, 170, 170});
  Piece(c, 780, 540, 190, 172, {210, 230, 235});  // the shower
  c.Line(780, 540, 968, 712, 3, {150, 170, 180});
  RoomName(c, a, 80, 652);
}

// The whole ground floor, the rooms side by side with their names, for the plan's own picture.
Canvas PlanPicture(const std::vector<DemoArea>& areas) {
  Canvas c(kDemoPlanWidth, kDemoPlanHeight, kOutside);
  const Rgb wall{110, 100, 90};
  const int top = 160, height = 480;
  int x = 96;
  const int widths[] = {300, 340, 192};
  int i = 0;
  for (const DemoArea& a : areas) {
    if (a.level != 0 || i >= 3) continue;
    c.Fill(x, top, widths[i], height, ToRgb(a.floor));
    c.Outline(x, top, widths[i], height, 12, wall);
    c.Text(x + 20, top + 30, a.name, 3, wall);
    x += widths[i] - 12;
    ++i;
  }
  // The doors between the rooms and the front door.
  const int between[] = {96 + 300 - 12, 96 + 300 - 12 + 340 - 12};
  c.Fill(between[0], 440, 12, 70, ToRgb(areas[0].floor));
  c.Fill(between[1], 260, 12, 70, ToRgb(areas[2].floor));
  c.Fill(between[1] + 60, top + height - 12, 70, 12, ToRgb(areas[2].floor));
  return c;
}

Canvas AreaPicture(const DemoArea& a, size_t index) {
  Canvas c(kDemoPlanWidth, kDemoPlanHeight, kOutside);
  Walls(c, a);
  // Where am I: the level's name over the room, in the margin above its wall. The area's frame
  // starts below the tab bar, so nothing of the bar covers it.
  c.Text(kDemoWallInset, kDemoLevelTitleTop, DemoLevelTitle(a.level), kDemoLevelTitleScale, ToRgb(a.wall));
  switch (index) {
    case 0: DrawKitchen(c, a); break;
    case 1: DrawLiving(c, a); break;
    case 2: DrawHall(c, a); break;
    case 3: DrawBedroom(c, a); break;
    default: DrawBath(c, a); break;
  }
  return c;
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

// A look: one cell of the atlas, the part of it the size selects, in the colour given.
std::string Style(DemoColour colour, int icon, int width, int height) {
  return Object({Member(link::PlanKeyImage, Q(kDemoAtlasResource)),
                 Member(link::PlanKeyPosition, Object({Member(link::PlanKeyX, Int(-IconX(icon))),
                                                        Member(link::PlanKeyY, Int(-IconY(icon)))})),
                 Member(link::PlanKeySize, Object({Member(link::PlanKeyWidth, Int(width)),
                                                    Member(link::PlanKeyHeight, Int(height))})),
                 Member(link::PlanKeyUseColour, "true"), Member(link::PlanKeyColour, Colour(colour)),
                 Member(link::PlanKeyScale, "1")});
}

const DemoColour kWhite{255, 255, 255};
// The level and plan buttons: a dark cell in a light colour. The levels' names hang below them in
// that colour, on the next button of the column, where light reads best.
const DemoColour kButtonColour{235, 240, 250};
// The tabs' names stand inside their tabs, on the dark cell this light blue tints: light on dark.
const DemoColour kTabColour{190, 205, 240};

std::string States(const DemoElement& e) {
  std::vector<std::string> states;
  for (size_t i = 0; i < e.states.size(); ++i)
    states.push_back(Style(e.states[i], i < e.stateIcons.size() ? e.stateIcons[i] : e.icon, e.width, e.height));
  return List(states);
}

std::string Element(const DemoElement& e) {
  return Object({Member(link::PlanKeyName, Q(e.name)), Member(link::PlanKeyScale, "1"),
                 Member(link::PlanKeyFactorX, "1"), Member(link::PlanKeyFactorY, "1"),
                 Member(link::PlanKeyMode, Int(e.mode)), Member(link::PlanKeyDefinitionReference, Q(std::to_string(e.id))),
                 Member(link::PlanKeyPosition, Object({Member(link::PlanKeyX, Int(e.x)), Member(link::PlanKeyY, Int(e.y))})),
                 Member(link::PlanKeyStates, States(e))});
}

// The pictures show through: the area's frame is left out ("no frame"), so the plan picture shows
// around the area, and the area's picture is drawn ("picture background").
std::string Area(const DemoArea& area, const std::vector<std::string>& elements) {
  return Object({Member(link::PlanKeyName, Q(area.name)),
                 Member(link::PlanKeyAreaImage, Q(std::string(kDemoAreaImagePrefix) + area.image)),
                 Member(link::PlanKeyAreaPlain, "true"), Member(link::PlanKeyAreaPictureBackground, "true"),
                 Member(link::PlanKeyColour, Colour(area.floor)),
                 Member(link::PlanKeyStyle, Style(kTabColour, kButtonCell, 32, 32)), Member(link::PlanKeyElements, List(elements))});
}

std::string Level(std::string_view name, const std::vector<std::string>& areas) {
  return Object({Member(link::PlanKeyName, Q(name)), Member(link::PlanKeyStyle, Style(kButtonColour, kButtonCell, 32, 32)),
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

// The dimmer's switch has a definition of its own: its two states are the off and the on button
// of the dimmer's panel, whose look the element copies.
DemoElement DimmerSwitch() {
  DemoElement e;
  e.name = "Island light switch";
  e.kind = std::string(link::PlanKindSwitch);
  e.id = kDemoDimmerSwitchId;
  e.icon = kDimmerIcon;
  e.states = {{90, 80, 70}, {255, 200, 90}};
  e.extras.push_back({std::string(link::PlanKeyStates), States(e)});
  return e;
}

// The width of a text element's box: "Good morning" and "Phone at home" at the client's text size
// on a 640 x 480 screen, with the backing around them.
constexpr int kDemoTextWidth = 176;

struct Placed {
  std::string name;
  std::string_view kind;
  uint32_t id;
  int area, x, y, icon;
  std::vector<DemoColour> states;
};

uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

std::string DemoLevelTitle(int level) {
  if (level < 0 || level >= int(std::size(kDemoLevelNames))) return std::string();
  std::string title(kDemoLevelNames[level]);
  for (char& ch : title) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return title;
}

const std::vector<DemoArea>& DemoAreas() {
  static const std::vector<DemoArea> areas = {
      {0, "Kitchen", "kitchen.png", {250, 240, 220}, {120, 90, 70}, {200, 170, 130}},
      {0, "Living room", "living.png", {220, 235, 250}, {70, 90, 120}, {150, 170, 200}},
      {0, "Hall", "hall.png", {235, 230, 225}, {100, 95, 90}, {180, 170, 160}},
      {1, "Bedroom", "bedroom.png", {225, 250, 225}, {70, 110, 80}, {160, 200, 165}},
      {1, "Bath", "bath.png", {225, 245, 250}, {60, 110, 120}, {200, 215, 220}},
  };
  return areas;
}

std::vector<DemoElement> DemoElements() {
  // Far-apart colours: each element is told from the others and from the pictures by its colour.
  // Positions are the elements' top left corners on their room's picture.
  const Placed placed[] = {
      // The kitchen: lights over the dining table, the island and the counter; the coffee machine
      // on the counter; the thermometer and the window on the left wall.
      {"Dining light", link::PlanKindSwitch, 3013, 0, 318, 483, kBulbIcon, {{200, 30, 30}, {30, 200, 30}}},
      {"Island light", link::PlanKindDimmer, kDemoDimmerDefinitionId, 0, 708, 353, kDimmerIcon, {{255, 180, 120}}},
      {"Counter light", link::PlanKindColour, 3002, 0, 180, 170, kColourIcon, {{60, 60, 60}, {255, 120, 0}}},
      {"Coffee", link::PlanKindTrigger, 3004, 0, 520, 70, kCupIcon, {{230, 0, 120}}},
      {"Temperature", link::PlanKindGauge, kDemoGaugeDefinitionId, 0, 70, 150, kThermometerIcon, {{0, 255, 0}}},
      {"Window", link::PlanKindStateDisplay, 3005, 0, 64, 293, kWindowIcon, {{20, 20, 120}, {240, 240, 0}}},
      {"Message", link::PlanKindTextDisplay, 3006, 0, 780, 190, kMessageIcon, {{0, 130, 70}}},
      {"Pantry", link::PlanKindText, 3023, 0, 780, 620, kPlainCell, {{180, 120, 255}}},
      {"You are here", link::PlanKindText, kDemoPositionId, 0, 560, 640, kPlainCell, {{0, 160, 160}}},
      // The living room: the television on its unit, the evening scene by the sofa, the heating's
      // program, thermostat and offset on the walls, the help link by the armchair.
      {"Television", link::PlanKindTwoCommands, kDemoTwoCommandsDefinitionId, 1, 478, 60, kScreenIcon,
       {{120, 255, 180}, {60, 120, 255}}},
      {"Evening", link::PlanKindScene, 3011, 1, 210, 440, kSceneIcon, {{150, 0, 0}, {0, 150, 0}, {0, 0, 150}}},
      {"Heating program", link::PlanKindWeeklyProgram, 3014, 1, 880, 280, kCalendarIcon,
       {{110, 40, 110}, {200, 90, 30}, {90, 140, 90}, {90, 90, 150}, {150, 90, 90}}},
      {"Thermostat", link::PlanKindNumber, kDemoSetPointDefinitionId, 1, 64, 160, kDialIcon, {{255, 60, 60}}},
      {"Heating offset", link::PlanKindNumber, 3016, 1, 64, 560, kNumberIcon, {{0, 0, 255}}},
      {"Help", link::PlanKindLink, 3024, 1, 880, 440, kLinkIcon, {{0, 0, 0}}},
      // The hall: the door code beside the front door, the door's state above it, the camera over
      // the entrance, the alarm on the wall, and who is at home.
      {"Door code", link::PlanKindCodeSwitch, 3008, 2, 330, 620, kKeypadIcon, {{120, 0, 160}, {250, 200, 0}}},
      {"Front door", link::PlanKindStateLabel, 3007, 2, 478, 600, kDoorIcon, {{100, 100, 0}, {0, 100, 100}}},
      {"Entrance", link::PlanKindCamera, kDemoCameraSnapshotId, 2, 640, 620, kCameraIcon, {{40, 40, 40}}},
      {"Alarm", link::PlanKindAlarm, 3017, 2, 760, 440, kBellIcon, {{255, 0, 255}, {120, 120, 255}}},
      {"Phone at home", link::PlanKindText, kDemoPresenceId, 2, 560, 420, kPlainCell, {{200, 160, 0}}},
      // The bedroom: the reading light on the bedside table, the blinds at the window.
      {"Reading light", link::PlanKindLevel, 3012, 3, 301, 71, kSliderIcon, {{0, 60, 60}}},
      {"Blinds", link::PlanKindSelector, 3003, 3, 880, 328, kBlindsIcon, {{0, 90, 200}, {0, 200, 200}, {90, 90, 90}}},
      // The bath: the fan on the ceiling.
      {"Fan", link::PlanKindPushButton, 3009, 4, 480, 380, kFanIcon, {{90, 60, 20}, {160, 110, 40}}},
  };
  std::vector<DemoElement> all;
  for (const Placed& p : placed) {
    DemoElement e;
    e.name = p.name;
    e.kind = std::string(p.kind);
    e.id = p.id;
    e.area = p.area;
    e.x = p.x;
    e.y = p.y;
    e.icon = p.icon;
    e.states = p.states;
    all.push_back(std::move(e));
  }
  for (DemoElement& e : all) {
    const std::string_view kind = e.kind;
    // A text's box holds its words at the client's text size, inside the room's walls: "Good
    // morning" on a box of the pictograms' size ran across the kitchen's wall.
    if (kind == link::PlanKindText || kind == link::PlanKindTextDisplay) e.width = kDemoTextWidth;
    if (kind == link::PlanKindCodeSwitch) e.extras.push_back({std::string(link::PlanKeyAccessCode), Q("2468")});
    // The states a list offers are named, so that its entries of one picture can be told apart;
    // so are the weekly program's, whose panel buttons show the names.
    const std::vector<std::string> named = e.name == "Television" ? std::vector<std::string>{"On", "Off"}
                                           : e.name == "Evening"  ? std::vector<std::string>{"Morning", "Evening", "Night"}
                                           : e.name == "Blinds"   ? std::vector<std::string>{"Up", "Half", "Down"}
                                           : e.name == "Heating program" ? std::vector<std::string>{"Off", "On", "Copy", "Paste", "Days"}
                                                                  : std::vector<std::string>{};
    for (size_t i = 0; i < named.size(); ++i)
      e.extras.push_back({std::string(link::PlanStateTextPrefix) + std::to_string(i), Q(named[i])});
    if (kind == link::PlanKindStateLabel) {
      e.extras.push_back({std::string(link::PlanStateTextPrefix) + "0", Q("Closed")});
      e.extras.push_back({std::string(link::PlanStateColourPrefix) + "0", Q(std::string(link::PlanColourMark) + "FFFFFF")});
      e.extras.push_back({std::string(link::PlanStateTextPrefix) + "1", Q("Open")});
      e.extras.push_back({std::string(link::PlanStateColourPrefix) + "1", Q(std::string(link::PlanColourMark) + "FF8000")});
    }
    if (e.id == kDemoSetPointDefinitionId) e.extras.push_back({std::string(link::PlanKeyDisplay), Q(link::PlanDisplaySetPoint)});
    if (kind == link::PlanKindGauge) {
      e.extras.push_back({std::string(link::PlanKeyGaugeList),
                          List({Object({Member(link::PlanKeyGaugeId, Int(3001))})})});
      e.extras.push_back({std::string(link::PlanKeyGaugeMinimum), "0"});
      e.extras.push_back({std::string(link::PlanKeyGaugeMaximum), "40"});
      e.extras.push_back({std::string(link::PlanKeyGaugeSegments), "10"});
      e.extras.push_back({std::string(link::PlanKeyGaugeLayout), "0"});
      e.extras.push_back({std::string(link::PlanKeyGaugeDirection), "0"});
    }
    if (kind == link::PlanKindDimmer) {
      e.extras.push_back({std::string(link::PlanKeyGroup), Q(link::PlanGroupDimmer)});
      e.extras.push_back({std::string(link::PlanKeyGroupList),
                          List({Object({Member(link::PlanKindSwitch, Int(kDemoDimmerSwitchId))}),
                                Object({Member(link::PlanKeyGroupLevel, Int(kDemoDimmerGroupLevelId))})})});
    }
    if (kind == link::PlanKindTwoCommands) {
      e.extras.push_back({std::string(link::PlanKeyGroup), Q(link::PlanKindTwoCommands)});
      e.extras.push_back({std::string(link::PlanKeyGroupList), List({Int(3010), Int(3022)})});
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
  return all;
}

namespace {
int g_elementCopies = 1;
}  // namespace

void SetDemoElementCopies(int copies) { g_elementCopies = std::clamp(copies, 1, 20); }

std::vector<DemoElement> DemoPlanElements() {
  std::vector<DemoElement> all = DemoElements();
  if (g_elementCopies == 1) return all;
  // Every copy on the first area, in a grid over the room's floor, about as many columns as the
  // plan's shape asks for; each element keeps four fifths of its cell.
  const int count = static_cast<int>(all.size()) * g_elementCopies;
  const int inner = kDemoWallInset + kDemoWallThickness;
  const int floorWidth = kDemoPlanWidth - 2 * inner, floorHeight = kDemoPlanHeight - 2 * inner;
  int columns = 1;
  while (columns * columns * floorHeight < count * floorWidth) ++columns;
  const int rows = (count + columns - 1) / columns;
  const int cellWidth = floorWidth / columns, cellHeight = floorHeight / rows;
  std::vector<DemoElement> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    DemoElement e = all[static_cast<size_t>(i) % all.size()];
    if (i >= static_cast<int>(all.size())) e.name += " " + std::to_string(i / all.size() + 1);
    e.area = 0;
    e.width = std::min(kDemoAtlasSize, std::max(4, cellWidth * 4 / 5));
    e.height = std::min(kDemoAtlasSize, std::max(4, cellHeight * 4 / 5));
    e.x = inner + (i % columns) * cellWidth;
    e.y = inner + (i / columns) * cellHeight;
    out.push_back(std::move(e));
  }
  return out;
}

std::string DemoPlanJson(int revision, const std::string& planName) {
  std::vector<std::string> definitions;
  for (const DemoElement& e : DemoElements()) definitions.push_back(Definition(e));
  definitions.push_back(Definition(DimmerSwitch()));
  const std::vector<DemoArea>& areas = DemoAreas();
  std::vector<std::vector<std::string>> elements(areas.size());
  for (const DemoElement& e : DemoPlanElements()) elements[static_cast<size_t>(e.area)].push_back(Element(e));
  std::vector<std::string> resources;
  resources.push_back(Object({Member(link::PlanKeyEntryKey, Q(kDemoAtlasResource)), Member(link::PlanKeyEntryValue, Q(kDemoAtlasImage))}));
  for (const DemoArea& a : areas)
    resources.push_back(Object({Member(link::PlanKeyEntryKey, Q(std::string(kDemoAreaImagePrefix) + a.image)),
                                Member(link::PlanKeyEntryValue, Q(a.image))}));
  std::vector<std::string> levels;
  for (int level = 0; level < int(std::size(kDemoLevelNames)); ++level) {
    std::vector<std::string> own;
    for (size_t i = 0; i < areas.size(); ++i)
      if (areas[i].level == level) own.push_back(Area(areas[i], elements[i]));
    levels.push_back(Level(kDemoLevelNames[level], own));
  }
  const std::string plan =
      Object({Member(link::PlanKeyName, Q(planName)),
              Member(link::PlanKeyPlanSize, Object({Member(link::PlanKeyWidth, Int(kDemoPlanWidth)),
                                                     Member(link::PlanKeyHeight, Int(kDemoPlanHeight))})),
              Member(link::PlanKeyPlanImage, Q(kDemoPlanImage)),
              Member(link::PlanKeyPlanButton, Style(kButtonColour, kSettingsIcon, kDemoAtlasSize, kDemoAtlasSize)),
              Member(link::PlanKeyLevels, List(levels))});
  return Object({Member(link::PlanKeyPlans, List({plan})),
                 Member(link::PlanKeyResources, Object({Member(link::PlanKeyResourceList, List(resources))})),
                 Member(link::PlanKeyDefinitions, List(definitions)), Member("revision", Int(revision))});
}

std::string DemoPlanJson(int revision) { return DemoPlanJson(revision, std::string(kDemoUser)); }

std::vector<Frame> DemoParameters(int /*revision*/) {
  auto byte = [](uint32_t id, uint32_t v) { return MakeInline(kAnswer, id, kByte, v); };
  auto real = [](uint32_t id, float v) { return MakeInline(kAnswer, id, kFloat, FloatBits(v)); };
  // The scene's widget counts its states from 1: 0 would be no scene, which the widget mends by
  // choosing the first one and sending it, at every login.
  return {MakeString(kAnswer, 3001, "21.5 \xC2\xB0" "C"),
          MakeInline(kAnswer, 3002, kUInt32, 0xFF0080FFu),
          byte(3003, 0), byte(3004, 0), byte(3005, 0),
          MakeString(kAnswer, 3006, "Good morning"),
          byte(3007, 0), byte(3008, 0), byte(3009, 0), byte(3010, 0), byte(3011, 1),
          real(3012, 0.5f), byte(3013, 0),
          MakeBytes(kAnswer, kDemoScheduleId, DemoWeeklyProgram()),
          real(3015, 21.0f), real(3016, 0.0f), byte(3017, 0),
          byte(kDemoDimmerSwitchId, 0), real(kDemoDimmerGroupLevelId, 0.5f), byte(3022, 0),
          byte(kDemoPresenceId, 0)};
}

std::vector<Frame> DemoSlowPushes(int step) {
  // The kitchen window opens and closes, the message says which step it is, the temperature
  // wanders between 20 and 23 degrees.
  const uint32_t open = static_cast<uint32_t>(step % 2);
  const int tenths = 200 + (step * 7) % 31;
  const std::string temperature = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " \xC2\xB0" "C";
  return {MakeInline(kAnswer, 3005, kByte, open), MakeString(kAnswer, 3006, "Step " + std::to_string(step)),
          MakeString(kAnswer, 3001, temperature)};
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

const std::vector<DemoImage>& DemoImages() {
  static const std::vector<DemoImage> images = [] {
    std::vector<DemoImage> out;
    out.push_back({std::string(kDemoPlanImage), EncodePng(PlanPicture(DemoAreas()))});
    for (size_t i = 0; i < DemoAreas().size(); ++i)
      out.push_back({DemoAreas()[i].image, EncodePng(AreaPicture(DemoAreas()[i], i))});
    const Canvas atlas = StyleAtlas();
    out.push_back({std::string(kDemoAtlasImage), EncodePng(atlas, StyleAtlasAlpha(atlas))});
    return out;
  }();
  return images;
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
  return BuildDemoInstallation(revision, std::string(kDemoUser), bytes, error);
}

bool BuildDemoInstallation(int revision, const std::string& planName, std::vector<uint8_t>* bytes, std::string* error) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp && *tmp ? tmp : "/tmp";
  const std::string noRoom = "no room left on " + folder + " for the demo installation";
  std::string pattern = folder + "/varav-demo-installation-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    if (error) *error = errno == ENOSPC ? noRoom : folder + ": cannot make the demo installation there (" + std::strerror(errno) + ")";
    return false;
  }
  ::close(fd);
  const std::string path(name.data());
  bool ok = WriteConfigurationDatabase(path, DemoPlanJson(revision, planName), DemoImages(), error) &&
            ReadWholeFile(path, bytes, error);
  std::remove(path.c_str());
  if (!ok && error && *error == kNoRoom) *error = noRoom;
  return ok;
}

}  // namespace varav::homeserver
