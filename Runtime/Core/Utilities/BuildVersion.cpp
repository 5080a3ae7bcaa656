#include "Runtime/Core/Utilities/BuildVersion.h"

// Keeps the library non-empty while the rest of the core is header-only in places.
extern "C" const char* VaravGetVersionText() { return kVaravVersion; }
