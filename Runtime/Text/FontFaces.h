#pragma once
// The process-wide FreeType state the glyph cache and the face search share. Main thread only.

#include <string>
#include <vector>

#include "Runtime/Text/Font.h"

typedef struct FT_LibraryRec_* FT_Library;
struct FT_Bitmap_;
typedef struct FT_Bitmap_ FT_Bitmap;

// Null before the font class has started or when FreeType could not be initialised.
FT_Library GetFontLibrary();
// The one 8-bit conversion buffer, kept for the library's lifetime.
FT_Bitmap& GetFontConversionBitmap();
// The OS font map: false when no file of the folders has the key. Built on first use.
bool LookUpOSFont(const Font::FaceKey& key, std::string& path, int& faceIndex);
// Faces opened while the map was built (the known files are never opened); the map itself is
// rebuilt on the next lookup after ForgetOSFontMap.
int GetOSFontMapFaceOpenCount();
void ForgetOSFontMap();
// The name search of a font run with another font's names (the built-in font serving the names
// of a font none of whose faces has the character).
FT_Face FindFaceForCharacterWithNames(Font& font, const std::vector<std::string>& names, int style, int code);
// A face's style bits in the engine's numbering.
int GetFontFaceStyle(FT_Face face);
