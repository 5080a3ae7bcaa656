#pragma once
// Joins the texture classes to the player: the quality levels' anisotropy and master texture
// limit, the level loader's pending texture uploads, the stored default cursor, the textures a
// device uploads again into a new rendering context, and the built-in textures made once the
// graphics device exists.

// The records of the texture classes and the sprite on the engine's class list (the module's
// Initialize installs them).
void InstallTextureClassRecords();
// The same classes registered with their callbacks now, for a registry used without starting the
// engine.
void RegisterTextureClasses();
// Before the player's settings and levels load.
void InstallTexturesIntoPlayer();
// After the graphics device is made.
void InitializeTexturesForGraphics();
