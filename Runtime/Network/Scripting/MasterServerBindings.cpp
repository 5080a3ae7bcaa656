/*
 * Gives managed scripts access to the master server interface and turns its host list into managed
 * HostData objects. The calls look the interface up each time they run; while there is none, the
 * plain getters answer with an empty string, zero or false, and the setters and requests do
 * nothing. Asking for hosts and getting them are separate steps: RequestHostList passes the query
 * on and returns nothing, and PollHostList hands out the list the interface holds at that moment.
 * Polling checks the layout of the managed class first and then fills one object per host by field
 * position.
 */
#include "Runtime/Network/Scripting/MasterServerBindings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/MasterServer/MasterServerInterface.h"

namespace
{
// The class table's entry of the managed HostData.
constexpr int kManagedHostData = 58;

// These values index both the type table and the found fields, so a new entry needs its type at
// the same place in the table and its field at the same position in the managed class. The count
// has to stay last, since it sizes both arrays.
enum HostField
{
    kHostUseNat,
    kHostGameType,
    kHostGameName,
    kHostConnectedPlayers,
    kHostPlayerLimit,
    kHostIP,
    kHostPort,
    kHostPasswordProtected,
    kHostComment,
    kHostGUID,
    kHostFieldCount
};

// The managed fields in the host entry's order, with the type each must have: the objects are
// filled by position, so a class whose fields differ is refused rather than written into.
const int kHostFieldTypes[kHostFieldCount] = {MONO_TYPE_I4, MONO_TYPE_STRING, MONO_TYPE_STRING, MONO_TYPE_I4, MONO_TYPE_I4,
                                              MONO_TYPE_SZARRAY, MONO_TYPE_I4, MONO_TYPE_I4, MONO_TYPE_STRING, MONO_TYPE_STRING};

// The outcome of the layout check: the class and its instance fields, indexed by HostField. The
// pointers belong to the Mono runtime and are not freed here. Use it only after FindHostDataFields
// has answered true, because a refusal can leave it partly filled.
struct HostDataFields
{
    MonoClass* klass = nullptr;
    MonoClassField* fields[kHostFieldCount] = {};
};

// False when the class has fewer instance fields than the entry or one of another type.
bool FindHostDataFields(MonoClass* klass, HostDataFields& found)
{
    if (klass == nullptr)
        return false;
    found.klass = klass;
    int index = 0;
    // Mono keeps its position in this pointer. It has to start as null, and the loop ends when the
    // call returns no further field.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        // Static fields are not part of an object, so they are skipped without using up a
        // position. A static or constant can be added to the managed class without shifting the
        // others.
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
            continue;
        // Instance fields after the expected ones are tolerated. Stopping here also keeps the
        // index inside the type table on the next test.
        if (index == kHostFieldCount)
            break;
        if (mono_type_get_type(mono_field_get_type(field)) != kHostFieldTypes[index])
            return false;
        found.fields[index++] = field;
    }
    // A class whose fields all match but run out early is refused too: nine of the ten are not
    // enough.
    return index == kHostFieldCount;
}

// For a value field Mono wants the address of the value and copies as many bytes as the field has.
// The layout check has made sure that the fields set this way are 32-bit integers.
void SetIntField(MonoObject* object, MonoClassField* field, int32_t value) { mono_field_set_value(object, field, &value); }

// A reference field takes the object itself.
void SetObjectField(MonoObject* object, MonoClassField* field, void* value) { mono_field_set_value(object, field, value); }

MonoObject* NewHostData(const HostDataFields& layout, const HostData& host)
{
    // Mono allocates the object without running a constructor, so the fields get their values only
    // from the assignments below.
    MonoObject* object = mono_object_new(mono_domain_get(), layout.klass);
    // One string per address; a host without addresses gets an empty array, not null.
    MonoArray* addresses = NewManagedArray(mono_get_string_class(), host.ip.size());
    for (size_t i = 0; i < host.ip.size(); ++i)
        ManagedArraySetPointer(addresses, i, NewManagedString(host.ip[i].c_str()));
    SetIntField(object, layout.fields[kHostUseNat], host.useNat);
    SetObjectField(object, layout.fields[kHostGameType], NewManagedString(host.gameType.c_str()));
    SetObjectField(object, layout.fields[kHostGameName], NewManagedString(host.gameName.c_str()));
    SetIntField(object, layout.fields[kHostConnectedPlayers], host.connectedPlayers);
    SetIntField(object, layout.fields[kHostPlayerLimit], host.playerLimit);
    SetObjectField(object, layout.fields[kHostIP], addresses);
    SetIntField(object, layout.fields[kHostPort], host.port);
    // The type table expects a 32-bit integer for this flag, so it is stored as 1 or 0 and not as
    // a one-byte bool.
    SetIntField(object, layout.fields[kHostPasswordProtected], host.passwordProtected ? 1 : 0);
    SetObjectField(object, layout.fields[kHostComment], NewManagedString(host.comment.c_str()));
    SetObjectField(object, layout.fields[kHostGUID], NewManagedString(host.guid.c_str()));
    return object;
}

MasterServerInterface* MasterServerOrNull() { return GetMasterServerInterfacePtr(); }

MonoString* MasterServer_get_ipAddress()
{
    MasterServerInterface* master = MasterServerOrNull();
    // Without an interface the script gets an empty string, so it need not test for null.
    return NewManagedString(master != nullptr ? master->GetAddressText().c_str() : "");
}

void MasterServer_set_ipAddress(MonoString* host)
{
    if (MasterServerInterface* master = MasterServerOrNull())
        master->SetAddressText(ConvertManagedStringToUtf8(host));
}

int32_t MasterServer_get_port()
{
    MasterServerInterface* master = MasterServerOrNull();
    return master != nullptr ? master->GetPort() : 0;
}

void MasterServer_set_port(int32_t port)
{
    if (MasterServerInterface* master = MasterServerOrNull())
        master->SetPort(port);
}

void MasterServer_RequestHostList(MonoString* gameType)
{
    if (MasterServerInterface* master = MasterServerOrNull())
        master->QueryHostList(ConvertManagedStringToUtf8(gameType));
}

MonoArray* MasterServer_PollHostList()
{
    MasterServerInterface* master = MasterServerOrNull();
    // The list is held by value, so the array's size and the loop below work on the same set of
    // hosts.
    const std::vector<HostData> hosts = master != nullptr ? master->GetHostList() : std::vector<HostData>();
    MonoClass* hostClass = GetManagedClassFromTable(kManagedHostData);
    // An array cannot be made without its element class, so this case returns null where the
    // others return an array.
    if (hostClass == nullptr)
        return nullptr;
    HostDataFields layout;
    if (!FindHostDataFields(hostClass, layout))
    {
        // Logged on each poll that finds the wrong layout. The script still gets an array it can
        // loop over, with no elements.
        ErrorString("The managed HostData class does not hold the host entry's fields in their order; no hosts are handed out.");
        return NewManagedArray(hostClass, 0);
    }
    MonoArray* array = NewManagedArray(hostClass, hosts.size());
    // The layout found once above serves all hosts, so the fields are not searched again for each
    // object.
    for (size_t i = 0; i < hosts.size(); ++i)
        ManagedArraySetObject(array, i, NewHostData(layout, hosts[i]));
    return array;
}

void MasterServer_RegisterHost(MonoString* gameType, MonoString* gameName, MonoString* comment)
{
    // The texts are converted only when there is an interface to receive them.
    if (MasterServerInterface* master = MasterServerOrNull())
        master->RegisterHost(ConvertManagedStringToUtf8(gameType), ConvertManagedStringToUtf8(gameName), ConvertManagedStringToUtf8(comment));
}

void MasterServer_UnregisterHost()
{
    if (MasterServerInterface* master = MasterServerOrNull())
        master->UnregisterHost();
}

void MasterServer_ClearHostList()
{
    if (MasterServerInterface* master = MasterServerOrNull())
        master->ClearHostList();
}

int32_t MasterServer_get_updateRate()
{
    MasterServerInterface* master = MasterServerOrNull();
    return master != nullptr ? master->GetUpdateRate() : 0;
}

void MasterServer_set_updateRate(int32_t seconds)
{
    if (MasterServerInterface* master = MasterServerOrNull())
        master->SetUpdateRate(seconds);
}

MonoBoolean MasterServer_get_dedicatedServer()
{
    MasterServerInterface* master = MasterServerOrNull();
    // The null test comes first and cuts the expression short, so a missing interface reads as
    // false.
    return BoolToManaged(master != nullptr && master->GetDedicatedServer());
}

void MasterServer_set_dedicatedServer(ManagedBool dedicated)
{
    // The managed flag is turned into a C++ bool here, so the interface does not see the managed
    // representation.
    if (MasterServerInterface* master = MasterServerOrNull())
        master->SetDedicatedServer(BoolFromManaged(dedicated));
}
} // namespace

// The get_ and set_ names are the accessors of managed properties. Mono passes the arguments
// straight to the native function, so its parameters and return type have to agree with the
// managed declaration of that name.
void RegisterMasterServerBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.MasterServer::get_ipAddress", &MasterServer_get_ipAddress);
    Register("VaravEngine.MasterServer::set_ipAddress", &MasterServer_set_ipAddress);
    Register("VaravEngine.MasterServer::get_port", &MasterServer_get_port);
    Register("VaravEngine.MasterServer::set_port", &MasterServer_set_port);
    Register("VaravEngine.MasterServer::RequestHostList", &MasterServer_RequestHostList);
    Register("VaravEngine.MasterServer::PollHostList", &MasterServer_PollHostList);
    Register("VaravEngine.MasterServer::RegisterHost", &MasterServer_RegisterHost);
    Register("VaravEngine.MasterServer::UnregisterHost", &MasterServer_UnregisterHost);
    Register("VaravEngine.MasterServer::ClearHostList", &MasterServer_ClearHostList);
    Register("VaravEngine.MasterServer::get_updateRate", &MasterServer_get_updateRate);
    Register("VaravEngine.MasterServer::set_updateRate", &MasterServer_set_updateRate);
    Register("VaravEngine.MasterServer::get_dedicatedServer", &MasterServer_get_dedicatedServer);
    Register("VaravEngine.MasterServer::set_dedicatedServer", &MasterServer_set_dedicatedServer);
}
