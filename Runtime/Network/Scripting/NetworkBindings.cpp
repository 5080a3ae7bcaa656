#include "Runtime/Network/Scripting/NetworkBindings.h"

#include "Runtime/Network/Scripting/BitStreamBindings.h"

void RegisterNetworkBindings()
{
    RegisterBitStreamBindings();
}
