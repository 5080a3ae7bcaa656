// Every shader the data folder ships: each of its passes parses for each renderer with the
// sub-programs that renderer keeps, and its GLSL stages, split and completed the way the GLES
// programs split and complete them, are valid OpenGL ES 1.00 and 3.00 shaders.

#include "Tools/PlayerDataFolder/BuiltinShaders.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParse.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
bool BeginsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares as unequal, so no length check is needed.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string ReadShaderFile(const char* file)
{
    // A file that cannot be opened yields an empty string, which the parsing test refuses. Binary
    // mode keeps carriage returns, so that test can look for them.
    std::ifstream in(std::string(kBuiltinShaderFolder) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The block of "#ifdef <name>" up to its matching "#endif", taken out of rest.
std::string ExtractSection(std::string& rest, const std::string& name)
{
    const std::string opening = "#ifdef " + name;
    // A missing directive or an unmatched one returns an empty section and leaves rest as it was.
    // For "a\n#ifdef VERTEX\nv\n#endif\nb" the section is "\nv\n" and rest becomes "a\nb".
    const size_t directive = rest.find(opening);
    if (directive == std::string::npos)
        return std::string();
    const size_t start = directive + opening.size();
    size_t at = start;
    int depth = 1;
    while (depth > 0)
    {
        const size_t endif = rest.find("#endif", at);
        if (endif == std::string::npos)
            return std::string();
        // "#if" also finds "#ifdef" and "#ifndef" but not "#endif". An opening before the next
        // "#endif" raises the depth, so inner blocks stay whole inside the section.
        const size_t nested = rest.find("#if", at);
        if (nested != std::string::npos && nested < endif)
        {
            ++depth;
            at = nested + 1;
            continue;
        }
        --depth;
        at = endif + 1;
    }
    // The loop left at one past the matching "#endif", so stepping back one gives its start.
    const size_t endif = at - 1;
    const std::string section = rest.substr(start, endif - start);
    // Seven characters are the six of "#endif" and its line end. When the text stops right after
    // the directive, nothing is appended.
    rest = rest.substr(0, directive) + (endif + 7 <= rest.size() ? rest.substr(endif + 7) : std::string());
    return section;
}

// Blank space and preprocessor lines from the start: where the device inserts the precision line.
size_t HeadLength(const std::string& text)
{
    // A directive is skipped up to its line end, which the next round takes as blank space.
    // "#version 300 es\nin" gives 16, the index of "in". A comment stops the scan like any other
    // text.
    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\v' || text[i] == '\f')
            ++i;
        else if (text[i] == '#')
        {
            while (i < text.size() && text[i] != '\n' && text[i] != '\r')
                ++i;
        }
        else
            break;
    }
    return i;
}

struct Stages
{
    std::string vertex, fragment;
};

Stages SplitProgram(const std::string& glsl)
{
    std::string rest = glsl;
    // Both sections leave rest before either stage is put together, so neither stage contains the
    // other's code. The shared text comes first because the stages use what it declares.
    const std::string vertex = ExtractSection(rest, "VERTEX");
    const std::string fragment = ExtractSection(rest, "FRAGMENT");
    Stages stages{rest + vertex, rest + fragment};
    const size_t head = HeadLength(stages.fragment);
    // A fragment shader in OpenGL ES has no default precision for float. The line goes after the
    // head because "#version" must precede any other statement.
    stages.fragment = stages.fragment.substr(0, head) + "precision mediump float;\n" + stages.fragment.substr(head);
    return stages;
}

// glslangValidator's verdict on one stage; its messages on failure.
bool Validate(const std::string& text, const char* extension, std::string& messages)
{
    char path[] = "/tmp/varav-builtin-shader-XXXXXX";
    // mkstemp fills in the X's and creates the file, which reserves a unique name. The rename adds
    // the extension, from which glslangValidator tells the stage.
    const int fd = mkstemp(path);
    if (fd < 0)
        return false;
    close(fd);
    const std::string file = std::string(path) + extension;
    std::rename(path, file.c_str());
    // The unnamed stream is destroyed at the end of this statement, so the text is on disk before
    // the validator starts.
    std::ofstream(file, std::ios::binary) << text;
    FILE* pipe = popen(("glslangValidator \"" + file + "\" 2>&1").c_str(), "r");
    char buffer[512];
    // Output is appended to messages, so a caller that uses one string for several stages must
    // clear it in between. It is read to the end before pclose collects the exit status.
    while (pipe != nullptr && std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        messages += buffer;
    // A pipe that could not be opened counts as a failed validation.
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    std::remove(file.c_str());
    return status == 0;
}

class BuiltinShadersTest : public ::testing::Test
{
protected:
    BuiltinShadersTest() { InitShaderLang(); }
    ~BuiltinShadersTest() override { CleanupShaderLang(); }
};

// Every pass of every subshader; a pass may hold a sub-program pair (ES 2.0, ES 3.0) per keyword
// variant.
template <class F>
void ForEachPass(const ShaderLang::ParserShader& parsed, F&& f)
{
    // The cast is unchecked: it holds as long as the passes are all ParserPass objects.
    for (const auto* sub : parsed.subShaders)
        for (const auto* p : sub->passes)
            f(*static_cast<const ShaderLang::ParserPass*>(p));
}

TEST_F(BuiltinShadersTest, EachParsesForEveryRendererWithTheSubProgramsItKeeps)
{
    struct Renderer
    {
        int code;
        // Sub-programs kept for each ES 2.0 one.
        size_t kept;
    };
    // The renderer that keeps one sub-program must come first, since its pass fills the variant
    // counts the other two are compared with.
    const Renderer renderers[] = {{kGfxRendererOpenGLES20Mobile, 1}, {kGfxRendererOpenGLES30, 2}, {kGfxRendererNull, 2}};
    for (const BuiltinShaderFile& file : kBuiltinShaderFiles)
    {
        const std::string text = ReadShaderFile(file.file);
        ASSERT_FALSE(text.empty()) << file.file;
        EXPECT_EQ(std::string::npos, text.find('\r')) << file.file;
        std::vector<size_t> variants;
        for (const Renderer& renderer : renderers)
        {
            ShaderErrors errors;
            ShaderLang::ParserShader* parsed = ParseShaderLang(text.data(), text.size(), renderer.code, errors);
            ASSERT_NE(nullptr, parsed) << file.file;
            for (const ShaderErrors::ShaderError& e : errors.GetErrors())
                ADD_FAILURE() << file.file << " for renderer " << renderer.code << ": line " << e.line << " " << e.message;
            ASSERT_FALSE(parsed->subShaders.empty()) << file.file;
            size_t passIndex = 0;
            ForEachPass(*parsed, [&](const ShaderLang::ParserPass& pass) {
                const ShaderLang::ParserProgram* vertex = pass.programs[1];
                // A shader listed without programs must have none in its passes, and the rest of
                // the checks do not apply to it.
                if (!file.hasPrograms)
                {
                    EXPECT_EQ(nullptr, vertex) << file.file;
                    return;
                }
                ASSERT_NE(nullptr, vertex) << file.file;
                // With one sub-program kept per variant, the number found is the number of
                // variants. A pass with 3 variants must then show 6 sub-programs for the renderers
                // that keep both kinds, 3 of them ES 3.0.
                if (renderer.kept == 1)
                    variants.push_back(vertex->subPrograms.size());
                ASSERT_LT(passIndex, variants.size()) << file.file;
                ASSERT_LT(0u, variants[passIndex]) << file.file;
                ASSERT_EQ(renderer.kept * variants[passIndex], vertex->subPrograms.size()) << file.file << " for renderer " << renderer.code;
                size_t es3 = 0;
                for (const ShaderLang::ParserSubProgram* sub : vertex->subPrograms)
                {
                    const bool three = BeginsWith(sub->text, "!!GLES3#version 300 es\n");
                    EXPECT_TRUE(three || BeginsWith(sub->text, "!!GLES\n")) << file.file;
                    es3 += three ? 1 : 0;
                }
                EXPECT_EQ(renderer.kept == 2 ? variants[passIndex] : 0u, es3) << file.file << " for renderer " << renderer.code;
                ++passIndex;
            });
            // The parsed tree belongs to the caller and is freed for each renderer before the next
            // parse.
            DestroyParserShader(parsed);
        }
    }
}

TEST_F(BuiltinShadersTest, EachProgramStageIsValidGlsl)
{
    ASSERT_EQ(0, std::system("glslangValidator -v >/dev/null 2>&1")) << "glslangValidator (glslang-tools) is needed";
    for (const BuiltinShaderFile& file : kBuiltinShaderFiles)
    {
        if (!file.hasPrograms)
            continue;
        const std::string text = ReadShaderFile(file.file);
        ShaderErrors errors;
        // The null renderer keeps both kinds of sub-program, so one parse covers the ES 2.0 and ES
        // 3.0 texts.
        ShaderLang::ParserShader* parsed = ParseShaderLang(text.data(), text.size(), kGfxRendererNull, errors);
        ASSERT_NE(nullptr, parsed) << file.file;
        ForEachPass(*parsed, [&](const ShaderLang::ParserPass& pass) {
            for (const ShaderLang::ParserSubProgram* sub : pass.programs[1]->subPrograms)
            {
                const bool es3 = BeginsWith(sub->text, "!!GLES3");
                // Drops the 7 characters of "!!GLES3" or the 6 of "!!GLES". An ES 3.0 text then
                // starts directly with its own "#version" line, as it must.
                const Stages stages = SplitProgram(sub->text.substr(es3 ? 7 : 6));
                // An ES 1.00 text names no version; the validator is told the one it is.
                const std::string prefix = es3 ? "" : "#version 100\n";
                std::string messages;
                EXPECT_TRUE(Validate(prefix + stages.vertex, ".vert", messages)) << file.file << (es3 ? " ES3" : " ES2") << "\n" << messages;
                messages.clear();
                EXPECT_TRUE(Validate(prefix + stages.fragment, ".frag", messages)) << file.file << (es3 ? " ES3" : " ES2") << "\n" << messages;
            }
        });
        DestroyParserShader(parsed);
    }
}
}
