/*
 * Runs the registration functions of the networking classes one after another, so that a single
 * call enters them all; a further class needs its header included and its call added here.
 */
#include "Runtime/Network/Scripting/NetworkBindings.h"

#include "Runtime/Network/Scripting/BitStreamBindings.h"
#include "Runtime/Network/Scripting/MasterServerBindings.h"
#include "Runtime/Network/Scripting/NetworkClassBindings.h"
#include "Runtime/Network/Scripting/NetworkIdentityBindings.h"
#include "Runtime/Network/Scripting/NetworkViewBindings.h"
#include "Runtime/Network/Scripting/PingBindings.h"

void RegisterNetworkBindings()
{
    RegisterBitStreamBindings();
    RegisterNetworkIdentityBindings();
    RegisterNetworkViewBindings();
    RegisterNetworkClassBindings();
    RegisterMasterServerBindings();
    RegisterPingBindings();
}
