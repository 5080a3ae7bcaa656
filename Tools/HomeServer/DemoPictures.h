// The demo installation's pictures, drawn when the simulator starts: a small canvas with the few
// shapes a floor plan needs (rooms, doors, furniture, block letters, pictograms) and the PNG
// writer that stores them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace varav::homeserver {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// An RGB picture, rows from the top.
class Canvas {
 public:
  Canvas(int width, int height, Rgb fill);
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return rgb_; }
  Rgb At(int x, int y) const;

  // Everything clips at the canvas's edges.
  void Fill(int x, int y, int w, int h, Rgb c);
  void Outline(int x, int y, int w, int h, int thickness, Rgb c);
  void Disc(int cx, int cy, int radius, Rgb c);
  void Ring(int cx, int cy, int radius, int thickness, Rgb c);
  // A line as a band of the thickness, its ends square.
  void Line(int x0, int y0, int x1, int y1, int thickness, Rgb c);
  // A quarter circle of the radius around (cx, cy), the way a plan draws a door's swing; quadrant
  // 0 opens to the lower right, 1 lower left, 2 upper left, 3 upper right.
  void Arc(int cx, int cy, int radius, int quadrant, int thickness, Rgb c);
  // Block letters (A-Z, 0-9, space, a few signs; other characters leave a gap), each cell 6 x 8
  // pixels times the scale, the text's top left at (x, y).
  void Text(int x, int y, std::string_view text, int scale, Rgb c);
  static int TextWidth(std::string_view text, int scale);
  // Copies the other canvas in with its top left at (x, y).
  void Paste(int x, int y, const Canvas& other);

 private:
  int width_, height_;
  std::vector<uint8_t> rgb_;
};

// The canvas as a PNG (8-bit RGB, compressed by libpng); empty when libpng fails.
std::vector<uint8_t> EncodePng(const Canvas& canvas);
// With an alpha channel: one value a pixel, row by row (the canvas without one when the count differs).
std::vector<uint8_t> EncodePng(const Canvas& canvas, const std::vector<uint8_t>& alpha);
// The pixels of a PNG that EncodePng wrote (or any 8-bit PNG), as RGB; false when it is none.
bool DecodePng(const std::vector<uint8_t>& png, int* width, int* height, std::vector<uint8_t>* rgb);

}  // namespace varav::homeserver
