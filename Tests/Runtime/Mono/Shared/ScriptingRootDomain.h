#pragma once
// The root domain started straight through the runtime's embedding calls, without the engine's
// runtime start-up, for programs that test bindings over assemblies they open themselves.

#include <mono/metadata/appdomain.h>
#include <mono/metadata/image.h>

#include <string>

// With symbols, managed frames carry their file and line (exception log entries use them).
MonoDomain* StartTestRootDomain(bool withSymbols);
// The image of the assembly at the path, null when it does not load.
MonoImage* OpenTestAssemblyImage(MonoDomain* domain, const std::string& path);
