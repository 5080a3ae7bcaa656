/*
 * Follows generation through the substance system: a rebuild request waits in a queue,
 * WakeAndIntegrate wakes the worker, the worker runs the kit, and a later integration uploads the
 * finished outputs on the main thread. Tests watch this through the kit's call log, the recorded
 * uploads and the cache files on disk. The inputs lock serves as a brake, since a worker that
 * needs it stays inside its generation for as long as the test holds it. Tests that use a second
 * thread or the lock finish with both before they make an assertion that could return early.
 */
#include "Tests/Runtime/Procedural/ProceduralFixture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Procedural/ProceduralOutputCache.h"

using namespace ProceduralTest;

namespace
{
class SubstanceSystemTest : public ProceduralFixture
{
protected:
    // A generated material rebuilt with a changed input, its generation held where the worker
    // needs the inputs lock, which the caller then holds until it unlocks it. True once the
    // material is the worker's current one.
    static bool HoldInItsGeneration(ProceduralMaterial* material)
    {
        material->SetProceduralColor("colour", ColorRGBAf(1, 1, 1, 1));
        // The worker has to be at rest before the lock is taken, or it could stop at the lock for
        // earlier work and not for this material.
        SettleWorker();
        // Taken before the request is made, so the generation cannot get past the point where it
        // needs the inputs.
        GetProceduralInputsLock().Lock();
        material->RebuildTextures();
        GetSubstanceSystem()->WakeAndIntegrate(false);
        // Gives up after 5000 polls, so a worker that does not start gives false and not a hang.
        // The lock is held in both cases, and the caller has to unlock it whatever the result.
        for (int i = 0; i < 5000 && GetSubstanceSystem()->GetCurrentMaterial() != material; ++i)
            Thread::Sleep(0.001);
        return GetSubstanceSystem()->GetCurrentMaterial() == material;
    }
    // Level 0 (4 x 4 RGBA) of the texture's last upload.
    std::vector<uint8_t> Level0(ProceduralTexture* texture)
    {
        const TextureRecordingDevice::Upload* upload = m_Device.LastUploadOf(texture->GetTextureID());
        // An upload that is missing or too small gives an empty result, which fails the comparison
        // in the test and avoids reading past the end.
        if (upload == nullptr || upload->data.size() < 64)
            return {};
        return std::vector<uint8_t>(upload->data.begin(), upload->data.begin() + 64);
    }
    static std::vector<uint8_t> Solid(int pixels, std::initializer_list<uint8_t> rgba)
    {
        std::vector<uint8_t> out;
        for (int i = 0; i < pixels; ++i)
            out.insert(out.end(), rgba);
        return out;
    }
    // A file that cannot be opened reads as empty, so a missing cache file shows up as a wrong
    // size or content.
    static std::vector<uint8_t> ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        // Truncating matters when a shorter version replaces a file: the old tail would otherwise
        // remain and hide the cut.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

// The expected colour is the input's default scaled to bytes: 0.25 times 255 is 63.75 and gives
// 64, and 0.75 times 255 is 191.25 and gives 191. The green output does not take its colour from
// that input.
TEST_F(SubstanceSystemTest, AMaterialGeneratesOnTheWorkerAndUploadsOnTheMainThread)
{
    ProceduralMaterial* material = GeneratedMaterial(NewArchive());
    ASSERT_FALSE(material->HasSubstanceFlag(kProceduralFlagBroken)) << (Messages().empty() ? "" : Messages()[0]);
    ASSERT_NE(nullptr, material->GetLinkedData());
    ProceduralTexture* colour = Output(material, 0);
    ProceduralTexture* green = Output(material, 1);
    EXPECT_TRUE(colour->HasBeenGenerated());
    EXPECT_TRUE(green->HasBeenGenerated());
    EXPECT_EQ(4, colour->GetDataWidth());
    EXPECT_EQ(4, colour->GetDataHeight());
    const TextureRecordingDevice::Upload* upload = m_Device.LastUploadOf(colour->GetTextureID());
    ASSERT_NE(nullptr, upload);
    EXPECT_EQ(kTexFormatRGBA32, upload->format);
    EXPECT_EQ(3, upload->mipCount);
    // Level 0 holds the colour input's default.
    EXPECT_EQ(Solid(16, {64, 128, 191, 255}), std::vector<uint8_t>(upload->data.begin(), upload->data.begin() + 64));
    EXPECT_EQ(Solid(16, {0, 255, 0, 255}), Level0(green));
    EXPECT_FALSE(GetSubstanceSystem()->IsProcessing(material));
    // Finished results leave this list when they are integrated, so it is empty once the material
    // has been uploaded.
    EXPECT_EQ(0u, GetSubstanceSystem()->GetFinishedCount());
}

TEST_F(SubstanceSystemTest, AChangedInputRegeneratesOnlyTheOutputsItAlters)
{
    ProceduralMaterial* material = GeneratedMaterial(NewArchive());
    const size_t uploads = m_Device.uploads.size();
    material->SetProceduralColor("colour", ColorRGBAf(1, 0, 0, 1));
    material->RebuildTexturesImmediately();
    // One more upload for two outputs: green does not depend on the colour input and must not be
    // sent again.
    ASSERT_EQ(uploads + 1, m_Device.uploads.size());
    const TextureRecordingDevice::Upload& upload = m_Device.uploads.back();
    EXPECT_EQ(Output(material, 0)->GetTextureID(), upload.textureID);
    // Same size and format: the device texture is reused.
    EXPECT_EQ(0u, upload.mode);
    EXPECT_EQ(Solid(1, {255, 0, 0, 255}), std::vector<uint8_t>(upload.data.begin(), upload.data.begin() + 4));
    // Nothing changed: the pass pushes nothing and uploads nothing.
    ProceduralTextureKit::ClearCallLog();
    material->RebuildTexturesImmediately();
    EXPECT_EQ(uploads + 1, m_Device.uploads.size());
    // The log was cleared just before the second rebuild, so a PushOutputs call found here would
    // belong to the pass that had nothing to do.
    for (const std::string& call : ProceduralTextureKit::CallLog())
        EXPECT_EQ(std::string::npos, call.find("PushOutputs")) << call;
}

// Integer inputs reach the kit as whole numbers cut towards zero.
TEST_F(SubstanceSystemTest, AnIntegerInputHoldingMinus2Point7IsPushedAsMinus2)
{
    // The package gets an integer input with identifier 3, the same number as the material's input
    // below, so that the pushed value has a place to arrive.
    ProceduralPackageDescription package = FixtureProceduralPackage();
    package.inputs.push_back({3, kSubstanceInputInteger, {0, 0, 0, 0}});
    ProceduralMaterial* material = NewMaterial(NewArchive(package));
    SubstanceInput count;
    count.name = "count";
    count.type = 4;
    count.internalType = kSubstanceInputInteger;
    count.internalIdentifier = 3;
    // One value on each side of zero separates the ways of rounding: cutting gives -2 and 2,
    // rounding down would give -3 and 2, and rounding to nearest -3 and 3.
    count.scalar[0] = -2.7f, count.scalar[1] = 2.7f;
    count.alteredTexturesUID = {kColourOutput};
    material->GetInputs().push_back(count);
    material->AwakeAfterLoad(0);
    GetSubstanceSystem()->WaitForMaterial(material);
    ASSERT_FALSE(material->HasSubstanceFlag(kProceduralFlagBroken)) << (Messages().empty() ? "" : Messages()[0]);
    std::vector<std::string> pushes;
    // Keeps the input pushes that contain the type number 4, which leaves out the pushes for the
    // fixture's other inputs.
    for (const std::string& call : ProceduralTextureKit::CallLog())
        if (call.rfind("SubstanceEngineApi::PushInput 0 ", 0) == 0 && call.find(" 4 ") != std::string::npos)
            pushes.push_back(call);
    ASSERT_EQ(1u, pushes.size());
    EXPECT_NE(std::string::npos, pushes[0].find(" 4 -2 2 0 0")) << pushes[0];
    EXPECT_EQ(0, CountLogged("Failed to apply substance input"));
}

TEST_F(SubstanceSystemTest, AFailedKitStartCachesAndUploadsNothing)
{
    ProceduralMaterial* material = NewMaterial(NewArchive(), {kColourOutput, kGreenOutput}, kProceduralLoadingCache);
    // The hash is part of the name of the cache entry, so the path checked at the end belongs to
    // this material.
    material->SetHash(SubstanceHash128{{7}});
    // The budget's own start goes first; the computation's start fails.
    ProceduralTextureKit::FailCall("SubstanceEngineApi::Start", kSubstanceErrorInjected, 1);
    material->AwakeAfterLoad(0);
    GetSubstanceSystem()->WaitForMaterial(material);
    EXPECT_EQ(1, CountLogged("Failed to start substance computation"));
    EXPECT_FALSE(Output(material, 0)->HasBeenGenerated());
    // After a successful write the material would have switched to generating. Staying on the
    // cache setting shows that the failed result was not taken for a finished one.
    EXPECT_EQ(kProceduralLoadingCache, material->GetLoadingBehavior());
    EXPECT_FALSE(IsDirectoryCreated(ProceduralCacheEntryPath(*material, false)));
}

TEST_F(SubstanceSystemTest, GetPixels32CopiesLevelZeroOnlyIntoADestinationItFits)
{
    ProceduralMaterial* material = NewMaterial(NewArchive());
    material->SetSubstanceFlag(kProceduralFlagReadable);
    material->AwakeAfterLoad(0);
    GetSubstanceSystem()->WaitForMaterial(material);
    ProceduralTexture* colour = Output(material, 0);
    std::vector<ColorRGBA32> pixels(16);
    ASSERT_TRUE(colour->GetPixels32(pixels.data(), pixels.size()));
    EXPECT_EQ(ColorRGBA32(64, 128, 191, 255), pixels[0]);
    EXPECT_EQ(ColorRGBA32(64, 128, 191, 255), pixels[15]);
    // One pixel fewer than the 16 of a 4 x 4 level. The known fill colour shows that a refused
    // call does not write part of the image.
    std::vector<ColorRGBA32> small(15, ColorRGBA32(1, 2, 3, 4));
    EXPECT_FALSE(colour->GetPixels32(small.data(), small.size()));
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), small[0]);
    // Both messages tested below contain these words, so a count of zero means that a destination
    // that is too small is refused without either of them.
    EXPECT_EQ(0, CountLogged("should be set to"));

    colour->SetFormat(3);
    EXPECT_FALSE(colour->GetPixels32(pixels.data(), pixels.size()));
    EXPECT_EQ(1, CountLogged("Substance material should be set to RAW in order to use GetPixels32 on its texture outputs."));
    // Puts the format back so that the missing readable flag is the one remaining reason to
    // refuse, and the other message can be expected.
    colour->SetFormat(1);
    material->SetSubstanceFlag(kProceduralFlagReadable, false);
    EXPECT_FALSE(colour->GetPixels32(pixels.data(), pixels.size()));
    EXPECT_EQ(1, CountLogged("The isReadable property of Substance material should be set to true"));
}

TEST_F(SubstanceSystemTest, LoadingBehaviourOneNeverTouchesTheCache)
{
    ProceduralMaterial* material = GeneratedMaterial(NewArchive());
    EXPECT_TRUE(Output(material, 0)->HasBeenGenerated());
    // The pixels were generated, yet no entry directory exists, so this loading behaviour does not
    // write to the cache either.
    EXPECT_FALSE(IsDirectoryCreated(ProceduralCacheEntryPath(*material, false)));
    EXPECT_FALSE(material->GetIsCachedDataAvailable());
}

TEST_F(SubstanceSystemTest, ATruncatedCacheFileIsDeletedAndOnlyItIsGeneratedAndWrittenAgain)
{
    SubstanceArchive* archive = NewArchive(ThreeOutputPackage());
    ProceduralMaterial* material = NewMaterial(archive, {kColourOutput, kGreenOutput, kBlueOutput}, kProceduralLoadingCache);
    SubstanceHash128 hash;
    // The bytes are written in decimal without padding: 1, 0 and 255 followed by thirteen zeros
    // give the directory name 10255 and then 13 zeros. A hexadecimal name would hold ff in place
    // of 255.
    hash.bytes[0] = 1, hash.bytes[2] = 255;
    material->SetHash(hash);
    material->AwakeAfterLoad(0);
    GetSubstanceSystem()->WaitForMaterial(material);
    // Written once, then the material stops using the cache.
    EXPECT_EQ(kProceduralLoadingGenerate, material->GetLoadingBehavior());
    const std::string entry = ProceduralCacheEntryPath(*material, false);
    EXPECT_NE(std::string::npos, entry.find("/102550000000000000"));
    ASSERT_TRUE(material->GetIsCachedDataAvailable());
    CacheInfo info;
    ASSERT_TRUE(ReadCacheInfoFile(entry, info, true));
    // Sorted first, so the check is about which files are listed and not about the order in which
    // they were recorded.
    std::sort(info.names.begin(), info.names.end());
    EXPECT_EQ((std::vector<std::string>{"10.cache", "11.cache", "12.cache"}), info.names);
    const std::vector<uint8_t> green = ReadFile(entry + "/11.cache");
    // A header of 16 bytes is followed by the whole mip chain: 16 + 4 + 1 pixels are 21, and at
    // four bytes each that makes 84.
    ASSERT_EQ(16u + 84u, green.size());
    // The length of the pixel data is stored from byte 12 on, lowest byte first.
    EXPECT_EQ(84u, uint32_t(green[12]) | uint32_t(green[13]) << 8);

    // The first file now holds other pixels (read back as they are), the second is cut short.
    std::vector<uint8_t> colour = ReadFile(entry + "/10.cache");
    // Starts after the header, so the sizes stay right and the file still passes as valid. The
    // colour 0x33 cannot come from the kit, so finding it in the upload proves that the file was
    // read.
    for (size_t i = 16; i < colour.size(); ++i)
        colour[i] = 0x33;
    WriteFile(entry + "/10.cache", colour);
    WriteFile(entry + "/11.cache", std::vector<uint8_t>(green.begin(), green.end() - 1));
    // One bad file is enough for the cached data as a whole to count as unavailable, even though
    // the other files can still be used one by one.
    EXPECT_FALSE(material->GetIsCachedDataAvailable());

    // The first pass left the material on the generate setting, and without this line the rebuild
    // would ignore the cache files.
    material->SetLoadingBehavior(kProceduralLoadingCache);
    // Forgetting the uploaded sizes makes the outputs due again. With unchanged inputs and known
    // sizes the rebuild would have nothing to do.
    for (ProceduralTexture* texture : material->GetResolvedTextures())
        texture->ResetUploadedSize();
    ProceduralTextureKit::ClearCallLog();
    material->RebuildTexturesImmediately();
    EXPECT_EQ(Solid(16, {0x33, 0x33, 0x33, 0x33}), Level0(Output(material, 0)));
    EXPECT_EQ(Solid(16, {0, 255, 0, 255}), Level0(Output(material, 1)));
    // Only the bad output was computed.
    int pushes = 0;
    for (const std::string& call : ProceduralTextureKit::CallLog())
        if (call.rfind("SubstanceEngineApi::PushOutputs 2 ", 0) == 0)
        {
            ++pushes;
            EXPECT_EQ("SubstanceEngineApi::PushOutputs 2 " + std::to_string(Output(material, 1)->GetSubstanceCurrentTextureUID()), call);
        }
    EXPECT_EQ(1, pushes);
    // The regenerated file is the same byte for byte as before the cut.
    EXPECT_EQ(green, ReadFile(entry + "/11.cache"));
    // The altered pixels are still on disk, so a file that was read successfully is not written
    // again.
    EXPECT_EQ(colour, ReadFile(entry + "/10.cache"));
    EXPECT_TRUE(material->GetIsCachedDataAvailable());
}

// Kept in a function static so that the lambda given to the cache, which captures nothing, can
// reach it. It outlives a single test, so the user has to clear it first.
std::vector<std::string>& MarkedPaths()
{
    static std::vector<std::string> paths;
    return paths;
}

TEST_F(SubstanceSystemTest, ACacheFileWhosePixelCountDisagreesWithItsRecordIsRefused)
{
    ProceduralMaterial* material = NewMaterial(NewArchive(), {kColourOutput}, kProceduralLoadingCache);
    MarkedPaths().clear();
    SetCacheBackupAttributeFunctions([](const std::string& path) { MarkedPaths().push_back(path); }, nullptr);
    material->AwakeAfterLoad(0);
    GetSubstanceSystem()->WaitForMaterial(material);
    // Removes the recording function right after the first write, so the second write further down
    // is not recorded and later tests do not inherit it.
    SetCacheBackupAttributeFunctions(nullptr, nullptr);
    const std::string path = ProceduralCacheEntryPath(*material, false) + "/10.cache";
    // Written files are kept out of the device's backups.
    EXPECT_EQ(std::vector<std::string>{path}, MarkedPaths());
    std::vector<uint8_t> bytes = ReadFile(path);
    ASSERT_EQ(100u, bytes.size());
    // Twice the width, with a length that still matches N: the check is on the mip chain too.
    bytes[4] = 8;
    // An 8 x 4 image needs 32 + 8 + 2 + 1 = 43 pixels, or 172 bytes, while the file still holds
    // 84. The length in the header agrees with the file size, so comparing those two would miss
    // the error.
    WriteFile(path, bytes);
    EXPECT_FALSE(material->GetIsCachedDataAvailable());
    material->SetLoadingBehavior(kProceduralLoadingCache);
    Output(material, 0)->ResetUploadedSize();
    material->RebuildTexturesImmediately();
    EXPECT_EQ(4, Output(material, 0)->GetDataWidth());
    EXPECT_EQ(100u, ReadFile(path).size());
    // Byte 4 holds the width again, so the refused file was replaced and not merely skipped.
    EXPECT_EQ(4, ReadFile(path)[4]);
}

TEST_F(SubstanceSystemTest, AnOutputThatIsNotRoutedIsIgnoredSilently)
{
    ProceduralMaterial* material = GeneratedMaterial(NewArchive());
    // With the routing empty, the callback below reports an output that no texture is waiting for.
    // Such a report must pass without a message.
    GetSubstanceSystem()->GetOutputRouting().clear();
    Messages().clear();
    SubstanceSystem::OnOutputComputed(material->GetRenderHandle(), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SubstanceSystemTest, DestroyingAMaterialDuringItsGenerationWaitsForTheGenerationToEnd)
{
    ProceduralMaterial* material = GeneratedMaterial(NewArchive());
    std::atomic<bool> removed(false);
    const bool current = HoldInItsGeneration(material);
    // Removal runs on its own thread because it blocks until the generation ends, and this thread
    // holds the lock that the generation is waiting for.
    std::thread remover([&] {
        GetSubstanceSystem()->RemoveMaterial(material);
        removed = true;
    });
    Thread::Sleep(0.05);
    // Has to be sampled before the unlock, as removal may finish at any moment after it.
    const bool removedEarly = removed.load();
    GetProceduralInputsLock().Unlock();
    // The thread is joined before the first check. Leaving the test with a running std::thread
    // object would end the whole program.
    remover.join();
    EXPECT_TRUE(current);
    EXPECT_FALSE(removedEarly);
    EXPECT_TRUE(removed.load());
    EXPECT_TRUE(material->HasSubstanceFlag(kProceduralFlagRemoved));
    EXPECT_EQ(nullptr, GetSubstanceSystem()->GetCurrentMaterial());
}

TEST_F(SubstanceSystemTest, PlayerHooksAreFilledWhileTheSystemLives)
{
    EXPECT_NE(nullptr, GetPlayerLoopStages().substanceWakeAndIntegrate);
    PreloadQueueServices& services = GetPreloadQueueServices();
    EXPECT_NE(nullptr, services.substanceUpdate);
    EXPECT_NE(nullptr, services.substanceWakeAndIntegrate);
    EXPECT_NE(nullptr, services.substanceAdvanceLoadCounter);
    EXPECT_NE(nullptr, services.substanceWaitForLoadMaterials);
    // Advancing the counter opens a new load batch, the number that materials are stamped with
    // when they are made.
    const int batch = GetSubstanceSystem()->GetLoadBatch();
    services.substanceAdvanceLoadCounter();
    EXPECT_EQ(batch + 1, GetSubstanceSystem()->GetLoadBatch());
}

TEST_F(SubstanceSystemTest, ALevelLoadWaitsOnThePreloadThreadUntilItsMaterialsGenerated)
{
    PreloadQueueServices& services = GetPreloadQueueServices();
    // Advanced before the material is made, so its stamp belongs to the new batch, the one the
    // preload thread waits for.
    services.substanceAdvanceLoadCounter();
    ProceduralMaterial* material = NewMaterial(NewArchive());
    EXPECT_EQ(GetSubstanceSystem()->GetLoadBatch(), material->GetLoadBatchStamp());
    material->AwakeAfterLoad(0);
    EXPECT_FALSE(services.substanceUpdate());
    std::atomic<bool> done(false);
    float progress = 0.25f;
    std::thread preload([&] {
        services.substanceWaitForLoadMaterials(&progress);
        done = true;
    });
    // The main thread has to keep integrating while the other thread waits, because finished
    // outputs are uploaded here. Blocking in join at once would leave both threads waiting for
    // each other.
    for (int i = 0; i < 10000 && !done; ++i)
    {
        GetPlayerLoopStages().substanceWakeAndIntegrate();
        Thread::Sleep(0.001);
    }
    preload.join();
    EXPECT_TRUE(done.load());
    EXPECT_TRUE(Output(material, 0)->HasBeenGenerated());
    EXPECT_TRUE(services.substanceUpdate());
    // Read after the join, so the other thread is done with it. The wait leaves the progress value
    // it was given unchanged.
    EXPECT_FLOAT_EQ(0.25f, progress);
}

TEST_F(SubstanceSystemTest, StoppingDropsTheWaitingRequestsAndPendingInputsAreDroppedEachIntegration)
{
    ProceduralMaterial* material = GeneratedMaterial(NewArchive());
    SubstanceSystem& system = *GetSubstanceSystem();
    SettleWorker();
    // The material is linked, so the value goes into the list of pending inputs and is counted
    // there. The integration drops it because no rebuild was requested.
    material->SetProceduralFloat("colour", 0.5f);
    EXPECT_EQ(1u, system.GetPendingInputCount());
    system.WakeAndIntegrate(false);
    EXPECT_EQ(0u, system.GetPendingInputCount());
    // The integration woke the worker for the change it then dropped.
    SettleWorker();
    material->RebuildTextures();
    material->RebuildTextures();
    // Two requests for the same material share one place in the queue. It stays there because no
    // integration has woken the worker since.
    EXPECT_EQ(1u, system.GetWaitingCount());
    system.ClearWaiting();
    EXPECT_EQ(0u, system.GetWaitingCount());
    EXPECT_FALSE(system.IsProcessing(material));
}

TEST_F(SubstanceSystemTest, ProcessorUsageSetsTheWorkerPriority)
{
    SubstanceSystem& system = *GetSubstanceSystem();
    EXPECT_EQ(1, system.GetProcessorUsage());
    // Pairs of usage and thread priority. Usage 0 and 1 share priority 0, and 2 and 3 share
    // priority 2, so the usage has to be remembered apart from the priority. The last row returns
    // to the starting value of 1.
    const int cases[][2] = {{2, 2}, {0, 0}, {3, 2}, {1, 0}};
    for (const auto& c : cases)
    {
        system.SetProcessorUsage(c[0]);
        EXPECT_EQ(c[0], system.GetProcessorUsage());
        EXPECT_EQ(c[1], system.GetWorkerThread().GetPriority()) << c[0];
    }
}

TEST_F(SubstanceSystemTest, TheBudgetRecordCarriesTheWorkLevelAndTheIdleCacheSize)
{
    ProceduralMaterial* material = GeneratedMaterial(NewArchive());
    SubstanceSystem& system = *GetSubstanceSystem();
    const struct
    {
        int level;
        bool working;
        // Level 0 allows 64 MiB and level 2 allows 256 MiB. Level 3 writes 0, which stands for no
        // limit, and the unknown level 7 is treated like level 0. An idle material gets 1, the
        // smallest value that does not mean unlimited.
        uint32_t budget;
    } cases[] = {{0, true, 67108864u}, {2, true, 268435456u}, {3, true, 0u}, {7, true, 67108864u}, {0, false, 1u}};
    for (const auto& c : cases)
    {
        material->SetCacheSizeLevel(c.level);
        system.SetMemoryBudget(material, c.working, false);
        const std::vector<uint8_t> record = ProceduralTextureKit::LastResources(material->GetRenderHandle());
        ASSERT_EQ(88u, record.size());
        uint32_t budget;
        // Copied out byte by byte because the record is a plain byte array, which a direct read as
        // a 32-bit number may not be allowed to access.
        std::memcpy(&budget, record.data() + 68, 4);
        EXPECT_EQ(c.budget, budget) << c.level << c.working;
    }
    material->SetCacheSizeLevel(1);
    // With the last argument set, the call first raises the work level by one, from 1 to 2, and
    // the material keeps the new level.
    system.SetMemoryBudget(material, true, true);
    EXPECT_EQ(2, material->GetCacheSizeLevel());
}

// Linked with a constant output size, the material is linked again when the size changes, and its
// outputs then follow the input.
TEST_F(SubstanceSystemTest, ChangingAConstantSizeLinksTheMaterialAgain)
{
    ProceduralMaterial* material = NewMaterial(NewArchive());
    // Set before loading, because the size is fixed into the binary when the material is linked.
    material->SetSubstanceFlag(kProceduralFlagConstantSizeAndSeed);
    material->AwakeAfterLoad(0);
    GetSubstanceSystem()->WaitForMaterial(material);
    ASSERT_NE(nullptr, material->GetLinkedData());
    EXPECT_EQ(4, Output(material, 0)->GetDataWidth());
    int constants = 0;
    // Adds one for each logged call that begins with this name, so the total shows that a single
    // input was made constant.
    for (const std::string& call : ProceduralTextureKit::CallLog())
        constants += call.rfind("SubstanceLinkerApi::SetConstantInput", 0) == 0;
    EXPECT_EQ(1, constants);

    // Sizes are powers of two: the former 2 gave 4 pixels, and 1 gives 2.
    material->SetProceduralVector("$outputsize", Vector4f(1, 1, 0, 0));
    material->RebuildTexturesImmediately();
    // The flag is cleared for the second link. The size is then an ordinary input, and later
    // changes do not need another link.
    EXPECT_FALSE(material->HasSubstanceFlag(kProceduralFlagConstantSizeAndSeed));
    EXPECT_FALSE(material->HasSubstanceFlag(kProceduralFlagBroken));
    ASSERT_NE(nullptr, material->GetLinkedData());
    EXPECT_EQ(2, Output(material, 0)->GetDataWidth());
    EXPECT_EQ(2, Output(material, 1)->GetDataHeight());
}

// The kit asks for more memory from inside a generation; the unlimited level is never left.
TEST_F(SubstanceSystemTest, OnlyALevelBelowThreeIsRaisedWhenTheKitAsksForMore)
{
    ProceduralMaterial* material = GeneratedMaterial(NewArchive());
    const int cases[][2] = {{0, 1}, {2, 3}, {3, 3}};
    // The material is held as the worker's current one, which is the situation in which the kit
    // makes this request.
    const bool current = HoldInItsGeneration(material);
    std::vector<int> levels;
    for (const auto& c : cases)
    {
        material->SetCacheSizeLevel(c[0]);
        SubstanceSystem::OnRaiseBudget(material->GetRenderHandle());
        // Results are collected and compared after the unlock, so that no assertion can leave the
        // test while the worker is still held.
        levels.push_back(material->GetCacheSizeLevel());
    }
    GetProceduralInputsLock().Unlock();
    GetSubstanceSystem()->WaitForMaterial(material);
    ASSERT_TRUE(current);
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_EQ(cases[i][1], levels[i]) << cases[i][0];
}

TEST_F(SubstanceSystemTest, DestroyingThePackageDropsItsMaterialsRequests)
{
    SubstanceArchive* archive = NewArchive();
    ProceduralMaterial* material = GeneratedMaterial(archive);
    material->SetProceduralColor("colour", ColorRGBAf(1, 1, 1, 1));
    // Leaves a request in the queue, so that deleting the package has something to drop.
    material->RebuildTextures();
    EXPECT_TRUE(GetSubstanceSystem()->IsProcessing(material));
    DeleteObject(archive);
    EXPECT_FALSE(GetSubstanceSystem()->IsProcessing(material));
    EXPECT_EQ(nullptr, material->GetPackage());
    // The material outlives its package but has nothing left to generate from, so it is marked as
    // unusable and its package pointer is cleared.
    EXPECT_TRUE(material->HasSubstanceFlag(kProceduralFlagBroken));
}
} // namespace
