/*
 * Implements a material whose textures the Substance engine computes from named inputs. Loading
 * resolves stored references to objects and queues the material with the SubstanceSystem; setters
 * queue value changes there, or apply them directly when no system exists. A generation pass then
 * pushes the inputs and the affected outputs to the render handle, starts the computation and
 * saves the results to the cache. The inputs are shared between threads under one lock, and their
 * modified, dirty and cached bits tell a pass what to push. A clone borrows its source's textures
 * until its first rebuild.
 */
#include "Runtime/Procedural/ProceduralMaterial.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Procedural/ProceduralOutputCache.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Textures/Texture2D.h"

IMPLEMENT_OBJECT_CLASS(ProceduralMaterial)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

namespace
{
enum
{
    // An awake mode with this bit set means that AwakeAfterLoadThreaded has already resolved the
    // references and queued the material. The mode Clone passes lacks it, so a clone takes the
    // main-thread path.
    kProceduralMaterialAwakeThreadedDone = 2,
    kProceduralMaterialAwakeCreated = 4,
    kTexture2DClassID = 28
};

// The size and the seed may be linked into the binary as constants, in which case they cannot be
// pushed as inputs; the time is written by UpdateAnimation.
const char* const kOutputSizeInput = "$outputsize";
const char* const kRandomSeedInput = "$randomseed";
const char* const kTimeInput = "$time";

bool IsSizeOrSeed(const std::string& name)
{
    return name == kOutputSizeInput || name == kRandomSeedInput;
}

// Created before any material and never destroyed while the module is loaded.
Mutex& InputsLock()
{
    static Mutex* lock = new Mutex();
    return *lock;
}
// This initialiser runs InputsLock while the module's statics are set up, which is what creates
// the mutex that early.
Mutex& g_InputsLockAtStart = InputsLock();

Varav::Material* CloneForRenderer(Varav::Material* source)
{
    // The cast is unchecked, so the hook may only be called with a procedural material.
    return static_cast<ProceduralMaterial*>(source)->Clone();
}

void ReloadAllProcedural(bool unload, bool upload)
{
    ProceduralMaterial::ReloadAll(unload, upload);
}

// A texture of class Texture2D, looked up without loading (the worker and loading threads must
// not reach the persistent manager).
Texture2D* FindTexture2D(int32_t instanceID, bool threaded)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = threaded ? LoadObjectOnAnyThread(instanceID) : DerefInstanceID(instanceID);
    // An ID may resolve to an object of another class, so the class is checked before the cast;
    // callers see such an ID as no texture.
    if (object == nullptr || !object->IsDerivedFrom(kTexture2DClassID))
        return nullptr;
    return static_cast<Texture2D*>(object);
}
} // namespace

Mutex& GetProceduralInputsLock()
{
    return InputsLock();
}

void ProceduralMaterial::RegisterCallbacks()
{
    // Besides the class, two hooks are installed; from then on renderer clones and global reloads
    // of procedural materials lead to Clone and ReloadAll.
    RegisterClassCallbacks(kClassID, &ProceduralMaterial::RegisterClass, nullptr, nullptr, nullptr);
    Varav::SetProceduralMaterialCloneHook(&CloneForRenderer);
    SetProceduralMaterialReloadHook(&ReloadAllProcedural);
}

// The rate of 42 is in thousandths of the time unit given to UpdateAnimation, and the cache size 4
// agrees with level 0 under SetCacheSize. The load batch stamp is taken from the system at
// construction and is 0 without one.
ProceduralMaterial::ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode)
    : Varav::Material(label, mode), m_Width(9), m_Height(9), m_GenerateMipmaps(true), m_SubstanceFlags(0), m_LoadingBehavior(1),
      m_AnimationUpdateRate(42), m_CacheSizeLevel(0), m_CacheSize(4), m_Package(nullptr), m_LinkedData(nullptr),
      m_LastAnimationTime(0.0f), m_LoadBatchStamp(GetSubstanceSystem() != nullptr ? GetSubstanceSystem()->GetLoadBatch() : 0)
{
}

ProceduralMaterial::~ProceduralMaterial()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
    {
        // A generation of this material may be under way; it must be able to finish.
        Object::UnlockObjectMap();
        // The destructor is entered with the object-map lock held. It is released only for this
        // call and taken back before anything else is torn down.
        system->RemoveMaterial(this);
        Object::LockObjectMap();
    }
    // The handle goes only after the system has dropped the material, so no pass is still using
    // it.
    ReleaseRenderHandle();
    // The outputs may outlive their material; they must not reach it afterwards.
    for (const PPtr<ProceduralTexture>& entry : m_Textures)
    {
        // A clone lists its source's textures until CloneTextures runs, and ResolveReferences
        // leaves an existing owner in place. A listed texture may therefore belong to another
        // material, and only those that point here are detached.
        Object* object = Object::FindLoadedObject(entry.GetInstanceID());
        if (object != nullptr && object->IsDerivedFrom(ProceduralTexture::kClassID) &&
            static_cast<ProceduralTexture*>(object)->GetSubstanceMaterial() == this)
            static_cast<ProceduralTexture*>(object)->ForgetSubstanceMaterial();
    }
    // Catches textures that were resolved earlier but are no longer named by the stored
    // references.
    for (ProceduralTexture* texture : m_ResolvedTextures)
        if (texture != nullptr && texture->GetSubstanceMaterial() == this)
            texture->ForgetSubstanceMaterial();
    for (SubstanceTextureInputSlot& slot : m_TextureInputs)
    {
        // Each slot owns both its 8-bit image and its 16-bit buffer.
        VARAV_DELETE(slot.image, kMemSubstance);
        VARAV_FREE(kMemSubstance, slot.buffer16);
    }
    m_TextureInputs.clear();
}

void ProceduralMaterial::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Width = m_Height = 9;
    m_GenerateMipmaps = true;
    m_Textures.clear();
    SetSubstanceFlags(0);
    SetLoadingBehavior(kProceduralLoadingGenerate);
    m_SubstancePackage = PPtr<SubstanceArchive>();
    m_Inputs.clear();
    m_PrototypeName.clear();
    m_AnimationUpdateRate = 42;
    m_Hash = SubstanceHash128();
}

void ProceduralMaterial::FixPrototypeName()
{
    // A stored prototype name is kept; Clone copies it, so a clone goes on naming its source's
    // prototype and not itself.
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
}

void ProceduralMaterial::ForgetTexture(ProceduralTexture* texture)
{
    // The entry is set to null and not erased, so that the resolved list keeps the order and
    // length of m_Textures; the loops over it skip nulls.
    std::replace(m_ResolvedTextures.begin(), m_ResolvedTextures.end(), texture, static_cast<ProceduralTexture*>(nullptr));
}

void ProceduralMaterial::ForgetPackage()
{
    m_Package = nullptr;
    // A baked material does not need its package. Any other can no longer be computed, and the
    // broken flag makes StartGeneration return before it touches the handle.
    if (GetLoadingBehavior() != kProceduralLoadingBakeAndDiscard)
        SetSubstanceFlag(kProceduralFlagBroken);
}

void ProceduralMaterial::SetPackageReference(SubstanceArchive* archive)
{
    // The stored reference and the resolved pointer are set together, so they agree without
    // another ResolveReferences.
    m_SubstancePackage = PPtr<SubstanceArchive>(archive);
    m_Package = archive;
}

void ProceduralMaterial::SetCacheSize(int value)
{
    m_CacheSize = value;
    // Maps the setting to a level of SubstanceCacheSizeBudget: 0 gives level 1 (128 MiB), 1 gives
    // level 2 (256 MiB), 2 and 3 give level 3, whose budget is 0, and any other value gives level
    // 0 (64 MiB).
    switch (value)
    {
    case 0: SetCacheSizeLevel(1); break;
    case 1: SetCacheSizeLevel(2); break;
    case 2:
    case 3: SetCacheSizeLevel(3); break;
    default: SetCacheSizeLevel(0); break;
    }
}

// Turns the stored references into pointers in the order package, image inputs, output textures. A
// material without outputs, without a package it needs, or with an unusable output is marked
// broken and the work stops there; a missing input image only loses its reference. The threaded
// flag chooses the lookup that loading threads may use.
void ProceduralMaterial::ResolveReferences(bool threaded)
{
    if (m_Textures.empty())
    {
        SetSubstanceFlag(kProceduralFlagBroken);
        return;
    }
    Object* package = threaded ? LoadObjectOnAnyThread(m_SubstancePackage.GetInstanceID()) : m_SubstancePackage.Deref();
    // An object of the wrong class counts as a missing package.
    if (package != nullptr && !package->IsDerivedFrom(SubstanceArchive::kClassID))
        package = nullptr;
    m_Package = static_cast<SubstanceArchive*>(package);
    if (m_Package == nullptr)
    {
        m_SubstancePackage = PPtr<SubstanceArchive>();
        // Baked textures need no computation, so such a material goes on without its package.
        if (GetLoadingBehavior() != kProceduralLoadingBakeAndDiscard)
        {
            SetSubstanceFlag(kProceduralFlagBroken);
            return;
        }
    }
    {
        Mutex::AutoLock lock(GetProceduralInputsLock());
        // Counts image inputs only: with inputs float, image, float, image the two images use
        // slots 0 and 1. ApplyInputs and FillTextureInput count the same way, so the order of
        // m_Inputs must not change between them.
        size_t slot = 0;
        for (SubstanceInput& input : m_Inputs)
        {
            if (input.internalType != kSubstanceInternalTypeImage)
                continue;
            // The list only grows, so resolving again keeps the buffers that existing slots
            // already own.
            if (m_TextureInputs.size() <= slot)
                m_TextureInputs.resize(slot + 1);
            Texture2D* texture = FindTexture2D(input.texture, threaded);
            // Clearing the ID makes FillTextureInput supply a plain white image instead of
            // reporting a bad source and painting it red.
            if (texture == nullptr)
                input.texture = 0;
            m_TextureInputs[slot].source = input.texture;
            ++slot;
        }
    }
    // Filled with nulls first, so an early return below leaves the unresolved entries null and not
    // stale.
    m_ResolvedTextures.assign(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        Object* object = threaded ? LoadObjectOnAnyThread(m_Textures[i].GetInstanceID()) : m_Textures[i].Deref();
        if (object == nullptr || !object->IsDerivedFrom(ProceduralTexture::kClassID))
        {
            m_Textures[i] = PPtr<ProceduralTexture>();
            SetSubstanceFlag(kProceduralFlagBroken);
            return;
        }
        ProceduralTexture* texture = static_cast<ProceduralTexture*>(object);
        m_ResolvedTextures[i] = texture;
        // The first material to resolve a texture stays its owner; a clone that still shares its
        // source's textures does not take them over.
        if (texture->GetSubstanceMaterial() == nullptr)
            texture->SetSubstanceMaterial(this);
    }
}

// An output names its alpha source by output type. This finds the first output of that type and
// stores its base UID in the upper 32 bits, keeping the current UID in the lower ones: base 5 and
// current 7 give 0x500000007. Outputs without an alpha source, or with a base UID already set, are
// left alone, so a second call changes nothing for them.
void ProceduralMaterial::CompleteAlphaSourceUIDs()
{
    for (ProceduralTexture* texture : m_ResolvedTextures)
    {
        if (texture == nullptr || texture->GetAlphaSource() == 0 || texture->GetAlphaSourceBaseUID() != 0)
            continue;
        for (ProceduralTexture* source : m_ResolvedTextures)
            if (source != nullptr && source->GetType() == texture->GetAlphaSource())
            {
                texture->SetAlphaSourceUID((uint64_t(source->GetSubstanceBaseTextureUID()) << 32) | texture->GetAlphaSourceCurrentUID());
                break;
            }
    }
}

void ProceduralMaterial::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    SubstanceSystem* system = GetSubstanceSystem();
    // Skipped when the threaded awake did this work; the registration for animation below happens
    // in both cases, as the threaded path leaves it out.
    if ((awakeMode & kProceduralMaterialAwakeThreadedDone) == 0)
    {
        ResolveReferences(false);
        CompleteAlphaSourceUIDs();
        const int behavior = GetLoadingBehavior();
        // Materials with these two behaviours are not generated on load; they wait for
        // RebuildTextures.
        if (system != nullptr && behavior != kProceduralLoadingNothing && behavior != kProceduralLoadingDoNothingAndCache)
            system->QueueForGeneration(this);
    }
    if (system != nullptr && HasSubstanceFlag(kProceduralFlagAnimated))
        system->RegisterAnimated(this);
}

void ProceduralMaterial::AwakeAfterLoadThreaded()
{
    // The loading-thread half of the awake. It needs the threaded lookups, and it queues the
    // material for linking where the main-thread path queues it for generation.
    ResolveReferences(true);
    CompleteAlphaSourceUIDs();
    const int behavior = GetLoadingBehavior();
    SubstanceSystem* system = GetSubstanceSystem();
    if (system != nullptr && (behavior == kProceduralLoadingGenerate || behavior == kProceduralLoadingCache))
        system->QueueForLinking(this);
}

ProceduralMaterial* ProceduralMaterial::Clone()
{
    ProceduralMaterial* clone = static_cast<ProceduralMaterial*>(Object::CreateByClassID(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (clone == nullptr)
        return nullptr;
    // Waking the clone in its default state finds no textures and sets the broken flag. The
    // references are therefore copied afterwards, and the flags set below replace whatever this
    // awake left.
    clone->ResetToDefaults();
    clone->AwakeAfterLoad(kProceduralMaterialAwakeCreated);
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_PrototypeName = m_PrototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_Textures = m_Textures;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    {
        // A generation pass changes the input flags under this lock, so the copy is made under it
        // too.
        Mutex::AutoLock lock(GetProceduralInputsLock());
        clone->m_Inputs = m_Inputs;
    }
    clone->SetLoadingBehavior(GetLoadingBehavior());
    // The constant size and seed flag is not inherited, so ApplyInputs pushes both as ordinary
    // inputs for the clone.
    const uint32_t cleared = GetSubstanceFlags() & ~uint32_t(kProceduralFlagTexturesNotCloned | kProceduralFlagConstantSizeAndSeed | kProceduralFlagClone);
    clone->SetSubstanceFlags(cleared | kProceduralFlagTexturesNotCloned | kProceduralFlagClone);
    // The resolve done in the awake had nothing to work on, so it is repeated with the copied
    // references. The textures found are still the source's.
    clone->ResolveReferences(false);
    return clone;
}

void ProceduralMaterial::RebuildTextures()
{
    // A clone must have its own textures before anything is computed, or it would write into its
    // source's. CloneTextures queues the material itself, hence the return.
    if (HasSubstanceFlag(kProceduralFlagTexturesNotCloned))
    {
        CloneTextures();
        return;
    }
    if (IsInPlayMode() && GetLoadingBehavior() == kProceduralLoadingBakeAndDiscard)
        return;
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueForGeneration(this);
}

void ProceduralMaterial::RebuildTexturesImmediately()
{
    // The calling thread must not hold the inputs lock here: the generation pass takes that lock,
    // so the wait could never end.
    RebuildTextures();
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->WaitForMaterial(this);
}

void ProceduralMaterial::CloneTextures()
{
    // Cleared before the work, so the copying happens once and later rebuilds take the normal
    // path.
    SetSubstanceFlag(kProceduralFlagTexturesNotCloned, false);
    if (IsInPlayMode() && GetLoadingBehavior() == kProceduralLoadingBakeAndDiscard)
        return;
    for (PPtr<ProceduralTexture>& entry : m_Textures)
    {
        ProceduralTexture* source = entry.Deref();
        // A source that is gone leaves a null reference, for which ResolveReferences marks the
        // material broken.
        ProceduralTexture* copy = source != nullptr ? source->Clone(this) : nullptr;
        entry = PPtr<ProceduralTexture>(copy);
    }
    {
        Mutex::AutoLock lock(GetProceduralInputsLock());
        // Every value must be pushed to the clone's handle, not only those changed since the copy.
        for (SubstanceInput& input : m_Inputs)
            input.flags |= kSubstanceInputDirty;
    }
    // Until this runs the resolved list still points at the source's textures.
    ResolveReferences(false);
    const int behavior = GetLoadingBehavior();
    // These behaviours do not generate by themselves, so the flag records that this rebuild was
    // asked for.
    if (behavior == kProceduralLoadingNothing || behavior == kProceduralLoadingDoNothingAndCache)
        SetSubstanceFlag(kProceduralFlagForceGeneration);
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueForLinking(this);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    // A rate below 1 switches the animation off.
    if (m_AnimationUpdateRate < 1)
        return;
    // With a rate of 42 and a last update at 1.000, a time of 1.030 is too early and 1.050
    // triggers. A time that ran backwards also triggers, or the material would stand still until
    // the old time was reached again.
    if (m_LastAnimationTime > time || m_LastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f < time)
    {
        m_LastAnimationTime = time;
        const float value[4] = {time, 0, 0, 0};
        SetInputValue(kTimeInput, value);
        RebuildTextures();
    }
}

void ProceduralMaterial::ReleaseRenderHandle()
{
    if (SubstanceLinkedData* data = GetLinkedData())
    {
        // The pointer is detached before the count drops, so this material cannot hand out a
        // handle that is being freed. Linked data can be shared: a count of 2 falls to 1 and the
        // data stays, and the last holder releases the handle, the binary if it is private, and
        // the record.
        SetLinkedData(nullptr);
        if (--data->referenceCount <= 0)
        {
            SubstanceEngineApi::ReleaseHandle(data->handle);
            // A clone's binary lives in its archive's store; a private copy is this record's.
            if (!data->binaryInArchive)
                VARAV_FREE(kMemSubstance, data->binary);
            VARAV_DELETE(data, kMemSubstance);
        }
    }
    Mutex::AutoLock lock(GetProceduralInputsLock());
    // The next handle starts without any of these values, so every input must be pushed again.
    // This is done even when there was no handle to release.
    for (SubstanceInput& input : m_Inputs)
        input.flags |= kSubstanceInputDirty;
}

SubstanceHandle* ProceduralMaterial::GetRenderHandle() const
{
    SubstanceLinkedData* data = GetLinkedData();
    // Null until the material has been linked, and again after ReleaseRenderHandle.
    return data != nullptr ? data->handle : nullptr;
}

void ProceduralMaterial::ReloadAll(bool unload, bool load)
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(kClassID, &objects, true);
    SubstanceSystem* system = GetSubstanceSystem();
    // Lets running passes finish first, so none works on a texture while it is taken off the
    // device.
    if (system != nullptr)
        system->WaitUntilIdle();
    for (Object* object : objects)
    {
        ProceduralMaterial* material = static_cast<ProceduralMaterial*>(object);
        // A baked material cannot be recomputed, so its textures are unloaded and uploaded
        // directly. A plain unload treats every material that way; otherwise the others are
        // rebuilt.
        const bool texturesOnly = material->GetLoadingBehavior() == kProceduralLoadingBakeAndDiscard || (unload && !load);
        for (ProceduralTexture* texture : material->m_ResolvedTextures)
        {
            if (texture == nullptr)
                continue;
            texture->ResetUploadedSize();
            if (texturesOnly)
            {
                if (unload)
                    texture->UnloadFromGfxDevice(false);
                if (load)
                    texture->UploadToGfxDevice();
            }
        }
        if (!texturesOnly)
            material->RebuildTextures();
    }
    // Returns only when the rebuilds queued above are done.
    if (system != nullptr)
        system->WaitUntilIdle();
}

// --- Input values ---------------------------------------------------------------------------

SubstanceInput* ProceduralMaterial::FindInput(const std::string& name)
{
    // The lock covers only the search, while the result points into m_Inputs. Callers that use the
    // pointer therefore hold the lock themselves, which requires a mutex that one thread can lock
    // twice.
    Mutex::AutoLock lock(GetProceduralInputsLock());
    for (SubstanceInput& input : m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

bool ProceduralMaterial::HasProceduralProperty(const std::string& name)
{
    return FindInput(name) != nullptr;
}

bool ProceduralMaterial::GetProceduralBoolean(const std::string& name)
{
    Mutex::AutoLock lock(GetProceduralInputsLock());
    const SubstanceInput* input = FindInput(name);
    // Booleans are kept as 0 or 1 in the first float; an unknown name reads as false.
    return input != nullptr && input->scalar[0] > 0.5f;
}

void ProceduralMaterial::SetProceduralBoolean(const std::string& name, bool value)
{
    const float v[4] = {value ? 1.0f : 0.0f, 0, 0, 0};
    SetInputValue(name, v);
}

float ProceduralMaterial::GetProceduralFloat(const std::string& name)
{
    Mutex::AutoLock lock(GetProceduralInputsLock());
    const SubstanceInput* input = FindInput(name);
    return input != nullptr ? input->scalar[0] : 0.0f;
}

void ProceduralMaterial::SetProceduralFloat(const std::string& name, float value)
{
    const float v[4] = {value, 0, 0, 0};
    SetInputValue(name, v);
}

Vector4f ProceduralMaterial::GetProceduralVector(const std::string& name)
{
    Mutex::AutoLock lock(GetProceduralInputsLock());
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return Vector4f(0, 0, 0, 0);
    return Vector4f(input->scalar[0], input->scalar[1], input->scalar[2], input->scalar[3]);
}

void ProceduralMaterial::SetProceduralVector(const std::string& name, const Vector4f& value)
{
    const float v[4] = {value.x, value.y, value.z, value.w};
    SetInputValue(name, v);
}

ColorRGBAf ProceduralMaterial::GetProceduralColor(const std::string& name)
{
    Mutex::AutoLock lock(GetProceduralInputsLock());
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return ColorRGBAf(0, 0, 0, 0);
    return ColorRGBAf(input->scalar[0], input->scalar[1], input->scalar[2], input->scalar[3]);
}

void ProceduralMaterial::SetProceduralColor(const std::string& name, const ColorRGBAf& value)
{
    const float v[4] = {value.r, value.g, value.b, value.a};
    SetInputValue(name, v);
}

// Returns the position in the list of choices, not the stored value: with choices 10, 20 and 30, a
// stored 20 gives 1. An unknown name or a value that is not listed gives -1.
int ProceduralMaterial::GetProceduralEnum(const std::string& name)
{
    Mutex::AutoLock lock(GetProceduralInputsLock());
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return -1;
    const int chosen = int(input->scalar[0]);
    for (size_t i = 0; i < input->enumValues.size(); ++i)
        if (input->enumValues[i].value == chosen)
            return int(i);
    return -1;
}

void ProceduralMaterial::SetProceduralEnum(const std::string& name, int index)
{
    Mutex::AutoLock lock(GetProceduralInputsLock());
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr || index < 0 || size_t(index) >= input->enumValues.size())
        return;
    // The reverse of GetProceduralEnum: index 1 of the choices 10, 20 and 30 stores 20.
    const float v[4] = {float(input->enumValues[size_t(index)].value), 0, 0, 0};
    SetInputValue(name, v);
}

Texture2D* ProceduralMaterial::GetProceduralTexture(const std::string& name)
{
    int32_t id = 0;
    {
        Mutex::AutoLock lock(GetProceduralInputsLock());
        const SubstanceInput* input = FindInput(name);
        if (input == nullptr || input->internalType != kSubstanceInternalTypeImage)
            return nullptr;
        // Only the ID is copied under the lock; the lookup, which may load the object, runs after
        // it is released.
        id = input->texture;
    }
    return FindTexture2D(id, false);
}

void ProceduralMaterial::SetProceduralTexture(const std::string& name, Texture2D* texture)
{
    Mutex::AutoLock lock(GetProceduralInputsLock());
    size_t k = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.name == name)
        {
            // A name that belongs to another kind of input, or a slot that ResolveReferences has
            // not made yet, leaves everything unchanged.
            if (input.type != kSubstanceInputTypeTexture || m_TextureInputs.size() <= k)
                return;
            SubstanceValueRecord record;
            record.texture = texture != nullptr ? texture->GetInstanceID() : 0;
            // FillTextureInput reads its pixels from this ID; a null texture stores 0, which gives
            // a white image.
            m_TextureInputs[k].source = record.texture;
            if (SubstanceSystem* system = GetSubstanceSystem())
                system->QueueInputChange(this, name, record);
            else
                ApplyInputValue(name, record);
            return;
        }
        if (input.type == kSubstanceInputTypeTexture)
            ++k;
    }
}

bool ProceduralMaterial::IsProceduralPropertyCached(const std::string& name)
{
    Mutex::AutoLock lock(GetProceduralInputsLock());
    const SubstanceInput* input = FindInput(name);
    return input != nullptr && (input->flags & kSubstanceInputCached) != 0;
}

void ProceduralMaterial::CacheProceduralProperty(const std::string& name, bool value)
{
    Mutex::AutoLock lock(GetProceduralInputsLock());
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return;
    // Only the mark changes here. The second pass of ApplyInputs gives a marked input to the
    // engine as a hint even when its value has not changed.
    if (value)
        input->flags |= kSubstanceInputCached;
    else
        input->flags &= ~uint32_t(kSubstanceInputCached);
}

void ProceduralMaterial::ClearCache()
{
    {
        // The marks are cleared before the request is queued, so a later pass does not hint the
        // same inputs again because of an old mark.
        Mutex::AutoLock lock(GetProceduralInputsLock());
        for (SubstanceInput& input : m_Inputs)
            input.flags &= ~uint32_t(kSubstanceInputCached);
    }
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueClearCache(this);
}

void ProceduralMaterial::SetInputValue(const std::string& name, const float value[4])
{
    Mutex::AutoLock lock(GetProceduralInputsLock());
    // Unknown names are dropped here, before anything is queued.
    if (FindInput(name) == nullptr)
        return;
    SubstanceValueRecord record;
    std::memcpy(record.scalar, value, sizeof(record.scalar));
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueInputChange(this, name, record);
    else
        ApplyInputValue(name, record);
}

void ProceduralMaterial::ApplyInputValue(const std::string& name, const SubstanceValueRecord& value)
{
    bool relink = false;
    {
        Mutex::AutoLock lock(GetProceduralInputsLock());
        // The input is looked up again by name, because a queued change may arrive after the list
        // was altered.
        SubstanceInput* input = FindInput(name);
        if (input == nullptr)
            return;
        SubstanceValueRecord normalised = value;
        NormaliseSubstanceValue(*input, normalised.scalar);
        // A texture input takes only the ID. Others take as many floats as their type has: type 2
        // copies 3 and leaves scalar[3] as it was.
        if (input->type == kSubstanceInputTypeTexture)
            input->texture = normalised.texture;
        else
            std::memcpy(input->scalar, normalised.scalar, sizeof(float) * size_t(SubstanceComponentCount(input->internalType)));
        // Makes the first pass of ApplyInputs push the value and the second one hint it.
        input->flags |= kSubstanceInputModified;
        relink = HasSubstanceFlag(kProceduralFlagConstantSizeAndSeed) && IsSizeOrSeed(name);
    }
    if (relink)
    {
        // The two were linked in as constants: link again so that they become inputs. The link
        // is the worker's next pass: a link here could wait for the worker's pass while holding
        // the inputs lock that pass needs.
        SetSubstanceFlag(kProceduralFlagConstantSizeAndSeed, false);
        // The old handle has the constants built in, so it is given up. This also marks all inputs
        // dirty, so the new handle gets every value.
        ReleaseRenderHandle();
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->QueueForRelink(this);
    }
}

// --- Presets and outputs ---------------------------------------------------------------------

std::string ProceduralMaterial::GetPreset()
{
    Mutex::AutoLock lock(GetProceduralInputsLock());
    return WriteProceduralPreset(m_Inputs);
}

bool ProceduralMaterial::SetPreset(const std::string& text)
{
    std::vector<ProceduralPresetValue> values;
    {
        Mutex::AutoLock lock(GetProceduralInputsLock());
        // Nothing has been changed yet when the text is refused.
        if (!ReadProceduralPreset(text, m_Inputs, values))
            return false;
    }
    for (const ProceduralPresetValue& value : values)
        SetInputValue(value.name, value.value);
    // One rebuild after all values, not one for each.
    RebuildTextures();
    return true;
}

ProceduralTexture* ProceduralMaterial::GetGeneratedTexture(const std::string& name)
{
    for (const PPtr<ProceduralTexture>& entry : m_Textures)
    {
        // On a clone that has not been rebuilt yet this still returns the source's texture. The
        // first match wins when names repeat.
        ProceduralTexture* texture = entry.Deref();
        if (texture != nullptr && name == texture->GetName())
            return texture;
    }
    return nullptr;
}

bool ProceduralMaterial::GetIsCachedDataAvailable()
{
    return IsProceduralCacheComplete(*this);
}

// --- The generation pass (worker thread) -----------------------------------------------------

bool ProceduralMaterial::StartGeneration(SubstanceOutputs& outputs)
{
    // Tested first, since a broken material may lack the package, handle or textures that the rest
    // relies on.
    if (HasSubstanceFlag(kProceduralFlagBroken))
        return true;
    SubstanceSystem* system = GetSubstanceSystem();
    if (system != nullptr)
        system->TakeBudget();

    // Base UIDs of outputs already loaded from the cache; ApplyOutputs does not ask the engine for
    // these again.
    std::set<uint32_t> done;
    const int behavior = GetLoadingBehavior();
    if (behavior == kProceduralLoadingCache || behavior == kProceduralLoadingDoNothingAndCache)
    {
        if (LoadProceduralOutputsFromCache(*this, done))
        {
            // The cached outputs already show the current values, so nothing is left to push and
            // the dirty marks go.
            Mutex::AutoLock lock(GetProceduralInputsLock());
            for (SubstanceInput& input : m_Inputs)
                input.flags &= ~uint32_t(kSubstanceInputDirty);
            return true;
        }
    }

    SubstanceHandle* handle = GetRenderHandle();
    bool changed = false;
    std::set<uint32_t> altered;
    // The order matters. The first pass pushes the values and gathers the outputs they affect, but
    // leaves the flags alone; the second reads the same flags to push hints and then clears them.
    // The last ApplyOutputs decides whether anything is computed, since it resets the changed mark
    // when no output is wanted.
    ApplyInputs(changed, 0, altered);
    const bool readable = HasSubstanceFlag(kProceduralFlagReadable);
    // A readable material asks for all its outputs, not only those whose inputs changed.
    if (readable)
        for (ProceduralTexture* texture : m_ResolvedTextures)
            if (texture != nullptr)
                altered.insert(texture->GetSubstanceBaseTextureUID());
    ApplyOutputs(changed, 0, altered, done);
    ApplyInputs(changed, 1, altered);
    ApplyOutputs(changed, 1, altered, done);

    if (readable || changed)
    {
        const int started = SubstanceEngineApi::Start(handle, 0);
        if (started != 0)
            ErrorStringObject("Failed to start substance computation", GetInstanceID());
        SubstanceEngineApi::QueueCommand(handle);
        // A failed start computed nothing worth keeping: neither cached nor uploaded.
        if (started != 0)
            return false;
        SaveProceduralOutputsToCache(*this, outputs, done);
        return true;
    }
    // Nothing needs computing, but what was pushed above is still handed over.
    SubstanceEngineApi::QueueCommand(handle);
    return false;
}

void ProceduralMaterial::ApplyInputs(bool& changed, int pass, std::set<uint32_t>& altered)
{
    Mutex::AutoLock lock(GetProceduralInputsLock());
    SubstanceHandle* handle = GetRenderHandle();
    const bool constants = HasSubstanceFlag(kProceduralFlagConstantSizeAndSeed);
    size_t imageIndex = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        // Size and seed are built into the binary here, so it has no such inputs to push to.
        if (constants && IsSizeOrSeed(input.name))
            continue;
        const uint32_t f = input.flags;
        const bool image = input.internalType == kSubstanceInternalTypeImage;
        if (pass == 0)
        {
            // Dirty means the handle has not received the value, modified that someone changed it;
            // either one calls for a push.
            if (f & (kSubstanceInputModified | kSubstanceInputDirty))
            {
                int result = 0;
                bool pushed = true;
                if (input.internalType >= 0 && input.internalType <= 3)
                    result = SubstanceEngineApi::PushInput(handle, kSubstancePushValue, input.internalIndex, unsigned(input.internalType),
                                                           input.scalar, 0);
                else if (IsSubstanceIntegerType(input.internalType))
                {
                    // Integer inputs are stored as floats, and the engine takes them as 32-bit
                    // integers.
                    const int32_t values[4] = {int32_t(input.scalar[0]), int32_t(input.scalar[1]), int32_t(input.scalar[2]),
                                               int32_t(input.scalar[3])};
                    result = SubstanceEngineApi::PushInput(handle, kSubstancePushValue, input.internalIndex, unsigned(input.internalType),
                                                           values, 0);
                }
                else if (image)
                {
                    // An image input pushes its descriptor; FillTextureInput supplies size, format
                    // and pixels for it.
                    if (m_TextureInputs.size() > imageIndex)
                        result = SubstanceEngineApi::PushInput(handle, kSubstancePushValue, input.internalIndex, unsigned(input.internalType),
                                                               &m_TextureInputs[imageIndex].descriptor, 0);
                    else
                    {
                        ErrorStringObject("failed to apply substance input image", GetInstanceID());
                        pushed = false;
                    }
                }
                else
                {
                    ErrorStringObject("unsupported substance input type", GetInstanceID());
                    pushed = false;
                }
                if (pushed && result != 0)
                    ErrorStringObject("Failed to apply substance input", GetInstanceID());
                // Collected even when the push failed, so the affected outputs are still
                // requested.
                altered.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
            }
        }
        else
        {
            // Cached inputs are hinted in every pass, changed or not. A hint carries no value, and
            // inputs marked as giving no hint are only counted as changed.
            if (f & (kSubstanceInputModified | kSubstanceInputCached))
            {
                if ((f & kSubstanceInputNoHint) == 0 &&
                    SubstanceEngineApi::PushInput(handle, kSubstancePushInputHint, input.internalIndex, unsigned(input.internalType), nullptr, 0) != 0)
                    ErrorStringObject("Failed to apply substance input as hint", GetInstanceID());
                changed = true;
                input.flags &= ~uint32_t(kSubstanceInputModified);
            }
            // A value that was merely missing from the handle needs a computation but no hint.
            if (f & kSubstanceInputDirty)
            {
                changed = true;
                input.flags &= ~uint32_t(kSubstanceInputDirty);
            }
        }
        // Advances for each image input, pushed or not, to stay in step with the slots.
        if (image)
            ++imageIndex;
    }
}

void ProceduralMaterial::ApplyOutputs(bool& changed, int pass, std::set<uint32_t>& altered, const std::set<uint32_t>& done)
{
    // An output that has no data yet must be computed even if no input changed.
    if (pass == 0)
        for (ProceduralTexture* texture : m_ResolvedTextures)
            if (texture != nullptr && texture->GetDataWidth() == 0)
            {
                altered.insert(texture->GetSubstanceBaseTextureUID());
                changed = true;
            }
    SubstanceSystem* system = GetSubstanceSystem();
    std::vector<uint32_t> list;
    // The routing is rebuilt on each call, so entries of an earlier pass or another material
    // cannot lead a result to the wrong texture.
    if (system != nullptr)
        system->GetOutputRouting().clear();
    for (ProceduralTexture* texture : m_ResolvedTextures)
    {
        if (texture == nullptr)
            continue;
        // Outputs are selected by base UID, since inputs list their affected outputs by package
        // UID, but requested and routed by the current UID, which linking may have renumbered.
        const uint32_t base = texture->GetSubstanceBaseTextureUID();
        if (altered.count(base) == 0 || done.count(base) != 0)
            continue;
        if (system != nullptr)
            system->GetOutputRouting()[texture->GetSubstanceCurrentTextureUID()] = texture;
        list.push_back(texture->GetSubstanceCurrentTextureUID());
    }
    // Clearing the set as well makes the second pass find nothing to hint, and the reset mark
    // keeps StartGeneration from starting an empty computation.
    if (list.empty())
    {
        altered.clear();
        changed = false;
        return;
    }
    if (SubstanceEngineApi::PushOutputs(GetRenderHandle(), pass == 0 ? kSubstancePushOutputs : kSubstancePushOutputsHint, list.data(),
                                        unsigned(list.size()), 0) != 0)
        ErrorStringObject("Failed to apply substance texture outputs", GetInstanceID());
}

// Finds the slot of the image input with this index, prepares a buffer of the requested size and
// format, fills it from the source texture and returns the descriptor through the request. On an
// unknown input, an unsupported format or a failed allocation the request stays as it came.
void ProceduralMaterial::FillTextureInput(unsigned inputIndex, SubstanceTextureInput& request)
{
    Mutex::AutoLock lock(GetProceduralInputsLock());
    size_t k = 0;
    bool found = false;
    for (const SubstanceInput& input : m_Inputs)
    {
        if (input.internalIndex == inputIndex && input.internalType == kSubstanceInternalTypeImage)
        {
            found = true;
            break;
        }
        if (input.internalType == kSubstanceInternalTypeImage)
            ++k;
    }
    if (!found || m_TextureInputs.size() <= k)
    {
        ErrorString("Failed to push Substance texture input");
        return;
    }
    TextureFormat format;
    bool wide = false;
    int channels = 4;
    switch (request.requestedFormat)
    {
    case 0: format = kTexFormatRGBA32; break;
    case 1: format = kTexFormatDXT1; break;
    case 8: format = kTexFormatRGB24; break;
    case 9: format = kTexFormatDXT3; break;
    case 12: format = kTexFormatAlpha8; break;
    // Formats 16 and 24 want 16 bits per channel. The image is extracted with 8 bits and widened
    // at the end.
    case 16: format = kTexFormatRGBA32, wide = true; break;
    case 17: format = kTexFormatDXT5; break;
    case 24: format = kTexFormatRGB24, wide = true, channels = 3; break;
    default: ErrorString("Failed to push Substance texture input : unsupported format"); return;
    }
    SubstanceTextureInputSlot& slot = m_TextureInputs[k];
    SubstanceTextureInput& d = slot.descriptor;
    // Only the buffers are reused when size and format match the last request; the pixels are
    // filled again each time, as the source may have changed.
    const bool reuse = d.requestedWidth == request.requestedWidth && d.requestedHeight == request.requestedHeight &&
                       d.requestedFormat == request.requestedFormat && slot.image != nullptr;
    const int width = int(request.requestedWidth), height = int(request.requestedHeight);
    if (!reuse)
    {
        d = request;
        d.level0Width = uint16_t(request.requestedWidth);
        d.level0Height = uint16_t(request.requestedHeight);
        d.mipmapCount = request.requestedMipmapCount;
        d.pixelFormat = request.requestedFormat;
        d.channelsOrder = 0;
        if (slot.image == nullptr)
            slot.image = VARAV_NEW(ImageBuffer, kMemSubstance)();
        slot.image->SetDimensions(width, height, format, true);
        VARAV_FREE(kMemSubstance, slot.buffer16);
        slot.buffer16 = nullptr;
        if (wide)
        {
            // A 256 x 256 image with 4 channels takes 256 * 256 * 2 * 4 = 524288 bytes.
            slot.buffer16 = VARAV_MALLOC_ALIGNED_NULL(kMemSubstance, size_t(width) * size_t(height) * 2 * size_t(channels), 16);
            if (slot.buffer16 == nullptr)
            {
                ErrorString("Could not allocate memory for textureInput.buffer (ApplyTextureInput)");
                return;
            }
            d.buffer = slot.buffer16;
        }
        else
            d.buffer = slot.image->GetImageData();
    }
    ImageBuffer& image = *slot.image;
    if (image.GetImageData() != nullptr)
    {
        Texture2D* source = nullptr;
        if (slot.source != 0)
        {
            // The source was resolved earlier, so this looks only among loaded objects; one that
            // is gone counts as an error below.
            Object* object = Object::FindLoadedObject(slot.source);
            source = object != nullptr && object->IsDerivedFrom(kTexture2DClassID) ? static_cast<Texture2D*>(object) : nullptr;
        }
        // An extracted image is flipped because the engine takes the rows in the opposite order.
        // An unusable source gives a red image, and an input without a source a white one.
        if (slot.source != 0 && source != nullptr && source->ExtractImage(image, 0))
            image.FlipVertically();
        else if (slot.source != 0)
        {
            ErrorStringObject("Incorrect ProceduralMaterial input", GetInstanceID());
            if (source != nullptr && source->GetIsReadable())
                ErrorStringObject("ProceduralMaterial: Texture input is compressed in undecompressable format, you should switch it to RAW, "
                                  "then reimport the material",
                                  source->GetInstanceID());
            else
                ErrorStringObject("ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport", slot.source);
            image.Clear(ColorRGBA32(255, 0, 0, 255));
        }
        else
            image.Clear(ColorRGBA32(255, 255, 255, 255));
    }
    if (wide && slot.buffer16 != nullptr && image.GetImageData() != nullptr)
    {
        uint16_t* out = static_cast<uint16_t*>(slot.buffer16);
        const uint8_t* in = image.GetImageData();
        const size_t count = size_t(width) * size_t(height) * size_t(channels);
        // Multiplying by 257 spreads 8 bits over the full 16-bit range: 0 stays 0, 128 becomes
        // 32896 and 255 becomes 65535. The pixels are read as one run without padding between
        // rows.
        for (size_t i = 0; i < count; ++i)
            out[i] = uint16_t(in[i] * 257);
    }
    request = d;
}

void ProceduralMaterial::FreeTextureInputBuffers()
{
    for (SubstanceTextureInputSlot& slot : m_TextureInputs)
    {
        VARAV_DELETE(slot.image, kMemSubstance);
        // The null image makes the next FillTextureInput set its buffers up again. The 16-bit
        // buffer stays until that call replaces it or the destructor frees it.
        slot.image = nullptr;
    }
}
