// The skinning pass in vertices per second: 16 meshes of 4096 vertices (position, normal,
// tangent), each first moved by one blend-shape channel over all its vertices and then skinned
// by 1, 2 or 4 bones out of 32, as one skinning job per mesh over the job workers; against a
// single-threaded Eigen loop doing the same deformation mesh after mesh.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/SkinningJob.h"
#include "Runtime/Mesh/MeshTypes.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"

#include <benchmark/benchmark.h>

#if VARAV_HAVE_EIGEN
#include <Eigen/Dense>
#endif

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Builds one shared scene on first use and deforms it in two ways. The job benchmark fills one
// SkinningJob per mesh, submits them as a group and waits; the Eigen benchmark walks the same
// vertices, deltas and bones in plain loops. Both write into the scene's per-mesh output buffers,
// so they cannot run at the same time. The memory manager and job scheduler must be up before the
// first benchmark runs, which is why main is written out by hand.
const int kMeshes = 16;
const int kVertices = 4096;
const int kBones = 32;
// Ten floats: position at byte 0, normal at 12, tangent with its fourth component at 24. The loops
// below step by a literal 10 floats, so a new stride has to be changed there too.
const int kStride = 40;

struct Scene
{
    std::vector<float> vertices;  // kStride bytes a vertex, all meshes share them
    std::vector<BoneInfluence> skin4;
    std::vector<BoneInfluence2> skin2;
    std::vector<int> skin1;
    std::vector<Matrix4x4f> bones;
    BlendShapeData shapes;
    std::vector<std::vector<uint8_t>> outputs;

    Scene()
    {
        vertices.resize(size_t(kVertices) * kStride / 4);
        for (int v = 0; v < kVertices; ++v)
        {
            float* p = &vertices[size_t(v) * 10];
            // Positions wind along a spiral in z. The normal is (0, 0, 1) and the tangent (1, 0,
            // 0) with 1 as its fourth component.
            const float a = 0.01f * float(v);
            const float values[10] = {std::cos(a), std::sin(a), 0.001f * float(v), 0, 0, 1, 1, 0, 0, 1};
            std::memcpy(p, values, sizeof(values));
            BoneInfluence b{};
            for (int k = 0; k < 4; ++k)
            {
                // Offsets 0, 7, 14 and 21 stay distinct modulo 32, so a vertex never names a bone
                // twice: vertex 30 gets bones 30, 5, 12 and 19. The weights 0.4 + 3 * 0.2 sum to
                // 1.
                b.boneIndex[k] = (v + k * 7) % kBones;
                b.weight[k] = k == 0 ? 0.4f : 0.2f;
            }
            skin4.push_back(b);
            BoneInfluence2 b2{};
            b2.boneIndex[0] = b.boneIndex[0];
            b2.boneIndex[1] = b.boneIndex[1];
            // Keeps the first two bones of the four and scales their weights back to a sum of 1,
            // about 0.667 and 0.333.
            b2.weight[0] = 0.4f / 0.6f;
            b2.weight[1] = 0.2f / 0.6f;
            skin2.push_back(b2);
            skin1.push_back(b.boneIndex[0]);
            BlendShapeVertex delta;
            delta.vertex = Vector3f(0.01f, 0.02f, 0.03f);
            delta.normal = Vector3f(0.001f, 0, 0);
            delta.tangent = Vector3f(0, 0.001f, 0);
            // Each vertex has a delta of its own, so the blend shape is dense and touches the
            // whole mesh.
            delta.index = uint32_t(v);
            shapes.vertices.push_back(delta);
        }
        MeshBlendShape frame;
        frame.firstVertex = 0;
        frame.vertexCount = kVertices;
        frame.hasNormals = frame.hasTangents = true;
        shapes.shapes.push_back(frame);
        MeshBlendShapeChannel channel;
        channel.frameIndex = 0;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        // The channel's single frame counts as fully applied at 100, so the weight of 50 used by
        // the jobs equals the factor 0.5 in the Eigen loop.
        shapes.fullWeights.push_back(100.0f);
        for (int b = 0; b < kBones; ++b)
        {
            Matrix4x4f m;
            m.SetTRS(Vector3f(0.1f * float(b), 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));
            // Adds a shear on top of the translation, so the 3x3 part is not just the identity.
            // Bone 7 moves x by 0.7 and adds 0.1 * x to y.
            m.m_Data[1] = 0.05f * float(b % 5);
            bones.push_back(m);
        }
        // A buffer per mesh lets the jobs write at the same time without sharing output memory.
        outputs.assign(kMeshes, std::vector<uint8_t>(size_t(kVertices) * kStride));
    }

    // The untyped pointer must be read with the layout that matches bonesPerVertex; any value
    // other than 4 or 2 yields the plain index array.
    const void* Influences(int bonesPerVertex) const
    {
        return bonesPerVertex == 4 ? static_cast<const void*>(skin4.data())
               : bonesPerVertex == 2 ? static_cast<const void*>(skin2.data())
                                     : static_cast<const void*>(skin1.data());
    }
};

Scene& GetScene()
{
    // Built on the first call, which comes from inside a benchmark and so after main has set up
    // memory. Both benchmarks call it ahead of their timed loop.
    static Scene scene;
    return scene;
}

void BM_SkinningJobs(benchmark::State& state)
{
    Scene& scene = GetScene();
    const int bonesPerVertex = int(state.range(0));
    SetSkinBlendShapesFunction(&SkinBlendShapes);
    JobScheduler* scheduler = GetJobScheduler();
    // Sized once and never grown, because the workers hold pointers to its elements.
    std::vector<SkinningJob> jobs(kMeshes);
    float weight = 50.0f;
    for (auto _ : state)
    {
        // The group is opened for exactly as many jobs as the loop below submits.
        const int group = scheduler->BeginGroup(kMeshes);
        for (int m = 0; m < kMeshes; ++m)
        {
            SkinningJob& job = jobs[size_t(m)];
            job.Clear();
            job.bonesPerVertex = bonesPerVertex;
            job.influences = scene.Influences(bonesPerVertex);
            job.boneCount = kBones;
            job.blendCount = 1;
            // The bone and blend counts are set before this call, and the copies into boneMatrices
            // and blendWeights need the buffers it provides.
            job.AllocateBuffers();
            std::memcpy(job.boneMatrices, scene.bones.data(), sizeof(Matrix4x4f) * kBones);
            job.blendWeights[0] = weight;
            job.blendShapes = &scene.shapes;
            job.inVertices = scene.vertices.data();
            job.outVertices = scene.outputs[size_t(m)].data();
            job.inStride = job.outStride = kStride;
            job.hasNormals = job.hasTangents = true;
            job.normalOffset = 12;
            job.tangentOffset = 24;
            job.vertexCount = kVertices;
            // A worker may start on the job at once, so every field has to be filled in by now.
            scheduler->SubmitJob(group, &SkinningJob::Run, &job, nullptr);
        }
        // The jobs' buffers may only be freed, and the jobs refilled in the next iteration, after
        // all workers are done.
        scheduler->WaitForGroup(group);
        for (SkinningJob& job : jobs)
            job.FreeOutput();
        benchmark::DoNotOptimize(scene.outputs[0].data());
    }
    // The count is per iteration, 16 * 4096 = 65,536 vertices; the flag multiplies it by the
    // iterations and divides by the time.
    state.counters["vertices/s"] = benchmark::Counter(double(kMeshes) * kVertices, benchmark::Counter::kIsIterationInvariantRate);
}
// Wall-clock time is used because the skinning runs on workers, whose CPU time the calling
// thread's clock would not show.
BENCHMARK(BM_SkinningJobs)->Arg(1)->Arg(2)->Arg(4)->UseRealTime();

#if VARAV_HAVE_EIGEN
void BM_EigenSingleThread(benchmark::State& state)
{
    Scene& scene = GetScene();
    const int bonesPerVertex = int(state.range(0));
    std::vector<Eigen::Matrix4f, Eigen::aligned_allocator<Eigen::Matrix4f>> bones;
    for (const Matrix4x4f& m : scene.bones)
        bones.push_back(Eigen::Map<const Eigen::Matrix4f>(m.m_Data));
    std::vector<float> blended(scene.vertices.size());
    const float weight = 0.5f;
    for (auto _ : state)
    {
        for (int m = 0; m < kMeshes; ++m)
        {
            // Starts again from the undeformed vertices; otherwise the deltas would add up from
            // mesh to mesh. The sizes match, so the storage is reused.
            blended = scene.vertices;
            for (const BlendShapeVertex& d : scene.shapes.vertices)
            {
                float* v = &blended[size_t(d.index) * 10];
                Eigen::Map<Eigen::Vector3f>(v) += weight * Eigen::Vector3f(d.vertex.x, d.vertex.y, d.vertex.z);
                Eigen::Map<Eigen::Vector3f>(v + 3) += weight * Eigen::Vector3f(d.normal.x, d.normal.y, d.normal.z);
                Eigen::Map<Eigen::Vector3f>(v + 6) += weight * Eigen::Vector3f(d.tangent.x, d.tangent.y, d.tangent.z);
            }
            float* out = reinterpret_cast<float*>(scene.outputs[size_t(m)].data());
            for (int v = 0; v < kVertices; ++v)
            {
                // The four-bone table serves all three cases: its first index equals the one-bone
                // table's, and its first two match the two-bone table once the weights are
                // rescaled.
                const BoneInfluence& b = scene.skin4[size_t(v)];
                Eigen::Matrix4f blend;
                if (bonesPerVertex == 1)
                    blend = bones[size_t(b.boneIndex[0])];
                else if (bonesPerVertex == 2)
                    blend = bones[size_t(b.boneIndex[0])] * (0.4f / 0.6f) + bones[size_t(b.boneIndex[1])] * (0.2f / 0.6f);
                else
                    blend = bones[size_t(b.boneIndex[0])] * b.weight[0] + bones[size_t(b.boneIndex[1])] * b.weight[1] +
                            bones[size_t(b.boneIndex[2])] * b.weight[2] + bones[size_t(b.boneIndex[3])] * b.weight[3];
                const float* in = &blended[size_t(v) * 10];
                float* o = out + size_t(v) * 10;
                // Normals and tangents go through the same 3x3 part as positions, without
                // translation and without being normalized again.
                const Eigen::Matrix3f rotation = blend.topLeftCorner<3, 3>();
                Eigen::Map<Eigen::Vector3f> position(o), normal(o + 3), tangent(o + 6);
                position = rotation * Eigen::Map<const Eigen::Vector3f>(in) + blend.topRightCorner<3, 1>();
                normal = rotation * Eigen::Map<const Eigen::Vector3f>(in + 3);
                tangent = rotation * Eigen::Map<const Eigen::Vector3f>(in + 6);
                o[9] = in[9];
            }
        }
        benchmark::DoNotOptimize(scene.outputs[0].data());
    }
    state.counters["vertices/s"] = benchmark::Counter(double(kMeshes) * kVertices, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EigenSingleThread)->Arg(1)->Arg(2)->Arg(4)->UseRealTime();
#endif
} // namespace

int main(int argc, char** argv)
{
    // Thread, memory and scheduler come up in this order before any benchmark can build the scene
    // or submit a job, and the scheduler goes down only after the last run.
    Thread::SetCurrentThreadAsMain();
    InitializeMemory();
    CreateJobScheduler();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyJobScheduler();
    return 0;
}
