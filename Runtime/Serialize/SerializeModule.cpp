/*
 * Gives the serialization module an entry point that does nothing yet.
 */
#include "Runtime/Serialize/SerializeModule.h"

void InitializeSerializeModule()
{
}
