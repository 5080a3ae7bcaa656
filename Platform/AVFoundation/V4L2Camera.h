#pragma once
// The machine's cameras through Video4Linux2: every /dev/video device that captures video, its
// frames converted by libv4l2 to 24-bit BGR and widened here to 32-bit BGRA.

#include <memory>
#include <vector>

#include "Platform/AVFoundation/AVCapture.h"

// One source per capture device found now; none without a device.
std::vector<std::shared_ptr<CaptureSource>> FindV4L2CaptureSources();
