#pragma once
// Registers the class callbacks of the player's managers (time, input, build, player and quality
// settings) with the class registry; the registry runs them when the classes are initialised.
// Call once per registry lifetime, before Object::InitializeClasses.

void RegisterPlayerClasses();
