#pragma once
// What the built player was built with (slot 10 of the manager table): its levels in build order,
// a few feature switches, the engine version of the data and a hash per engine class for
// asset-bundle checks. Read from "mainData" and never changed afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

struct ClassHashEntry
{
    int32_t first;
    uint32_t second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// Kept sorted by class ID; stored as a map.
struct ClassHashTable : std::vector<ClassHashEntry>
{
};

template <>
struct SerializeTraits<ClassHashTable>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction>
    static void Transfer(ClassHashTable& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

class BuildSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager, 141)
public:
    BuildSettings(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int awakeMode) override;

    // Matched on the file name without folder and extension, ignoring ASCII letter case; -1 when
    // no level has that name.
    int GetLevelIndexByName(const std::string& name) const;
    std::string GetLevelName(int index) const;
    // "mainData" for index 0, "level<n-1>" for index n; empty out of range.
    std::string GetLevelFileName(int index) const;
    int GetLevelCount() const { return static_cast<int>(levels.size()); }
    uint32_t GetClassHash(int classID) const;
    uint32_t GetIntVersion() const { return m_IntVersion; }

    std::vector<std::string> levels;
    bool hasShadows;
    bool hasSoftShadows;
    bool hasLocalLightShadows;
    bool enableDynamicBatching;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    std::string m_Version;
    ClassHashTable runtimeClassHashes;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    std::vector<std::string> m_LevelFileNames;
    uint32_t m_IntVersion;
};

BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsIfLoaded();
