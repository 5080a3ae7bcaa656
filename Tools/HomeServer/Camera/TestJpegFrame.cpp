#include "Tools/HomeServer/Camera/TestJpegFrame.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace varav::camera {
namespace {

constexpr size_t kLabelLength = 21;                  // "VRV %08u %08x"
constexpr size_t kLabelEnd = 2 + 4 + kLabelLength;   // SOI, marker and length, label
constexpr size_t kMaxSegment = 2 + 65535;            // marker + the largest length field

// libjpeg reports errors by calling error_exit, which must not return; jumping back keeps the
// process alive when a test feeds it a broken frame.
struct JumpErrorManager {
  jpeg_error_mgr base;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Warnings are counted (num_warnings) and reported by the caller; libjpeg's own printing would
// only clutter a test's output.
void Quiet(j_common_ptr) {}

void JumpOnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<JumpErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  longjmp(manager->jump, 1);
}

// Plain C locals only between setjmp and longjmp: nothing here has a destructor to skip.
bool EncodeGrey8x8(uint32_t seq, unsigned char** out, unsigned long* outSize) {
  jpeg_compress_struct info;
  JumpErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpOnError;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, outSize);
  info.image_width = 8;
  info.image_height = 8;
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 50, TRUE);
  info.optimize_coding = TRUE;  // Huffman tables of the used symbols only: keeps tiny frames tiny
  info.write_JFIF_header = FALSE;
  jpeg_start_compress(&info, TRUE);
  JSAMPLE row[8];
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < 8; ++x) {
      row[x] = static_cast<JSAMPLE>(((seq & 0xFFu) * 37u + info.next_scanline * 16u + x * 8u) & 0xFF);
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

bool EncodeGrey(int width, int height, int grey, unsigned char** out, unsigned long* outSize) {
  jpeg_compress_struct info;
  JumpErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpOnError;
  JSAMPLE* row = static_cast<JSAMPLE*>(std::malloc(size_t(width)));
  if (row == nullptr) return false;
  std::memset(row, grey, size_t(width));
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    std::free(row);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, outSize);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::free(row);
  return true;
}

std::vector<uint8_t> BaseImage(uint32_t seq) {
  unsigned char* data = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> image;
  if (EncodeGrey8x8(seq, &data, &size) && size > 2) {
    image.assign(data + 2, data + size);  // without its start marker
  }
  std::free(data);
  return image;
}

size_t MaxBaseRestSize() {
  // The picture depends on the frame number modulo 256 only (37 is odd, so every residue occurs):
  // measuring those 256 bounds every frame.
  static const size_t size = [] {
    size_t largest = 0;
    for (uint32_t seq = 0; seq < 256; ++seq) {
      largest = std::max(largest, BaseImage(seq).size());
    }
    return largest;
  }();
  return size;
}

void AppendSegmentHeader(std::vector<uint8_t>& out, size_t segmentBytes) {
  const size_t length = segmentBytes - 2;
  out.push_back(0xFF);
  out.push_back(0xFE);
  out.push_back(static_cast<uint8_t>(length >> 8));
  out.push_back(static_cast<uint8_t>(length & 0xFF));
}

}  // namespace

std::vector<uint8_t> MakeTestJpegPicture(int width, int height, int grey) {
  std::vector<uint8_t> picture;
  if (width < 1 || height < 1 || width > 4096 || height > 4096) return picture;
  unsigned char* data = nullptr;
  unsigned long size = 0;
  if (EncodeGrey(width, height, std::clamp(grey, 0, 255), &data, &size)) picture.assign(data, data + size);
  std::free(data);
  return picture;
}

uint32_t Fnv1a32(const uint8_t* data, size_t count) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < count; ++i) {
    hash ^= data[i];
    hash *= 16777619u;
  }
  return hash;
}

size_t MinTestJpegFrameSize() { return kLabelEnd + MaxBaseRestSize(); }

std::vector<uint8_t> MakeTestJpegFrame(uint32_t seq, size_t size) {
  const std::vector<uint8_t> base = BaseImage(seq);
  if (size < kLabelEnd + base.size()) {
    size = kLabelEnd + base.size();
  }
  // Split the comment bytes into segments that each fit a length field and hold at least a
  // marker and a length; the first one also carries the label.
  size_t budget = size - 2 - base.size();
  std::vector<size_t> segments;
  while (budget > 0) {
    size_t take = std::min(budget, kMaxSegment);
    const size_t left = budget - take;
    if (left > 0 && left < 4) {
      take -= 4 - left;
    }
    segments.push_back(take);
    budget -= take;
  }

  std::vector<uint8_t> frame;
  frame.reserve(size);
  frame.push_back(0xFF);
  frame.push_back(0xD8);
  uint32_t noise = seq * 2654435761u + 1u;
  for (size_t s = 0; s < segments.size(); ++s) {
    AppendSegmentHeader(frame, segments[s]);
    size_t fill = segments[s] - 4;
    if (s == 0) {
      char label[kLabelLength + 1];
      std::snprintf(label, sizeof label, "VRV %08u 00000000", seq % 100000000u);
      frame.insert(frame.end(), label, label + kLabelLength);
      fill -= kLabelLength;
    }
    for (size_t i = 0; i < fill; ++i) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      frame.push_back(static_cast<uint8_t>(noise));
    }
  }
  frame.insert(frame.end(), base.begin(), base.end());

  char hash[9];
  std::snprintf(hash, sizeof hash, "%08x", Fnv1a32(frame.data() + kLabelEnd, frame.size() - kLabelEnd));
  std::memcpy(frame.data() + kLabelEnd - 8, hash, 8);
  return frame;
}

namespace {

bool DecodeInto(const unsigned char* data, unsigned long size, int* width, int* height, char* message,
                size_t messageSize) {
  jpeg_decompress_struct info;
  JumpErrorManager errors;
  JSAMPLE* volatile row = nullptr;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpOnError;
  errors.base.output_message = Quiet;
  if (setjmp(errors.jump)) {
    std::snprintf(message, messageSize, "%s", errors.message);
    std::free(row);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  const size_t stride = static_cast<size_t>(info.output_width) * info.output_components;
  row = static_cast<JSAMPLE*>(std::malloc(stride));
  errors.message[0] = 0;
  // A frame cut short decodes with a warning and grey filler; count that as a failure.
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {static_cast<JSAMPROW>(row)};
    jpeg_read_scanlines(&info, rows, 1);
  }
  const long warnings = info.err->num_warnings;
  jpeg_finish_decompress(&info);
  std::free(row);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  jpeg_destroy_decompress(&info);
  if (warnings != 0) {
    std::snprintf(message, messageSize, "corrupt data (%ld warnings)", warnings);
    return false;
  }
  return true;
}

}  // namespace

bool DecodeJpegSize(const std::vector<uint8_t>& jpeg, int* width, int* height, std::string* error) {
  char message[JMSG_LENGTH_MAX] = {0};
  const bool ok = !jpeg.empty() && DecodeInto(jpeg.data(), static_cast<unsigned long>(jpeg.size()), width,
                                              height, message, sizeof message);
  if (!ok && error) {
    *error = jpeg.empty() ? "empty" : message;
  }
  return ok;
}

}  // namespace varav::camera
