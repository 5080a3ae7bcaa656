/*
 * Hooks the text asset class into class registration and serialization, with RegisterCallbacks
 * passing null for the last three callback arguments.
 */
#include "Runtime/Shaders/CGProgram.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(CGProgram)
IMPLEMENT_OBJECT_SERIALIZE(CGProgram)

CGProgram::CGProgram(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}

void CGProgram::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &CGProgram::RegisterClass, nullptr, nullptr, nullptr);
}
