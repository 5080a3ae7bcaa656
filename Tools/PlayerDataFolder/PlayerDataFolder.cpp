#include "Tools/PlayerDataFolder/PlayerDataFolder.h"

#include <algorithm>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/HumanRetarget.h"
#include "Runtime/Animation/Rezizuv/Maths.h"
#include "Runtime/Animation/Rezizuv/Skeleton.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Core/Utilities/BuildVersion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VectorKernels.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/LegacyEffects/GUILayer.h"
#include "Runtime/LegacyEffects/GUIText.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Player/WholeFileWrite.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/VaravPropertySheet.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParse.h"
#include "Tools/PlayerDataFolder/BuiltinShaders.h"
#include "Tools/PlayerDataFolder/GameSkin.h"
#include "Tools/PlayerDataFolder/GuiAssets.h"
#include "Tools/PlayerDataFolder/PrimitiveMeshes.h"
#include "Tools/PlayerDataFolder/PlayerFonts.h"
#include "Runtime/Text/Font.h"
#include "Tools/PlayerDataFolder/StoredAudioClipBytes.h"
#include "Tools/PlayerDataFolder/StoredTerrainBytes.h"
#include "Tools/PlayerDataFolder/StoredTextureBytes.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Tools/AnimationDataWriter/AnimatorClipWriter.h"
#include "Tools/AnimationDataWriter/AnimatorControllerWriter.h"
#include "Tools/AnimationDataWriter/ControllerBuilder.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cctype>
#include <cmath>
#include <iterator>
#include <fstream>
#include <map>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

namespace
{
int DiscardConsoleOutput(int, const char*, va_list) { return 0; }

// Programs may register stand-ins under the camera module's class IDs; only the real classes
// are made here.
bool IsRegisteredAs(int classID, Object::FactoryFunction* factory)
{
    const ClassInfo* info = Object::FindClassInfo(classID);
    return info != nullptr && info->factory == factory;
}

template <class T>
T& Make(std::vector<Object*>& made)
{
    T* object = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->ResetToDefaults();
    made.push_back(object);
    return *object;
}

// The path by which the main data names the default-resources file; the player maps it to the file
// in its data folder, as it does for the built-in resource table.
const char* const kDefaultResourcesReferencePath = "Library/varav default resources";

bool ReadTextFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// The engine's own shaders and materials into the default-resources file, and the name table that
// lists the shaders by their declared names. False when a shader file cannot be read or its text
// does not parse.
bool AddBuiltinShaders(const std::string& shaderFolder, std::vector<Object*>& made, DataFolderWriter& resources,
                       SerializedFileWriter& mainData, ScriptMapper& mapper, std::map<int32_t, Shader*>& byLocalIdentifier)
{
    // The shaders load baked, finding their dependencies only among the ones they list: each
    // dependency is listed by the shader of its declared name once all are made.
    std::map<std::string, Shader*> byDeclaredName;
    std::vector<std::pair<Shader*, std::vector<std::string>>> dependencyNames;
    for (const BuiltinShaderFile& file : kBuiltinShaderFiles)
    {
        std::string text;
        if (!ReadTextFile(shaderFolder + "/" + file.file, text))
        {
            ErrorString(std::string("Cannot read the built-in shader ") + shaderFolder + "/" + file.file);
            return false;
        }
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        made.push_back(shader);
        shader->ResetToDefaults();
        shader->SetName(file.resourceName != nullptr ? file.resourceName : file.file);
        // Only the player builds the runtime shader, on its device; the text must parse here.
        ShaderErrors errors;
        ShaderLang::ParserShader* parsed = ParseShaderLang(text.data(), text.size(), kGfxRendererNull, errors);
        const bool parses = parsed != nullptr && !errors.HasErrors();
        const std::string declaredName = parsed != nullptr ? parsed->name : std::string();
        std::vector<std::string> dependencies;
        if (parsed != nullptr)
            for (const auto& dependency : parsed->dependencies)
                dependencies.push_back(dependency.second);
        DestroyParserShader(parsed);
        if (!parses)
        {
            ErrorString(std::string("The built-in shader ") + file.file + " does not parse");
            return false;
        }
        shader->SetScriptText(text);
        resources.AddObject(kDefaultResourcesFileName, file.localIdentifier, *shader);
        mainData.MapReference(shader->GetInstanceID(), kDefaultResourcesReferencePath, file.localIdentifier);
        mapper.AddShader(shader, declaredName);
        byLocalIdentifier[file.localIdentifier] = shader;
        byDeclaredName[declaredName] = shader;
        if (!dependencies.empty())
            dependencyNames.emplace_back(shader, std::move(dependencies));
    }
    for (const auto& [shader, names] : dependencyNames)
    {
        std::vector<PPtr<Shader>> dependencies;
        for (const std::string& name : names)
        {
            const auto found = byDeclaredName.find(name);
            if (found != byDeclaredName.end())
                dependencies.push_back(PPtr<Shader>(found->second));
        }
        shader->SetDependencies(dependencies);
    }
    for (const BuiltinMaterial& entry : kBuiltinMaterials)
    {
        Varav::Material* material = Varav::Material::CreateWithShader(byLocalIdentifier[entry.shaderLocalIdentifier], 0);
        made.push_back(material);
        material->SetName(entry.resourceName);
        resources.AddObject(kDefaultResourcesFileName, entry.localIdentifier, *material);
    }
    return true;
}

// The default spot-light cookie "Soft.psd": a 32 x 32 alpha texture, opaque in a disc at the centre
// that fades to nothing well inside the border, so that a clamped lookup outside the cone is dark.
std::vector<uint8_t> SoftSpotCookieBytes()
{
    const int size = 32;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float dx = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
            const float dy = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Full up to a third of the radius, then a smooth fall to zero at 0.9.
            float t = (0.9f - r) / (0.9f - 0.33f);
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            pixels.push_back(uint8_t(t * t * (3.0f - 2.0f * t) * 255.0f + 0.5f));
        }
    return StoredTexture2DBytes("Soft", size, size, kStoredTextureAlpha8, false, pixels);
}
// The authorization dialog's icon "WarningSign.psd": a 32 x 32 amber triangle with a dark bar
// and dot in it, transparent around it.
std::vector<uint8_t> WarningSignBytes()
{
    const int size = 32;
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Rows from the bottom: the triangle's apex is at the top row, its base at row 2.
            const float half = (float(y) - 2.0f) / 27.0f * 15.0f;
            const float fromMiddle = std::fabs(float(x) + 0.5f - 16.0f);
            const bool inside = y >= 2 && y <= 29 && fromMiddle <= 15.0f - half;
            const bool mark = std::fabs(float(x) + 0.5f - 16.0f) <= 1.5f && ((y >= 11 && y <= 21) || (y >= 5 && y <= 7));
            const uint8_t r = inside ? (mark ? 40 : 240) : 0;
            const uint8_t g = inside ? (mark ? 30 : 170) : 0;
            const uint8_t b = inside ? (mark ? 20 : 20) : 0;
            pixels.push_back(r);
            pixels.push_back(g);
            pixels.push_back(b);
            pixels.push_back(inside ? 255 : 0);
        }
    return StoredTexture2DBytes("WarningSign", size, size, kStoredTextureRGBA32, false, pixels);
}

// A curve through two keys whose slopes follow the line between them, so it is that line exactly.
AnimationCurve StraightCurve(float duration, float from, float to)
{
    const float slope = (to - from) / duration;
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, from, slope, slope));
    curve.AddKey(Keyframe(duration, to, slope, slope));
    return curve;
}

// The demo's animated cube: the built-in cube mesh (when the mesh classes are registered) and an
// Animation that plays "Rise" when its level loads. Returns the game object; the clip joins `made`.
Varav::GameObject& AddAnimatedCube(const std::string& name, std::vector<Object*>& made, DataFolderWriter& writer,
                                   int32_t& pathID)
{
    const float kDuration = 50.0f;
    AnimationClip& clip = Make<AnimationClip>(made);
    clip.SetName("Rise");
    clip.SetAnimationType(AnimationClip::kLegacy);
    const AnimationCurve x = StraightCurve(kDuration, 0.0f, 2.0f * kDuration);
    const AnimationCurve y = StraightCurve(kDuration, 1.0f, 1.0f);
    const AnimationCurve z = StraightCurve(kDuration, 0.0f, 0.0f);
    clip.SetCurve("", Transform::kClassID, PPtr<MonoScript>(), "m_LocalPosition.x", &x);
    clip.SetCurve("", Transform::kClassID, PPtr<MonoScript>(), "m_LocalPosition.y", &y);
    clip.SetCurve("", Transform::kClassID, PPtr<MonoScript>(), "m_LocalPosition.z", &z);

    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name.c_str());
    Transform* transform = static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    MeshFilter* filter = nullptr;
    Mesh* cubeMesh = nullptr;
    for (Object* object : made)
        if (object->GetClassID() == Mesh::kClassID && std::string(object->GetName()) == "Cube")
            cubeMesh = static_cast<Mesh*>(object);
    if (cubeMesh != nullptr && Object::FindClassInfo(MeshFilter::kClassID) != nullptr)
    {
        filter = static_cast<MeshFilter*>(Object::CreateByClassID(MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        filter->ResetToDefaults();
        gameObject->AddComponentInternal(filter);
        filter->SetMesh(cubeMesh);
        for (const PrimitiveGeometry& geometry : BuildPrimitiveGeometries())
            if (geometry.meshName == "Cube")
                writer.GetFile("mainData").MapReference(cubeMesh->GetInstanceID(), kDefaultResourcesReferencePath,
                                                        geometry.localIdentifier);
    }
    Animation* animation = static_cast<Animation*>(Object::CreateByClassID(Animation::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    animation->ResetToDefaults();
    gameObject->AddComponentInternal(animation);
    animation->AddClip(clip);
    animation->SetClip(&clip);
    animation->SetPlayAutomatically(true);
    gameObject->Activate();

    writer.AddObject("mainData", pathID++, clip);
    writer.AddObject("mainData", pathID++, *gameObject);
    writer.AddObject("mainData", pathID++, *transform);
    if (filter != nullptr)
        writer.AddObject("mainData", pathID++, *filter);
    writer.AddObject("mainData", pathID++, *animation);
    return *gameObject;
}

// A scene object at a position, with its transform; written with its components by the caller.
Varav::GameObject& MakePlacedObject(const char* name, const Vector3f& position, Transform*& transform)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    transform = static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    transform->SetPosition(position);
    return *gameObject;
}

template <class T>
T& AddNewComponent(Varav::GameObject& gameObject, std::vector<Object*>& components)
{
    T* component = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    component->ResetToDefaults();
    gameObject.AddComponentInternal(component);
    components.push_back(component);
    return *component;
}

// The effects level's objects (see PlayerDataFolderOptions::effects); the game objects join
// `gameObjects`, the material `made`.
void AddEffects(Shader* spriteShader, const std::string& label, std::vector<Object*>& made, std::vector<Varav::GameObject*>& gameObjects, DataFolderWriter& writer,
                int32_t& pathID)
{
    Varav::Material* material = Varav::Material::CreateWithShader(spriteShader, 0);
    material->SetName("Effects Particles");
    made.push_back(material);
    writer.AddObject("mainData", pathID++, *material);
    auto write = [&](Varav::GameObject& gameObject, Transform& transform, const std::vector<Object*>& components) {
        gameObject.Activate();
        writer.AddObject("mainData", pathID++, gameObject);
        writer.AddObject("mainData", pathID++, transform);
        for (Object* component : components)
            writer.AddObject("mainData", pathID++, *component);
        gameObjects.push_back(&gameObject);
    };

    Transform* transform = nullptr;
    std::vector<Object*> components;
    Varav::GameObject& system = MakePlacedObject("Particle System", Vector3f(-2.0f, 0.0f, 10.0f), transform);
    ParticleSystem& particles = AddNewComponent<ParticleSystem>(system, components);
    particles.GetSettings().randomSeed = 4711;
    particles.GetSettings().playOnAwake = true;
    particles.GetSettings().looping = true;
    InitialModule& initial = particles.GetInitialModule();
    initial.startSpeed.SetState(kMMCScalar);
    initial.startSpeed.SetScalar(1.0f);
    initial.startLifetime.SetState(kMMCScalar);
    initial.startLifetime.SetScalar(5.0f);
    initial.startSize.SetState(kMMCScalar);
    initial.startSize.SetScalar(0.6f);
    initial.gravityModifier = 0.0f;
    particles.GetEmissionModule().rate.SetState(kMMCScalar);
    particles.GetEmissionModule().rate.SetScalar(20.0f);
    ParticleSystemRenderer& systemRenderer = AddNewComponent<ParticleSystemRenderer>(system, components);
    systemRenderer.ResizeMaterialList(1);
    systemRenderer.SetMaterial(material->GetInstanceID(), 0);
    write(system, *transform, components);

    components.clear();
    Varav::GameObject& legacy = MakePlacedObject("Legacy Particles", Vector3f(2.0f, 0.0f, 10.0f), transform);
    EllipsoidParticleEmitter& emitter = AddNewComponent<EllipsoidParticleEmitter>(legacy, components);
    emitter.minSize = emitter.maxSize = 0.4f;
    emitter.minEnergy = emitter.maxEnergy = 5.0f;
    AddNewComponent<ParticleAnimator>(legacy, components);
    ParticleRenderer& legacyRenderer = AddNewComponent<ParticleRenderer>(legacy, components);
    legacyRenderer.ResizeMaterialList(1);
    legacyRenderer.SetMaterial(material->GetInstanceID(), 0);
    write(legacy, *transform, components);

    components.clear();
    Varav::GameObject& labelObject = MakePlacedObject("Effects Text", Vector3f(0.5f, 0.9f, 0.0f), transform);
    GUIText& text = AddNewComponent<GUIText>(labelObject, components);
    text.SetText(label);
    text.SetAnchor(kUpperCenter);
    text.SetFontSize(32);
    write(labelObject, *transform, components);
}

constexpr int32_t kWarningSignLocalIdentifier = 10411;
// A network view's state synchronisation that sends every time, changed or not.
constexpr int kWalkerStateUnreliable = 2;
constexpr int32_t kSpritesShaderLocalIdentifier = 10753;
constexpr int32_t kAuthorizationDialogScriptLocalIdentifier = 11999;
}


namespace
{
// The first scene's walkable floor: one tile of cells x cells cells of 1 m round the origin, at
// y = 0.
std::vector<uint8_t> FloorTileSet(int cells)
{
    namespace W = NavMeshTileWriter;
    const float half = 0.5f * float(cells);
    const float origin[3] = {-half, 0.0f, -half};
    // Twice the cells: a carving obstacle's pieces must fit the tile's references too.
    int maxPolys = 1;
    while (maxPolys < 2 * cells * cells)
        maxPolys *= 2;
    W::TileSet set;
    set.origin[0] = origin[0];
    set.origin[2] = origin[2];
    set.tileWidth = set.tileHeight = float(cells);
    set.maxTiles = 1;
    set.maxPolys = maxPolys;
    set.records.push_back({W::Reference(1, maxPolys, 0, 1), W::Write(W::QuadGrid(0, 0, cells, cells, 1.0f, origin, 0.0f, 0))});
    return W::WriteTileSet(set);
}
} // namespace

namespace
{
// The walker's figure: a standing humanoid facing +z, its left to -x, arms held out level, every
// bone unrotated; the head, at 2.3 m, is the "Walker Head" the scripts look for. Bones are in
// parent order.
struct WalkerBone
{
    int bone;
    int parent;
    Vector3f at;
};
const WalkerBone kWalkerBones[] = {
    {rezizuv::HumanBone::kHips, -1, Vector3f(0.0f, 1.2f, 0.0f)},
    {rezizuv::HumanBone::kLeftUpperLeg, rezizuv::HumanBone::kHips, Vector3f(-0.16f, 1.15f, 0.0f)},
    {rezizuv::HumanBone::kLeftLowerLeg, rezizuv::HumanBone::kLeftUpperLeg, Vector3f(-0.16f, 0.65f, 0.0f)},
    {rezizuv::HumanBone::kLeftFoot, rezizuv::HumanBone::kLeftLowerLeg, Vector3f(-0.16f, 0.12f, 0.0f)},
    {rezizuv::HumanBone::kLeftToes, rezizuv::HumanBone::kLeftFoot, Vector3f(-0.16f, 0.04f, 0.18f)},
    {rezizuv::HumanBone::kRightUpperLeg, rezizuv::HumanBone::kHips, Vector3f(0.16f, 1.15f, 0.0f)},
    {rezizuv::HumanBone::kRightLowerLeg, rezizuv::HumanBone::kRightUpperLeg, Vector3f(0.16f, 0.65f, 0.0f)},
    {rezizuv::HumanBone::kRightFoot, rezizuv::HumanBone::kRightLowerLeg, Vector3f(0.16f, 0.12f, 0.0f)},
    {rezizuv::HumanBone::kRightToes, rezizuv::HumanBone::kRightFoot, Vector3f(0.16f, 0.04f, 0.18f)},
    {rezizuv::HumanBone::kSpine, rezizuv::HumanBone::kHips, Vector3f(0.0f, 1.35f, 0.0f)},
    {rezizuv::HumanBone::kChest, rezizuv::HumanBone::kSpine, Vector3f(0.0f, 1.6f, 0.0f)},
    {rezizuv::HumanBone::kNeck, rezizuv::HumanBone::kChest, Vector3f(0.0f, 1.95f, 0.0f)},
    {rezizuv::HumanBone::kHead, rezizuv::HumanBone::kNeck, Vector3f(0.0f, 2.3f, 0.0f)},
    {rezizuv::HumanBone::kLeftShoulder, rezizuv::HumanBone::kChest, Vector3f(-0.08f, 1.85f, 0.0f)},
    {rezizuv::HumanBone::kLeftUpperArm, rezizuv::HumanBone::kLeftShoulder, Vector3f(-0.3f, 1.85f, 0.0f)},
    {rezizuv::HumanBone::kLeftLowerArm, rezizuv::HumanBone::kLeftUpperArm, Vector3f(-0.65f, 1.85f, 0.0f)},
    {rezizuv::HumanBone::kLeftHand, rezizuv::HumanBone::kLeftLowerArm, Vector3f(-0.95f, 1.85f, 0.0f)},
    {rezizuv::HumanBone::kRightShoulder, rezizuv::HumanBone::kChest, Vector3f(0.08f, 1.85f, 0.0f)},
    {rezizuv::HumanBone::kRightUpperArm, rezizuv::HumanBone::kRightShoulder, Vector3f(0.3f, 1.85f, 0.0f)},
    {rezizuv::HumanBone::kRightLowerArm, rezizuv::HumanBone::kRightUpperArm, Vector3f(0.65f, 1.85f, 0.0f)},
    {rezizuv::HumanBone::kRightHand, rezizuv::HumanBone::kRightLowerArm, Vector3f(0.95f, 1.85f, 0.0f)},
};

// "Walker Left Upper Leg" for "LeftUpperLeg".
std::string WalkerBoneName(int bone)
{
    std::string name = "Walker";
    for (const char* c = rezizuv::HumanTables::GetBoneName(bone); *c != '\0'; ++c)
    {
        if (std::isupper(static_cast<unsigned char>(*c)))
            name += ' ';
        name += *c;
    }
    return name;
}

// Where the bone stands from its parent (the hips from the walker).
Vector3f WalkerBoneLocal(const WalkerBone& bone)
{
    for (const WalkerBone& parent : kWalkerBones)
        if (parent.bone == bone.parent)
            return bone.at - parent.at;
    return bone.at;
}

// The figure's boxes, each weighted whole to one bone: from its low to its high corner in the
// walker's space, in the figure's one colour, shaded by face so that the limbs read as solid.
struct WalkerBox
{
    int bone;
    Vector3f low, high;
};
const WalkerBox kWalkerBoxes[] = {
    {rezizuv::HumanBone::kHips, Vector3f(-0.25f, 1.05f, -0.13f), Vector3f(0.25f, 1.35f, 0.13f)},
    {rezizuv::HumanBone::kLeftUpperLeg, Vector3f(-0.26f, 0.65f, -0.1f), Vector3f(-0.06f, 1.15f, 0.1f)},
    {rezizuv::HumanBone::kLeftLowerLeg, Vector3f(-0.24f, 0.12f, -0.08f), Vector3f(-0.08f, 0.65f, 0.08f)},
    {rezizuv::HumanBone::kLeftFoot, Vector3f(-0.24f, 0.0f, -0.08f), Vector3f(-0.08f, 0.14f, 0.24f)},
    {rezizuv::HumanBone::kRightUpperLeg, Vector3f(0.06f, 0.65f, -0.1f), Vector3f(0.26f, 1.15f, 0.1f)},
    {rezizuv::HumanBone::kRightLowerLeg, Vector3f(0.08f, 0.12f, -0.08f), Vector3f(0.24f, 0.65f, 0.08f)},
    {rezizuv::HumanBone::kRightFoot, Vector3f(0.08f, 0.0f, -0.08f), Vector3f(0.24f, 0.14f, 0.24f)},
    {rezizuv::HumanBone::kNeck, Vector3f(-0.07f, 1.9f, -0.07f), Vector3f(0.07f, 2.1f, 0.07f)},
    {rezizuv::HumanBone::kLeftShoulder, Vector3f(-0.32f, 1.76f, -0.09f), Vector3f(-0.08f, 1.94f, 0.09f)},
    {rezizuv::HumanBone::kLeftUpperArm, Vector3f(-0.65f, 1.78f, -0.07f), Vector3f(-0.3f, 1.92f, 0.07f)},
    {rezizuv::HumanBone::kLeftLowerArm, Vector3f(-0.95f, 1.79f, -0.06f), Vector3f(-0.65f, 1.91f, 0.06f)},
    {rezizuv::HumanBone::kLeftHand, Vector3f(-1.12f, 1.78f, -0.05f), Vector3f(-0.95f, 1.92f, 0.05f)},
    {rezizuv::HumanBone::kRightShoulder, Vector3f(0.08f, 1.76f, -0.09f), Vector3f(0.32f, 1.94f, 0.09f)},
    {rezizuv::HumanBone::kRightUpperArm, Vector3f(0.3f, 1.78f, -0.07f), Vector3f(0.65f, 1.92f, 0.07f)},
    {rezizuv::HumanBone::kRightLowerArm, Vector3f(0.65f, 1.79f, -0.06f), Vector3f(0.95f, 1.91f, 0.06f)},
    {rezizuv::HumanBone::kRightHand, Vector3f(0.95f, 1.78f, -0.05f), Vector3f(1.12f, 1.92f, 0.05f)},
};
const uint8_t kWalkerFigureColour[3] = {235, 225, 205};

// The human description of the walker's figure: every bone, and the skeleton from the walker
// itself (at its own origin: the avatar's space is the walker's) down.
AvatarBuilder::HumanDescription WalkerDescription(const std::string& walkerName)
{
    AvatarBuilder::HumanDescription description;
    description.m_Skeleton.push_back(AvatarBuilder::SkeletonBone{walkerName, Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity(),
                                                                 Vector3f(1.0f, 1.0f, 1.0f), false});
    for (const WalkerBone& bone : kWalkerBones)
    {
        description.m_Skeleton.push_back(AvatarBuilder::SkeletonBone{WalkerBoneName(bone.bone), WalkerBoneLocal(bone), Quaternionf::identity(),
                                                                     Vector3f(1.0f, 1.0f, 1.0f), false});
        AvatarBuilder::HumanBone human;
        human.m_BoneName = WalkerBoneName(bone.bone);
        human.m_HumanName = rezizuv::HumanTables::GetBoneName(bone.bone);
        description.m_Human.push_back(human);
    }
    return description;
}

// The root a humanoid clip needs for a pose of these muscles to keep the hips where the avatar's
// own pose has them: the root is the body's centre of mass and rotation, which the limbs move.
// Seven values, the root's translation in units of the human's scale, then its rotation.
std::vector<float> RootKeepingHips(const rezizuv::Human& human, const std::map<int, float>& muscles)
{
    rezizuv::memory::ChainedAllocator scratch(AvatarBuilder::kScratchBlockSize);
    const rezizuv::Skeleton& skeleton = *human.m_Skeleton.Get();
    rezizuv::SkeletonPose* local = rezizuv::CreateSkeletonPose(skeleton, scratch);
    rezizuv::SkeletonPose* global = rezizuv::CreateSkeletonPose(skeleton, scratch);
    rezizuv::SkeletonPoseCopy(*human.m_SkeletonPose.Get(), *local);
    rezizuv::HumanPose pose;
    for (const auto& [muscle, value] : muscles)
        pose.m_DoFArray[muscle] = value;
    rezizuv::HumanApplyMuscles(human, pose, *local);
    rezizuv::SkeletonPoseComputeGlobal(skeleton, *local, *global);
    const rezizuv::float4 centre = rezizuv::HumanComputeMassCenter(human, *global) * rezizuv::float4(1.0f / human.m_Scale);
    const rezizuv::float4 rotation = rezizuv::HumanComputeBodyRotation(human, *global);
    return {centre.x(), centre.y(), centre.z(), rotation.x(), rotation.y(), rotation.z(), rotation.w()};
}

// The muscles that hold the figure in its own pose: a muscle of 0 is not the avatar's pose but
// the middle of the muscle's range, so every body muscle the figure has is read back from the
// avatar's pose.
std::map<int, float> FigureMuscles(const rezizuv::Human& human)
{
    std::map<int, float> muscles;
    for (int bone = 0; bone < rezizuv::HumanTables::kBoneCount; ++bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        if (node == -1)
            continue;
        rezizuv::float4 values;
        rezizuv::SkeletonGetDoF(values, *human.m_Skeleton.Get(), *human.m_SkeletonPose.Get(), node);
        const float lanes[3] = {values.x(), values.y(), values.z()};
        for (int axis = 0; axis < 3; ++axis)
        {
            const int muscle = rezizuv::HumanTables::MuscleFromBone(bone, axis);
            if (muscle >= 0 && muscle < rezizuv::HumanTables::kMuscleCount)
                muscles[muscle] = lanes[axis];
        }
    }
    return muscles;
}

int MuscleNamed(const char* name)
{
    for (int muscle = 0; muscle < rezizuv::HumanTables::kMuscleCount; ++muscle)
        if (std::string(rezizuv::HumanTables::GetMuscleName(muscle)) == name)
            return muscle;
    return -1;
}

// The walker's two clips, a second each and looped, on the figure of `human`: "Idle" stands with
// the arms lowered; "Stride" swings the legs front to back and the arms against them by a sine.
// Each holds the figure's own pose in the muscles it leaves alone, and the root that keeps the
// hips still, frame by frame.
AnimationClip& FigureClip(const char* name, bool stride, const rezizuv::Human& human, std::vector<Object*>& made)
{
    AnimationClip& clip = Make<AnimationClip>(made);
    clip.SetName(name);
    const uint32_t frames = stride ? 9 : 1;
    // Muscle, offset from the figure's pose and swing (the phase in periods), the arms against
    // the legs of their side.
    struct Swing
    {
        const char* muscle;
        float offset, amplitude, phase;
    };
    const Swing swings[] = {{"Left Arm Down-Up", -0.8f, 0.0f, 0.0f},          {"Right Arm Down-Up", -0.8f, 0.0f, 0.0f},
                            {"Left Upper Leg Front-Back", 0.0f, 0.6f, 0.0f},  {"Right Upper Leg Front-Back", 0.0f, 0.6f, 0.5f},
                            {"Left Arm Front-Back", 0.0f, 0.6f, 0.5f},        {"Right Arm Front-Back", 0.0f, 0.6f, 0.0f}};
    const std::map<int, float> figure = FigureMuscles(human);
    std::map<int, std::vector<float>> curves;
    for (const auto& [muscle, value] : figure)
        curves[muscle] = std::vector<float>(frames, value);
    for (const Swing& swing : swings)
    {
        const int muscle = MuscleNamed(swing.muscle);
        const float base = figure.count(muscle) != 0 ? figure.at(muscle) : 0.0f;
        curves[muscle] = animation_data::SineSamples(frames, base + swing.offset, stride ? swing.amplitude : 0.0f, swing.phase);
    }
    animation_data::MuscleClipLayout layout;
    layout.sampleRate = float(frames > 1 ? frames - 1 : 1);
    layout.stopTime = 1.0f;
    layout.loop = true;
    std::vector<std::map<int, float>> poses(frames);
    for (const auto& [muscle, values] : curves)
    {
        // A muscle that never moves is one value for the whole clip.
        const float first = values.front();
        const bool still = std::all_of(values.begin(), values.end(), [first](float v) { return v == first; });
        layout.curves.push_back({rezizuv::HumanTables::GetMuscleName(muscle), still ? std::vector<float>{values.front()} : values});
        for (uint32_t f = 0; f < frames; ++f)
            poses[f][muscle] = values[f];
    }
    const char* const rootNames[7] = {"RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"};
    std::vector<std::vector<float>> root(7);
    for (uint32_t f = 0; f < frames; ++f)
    {
        const std::vector<float> at = RootKeepingHips(human, poses[f]);
        for (int lane = 0; lane < 7; ++lane)
            root[size_t(lane)].push_back(at[size_t(lane)]);
    }
    for (int lane = 0; lane < 7; ++lane)
        layout.curves.push_back({rootNames[lane], root[size_t(lane)]});
    if (!animation_data::MakeMuscleClip(clip, layout))
        ErrorString(std::string("The walker's clip ") + name + " could not be made");
    return clip;
}

// The walker's controller (see PlayerDataFolderOptions::animatedWalker) over its two clips.
bool MakeWalkerController(AnimatorController& controller, AnimationClip& idle, AnimationClip& stride)
{
    using namespace animation_data;
    const uint32_t speed = NameID("Speed");
    rezizuv::memory::ChainedAllocator records(AnimatorController::kBlockSize);
    ControllerBuilder b(records);
    // Leaf 0 is the idle clip, leaf 1 the stride.
    rezizuv::StateConstant* idleState =
        b.State(NameID("Idle"), {b.Transition(1, {b.Condition(rezizuv::kConditionGreater, speed, 0.1f)}, 0.25f)}, {b.Tree({b.Leaf(0)})});
    rezizuv::StateConstant* walkState = b.State(NameID("Walk"), {b.Transition(0, {b.Condition(rezizuv::kConditionLess, speed, 0.1f)}, 0.25f)},
                                                {b.Tree({b.Blend1D(speed, {1, 2}, {0.0f, 1.0f}), b.Leaf(0), b.Leaf(1)})});
    idleState->m_PathID = NameID("Base Layer.Idle");
    walkState->m_PathID = NameID("Base Layer.Walk");
    idleState->m_Loop = walkState->m_Loop = true;
    // The clips hold no goals for the feet to reach: the legs follow their muscles alone.
    idleState->m_IKOnFeet = walkState->m_IKOnFeet = false;
    rezizuv::StateMachineConstant* machine = b.Machine({idleState, walkState}, {}, 0, 1);
    rezizuv::LayerConstant* layer = b.Layer(0, 0, NameID("Base Layer"));
    // The layer moves the whole humanoid.
    rezizuv::InitFullHumanPoseMask(layer->m_BodyMask);
    rezizuv::ControllerConstant* constant = b.Controller({layer}, {machine}, {{speed, rezizuv::kFloatType, 0.0f}});
    rezizuv::ControllerNameTable names;
    for (const char* name : {"Speed", "Idle", "Walk", "Base Layer", "Base Layer.Idle", "Base Layer.Walk"})
        names[NameID(name)] = name;
    // One clip for each leaf in the machine's order: the idle state's, then the walk's two.
    return MakeAnimatorController(controller, *constant, names,
                                  {PPtr<AnimationClip>(&idle), PPtr<AnimationClip>(&idle), PPtr<AnimationClip>(&stride)});
}

// A game object `name` under `root` whose skinned renderer draws `mesh` over `bones` with a new
// material of `shader`, written with the mesh; the material joins `made`, the object `gameObjects`.
void WriteSkinnedChild(const char* name, Mesh& mesh, Shader* shader, Transform& root, const std::vector<Transform*>& bones,
                       std::vector<Object*>& made, std::vector<Varav::GameObject*>& gameObjects, DataFolderWriter& writer,
                       int32_t& pathID)
{
    Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);
    material->SetName(name);
    made.push_back(material);

    Transform* transform = nullptr;
    std::vector<Object*> components;
    Varav::GameObject& child = MakePlacedObject(name, Vector3f(0.0f, 0.0f, 0.0f), transform);
    transform->SetParent(&root, kLinksOnly);
    SkinnedMeshRenderer& renderer = AddNewComponent<SkinnedMeshRenderer>(child, components);
    renderer.SetSharedMesh(&mesh);
    SkinnedMeshRenderer::BoneArray boneArray;
    for (Transform* bone : bones)
        boneArray.push_back(PPtr<Transform>(bone));
    renderer.SetBones(boneArray);
    renderer.SetRootBone(PPtr<Transform>(&root));
    renderer.SetUpdateWhenOffscreen(true);
    renderer.ResizeMaterialList(1);
    renderer.SetMaterial(material->GetInstanceID(), 0);
    writer.AddObject("mainData", pathID++, mesh);
    writer.AddObject("mainData", pathID++, *material);
    writer.AddObject("mainData", pathID++, child);
    writer.AddObject("mainData", pathID++, *transform);
    for (Object* component : components)
        writer.AddObject("mainData", pathID++, *component);
    gameObjects.push_back(&child);
}

// The walker's staff (PlayerDataFolderOptions::walkerStaff), skinned to the walker and its head,
// drawn with `shader`; its mesh and material join `made`, its game object `gameObjects`.
void AddWalkerStaff(Transform& walkerTransform, Transform& headTransform, float headHeight, Shader* shader,
                    std::vector<Object*>& made, std::vector<Varav::GameObject*>& gameObjects, DataFolderWriter& writer,
                    int32_t& pathID)
{
    const float x = kWalkerStaffOffset[0], z = kWalkerStaffOffset[1], halfWidth = 0.1f;
    Mesh& mesh = Make<Mesh>(made);
    mesh.SetName("Walker Staff");
    // Two crossed quads, so that the staff shows its width whichever way the walker faces: one
    // across x, one across z; each bottom left, bottom right, top left, top right.
    const Vector3f positions[8] = {Vector3f(x - halfWidth, 0.0f, z), Vector3f(x + halfWidth, 0.0f, z),
                                   Vector3f(x - halfWidth, headHeight, z), Vector3f(x + halfWidth, headHeight, z),
                                   Vector3f(x, 0.0f, z - halfWidth), Vector3f(x, 0.0f, z + halfWidth),
                                   Vector3f(x, headHeight, z - halfWidth), Vector3f(x, headHeight, z + halfWidth)};
    Vector3f normals[8];
    Vector2f uvs[8];
    ColorRGBA32 colours[8];
    BoneInfluence influences[8] = {};
    for (int i = 0; i < 8; ++i)
    {
        normals[i] = i < 4 ? Vector3f(0.0f, 0.0f, -1.0f) : Vector3f(-1.0f, 0.0f, 0.0f);
        uvs[i] = Vector2f(float(i % 2), float((i / 2) % 2));
        colours[i] = ColorRGBA32(kWalkerStaffColour[0], kWalkerStaffColour[1], kWalkerStaffColour[2], 255);
        // Bone 0 is the walker, bone 1 the head; the staff's space is the walker's.
        influences[i].weight[0] = 1.0f;
        influences[i].boneIndex[0] = (i / 2) % 2;
    }
    mesh.SetVertices(positions, 8);
    mesh.SetNormals(normals, 8);
    mesh.SetUV(0, uvs, 8);
    mesh.SetColors32(colours, 8);
    mesh.SetSubMeshCount(1);
    const uint16_t indices[12] = {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7};
    mesh.SetTriangles(indices, 12, 0, kPrimitiveTriangles, Mesh::k16BitIndices);
    mesh.SetBoneWeights(influences, 8);
    Matrix4x4f bindposes[2];
    bindposes[0].SetIdentity();
    bindposes[1].SetTranslate(Vector3f(0.0f, -headHeight, 0.0f));
    mesh.SetBindposes(bindposes, 2);
    mesh.RecalculateBounds();
    WriteSkinnedChild("Walker Staff", mesh, shader, walkerTransform, {&walkerTransform, &headTransform}, made, gameObjects, writer,
                      pathID);
}

// The walker's figure as one skinned mesh of boxes over its bones (`bones` in kWalkerBones' order),
// drawn with `shader`; the mesh and material join `made`, its game object `gameObjects`.
void AddWalkerFigure(Transform& walkerTransform, const std::vector<Transform*>& bones, Shader* shader, std::vector<Object*>& made,
                     std::vector<Varav::GameObject*>& gameObjects, DataFolderWriter& writer, int32_t& pathID)
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colours;
    std::vector<BoneInfluence> influences;
    std::vector<uint16_t> indices;
    // Per face: its normal, and the two axes its corners run along.
    struct Face
    {
        Vector3f normal;
        int u, v;
        float shade;
    };
    const Face faces[6] = {{Vector3f(1, 0, 0), 1, 2, 0.75f}, {Vector3f(-1, 0, 0), 2, 1, 0.75f}, {Vector3f(0, 1, 0), 2, 0, 1.0f},
                           {Vector3f(0, -1, 0), 0, 2, 0.55f}, {Vector3f(0, 0, 1), 0, 1, 0.9f},  {Vector3f(0, 0, -1), 1, 0, 0.65f}};
    for (const WalkerBox& box : kWalkerBoxes)
    {
        int boneIndex = 0;
        for (size_t b = 0; b < std::size(kWalkerBones); ++b)
            if (kWalkerBones[b].bone == box.bone)
                boneIndex = int(b);
        for (const Face& face : faces)
        {
            const uint16_t first = uint16_t(positions.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                Vector3f at;
                for (int axis = 0; axis < 3; ++axis)
                {
                    bool high = face.normal[axis] > 0.0f;
                    if (axis == face.u)
                        high = corner == 1 || corner == 2;
                    else if (axis == face.v)
                        high = corner >= 2;
                    at[axis] = high ? box.high[axis] : box.low[axis];
                }
                positions.push_back(at);
                normals.push_back(face.normal);
                uvs.push_back(Vector2f(float(corner == 1 || corner == 2), float(corner >= 2)));
                colours.push_back(ColorRGBA32(uint8_t(kWalkerFigureColour[0] * face.shade), uint8_t(kWalkerFigureColour[1] * face.shade),
                                              uint8_t(kWalkerFigureColour[2] * face.shade), 255));
                BoneInfluence influence = {};
                influence.weight[0] = 1.0f;
                influence.boneIndex[0] = boneIndex;
                influences.push_back(influence);
            }
            for (uint16_t i : {0, 1, 2, 0, 2, 3})
                indices.push_back(uint16_t(first + i));
        }
    }
    Mesh& mesh = Make<Mesh>(made);
    mesh.SetName("Walker Figure");
    const int count = int(positions.size());
    mesh.SetVertices(positions.data(), count);
    mesh.SetNormals(normals.data(), count);
    mesh.SetUV(0, uvs.data(), count);
    mesh.SetColors32(colours.data(), count);
    mesh.SetSubMeshCount(1);
    mesh.SetTriangles(indices.data(), int(indices.size()), 0, kPrimitiveTriangles, Mesh::k16BitIndices);
    mesh.SetBoneWeights(influences.data(), count);
    // The bones stand unrotated in the figure's pose: each bind pose only takes its bone's place back.
    std::vector<Matrix4x4f> bindposes(std::size(kWalkerBones));
    for (size_t b = 0; b < bindposes.size(); ++b)
        bindposes[b].SetTranslate(-kWalkerBones[b].at);
    mesh.SetBindposes(bindposes.data(), int(bindposes.size()));
    mesh.RecalculateBounds();
    WriteSkinnedChild("Walker Figure", mesh, shader, walkerTransform, bones, made, gameObjects, writer, pathID);
}

// The walker's humanoid figure, its avatar and animator; the bones' game objects join
// `gameObjects`, the animator the walker's `components`, the assets `made`. With a shader the
// figure gets its skinned body of boxes and, with the staff's too, the staff. False when the
// controller, the avatar or the clips could not be made.
bool AddWalkerAnimator(Varav::GameObject& walker, Transform& walkerTransform, Shader* figureShader, Shader* staffShader,
                       std::vector<Object*>& made, std::vector<Object*>& components, std::vector<Varav::GameObject*>& gameObjects,
                       DataFolderWriter& writer, int32_t& pathID)
{
    std::vector<Transform*> bones;
    std::map<int, Transform*> byBone;
    Transform* headTransform = nullptr;
    for (const WalkerBone& bone : kWalkerBones)
    {
        Transform* transform = nullptr;
        Varav::GameObject& object = MakePlacedObject(WalkerBoneName(bone.bone).c_str(), bone.at, transform);
        Transform* parent = bone.parent < 0 ? &walkerTransform : byBone[bone.parent];
        transform->SetParent(parent, kLinksOnly);
        transform->SetLocalPosition(WalkerBoneLocal(bone));
        byBone[bone.bone] = transform;
        bones.push_back(transform);
        if (bone.bone == rezizuv::HumanBone::kHead)
            headTransform = transform;
        gameObjects.push_back(&object);
    }
    Avatar& avatar = Make<Avatar>(made);
    avatar.SetName("Walker Avatar");
    // Only the figure's bones: the staff and the figure's mesh hang from the walker too.
    const std::string problem = AvatarBuilder::BuildAvatar(avatar, walker, WalkerDescription(walker.GetName()), AvatarBuilder::kHumanAvatar,
                                                           AvatarBuilder::kOnlySkeletonTransforms);
    if (!problem.empty())
        ErrorString(problem);
    const rezizuv::AvatarConstant* constant = avatar.GetAsset();
    const bool human = problem.empty() && constant != nullptr && !constant->m_Human.IsNull();
    if (staffShader != nullptr)
        AddWalkerStaff(walkerTransform, *headTransform, 2.3f, staffShader, made, gameObjects, writer, pathID);
    if (figureShader != nullptr)
        AddWalkerFigure(walkerTransform, bones, figureShader, made, gameObjects, writer, pathID);

    AnimatorController& controller = Make<AnimatorController>(made);
    controller.SetName("Walker");
    bool controllerMade = false;
    if (human)
    {
        AnimationClip& idle = FigureClip("Idle", false, *constant->m_Human.Get(), made);
        AnimationClip& stride = FigureClip("Stride", true, *constant->m_Human.Get(), made);
        controllerMade = idle.GetMuscleClip() != nullptr && stride.GetMuscleClip() != nullptr &&
                         MakeWalkerController(controller, idle, stride);
        if (!controllerMade)
            ErrorString("The walker's animator controller could not be made");
        writer.AddObject("mainData", pathID++, idle);
        writer.AddObject("mainData", pathID++, stride);
    }

    Animator& animator = AddNewComponent<Animator>(walker, components);
    // The agent moves the walker; the clips only move its limbs.
    animator.SetApplyRootMotion(false);
    animator.SetAvatar(&avatar);
    animator.SetRuntimeAnimatorController(&controller);

    writer.AddObject("mainData", pathID++, controller);
    writer.AddObject("mainData", pathID++, avatar);
    for (size_t b = 0; b < bones.size(); ++b)
    {
        writer.AddObject("mainData", pathID++, bones[b]->GetGameObject());
        writer.AddObject("mainData", pathID++, *bones[b]);
    }
    return controllerMade && human;
}
} // namespace

namespace
{
// The walker's tone (PlayerDataFolderOptions::walkerTone): the clip joins `made`, the source and
// the filter the walker's `components`. False when the clip's stored bytes did not read whole.
bool AddWalkerTone(Varav::GameObject& walker, std::vector<Object*>& made, std::vector<Object*>& components,
                   DataFolderWriter& writer, int32_t& pathID)
{
    AudioClip& clip = Make<AudioClip>(made);
    const std::vector<uint8_t> bytes = StoredAudioClipBytes("Tour Tone", ToneWavBytes(440.0f, 0.25f, 1.0f, 44100));
    // Read, not loaded: the clip makes its sound only when the player awakes it.
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    clip.SerializeRead(transfer);
    const bool whole = !transfer.GetCachedReader().IsOutOfBounds() && transfer.GetCachedReader().GetBytesLeft() == 0;
    transfer.GetCachedReader().EndRead();
    if (!whole)
        ErrorString("The walker's tone did not read back whole");

    AudioSource& source = AddNewComponent<AudioSource>(walker, components);
    source.SetAudioClip(&clip);
    source.SetLoop(true);
    source.SetPlayOnAwake(true);
    AddNewComponent<AudioLowPassFilter>(walker, components).SetCutoffFrequency(2000.0f);
    writer.AddObject("mainData", pathID++, clip);
    return whole;
}

// The tour terrain's colours, red green blue: a ground colour nothing else in the level has, so
// the last frame shows the layer wherever the ground is.
constexpr uint8_t kTerrainGroundColour[3] = {140, 51, 217};
constexpr uint8_t kTerrainBarkColour[3] = {115, 64, 26};
constexpr uint8_t kTerrainGrassColour[3] = {51, 153, 26};
// Three trees in a row behind the walk, 14 m into the terrain, to its right: clear of the walker
// and its sparks in the picture. Normalized x and z.
constexpr int kTerrainTreeCount = 3;
constexpr float kTerrainTreePositions[kTerrainTreeCount][2] = {{0.6f, 0.7f}, {0.7f, 0.7f}, {0.8f, 0.7f}};
// The grass's detail cells, x y width height of the 32 x 32: in front of the walk, to its left.
constexpr int kTerrainGrassSquares[4] = {8, 4, 8, 8};
// "Terrain/Tree Soft Occlusion" in the default resources.
constexpr int32_t kTreeShaderLocalIdentifier = 20009;

// The terrain's textures, written as their stored bytes under instance IDs of their own, which
// the terrain data's layers name.
constexpr int32_t kTerrainGroundInstanceID = 0x7F490001;
constexpr int32_t kTerrainAlphamapInstanceID = 0x7F490002;
constexpr int32_t kTerrainGrassInstanceID = 0x7F490003;
// The alphamap's side: the module's least; one layer weighs all of every point, so no more is needed.
constexpr int kTerrainAlphamapResolution = 16;

std::vector<uint8_t> FilledTexels(int count, uint8_t c0, uint8_t c1, uint8_t c2, uint8_t c3)
{
    std::vector<uint8_t> texels;
    for (int i = 0; i < count; ++i)
        texels.insert(texels.end(), {c0, c1, c2, c3});
    return texels;
}

// The terrain's trees: three of one prototype, a bark-coloured cylinder (the built-in mesh, 1 m
// across and 2 m high) drawn with the tree shader; its prefab, stored inactive, and its parts
// join `gameObjects` and `made`.
void AddTerrainTrees(TerrainData& data, Shader& treeShader, Mesh& cylinder, std::vector<Object*>& made,
                     std::vector<Varav::GameObject*>& gameObjects, DataFolderWriter& writer, int32_t& pathID)
{
    for (const PrimitiveGeometry& geometry : BuildPrimitiveGeometries())
        if (geometry.meshName == "Cylinder")
            writer.GetFile("mainData").MapReference(cylinder.GetInstanceID(), kDefaultResourcesReferencePath, geometry.localIdentifier);
    // The tree shader is unlit in the material's colour: left white, the trunks would vanish
    // against the white terrain. The colour goes into the stored properties: the shader is not
    // compiled here, so the material has no property sheet that would take it.
    Varav::Material* bark = Varav::Material::CreateWithShader(&treeShader, 0);
    bark->SetName("Tree Bark");
    bark->GetSavedPropertiesForWriting().m_Colors[MakePropertyName("_Color")] =
        ColorRGBAf(kTerrainBarkColour[0] / 255.0f, kTerrainBarkColour[1] / 255.0f, kTerrainBarkColour[2] / 255.0f, 1.0f);
    made.push_back(bark);
    Transform* transform = nullptr;
    std::vector<Object*> components;
    Varav::GameObject& prefab = MakePlacedObject("Tree Prefab", Vector3f(0.0f, 0.0f, 0.0f), transform);
    AddNewComponent<MeshFilter>(prefab, components).SetMesh(&cylinder);
    MeshRenderer& renderer = AddNewComponent<MeshRenderer>(prefab, components);
    renderer.ResizeMaterialList(1);
    renderer.SetMaterial(bark->GetInstanceID(), 0);
    writer.AddObject("mainData", pathID++, *bark);
    writer.AddObject("mainData", pathID++, prefab);
    writer.AddObject("mainData", pathID++, *transform);
    for (Object* component : components)
        writer.AddObject("mainData", pathID++, *component);
    gameObjects.push_back(&prefab);

    TreePrototype prototype;
    prototype.prefab = PPtr<Varav::GameObject>(&prefab);
    data.GetTreeDatabase().GetTreePrototypes() = {prototype};
    std::vector<TreeInstance>& trees = data.GetTreeDatabase().GetInstances();
    trees.clear();
    for (int i = 0; i < kTerrainTreeCount; ++i)
    {
        TreeInstance tree;
        tree.position = Vector3f(kTerrainTreePositions[i][0], 0.0f, kTerrainTreePositions[i][1]);
        tree.widthScale = 1.0f;
        tree.heightScale = 1.5f;
        tree.index = 0;
        trees.push_back(tree);
    }
}

// The terrain of PlayerDataFolderOptions::terrainName; its game object joins `gameObjects`, its data
// and parts `made`. False when a layer did not read into the terrain data whole or a part the
// terrain needs is missing.
bool AddTerrain(const std::string& name, const std::map<int32_t, Shader*>& shaders, std::vector<Object*>& made,
                std::vector<Varav::GameObject*>& gameObjects, DataFolderWriter& writer, int32_t& pathID)
{
    SerializedFileWriter& mainData = writer.GetFile("mainData");
    const int resolution = 33;
    TerrainData& data = Make<TerrainData>(made);
    data.SetName((name + " Data").c_str());
    Heightmap& heightmap = data.GetHeightmap();
    heightmap.SetResolution(resolution);
    heightmap.SetSize(Vector3f(20.0f, 2.0f, 20.0f));
    // Normalized heights, row z by row: the last eight rows rise by 0.05 of the 2 m each.
    std::vector<float> heights(size_t(resolution) * resolution, 0.0f);
    for (int z = 25; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x)
            heights[size_t(z) * resolution + x] = float(z - 24) * 0.05f;
    heightmap.SetHeights(0, 0, resolution, resolution, heights.data(), false);

    // The one texture layer over all of the ground, readable so that scripts can read its colour.
    const int32_t groundPathID = pathID++;
    mainData.AddObjectData(groundPathID, kTexture2DClassID,
                           StoredTexture2DBytes(name + " Ground", 4, 4, kStoredTextureRGBA32, true,
                                                FilledTexels(16, kTerrainGroundColour[0], kTerrainGroundColour[1], kTerrainGroundColour[2], 255)));
    mainData.MapReference(kTerrainGroundInstanceID, "mainData", groundPathID);
    // Its alphamap, as the module makes its own (four bytes a texel, alpha first): all of the
    // weight in the first layer's channel, red.
    const int32_t alphamapPathID = pathID++;
    const int texels = kTerrainAlphamapResolution * kTerrainAlphamapResolution;
    mainData.AddObjectData(alphamapPathID, kTexture2DClassID,
                           StoredTexture2DBytes("SplatAlpha 0", kTerrainAlphamapResolution, kTerrainAlphamapResolution,
                                                kStoredTextureARGB32, true, FilledTexels(texels, 0, 255, 0, 0)));
    mainData.MapReference(kTerrainAlphamapInstanceID, "mainData", alphamapPathID);
    SplatPrototype ground;
    ground.texture = PPtr<Texture2D>(kTerrainGroundInstanceID);
    ground.tileSize = Vector2f(4.0f, 4.0f);
    bool whole = ReadSplatLayers(data.GetSplatDatabase(), {ground}, {kTerrainAlphamapInstanceID}, kTerrainAlphamapResolution);

    // The grass: billboards of one green blade texture, four to a cell over 8 x 8 of the 32 x 32
    // detail cells.
    const int32_t grassPathID = pathID++;
    mainData.AddObjectData(grassPathID, kTexture2DClassID,
                           StoredTexture2DBytes(name + " Grass", 4, 4, kStoredTextureRGBA32, true,
                                                FilledTexels(16, kTerrainGrassColour[0], kTerrainGrassColour[1], kTerrainGrassColour[2], 255)));
    mainData.MapReference(kTerrainGrassInstanceID, "mainData", grassPathID);
    DetailPrototype grass;
    grass.prototypeTexture = PPtr<Texture2D>(kTerrainGrassInstanceID);
    grass.renderMode = kDetailBillboard;
    // As a prototype made by script has them: little noise, little bending.
    grass.noiseSpread = 0.1f;
    grass.bendFactor = 0.1f;
    DetailDatabase& details = data.GetDetailDatabase();
    whole = ReadDetailPrototypes(details, {grass}) && whole;
    details.SetDetailResolution(32, 8);
    const std::vector<int> counts(size_t(kTerrainGrassSquares[2]) * kTerrainGrassSquares[3], 4);
    details.SetLayers(kTerrainGrassSquares[0], kTerrainGrassSquares[1], kTerrainGrassSquares[2], kTerrainGrassSquares[3], 0,
                      counts.data());

    Mesh* cylinder = nullptr;
    for (Object* object : made)
        if (object->GetClassID() == Mesh::kClassID && std::string(object->GetName()) == "Cylinder")
            cylinder = static_cast<Mesh*>(object);
    const auto treeShader = shaders.find(kTreeShaderLocalIdentifier);
    if (cylinder != nullptr && treeShader != shaders.end() && Object::FindClassInfo(MeshRenderer::kClassID) != nullptr &&
        Object::FindClassInfo(MeshFilter::kClassID) != nullptr)
        AddTerrainTrees(data, *treeShader->second, *cylinder, made, gameObjects, writer, pathID);
    else
    {
        ErrorString("The terrain's trees need the tree shader, the cylinder mesh and the mesh classes");
        whole = false;
    }

    // The Terrain script that draws the data, a behaviour of the engine's assembly; listed with the
    // program's scripts and written before its behaviour.
    MonoManager* scripts = nullptr;
    for (Object* object : made)
        if (object->GetClassID() == kMonoManagerClassID)
            scripts = static_cast<MonoManager*>(object);
    MonoScript* terrainScript = nullptr;
    int32_t scriptPathID = 0;
    if (scripts != nullptr)
    {
        terrainScript = &Make<MonoScript>(made);
        terrainScript->Init("Terrain", "VaravEngine", "VaravEngine.dll");
        terrainScript->SetName("Terrain");
        scripts->GetScripts().insert(terrainScript->GetInstanceID());
        scriptPathID = pathID++;
        writer.AddObject("mainData", scriptPathID, *terrainScript);
    }
    else
    {
        ErrorString("The terrain's Terrain script needs the scripting classes");
        whole = false;
    }

    const int32_t dataPathID = pathID++;
    writer.AddObject("mainData", dataPathID, data);
    Transform* transform = nullptr;
    std::vector<Object*> components;
    Varav::GameObject& terrain = MakePlacedObject(name.c_str(), Vector3f(-10.0f, 0.0f, -10.0f), transform);
    TerrainCollider& collider = AddNewComponent<TerrainCollider>(terrain, components);
    collider.SetTerrainData(PPtr<Object>(&data));
    MonoBehaviour* behaviour = nullptr;
    if (terrainScript != nullptr)
    {
        behaviour = static_cast<MonoBehaviour*>(Object::CreateByClassID(kMonoBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault));
        terrain.AddComponentInternal(behaviour);
        // As on the script object: without a runtime only the script's reference is kept.
        SetConsoleOutputHook(&DiscardConsoleOutput);
        behaviour->SetScript(terrainScript->GetInstanceID());
        SetConsoleOutputHook(nullptr);
    }
    terrain.SetActiveFlagRecursively(true);
    const int32_t terrainPathID = pathID++;
    writer.AddObject("mainData", terrainPathID, terrain);
    writer.AddObject("mainData", pathID++, *transform);
    for (Object* component : components)
        writer.AddObject("mainData", pathID++, *component);
    if (behaviour != nullptr)
    {
        // Its fields are the managed script's, which no runtime writes here: its bytes are made
        // whole now, referring to the objects of this file by their path IDs.
        const int32_t behaviourPathID = pathID++;
        const std::map<int32_t, int32_t> pathIDs = {
            {terrain.GetInstanceID(), terrainPathID}, {terrainScript->GetInstanceID(), scriptPathID}, {data.GetInstanceID(), dataPathID}};
        StoredTerrainSettings settings;
        settings.terrainData = data.GetInstanceID();
        mainData.AddObjectData(behaviourPathID, kMonoBehaviourClassID, StoredTerrainBehaviourBytes(*behaviour, settings, pathIDs),
                               kMonoBehaviourClassID);
        mainData.MapReference(behaviour->GetInstanceID(), "mainData", behaviourPathID);
    }
    gameObjects.push_back(&terrain);
    return whole;
}
} // namespace

PlayerDataFolderOptions HomeClientDataFolderOptions()
{
    PlayerDataFolderOptions options;
    options.sceneObjects.clear();
    options.demoScriptClass = "qorBootstrap";
    options.demoSceneScriptClass.clear();
    options.demoCubeScriptClass.clear();
    options.animatedCubeName.clear();
    options.navigationAgentName.clear();
    options.scriptObjectName = "Bootstrap";
    return options;
}

PlayerDataFolderOptions DemoDataFolderOptions()
{
    PlayerDataFolderOptions options;
    options.navigationAgentScriptClass = "DemoAgent";
    options.navigationFloorCells = 16;
    options.demoTerrainScriptClass = "DemoTerrain";
    return options;
}

PlayerDataFolderOptions TourDataFolderOptions()
{
    PlayerDataFolderOptions options;
    options.levels = {"Assets/Scenes/Tour.varav"};
    options.sceneObjects = {"Main Camera"};
    options.productName = "Varav Tour";
    options.demoScriptClass = "TourGuide";
    options.demoSceneScriptClass.clear();
    options.demoCubeScriptClass.clear();
    options.animatedCubeName.clear();
    options.scriptObjectName = "Tour";
    options.effects = true;
    options.effectsText = "Varav Tour";
    options.animatedWalker = true;
    options.walkerStaff = true;
    options.terrainName = "Tour Terrain";
    options.walkerTone = true;
    options.navigationAgentScriptClass = "TourWalkerState";
    options.agentNetworkView = true;
    return options;
}

namespace
{
std::string& WriteFailure()
{
    static std::string failure;
    return failure;
}
} // namespace

std::string DataFolderWriteFailure()
{
    return WriteFailure();
}

bool WritePlayerDataFolder(const std::string& folder, const PlayerDataFolderOptions& options)
{
    std::vector<Object*> made;
    DataFolderWriter writer;
    int32_t pathID = 1;
    auto add = [&](Object& object) {
        if (std::find(options.omittedManagers.begin(), options.omittedManagers.end(), object.GetClassID()) ==
            options.omittedManagers.end())
            writer.AddObject("mainData", pathID++, object);
    };

    PlayerSettings& player = Make<PlayerSettings>(made);
    player.productName = options.productName;
    add(player);
    add(Make<InputManager>(made));
    add(Make<TagManager>(made));
    // The audio manager, when the audio module's classes are part of the build: loading it starts
    // the audio kit.
    if (Object::FindClassInfo(kAudioManagerClassID) != nullptr)
    {
        Object* audio = Object::CreateByClassID(kAudioManagerClassID, 0, kMemBaseObject, kCreateObjectDefault);
        audio->ResetToDefaults();
        made.push_back(audio);
        add(*audio);
    }
    BuildSettings& build = Make<BuildSettings>(made);
    build.levels = options.levels;
    build.m_Version = kVaravVersion;
    add(build);
    // Programs without the camera module write the graphics settings' slot empty, which the player
    // reads as an empty shader list.
    if (IsRegisteredAs(kGraphicsSettingsClassID, &GraphicsSettings::Produce))
        add(Make<GraphicsSettings>(made));
    else if (std::find(options.omittedManagers.begin(), options.omittedManagers.end(), kGraphicsSettingsClassID) ==
             options.omittedManagers.end())
        writer.GetFile("mainData").AddObjectData(pathID++, kGraphicsSettingsClassID, std::vector<uint8_t>());
    add(Make<QualitySettings>(made));
    // The resource catalogue: the GUI toolkit's assets, added below with the default resources.
    ResourceManager* catalogue = nullptr;
    if (Object::FindClassInfo(ResourceManager::kClassID) != nullptr)
    {
        catalogue = &Make<ResourceManager>(made);
        add(*catalogue);
    }
    TimeManager& time = Make<TimeManager>(made);
    time.SetFixedDeltaTime(options.fixedTimestep);
    add(time);
    add(Make<DelayedCallManager>(made));
    // The physics manager, when the physics module's classes are part of the build: its settings
    // start the kit's scenes when the player loads it.
    if (Object::FindClassInfo(kPhysicsManagerClassID) != nullptr)
    {
        Object* physics = Object::CreateByClassID(kPhysicsManagerClassID, 0, kMemBaseObject, kCreateObjectDefault);
        physics->ResetToDefaults();
        made.push_back(physics);
        add(*physics);
    }
    // The 2D settings likewise: gravity, iterations and the layer matrix of the 2D world.
    if (Object::FindClassInfo(kPhysics2DSettingsClassID) != nullptr)
    {
        Object* physics2D = Object::CreateByClassID(kPhysics2DSettingsClassID, 0, kMemBaseObject, kCreateObjectDefault);
        physics2D->ResetToDefaults();
        made.push_back(physics2D);
        add(*physics2D);
    }
    // The navigation layers likewise, when the navigation module is part of the build.
    if (Object::FindClassInfo(NavMeshLayers::kClassID) != nullptr)
        add(Make<NavMeshLayers>(made));
    // The network manager likewise, when the networking module is part of the build: its debug
    // level, send rate and network-instantiable prefabs.
    NetworkManager* networkManager = nullptr;
    if (Object::FindClassInfo(kNetworkManagerClassID) != nullptr)
    {
        Object* network = Object::CreateByClassID(kNetworkManagerClassID, 0, kMemBaseObject, kCreateObjectDefault);
        networkManager = static_cast<NetworkManager*>(network);
        network->ResetToDefaults();
        made.push_back(network);
        add(*network);
    }
    // The master-server interface beside it: it has nothing stored of its own, but the player finds
    // it in slot 14 rather than making one.
    if (Object::FindClassInfo(kMasterServerInterfaceClassID) != nullptr)
    {
        Object* master = Object::CreateByClassID(kMasterServerInterfaceClassID, 0, kMemBaseObject, kCreateObjectDefault);
        master->ResetToDefaults();
        made.push_back(master);
        add(*master);
    }

    // The built-in shaders, when the shader classes are part of the build.
    DataFolderWriter resources;
    bool shadersWritten = true;
    std::map<int32_t, Shader*> shaders;
    if (IsRegisteredAs(Shader::kClassID, &Shader::Produce) && IsRegisteredAs(ScriptMapper::kClassID, &ScriptMapper::Produce))
    {
        ScriptMapper& mapper = Make<ScriptMapper>(made);
        shadersWritten = AddBuiltinShaders(options.builtinShaderFolder.empty() ? std::string(kBuiltinShaderFolder) : options.builtinShaderFolder,
                                           made, resources, writer.GetFile("mainData"), mapper, shaders);
        add(mapper);
    }
    resources.GetFile(kDefaultResourcesFileName).AddObjectData(kSoftSpotCookieLocalIdentifier, kTexture2DClassID, SoftSpotCookieBytes());
    // The built-in font, drawn with the font material written above, and the OS font folder.
    const bool fontAdded = Object::FindClassInfo(Font::kClassID) == nullptr || AddBuiltinFont(made, resources, kDefaultResourcesFileName);
    if (catalogue != nullptr)
        AddGuiAssets(made, shaders, resources, kDefaultResourcesFileName, writer.GetFile("mainData"), kDefaultResourcesReferencePath,
                     *catalogue);
    // The primitives' meshes, under the built-in names scripts create primitives with.
    AddBuiltinMeshes(made, resources, kDefaultResourcesFileName);
    std::string& failure = WriteFailure();
    failure.clear();
    const bool fontsCopied = CopyOSFontFiles(folder, failure);

    // Scripts are written before the behaviours that use them, so that loading resolves a script's
    // class before a behaviour builds its instance from it.
    const bool scripting = Object::FindClassInfo(kMonoManagerClassID) != nullptr &&
                           Object::FindClassInfo(kMonoScriptClassID) != nullptr &&
                           Object::FindClassInfo(kMonoBehaviourClassID) != nullptr;
    std::vector<MonoScript*> demoScripts;
    MonoScript* agentScript = nullptr;
    MonoScript* prefabScript = nullptr;
    const bool animatedCube = !options.animatedCubeName.empty() && Object::FindClassInfo(Animation::kClassID) != nullptr &&
                              Object::FindClassInfo(AnimationClip::kClassID) != nullptr;
    // The immediate-mode GUI's built-in skin is a script behaviour, so it needs the scripting classes.
    if (scripting)
        AddGameSkin(made, resources, kDefaultResourcesFileName);
    resources.GetFile(kDefaultResourcesFileName).AddObjectData(kWarningSignLocalIdentifier, kTexture2DClassID, WarningSignBytes());
    if (scripting)
    {
        MonoManager& scripts = Make<MonoManager>(made);
        scripts.GetAssemblyNames() = options.assemblyNames;
        // The engine's authorization dialog, which the authorization manager adds by its class
        // name: listed with the program's scripts so that the name finds it.
        MonoScript& dialog = Make<MonoScript>(made);
        dialog.Init("UserAuthorizationDialog", "VaravEngine", "VaravEngine.dll");
        dialog.SetName("UserAuthorizationDialog");
        resources.AddObject(kDefaultResourcesFileName, kAuthorizationDialogScriptLocalIdentifier, dialog);
        writer.GetFile("mainData").MapReference(dialog.GetInstanceID(), kDefaultResourcesReferencePath,
                                                kAuthorizationDialogScriptLocalIdentifier);
        scripts.GetScripts().insert(dialog.GetInstanceID());
        // The skin's script too: the dialog makes its skin by the class name.
        for (Object* object : made)
            if (object->GetClassID() == kMonoScriptClassID && std::string(object->GetName()) == "GUISkin")
            {
                writer.GetFile("mainData").MapReference(object->GetInstanceID(), kDefaultResourcesReferencePath,
                                                        kGUISkinScriptLocalIdentifier);
                scripts.GetScripts().insert(object->GetInstanceID());
            }
        std::vector<std::string> classes;
        if (!options.demoScriptClass.empty())
        {
            classes.push_back(options.demoScriptClass);
            if (!options.demoSceneScriptClass.empty())
                classes.push_back(options.demoSceneScriptClass);
            if (!options.demoTerrainScriptClass.empty())
                classes.push_back(options.demoTerrainScriptClass);
            if (animatedCube && !options.demoCubeScriptClass.empty())
                classes.push_back(options.demoCubeScriptClass);
        }
        for (const std::string& className : classes)
        {
            MonoScript& script = Make<MonoScript>(made);
            script.Init(className, std::string(), options.demoScriptAssembly);
            script.SetName(className.c_str());
            scripts.GetScripts().insert(script.GetInstanceID());
            demoScripts.push_back(&script);
        }
        if (!options.networkPrefabScriptClass.empty())
        {
            prefabScript = &Make<MonoScript>(made);
            prefabScript->Init(options.networkPrefabScriptClass, std::string(), options.demoScriptAssembly);
            prefabScript->SetName(options.networkPrefabScriptClass.c_str());
            scripts.GetScripts().insert(prefabScript->GetInstanceID());
        }
        if (!options.navigationAgentName.empty() && !options.navigationAgentScriptClass.empty())
        {
            agentScript = &Make<MonoScript>(made);
            agentScript->Init(options.navigationAgentScriptClass, std::string(), options.demoScriptAssembly);
            agentScript->SetName(options.navigationAgentScriptClass.c_str());
            scripts.GetScripts().insert(agentScript->GetInstanceID());
        }
        add(scripts);
        for (MonoScript* script : demoScripts)
            writer.AddObject("mainData", pathID++, *script);
        if (agentScript != nullptr)
            writer.AddObject("mainData", pathID++, *agentScript);
        if (prefabScript != nullptr)
            writer.AddObject("mainData", pathID++, *prefabScript);
    }

    const bool cameras = IsRegisteredAs(kCameraClassID, &Camera::Produce);
    bool animator = true;
    for (int classID : {int(Animator::kClassID), int(AnimatorController::kClassID), int(Avatar::kClassID), int(AnimationClip::kClassID)})
        animator = animator && Object::FindClassInfo(classID) != nullptr;
    // The effects need every class they are made of, and the sprites shader to draw the particles.
    bool effects = options.effects && cameras && shaders.count(kSpritesShaderLocalIdentifier) != 0;
    for (int classID : {int(ParticleSystem::kClassID), int(ParticleSystemRenderer::kClassID), int(EllipsoidParticleEmitter::kClassID), int(ParticleAnimator::kClassID),
                        int(ParticleRenderer::kClassID), int(GUIText::kClassID), int(GUILayer::kClassID)})
        effects = effects && Object::FindClassInfo(classID) != nullptr;
    if (options.effects && !effects)
    {
        ErrorString("The effects need the particle, effect, camera and shader classes");
        shadersWritten = false;
    }
    std::vector<Varav::GameObject*> gameObjects;
    for (const std::string& name : options.sceneObjects)
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName(name.c_str());
        Transform* transform =
            static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(transform);
        transform->ResetToDefaults();
        Camera* camera = nullptr;
        GUILayer* guiLayer = nullptr;
        if (cameras && name == options.cameraObject)
        {
            camera = static_cast<Camera*>(Object::CreateByClassID(kCameraClassID, 0, kMemBaseObject, kCreateObjectDefault));
            camera->ResetToDefaults();
            gameObject->AddComponentInternal(camera);
            if (effects)
            {
                guiLayer = static_cast<GUILayer*>(Object::CreateByClassID(GUILayer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
                guiLayer->ResetToDefaults();
                gameObject->AddComponentInternal(guiLayer);
            }
        }
        gameObject->Activate();
        writer.AddObject("mainData", pathID++, *gameObject);
        writer.AddObject("mainData", pathID++, *transform);
        if (camera != nullptr)
            writer.AddObject("mainData", pathID++, *camera);
        if (guiLayer != nullptr)
            writer.AddObject("mainData", pathID++, *guiLayer);
        gameObjects.push_back(gameObject);
    }

    if (animatedCube)
        gameObjects.push_back(&AddAnimatedCube(options.animatedCubeName, made, writer, pathID));
    if (effects)
        AddEffects(shaders[kSpritesShaderLocalIdentifier], options.effectsText, made, gameObjects, writer, pathID);
    if (!options.terrainName.empty())
    {
        if (Object::FindClassInfo(TerrainData::kClassID) != nullptr && Object::FindClassInfo(TerrainCollider::kClassID) != nullptr)
            shadersWritten = AddTerrain(options.terrainName, shaders, made, gameObjects, writer, pathID) && shadersWritten;
        else
        {
            ErrorString("The terrain needs the terrain and physics classes");
            shadersWritten = false;
        }
    }

    if (!demoScripts.empty())
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName(options.scriptObjectName.c_str());
        Transform* transform =
            static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(transform);
        transform->ResetToDefaults();
        std::vector<MonoBehaviour*> behaviours;
        for (MonoScript* script : demoScripts)
        {
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
                Object::CreateByClassID(kMonoBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault));
            gameObject->AddComponentInternal(behaviour);
            // Without a runtime no instance is built and the behaviour says its script is missing;
            // the reference is all that is stored.
            SetConsoleOutputHook(&DiscardConsoleOutput);
            behaviour->SetScript(script->GetInstanceID());
            SetConsoleOutputHook(nullptr);
            behaviours.push_back(behaviour);
        }
        NetworkView* view = nullptr;
        if (options.scriptObjectNetworkView && Object::FindClassInfo(NetworkView::kClassID) != nullptr)
        {
            view = static_cast<NetworkView*>(Object::CreateByClassID(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            view->ResetToDefaults();
            gameObject->AddComponentInternal(view);
            view->SetObserved(behaviours.front());
            view->SetViewID(NetworkViewID::Scene(1));
        }
        gameObject->Activate();
        writer.AddObject("mainData", pathID++, *gameObject);
        writer.AddObject("mainData", pathID++, *transform);
        for (MonoBehaviour* behaviour : behaviours)
            writer.AddObject("mainData", pathID++, *behaviour);
        if (view != nullptr)
            writer.AddObject("mainData", pathID++, *view);
        gameObjects.push_back(gameObject);
    }

    // The network-instantiable prefab: an object of the first scene, which peers clone with the
    // view ids its instantiation hands out.
    if (prefabScript != nullptr && networkManager != nullptr && Object::FindClassInfo(NetworkView::kClassID) != nullptr)
    {
        Transform* transform = nullptr;
        Varav::GameObject& prefab = MakePlacedObject(options.networkPrefabName.c_str(), Vector3f(0.0f, 0.0f, 0.0f), transform);
        auto* view = static_cast<NetworkView*>(Object::CreateByClassID(NetworkView::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        view->ResetToDefaults();
        prefab.AddComponentInternal(view);
        view->SetStateSynchronization(NetworkView::kSyncOff);
        view->SetViewID(NetworkViewID::Scene(2));
        MonoBehaviour* behaviour =
            static_cast<MonoBehaviour*>(Object::CreateByClassID(kMonoBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault));
        prefab.AddComponentInternal(behaviour);
        SetConsoleOutputHook(&DiscardConsoleOutput);
        behaviour->SetScript(prefabScript->GetInstanceID());
        SetConsoleOutputHook(nullptr);
        prefab.SetActiveFlagRecursively(true);
        writer.AddObject("mainData", pathID++, prefab);
        writer.AddObject("mainData", pathID++, *transform);
        writer.AddObject("mainData", pathID++, *view);
        writer.AddObject("mainData", pathID++, *behaviour);
        NetworkAssetGUID asset;
        std::copy(std::begin(kNetworkPrefabAsset), std::end(kNetworkPrefabAsset), asset.data);
        networkManager->GetAssetToPrefab()[asset] = PPtr<Varav::GameObject>(&prefab);
        gameObjects.push_back(&prefab);
    }

    // The first scene's navigation: its settings name a small floor mesh, and an agent stands on it.
    if (Object::FindClassInfo(NavMeshSettings::kClassID) != nullptr && Object::FindClassInfo(NavMesh::kClassID) != nullptr)
    {
        NavMesh& floor = Make<NavMesh>(made);
        floor.SetName("Floor NavMesh");
        const std::vector<uint8_t> tiles = FloorTileSet(options.navigationFloorCells);
        floor.SetMeshData(tiles.data(), tiles.size());
        NavMeshSettings& navigation = Make<NavMeshSettings>(made);
        navigation.SetNavMesh(&floor);
        writer.AddObject("mainData", pathID++, floor);
        writer.AddObject("mainData", pathID++, navigation);
        if (!options.navigationAgentName.empty() && Object::FindClassInfo(NavMeshAgent::kClassID) != nullptr)
        {
            Transform* transform = nullptr;
            std::vector<Object*> components;
            Varav::GameObject& walker = MakePlacedObject(options.navigationAgentName.c_str(), Vector3f(0.5f, 0.0f, 0.5f), transform);
            AddNewComponent<NavMeshAgent>(walker, components);
            if (options.walkerTone && Object::FindClassInfo(AudioSource::kClassID) != nullptr &&
                Object::FindClassInfo(AudioLowPassFilter::kClassID) != nullptr)
                shadersWritten = AddWalkerTone(walker, made, components, writer, pathID) && shadersWritten;
            else if (options.walkerTone)
            {
                ErrorString("The walker's tone needs the audio classes");
                shadersWritten = false;
            }
            if (options.animatedWalker && animator)
            {
                Shader* staffShader = nullptr;
                Shader* figureShader = nullptr;
                const bool skinned = shaders.count(kSpritesShaderLocalIdentifier) != 0 &&
                                     Object::FindClassInfo(SkinnedMeshRenderer::kClassID) != nullptr;
                if (skinned)
                    figureShader = shaders[kSpritesShaderLocalIdentifier];
                if (options.walkerStaff && skinned)
                    staffShader = shaders[kSpritesShaderLocalIdentifier];
                else if (options.walkerStaff)
                {
                    ErrorString("The walker's staff needs the sprites shader and the skinned mesh classes");
                    shadersWritten = false;
                }
                shadersWritten = AddWalkerAnimator(walker, *transform, figureShader, staffShader, made, components, gameObjects,
                                                   writer, pathID) &&
                                 shadersWritten;
            }
            else if (options.animatedWalker)
            {
                ErrorString("The animated walker needs the animator classes");
                shadersWritten = false;
            }
            if (agentScript != nullptr)
            {
                MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
                    Object::CreateByClassID(kMonoBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault));
                walker.AddComponentInternal(behaviour);
                // As on the script object: only the script's reference is stored.
                SetConsoleOutputHook(&DiscardConsoleOutput);
                behaviour->SetScript(agentScript->GetInstanceID());
                SetConsoleOutputHook(nullptr);
                components.push_back(behaviour);
                if (options.agentNetworkView && Object::FindClassInfo(NetworkView::kClassID) != nullptr)
                {
                    NetworkView& view = AddNewComponent<NetworkView>(walker, components);
                    view.SetObserved(behaviour);
                    view.SetStateSynchronization(kWalkerStateUnreliable);
                    view.SetViewID(NetworkViewID::Scene(1));
                }
                else if (options.agentNetworkView)
                {
                    ErrorString("The agent's network view needs the networking classes");
                    shadersWritten = false;
                }
            }
            // Stored active; nothing is placed while the tool writes.
            walker.SetActiveFlagRecursively(true);
            writer.AddObject("mainData", pathID++, walker);
            writer.AddObject("mainData", pathID++, *transform);
            for (Object* component : components)
                writer.AddObject("mainData", pathID++, *component);
            gameObjects.push_back(&walker);
        }
    }

    // Each file whole or not at all: a full disk leaves no cut file for the player to start on.
    const DataFolderWriter::FileWrite writeWhole = [&failure](const std::string& path, const std::vector<uint8_t>& bytes) {
        std::string why;
        if (WriteWholeFile(path, bytes.data(), bytes.size(), why))
            return true;
        failure = path + ": not written (" + why + ")";
        return false;
    };
    const bool written =
        shadersWritten && fontAdded && fontsCopied && writer.WriteAll(folder, writeWhole) && resources.WriteAll(folder, writeWhole);
    // Game objects take their components with them.
    for (Varav::GameObject* gameObject : gameObjects)
        DeleteObject(gameObject);
    // Materials go before the shaders whose sheets they hold.
    for (Object*& object : made)
        if (object->IsDerivedFrom(Varav::Material::kClassID))
        {
            DeleteObject(object);
            object = nullptr;
        }
    for (Object* object : made)
        DeleteObject(object);
    return written;
}
