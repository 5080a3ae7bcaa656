#pragma once
// The process's argument vector, stored once at start-up and queried by switch name. A switch is
// written "-name" and matched without regard to ASCII letter case; its values are the arguments
// after it up to the next one that starts with "-".

#include <string>
#include <vector>

// The vector is kept, not copied: it must outlive every query (argv from main does).
void SetCommandLine(int argc, const char* const* argv);

bool HasCommandLineArgument(const std::string& name);
std::vector<std::string> GetCommandLineValues(const std::string& name);
// The first value, or an empty text when the switch is missing or has none.
std::string GetCommandLineValue(const std::string& name);

// False when "-batchmode" or "-automated" was given.
bool IsInteractiveRun();
