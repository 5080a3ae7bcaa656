// libFuzzer target over stored forms read field by field from asset files and bundles: the IMGUI
// style (its states, offsets, font settings and name) and the legacy particle components (the
// ellipsoid and mesh emitters, the animator with its colour table and the world collider). The
// first byte picks the form, the rest is read as its binary stored form; reading must stay inside
// the bytes and never allocate without bound, whatever lengths the bytes claim.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write each form as a new object
// stores it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleTransfer.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/MeshParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/WorldParticleCollider.h"

namespace
{
void Quiet(const char*, const char*, LogType) {}

const int kClassIDs[] = {EllipsoidParticleEmitter::kClassID, MeshParticleEmitter::kClassID, ParticleAnimator::kClassID,
                         WorldParticleCollider::kClassID};
const int kForms = 1 + int(sizeof(kClassIDs) / sizeof(kClassIDs[0]));

void WriteSeed(const std::string& folder, int form, const std::vector<uint8_t>& bytes)
{
    if (FILE* file = std::fopen((folder + "/form" + std::to_string(form)).c_str(), "wb"))
    {
        std::fputc(form, file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void WriteSeeds(const std::string& folder)
{
    {
        GUIStyle style;
        style.m_Name = "button";
        std::vector<uint8_t> bytes;
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(sink);
        TransferWrite(style, transfer);
        transfer.GetCachedWriter().EndWrite();
        WriteSeed(folder, 0, bytes);
    }
    for (int form = 1; form < kForms; ++form)
    {
        Object* object = Object::CreateByClassID(kClassIDs[form - 1], 0, kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
            continue;
        std::vector<uint8_t> bytes;
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0, 0);
        transfer.GetCachedWriter().InitWrite(sink);
        object->SerializeWrite(transfer);
        transfer.GetCachedWriter().EndWrite();
        WriteSeed(folder, form, bytes);
        DeleteObject(object);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogMessageCallback(&Quiet);
    Object::StaticInitialize();
    EllipsoidParticleEmitter::RegisterClass();
    MeshParticleEmitter::RegisterClass();
    ParticleAnimator::RegisterClass();
    WorldParticleCollider::RegisterClass();
    Object::InitializeClasses();
    if (const char* folder = std::getenv("VARAV_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int form = data[0] % kForms;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    if (form == 0)
    {
        GUIStyle style;
        TransferRead(style, transfer);
        transfer.GetCachedReader().EndRead();
        return 0;
    }
    Object* object = Object::CreateByClassID(kClassIDs[form - 1], 0, kMemBaseObject, kCreateObjectDefault);
    object->SerializeRead(transfer);
    transfer.GetCachedReader().EndRead();
    DeleteObject(object);
    return 0;
}
