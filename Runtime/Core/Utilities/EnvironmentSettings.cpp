/*
 * Turns environment variables into checked values by way of a table of settings. A read finds the
 * setting by name, passes the variable's text to ReadEnvironmentSetting, which judges it by the
 * setting's kind, and reports the complaint line, if there is one, before returning the value. The
 * number and flag readers convert that same text. The judging itself touches neither the
 * environment nor the sink, so it can be called with made-up text.
 */
#include "Runtime/Core/Utilities/EnvironmentSettings.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace
{
// The included table is a list of VARAV_SETTING entries, which the macro turns into initializers;
// its parameters must stay in the order of EnvironmentSetting's fields.
const std::vector<EnvironmentSetting> kSettings = {
#define VARAV_SETTING(name, kind, least, most, fallback, instead, meaning) {name, kind, least, most, fallback, instead, meaning},
#include "Runtime/Core/Utilities/EnvironmentSettings.inc"
#undef VARAV_SETTING
};

// Guards both the set of names already reported and the sink.
std::mutex gSaidLock;
std::set<std::string> gSaid;
void (*gSink)(const std::string&) = nullptr;

bool Is(const EnvironmentSetting& setting, const char* kind)
{
    return std::strcmp(setting.kind, kind) == 0;
}

// The value as the line shows it: quoted, so that a space or nothing at all shows.
std::string Shown(const char* text)
{
    return std::string("\"") + text + "\"";
}

std::string Line(const EnvironmentSetting& setting, const char* text, const std::string& why, const std::string& used)
{
    return std::string(setting.name) + "=" + Shown(text) + ": " + why + "; " + (used.empty() ? std::string("none") : used) + " is used";
}

// Digits only: no sign, no space, no other base. False for anything else; `value` saturates at the
// largest unsigned, which is above every setting's most.
bool WholeNumber(const char* text, unsigned long long& value)
{
    if (*text == '\0' || std::strspn(text, "0123456789") != std::strlen(text))
        return false;
    // strtoull sets errno on overflow but doesn't clear it on success, so an old ERANGE would make
    // the caller take a good number for one too large.
    errno = 0;
    value = std::strtoull(text, nullptr, 10);
    return true;
}

// Bars around both list and text make the match a whole word: in "on|off", "of" isn't found
// because "|of|" doesn't occur. A text with a bar is refused first, or "on|off" itself would
// match.
bool IsWord(const char* words, const char* text)
{
    const std::string list = std::string("|") + words + "|";
    return std::strchr(text, '|') == nullptr && list.find(std::string("|") + text + "|") != std::string::npos;
}
} // namespace

const std::vector<EnvironmentSetting>& GetEnvironmentSettings()
{
    return kSettings;
}

const EnvironmentSetting* FindEnvironmentSetting(const std::string& name)
{
    for (const EnvironmentSetting& setting : kSettings)
        if (name == setting.name)
            return &setting;
    return nullptr;
}

EnvironmentReading ReadEnvironmentSetting(const EnvironmentSetting& setting, const char* text)
{
    EnvironmentReading reading;
    // Unset and empty mean the same and take the default silently. The kinds "text" and "script"
    // accept whatever is left.
    if (text == nullptr || *text == '\0' || Is(setting, "text") || Is(setting, "script"))
    {
        reading.value = text != nullptr && *text != '\0' ? text : setting.fallback;
        return reading;
    }
    if (Is(setting, "count") || Is(setting, "number"))
    {
        const unsigned long long least = std::strtoull(setting.least, nullptr, 10);
        const unsigned long long most = std::strtoull(setting.most, nullptr, 10);
        const std::string range = std::string("a whole number from ") + setting.least + " to " + setting.most;
        unsigned long long value = 0;
        // WholeNumber has to run first, as it sets both value and errno for the tests after it.
        // ERANGE is tested besides the bound because a saturated value would not exceed a bound of
        // the same size.
        if (!WholeNumber(text, value))
            reading.line = Line(setting, text, "not " + range, setting.instead);
        else if (value < least)
            reading.line = Line(setting, text, std::string("less than ") + setting.least, setting.instead);
        else if (value > most || errno == ERANGE)
        {
            // A bound set above what it takes is lifted as far as it goes, as it was meant to be.
            const bool lifted = Is(setting, "count");
            reading.line = Line(setting, text, std::string("more than ") + setting.most, lifted ? setting.most : setting.instead);
            // With a most of 64, a text of 100 gives 64 for a "count" and the setting's instead
            // value for a "number".
            reading.value = lifted ? setting.most : setting.instead;
            return reading;
        }
        else
        {
            // The text is kept as written, so leading zeros stay in the value.
            reading.value = text;
            return reading;
        }
        reading.value = setting.instead;
        return reading;
    }
    if (Is(setting, "flag"))
    {
        if (std::strcmp(text, "0") == 0 || std::strcmp(text, "1") == 0)
            reading.value = text;
        else
        {
            reading.value = setting.instead;
            reading.line = Line(setting, text, "not 0 or 1", setting.instead);
        }
        return reading;
    }
    if (Is(setting, "address"))
    {
        in_addr address;
        if (inet_pton(AF_INET, text, &address) == 1)
            reading.value = text;
        else
        {
            reading.value = setting.instead;
            reading.line = Line(setting, text, "not an IPv4 address such as 127.0.0.1", setting.instead);
        }
        return reading;
    }
    if (Is(setting, "word"))
    {
        if (IsWord(setting.least, text))
            reading.value = text;
        else
        {
            std::string words = setting.least;
            // Makes the list readable: "on|off" becomes "on or off". The replacement holds no bar,
            // so searching on from the same place ends.
            for (size_t at = words.find('|'); at != std::string::npos; at = words.find('|', at))
                words.replace(at, 1, " or ");
            reading.value = setting.instead;
            reading.line = Line(setting, text, "not " + words, setting.instead);
        }
        return reading;
    }
    // A kind not handled above takes the default, with no line.
    reading.value = setting.fallback;
    return reading;
}

std::string GetEnvironmentSettingText(const char* name)
{
    const EnvironmentSetting* setting = FindEnvironmentSetting(name);
    if (setting == nullptr)
        return std::string();
    const EnvironmentReading reading = ReadEnvironmentSetting(*setting, std::getenv(name));
    if (!reading.line.empty())
    {
        std::lock_guard<std::mutex> lock(gSaidLock);
        // insert reports whether the name is new, so a bad value read many times is told once. The
        // sink runs under the lock and must not set a sink or read a setting with a bad value
        // itself.
        if (gSaid.insert(name).second)
        {
            if (gSink != nullptr)
                gSink(reading.line);
            else
                std::fprintf(stderr, "%s\n", reading.line.c_str());
        }
    }
    return reading.value;
}

long long GetEnvironmentSettingNumber(const char* name)
{
    // An empty text, as for an unknown name, gives 0.
    return std::strtoll(GetEnvironmentSettingText(name).c_str(), nullptr, 10);
}

bool GetEnvironmentSettingFlag(const char* name)
{
    return GetEnvironmentSettingText(name) == "1";
}

void SetEnvironmentSettingSink(void (*sink)(const std::string& line))
{
    std::lock_guard<std::mutex> lock(gSaidLock);
    gSink = sink;
    // Forgetting the names lets the new sink receive lines that were already told.
    gSaid.clear();
}
