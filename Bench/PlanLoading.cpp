// The floor plan's heaviest loading step: one level with one area of 20 elements, whose area
// picture and element atlas are 1024 x 1024 pictures read from the configuration database and
// decoded into textures on the pbuffer device, against the 16.7 ms of a frame at 60 Hz and
// against decoding the same two pictures with libpng and libjpeg alone. The whole loading (all
// its calls) is timed as well. The plan runs in the home client's world (Bench/PlanLoadingManaged).
//
//   BenchPlanLoading [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include "Tests/Runtime/Mono/Interaction/GuiWorld.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tools/HomeServer/DemoInstallation.h"

namespace
{
using varav::homeserver::DemoImage;

// Side of both pictures. DecodePicture also compares the managed side's answer with this number.
constexpr int kSide = 1024;
constexpr int kElements = 20;
constexpr int kScreen = 200;
// In seconds, the time by which PlanWorld::Frame advances the world.
constexpr double kFrame = 1.0 / 60.0;

// A drawing-like picture: soft gradients under a grid of walls and some grain, so that neither
// codec meets a trivially flat image.
std::vector<uint8_t> Pixels()
{
    std::vector<uint8_t> rgb(static_cast<size_t>(kSide) * kSide * 3);
    uint32_t seed = 12345;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            // A fixed seed and unsigned wrap-around give the same grain in each run, so the
            // encoded sizes stay comparable.
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, shifted to -8 to 7.
            const int grain = static_cast<int>(seed >> 28) - 8;
            const bool wall = (x % 128) < 6 || (y % 96) < 6;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * kSide + x) * 3];
            // Away from the walls red runs from 200 - 8 = 192 to 200 + 39 + 7 = 246. The clamps
            // below guard the narrowing to a byte if these numbers are changed.
            const int r = wall ? 40 : 200 + x * 40 / kSide + grain;
            const int g = wall ? 40 : 190 + y * 50 / kSide + grain;
            const int b = wall ? 60 : 170 + (x + y) * 30 / (2 * kSide) + grain;
            p[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
        }
    return rgb;
}

// Called by libpng for each piece of output. The pointer registered in EncodePng is the vector
// that the piece is appended to.
void PngWrite(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Encodes the RGB rows in memory. An empty vector means failure, and main checks for it.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Libpng reports errors by jumping back to this point, where the structures are freed. It has
    // to be set before the calls below that can fail.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, &PngWrite, nullptr);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are 1024 * 3 = 3072 bytes, written from top to bottom. The cast only satisfies the
    // parameter type.
    for (int y = 0; y < kSide; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * kSide * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Encodes the same RGB rows as JPEG. The standard error manager ends the process on a fatal error,
// so no failure is returned from here.
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgb)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the memory itself and enlarges it as
    // needed. The caller then has to free it, as happens below.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = kSide;
    c.image_height = kSide;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. The quality follows,
    // because the defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    jpeg_start_compress(&c, TRUE);
    // The library advances next_scanline with each row written, which is what ends this loop.
    while (c.next_scanline < c.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(c.next_scanline) * kSide * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // The pointer and the size are final only after jpeg_finish_compress has flushed the last
    // bytes.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

// RGBA rows, as the texture takes them.
bool DecodePng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& rgba)
{
    // The simplified reading interface requires a zeroed structure with its version filled in
    // before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // Chosen between the two read calls: libpng then converts to RGBA and adds opaque alpha. The
    // size macro on the next line uses this format and gives 1024 * 1024 * 4 = 4194304 bytes.
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Returns false only when the header cannot be read. A fatal error inside the library ends the
// process through the standard error manager.
bool DecodeJpeg(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& rgba)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&d, TRUE) != JPEG_HEADER_OK)
    {
        jpeg_destroy_decompress(&d);
        return false;
    }
    // An extension of libjpeg-turbo that writes four bytes per pixel, so no separate pass adds
    // alpha. It must come after the header is read, which sets a default, and before decompression
    // starts.
    d.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&d);
    // The output dimensions are valid only once jpeg_start_decompress has run.
    rgba.resize(static_cast<size_t>(d.output_width) * d.output_height * 4);
    while (d.output_scanline < d.output_height)
    {
        JSAMPROW row = &rgba[static_cast<size_t>(d.output_scanline) * d.output_width * 4];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

// The area's tab and the level's button use the atlas too; every element shows its 32 x 32 part.
std::string Element(int index)
{
    // Five elements in a row, 70 apart, with rows 40 apart. Element 7 is at (160, 60) and the
    // last, element 19, at (300, 140), all inside the 400 x 200 plan of Document.
    const int x = 20 + (index % 5) * 70;
    const int y = 20 + (index / 5) * 40;
    // The definition id is 100 + index and must match the ids that Document writes, so element 7
    // refers to definition 107.
    return "{\"name\":\"E" + std::to_string(index) + "\",\"definition\":\"" + std::to_string(100 + index) +
           "\",\"scale\":1,\"factor x\":1,\"factor y\":1,\"mode\":-1,\"position\":{\"x\":" + std::to_string(x) + ",\"y\":" +
           std::to_string(y) + "},\"states\":[{\"image\":\"atlas\",\"position\":{\"x\":-32,\"y\":0},\"size\":{\"width\":32," +
           "\"height\":32},\"use colour\":true,\"colour\":{\"red\":255,\"green\":0,\"blue\":0}}]}";
}

// Builds the configuration text by hand: one plan, one level, one area, and one definition for
// each element. The plan's name, home, is what the benchmarks append after the bar in their
// argument.
std::string Document()
{
    // Used for both the level and the area, so both refer to the atlas.
    const std::string style = "{\"image\":\"atlas\",\"position\":{\"x\":0,\"y\":0},\"size\":{\"width\":64,\"height\":64},\"scale\":0.5}";
    std::string elements, definitions;
    for (int i = 0; i < kElements; ++i)
    {
        // The comma goes in front of every entry but the first, which keeps the lists valid
        // without trimming the end.
        elements += (i > 0 ? "," : "") + Element(i);
        definitions += std::string(i > 0 ? "," : "") + "{\"id\":\"" + std::to_string(100 + i) +
                       "\",\"kind\":\"state display\",\"label\":\"L" + std::to_string(i) + "\"}";
    }
    return std::string("{\"plans\":[{\"name\":\"home\",\"plan size\":{\"width\":400,\"height\":200},\"levels\":[{\"name\":\"Ground\",\"style\":") +
           style + ",\"areas\":[{\"name\":\"Living\",\"area image\":\"a:room\",\"style\":" + style + ",\"elements\":[" + elements +
           "]}]}]}],\"resources\":{\"resource list\":[{\"key\":\"atlas\",\"value\":\"atlas\"}]},\"definitions\":[" + definitions +
           "]}";
}

// Gives the benchmarks short calls into the managed bench class, and opens and closes the world
// around them. Results come back as strings, which the callers compare with expected text.
class PlanWorld : public GuiWorld
{
public:
    PlanWorld() : GuiWorld("HomeRig", kScreen) {}
    // The order counts: the world is set up first, then the rig is built on the folder, and only
    // then is the bench object created.
    void Open(const std::filesystem::path& folder)
    {
        SetUp();
        world.SetScreenSize(kScreen, kScreen);
        world.Call("HomeRig", "Build", folder.string());
        world.Call("PlanLoadingBench", "Create");
    }
    void Close() { TearDown(); }
    std::string Call(const char* method) { return world.Call("PlanLoadingBench", method); }
    std::string Call(const char* method, const std::string& argument) { return world.Call("PlanLoadingBench", method, argument); }
    void Frame() { world.Step(kFrame); }
    std::string Logs() { return world.Call("HomeRig", "TakeLogs"); }
    // The fixture's test body stays empty, because main drives the world itself without a test
    // runner.
    void TestBody() override {}
};

// Benchmark functions receive only their state, so they reach the world through this pointer. It
// is valid only inside the block in main.
PlanWorld* gWorld = nullptr;
std::filesystem::path gFolder;
// The encoded pictures serve twice: they are stored in the databases, and the library benchmarks
// decode them directly.
std::vector<uint8_t> gPng, gJpeg;

// Writes a database holding the same picture under both keys, so the level's step has two pictures
// of equal cost to load. If writing fails, the process ends with code 1; otherwise the path is
// returned.
std::string Database(const char* name, const std::vector<uint8_t>& picture)
{
    const std::string path = (gFolder / name).string();
    std::string error;
    if (!varav::homeserver::WriteConfigurationDatabase(path, Document(), {{"atlas", picture}, {"room", picture}}, &error))
    {
        std::fprintf(stderr, "database: %s\n", error.c_str());
        std::exit(1);
    }
    return path;
}

std::string gPngDatabase, gJpegDatabase;

// The level's step, each iteration on a freshly loaded plan; the calls before and after it and the
// frame that lets the previous plan's objects go are not timed.
void LevelStep(benchmark::State& state, const std::string& database)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        // The argument is the database's path, a bar and the plan's name. Any answer but ready
        // stops the benchmark, since the step would then be timed in the wrong state.
        if (gWorld->Call("ToLevelStep", database + "|home") != "ready")
        {
            state.SkipWithError("the loading did not reach the level's step");
            break;
        }
        state.ResumeTiming();
        // The only call made while the clock runs.
        gWorld->Call("Step");
        state.PauseTiming();
        gWorld->Call("Finish");
        gWorld->Call("Unload");
        gWorld->Frame();
        state.ResumeTiming();
    }
}

// Here the clock covers the loading from its start to Finish, with no separate Step call between.
// Only unloading and the frame after it are left out.
void WholeLoad(benchmark::State& state, const std::string& database)
{
    for (auto _ : state)
    {
        gWorld->Call("ToLevelStep", database + "|home");
        gWorld->Call("Finish");
        state.PauseTiming();
        gWorld->Call("Unload");
        gWorld->Frame();
        state.ResumeTiming();
    }
}

// One of the step's two pictures: its rows read from the database, then its texture made.
void ReadPicture(benchmark::State& state, const std::string& database)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(gWorld->Call("ReadPicture", database));
}

void DecodePicture(benchmark::State& state, const std::string& database)
{
    // Reads the picture once before the loop, so that the timed calls cover the decoding alone.
    gWorld->Call("ReadPicture", database);
    // The managed side answers with a number as text, and 1024 is the one expected. After
    // SkipWithError the loop below does not run.
    if (gWorld->Call("DecodePicture") != std::to_string(kSide))
        state.SkipWithError("the picture did not decode");
    for (auto _ : state)
        benchmark::DoNotOptimize(gWorld->Call("DecodePicture"));
}

// A registered function takes only the state, so each of these small functions fixes the database
// for a shared body.
void BM_ReadPicturePng(benchmark::State& state) { ReadPicture(state, gPngDatabase); }
void BM_ReadPictureJpeg(benchmark::State& state) { ReadPicture(state, gJpegDatabase); }
void BM_TexturePng(benchmark::State& state) { DecodePicture(state, gPngDatabase); }
void BM_TextureJpeg(benchmark::State& state) { DecodePicture(state, gJpegDatabase); }

void BM_LevelStepPng(benchmark::State& state) { LevelStep(state, gPngDatabase); }
void BM_LevelStepJpeg(benchmark::State& state) { LevelStep(state, gJpegDatabase); }
void BM_WholeLoadPng(benchmark::State& state) { WholeLoad(state, gPngDatabase); }
void BM_WholeLoadJpeg(benchmark::State& state) { WholeLoad(state, gJpegDatabase); }

// The same two pictures the step decodes (the atlas and the area's picture).
void BM_TwoPicturesLibpng(benchmark::State& state)
{
    // Kept outside the loop, so after the first iteration the buffers already have their size and
    // no allocation is timed.
    std::vector<uint8_t> a, b;
    for (auto _ : state)
    {
        // The second decode runs only if the first succeeds. Main has already decoded both
        // pictures once, so both are expected to run.
        benchmark::DoNotOptimize(DecodePng(gPng, a) && DecodePng(gPng, b));
        // Makes the compiler treat the decoded pixels as read, so the writes to them cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
}

void BM_TwoPicturesLibjpeg(benchmark::State& state)
{
    std::vector<uint8_t> a, b;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(DecodeJpeg(gJpeg, a) && DecodeJpeg(gJpeg, b));
        benchmark::ClobberMemory();
    }
}

// Wall time decides here, since a frame's budget is wall time too and processor time would leave
// out waiting for the disk or for other threads.
BENCHMARK(BM_LevelStepPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelStepJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoPicturesLibpng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TwoPicturesLibjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPicturePng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPictureJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TexturePng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextureJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeLoadPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeLoadJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // With 0 as the last argument, values already set in the environment win, here and in the
    // three lines below.
    setenv("VARAV_INTERACTION_MANAGED_DIR", VARAV_BENCH_PLAN_MANAGED_DIR, 0);
    setenv("VARAV_ENGINE_MANAGED_DIR", VARAV_BENCH_ENGINE_MANAGED_DIR, 0);
    // Tells Mesa's software rasterizer to work without extra threads, which makes timings
    // steadier. Like the next setting, it has to be in place before the driver starts.
    setenv("LP_NUM_THREADS", "0", 0);
    // Without the cache on disk, a run does not profit from shaders compiled by an earlier one.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    const std::vector<uint8_t> pixels = Pixels();
    gPng = EncodePng(pixels);
    gJpeg = EncodeJpeg(pixels);
    std::vector<uint8_t> check;
    // Both codecs must succeed in both directions before a database is written or anything is
    // timed.
    if (gPng.empty() || gJpeg.empty() || !DecodePng(gPng, check) || !DecodeJpeg(gJpeg, check))
        return 1;
    // The process id keeps two simultaneous runs apart. Ids are reused, so a folder left under the
    // same name is removed first.
    gFolder = std::filesystem::temp_directory_path() / ("varav-planbench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(gFolder);
    std::filesystem::create_directories(gFolder);
    gPngDatabase = Database("png.config.db", gPng);
    gJpegDatabase = Database("jpeg.config.db", gJpeg);
    ScriptingTestRuntime runtime({.name = "bench-plan"});
    runtime.SetUp();
    int result = 0;
    {
        // The block makes sure the world is gone before the runtime is torn down.
        PlanWorld world;
        world.Open(gFolder);
        gWorld = &world;
        // The loading must end in a plan of one level and one area holding both pictures, and log
        // nothing, before its times mean anything.
        for (const std::string* database : {&gPngDatabase, &gJpegDatabase})
        {
            const std::string reached = world.Call("ToLevelStep", *database + "|home");
            world.Call("Step");
            const std::string finished = world.Call("Finish");
            const std::string logs = world.Logs();
            std::printf("%s: %s, plan %s, log \"%s\"\n", database->c_str(), reached.c_str(), finished.c_str(), logs.c_str());
            world.Call("Unload");
            world.Frame();
            // A failure is only noted here, so the other database is still tried and printed
            // before the program ends with code 1.
            if (reached != "ready" || !logs.empty())
                result = 1;
        }
        std::printf("%d elements; pictures %d x %d: PNG %zu bytes, JPEG %zu bytes; frame 16.7 ms\n", kElements, kSide, kSide,
                    gPng.size(), gJpeg.size());
        // One failed database is enough to skip all the benchmarks.
        if (result == 0)
            benchmark::RunSpecifiedBenchmarks();
        // Cleared before the world closes, so the pointer never refers to a closed world.
        gWorld = nullptr;
        world.Close();
    }
    runtime.TearDown();
    // Comes after the world and the runtime are down, so nothing of theirs still needs the
    // databases.
    std::filesystem::remove_all(gFolder);
    benchmark::Shutdown();
    return result;
}
