#pragma once
// What the player tells the shell's application delegate and asks of it: the target frame rate
// that paces the frames and the one-time hardware statistics report.
//
// Frames are paced by the host's frame driver, which reads the interval given here. The statistics
// report is the shell's (its web requests live there); until the shell installs it, nothing is sent.

// A target of 0 or less paces at 30 frames per second when the host starts and at 60 when a
// script sets it later; above 60 is held at 60.
void NotifyAppDelegateFramerateChange(int targetFrameRate);
// Frames per second the driver paces at.
int GetAppDelegateFrameRate();

struct HardwareStatsRequest;
void SendHardwareStats(HardwareStatsRequest** pending);
typedef void (*HardwareStatsSender)(HardwareStatsRequest** pending);
typedef void (*HardwareStatsReleaser)(HardwareStatsRequest** pending);
void SetHardwareStatsReport(HardwareStatsSender send, HardwareStatsReleaser release);

namespace HardwareStats
{
void ReleasePendingRequest(HardwareStatsRequest** pending);
}
