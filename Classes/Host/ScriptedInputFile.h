#pragma once
// The scripted input file: what a user would do at the device, tick by tick, for headless runs
// and tests. The file comes from outside, so every line is checked: a bad line rejects the whole
// file with its line number. The format, one item a line (blank lines and lines starting with
// '#' are skipped):
//
//   tick <seconds>                              starts the next tick; its events carry this time,
//                                               which never goes backwards
//   touch <finger> <phase> <x> <y> <taps>       finger 0-31; phase began, moved, stationary, ended
//                                               or cancelled; x, y in the game view's points
//                                               (|v| <= 100000); taps 0-255
//   accel <x> <y> <z>                           one accelerometer sample, in g (|v| <= 100)
//   text <characters>                           typed into the open keyboard (1-256 bytes of
//                                               printable text)
//   done | cancel                               the open keyboard's Done or Cancel
//   wait <text>                                 the tick waits (each display-link tick delivering
//                                               nothing) until the player has logged a message
//                                               holding the text (1-256 bytes of printable text);
//                                               the n-th wait for one text waits for its n-th
//                                               message, counted from the file's start
//   quit                                        the frame after this tick's is the run's last
//                                               (never later than -frames allows)
//   lifecycle resign|active|background|foreground|memory
//   beacon <seconds> <region> <uuid> <major> <minor> <proximity> <rssi> <accuracy>
//                                               one beacon ranged in the region (identifier of
//                                               1-64 printable bytes) once the player has run that
//                                               long; UUID 8-4-4-4-12 hexadecimal; major and minor
//                                               0-65535; proximity unknown, immediate, near or
//                                               far; RSSI -255..255 dBm; accuracy -1..100000 m.
//                                               Lines of one time and region are one ranging
//                                               result. Linux has no beacon radio: this is the
//                                               only source of sightings in a running player.
//
// Events before the first tick line are refused; sightings carry their own time and may stand
// anywhere, but their times never go backwards.

#include <string>
#include <vector>

struct ScriptedInputEvent
{
    enum Kind
    {
        kTouch,
        kAcceleration,
        kText,
        kDone,
        kCancel,
        kLifecycle
    };
    enum Lifecycle
    {
        kResignActive,
        kBecomeActive,
        kEnterBackground,
        kEnterForeground,
        kMemoryWarning
    };

    Kind kind = kTouch;
    int finger = 0;
    int phase = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int taps = 0;
    int lifecycle = kResignActive;
    std::string text;
};

struct ScriptedBeaconSighting
{
    double time = 0.0;
    std::string region;
    std::string uuid;
    int major = 0, minor = 0;
    int proximity = 0; // the platform's numbering: 1 immediate, 2 near, 3 far
    int rssi = 0;
    double accuracy = 0.0;
};

struct ScriptedInputTick
{
    double time = 0.0;
    std::vector<ScriptedInputEvent> events;
    // Texts the log must have shown before the tick is delivered, in the order of the file.
    std::vector<std::string> waits;
    bool quit = false;
};

enum
{
    kScriptedFingerCount = 32,
    kScriptedTextMaxBytes = 256,
    kScriptedLineMaxBytes = 1024
};

// False with "line <n>: <reason>" in the error.
bool ParseScriptedInput(const std::string& text, std::vector<ScriptedInputTick>& ticks, std::string& error);
bool ParseScriptedInput(const std::string& text, std::vector<ScriptedInputTick>& ticks, std::vector<ScriptedBeaconSighting>& sightings,
                        std::string& error);
// As above from a file; files above 4 MiB are refused.
bool LoadScriptedInputFile(const std::string& path, std::vector<ScriptedInputTick>& ticks, std::string& error);
bool LoadScriptedInputFile(const std::string& path, std::vector<ScriptedInputTick>& ticks, std::vector<ScriptedBeaconSighting>& sightings,
                           std::string& error);
