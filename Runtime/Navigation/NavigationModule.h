#pragma once
// The navigation module's one entry, over its built-in slot of the engine's module table: the
// layer table, the NavMesh asset, the agent and the level's navigation settings, whose class
// start makes the navigation manager and fills the player loop's navigation hook.
// The module has no internal calls yet.
void RegisterNavigationModule();

// The module's class step, which the module table runs with the other modules' steps.
void RegisterNavigationClasses();
