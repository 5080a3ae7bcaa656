/*
 * Draws shapes and block letters on an in-memory RGB canvas and turns canvases into PNG bytes and
 * PNG bytes back into pixels. Every shape ends in Canvas::Fill, which alone writes pixels and cuts
 * at the edges, so the other shapes compute coordinates without bounds checks. The pixels lie in
 * one vector, three bytes each, without padding between rows; WritePng receives that layout, or a
 * four-byte copy when there is alpha. Encoding uses libpng's low-level calls, decoding its
 * png_image interface, and a libpng failure comes back as an empty vector or false.
 */
#include "Tools/HomeServer/DemoPictures.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace varav::homeserver {

namespace {

// 5 x 7 block letters, one text row per pixel row, '#' set.
struct Glyph {
  char c;
  const char* rows[7];
};

// Each row string needs five characters, since Text reads columns 0 to 4 without looking for an
// end. The search compares every entry in turn, so the order is free.
constexpr Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {'&', {" ##  ", "#  # ", " ##  ", " #   ", "# # #", "#  # ", " ## #"}},
};

// Small letters become capitals, so the table holds one case only. Null means no glyph, as for a
// space, and Text then draws nothing.
const Glyph* GlyphOf(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

}  // namespace

// Sizes below 1 become 1, so the buffer always holds a pixel. Its length comes from width_ and
// height_, which therefore have to stay declared before rgb_: members initialise in declaration
// order.
Canvas::Canvas(int width, int height, Rgb fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), rgb_(size_t(width_) * size_t(height_) * 3) {
  Fill(0, 0, width_, height_, fill);
}

// Outside the canvas the answer is black, which a caller cannot tell from a black pixel.
Rgb Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const size_t at = (size_t(y) * size_t(width_) + size_t(x)) * 3;
  return {rgb_[at], rgb_[at + 1], rgb_[at + 2]};
}

void Canvas::Fill(int x, int y, int w, int h, Rgb c) {
  // The rectangle is cut to the canvas before the loops: x = -2 with w = 5 fills columns 0 to 2.
  // One that lies outside, or has no width or height, leaves an empty range and draws nothing.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  for (int py = y0; py < y1; ++py)
    for (int px = x0; px < x1; ++px) {
      uint8_t* p = &rgb_[(size_t(py) * size_t(width_) + size_t(px)) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
}

// The four bands lie inside the rectangle: with w = 10 and t = 2 the right one covers x + 8 and x
// + 9. The corners are painted twice, which changes nothing as colours are opaque.
void Canvas::Outline(int x, int y, int w, int h, int t, Rgb c) {
  Fill(x, y, w, t, c);
  Fill(x, y + h - t, w, t, c);
  Fill(x, y, t, h, c);
  Fill(x + w - t, y, t, h, c);
}

void Canvas::Disc(int cx, int cy, int radius, Rgb c) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (dx * dx + dy * dy <= radius * radius) Fill(cx + dx, cy + dy, 1, 1, c);
}

// The band grows inward from the radius: radius 10 and t = 3 give inner = 7, so squared distances
// 50 to 100 are painted. When t reaches the radius, inner is 0 and just the centre pixel stays
// free.
void Canvas::Ring(int cx, int cy, int radius, int t, Rgb c) {
  const int inner = std::max(radius - t, 0);
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const int d = dx * dx + dy * dy;
      if (d <= radius * radius && d > inner * inner) Fill(cx + dx, cy + dy, 1, 1, c);
    }
}

void Canvas::Line(int x0, int y0, int x1, int y1, int t, Rgb c) {
  // One step per pixel of the longer axis, so neighbouring squares never lie more than a pixel
  // apart and the line has no gaps. From (0, 0) to (4, 2) there are 4 steps, with y = 0, 0, 1, 1,
  // 2.
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    // Equal end points give zero steps; the test avoids dividing by zero and one square is drawn.
    const int x = steps ? x0 + (x1 - x0) * i / steps : x0;
    const int y = steps ? y0 + (y1 - y0) * i / steps : y0;
    Fill(x - t / 2, y - t / 2, t, t, c);
  }
}

void Canvas::Arc(int cx, int cy, int radius, int quadrant, int t, Rgb c) {
  // The loops below cover a single quarter and these signs mirror it into place. Rows count
  // downwards, so sy = 1 is the lower half; quadrant 2 gets -1 and -1, the upper left.
  const int sx = quadrant == 0 || quadrant == 3 ? 1 : -1;
  const int sy = quadrant == 0 || quadrant == 1 ? 1 : -1;
  const int inner = std::max(radius - t, 0);
  for (int dy = 0; dy <= radius; ++dy)
    for (int dx = 0; dx <= radius; ++dx) {
      const int d = dx * dx + dy * dy;
      if (d <= radius * radius && d > inner * inner) Fill(cx + sx * dx, cy + sy * dy, 1, 1, c);
    }
}

void Canvas::Text(int x, int y, std::string_view text, int scale, Rgb c) {
  for (char ch : text) {
    if (const Glyph* g = GlyphOf(ch))
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->rows[row][col] == '#') Fill(x + col * scale, y + row * scale, scale, scale, c);
    // Moves on even when there was no glyph, which is what makes a space: five columns plus one of
    // spacing.
    x += 6 * scale;
  }
}

// The gap after the last letter is not counted: two letters at scale 3 take 2 * 6 * 3 - 3 = 33
// pixels.
int Canvas::TextWidth(std::string_view text, int scale) {
  return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

void Canvas::Paste(int x, int y, const Canvas& other) {
  for (int py = 0; py < other.height_; ++py)
    for (int px = 0; px < other.width_; ++px) Fill(x + px, y + py, 1, 1, other.At(px, py));
}

namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Nothing needs flushing in memory, but a null callback would make libpng fall back on its default
// flush, which takes the io pointer for a FILE.
void NoFlush(png_structp) {}

}  // namespace

// The low-level writer, not libpng's simplified one: that one marks the picture sRGB, and a reader
// that honours the mark shifts every colour of the picture.
namespace {
// Rows of `channels` bytes a pixel, written as they are: no colour-space mark, which a reader
// honouring one would shift the palette by.
std::vector<uint8_t> WritePng(const uint8_t* pixels, int width, int height, int channels) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> out;
  // The row pointers refer to the caller's pixels, so nothing is copied. Both vectors are built
  // before setjmp, so that an error jump does not cross their construction.
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[size_t(y)] = const_cast<png_bytep>(pixels + size_t(y) * size_t(width) * size_t(channels));
  // A libpng error in any call below jumps back to this test, which then frees the structures and
  // drops whatever was already written.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, AppendToVector, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
}  // namespace

std::vector<uint8_t> EncodePng(const Canvas& canvas) {
  return WritePng(canvas.Pixels().data(), canvas.Width(), canvas.Height(), 3);
}

std::vector<uint8_t> EncodePng(const Canvas& canvas, const std::vector<uint8_t>& alpha) {
  const size_t pixels = size_t(canvas.Width()) * size_t(canvas.Height());
  if (alpha.size() != pixels) return EncodePng(canvas);
  // Spreads three bytes a pixel to four: pixel 2 moves from bytes 6-8 to bytes 8-10, with its
  // alpha at 11.
  std::vector<uint8_t> rgba(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    for (size_t c = 0; c < 3; ++c) rgba[i * 4 + c] = canvas.Pixels()[i * 3 + c];
    rgba[i * 4 + 3] = alpha[i];
  }
  return WritePng(rgba.data(), canvas.Width(), canvas.Height(), 4);
}

bool DecodePng(const std::vector<uint8_t>& png, int* width, int* height, std::vector<uint8_t>* rgb) {
  png_image image;
  // libpng expects the structure zeroed, with its version set, before reading begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png.empty() || !png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
  // Has to follow the begin call, which sets the format to the file's own, and precede
  // PNG_IMAGE_SIZE, which depends on it.
  image.format = PNG_FORMAT_RGB;
  rgb->assign(PNG_IMAGE_SIZE(image), 0);
  // With no background given, libpng blends transparent pixels onto the buffer's contents, here
  // the zeros from assign, thus black. If this call fails the outputs are already changed, so they
  // count only when the result is true.
  const bool ok = png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr) != 0;
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  png_image_free(&image);
  return ok;
}

}  // namespace varav::homeserver
