#pragma once
// The text module's one entry: the font and text-mesh classes, the font's texture-rebuild callback
// into scripts and the internal calls of TextMesh.
void InitializeTextModule();
