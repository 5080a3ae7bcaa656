// The entry point of a fuzz target built as an ordinary program (every build but the libFuzzer
// one): the target writes its seeds to a fresh folder, then every seed and every input under the
// folders or files named on the command line (the saved inputs of earlier finds) goes through
// the target once. A crash or a sanitizer report fails the run; so does a run with nothing to
// replay, which would otherwise pass with the target's seeds gone. --help prints the usage; a switch
// or a path that is not there is a usage error (status 2) before anything is made: a mistyped
// folder of saved inputs would pass with the seeds alone.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{
namespace fs = std::filesystem;

void Collect(const fs::path& path, std::vector<fs::path>& inputs)
{
    std::error_code error;
    if (fs::is_directory(path, error))
    {
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path, error))
            if (entry.is_regular_file(error) && entry.path().filename().string()[0] != '.')
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        inputs.insert(inputs.end(), found.begin(), found.end());
    }
    else if (fs::is_regular_file(path, error))
        inputs.push_back(path);
}

bool Replay(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so that the sanitizers see any read past its end.
    uint8_t* data = new uint8_t[bytes.empty() ? 1 : bytes.size()];
    std::copy(bytes.begin(), bytes.end(), data);
    LLVMFuzzerTestOneInput(data, bytes.size());
    delete[] data;
    return true;
}
// The usage, for the program's own name.
void PrintFuzzReplayUsage(FILE* out, const std::string& name)
{
    std::fprintf(out,
                 "usage: %s [input or folder...]\n"
                 "  [input or folder]   saved inputs to replay after the target's own seeds\n"
                 "  --help              print this and exit\n",
                 name.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    const std::string name = fs::path(argv[0]).filename().string();
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            PrintFuzzReplayUsage(stdout, name);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i)
    {
        std::error_code error;
        std::string problem;
        if (argv[i][0] == '-')
            problem = std::string("unknown option ") + argv[i];
        else if (!fs::exists(argv[i], error))
            problem = std::string(argv[i]) + ": no such file or folder";
        if (!problem.empty())
        {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), problem.c_str());
            PrintFuzzReplayUsage(stderr, name);
            return 2;
        }
    }
    std::string pattern = (fs::temp_directory_path() / "varav-fuzz-seeds-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
    {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path seeds = pattern;
    setenv("VARAV_FUZZ_SEED_DIR", seeds.c_str(), 1);
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    // The empty input, which also makes the targets that write their seeds on first use do so.
    const uint8_t nothing = 0;
    LLVMFuzzerTestOneInput(&nothing, 0);

    std::vector<fs::path> inputs;
    Collect(seeds, inputs);
    const size_t seedCount = inputs.size();
    for (int i = 1; i < argc; ++i)
        Collect(argv[i], inputs);
    size_t replayed = 0;
    for (const fs::path& input : inputs)
    {
        if (!Replay(input))
        {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 2;
        }
        ++replayed;
    }
    std::error_code error;
    fs::remove_all(seeds, error);
    std::printf("replayed %zu inputs (%zu seeds, %zu saved)\n", replayed, seedCount, replayed - seedCount);
    if (replayed == 0)
    {
        std::fprintf(stderr, "nothing to replay: the target wrote no seeds and no saved inputs were given\n");
        return 1;
    }
    return 0;
}
