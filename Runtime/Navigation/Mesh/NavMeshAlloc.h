#pragma once
// The library's three allocation hooks. Every block of the navigation-mesh library comes from
// them, charged to the Navigation label and aligned to 16; callers check every result.

#include <cstddef>

void* NavAlloc(size_t size);
void* NavRealloc(void* ptr, size_t size);
void NavFree(void* ptr);
