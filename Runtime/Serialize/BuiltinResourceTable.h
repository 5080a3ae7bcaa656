#pragma once
// The engine's own assets in the player's default-resources file (shaders, the default font,
// primitive meshes, the default GUI skin, a few scripts), found by name and class. One name may
// stand for several assets of different classes ("Arial.ttf" is a material, a font and a
// texture), so a lookup needs both.
//
// The table is filled once during graphics initialisation and read-only afterwards (main thread);
// before that every lookup answers null. An entry's object is read from the resource file only
// when first asked for.

#include <cstdint>
#include <string>
#include <vector>

class Object;

class BuiltinResourceTable
{
public:
    struct Entry
    {
        const char* name;
        int32_t classID;
        int32_t localIdentifier;
        int32_t instanceID;
    };

    // Sets the resource file path, adds the engine's entries and sorts them by name (strcmp), then
    // by class ID.
    void Initialize();
    void Cleanup();

    // Null, without a message, when no entry has both the name and the class ID; null with an
    // error when the entry's object cannot be read or is not of the class.
    Object* GetResource(int classID, const char* name) const;
    const Entry* FindEntry(int classID, const char* name) const;

    const std::string& GetResourcePath() const { return m_ResourcePath; }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }

private:
    void Add(const char* name, const char* className, int32_t localIdentifier);

    std::string m_ResourcePath;
    std::vector<Entry> m_Entries;
};

BuiltinResourceTable& GetBuiltinResourceTable();

extern const char* const kBuiltinResourcePath;
