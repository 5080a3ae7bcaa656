#include "Runtime/Network/Scripting/PingBindings.h"

#include <string>

#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Services/Ping.h"

namespace
{
// The record is the managed object's first field.
BindingHelpers::NativePointerField gPingRecord("m_Ptr");

PingTime* PingRecordOf(MonoObject* self) { return gPingRecord.Get<PingTime>(self); }

// The object's reference is the record's first; the manager's queue takes one more while the ping
// waits or runs. Without a manager nothing runs the ping, and it stays not done.
void Ping_ctor(MonoObject* self, MonoString* address)
{
    PingTime** slot = gPingRecord.Slot<PingTime>(self);
    if (slot == nullptr)
        return;
    PingTime* ping = new PingTime(ConvertManagedStringToUtf8(address));
    *slot = ping;
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->StartPing(*ping);
}

// The worker may still hold the record: the last release frees it, and the cleared field makes a
// second call do nothing.
void Ping_DestroyPing(MonoObject* self)
{
    PingTime** slot = gPingRecord.Slot<PingTime>(self);
    if (slot == nullptr || *slot == nullptr)
        return;
    PingTime* ping = *slot;
    *slot = nullptr;
    ping->Release();
}

MonoBoolean Ping_get_isDone(MonoObject* self)
{
    PingTime* ping = PingRecordOf(self);
    return BoolToManaged(ping != nullptr && ping->IsDone());
}

// A released ping has no time and no address any more.
int32_t Ping_get_time(MonoObject* self)
{
    PingTime* ping = PingRecordOf(self);
    return ping != nullptr ? ping->GetTime() : -1;
}

MonoString* Ping_get_ip(MonoObject* self)
{
    PingTime* ping = PingRecordOf(self);
    return NewManagedString(ping != nullptr ? ping->GetAddress().c_str() : "");
}
} // namespace

void RegisterPingBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.Ping::.ctor", &Ping_ctor);
    Register("VaravEngine.Ping::DestroyPing", &Ping_DestroyPing);
    Register("VaravEngine.Ping::get_isDone", &Ping_get_isDone);
    Register("VaravEngine.Ping::get_time", &Ping_get_time);
    Register("VaravEngine.Ping::get_ip", &Ping_get_ip);
}
