// libFuzzer target: opens the input as a serialized file, from memory blocks and through the
// persistent manager, and reads every object it lists. A corrupt or hostile file must fail with
// logged errors, never crash or read outside its bytes. Besides a test panel class, files may
// hold particle systems, whose modules carry curves, gradients and references, and animation clips
// (plain and compressed rotation curves, every curve kind, the muscle clip and its binding table).
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write well-formed files there.

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tests/Fuzz/FuzzMemoryBlocks.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Feeds one input through two readers in turn: a SerializedFile opened straight on the memory
// blocks, then the persistent manager, which loads it under a name. FuzzEntry and FuzzPanel give
// both readers a small class with strings, arrays and references, next to the engine's particle
// systems and clips. The initialiser registers these classes and creates the manager before the
// first run, and may write seeds through SerializedFileWriter. The object map and the manager are
// global and outlive a run, so a run that loads through the manager ends by deleting the objects
// and forgetting the file.
struct FuzzEntry
{
    DECLARE_SERIALIZE(FuzzEntry)
    std::string label;
    PPtr<Object> target;
    std::vector<float> weights;
};

template <class TransferFunction>
void FuzzEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(label, "label");
    // The label's length varies, so the stream is brought back to its alignment before the
    // reference. Writer and reader share this function, which keeps the padding the same on both
    // sides.
    transfer.Align();
    transfer.Transfer(target, "target");
    transfer.Transfer(weights, "weights");
}
}

// The order of the transfers is the stored layout: moving, adding or dropping one changes what the
// bytes of existing corpus files mean.
class FuzzPanel : public Object
{
    // Objects are created by class ID, so corpus files reach this class only while the number
    // stays 233.
    DECLARE_OBJECT_CLASS(FuzzPanel, Object, 233)
public:
    FuzzPanel(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Title, "m_Title");
        // "seed1" takes five characters and "seed-1" six; aligning here makes the entries start at
        // an aligned place for either.
        transfer.Align();
        transfer.Transfer(m_Entries, "m_Entries", kStrongReferenceMetaFlag);
        transfer.Transfer(m_Owner, "m_Owner");
        transfer.Transfer(m_Bytes, "m_Bytes");
        transfer.Align();
    }
    // The initial value keeps the count defined even when a read stops before reaching it.
    int32_t m_Count = 0;
    std::string m_Title;
    std::vector<FuzzEntry> m_Entries;
    PPtr<Object> m_Owner;
    std::vector<uint8_t> m_Bytes;
};

IMPLEMENT_OBJECT_CLASS(FuzzPanel)
IMPLEMENT_OBJECT_SERIALIZE(FuzzPanel)

namespace
{
// Drops the text, since damaged inputs log errors all the time and would bury the fuzzer's own
// output.
int SwallowConsole(int, const char*, va_list)
{
    return 0;
}

// Works in two passes: deleting an object changes the map, which would upset a walk still under
// way. Pointers to objects held elsewhere dangle afterwards.
void DeleteAllObjects()
{
    std::vector<Object*> left;
    for (InstanceIDMap::iterator it = Object::GetIDToPointerMap()->begin(); it != Object::GetIDToPointerMap()->end(); ++it)
        left.push_back(it->second);
    for (Object* object : left)
        DeleteObject(object);
}

// Needs the classes registered, as objects are created by class ID. They stay alive until the end,
// so references between them still resolve when a writer builds its file.
void WriteSeeds(const std::string& folder)
{
    std::vector<Object*> made;
    auto panel = [&](int32_t count) {
        FuzzPanel* p = static_cast<FuzzPanel*>(Object::CreateByClassID(FuzzPanel::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        p->m_Count = count;
        p->m_Title = "seed" + std::to_string(count);
        p->m_Bytes = {1, 2, 3};
        made.push_back(p);
        return p;
    };
    // Five versions with short and long IDs give ten files, from v9.assets and v9long.assets down
    // to v5long.assets. Each pass makes its own pair of panels.
    for (uint32_t version : {9u, 8u, 7u, 6u, 5u})
        for (bool longIDs : {false, true})
        {
            FuzzPanel* a = panel(1);
            FuzzPanel* b = panel(2);
            a->m_Entries.resize(2);
            // Entry 0 has a target but no weights and entry 1 has weights but no target, so null
            // references and empty arrays are stored too.
            a->m_Entries[0].target = PPtr<Object>(b);
            a->m_Entries[1].weights = {0.5f, 0.25f};
            a->m_Owner = PPtr<Object>(b);
            SerializedFileWriter writer("seed");
            writer.Options().version = version;
            writer.Options().longIDs = longIDs;
            writer.AddExternal("sharedassets0.assets");
            // No object made here has instance ID 12345. The mapping lets b's owner, set below, be
            // written as a reference to object 7 of the external file.
            writer.MapReference(12345, "sharedassets0.assets", 7);
            b->m_Owner = PPtr<Object>(12345);
            writer.AddObject(1, *a);
            writer.AddObject(2, *b);
            // An entry made of raw bytes with no live object behind it. Its ID 4 leaves a gap
            // after 1 and 2, so the listed IDs are not consecutive.
            writer.AddObjectData(4, 1012, {0, 0, 0, 0});
            const std::vector<uint8_t> bytes = writer.Build();
            const std::string path = folder + "/v" + std::to_string(version) + (longIDs ? "long" : "") + ".assets";
            WriteBytesToFile(bytes.data(), static_cast<int64_t>(bytes.size()), path);
        }
    // Particle systems with every module on, curves of every mode, a sub-emitter cycle (A drives
    // B, B drives A) and a burst count beyond the four slots.
    {
        auto system = [&]() {
            ParticleSystem* p =
                static_cast<ParticleSystem*>(Object::CreateByClassID(ParticleSystem::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            made.push_back(p);
            return p;
        };
        ParticleSystem* a = system();
        ParticleSystem* b = system();
        const Keyframe keys[] = {Keyframe(0.0f, 1.0f, 0.5f, 0.5f), Keyframe(0.5f, 2.0f), Keyframe(1.0f, 0.0f)};
        MinMaxCurve* curves[] = {&a->GetInitialModule().startLifetime, &a->GetInitialModule().startSize, &a->GetSizeModule().curve,
                                 &a->GetVelocityModule().x, &a->GetClampVelocityModule().magnitude};
        // The state goes round 0, 1, 2, 3 and back to 0 over the five curves: start lifetime gets
        // 0, start size 1, size 2, velocity x 3 and the clamp magnitude 0 again.
        int16_t state = 0;
        for (MinMaxCurve* curve : curves)
        {
            curve->MaxCurve().Assign(keys, keys + 3);
            curve->SetState(state);
            state = int16_t((state + 1) % 4);
        }
        ParticleSystemModule* modules[] = {&a->GetSizeModule(),         &a->GetRotationModule(),      &a->GetColorModule(),
                                           &a->GetUVModule(),           &a->GetVelocityModule(),      &a->GetForceModule(),
                                           &a->GetExternalForcesModule(), &a->GetClampVelocityModule(), &a->GetSizeBySpeedModule(),
                                           &a->GetRotationBySpeedModule(), &a->GetColorBySpeedModule(), &a->GetCollisionModule(),
                                           &a->GetSubModule()};
        for (ParticleSystemModule* module : modules)
            module->SetEnabled(true);
        a->GetColorModule().gradient.minMaxState = 3;
        a->GetEmissionModule().m_BurstCount = 9;
        a->GetSubModule().subEmitters[0] = PPtr<ParticleSystem>(b);
        b->GetSubModule().subEmitters[4] = PPtr<ParticleSystem>(a);
        SerializedFileWriter writer("seed");
        writer.AddObject(1, *a);
        writer.AddObject(2, *b);
        const std::vector<uint8_t> bytes = writer.Build();
        WriteBytesToFile(bytes.data(), static_cast<int64_t>(bytes.size()), folder + "/particle-systems.assets");
    }
    // Two clips, one stored compressed, with keys on every curve kind, events and a binding.
    {
        // Both clips get the same content and differ only in the compressed flag, so the two
        // stored forms of a rotation curve describe the same motion.
        auto clip = [&](bool compressed) {
            AnimationClip* c =
                static_cast<AnimationClip*>(Object::CreateByClassID(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            made.push_back(c);
            c->SetCompressed(compressed);
            QuaternionCurve rotation;
            rotation.path = "hips";
            rotation.curve.AddKey(KeyframeQuaternion(0.0f, Quaternionf(0, 0, 0, 1)));
            // A unit quaternion: 0.6 squared plus 0.8 squared is 0.36 + 0.64 = 1.
            rotation.curve.AddKey(KeyframeQuaternion(0.5f, Quaternionf(0, 0.6f, 0, 0.8f)));
            c->GetRotationCurves().push_back(rotation);
            Vector3Curve position;
            position.curve.AddKey(KeyframeVector3(1.0f, Vector3f(1, 2, 3)));
            c->GetPositionCurves().push_back(position);
            FloatCurve value;
            value.attribute = "m_Intensity";
            value.classID = 108;
            value.curve.AddKey(Keyframe(0.0f, 1.0f));
            c->GetFloatCurves().push_back(value);
            PPtrCurve sprites;
            // One default key, with no object assigned to it, is enough to store a curve that is
            // not empty.
            sprites.curve.resize(1);
            c->GetPPtrCurves().push_back(sprites);
            GenericBinding binding;
            binding.classID = 4;
            c->GetBindingConstant().genericBindings.push_back(binding);
            AnimationEvent event;
            event.functionName = "Step";
            c->AddEvent(event);
            return c;
        };
        AnimationClip* plain = clip(false);
        AnimationClip* packed = clip(true);
        SerializedFileWriter writer("seed");
        writer.AddObject(1, *plain);
        writer.AddObject(2, *packed);
        const std::vector<uint8_t> bytes = writer.Build();
        WriteBytesToFile(bytes.data(), static_cast<int64_t>(bytes.size()), folder + "/animation-clips.assets");
    }
    // A negative path ID and a reference to it, which a reserved load must not map below its range.
    {
        FuzzPanel* negative = panel(-1);
        FuzzPanel* referrer = panel(3);
        referrer->m_Owner = PPtr<Object>(negative);
        SerializedFileWriter writer("seed");
        writer.AddObject(-1, *negative);
        writer.AddObject(1, *referrer);
        const std::vector<uint8_t> bytes = writer.Build();
        WriteBytesToFile(bytes.data(), static_cast<int64_t>(bytes.size()), folder + "/negative-path-id.assets");
    }
    // Clears the seed objects from the global map, so the first input does not start among them.
    DeleteAllObjects();
}
}

// The order matters: classes are registered between the two Object initialisation calls, and seeds
// come last because they create objects of those classes.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleOutputHook(&SwallowConsole);
    Object::StaticInitialize();
    FuzzPanel::RegisterClass();
    ParticleSystem::RegisterClass();
    AnimationClip::RegisterClassWithFieldRenames();
    Object::InitializeClasses();
    CreatePathNamePersistentManager();
    if (const char* seeds = std::getenv("VARAV_FUZZ_SEED_DIR"))
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Declared outside both passes because each reads from these blocks; they must outlive the
    // file and the manager's use of them.
    FuzzMemoryBlocks input;
    if (!input.Take(data, size))
        return 0;
    uint8_t** blocks = input.blocks;

    {
        // The scope closes this file before the manager opens the same blocks.
        SerializedFile file;
        if (file.OpenMemory("fuzz", blocks, size, 0, 0))
        {
            std::vector<int32_t> ids;
            file.GetAllObjectIDs(ids);
            for (int32_t pathID : ids)
            {
                // Starts as null so that a read which produces nothing leaves no stray pointer.
                // Deleting inside the loop keeps objects from piling up when a file lists many.
                Object* object = nullptr;
                file.ReadObject(pathID, 0, false, true, object);
                DeleteObject(object);
            }
        }
    }

    PersistentManager& manager = GetPersistentManager();
    if (manager.LoadFileFromMemory("fuzzfile", blocks, 0, size))
    {
        std::vector<int32_t> ids;
        // The IDs are copied out under the lock, and the file pointer is not used once it is
        // released.
        manager.Lock();
        if (SerializedFile* file = manager.GetSerializedFile("fuzzfile"))
            file->GetAllObjectIDs(ids);
        manager.Unlock();
        // Follows each object by instance ID, as a reference would, so loading happens on demand
        // and one at a time.
        for (int32_t pathID : ids)
            DerefInstanceID(manager.InstanceIDForPathAndLocalID("fuzzfile", pathID));
        // The loading thread's whole-file path, with a reserved range, integrated at once.
        manager.LoadFileCompletelyThreaded("fuzzfile", nullptr, nullptr, -1, true, nullptr);
        // Completes the threaded load on this thread before the deletion below, so that nothing is
        // left pending for the next input.
        manager.IntegrateThreadedObjects();
        DeleteAllObjects();
        // The next input is loaded under the same name, so both the file and the manager's record
        // of its objects have to go, or it would meet this input's leftovers.
        manager.UnloadFile("fuzzfile");
        manager.ForgetFileObjects("fuzzfile");
    }
    return 0;
}
