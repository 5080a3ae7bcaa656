/*
 * Answers questions about the argument vector by scanning it again on each call. SetCommandLine
 * must run first: until then the count is 0 and every switch reads as missing. It also works out
 * the two flags that IsInteractiveRun combines.
 */
#include "Runtime/Core/Utilities/CommandLine.h"

#include "Runtime/Core/Utilities/Word.h"

namespace
{
int s_Argc = 0;
const char* const* s_Argv = nullptr;
bool s_Batchmode = false;
bool s_Automated = false;

bool IsSwitch(const char* argument, const std::string& name)
{
    return argument[0] == '-' && StrICmp(argument + 1, name.c_str()) == 0;
}
}

void SetCommandLine(int argc, const char* const* argv)
{
    // A null vector counts as empty, and both are stored before the flags are looked up through
    // them.
    s_Argc = argv != nullptr ? argc : 0;
    s_Argv = argv;
    s_Batchmode = HasCommandLineArgument("batchmode");
    s_Automated = HasCommandLineArgument("automated");
}

bool HasCommandLineArgument(const std::string& name)
{
    for (int i = 0; i < s_Argc; ++i)
    {
        if (IsSwitch(s_Argv[i], name))
            return true;
    }
    return false;
}

std::vector<std::string> GetCommandLineValues(const std::string& name)
{
    std::vector<std::string> values;
    values.reserve(s_Argc);
    bool found = false;
    for (int i = 0; i < s_Argc; ++i)
    {
        const char* argument = s_Argv[i];
        if (!found)
        {
            // The switch itself isn't a value. The first match counts: "-a x y -b z" gives x and y
            // for "a".
            found = IsSwitch(argument, name);
            continue;
        }
        if (argument[0] == '-')
            break;
        values.push_back(argument);
    }
    return values;
}

std::string GetCommandLineValue(const std::string& name)
{
    std::vector<std::string> values = GetCommandLineValues(name);
    return values.empty() ? std::string() : values[0];
}

bool IsInteractiveRun()
{
    return !s_Batchmode && !s_Automated;
}
