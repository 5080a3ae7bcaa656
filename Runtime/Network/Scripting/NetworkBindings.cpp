#include "Runtime/Network/Scripting/NetworkBindings.h"

#include "Runtime/Network/Scripting/BitStreamBindings.h"
#include "Runtime/Network/Scripting/NetworkIdentityBindings.h"
#include "Runtime/Network/Scripting/NetworkViewBindings.h"

void RegisterNetworkBindings()
{
    RegisterBitStreamBindings();
    RegisterNetworkIdentityBindings();
    RegisterNetworkViewBindings();
}
