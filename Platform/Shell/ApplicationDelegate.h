#pragma once
// What the player tells the shell's application delegate and asks of it: the target frame rate
// that paces the frames and the one-time hardware statistics report.
//
// The statistics report is the shell's (its web requests live there); until the shell installs
// it, nothing is sent.

// Hands a script's new target frame rate to the application delegate's display link, which the
// delegate installs here once it runs; nothing before.
void NotifyAppDelegateFramerateChange(int targetFrameRate);
void SetAppDelegateFramerateChangeHandler(void (*handler)(int targetFrameRate));

struct HardwareStatsRequest;
void SendHardwareStats(HardwareStatsRequest** pending);
typedef void (*HardwareStatsSender)(HardwareStatsRequest** pending);
typedef void (*HardwareStatsReleaser)(HardwareStatsRequest** pending);
void SetHardwareStatsReport(HardwareStatsSender send, HardwareStatsReleaser release);

namespace HardwareStats
{
void ReleasePendingRequest(HardwareStatsRequest** pending);
}
