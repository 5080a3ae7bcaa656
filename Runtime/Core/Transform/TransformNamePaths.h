#pragma once
// Paths of game-object names separated by "/": ".." is the parent, a leading "/" searches only
// root objects. Names compare byte by byte with their exact length. Lookups nest at most 2000
// levels deep (one counter for all lookups); a deeper part finds nothing.

#include <cstddef>
#include <string>

#include "Runtime/Core/Memory/STLAllocator.h"

class Transform;

enum { kMaxPathLookupNesting = 2000 };

// The transform of an active game object that the path names, or null. Without a leading "/" the
// first segment may name an object at any depth.
Transform* FindGameObjectByPath(const char* path);
Transform* FindGameObjectByPath(const char* path, size_t length);

// The path becomes the name when it was empty, otherwise path + "/" + name.
void AppendPathComponent(EngineString& path, const char* name);
