#pragma once
// The data folder's fonts: copies of the distribution's font files in its "Fonts" folder under the
// device's system file names, and the built-in dynamic "Arial.ttf" font with its texture.

#include <string>
#include <vector>

class Object;
class DataFolderWriter;

// Where the distribution's font files are read from: /usr/share/fonts/truetype unless set.
void SetSystemFontFolder(const std::string& folder);

// "" when every font the folder holds can be read; else one line naming the first that cannot be
// and the files looked for: a folder without them draws no text at all.
std::string MissingSystemFont();

// Copies the distribution's files, so that the folder stands on its own wherever it is copied. A
// link already in the folder's place, or in a file's, is removed, never written through; each copy
// is written whole or not at all. False when the folder cannot be made or a font not found or not
// copied; then `failure` names the first file not written and why, when it was still empty.
bool CopyOSFontFiles(const std::string& dataFolder, std::string& failure);

// Adds the built-in dynamic font (10102) to the default-resources file, drawn with the built-in font
// material, and its empty glyph texture (10103), which the font fills when it awakes in the player.
// Objects made go into `made`. False when no font file is found.
bool AddBuiltinFont(std::vector<Object*>& made, DataFolderWriter& resources, const char* resourcesFileName);
