/*
 * Reads a script of user input into ticks and beacon sightings. The loader checks the file and
 * passes its text to the parser, which cuts it into lines and gives each to ParseLine; that splits
 * the words and appends to one of the two lists. Events belong to the last tick read, so line
 * order matters, while sightings form a list of their own. The first bad line stops the parse and
 * empties both lists.
 */
#include "Classes/Host/ScriptedInputFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <sstream>

#include "Platform/CoreLocation/CoreLocation.h"

namespace
{
const long long kMaxFileBytes = 4 * 1024 * 1024;

// The words of a line split at spaces and tabs.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size())
    {
        // Skipping blanks before each word means runs of them yield no empty words; ParseLine
        // relies on that when it looks at a word's first character.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (end > i)
            words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

bool Number(const std::string& word, double limit, double& out)
{
    // Accepts the word only as a whole and leaves the output alone on failure.
    if (word.empty() || word.size() > 32)
        return false;
    char* end = nullptr;
    // strtod sets errno only on an error, so an old value must be cleared first. It also reads
    // "inf" and "nan"; the finite test is needed because a NaN compares false with the limit and
    // would pass.
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(value) || std::fabs(value) > limit)
        return false;
    out = value;
    return true;
}

bool Integer(const std::string& word, long low, long high, int& out)
{
    if (word.empty() || word.size() > 12)
        return false;
    char* end = nullptr;
    errno = 0;
    // Base 10 is fixed, so "010" is 10 and "0x10" fails at the x. The cast to int below is exact
    // as long as the caller's bounds fit an int.
    const long value = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end != word.c_str() + word.size() || value < low || value > high)
        return false;
    out = static_cast<int>(value);
    return true;
}

int PhaseByName(const std::string& word)
{
    // The index is the phase stored in the event ("ended" gives 3), so the order of these words
    // must not change.
    static const char* const kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};
    for (int i = 0; i < 5; ++i)
        if (word == kPhases[i])
            return i;
    return -1;
}

int LifecycleByName(const std::string& word)
{
    // The order must match the Lifecycle enum of ScriptedInputEvent: "background" is index 2,
    // kEnterBackground.
    static const char* const kNames[] = {"resign", "active", "background", "foreground", "memory"};
    for (int i = 0; i < 5; ++i)
        if (word == kNames[i])
            return i;
    return -1;
}

// Printable text: no control characters (bytes below 0x20 and 0x7F); bytes of 0x80 and above
// are let through as parts of UTF-8 sequences.
bool PrintableText(const std::string& text)
{
    // Read as unsigned, since with a signed char bytes from 0x80 up would be negative and fail the
    // test against 0x20. A tab inside the text is refused.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

int ProximityByName(const std::string& word)
{
    // The order gives the platform's numbering that the sighting stores, with 0 for unknown.
    static const char* const kNames[] = {"unknown", "immediate", "near", "far"};
    for (int i = 0; i < 4; ++i)
        if (word == kNames[i])
            return i;
    return -1;
}

bool ParseSighting(const std::vector<std::string>& words, std::vector<ScriptedBeaconSighting>& sightings, std::string& reason)
{
    ScriptedBeaconSighting sighting;
    BeaconUUID uuid;
    double accuracy = 0.0;
    // The word count is tested first, because the later operands index up to words[8] and || stops
    // at the first failure. Number's limit works on both sides, so time and accuracy need their
    // own lower bounds.
    if (words.size() != 9 || !Number(words[1], 1e9, sighting.time) || sighting.time < 0.0 || words[2].size() > 64 ||
        !PrintableText(words[2]) || !BeaconUUID::FromString(words[3].c_str(), uuid) || !Integer(words[4], 0, 65535, sighting.major) ||
        !Integer(words[5], 0, 65535, sighting.minor) || (sighting.proximity = ProximityByName(words[6])) < 0 ||
        !Integer(words[7], -255, 255, sighting.rssi) || !Number(words[8], 100000.0, accuracy) || accuracy < -1.0)
    {
        reason = "beacon <seconds> <region> <uuid> <major 0-65535> <minor 0-65535> <unknown|immediate|near|far> <rssi -255..255> "
                 "<accuracy -1..100000>";
        return false;
    }
    // Equal times pass, since sightings of one time and region form one ranging result. The
    // comparison is with the previous sighting only, not with the ticks.
    if (!sightings.empty() && sighting.time < sightings.back().time)
    {
        reason = "the time stamp goes backwards";
        return false;
    }
    sighting.region = words[2];
    // Stored in the spelling UUIDString gives, not as the file wrote it.
    sighting.uuid = uuid.UUIDString();
    sighting.accuracy = accuracy;
    sightings.push_back(sighting);
    return true;
}

bool ParseLine(const std::string& line, std::vector<ScriptedInputTick>& ticks, std::vector<ScriptedBeaconSighting>& sightings,
               std::string& reason)
{
    const std::vector<std::string> words = Words(line);
    // Blank and comment lines succeed without adding anything. Leading blanks are already gone, so
    // an indented '#' counts too.
    if (words.empty() || words[0][0] == '#')
        return true;
    const std::string& item = words[0];
    // Handled before the test for a first tick, because a sighting carries its own time.
    if (item == "beacon")
        return ParseSighting(words, sightings, reason);
    if (item == "tick")
    {
        double time = 0.0;
        if (words.size() != 2 || !Number(words[1], 1e9, time) || time < 0.0)
        {
            reason = "a tick takes one time stamp in seconds, 0 or more";
            return false;
        }
        // Two ticks may share a time; only a smaller one is refused.
        if (!ticks.empty() && time < ticks.back().time)
        {
            reason = "the time stamp goes backwards";
            return false;
        }
        ticks.emplace_back().time = time;
        return true;
    }
    // Everything below writes to ticks.back(), which needs at least one tick.
    if (ticks.empty())
    {
        reason = "an event before the first tick";
        return false;
    }
    if (item == "wait")
    {
        // Taken from the line rather than the words, so inner spaces survive: "wait  level
        // loaded" gives "level  loaded". Only blanks precede the item, so find lands on the item
        // itself. Trailing blanks stay part of the text.
        const size_t start = line.find_first_not_of(" \t", line.find("wait") + 4);
        const std::string text = start == std::string::npos ? std::string() : line.substr(start);
        if (text.empty() || text.size() > kScriptedTextMaxBytes || !PrintableText(text))
        {
            reason = "wait takes 1 to 256 bytes of printable text";
            return false;
        }
        // Waits are kept apart from the events, so a wait holds back its whole tick even when it
        // stands after some of the tick's events.
        ticks.back().waits.push_back(text);
        return true;
    }
    if (item == "quit")
    {
        if (words.size() != 1)
        {
            reason = "quit takes nothing";
            return false;
        }
        ticks.back().quit = true;
        return true;
    }
    ScriptedInputEvent event;
    if (item == "touch")
    {
        double x = 0.0, y = 0.0;
        event.kind = ScriptedInputEvent::kTouch;
        // With a wrong word count words[2] may not exist, so the phase becomes -1 without reading
        // it.
        event.phase = words.size() == 6 ? PhaseByName(words[2]) : -1;
        if (words.size() != 6 || !Integer(words[1], 0, kScriptedFingerCount - 1, event.finger) || event.phase < 0 ||
            !Number(words[3], 100000.0, x) || !Number(words[4], 100000.0, y) || !Integer(words[5], 0, 255, event.taps))
        {
            reason = "touch <finger 0-31> <phase> <x> <y> <taps 0-255>";
            return false;
        }
        event.x = static_cast<float>(x);
        event.y = static_cast<float>(y);
    }
    else if (item == "accel")
    {
        double v[3];
        event.kind = ScriptedInputEvent::kAcceleration;
        if (words.size() != 4 || !Number(words[1], 100.0, v[0]) || !Number(words[2], 100.0, v[1]) || !Number(words[3], 100.0, v[2]))
        {
            reason = "accel <x> <y> <z>, each within 100 g";
            return false;
        }
        event.x = static_cast<float>(v[0]);
        event.y = static_cast<float>(v[1]);
        event.z = static_cast<float>(v[2]);
    }
    else if (item == "text")
    {
        event.kind = ScriptedInputEvent::kText;
        // Cut from the line as for wait, so typed spaces are kept.
        const size_t start = line.find_first_not_of(" \t", line.find("text") + 4);
        event.text = start == std::string::npos ? std::string() : line.substr(start);
        if (event.text.empty() || event.text.size() > kScriptedTextMaxBytes || !PrintableText(event.text))
        {
            reason = "text takes 1 to 256 bytes of printable text";
            return false;
        }
    }
    else if (item == "done" || item == "cancel")
    {
        event.kind = item == "done" ? ScriptedInputEvent::kDone : ScriptedInputEvent::kCancel;
        if (words.size() != 1)
        {
            reason = item + " takes nothing";
            return false;
        }
    }
    else if (item == "lifecycle")
    {
        event.kind = ScriptedInputEvent::kLifecycle;
        event.lifecycle = words.size() == 2 ? LifecycleByName(words[1]) : -1;
        if (event.lifecycle < 0)
        {
            reason = "lifecycle resign|active|background|foreground|memory";
            return false;
        }
    }
    else
    {
        reason = "unknown item";
        return false;
    }
    // Reached only by an event whose fields have all passed, so a tick never holds a half-read
    // one.
    ticks.back().events.push_back(event);
    return true;
}
}

bool ParseScriptedInput(const std::string& text, std::vector<ScriptedInputTick>& ticks, std::string& error)
{
    std::vector<ScriptedBeaconSighting> sightings;
    return ParseScriptedInput(text, ticks, sightings, error);
}

bool ParseScriptedInput(const std::string& text, std::vector<ScriptedInputTick>& ticks, std::vector<ScriptedBeaconSighting>& sightings,
                        std::string& error)
{
    // Earlier contents are dropped, so a call replaces the lists and does not add to them.
    ticks.clear();
    sightings.clear();
    size_t start = 0;
    int number = 0;
    while (start < text.size())
    {
        // The last line needs no newline, and a final newline adds no empty line: "tick 0\n" is
        // one line.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // Lines ending in CR LF are accepted; the CR does not count towards the length limit.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string reason;
        if (line.size() > kScriptedLineMaxBytes)
            reason = "the line is longer than 1024 bytes";
        else if (line.find('\0') != std::string::npos)
            reason = "a NUL byte";
        else if (ParseLine(line, ticks, sightings, reason))
            continue;
        // Numbers count from 1 and include blank and comment lines, so they match an editor's.
        error = "line " + std::to_string(number) + ": " + reason;
        ticks.clear();
        sightings.clear();
        return false;
    }
    return true;
}

bool LoadScriptedInputFile(const std::string& path, std::vector<ScriptedInputTick>& ticks, std::string& error)
{
    std::vector<ScriptedBeaconSighting> sightings;
    return LoadScriptedInputFile(path, ticks, sightings, error);
}

bool LoadScriptedInputFile(const std::string& path, std::vector<ScriptedInputTick>& ticks, std::vector<ScriptedBeaconSighting>& sightings,
                           std::string& error)
{
    std::error_code status;
    // Tested before opening, because on Linux opening a folder for reading can succeed and fail
    // only at the read. The error code overload keeps the file system calls from throwing.
    if (std::filesystem::is_directory(path, status))
    {
        error = "is a folder";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = std::filesystem::exists(path, status) ? "cannot be read" : "is not there";
        return false;
    }
    // The size comes from the end position, so the limit is applied before memory is taken for the
    // text.
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0 || size > kMaxFileBytes)
    {
        error = "larger than 4 MiB";
        return false;
    }
    file.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    // A short read sets the stream's fail state, tested next. An empty file reads nothing and
    // parses to no ticks, which is a success.
    file.read(text.data(), size);
    if (!file)
    {
        error = "cannot be read";
        return false;
    }
    return ParseScriptedInput(text, ticks, sightings, error);
}
