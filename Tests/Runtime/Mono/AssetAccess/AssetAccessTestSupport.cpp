/*
 * Builds the small engine that the managed asset cases run in and supplies the native calls they
 * use. Each world takes a new folder, writes a bundle file and a resources file from temporary
 * text assets, deletes those assets and lists the resource paths with a new resource manager. The
 * folder is kept in gFolder, which the script-callable functions read, so it must be set before a
 * case runs. The runtime environment is registered during static initialisation and adds the host
 * calls once the runtime has started.
 */
#include "Tests/Runtime/Mono/AssetAccess/AssetAccessTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/ResourceManager.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Tests/Runtime/Mono/Shared/ScriptCase.h"
#include "Tests/Runtime/Mono/Shared/ScriptingCaseFolder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingManagerSetUp.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The calls from script are plain functions with no link to a world, so the current folder is
// shared here. Each new world overwrites it.
std::string gFolder;

void RegisterClasses()
{
    AssetBundle::RegisterCallbacks();
}

// The caller does not delete the asset itself: DeleteAll finds it by class after the file has been
// built.
TextAsset* NewText(const char* name, const char* text)
{
    TextAsset* asset =
        static_cast<TextAsset*>(Object::CreateByClassID(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetName(name);
    asset->SetScriptText(text);
    return asset;
}

// Clears text assets and bundles by class, whoever made them, so that a later load has to come
// from the written files and not from the objects they were written from.
void DeleteAll()
{
    // By instance ID, looked up again at each deletion: a bundle can delete what it loaded with it.
    std::vector<int32_t> objects;
    InstanceIDMap* map = Object::GetIDToPointerMap();
    for (InstanceIDMap::iterator it = map->begin(); it != map->end(); ++it)
        if (it->second->GetClassID() == TextAsset::kClassID || it->second->GetClassID() == AssetBundle::kClassID)
            objects.push_back(it->first);
    // Deletion waits until the walk has ended, since removing an object during it could invalidate
    // the map's iterator.
    for (int32_t id : objects)
        DeleteObject(Object::FindLoadedObject(id));
}

// Writes the most significant byte first, whatever the host's byte order: 64 becomes 0, 0, 0, 64.
void Append32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// The closing zero counts in the layout: "CAB-texts" takes 10 bytes, not 9.
void AppendText(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// One "VaravRaw" bundle holding one member; the header is padded so that the member starts on
// a multiple of 4.
std::vector<uint8_t> PackBundle(const std::string& memberName, const std::vector<uint8_t>& member)
{
    // The header fields below fill 59 bytes, so the resize to 64 adds 5 zeros. If longer version
    // strings took them past 64, that same resize would cut off the last fields.
    const uint32_t kHeaderSize = 64;
    // The list is a 4-byte count, the name, and 9 more bytes: the name's closing zero, a 4-byte
    // offset and a 4-byte size. For "CAB-texts" that is 4 + 9 + 9 = 22, which rounds up to a
    // member offset of 24.
    const uint32_t listSize = 4 + uint32_t(memberName.size()) + 9;
    const uint32_t memberOffset = (listSize + 3) & ~3u;
    std::vector<uint8_t> out;
    AppendText(out, "VaravRaw");
    Append32(out, 3);
    AppendText(out, "3.x.x");
    AppendText(out, "4.5.0f6");
    Append32(out, 1);
    Append32(out, kHeaderSize);
    Append32(out, 1);
    Append32(out, 1);
    // This size leaves out the header, and the member offset is likewise counted from the header's
    // end: an offset of 24 is byte 64 + 24 = 88 of the file.
    const uint32_t decodedSize = memberOffset + uint32_t(member.size());
    Append32(out, decodedSize);
    Append32(out, decodedSize);
    Append32(out, kHeaderSize + decodedSize);
    Append32(out, listSize);
    out.resize(kHeaderSize, 0);
    Append32(out, 1);
    AppendText(out, memberName);
    Append32(out, memberOffset);
    Append32(out, uint32_t(member.size()));
    // Fills the gap between the list and the rounded offset with zeros, so the member lands
    // exactly where the list says it does.
    out.resize(kHeaderSize + memberOffset, 0);
    out.insert(out.end(), member.begin(), member.end());
    return out;
}

// The bundle: "readme" twice (file order kept), "notes" as the main asset.
void WriteBundle(const std::string& path)
{
    AssetBundle* bundle =
        static_cast<AssetBundle*>(Object::CreateByClassID(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    TextAsset* readme = NewText("readme", "first readme");
    TextAsset* readmeAgain = NewText("readme again", "second readme");
    TextAsset* notes = NewText("notes", "the notes");
    for (TextAsset* asset : {readme, readmeAgain, notes})
    {
        AssetInfo info;
        info.asset = PPtr<Object>(asset);
        // The key is the lookup name and need not be the asset's own: the second text is named
        // "readme again" but is filed under "readme".
        bundle->m_Container.emplace(std::string(asset == notes ? "notes" : "readme"), info);
    }
    bundle->m_MainAsset.asset = PPtr<Object>(notes);
    // The preload table has one entry, the first readme, which is what the main asset's preload
    // size of 1 counts.
    bundle->m_PreloadTable.push_back(PPtr<Object>(readme));
    bundle->m_MainAsset.preloadSize = 1;
    SerializedFileWriter writer("CAB-texts");
    // Local IDs must differ within the file: the bundle is 1 and the texts are 2 to 4.
    writer.AddObject(1, *bundle);
    writer.AddObject(2, *readme);
    writer.AddObject(3, *readmeAgain);
    writer.AddObject(4, *notes);
    const std::vector<uint8_t> member = writer.Build();
    // The objects stay alive until Build has returned, because the writer was handed references to
    // them. From here on only the serialized bytes are used.
    DeleteAll();
    const std::vector<uint8_t> bytes = PackBundle("CAB-texts", member);
    WriteBytesToFile(bytes.data(), int64_t(bytes.size()), path);
}

// Resources: "ui/button", "ui", "uix/button" and "docs/readme" in a file of their own.
void WriteAndListResources(const std::string& folder)
{
    // Each asset has its resource path as both name and text, so what a load returns shows which
    // entry was found.
    SerializedFileWriter writer("resources.assets");
    const char* names[] = {"ui/button", "ui", "uix/button", "docs/readme"};
    int32_t pathID = 1;
    for (const char* name : names)
        writer.AddObject(pathID++, *NewText(name, name));
    writer.WriteToFile(folder + "/resources.assets");
    DeleteAll();
    PersistentManager& persistent = GetPersistentManager();
    ResourceManager* resources = static_cast<ResourceManager*>(CreateManagerFromCode(ResourceManager::kClassID));
    SetManagerAtIndex(kResourceManager, resources);
    // Numbering restarts at 1 so that both loops give a name the same local ID: "ui/button" is 1
    // and "docs/readme" is 4. The two loops must keep the same order, or paths would lead to the
    // wrong assets.
    pathID = 1;
    for (const char* name : names)
        resources->AddResource(name, persistent.InstanceIDForPathAndLocalID("resources.assets", pathID++));
}

MonoString* Native_BundlePath()
{
    return mono_string_new(mono_domain_get(), (gFolder + "/texts.bundle").c_str());
}

// Puts bytes chosen by a case into the case's folder and returns the full path, ready to be opened
// from script.
MonoString* Native_WriteFile(MonoString* name, MonoArray* bytes)
{
    const std::string path = gFolder + "/" + ManagedStringToEngineString(name);
    const uintptr_t length = mono_array_length(bytes);
    // The element size of 1 fits a byte array only. The pointer leads straight into the managed
    // array, so no copy is made before the write.
    WriteBytesToFile(mono_array_addr_with_size(bytes, 1, 0), int64_t(length), path);
    return mono_string_new(mono_domain_get(), path.c_str());
}

MonoArray* Native_BundleBytes()
{
    const std::string path = gFolder + "/texts.bundle";
    // The buffer gets its full size before the read, because ReadFileIntoBuffer receives only a
    // raw pointer and a count.
    std::vector<uint8_t> bytes(size_t(GetFileLength(path)));
    ReadFileIntoBuffer(path, bytes.data(), int64_t(bytes.size()));
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), bytes.size());
    memcpy(mono_array_addr_with_size(array, 1, 0), bytes.data(), bytes.size());
    return array;
}

// The fixture runs no frame loop, so a case moves asynchronous loading forward by calling this.
void Native_UpdatePreloading() { GetPreloadOperationQueue().UpdatePreloading(); }

mono_bool Native_LoggedContaining(MonoString* text)
{
    return ScriptingLogCapture::EntryContaining(ManagedStringToEngineString(text));
}

void Native_ClearLog() { ScriptingLogCapture::Clear(); }

// Takes an ID instead of an object, so a case can still ask about an asset after it has been
// destroyed.
mono_bool Native_IsLoaded(int instanceID) { return Object::FindLoadedObject(instanceID) != nullptr; }

// Each name has to match an extern in the scripts as Namespace.Class::Method. The casts drop the
// signatures, so a parameter changed on one side must be changed by hand on the other.
void RegisterHostCalls()
{
    struct Call
    {
        const char* name;
        const void* function;
    } calls[] = {
        {"AssetAccessScripts.Native::BundlePath", reinterpret_cast<const void*>(&Native_BundlePath)},
        {"AssetAccessScripts.Native::BundleBytes", reinterpret_cast<const void*>(&Native_BundleBytes)},
        {"AssetAccessScripts.Native::WriteFile", reinterpret_cast<const void*>(&Native_WriteFile)},
        {"AssetAccessScripts.Native::UpdatePreloading", reinterpret_cast<const void*>(&Native_UpdatePreloading)},
        {"AssetAccessScripts.Native::LoggedContaining", reinterpret_cast<const void*>(&Native_LoggedContaining)},
        {"AssetAccessScripts.Native::ClearLog", reinterpret_cast<const void*>(&Native_ClearLog)},
        {"AssetAccessScripts.Native::IsLoaded", reinterpret_cast<const void*>(&Native_IsLoaded)},
    };
    for (const Call& call : calls)
        mono_add_internal_call(call.name, call.function);
}

// Being a static initialiser, this registers the environment before main runs the tests.
// GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(
    new ScriptingTestRuntime({.name = "assets", .afterStart = &RegisterHostCalls}));
} // namespace

bool AssetAccessRuntimeStarted() { return ScriptingRuntimeStarted(); }

// m_Quiet is a member, so it is in place before this body runs and outlasts the destructor's.
// Class registration comes before any object is created, and the folder and the persistent manager
// exist before the files are written and listed.
AssetAccessWorld::AssetAccessWorld()
{
    StartTestEngine(&RegisterClasses);
    TagManager::StaticInitialize();
    TagManager::ResetToBuiltinNames();
    InitializeComponentRules();
    InstallComponentScriptHooks();

    gFolder = NextScriptingCaseFolder();
    MakeScriptingCaseFolder(gFolder, RealEngineWithScripts("VARAV_ASSET_ACCESS_MANAGED_DIR"));
    // WriteAndListResources needs this manager to turn a file name and local ID into an instance
    // ID.
    if (GetPersistentManagerPtr() == nullptr)
        CreatePathNamePersistentManager();
    CreateScriptingManagerOnly();

    WriteBundle(gFolder + "/texts.bundle");
    WriteAndListResources(gFolder);
    // Capture starts last, so messages from building the fixture are not taken for a case's own.
    ScriptingLogCapture::Start(false);
}

// Capture stops first, which keeps teardown messages out of the log. The persistent manager goes
// only after the engine's cleanup, and the test engine itself is released last.
AssetAccessWorld::~AssetAccessWorld()
{
    ScriptingLogCapture::Stop();
    DestroyPreloadOperationQueue();
    CleanupEngine();
    DestroyPersistentManager();
    CleanupComponentRules();
    UninstallComponentScriptHooks();
    TagManager::StaticDestroy();
    ReleaseTestEngine();
}

std::string AssetAccessWorld::RunCase(const char* name)
{
    MonoClass* cases = GetMonoManager().GetScriptClass("Cases", "AssetAccessScripts", "Scripts.dll");
    // A missing class is reported as text, since an empty string would read as a pass.
    if (cases == nullptr)
        return "no class AssetAccessScripts.Cases";
    return RunStaticCase(cases, name);
}

bool AssetAccessWorld::LoggedContaining(const std::string& text) const
{
    return ScriptingLogCapture::EntryContaining(text);
}
