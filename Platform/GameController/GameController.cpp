/*
 * Keeps the framework setting and the controller list in process-wide variables that the setters
 * replace whole.
 */
#include "Platform/GameController/GameController.h"

#include <cstring>

namespace
{
bool gPresent = false;
std::vector<GCController*> gControllers;
}

bool LoadGameControllerBundle(const char* path)
{
    return gPresent && path != nullptr && std::strcmp(path, "/System/Library/Frameworks/GameController.framework") == 0;
}

void SetGameControllerFrameworkPresent(bool present) { gPresent = present; }
const std::vector<GCController*>& GCControllers() { return gControllers; }
// Copies only the pointers, so the controllers must outlive their place in the list.
void SetConnectedGameControllers(const std::vector<GCController*>& controllers) { gControllers = controllers; }
