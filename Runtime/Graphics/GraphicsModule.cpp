/*
 * The module's entry point is empty, so calling it changes nothing.
 */
#include "Runtime/Graphics/GraphicsModule.h"

void InitializeGraphicsModule()
{
}
