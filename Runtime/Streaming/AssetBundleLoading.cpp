/*
 * Opens bundles from a file on disk or from a decoded web stream and checks that they fit the
 * running player. Both routes refuse names that are already loaded, open the members in the
 * persistent manager and then meet in CreateAssetBundleObject. That function finds or makes the
 * bundle object, records where its files came from and runs the compatibility check. Callers get a
 * ready bundle or null, with most failures logged on the way.
 */
#include "Runtime/Streaming/AssetBundleLoading.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/VaravWebStream.h"

namespace
{
enum
{
    kBundleMemberOpenOptions = 0x100,
    kAwakeFromLoadFreshBundle = 4
};

// While this is null, script layouts are not compared at all.
AssetBundleScriptHashLookup gScriptHashLookup = nullptr;

bool BundleNameStartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A stream's list may name its first member anything when the second one is the player data.
bool IsAcceptableStreamMemberList(const std::vector<FileEntry>& entries)
{
    // Refusing an empty list here is what lets CreateAssetBundleFromWebStream take entries.front()
    // later.
    if (entries.empty())
        return false;
    if (BundleNameStartsWith(entries[0].name, "BuildPlayer-"))
        return true;
    // Only the player data prefix counts in second place: a list of "x" and "BuildPlayer-a" is
    // accepted, one of "x" and "CAB-a" is not.
    if (entries.size() >= 2 && BundleNameStartsWith(entries[1].name, "BuildPlayer-"))
        return true;
    return BundleNameStartsWith(entries[0].name, "CustomAssetBundle") || BundleNameStartsWith(entries[0].name, "CAB");
}

// Members opened before a failure are closed again, so the same bundle can be opened later.
void CloseMembers(PersistentManager& persistent, const std::vector<std::string>& opened)
{
    for (const std::string& name : opened)
        persistent.UnloadFile(name);
}

// Looks for the bundle object under local IDs 1 and 2 of the first member. The class is checked
// from the file's records first, so that an object of another class is not loaded just to be
// turned down, and again on the loaded object before the cast.
AssetBundle* FindBundleObjectInFile(const std::string& firstMemberName)
{
    PersistentManager& persistent = GetPersistentManager();
    for (int32_t localID = 1; localID <= 2; ++localID)
    {
        if (persistent.ClassIDForPathAndLocalID(firstMemberName, localID) != AssetBundle::kClassID)
            continue;
        const int32_t instanceID = persistent.InstanceIDForPathAndLocalID(firstMemberName, localID);
        Object* object = PPtr<Object>(instanceID).Deref();
        if (object != nullptr && object->IsDerivedFrom(AssetBundle::kClassID))
            return static_cast<AssetBundle*>(object);
    }
    return nullptr;
}

// Returns 0 both when the build settings are not loaded and when the class is not listed. The
// caller takes 0 as unknown and lets the class pass.
uint32_t RuntimeClassHash(int classID)
{
    BuildSettings* settings = GetBuildSettingsIfLoaded();
    if (settings == nullptr)
        return 0;
    for (const ClassHashEntry& entry : settings->runtimeClassHashes)
        if (entry.first == classID)
            return entry.second;
    return 0;
}
}

void SetAssetBundleScriptHashLookup(AssetBundleScriptHashLookup lookup)
{
    gScriptHashLookup = lookup;
}

AssetBundle* CreateAssetBundleFromFile(const std::string& path)
{
    // Allocated on the heap because the bundle takes it over in the end. Until
    // CreateAssetBundleObject is called, each early return has to delete it.
    std::vector<AssetBundleMember>* members = new std::vector<AssetBundleMember>();
    if (!ReadAssetBundleFileHeader(path, *members))
    {
        delete members;
        return nullptr;
    }

    PersistentManager& persistent = GetPersistentManager();
    // One lock covers both the test for loaded names and the opening, so the answer still holds
    // when the members are opened. Each return in between must unlock.
    persistent.Lock();
    for (const AssetBundleMember& member : *members)
    {
        // All names are tested before any file is opened. Otherwise a clash on a later member
        // would need the earlier ones closed again.
        if (persistent.IsFileLoaded(member.name))
        {
            persistent.Unlock();
            delete members;
            ErrorString(FormatString("The asset bundle '%s' can't be loaded because another asset bundle with the same "
                                     "files are already loaded.",
                                     path.c_str()));
            return nullptr;
        }
    }
    std::vector<std::string> opened;
    for (const AssetBundleMember& member : *members)
    {
        if (!persistent.LoadFileRegionFromDisk(member.name, path, kBundleMemberOpenOptions, member.offset))
        {
            CloseMembers(persistent, opened);
            persistent.Unlock();
            delete members;
            ErrorString(FormatString("The asset bundle '%s' can't be loaded because it was not built with the right "
                                     "version or build target.",
                                     path.c_str()));
            return nullptr;
        }
        opened.push_back(member.name);
    }
    persistent.Unlock();
    // Copied, because the vector changes owner in the next call and may be destroyed there, which
    // would leave a reference into it dangling.
    const std::string firstName = members->front().name;
    return CreateAssetBundleObject(path, firstName, members, nullptr, true);
}

AssetBundle* CreateAssetBundleFromWebStream(VaravWebStream* stream, const std::string& pathText,
                                            bool checkCompatibility)
{
    if (stream == nullptr)
        return nullptr;
    // The shared pointer keeps the file stream alive for the whole function, even if the web
    // stream lets go of it.
    const std::shared_ptr<FileStream> held = stream->GetFileStream();
    if (held == nullptr)
        return nullptr;
    FileStream& files = *held;
    std::vector<FileEntry> entries;
    {
        // The entries are copied under the mutex, so the slower work below runs on a stable list
        // without holding it.
        Mutex::AutoLock lock(files.GetMutex());
        entries = files.GetEntries();
    }

    // A stream that was opened before gives back the same bundle. The stored ID can outlive its
    // bundle, for instance after an Unload, so it counts only if a loaded bundle still has it;
    // otherwise the members are opened anew.
    if (!entries.empty() && stream->GetBundleInstanceID() != 0)
    {
        Object* existing = Object::FindLoadedObject(stream->GetBundleInstanceID());
        if (existing != nullptr && existing->IsDerivedFrom(AssetBundle::kClassID))
            return static_cast<AssetBundle*>(existing);
    }

    if (!IsAcceptableStreamMemberList(entries))
    {
        ErrorString("The varav3d file is not a valid asset bundle.");
        return nullptr;
    }

    PersistentManager& persistent = GetPersistentManager();
    persistent.Lock();
    for (const FileEntry& entry : entries)
    {
        if (persistent.IsFileLoaded(entry.name))
        {
            persistent.Unlock();
            ErrorString(FormatString("The asset bundle '%s' can't be loaded because another asset bundle with the same "
                                     "files are already loaded",
                                     pathText.c_str()));
            return nullptr;
        }
    }
    std::vector<std::string> opened;
    for (const FileEntry& entry : entries)
    {
        // An entry without blocks, or one whose end lies before its start, is treated like a file
        // that fails to open.
        if (entry.blocks == nullptr || entry.end < entry.start ||
            !persistent.LoadFileFromMemory(entry.name, entry.blocks, entry.start, entry.end))
        {
            CloseMembers(persistent, opened);
            persistent.Unlock();
            ErrorString(FormatString("The asset bundle '%s' can't be loaded because it was not built with the right "
                                     "version or build target.",
                                     pathText.c_str()));
            return nullptr;
        }
        opened.push_back(entry.name);
    }
    persistent.Unlock();
    // No member list is passed: Unload will take the names from the stream.
    return CreateAssetBundleObject(pathText, entries.front().name, nullptr, stream, checkCompatibility);
}

// Takes ownership of members, which may be null, whether it succeeds or fails. The member files
// must already be open, since the bundle object is looked up in the first of them.
AssetBundle* CreateAssetBundleObject(const std::string& pathText, const std::string& firstMemberName,
                                     std::vector<AssetBundleMember>* members, VaravWebStream* stream,
                                     bool checkCompatibility)
{
    AssetBundle* bundle = FindBundleObjectInFile(firstMemberName);
    if (bundle == nullptr)
    {
        // The files hold no bundle object, so an empty one is made to own them and close them
        // later.
        bundle = static_cast<AssetBundle*>(
            Object::CreateByClassID(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (bundle == nullptr)
        {
            delete members;
            return nullptr;
        }
        bundle->ResetToDefaults();
        bundle->AwakeAfterLoad(kAwakeFromLoadFreshBundle);
        // A bundle without its own object says nothing about its format: it fails a check.
        bundle->m_RuntimeCompatibility = 0;
    }
    // The member list and the stream must be recorded before the check. If the check fails, Unload
    // finds the files through them; without a record it would log an error and keep both the
    // bundle and its files.
    bundle->SetMemberFiles(members);
    if (stream != nullptr)
    {
        bundle->SetWebStream(stream);
        stream->SetBundleInstanceID(bundle->GetInstanceID());
    }
    // Without the check even a bundle with runtime compatibility 0 is returned.
    if (!checkCompatibility)
        return bundle;

    std::string message;
    if (!CheckAssetBundleCompatibility(*bundle, pathText, message))
    {
        ErrorString(message);
        // This deletes the bundle and everything loaded from its files, so the pointer must not be
        // used afterwards.
        bundle->Unload(true);
        return nullptr;
    }
    return bundle;
}

// Tests scripts, then classes, then the runtime value, and the first group that fails supplies the
// message. Within a group each mismatch is logged before the function returns, so one attempt
// names them all.
bool CheckAssetBundleCompatibility(AssetBundle& bundle, const std::string& pathText, std::string& outMessage)
{
    outMessage.clear();

    bool scriptsDiffer = false;
    if (gScriptHashLookup != nullptr)
    {
        for (const AssetBundleScriptInfo& script : bundle.m_ScriptCompatibility)
        {
            std::string fullName;
            uint32_t loadedHash = 0;
            // A script the lookup cannot resolve is no mismatch and is passed over; only a known
            // hash that differs counts.
            if (!gScriptHashLookup(script, fullName, loadedHash) || loadedHash == script.hash)
                continue;
            WarningString(FormatString("AssetBundle loading failed because the %s script serialization hash does not "
                                       "match. Supported: %08x, loading: %08x\n",
                                       fullName.c_str(), loadedHash, script.hash));
            scriptsDiffer = true;
        }
    }
    if (scriptsDiffer)
    {
        outMessage = FormatString("The asset bundle '%s' could not be loaded because it references scripts that are not "
                                  "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
                                  pathText.c_str());
        return false;
    }

    bool classesDiffer = false;
    for (const AssetBundleClassInfo& entry : bundle.m_ClassCompatibility)
    {
        const uint32_t runtimeHash = RuntimeClassHash(entry.first);
        // A class with runtime hash 0 is unknown here and passes. If the runtime has 7 and the
        // bundle 5, the class is reported; if both have 7, it is not.
        if (runtimeHash == 0 || runtimeHash == entry.second)
            continue;
        WarningString(FormatString("AssetBundle loading failed because the %s class serialization hash does not match. "
                                   "Supported: %08x, loading: %08x\n",
                                   Object::ClassIDToName(entry.first).c_str(), runtimeHash, entry.second));
        classesDiffer = true;
    }
    if (classesDiffer)
    {
        outMessage = FormatString("The asset bundle '%s' could not be loaded because it contains run-time classes of "
                                  "incompatible version. Rebuild the AssetBundle to fix this error.",
                                  pathText.c_str());
        return false;
    }

    // Zero comes from a bundle made without its own object or from data that gave no other value.
    if (bundle.m_RuntimeCompatibility == 0)
    {
        outMessage = FormatString("The asset bundle '%s' could not be loaded because it is not compatible with this newer "
                                  "version of the Varav runtime. Rebuild the AssetBundle to fix this error.",
                                  pathText.c_str());
        return false;
    }
    return true;
}
