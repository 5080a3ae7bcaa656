// The program-binary cache on Mesa, run twice by ctest: once with Mesa's disk cache in a folder of
// its own (the driver then offers one binary format, and the cache is on) and once with Mesa's
// cache disabled (no format: the cache stays off and programs still compile). VARAV_APP_DATA_ROOT
// puts the caches folder in the build tree.
#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Startup/ApplicationFolders.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

namespace
{
// One text holds both stages, told apart by the VERTEX and FRAGMENT macros, so creating the
// program without a cached binary takes two compiles. That is the 2 the tests below expect.
const char kProgram[] = "#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\nuniform vec4 _Offset;\n"
                        "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex + _Offset;\n}\n#endif\n"
                        "#ifdef FRAGMENT\nuniform lowp vec4 _Tint;\nvoid main() {\n  gl_FragColor = _Tint;\n}\n#endif\n";

// Only the exact text "true" counts as disabled. An unset variable or any other value is read as a
// run with the cache on.
bool DriverCacheDisabled()
{
    const char* v = std::getenv("MESA_SHADER_CACHE_DISABLE");
    return v != nullptr && std::strcmp(v, "true") == 0;
}

// The names come back with their folder, so a test can hand one straight to ReadFile. They are
// read anew from disk on each call.
std::set<std::string> CacheFiles()
{
    std::set<std::string> files;
    GetFolderContentsAtPath(GetShaderBinaryCachePath(), files);
    return files;
}

// A file that can't be opened gives an empty vector, not an error, so callers check the size
// before they use the bytes.
std::vector<char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncation matters when a shorter test file replaces a good one: no old bytes stay behind the
// new ones. The stream closes on return, so the next creation sees the whole file.
void WriteFile(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

class ProgramBinaryCache : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        // Emptying the cache here makes the first Make of each test compile, whatever an earlier
        // test or run left on disk.
        ClearShaderBinaryCache();
    }

    // A program made from the text, with the compile and binary-load calls it made.
    std::unique_ptr<GlslGpuProgramGLES> Make(int& compiles, int& loads)
    {
        // The recorder is made just before the program, so the two counts leave out calls of
        // earlier creations. Both out parameters are overwritten, which lets a test reuse the same
        // variables.
        GLRecorder recorder;
        CreateGpuProgramOutput output;
        auto program = std::make_unique<GlslGpuProgramGLES>(kProgram, output);
        compiles = recorder.Count("CompileShader");
        loads = recorder.Count("programBinary");
        EXPECT_TRUE(program->IsSupported());
        // Checked on both routes: a program loaded from a binary must know its uniforms as well as
        // a compiled one does.
        EXPECT_NE(program->GetParameters(0).FindValueParam(MakePropertyName("_Tint")), nullptr);
        return program;
    }
};

TEST_F(ProgramBinaryCache, WithoutABinaryFormatTheCacheIsOff)
{
    if (!DriverCacheDisabled())
        GTEST_SKIP() << "the driver's disk cache is on in this run";
    EXPECT_FALSE(g_GraphicsCaps.supportsProgramBinary);
    EXPECT_TRUE(GetShaderBinaryCachePath().empty());
    int compiles = 0, loads = 0;
    Make(compiles, loads);
    EXPECT_EQ(compiles, 2);
    EXPECT_EQ(loads, 0);
    // The folder is spelled out because the cache path is empty in this run and could not name it.
    EXPECT_FALSE(IsDirectoryCreated(GetTemporaryCachePath() + "/VaravShaderCache"));
}

TEST_F(ProgramBinaryCache, ASecondCreationLinksFromTheFileWithoutCompiling)
{
    if (DriverCacheDisabled())
        GTEST_SKIP() << "no binary format in this run";
    ASSERT_TRUE(g_GraphicsCaps.supportsProgramBinary);
    EXPECT_EQ(GetShaderBinaryCachePath(), GetTemporaryCachePath() + "/VaravShaderCache/");

    int compiles = 0, loads = 0;
    // The program is kept alive because its GL name is needed further down to ask for the binary's
    // length.
    auto first = Make(compiles, loads);
    EXPECT_EQ(compiles, 2);
    const std::set<std::string> files = CacheFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string file = *files.begin();
    // The length of the part after the last slash: a path of 50 characters with its last slash at
    // index 17 gives 50 - 17 - 1 = 32.
    EXPECT_EQ(file.size() - file.rfind('/') - 1, 32u) << "a digest, never the shader's name: " << file;

    // The file is the format code followed by the binary exactly as GL gives it.
    const std::vector<char> bytes = ReadFile(file);
    GLint length = 0;
    glGetProgramiv(first->GetGLProgram(0), GL_PROGRAM_BINARY_LENGTH_OES, &length);
    // The 4 extra bytes are the format code in front of the binary.
    ASSERT_EQ(bytes.size(), size_t(length) + 4);
    GLint format = 0, listed = 0;
    std::memcpy(&format, bytes.data(), 4);
    // The query writes one value per format, so a single GLint is enough only while the driver
    // lists one format.
    glGetIntegerv(GL_PROGRAM_BINARY_FORMATS_OES, &listed);
    EXPECT_EQ(format, listed);

    auto second = Make(compiles, loads);
    EXPECT_EQ(compiles, 0);
    EXPECT_EQ(loads, 1);
    // Nothing was compiled, so there is no shader object. The attribute must still sit at location
    // 0, which here can come only from the linked binary.
    EXPECT_EQ(second->GetVertexShader(0), 0u);
    EXPECT_EQ(glGetAttribLocation(second->GetGLProgram(0), "_glesVertex"), 0);

    // A fog variant is a file of its own.
    EXPECT_EQ(second->GetFogVariant(1), 1);
    EXPECT_EQ(CacheFiles().size(), 2u);
}

TEST_F(ProgramBinaryCache, AFileThatDoesNotLoadIsDeletedAndTheProgramCompiles)
{
    if (DriverCacheDisabled())
        GTEST_SKIP() << "no binary format in this run";
    int compiles = 0, loads = 0;
    Make(compiles, loads);
    ASSERT_EQ(CacheFiles().size(), 1u);
    const std::string file = *CacheFiles().begin();
    const std::vector<char> good = ReadFile(file);
    // With more than 4 bytes, both cut versions below are really shorter than the good file and
    // the damage loop has something to overwrite.
    ASSERT_GT(good.size(), 4u);

    std::vector<char> wrongFormat = good;
    // XOR with a nonzero value is sure to change the byte, so the format code differs while the
    // length stays right.
    wrongFormat[0] ^= 0x5A;
    std::vector<char> damaged = good;
    // Starting at 4 keeps the format code valid, so it is the binary itself that GL has to refuse.
    for (size_t i = 4; i < damaged.size(); ++i)
        damaged[i] = char(i * 7);
    // In order: too short for a format code, a code with no binary after it, a wrong code, and a
    // right code with a damaged binary.
    for (const std::vector<char>& bad : {std::vector<char>(good.begin(), good.begin() + 3), std::vector<char>(good.begin(), good.begin() + 4),
                                         wrongFormat, damaged})
    {
        WriteFile(file, bad);
        Make(compiles, loads);
        EXPECT_EQ(compiles, 2) << bad.size();
        // A refused binary may leave a GL error behind. It is expected here and must not count
        // against the fixture.
        GLTestContext::ClearErrors();
        // Written again after the link: the next creation loads it.
        Make(compiles, loads);
        EXPECT_EQ(compiles, 0) << bad.size();
        EXPECT_EQ(loads, 1) << bad.size();
    }
}

TEST_F(ProgramBinaryCache, ClearingEmptiesOnlyTheCacheFolder)
{
    if (DriverCacheDisabled())
        GTEST_SKIP() << "no binary format in this run";
    int compiles = 0, loads = 0;
    Make(compiles, loads);
    // The neighbour lies one level above the shader cache folder, so clearing too much would take
    // it along.
    const std::string neighbour = GetTemporaryCachePath() + "/neighbour.txt";
    WriteFile(neighbour, {'x'});
    ClearShaderBinaryCache();
    EXPECT_TRUE(CacheFiles().empty());
    EXPECT_TRUE(IsDirectoryCreated(GetShaderBinaryCachePath()));
    EXPECT_TRUE(IsFileCreated(neighbour));
    DeleteFileOrDirectory(neighbour);
}
} // namespace
