// libFuzzer target: reads an avatar's constant data from the input bytes as its stored form, checks
// it as a loader does, and walks what a checked constant offers the evaluation (parents, axes,
// poses, index arrays). Avatars arrive in asset files and downloaded bundles: a hostile one must be
// refused, never crash, allocate without bound or read outside its arrays.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write well-formed constants there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"

namespace
{
using namespace rezizuv;

void Quiet(const char*, const char*, LogType) {}

Skeleton* MakeChain(memory::Allocator& allocator, uint32_t count)
{
    Skeleton* skeleton = memory::Construct<Skeleton>(allocator, alignof(Skeleton));
    Node* nodes = memory::ConstructArray<Node>(allocator, count, alignof(Node));
    uint32_t* ids = memory::ConstructArray<uint32_t>(allocator, count, 4);
    Axes* axes = memory::ConstructArray<Axes>(allocator, count, 16);
    for (uint32_t i = 0; i < count; ++i)
    {
        nodes[i].m_ParentId = int32_t(i) - 1;
        nodes[i].m_AxesId = int32_t(i);
        ids[i] = 0x100 + i;
    }
    skeleton->m_Count = count;
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    skeleton->m_AxesCount = count;
    skeleton->m_AxesArray.Set(axes);
    return skeleton;
}

SkeletonPose* MakePose(memory::Allocator& allocator, uint32_t count)
{
    SkeletonPose* pose = memory::Construct<SkeletonPose>(allocator, 16);
    pose->m_Count = count;
    pose->m_X.Set(memory::ConstructArray<xform>(allocator, count, 16));
    return pose;
}

std::vector<uint8_t> Write(AvatarConstant& avatar)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    transfer.Transfer(avatar, "m_Avatar");
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

void WriteSeed(const char* folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = std::string(folder) + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void WriteSeeds(const char* folder)
{
    memory::ChainedAllocator allocator(4096);
    AvatarConstant* generic = memory::Construct<AvatarConstant>(allocator, 16);
    generic->m_AvatarSkeleton.Set(MakeChain(allocator, 4));
    generic->m_AvatarSkeletonPose.Set(MakePose(allocator, 4));
    generic->m_RootMotionBoneIndex = 2;
    WriteSeed(folder, "avatar-generic.bin", Write(*generic));

    AvatarConstant* humanoid = memory::Construct<AvatarConstant>(allocator, 16);
    humanoid->m_AvatarSkeleton.Set(MakeChain(allocator, 5));
    Human* human = memory::Construct<Human>(allocator, 16);
    human->m_Skeleton.Set(MakeChain(allocator, 3));
    human->m_SkeletonPose.Set(MakePose(allocator, 3));
    human->m_LeftHand.Set(memory::Construct<Hand>(allocator, 4));
    human->m_LeftHand->m_HandBoneIndex[0] = 2;
    human->m_ColliderCount = 1;
    human->m_ColliderArray.Set(memory::ConstructArray<Collider>(allocator, 1, 16));
    human->m_HumanBoneIndex[0] = 0;
    human->m_ColliderIndex[0] = 0;
    humanoid->m_Human.Set(human);
    int32_t* map = memory::ConstructArray<int32_t>(allocator, 3, 4);
    map[0] = 0;
    map[1] = 2;
    map[2] = -1;
    humanoid->m_HumanSkeletonIndexCount = 3;
    humanoid->m_HumanSkeletonIndexArray.Set(map);
    WriteSeed(folder, "avatar-human.bin", Write(*humanoid));
}

// What evaluation does with a skeleton: follow each node to its parent and its axes.
uint32_t Walk(const Skeleton& skeleton)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const Node& node = skeleton.m_Node[i];
        if (node.m_ParentId >= 0)
            sum += skeleton.m_ID[uint32_t(node.m_ParentId)];
        if (node.m_AxesId >= 0)
            sum += skeleton.m_AxesArray[uint32_t(node.m_AxesId)].m_Type;
    }
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogMessageCallback(&Quiet);
    if (const char* folder = std::getenv("VARAV_FUZZ_SEED_DIR"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    memory::ChainedAllocator allocator(4096);
    AvatarConstant avatar;
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.SetAllocator(&allocator);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    transfer.Transfer(avatar, "m_Avatar");
    const bool inBounds = !transfer.GetCachedReader().IsOutOfBounds();
    transfer.GetCachedReader().EndRead();
    if (!inBounds || !CheckAvatarConstant(avatar))
        return 0;

    volatile uint32_t sink = 0;
    volatile float scale = 0.0f;
    if (!avatar.m_AvatarSkeleton.IsNull())
        sink = sink + Walk(*avatar.m_AvatarSkeleton.Get());
    if (!avatar.m_Human.IsNull())
    {
        const Human& human = *avatar.m_Human.Get();
        if (!human.m_Skeleton.IsNull())
        {
            const Skeleton& skeleton = *human.m_Skeleton.Get();
            sink = sink + Walk(skeleton);
            for (int32_t bone : human.m_HumanBoneIndex)
                if (bone >= 0)
                    sink = sink + skeleton.m_ID[uint32_t(bone)];
            if (!human.m_SkeletonPose.IsNull())
                for (uint32_t i = 0; i < human.m_SkeletonPose->m_Count; ++i)
                    scale = scale + human.m_SkeletonPose->m_X[i].s.x();
        }
        for (int32_t collider : human.m_ColliderIndex)
            if (collider >= 0)
                sink = sink + human.m_ColliderArray[uint32_t(collider)].m_Type;
    }
    for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; ++i)
    {
        const int32_t node = avatar.m_HumanSkeletonIndexArray[i];
        if (node >= 0)
            sink = sink + avatar.m_AvatarSkeleton->m_ID[uint32_t(node)];
    }
    if (avatar.m_RootMotionBoneIndex >= 0)
        sink = sink + avatar.m_AvatarSkeleton->m_ID[uint32_t(avatar.m_RootMotionBoneIndex)];
    (void)sink;
    (void)scale;
    return 0;
}
