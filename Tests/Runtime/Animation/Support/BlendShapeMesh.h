#pragma once
// A one-triangle mesh with a blend shape for each name: each shape one frame that moves the first
// vertex by (0, 0, 1) at full weight 100, its channel hashed by name as the binding looks it up.

#include <initializer_list>

class Mesh;

namespace animation_test_support
{
Mesh* NewMeshWithBlendShapes(std::initializer_list<const char*> names);
} // namespace animation_test_support
