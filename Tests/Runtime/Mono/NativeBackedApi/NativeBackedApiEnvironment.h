#pragma once
// The one runtime of this test program (see NativeBackedApiEnvironment.cpp).

#include <mono/metadata/appdomain.h>

MonoDomain* NativeBackedApiDomain();
