#pragma once
// The application's standard folders, from the paths the shell names. The persistent-data and
// temporary-cache folders are created on first request; each is empty when the shell names no
// folder or it cannot be created.

#include <string>

std::string GetAppDataFolder();
std::string GetStreamingAssetsPath();
std::string GetPersistentDataPath();
std::string GetTemporaryCachePath();
