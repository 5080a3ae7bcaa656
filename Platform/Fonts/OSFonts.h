#pragma once
// Where the operating system's font files are. The device keeps them in one system folder; here
// the folders are a setting: by default the "Fonts" folder of the player's data folder, which the
// data-folder tool fills with the distribution's fonts under the device's file names. The
// environment variable VARAV_FONT_FOLDERS (folders separated by ':') overrides the default, and
// SetOSFontFolders overrides both.

#include <string>
#include <vector>

std::vector<std::string> GetOSFontFolders();
// An empty list returns to the default.
void SetOSFontFolders(const std::vector<std::string>& folders);

// The names of the plain files and symbolic links in a folder, sorted by byte value (the order
// decides ties between equally named faces); none for a folder that cannot be read.
std::vector<std::string> ListOSFontFolder(const std::string& folder);
