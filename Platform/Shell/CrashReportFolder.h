#pragma once
// The folder "CrashReports" under the application's caches folder, where reports left by earlier
// runs are kept, one file each, named by its file name. Nothing in the player writes there.
//
// Report names come from scripts: a name that could reach outside the folder (empty, ".", "..",
// containing a path separator, "..", or a NUL) is refused by every operation.
//
// Reports are in the stored form of Platform/CrashReporter, read as crash-log text. Main thread.

#include <string>
#include <vector>

std::string GetCrashReportFolderPath();
bool IsAcceptableCrashReportName(const std::string& name);

// The names of the files in the folder in the order the file system lists them; none when the
// folder is missing.
void GetCrashReportNames(std::vector<std::string>& names);
// The report's time in whole seconds since 1970 (the fraction dropped; 0 without a timestamp) and
// its crash-log text. False when the name is refused or the file is not a report that can be
// decoded; the outputs are then left unchanged.
bool ReadCrashReport(const std::string& name, double& secondsSince1970, std::string& text);
bool RemoveCrashReport(const std::string& name);
