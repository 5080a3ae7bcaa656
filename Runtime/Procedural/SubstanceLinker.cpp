// Linking a batch of procedural materials into one linked binary with one render handle shared by
// the batch: output formats and channel layouts, constant inputs, selected outputs.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"

namespace
{
// The material being pushed, for the collision callback; passes never overlap (link-pass mutex).
ProceduralMaterial* g_PushedMaterial = nullptr;

// These two inputs can be turned into constants while linking. PackSubstances asks here both when
// fixing their values and when deciding whether an input absent from the linked binary is
// acceptable.
bool IsLinkerSizeOrSeed(const std::string& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

// Called by the linker when a pushed UID is already taken. It stores the replacement as the
// current UID and keeps the base, which is what previousUID is compared with. Kind 0 concerns
// outputs and kind 1 inputs.
void OnUIDCollision(SubstanceLinkerHandle*, unsigned kind, unsigned previousUID, unsigned newUID)
{
    ProceduralMaterial* material = g_PushedMaterial;
    if (material == nullptr)
        return;
    if (kind == 0)
    {
        // No early exit: several textures can name the same output as their alpha source, and each
        // of them needs the new UID.
        for (ProceduralTexture* texture : material->GetResolvedTextures())
        {
            if (texture == nullptr)
                continue;
            if (texture->GetSubstanceBaseTextureUID() == previousUID)
                texture->SetSubstanceCurrentTextureUID(newUID);
            if (texture->GetAlphaSourceBaseUID() == previousUID)
                texture->SetAlphaSourceCurrentUID(newUID);
        }
    }
    else if (kind == 1)
    {
        Mutex::AutoLock lock(GetProceduralInputsLock());
        for (SubstanceInput& input : material->GetInputs())
            if (input.internalIdentifier == previousUID)
            {
                input.currentIdentifier = newUID;
                break;
            }
    }
}

// Translates an engine texture format into the number the kit expects. Formats without a case
// share 0, so ARGB and RGBA look the same to the kit and ShuffleOutputs has to arrange the channel
// order itself.
unsigned KitFormat(int textureFormat)
{
    switch (textureFormat)
    {
    case kTexFormatDXT1: return 1;
    case kTexFormatDXT5: return 17;
    case kTexFormatPVRTC_4BPP_RGB:
    case kTexFormatPVRTC_4BPP_RGBA: return 7;
    case kTexFormatETC1_RGB: return 11;
    default: return 0;
    }
}

// Asks the linker for a formatted version of each output and makes its UID the texture's current
// one. Stops at the first error and returns it, with 0 for success. Must run after the push, when
// collisions have already settled the current UIDs.
int ShuffleOutputs(SubstanceLinkerHandle* handle, ProceduralMaterial& material)
{
    for (ProceduralTexture* texture : material.GetResolvedTextures())
    {
        if (texture == nullptr)
            continue;
        // Saved before SetOutputFormat replaces the current UID below; the selection step still
        // needs this one.
        texture->SetSelectionUID(texture->GetSubstanceCurrentTextureUID());
        const uint32_t uid = texture->GetSubstanceCurrentTextureUID();
        SubstanceOutputFormat format{};
        // The first three channels all read component 1 of the output with the level pair 1 to 0,
        // and the fourth reads component 0 with 0 to 1. The reversed pair flips the values, which
        // is why useLevels is set.
        if (texture->GetUsageMode() == 3)
        {
            for (int c = 0; c < 3; ++c)
                format.channels[c] = {uid, 1, 1.0f, 0.0f};
            format.channels[3] = {uid, 0, 0.0f, 1.0f};
            format.useLevels = 1;
        }
        else if (texture->GetUsageMode() == 4)
        {
            // Components stay in place here; only component 1 is flipped through its reversed
            // level pair.
            format.channels[0] = {uid, 0, 0.0f, 1.0f};
            format.channels[1] = {uid, 1, 1.0f, 0.0f};
            format.channels[2] = {uid, 2, 0.0f, 1.0f};
            format.channels[3] = {uid, 3, 0.0f, 1.0f};
            format.useLevels = 1;
        }
        else
        {
            format.channels[0] = {uid, 0, 0.0f, 0.0f};
            format.channels[1] = {uid, 1, 0.0f, 0.0f};
            format.channels[2] = {uid, 2, 0.0f, 0.0f};
            // The alpha source counts only when one is chosen and its UID is known; otherwise
            // alpha comes from the texture's own output.
            const uint32_t alpha = texture->GetAlphaSource() != 0 && texture->GetAlphaSourceCurrentUID() != 0 ? texture->GetAlphaSourceCurrentUID() : uid;
            // A grayscale source has its value in component 0, any other source in component 3.
            // useLevels stays 0 from the initialiser in this branch.
            format.channels[3] = {alpha, texture->GetAlphaSourceIsGrayscale() ? 0u : 3u, 0.0f, 0.0f};
        }
        if (texture->GetOutputFormat() == kTexFormatARGB32)
        {
            // ARGB: alpha leads.
            const SubstanceChannelSource rgba[4] = {format.channels[0], format.channels[1], format.channels[2], format.channels[3]};
            format.channels[0] = rgba[3];
            format.channels[1] = rgba[0];
            format.channels[2] = rgba[1];
            format.channels[3] = rgba[2];
        }
        uint32_t fresh = 0;
        if (int error = SubstanceLinkerApi::SetOutputFormat(handle, &fresh, KitFormat(texture->GetOutputFormat()), unsigned(texture->GetMipmaps()), 2,
                                                            &format))
            return error;
        // From here on the current UID names the formatted output.
        texture->SetSubstanceCurrentTextureUID(fresh);
        if (texture->GetAlphaSource() != 0)
        {
            Mutex::AutoLock lock(GetProceduralInputsLock());
            // An input that changes the alpha source also changes this texture, so the texture is
            // added to that input's list. With a list of 20, an alpha source of 20 and a texture
            // base of 12, the list becomes 12, 20. The second search prevents duplicates when the
            // material is linked again, and base UIDs are used because they do not change between
            // passes.
            for (SubstanceInput& input : material.GetInputs())
            {
                std::vector<uint32_t>& altered = input.alteredTexturesUID;
                if (std::find(altered.begin(), altered.end(), texture->GetAlphaSourceBaseUID()) != altered.end() &&
                    std::find(altered.begin(), altered.end(), texture->GetSubstanceBaseTextureUID()) == altered.end())
                {
                    altered.push_back(texture->GetSubstanceBaseTextureUID());
                    std::sort(altered.begin(), altered.end());
                }
            }
        }
    }
    return 0;
}

// Fills in the package UIDs of inputs stored without them by linking the package alone.
bool LearnInputIdentifiers(ProceduralMaterial& material, SubstanceContext* context)
{
    // Both handles start as null and the chain below stops at the first failure, so the cleanup at
    // the end releases exactly what was created.
    SubstanceArchive* archive = material.GetPackage();
    SubstanceLinkerContext* linker = nullptr;
    SubstanceLinkerHandle* handle = nullptr;
    const void* data = nullptr;
    size_t size = 0;
    bool ok = archive != nullptr && SubstanceLinkerApi::InitContext(&linker, kSubstanceLinkerVersion, 19) == 0 &&
              SubstanceLinkerApi::InitHandle(&handle, linker) == 0 &&
              substanceLinkerHandlePushAssemblyMemory(handle, archive->GetPackageData(), archive->GetPackageSize()) == 0 &&
              substanceLinkerHandleLink(handle, &data, &size) == 0;
    if (!ok)
        ErrorStringObject("Failed to initialize substance linker", material.GetInstanceID());
    else
    {
        SubstanceHandle* render = nullptr;
        if (substanceHandleInit(&render, context, data, size, nullptr) == 0)
        {
            Mutex::AutoLock lock(GetProceduralInputsLock());
            for (SubstanceInput& input : material.GetInputs())
            {
                SubstanceInputDesc desc;
                // Inputs are matched by their stored index, which works because this binary holds
                // the one package and nothing else.
                if (SubstanceEngineApi::GetInputDesc(render, input.internalIndex, &desc) == 0)
                    input.internalIdentifier = desc.uid;
            }
            // The render handle goes before the linker handle, whose linked data it was created
            // from.
            SubstanceEngineApi::ReleaseHandle(render);
        }
    }
    if (handle != nullptr)
        SubstanceLinkerApi::ReleaseHandle(handle);
    if (linker != nullptr)
        SubstanceLinkerApi::ReleaseContext(linker);
    return ok;
}

// The flag lasts beyond this pass: PackSubstances skips materials that carry it.
void MarkBroken(const std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* material : materials)
        material->SetSubstanceFlag(kProceduralFlagBroken);
}

// Push state is only meaningful within one pass. If it were left set, the next pass would believe
// that the package is already in its new linker and would not push it. Archives shared by several
// materials are simply reset more than once.
void ResetPushState(const std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* material : materials)
        if (SubstanceArchive* archive = material->GetPackage())
        {
            archive->m_Pushed = false;
            archive->m_PushedNames.clear();
        }
}
} // namespace

// Links the batch in stages: push each package and format its outputs, select the outputs, link or
// reuse a binary, open one render handle, then match every material's inputs to it. A material
// that fails on its own is flagged broken and dropped while the others go on; a failure of a
// shared step breaks all those still taking part.
void SubstanceSystem::PackSubstances(const std::vector<ProceduralMaterial*>& batch)
{
    if (batch.empty())
        return;
    // Serialises passes, since the pushed material is a global and the push state lives in the
    // archives.
    Mutex::AutoLock passLock(m_LinkPassMutex);
    SubstanceLinkerContext* linker = nullptr;
    SubstanceLinkerHandle* handle = nullptr;
    // Every way out after this point has to run this once. It resets the whole batch, not just the
    // linked materials, because a material that failed may already have pushed its package.
    auto endPass = [&]() {
        if (handle != nullptr)
            SubstanceLinkerApi::ReleaseHandle(handle);
        if (linker != nullptr)
            SubstanceLinkerApi::ReleaseContext(linker);
        handle = nullptr;
        linker = nullptr;
        ResetPushState(batch);
        g_PushedMaterial = nullptr;
    };
    if (SubstanceLinkerApi::InitContext(&linker, kSubstanceLinkerVersion, 19) != 0 ||
        SubstanceLinkerApi::SetContextCallback(linker, kSubstanceLinkerCallbackUIDCollision, reinterpret_cast<SubstanceCallbackFunction>(&OnUIDCollision)) != 0 ||
        SubstanceLinkerApi::InitHandle(&handle, linker) != 0)
    {
        ErrorString("Failed to initialize substance linker");
        MarkBroken(batch);
        endPass();
        return;
    }

    std::vector<ProceduralMaterial*> linked;
    for (ProceduralMaterial* material : batch)
    {
        if (material->HasSubstanceFlag(kProceduralFlagBroken))
            continue;
        SubstanceArchive* archive = material->GetPackage();
        if (archive == nullptr)
        {
            material->SetSubstanceFlag(kProceduralFlagBroken);
            continue;
        }
        // Set before the push, because the collision callback fires from inside linker calls and
        // needs to know whose UIDs to change.
        g_PushedMaterial = material;
        // An earlier pass left formatted or renamed UIDs in the low words. Starting again from the
        // base is right for outputs that do not collide, since the callback reports only those
        // that do.
        for (ProceduralTexture* texture : material->GetResolvedTextures())
            if (texture != nullptr)
                texture->SetSubstanceCurrentTextureUID(texture->GetSubstanceBaseTextureUID());
        bool unknownIdentifiers = false;
        {
            Mutex::AutoLock lock(GetProceduralInputsLock());
            // The first input stands for all of them: identifiers are filled in together, so a
            // zero there means they were stored without any.
            unknownIdentifiers = !material->GetInputs().empty() && material->GetInputs()[0].internalIdentifier == 0;
        }
        if (unknownIdentifiers && !LearnInputIdentifiers(*material, m_Context))
        {
            material->SetSubstanceFlag(kProceduralFlagBroken);
            continue;
        }
        {
            // Comes after the identifiers are learned, so freshly learned ones are carried over,
            // and before the push, so that renames are not overwritten.
            Mutex::AutoLock lock(GetProceduralInputsLock());
            for (SubstanceInput& input : material->GetInputs())
                input.currentIdentifier = input.internalIdentifier;
        }
        for (ProceduralTexture* texture : material->GetResolvedTextures())
            if (texture != nullptr)
                texture->SetAlphaSourceCurrentUID(texture->GetAlphaSourceBaseUID());
        // One push brings in all graphs of a package, so another prototype can share it, but a
        // second material of the same prototype needs its own copy. For A, B and a clone of A from
        // one package, A pushes, B does not, and the clone pushes again and gets renamed UIDs.
        if (!archive->m_Pushed || archive->m_PushedNames.count(material->GetPrototypeName()) != 0)
        {
            if (substanceLinkerHandlePushAssemblyMemory(handle, archive->GetPackageData(), archive->GetPackageSize()) != 0)
            {
                ErrorStringObject("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", material->GetInstanceID());
                material->SetSubstanceFlag(kProceduralFlagBroken);
                archive->m_PushedNames.insert(material->GetPrototypeName());
                continue;
            }
            archive->m_Pushed = true;
        }
        archive->m_PushedNames.insert(material->GetPrototypeName());
        if (int error = ShuffleOutputs(handle, *material))
        {
            char text[96];
            std::snprintf(text, sizeof(text), "Failed to pack substance (ShuffleOutputs, %d)", error);
            ErrorStringObject(text, material->GetInstanceID());
            material->SetSubstanceFlag(kProceduralFlagBroken);
            continue;
        }
        if (material->HasSubstanceFlag(kProceduralFlagConstantSizeAndSeed))
        {
            Mutex::AutoLock lock(GetProceduralInputsLock());
            for (const SubstanceInput& input : material->GetInputs())
            {
                if (!IsLinkerSizeOrSeed(input.name))
                    continue;
                // The kit is given four integers here, so the float values are truncated: 9.0
                // becomes 9 and 3.7 becomes 3.
                const int32_t value[4] = {int32_t(input.scalar[0]), int32_t(input.scalar[1]), int32_t(input.scalar[2]), int32_t(input.scalar[3])};
                if (SubstanceLinkerApi::SetConstantInput(handle, input.currentIdentifier, value) != 0)
                    break;
            }
        }
        linked.push_back(material);
    }
    g_PushedMaterial = nullptr;

    if (!linked.empty())
    {
        // Clears the selection first, so that only outputs of materials still in the list are
        // chosen below.
        if (substanceLinkerHandleSelectOutputs(handle, kSubstanceSelectNone, 0) != 0)
        {
            ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
            MarkBroken(linked);
            linked.clear();
        }
        else
            for (size_t i = linked.size(); i-- > 0;)
                for (ProceduralTexture* texture : linked[i]->GetResolvedTextures())
                {
                    if (texture == nullptr)
                        continue;
                    // Uses the UID saved before formatting, not the current one. The walk goes
                    // backwards so that erasing entry i moves only entries already handled; the
                    // break is needed because linked[i] no longer means this material afterwards.
                    if (int error = substanceLinkerHandleSelectOutputs(handle, kSubstanceSelectOutput, texture->GetSelectionUID()))
                    {
                        char text[96];
                        std::snprintf(text, sizeof(text), "Failed to pack substance (Substance_Linker_Select_Select, %d)", error);
                        ErrorStringObject(text, linked[i]->GetInstanceID());
                        linked[i]->SetSubstanceFlag(kProceduralFlagBroken);
                        linked.erase(linked.begin() + long(i));
                        break;
                    }
                }
    }
    if (linked.empty())
    {
        endPass();
        return;
    }
    SubstanceLinkedData* record = VARAV_NEW(SubstanceLinkedData, kMemSubstance)();
    ProceduralMaterial* first = linked.front();
    SubstanceArchive* firstArchive = first->GetPackage();
    // Only a clone linked alone can share its binary through the package: a binary made from
    // several materials also holds the outputs of the others and does not belong to one prototype
    // name.
    const bool singleClone = linked.size() == 1 && first->HasSubstanceFlag(kProceduralFlagClone);
    size_t size = 0;
    if (singleClone && firstArchive->IsPackageLinked(first->GetPrototypeName()))
    {
        record->binary = const_cast<void*>(firstArchive->GetLinkedBinaryData(first->GetPrototypeName()));
        // Marks the archive as owner of the bytes. The cleanup paths below test this and leave
        // such a binary alone.
        record->binaryInArchive = true;
    }
    else
    {
        const void* data = nullptr;
        if (substanceLinkerHandleLink(handle, &data, &size) != 0)
        {
            ErrorStringObject("Failed to pack substances (substanceLinkerHandleLink)", first->GetInstanceID());
            MarkBroken(linked);
            VARAV_DELETE(record, kMemSubstance);
            endPass();
            return;
        }
        if (singleClone)
        {
            // The first clone of a prototype links and saves; later ones take the branch above. If
            // saving fails, binary stays null and the private copy below is made instead, so the
            // material still works.
            if (firstArchive->SaveLinkedBinaryData(first->GetPrototypeName(), data, size))
            {
                record->binary = const_cast<void*>(firstArchive->GetLinkedBinaryData(first->GetPrototypeName()));
                record->binaryInArchive = true;
            }
            else
            {
                char text[256];
                std::snprintf(text, sizeof(text), "Failed to save SBSBIN data for material %s", first->GetName());
                WarningString(text);
            }
        }
        if (record->binary == nullptr)
        {
            record->binary = VARAV_MALLOC_ALIGNED_NULL(kMemSubstance, size, 32);
            if (record->binary == nullptr)
            {
                ErrorString("Could not allocate memory for Substance linked data");
                MarkBroken(linked);
                VARAV_DELETE(record, kMemSubstance);
                endPass();
                return;
            }
            // The linked bytes come from the linker handle, so they are copied before endPass
            // releases it.
            std::memcpy(record->binary, data, size);
        }
    }
    // The linker is no longer needed: everything below works on the copied binary and the render
    // handle.
    endPass();

    if (substanceHandleInit(&record->handle, m_Context, record->binary, record->binaryInArchive ? 0 : size, nullptr) != 0)
    {
        ErrorStringObject("Failed to pack substances (substanceHandleInit)", first->GetInstanceID());
        MarkBroken(linked);
        if (!record->binaryInArchive)
            VARAV_FREE(kMemSubstance, record->binary);
        VARAV_DELETE(record, kMemSubstance);
        return;
    }
    for (ProceduralMaterial* material : linked)
    {
        bool missing = false;
        {
            Mutex::AutoLock lock(GetProceduralInputsLock());
            for (SubstanceInput& input : material->GetInputs())
            {
                // Looks for the input's current UID among the inputs of the shared binary, trying
                // indices until the kit reports an error. If the binary lists 11, 42 and 57, an
                // input with UID 42 gets index 1. The index can differ from the one in the
                // material's own package because the binary holds the whole batch.
                int found = -1;
                SubstanceInputDesc desc;
                for (unsigned k = 0; SubstanceEngineApi::GetInputDesc(record->handle, k, &desc) == 0; ++k)
                    if (desc.uid == input.currentIdentifier)
                    {
                        found = int(k);
                        break;
                    }
                // An input that was not found stores -1 as 0xFFFFFFFF, which is no valid index.
                input.internalIndex = uint32_t(found);
                // Size and seed may be absent when they were made constant during linking; any
                // other absent input makes the material unusable.
                if (found < 0 && !(material->HasSubstanceFlag(kProceduralFlagConstantSizeAndSeed) && IsLinkerSizeOrSeed(input.name)))
                    missing = true;
            }
        }
        if (missing)
        {
            ErrorStringObject("Failed to pack substances (SubstanceInputDesc)", material->GetInstanceID());
            material->SetSubstanceFlag(kProceduralFlagBroken);
            continue;
        }
        material->SetLinkedData(record);
        // Counts the materials that hold the record. With three linked and one missing an input,
        // the count ends at 2.
        ++record->referenceCount;
    }
    // No material took the record, so nobody else would release it. The render handle goes before
    // the binary it was created from.
    if (record->referenceCount == 0)
    {
        SubstanceEngineApi::ReleaseHandle(record->handle);
        if (!record->binaryInArchive)
            VARAV_FREE(kMemSubstance, record->binary);
        VARAV_DELETE(record, kMemSubstance);
    }
}
