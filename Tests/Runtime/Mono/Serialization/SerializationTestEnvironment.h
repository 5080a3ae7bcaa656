#pragma once
// The embedded runtime, started once per test process, with the fixture classes loaded.

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

MonoDomain* SerializationTestDomain();
MonoClass* SerializationFixtureClass(const char* name);
MonoClass* SerializationEngineClass(const char* name);
// A new fixture object with its constructor run.
MonoObject* NewFixtureObject(const char* className);
// The address of a field inside a whole managed object.
unsigned char* ManagedFieldAddress(MonoObject* object, const char* field);

struct ManagedClassTable;
// The class table of the fixture: the engine's value, wrapper and base classes, the callback
// interface with its two methods, and the fixture's stand-ins for the serialization attributes.
const ManagedClassTable& SerializationClassTable();
