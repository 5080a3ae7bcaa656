#pragma once
// The engine's table of optional modules. Each module announces itself once with the callback that
// registers its classes and the one that registers its internal calls (either may be null); class
// registration runs the first kind, the managed runtime's start the second. The first read of the
// table while it is empty registers the built-in modules in their fixed order.

typedef void (*EngineModuleCallback)();

struct EngineModule
{
    EngineModuleCallback registerClasses;
    EngineModuleCallback registerInternalCalls;
};

enum
{
    kMaxEngineModules = 10
};

// The built-in modules, in registration order.
enum BuiltinEngineModule
{
    kNavigationEngineModule = 0,
    kAnimationEngineModule,
    kPhysicsEngineModule,
    kTerrainEngineModule,
    kPhysics2DEngineModule,
    kAudioEngineModule,
    kIMGUIEngineModule,
    kBuiltinEngineModuleCount
};

// A module that is part of the program gives its callbacks before the table is first read; a
// module that is not registers null callbacks.
void SetBuiltinEngineModule(BuiltinEngineModule which, const EngineModule& module);
// What a built-in module announced (null callbacks until it does), whether or not the table was
// read yet.
const EngineModule& GetBuiltinEngineModule(BuiltinEngineModule which);

// An eleventh module is a fatal error: the table never overwrites an entry.
void RegisterEngineModule(EngineModuleCallback registerClasses, EngineModuleCallback registerInternalCalls);
void RegisterBuiltinEngineModules();

// Reading the table; the first read of an empty table registers the built-in modules.
int GetEngineModuleCount();
const EngineModule& GetEngineModule(int index);

// Every non-null callback of its kind, in table order.
void RegisterModuleClasses();
void RegisterModuleInternalCalls();
