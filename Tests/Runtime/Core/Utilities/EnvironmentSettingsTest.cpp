// The one reader of the environment settings, over every setting of its table: the values a user
// mistypes (0, -1, a word, 10^12 meant to lift a bound, a number with a space before it) each give one
// line naming the setting, the value and what is used instead, once per setting; what a setting
// takes is taken without a word, at both ends of its range. The READMEs' tables of settings are
// held to the table.

#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/EnvironmentSettings.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> gLines;
void Collect(const std::string& line) { gLines.push_back(line); }

bool IsKind(const EnvironmentSetting& setting, const char* kind) { return std::strcmp(setting.kind, kind) == 0; }

// What a kind makes of each mistyped value: taken as it is, or the setting's `instead`, or its most.
enum class Takes
{
    Value,
    Instead,
    Most
};

struct Expectation
{
    const char* kind;
    const char* text;
    Takes takes;
};

// A count's least is 1 or more, so 0 is below it; 10^12 is above every most.
const Expectation kExpectations[] = {
    {"count", "0", Takes::Instead},     {"count", "-1", Takes::Instead},  {"count", "abc", Takes::Instead},
    {"count", "1000000000000", Takes::Most}, {"count", " 50", Takes::Instead},
    {"number", "0", Takes::Instead},    {"number", "-1", Takes::Instead}, {"number", "abc", Takes::Instead},
    {"number", "1000000000000", Takes::Instead}, {"number", " 50", Takes::Instead},
    {"flag", "0", Takes::Value},        {"flag", "-1", Takes::Instead},   {"flag", "abc", Takes::Instead},
    {"flag", "1000000000000", Takes::Instead}, {"flag", " 50", Takes::Instead},
    {"address", "0", Takes::Instead},   {"address", "-1", Takes::Instead}, {"address", "abc", Takes::Instead},
    {"address", "1000000000000", Takes::Instead}, {"address", " 50", Takes::Instead},
    {"word", "0", Takes::Instead},      {"word", "-1", Takes::Instead},   {"word", "abc", Takes::Instead},
    {"word", "1000000000000", Takes::Instead}, {"word", " 50", Takes::Instead},
    // A text is whatever the user gives: a folder, a password.
    {"text", "0", Takes::Value},        {"text", "-1", Takes::Value},     {"text", "abc", Takes::Value},
    {"text", "1000000000000", Takes::Value}, {"text", " 50", Takes::Value},
};

class EnvironmentSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gLines.clear();
        SetEnvironmentSettingSink(&Collect);
    }
    void TearDown() override { SetEnvironmentSettingSink(nullptr); }
};
} // namespace

TEST_F(EnvironmentSettings, EveryMistypedValueOfEverySettingIsOneLineSayingWhatIsUsed)
{
    size_t swept = 0;
    for (const EnvironmentSetting& setting : GetEnvironmentSettings())
    {
        // The scripts check their own settings before anything runs.
        if (IsKind(setting, "script"))
            continue;
        for (const Expectation& e : kExpectations)
        {
            if (!IsKind(setting, e.kind))
                continue;
            SCOPED_TRACE(std::string(setting.name) + "=\"" + e.text + "\"");
            ++swept;
            ::setenv(setting.name, e.text, 1);
            SetEnvironmentSettingSink(&Collect);
            gLines.clear();
            const std::string first = GetEnvironmentSettingText(setting.name);
            const std::string again = GetEnvironmentSettingText(setting.name);
            ::unsetenv(setting.name);
            EXPECT_EQ(first, again);
            const std::string used = e.takes == Takes::Value ? e.text : e.takes == Takes::Most ? setting.most : setting.instead;
            EXPECT_EQ(first, used);
            if (e.takes == Takes::Value)
            {
                EXPECT_TRUE(gLines.empty()) << gLines.front();
                continue;
            }
            ASSERT_EQ(gLines.size(), 1u) << "one line, once";
            const std::string line = gLines.front();
            EXPECT_EQ(line.rfind(std::string(setting.name) + "=\"" + e.text + "\": ", 0), 0u) << line;
            const std::string end = "; " + (used.empty() ? std::string("none") : used) + " is used";
            EXPECT_EQ(line.compare(line.size() - end.size(), end.size(), end), 0) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
    }
    EXPECT_GE(swept, 5u * 20u) << "every setting of the table swept";
}

// Both sides of each limit: the least and the most are taken as they are, one past either is not;
// unset or empty takes the default without a word; every word a setting takes is taken.
TEST_F(EnvironmentSettings, WhatASettingTakesIsTakenWithoutAWord)
{
    for (const EnvironmentSetting& setting : GetEnvironmentSettings())
    {
        SCOPED_TRACE(setting.name);
        EXPECT_EQ(ReadEnvironmentSetting(setting, nullptr).value, setting.fallback);
        EXPECT_EQ(ReadEnvironmentSetting(setting, "").value, setting.fallback);
        EXPECT_EQ(ReadEnvironmentSetting(setting, nullptr).line, "");
        if (IsKind(setting, "count") || IsKind(setting, "number"))
        {
            const unsigned long long least = std::strtoull(setting.least, nullptr, 10);
            const unsigned long long most = std::strtoull(setting.most, nullptr, 10);
            for (const unsigned long long value : {least, most, (least + most) / 2})
            {
                const EnvironmentReading reading = ReadEnvironmentSetting(setting, std::to_string(value).c_str());
                EXPECT_EQ(reading.value, std::to_string(value));
                EXPECT_EQ(reading.line, "");
            }
            if (least > 0)
            {
                EXPECT_EQ(ReadEnvironmentSetting(setting, std::to_string(least - 1).c_str()).value, setting.instead);
            }
            const EnvironmentReading above = ReadEnvironmentSetting(setting, std::to_string(most + 1).c_str());
            EXPECT_EQ(above.value, IsKind(setting, "count") ? setting.most : setting.instead);
            EXPECT_NE(above.line, "");
            // The default is itself a value the setting takes.
            if (*setting.fallback != '\0')
            {
                EXPECT_EQ(ReadEnvironmentSetting(setting, setting.fallback).line, "");
            }
            EXPECT_EQ(ReadEnvironmentSetting(setting, setting.instead).line, "") << "what a bad value gives way to is good";
        }
        if (IsKind(setting, "flag"))
        {
            EXPECT_EQ(ReadEnvironmentSetting(setting, "1").value, "1");
            EXPECT_EQ(ReadEnvironmentSetting(setting, "1").line, "");
        }
        if (IsKind(setting, "address"))
        {
            for (const char* address : {"127.0.0.1", "0.0.0.0", "192.168.1.20", "255.255.255.255"})
                EXPECT_EQ(ReadEnvironmentSetting(setting, address).line, "") << address;
            for (const char* address : {"256.1.1.1", "1.2.3", "localhost", "127.0.0.1 "})
                EXPECT_NE(ReadEnvironmentSetting(setting, address).line, "") << address;
        }
        if (IsKind(setting, "word"))
        {
            std::string words = setting.least;
            for (size_t start = 0; start <= words.size();)
            {
                const size_t end = std::min(words.find('|', start), words.size());
                const std::string word = words.substr(start, end - start);
                EXPECT_EQ(ReadEnvironmentSetting(setting, word.c_str()).value, word);
                EXPECT_EQ(ReadEnvironmentSetting(setting, word.c_str()).line, "");
                start = end + 1;
            }
            EXPECT_NE(ReadEnvironmentSetting(setting, setting.least).line, "") << "the list itself is no word of it";
        }
    }
}

// Every row of a README's table that gives a VARAV_ setting names one of the table, with the
// table's default where that is a number; every setting the readers read has a row in the top
// README's table of settings.
TEST_F(EnvironmentSettings, TheReadmesTablesOfSettingsAreTheTables)
{
    const char* source = std::getenv("VARAV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::regex row("^\\| `(VARAV_[A-Z0-9_]+)` \\| ([^|]*) \\|");
    std::map<std::string, std::string> top;
    size_t rows = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source))
    {
        const std::string path = entry.path().string();
        if (entry.path().filename() != "README.md" || path.find("/build/") != std::string::npos || path.find("/.git/") != std::string::npos)
            continue;
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);)
        {
            std::smatch match;
            if (!std::regex_search(line, match, row))
                continue;
            ++rows;
            const std::string name = match[1];
            std::string shown = match[2];
            while (!shown.empty() && shown.back() == ' ')
                shown.pop_back();
            SCOPED_TRACE(path + ": " + name);
            const EnvironmentSetting* setting = FindEnvironmentSetting(name);
            ASSERT_NE(setting, nullptr) << "a setting no reader reads";
            if (IsKind(*setting, "count") || IsKind(*setting, "number"))
            {
                EXPECT_EQ(shown, *setting->fallback != '\0' ? setting->fallback : "unset");
            }
            if (entry.path().parent_path() == std::filesystem::path(source))
                top[name] = shown;
        }
    }
    EXPECT_GT(rows, 0u);
    for (const EnvironmentSetting& setting : GetEnvironmentSettings())
    {
        if (!IsKind(setting, "script"))
        {
            EXPECT_EQ(top.count(setting.name), 1u) << setting.name << ": no row in README.md's table of settings";
        }
    }
}
