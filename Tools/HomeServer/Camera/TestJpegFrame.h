// JPEG frames whose bytes a client can verify one by one.
//
// Layout of a frame of `size` bytes:
//   FF D8                      start of image
//   FF FE <len> "VRV %08u %08x" + filler   comment: frame number and FNV-1a 32 hash
//   (FF FE <len> filler)...    further comments while the size asks for more than one holds
//   <a small libjpeg-encoded image, its own start marker dropped>   ends with FF D9
// The hash covers every byte after the 21-character label, to the end of the frame, so a
// receiver detects a lost, doubled or shifted byte anywhere behind the label. Comments are
// skipped by every decoder, so the frame still decodes as an 8x8 grey picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace varav::camera {

// Every size from this one up is honoured exactly, whatever the frame number.
size_t MinTestJpegFrameSize();

// A frame of exactly `size` bytes for frame number `seq`; below MinTestJpegFrameSize() the frame
// is as small as it can be (and no larger than that minimum).
std::vector<uint8_t> MakeTestJpegFrame(uint32_t seq, size_t size);

// A plain JPEG picture of one grey level (0-255) in every pixel, for snapshots of a chosen size;
// empty when the size is not 1 to 4096 on each side.
std::vector<uint8_t> MakeTestJpegPicture(int width, int height, int grey);

uint32_t Fnv1a32(const uint8_t* data, size_t count);

// Fully decodes a JPEG with libjpeg; on success stores its pixel size.
bool DecodeJpegSize(const std::vector<uint8_t>& jpeg, int* width, int* height, std::string* error);

}  // namespace varav::camera
