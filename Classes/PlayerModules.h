#pragma once
// The player program's modules, each once, in the one order the engine start takes them. The
// player's entry calls it before anything else of the engine; a program that must know exactly the
// classes, hooks and stages the player knows (the level-load fuzz target) calls the same.

void InitializePlayerModules();
