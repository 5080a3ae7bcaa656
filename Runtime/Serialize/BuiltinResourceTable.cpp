#include "Runtime/Serialize/BuiltinResourceTable.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"

const char* const kBuiltinResourcePath = "Library/varav default resources";

namespace
{
struct BuiltinDefinition
{
    const char* name;
    const char* className;
    int32_t localIdentifier;
};

const BuiltinDefinition kBuiltinDefinitions[] = {
    {"Internal-ErrorShader.shader", "Shader", 17},
    {"Shadow-ScreenBlur.shader", "Shader", 60},
    {"Camera-DepthTexture.shader", "Shader", 61},
    {"Camera-DepthNormalTexture.shader", "Shader", 62},
    {"Internal-PrePassLighting.shader", "Shader", 63},
    {"Internal-PrePassCollectShadows.shader", "Shader", 64},
    {"Internal-CombineDepthNormals.shader", "Shader", 65},
    {"Internal-BlitCopy.shader", "Shader", 66},
    {"Shadow-ScreenBlurRotated.shader", "Shader", 67},
    {"Internal-Clear.shader", "Shader", 68},
    {"Internal-Flare.shader", "Shader", 102},
    {"Internal-Halo.shader", "Shader", 105},
    {"Soft.psd", "Texture2D", 10001},
    {"Internal-GUITextureClip.shader", "Shader", 9000},
    {"Internal-GUITextureClipText.shader", "Shader", 9001},
    {"Internal-GUITexture.shader", "Shader", 9002},
    {"Internal-GUITextureBlit.shader", "Shader", 9003},
    {"Arial.ttf", "Material", 10100},
    {"Font.shader", "Shader", 10101},
    {"Arial.ttf", "Font", 10102},
    {"Arial.ttf", "Texture2D", 10103},
    {"Cube.fbx", "Mesh", 10202},
    {"New-Cylinder.fbx", "Mesh", 10206},
    {"New-Sphere.fbx", "Mesh", 10207},
    {"New-Capsule.fbx", "Mesh", 10208},
    {"New-Plane.fbx", "Mesh", 10209},
    {"Quad.fbx", "Mesh", 10210},
    {"icosphere.fbx", "Mesh", 10211},
    {"icosahedron.fbx", "Mesh", 10212},
    {"pyramid.fbx", "Mesh", 10213},
    {"Sphere.fbx", "Mesh", 10200},
    {"Cylinder.fbx", "Mesh", 10203},
    {"Plane.fbx", "Mesh", 10204},
    {"Capsule.fbx", "Mesh", 10205},
    {"EscToExit_back.png", "Texture2D", 10401},
    {"EscToExit_text.png", "Texture2D", 10402},
    {"WarningSign.psd", "Texture2D", 10411},
    {"Sprites-Default.shader", "Shader", 10753},
    {"Sprites-Default.mat", "Material", 10754},
    {"GameSkin/GameSkin.guiskin", "MonoBehaviour", 11000},
    {"DeveloperConsole", "MonoScript", 11998},
    {"UserAuthorizationDialog", "MonoScript", 11999},
    {"Terrain", "MonoScript", 12000},
    {"GUISkin", "MonoScript", 12001},
    {"Font.mat", "Material", 10104},
};

// Texture2D, local IDs 11001 onwards in this order.
const char* const kGameSkinTextures[] = {
    "GameSkin/box.png",
    "GameSkin/button active.png",
    "GameSkin/button hover.png",
    "GameSkin/button on hover.png",
    "GameSkin/button on.png",
    "GameSkin/button.png",
    "GameSkin/horizontal scrollbar thumb.png",
    "GameSkin/horizontal scrollbar.png",
    "GameSkin/horizontalslider.png",
    "GameSkin/slider thumb active.png",
    "GameSkin/slider thumb.png",
    "GameSkin/slidert humb hover.png",
    "GameSkin/toggle active.png",
    "GameSkin/toggle hover.png",
    "GameSkin/toggle on hover.png",
    "GameSkin/toggle on.png",
    "GameSkin/toggle on active.png",
    "GameSkin/toggle.png",
    "GameSkin/vertical scrollbar thumb.png",
    "GameSkin/vertical scrollbar.png",
    "GameSkin/verticalslider.png",
    "GameSkin/window on.png",
    "GameSkin/window.png",
    "GameSkin/textfield.png",
    "GameSkin/textfield on.png",
    "GameSkin/textfield hover.png",
};

int CompareKey(const BuiltinResourceTable::Entry& entry, const char* name, int classID)
{
    const int byName = std::strcmp(entry.name, name);
    if (byName != 0)
        return byName;
    return entry.classID < classID ? -1 : entry.classID > classID ? 1 : 0;
}

BuiltinResourceTable gBuiltinResourceTable;
}

BuiltinResourceTable& GetBuiltinResourceTable()
{
    return gBuiltinResourceTable;
}

void BuiltinResourceTable::Add(const char* name, const char* className, int32_t localIdentifier)
{
    Entry entry;
    entry.name = name;
    entry.classID = Object::ClassNameToIDFromCString(className);
    entry.localIdentifier = localIdentifier;
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    entry.instanceID =
        persistentManager != nullptr ? persistentManager->InstanceIDForPathAndLocalID(m_ResourcePath, localIdentifier) : 0;
    m_Entries.push_back(entry);
}

void BuiltinResourceTable::Initialize()
{
    m_Entries.clear();
    m_ResourcePath = kBuiltinResourcePath;
    m_Entries.reserve(std::size(kBuiltinDefinitions) + std::size(kGameSkinTextures));
    for (const BuiltinDefinition& definition : kBuiltinDefinitions)
        Add(definition.name, definition.className, definition.localIdentifier);
    int32_t localIdentifier = 11001;
    for (const char* name : kGameSkinTextures)
        Add(name, "Texture2D", localIdentifier++);
    std::sort(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) {
        return CompareKey(a, b.name, b.classID) < 0;
    });
}

void BuiltinResourceTable::Cleanup()
{
    m_Entries.clear();
    m_Entries.shrink_to_fit();
    m_ResourcePath.clear();
}

const BuiltinResourceTable::Entry* BuiltinResourceTable::FindEntry(int classID, const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), 0, [&](const Entry& entry, int) {
        return CompareKey(entry, name, classID) < 0;
    });
    if (found == m_Entries.end() || CompareKey(*found, name, classID) != 0)
        return nullptr;
    return &*found;
}

Object* BuiltinResourceTable::GetResource(int classID, const char* name) const
{
    const Entry* entry = FindEntry(classID, name);
    if (entry == nullptr)
        return nullptr;
    Object* object = PPtr<Object>(entry->instanceID).Deref();
    if (object != nullptr && object->IsDerivedFrom(classID))
        return object;
    LogMessage(std::string("The resource ") + name + " could not be loaded from the resource file!", 0, "", 1115,
               kLogModeError);
    return nullptr;
}
