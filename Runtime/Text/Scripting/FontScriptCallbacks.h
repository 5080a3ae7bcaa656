#pragma once
// The script side of dynamic fonts: after a font texture rebuild the font's managed object (made
// when the font has none) runs "InvokeFontTextureRebuildCallback_Internal"; what it throws is
// discarded.

class Font;

void InvokeFontTextureRebuildCallback(Font& font);
// Makes the glyph cache tell scripts about rebuilds.
void InstallFontScriptCallbacks();
