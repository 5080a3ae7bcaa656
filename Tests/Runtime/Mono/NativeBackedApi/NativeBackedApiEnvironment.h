#pragma once
// The one runtime of this test program (see NativeBackedApiEnvironment.cpp).

#include <mono/metadata/image.h>

#include <string>

std::string NativeBackedEnvOr(const char* name, const char* fallback);
MonoImage* OpenNativeBackedImage(const std::string& path);
