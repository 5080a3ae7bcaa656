/*
 * Exercises the device's shared behaviour, from identifiers and statistics to plugin events,
 * start-up and skinning, mostly through a recording device that logs the names of calls made on
 * it. ScopedRecordingGfxDevice also makes that device the current one, so free functions such as
 * ApplyTextureUnitRecord reach it. Much of the state is process-wide: the texture map, plugin
 * callbacks, creation hooks and player loop stages. Tests that change these put them back or clear
 * them, so that the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinningJob.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace
{
TEST(GfxDeviceIdentifiers, TextureIDsAreDistinctAcrossThreadsAndStartAt11)
{
    ScopedRecordingGfxDevice device;
    // The counter is process-wide: the first id of this process is 11 when nothing took one yet.
    const int first = device->AllocateTextureID();
    EXPECT_GE(first, 11);

    const int kThreads = 8;
    const int kPerThread = 1000;
    // Each thread appends to its own vector, and the outer vector has its full size before the
    // first thread starts, so the threads share nothing but the id counter.
    std::vector<std::vector<int>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                taken[t].push_back(GetGfxDeviceForResources().AllocateTextureID());
        });
    // The vectors may be read only once all threads have ended.
    for (std::thread& t : threads)
        t.join();

    std::set<int> all;
    for (const std::vector<int>& ids : taken)
    {
        // Ids grow within a thread, but is_sorted accepts equal neighbours; duplicates show up in
        // the set instead, which must end with 8 * 1000 = 8,000 members.
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        all.insert(ids.begin(), ids.end());
    }
    EXPECT_EQ(all.size(), size_t(kThreads * kPerThread));
    // The first id was taken before the threads started, so a counter that only rises puts all of
    // theirs above it.
    EXPECT_GT(*all.begin(), first);
    EXPECT_GE(*all.begin(), 11);

    const ComputeBufferID a = device->AllocateComputeBufferID();
    EXPECT_EQ(device->AllocateComputeBufferID(), a + 1);
}

TEST(GfxDeviceIdentifiers, NativeNamesComeFromTheTextureMap)
{
    ScopedRecordingGfxDevice device;
    const int id = device->AllocateTextureID();
    // An id that has no entry in the map reads as 0, as it does again after the Erase below.
    EXPECT_EQ(device->GetNativeTextureID(id), 0);
    device->UpdateExternalTexture(id, 77);
    EXPECT_EQ(device->GetNativeTextureID(id), 77);
    device->UpdateExternalTexture(id, 78);
    EXPECT_EQ(device->GetNativeTextureID(id), 78);
    EXPECT_EQ(GetTextureIDToNameMap().FindValue(id), 78);
    // The pointer query does not consult the map: it gives 0 even while the id has a native name.
    EXPECT_EQ(device->GetNativeTexturePointer(id), 0);
    EXPECT_EQ(device->RegisterNativeTexture(1234), 1234);
    GetTextureIDToNameMap().Erase(id);
    EXPECT_EQ(device->GetNativeTextureID(id), 0);
}

TEST(TextureIDToNameMap, KeepsEveryEntryThroughGrowthAndShrinking)
{
    TextureIDToNameMap map;
    EXPECT_EQ(map.BucketCount(), 32u);
    const int kCount = 5000;
    for (int i = 0; i < kCount; ++i)
    {
        // Room is made first, because InsertNoResize relies on the table having a free place.
        // Growing ahead of each insertion is also what keeps the half-full limit checked below.
        map.ResizeDelta(1);
        EXPECT_TRUE(map.InsertNoResize(11 + i, i * 3).second);
        // Never more than half full.
        EXPECT_LE(map.ElementCount() * 2, map.BucketCount());
    }
    const uint32_t grown = map.BucketCount();
    // At most half full with 5,000 entries means at least 10,000 buckets.
    EXPECT_GE(grown, uint32_t(2 * kCount));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(map.FindValue(11 + i), i * 3) << i;

    // Erase all but a few: the next insertion shrinks the table and keeps the survivors.
    for (int i = 0; i < kCount; ++i)
        if (i % 500 != 0)
            map.Erase(11 + i);
    map.ResizeDelta(1);
    map.InsertNoResize(-5, 9);
    EXPECT_LT(map.BucketCount(), grown);
    EXPECT_GE(map.BucketCount(), 32u);
    // The loop spared the multiples of 500 from 0 to 4,500, which are ten keys from 11 to 4,511;
    // key -5 makes eleven.
    EXPECT_EQ(map.size(), 11u);
    for (int i = 0; i < kCount; i += 500)
        EXPECT_EQ(map.FindValue(11 + i), i * 3);
    // Key 12 belongs to i = 1 and was erased, so it reads as 0 like a key that was never there.
    EXPECT_EQ(map.FindValue(12), 0);
    EXPECT_EQ(map.FindValue(-5), 9);

    TextureIDToNameMap copy;
    copy.CopyFrom(map);
    EXPECT_EQ(copy.size(), map.size());
    // The count shows that iteration passes over the free and erased buckets, and the lookup in
    // the source map shows that each pair was copied whole.
    int visited = 0;
    for (TextureIDToNameMap::iterator it = copy.begin(); it != copy.end(); ++it)
    {
        EXPECT_EQ(map.FindValue(it->first), it->second);
        ++visited;
    }
    EXPECT_EQ(visited, 11);
}

TEST(GfxDeviceBase, RecordingOperationsAndTheMainThreadShaderCallOnlyLog)
{
    ScopedRecordingGfxDevice device;
    ScopedLogCapture log;
    GfxFloatRef f;
    GfxColorRef c;
    // Null states and property sheets are fine for these calls, since they end in a log message
    // and use none of their arguments.
    device->RecordSetBlendState(nullptr, f, nullptr);
    device->RecordSetMaterial(c, c, c, c, f, nullptr);
    device->RecordSetColor(c, nullptr);
    device->RecordEnableFog(1, f, f, f, c, nullptr);
    device->SetShadersMainThread(nullptr, nullptr);
    EXPECT_EQ(log.Count("GfxDevice does not support recording"), 4);
    EXPECT_EQ(log.Count("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"), 1);
    // Four recording messages and one shader message make five, so nothing else was logged.
    EXPECT_EQ(log.Entries().size(), 5u);
    EXPECT_TRUE(device->calls.empty());
}

TEST(GfxDeviceBase, StateRecordsAndFlags)
{
    ScopedRecordingGfxDevice device(kGfxRendererOpenGLES30);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES30);
    EXPECT_TRUE(device->IsThreadable());
    EXPECT_FALSE(device->IsRecording());
    EXPECT_EQ(device->GetStereoEnabled(), 0);
    EXPECT_EQ(device->GetBackBufferDepthFormat(), 0);
    EXPECT_EQ(device->GetDefaultRTFormat(), 0);
    EXPECT_EQ(device->GetDefaultHDRRTFormat(), 2);
    EXPECT_EQ(device->InsertFence(), 0u);
    EXPECT_TRUE(device->HandleInvalidState());
    // The array starts at 7 so that the 1s can only have come from the call.
    int size[2] = {7, 7};
    device->GetTextureSize(size);
    EXPECT_EQ(size[0], 1);
    EXPECT_EQ(size[1], 1);

    // Equal descriptions intern to one handle; One/Zero/One/Zero means no blending.
    GfxBlendState blend;
    // The operation alone does not turn blending on: with the default factors the source still
    // replaces the destination.
    blend.blendOp = kBlendOpSub;
    DeviceBlendState* a = device->MakeBlendState(blend);
    EXPECT_EQ(device->MakeBlendState(blend), a);
    EXPECT_FALSE(IsBlendingEnabled(a->sourceState));
    blend.dstBlend = kBlendOneMinusSrcAlpha;
    EXPECT_NE(device->MakeBlendState(blend), a);
    EXPECT_TRUE(IsBlendingEnabled(blend));
    GfxRasterState raster;
    EXPECT_FALSE(IsPolygonOffsetEnabled(raster));
    // A slope bias is enough to count as polygon offset, with the constant bias left at its
    // default.
    raster.slopeScaledDepthBias = 1.0f;
    EXPECT_TRUE(IsPolygonOffsetEnabled(raster));

    // The world-matrix type splits into normalisation and the odd-negative-scale flip.
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    // One integer carries both parts: the normalisation mode, which arrives as 2, and a separate
    // bit for the odd negative scale.
    device->SetWorldMatrixAndType(m.GetPtr(), int(kNormalizationFull) | int(kWorldMatrixOddNegativeScale));
    // Matrices are stored by column, so element 13 is the y translation.
    EXPECT_EQ(device->world[13], 2.0f);
    EXPECT_EQ(device->lastNormalization, 2);
    EXPECT_TRUE(device->lastOddNegativeScale);
    // The second MakeBlendState is logged as well although it returned the handle of the first:
    // the list records calls, not new states. Queries leave no entry.
    EXPECT_EQ(device->calls, (std::vector<std::string>{"MakeBlendState", "MakeBlendState", "MakeBlendState", "SetWorldMatrix",
                                                       "SetNormalizationAndFlip"}));

    // The inverse scale travels in the w component of the first instance vector; the other three
    // stay 0.
    device->SetInverseScale(0.5f);
    EXPECT_EQ(device->GetBuiltinParamValues().GetInstanceVectorParam(0), Vector4f(0, 0, 0, 0.5f));

    // The projection flip mirrors the built-in projection once per change.
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    // Elements 5 and 13 belong to the y row of a matrix stored by column, the row a vertical flip
    // negates: 2 becomes -2 and 0.25 becomes -0.25. If the repeated SetProjectionYFlip(true)
    // negated again, element 5 would be back at 2.
    values.GetWritableMatrixParam(kShaderMatGLmatrixProjection)[5] = 2.0f;
    values.GetWritableMatrixParam(kShaderMatGLmatrixProjection)[13] = 0.25f;
    device->SetProjectionYFlip(true);
    device->SetProjectionYFlip(true);
    EXPECT_TRUE(device->GetProjectionYFlip());
    EXPECT_EQ(values.GetVectorParam(kShaderVecProjectionParams).x, -1.0f);
    EXPECT_EQ(values.GetMatrixParam(kShaderMatGLmatrixProjection)[5], -2.0f);
    EXPECT_EQ(values.GetMatrixParam(kShaderMatGLmatrixProjection)[13], -0.25f);
    device->SetProjectionYFlip(false);
    EXPECT_EQ(values.GetVectorParam(kShaderVecProjectionParams).x, 1.0f);
    EXPECT_EQ(values.GetMatrixParam(kShaderMatGLmatrixProjection)[5], 2.0f);

    GraphicsCaps caps;
    caps.maxRenderTargetSize = 1024;
    g_GraphicsCaps = caps;
    // The limit is inclusive and holds for each side: 1,024 passes, and 1,025 fails even next to a
    // side of 16.
    EXPECT_TRUE(device->IsRenderTargetSizeValid(1024, 16));
    EXPECT_FALSE(device->IsRenderTargetSizeValid(16, 1025));
}

TEST(GfxDeviceBase, SetRenderTargetForwardsAndImmediateShapesDrawTheirVertices)
{
    ScopedRecordingGfxDevice device;
    RenderSurfaceHandle colors[1];
    device->SetRenderTarget(1, colors, RenderSurfaceHandle(), 0, -1);
    EXPECT_EQ(device->calls, std::vector<std::string>{"SetRenderTargets"});

    struct Case
    {
        // Shape 0 is the cube, six faces of four corners, or 24 vertices. Shape 2 stands for an
        // unknown value, which draws nothing and logs one message. The recorded list holds three
        // floats for each vertex, hence the division by 3.
        int shape;
        int vertices;
    } cases[] = {{0, 24}, {1, 108}, {2, 0}};
    for (const Case& c : cases)
    {
        device->immVertices.clear();
        ScopedLogCapture log;
        device->ImmediateShape(1, 2, 3, 0.5f, c.shape);
        EXPECT_EQ(int(device->immVertices.size()) / 3, c.vertices);
        EXPECT_EQ(log.Count("Unknown ImmediateShape"), c.vertices == 0 ? 1 : 0);
    }
    // The cube's first corner is (+s, -s, -s) from the centre.
    device->immVertices.clear();
    device->ImmediateShape(1, 2, 3, 0.5f, 0);
    EXPECT_EQ(device->immVertices[0], 1.5f);
    EXPECT_EQ(device->immVertices[1], 1.5f);
    EXPECT_EQ(device->immVertices[2], 2.5f);
}

TEST(GfxDeviceBase, PluginEventsInvalidateAroundEachCallback)
{
    ScopedRecordingGfxDevice device;
    device->ClearCalls();
    device->IssuePluginEvent(3);
    // With no callback registered the event does not touch the state at all, so there is nothing
    // to invalidate.
    EXPECT_TRUE(device->calls.empty());
    // A lambda without captures can still write to a static, so the result is kept in one.
    static int seen = 0;
    AddGfxPluginEventCallback([](int id) { seen = id; });
    device->IssuePluginEvent(5);
    // Callbacks are registered for the whole process; one left behind would also run for events of
    // later tests.
    ClearGfxPluginEventCallbacks();
    EXPECT_EQ(seen, 5);
    // One invalidation comes before the callback and one after it, as foreign code may expect and
    // leave any state.
    EXPECT_EQ(device->calls, (std::vector<std::string>{"InvalidateState", "InvalidateState"}));
}

TEST(GfxDeviceBase, TextureRecordsSetTheTransformOnlyOnUnitsBelowEight)
{
    ScopedRecordingGfxDevice device;
    TextureUnitRecord record;
    record.textureID = 12;
    // The flags pack the texture dimension and the identity-matrix bit into 16 bits.
    record.flags = uint16_t(int(kTexDim2D) | int(TextureUnitRecord::kIdentityMatrixBit));
    ApplyTextureUnitRecord(7, 0, record);
    ApplyTextureUnitRecord(8, 0, record);
    // Unit 7 yields the first two entries and unit 8 only the last: its texture is set, but its
    // transform is skipped.
    EXPECT_EQ(device->calls, (std::vector<std::string>{"SetTexture", "SetTextureTransform", "SetTexture"}));
}

TEST(GfxDeviceStatistics, SaveDrawRestoreKeepsRenderTextureBytes)
{
    ScopedRecordingGfxDevice device;
    GfxDeviceStats& stats = device->GetFrameStats();
    EXPECT_EQ(stats.GetScreenBytes(), 49152);
    stats.AddDrawCall(10, 30, 5);
    // Everything counted from here to RestoreStats is rolled back, including the batching figures.
    device->SaveStats();
    stats.AddDrawCall(2, 6, 1);
    // Render texture bytes describe memory that is held, not work done in a frame, so the restore
    // must keep this change; rolling it back would lose track of 4,096 bytes.
    stats.ChangeRenderTextureBytes(4096);
    device->AddBatchingStats(4, 12, 3);
    EXPECT_EQ(stats.GetDrawStats().drawCalls, 2);
    EXPECT_EQ(stats.GetDrawStats().batches, 1);
    device->RestoreStats();
    EXPECT_EQ(stats.GetDrawStats().drawCalls, 1);
    EXPECT_EQ(stats.GetDrawStats().triangles, 10);
    EXPECT_EQ(stats.GetDrawStats().primitives, 10);
    EXPECT_EQ(stats.GetDrawStats().vertices, 30);
    EXPECT_EQ(stats.GetDrawStats().drawTime, 5u);
    EXPECT_EQ(stats.GetDrawStats().batches, 0);
    EXPECT_EQ(stats.GetRenderTextureBytes(), 4096);
}

TEST(GfxDeviceStatistics, APlayerLoopFrameResetsTheCountersOnce)
{
    ScopedRecordingGfxDevice device;
    // Registration adds the reset stage to the process-wide player loop, which is why the stages
    // are emptied again after the frame.
    RegisterGfxDevicePlayerLoopStages();
    // A draw is counted beforehand so that the reset has something to clear.
    device->GetFrameStats().AddDrawCall(1, 3, 0);
    device->ClearCalls();
    CreateBehaviourManagers();
    PlayerLoop();
    DestroyBehaviourManagers();
    GetPlayerLoopStages() = PlayerLoopStages{};
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().drawCalls, 0);
    // The stage asks for the mode each time it runs, so one query means that it ran once in the
    // frame.
    EXPECT_EQ(device->CountCalls("GetFrameStatsMode"), 1);

    // A device that resets before rendering is not reset after presentation.
    device->frameStatsMode = 0;
    device->GetFrameStats().AddDrawCall(1, 3, 0);
    // The stage is called directly, without a player loop. With mode 0 it leaves the counters
    // alone, so the draw just counted is still there.
    ResetGfxDeviceFrameStatsStage();
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().drawCalls, 1);
}

// A stand-in surface for the shell's query.
int gApiLevel = 0;
// Both factories count here, so a case can tell that exactly one device was made, or none.
int gCreated = 0;
bool QuerySurface(void** context, int* width, int* height, int* api)
{
    *context = nullptr;
    *width = 320;
    *height = 200;
    *api = gApiLevel;
    // The query succeeds at every level, so a case without a device fails because of the level
    // alone.
    return true;
}
GfxDevice* MakeES2()
{
    ++gCreated;
    // The caller owns the device; the test deletes it after each case.
    return new RecordingGfxDevice(kGfxRendererOpenGLES20Mobile);
}
GfxDevice* MakeES3()
{
    ++gCreated;
    return new RecordingGfxDevice(kGfxRendererOpenGLES30);
}

TEST(InitializeGfxDevice, MakesTheDeviceOfTheSurfacesApiLevel)
{
    GfxDevice* previous = GetGfxDeviceUnchecked();
    // This is a copy, while hooks below is a reference to the live table, so assigning the copy
    // back at the end undoes all the changes.
    GfxDeviceCreationHooks saved = GetGfxDeviceCreationHooks();
    // The hook lambdas capture nothing, so what they report goes into statics.
    static int screen[2];
    static int deferred = 0;
    GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
    hooks.queryMainGLSurface = &QuerySurface;
    hooks.setScreenSize = [](int w, int h) {
        screen[0] = w;
        screen[1] = h;
    };
    hooks.createGfxDeviceGLES20 = &MakeES2;
    hooks.createGfxDeviceGLES30 = &MakeES3;
    hooks.updateDeferredLightingSupport = [] { ++deferred; };

    struct Case
    {
        int api;
        int renderer; // 0: no device
    } cases[] = {{2, kGfxRendererOpenGLES20Mobile}, {3, kGfxRendererOpenGLES30}, {4, 0}, {1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.api);
        gApiLevel = c.api;
        gCreated = 0;
        deferred = 0;
        // Emptying the stages for each case keeps a registration made by an earlier one from being
        // taken for this one's.
        GetPlayerLoopStages() = PlayerLoopStages{};
        EXPECT_EQ(InitializeGfxDevice(), c.renderer != 0);
        // The device's per-frame reset joins the player loop.
        EXPECT_EQ(GetPlayerLoopStages().resetFrameStats != nullptr, c.renderer != 0);
        EXPECT_EQ(IsGfxDevicePresent(), c.renderer != 0);
        EXPECT_EQ(gCreated, c.renderer != 0 ? 1 : 0);
        EXPECT_EQ(deferred, c.renderer != 0 ? 1 : 0);
        EXPECT_EQ(screen[0], 320);
        if (c.renderer != 0)
        {
            EXPECT_EQ(GetGfxDevice().GetRenderer(), c.renderer);
        }
        // In the cases without a device the pointer is null and delete does nothing. Clearing the
        // pointer afterwards keeps the next case from seeing a deleted device.
        delete GetGfxDeviceUnchecked();
        SetGfxDevice(nullptr);
    }
    GetGfxDeviceCreationHooks() = saved;
    GetPlayerLoopStages() = PlayerLoopStages{};
    SetGfxDevice(previous);
}

TEST(GfxDeviceSkinning, JobsRunOnTheSchedulerIntoTheMappedBuffers)
{
    // The scheduler has to outlive the device that queues work on it, so the device sits in an
    // inner block that ends before DestroyJobScheduler.
    CreateJobScheduler();
    {
        ScopedRecordingGfxDevice device;
        const int kJobs = 6;
        const int kVertices = 50;
        // Each float equals its own index, so vertex v has x = 3 * v and expected results can be
        // read off the index.
        std::vector<float> source(kVertices * 3);
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = float(i);
        std::vector<int> influences(kVertices, 0);
        // The outputs start at -1, a value no skinned vertex takes, so a job that did not run
        // shows up.
        std::vector<std::vector<float>> outputs(kJobs, std::vector<float>(kVertices * 3, -1.0f));

        RecordingVBO* target = static_cast<RecordingVBO*>(device->CreateVBO());
        VertexBufferData data = {};
        data.streams[0] = StreamInfo{kShaderChannelMaskVertex, 0, 12, 0, 0};
        data.vertexCount = kVertices;
        std::vector<uint8_t> zero(kVertices * 12, 0);
        data.buffer = zero.data();
        target->UpdateVertexData(data);
        target->SetStreamMode(0, kStreamModeDynamic);

        // Six jobs write to plain memory and a seventh writes to the mapped vertex buffer.
        device->BeginSkinningJobs(kJobs + 1);
        for (int j = 0; j <= kJobs; ++j)
        {
            SkinningJob job;
            job.Clear();
            job.bonesPerVertex = 1;
            job.boneCount = 1;
            job.vertexCount = kVertices;
            job.inVertices = source.data();
            job.inStride = job.outStride = 12;
            job.influences = influences.data();
            // The bone count is set before the allocation and the matrices are filled in after it,
            // because boneMatrices points into the allocated buffer.
            job.AllocateBuffers();
            // Each job moves its vertices by its own number along x, so output written by the
            // wrong job would not match.
            job.boneMatrices[0].SetTranslate(Vector3f(float(j), 0, 0));
            // The last job has no address yet: it is given a target instead, and its output is the
            // mapped stream of that buffer.
            job.outVertices = j < kJobs ? outputs[j].data() : nullptr;
            EXPECT_TRUE(device->AddSkinningJob(job, j < kJobs ? nullptr : target));
        }
        // This waits for the workers. The source, influence and output arrays must stay alive
        // until it returns, and results may be read only afterwards.
        device->EndSkinningJobs();
        for (int j = 0; j < kJobs; ++j)
            for (int v = 0; v < kVertices; ++v)
                EXPECT_EQ(outputs[j][v * 3], source[v * 3] + float(j));
        float mapped[3];
        // Vertex 7 starts at byte 12 * 7 = 84. Its source x is element 21, with the value 21, and
        // job 6 adds 6, so 27 is expected.
        std::memcpy(mapped, target->vertexBytes.data() + 12 * 7, 12);
        EXPECT_EQ(mapped[0], source[21] + float(kJobs));
        // The target is unmapped once by the end of the batch and not left mapped, as it must be
        // before it can be drawn.
        EXPECT_EQ(target->unmapCount, 1);
        EXPECT_FALSE(target->IsVertexStreamMapped(0));

        // Jobs beyond the count asked for run at once instead of moving the records the workers read.
        device->BeginSkinningJobs(1);
        // Three jobs follow a request for one, so the last two go past the reserved count.
        for (int j = 0; j < 3; ++j)
        {
            SkinningJob job;
            job.Clear();
            job.bonesPerVertex = 1;
            job.boneCount = 1;
            job.vertexCount = kVertices;
            job.inVertices = source.data();
            job.inStride = job.outStride = 12;
            job.influences = influences.data();
            job.AllocateBuffers();
            // These jobs move along y rather than x, so results left in the same outputs by the
            // first batch cannot pass the check.
            job.boneMatrices[0].SetTranslate(Vector3f(0, float(j + 1), 0));
            job.outVertices = outputs[j].data();
            EXPECT_TRUE(device->AddSkinningJob(job, nullptr));
        }
        device->EndSkinningJobs();
        // Element 150 - 2 = 148 is the y of the last vertex. Its source value is 148, so job 0
        // must give 149 and job 2 must give 151.
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(outputs[j][kVertices * 3 - 2], source[kVertices * 3 - 2] + float(j + 1));

        // A target that cannot be mapped drops the job and frees its buffer.
        target->failMapping = true;
        device->BeginSkinningJobs(1);
        SkinningJob job;
        job.Clear();
        job.boneCount = 1;
        job.AllocateBuffers();
        EXPECT_FALSE(device->AddSkinningJob(job, target));
        // On failure AddSkinningJob has released the allocation and cleared the pointer in the
        // caller's job, so the caller must not free it again.
        EXPECT_EQ(job.buffer, nullptr);
        // The batch is closed even though no job was accepted, so ending an empty batch has to
        // work too.
        device->EndSkinningJobs();
    }
    DestroyJobScheduler();
}
} // namespace
