// Sub-program selection by keyword set: a cache hit against a std::unordered_map from mask to
// sub-program, and the scoring of a miss over 64 variants against a plain popcount loop over the
// same masks (the floor of any scoring over them).

#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

#include "Runtime/Shaders/Program.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <random>
#include <unordered_map>
#include <vector>

using namespace ShaderLang;

namespace
{
// One set of 64 variants shared by all four benchmarks. The device is declared first, so it is
// constructed before the program and outlives the Release in the destructor.
struct Variants
{
    Variants() : device(kGfxRendererNull)
    {
        RegisterProgramDeviceHooks();
        program = VARAV_NEW(Program, kMemShader)();
        // A fixed seed gives the same masks on every run, which keeps timings comparable.
        std::mt19937_64 random(7);
        for (int i = 0; i < 64; ++i)
        {
            // Up to four of the first 24 keywords, as real variant sets look.
            uint64_t mask = 0;
            // Draws may fall on the same bit, so a mask has between one and four bits set.
            for (int k = 0; k < 4; ++k)
                mask |= uint64_t(1) << (random() % 24);
            masks.push_back(mask);
            SubProgram* sub = VARAV_NEW(SubProgram, kMemShader)();
            sub->CreateParams(false);
            program->AddSubProgram(sub, ShaderKeywordSet(mask));
            // emplace keeps the first entry, so if a mask comes up twice the earlier sub-program
            // stays in the map.
            baseline.emplace(mask, sub);
        }
        // Two exact masks, one with bit 0 added, one empty, and two near matches in all counting
        // the last, whose bit 30 lies outside the 24 keywords and so belongs to no variant.
        requests = {masks[3], masks[17] | 1, masks[40], 0, masks[63] | (uint64_t(1) << 30)};
        // Selects each request once so that the timed loop finds it cached, and gives the map an
        // answer for requests that are no variant's mask.
        for (uint64_t r : requests)
        {
            program->SelectSubProgram(ShaderKeywordSet(r));
            baseline.emplace(r, program->ScoreSubPrograms(ShaderKeywordSet(r)));
        }
    }
    ~Variants() { program->Release(); }

    ScopedRecordingGfxDevice device;
    Program* program;
    std::vector<uint64_t> masks;
    std::vector<uint64_t> requests;
    std::unordered_map<uint64_t, SubProgram*> baseline;
};

Variants& Shared()
{
    static Variants v;
    return v;
}

void BM_SelectSubProgramCacheHit(benchmark::State& state)
{
    Variants& v = Shared();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(v.program->SelectSubProgram(ShaderKeywordSet(v.requests[i])));
        // Wraps by comparison, since five requests rule out a bit mask and a division would add to
        // a very short loop.
        i = i + 1 == v.requests.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_SelectSubProgramCacheHit);

void BM_UnorderedMapHit(benchmark::State& state)
{
    Variants& v = Shared();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(v.baseline.find(v.requests[i])->second);
        i = i + 1 == v.requests.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_UnorderedMapHit);

// Calls the scoring directly, so no cached answer can be returned.
void BM_SelectSubProgramMiss64(benchmark::State& state)
{
    Variants& v = Shared();
    uint64_t r = 0x123456;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(v.program->ScoreSubPrograms(ShaderKeywordSet(r)));
        // Steps to a new request with unsigned arithmetic that wraps at 64 bits. The popcount loop
        // uses the same start and step, so both score the same sequence.
        r = r * 6364136223846793005ull + 1442695040888963407ull;
    }
}
BENCHMARK(BM_SelectSubProgramMiss64);

void BM_PlainPopcountLoop64(benchmark::State& state)
{
    Variants& v = Shared();
    uint64_t r = 0x123456;
    for (auto _ : state)
    {
        int best = 0, bestScore = 0;
        for (size_t i = 0; i < v.masks.size(); ++i)
        {
            const uint64_t k = v.masks[i];
            // Adds 1 for each shared keyword and takes off 16 for each one the variant has but the
            // request lacks. With request 0b0111, mask 0b0011 scores 2 and mask 0b1001 scores 1 -
            // 16 = -15. Masks have at most four bits, so one unwanted keyword outweighs all
            // matches.
            const int score = std::popcount(r & k) - 16 * std::popcount(k & ~r);
            // The first mask is taken even with a negative score; after that a tie keeps the
            // earlier one.
            if (i == 0 || score > bestScore)
            {
                best = int(i);
                bestScore = score;
            }
        }
        benchmark::DoNotOptimize(best);
        r = r * 6364136223846793005ull + 1442695040888963407ull;
    }
}
BENCHMARK(BM_PlainPopcountLoop64);
} // namespace

BENCHMARK_MAIN();
