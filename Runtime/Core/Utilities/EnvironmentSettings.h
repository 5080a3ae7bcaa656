#pragma once
// The one reader of the environment variables the system takes (their table is
// EnvironmentSettings.inc, the same one the client's reader is given): each value is checked by its
// setting's kind, and a value the setting can't take is one line on stderr naming the setting, the
// value and what is used instead, the first time it is read; a setting unset or empty takes its
// default without a word.

#include <string>
#include <vector>

struct EnvironmentSetting
{
    const char* name;
    const char* kind;
    const char* least;
    const char* most;
    const char* fallback;
    const char* instead;
    const char* meaning;
};

// Every setting of the table, in its order.
const std::vector<EnvironmentSetting>& GetEnvironmentSettings();
// The setting of that name, or null.
const EnvironmentSetting* FindEnvironmentSetting(const std::string& name);

// What a setting takes from `text` (null for unset): the value in force, and the line that says a
// value it can't take (empty when there is none to say).
struct EnvironmentReading
{
    std::string value;
    std::string line;
};
EnvironmentReading ReadEnvironmentSetting(const EnvironmentSetting& setting, const char* text);

// The value in force of a setting of the table, read from the environment; the line, if any, goes
// to stderr once per setting and process. A name the table lacks is a fault of the caller's: it
// reads as empty.
std::string GetEnvironmentSettingText(const char* name);
long long GetEnvironmentSettingNumber(const char* name);
bool GetEnvironmentSettingFlag(const char* name);

// Where the lines go (stderr when null), and forgets which were said; for tests.
void SetEnvironmentSettingSink(void (*sink)(const std::string& line));
