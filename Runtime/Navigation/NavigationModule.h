#pragma once
// The navigation module's one entry, over its built-in slot of the engine's module table: the
// module's classes (NavigationClassRegistration.h), whose class starts make the navigation
// manager and fill the player loop's navigation hook, and the internal calls of the agent.
void RegisterNavigationModule();
