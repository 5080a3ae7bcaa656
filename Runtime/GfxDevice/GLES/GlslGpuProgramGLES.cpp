/*
 * Turns one combined shader text into linked GL programs and feeds them their uniforms at draw
 * time. The constructor splits the text into vertex and fragment parts, builds variant 0 and reads
 * its uniforms back into a parameter list. GetFogVariant later patches fog code into the kept
 * texts and builds variants 1 to 3 on demand, with attribute locations copied from variant 0 so
 * that one set of channel bindings serves them. ApplyGpuProgram picks the variant by the device's
 * fog mode and unpacks a byte stream of values into it, through a cache that drops repeated vector
 * uploads. Linked binaries are kept on disk once InitShaderBinaryCache has set a folder. The code
 * works through g_GL and g_GLES, so those tables must be loaded and a context current.
 */
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/ApplicationFolders.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
std::string ParsingShaderNameForDevice()
{
    // The hook is a function pointer that may be null; the name is then empty. The referenced
    // string is copied on return, so a later change to it does not reach the caller.
    std::string& (*name)() = GetGfxDeviceModuleHooks().parsingShaderName;
    return name != nullptr ? name() : std::string();
}
} // namespace

namespace
{
constexpr GLenum kProgramBinaryLength = 0x8741;
constexpr GLenum kNumProgramBinaryFormats = 0x87FE;
constexpr GLenum kProgramBinaryFormats = 0x87FF;
constexpr GLenum kActiveUniformBlocks = 0x8A36;
constexpr GLenum kUniformBlockDataSize = 0x8A40;
constexpr GLenum kUniformBlockIndex = 0x8A3A;
constexpr GLenum kUniformOffset = 0x8A3B;
constexpr GLenum kCurrentProgram = 0x8B8D;
constexpr GLenum kSampler3D = 0x8B5F;
constexpr GLenum kSampler2DShadow = 0x8B62;
constexpr GLenum kSamplerCubeShadow = 0x8DC5;

// Empty means the disk cache is off. Otherwise it is absolute and ends in a slash, so a file name
// can be appended directly.
std::string s_BinaryCachePath;

// Ties a GLSL attribute name to its GL location and to the channel component that feeds it. For
// the texture-coordinate rows the component is the location plus 2, and the tangent code in
// BindGlslAttributes relies on that.
struct AttributeRow
{
    const char* name;
    int location; // -1: never bound
    int component;
    int channel; // -1: no shader channel
};

// Texture-coordinate sets past the mesh's two are fed from its first.
const AttributeRow kAttributeRows[] = {
    {"_glesVertex", 0, 1, kShaderChannelVertex},        {"_glesColor", 1, 2, kShaderChannelColor},
    {"_glesNormal", 2, 3, kShaderChannelNormal},        {"_gles_unused__", -1, 4, -1},
    {"_glesMultiTexCoord0", 3, 5, kShaderChannelTexCoord0}, {"_glesMultiTexCoord1", 4, 6, kShaderChannelTexCoord1},
    {"_glesMultiTexCoord2", 5, 7, kShaderChannelTexCoord0}, {"_glesMultiTexCoord3", 6, 8, kShaderChannelTexCoord0},
    {"_glesMultiTexCoord4", 7, 9, kShaderChannelTexCoord0}, {"_glesMultiTexCoord5", 8, 10, kShaderChannelTexCoord0},
    {"_glesMultiTexCoord6", 9, 11, kShaderChannelTexCoord0}, {"_glesMultiTexCoord7", 10, 12, kShaderChannelTexCoord0},
};

// Written out instead of calling isspace, whose answer depends on the locale and is undefined for
// negative char values.
bool IsGlslSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Past the leading white space and directive lines: where code begins.
size_t SkipDirectiveLines(const std::string& text)
{
    // For "#version 100", a newline and "void main()", the result is the index of the "v" in
    // "void". A text made up of directives alone gives text.size(), which is still a valid insert
    // position.
    size_t i = 0;
    for (;;)
    {
        while (i < text.size() && IsGlslSpace(text[i]))
            ++i;
        if (i >= text.size() || text[i] != '#')
            return i;
        // Stops on the line end itself; the white-space loop above consumes it on the next round.
        while (i < text.size() && text[i] != '\n' && text[i] != '\r')
            ++i;
    }
}

// Gives 300 for "#version 300 es", and 0 when the first thing in the text is not a version
// directive. A comment ahead of the directive therefore also gives 0.
int ReadGlslVersion(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsGlslSpace(text[i]))
        ++i;
    if (i >= text.size() || text[i] != '#')
        return 0;
    ++i;
    while (i < text.size() && IsGlslSpace(text[i]))
        ++i;
    // i is at most text.size() here, a position compare accepts; a text that ends early simply
    // fails to match.
    if (text.compare(i, 7, "version") != 0)
        return 0;
    i += 7;
    while (i < text.size() && IsGlslSpace(text[i]))
        ++i;
    int version = 0;
    // The limit is tested before the multiplication, so the value can reach 999999 at most and a
    // long run of digits cannot overflow the int.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && version < 100000)
        version = version * 10 + (text[i++] - '0');
    return version;
}

// The search resumes behind the inserted text, so a replacement that contained the searched text
// would not be replaced again.
void ReplaceAllFrom(std::string& text, size_t from, const std::string& what, const char* with)
{
    const size_t withLength = std::strlen(with);
    for (size_t at = text.find(what, from); at != std::string::npos; at = text.find(what, at + withLength))
        text.replace(at, what.size(), with);
}

// The built-in uniforms of the light and light-model structs, by the names the engine feeds.
bool BuiltinUniformName(const std::string& glName, std::string& registered)
{
    if (glName == "_glesLightModel.ambient")
    {
        registered = "glstate_lightmodel_ambient";
        return true;
    }
    // The prefix is 17 characters long and sizeof counts the terminator too, hence 18. The light
    // digit is at index 17, "]." at 18 and the member name from 20, so
    // "_glesLightSource[2].diffuse" becomes "varav_LightColor2". The size test keeps the substr
    // below from starting past the end, which would throw.
    static const char kPrefix[] = "_glesLightSource[";
    if (glName.compare(0, sizeof(kPrefix) - 1, kPrefix) != 0 || glName.size() < sizeof(kPrefix) + 2)
        return false;
    const char light = glName[sizeof(kPrefix) - 1];
    if (light < '0' || light > '3' || glName.compare(sizeof(kPrefix), 2, "].") != 0)
        return false;
    const std::string member = glName.substr(sizeof(kPrefix) + 2);
    const char* base = member == "diffuse"         ? "varav_LightColor"
                       : member == "position"      ? "varav_LightPosition"
                       : member == "spotDirection" ? "varav_SpotDirection"
                       : member == "atten"         ? "varav_LightAtten"
                                                   : nullptr;
    // An unknown member is not an error: GetRegisteredUniformName goes on and registers the
    // uniform under its GL name.
    if (base == nullptr)
        return false;
    registered = std::string(base) + light;
    return true;
}

// The formats asked for are those of linked program binaries, the kind CompileProgram stores, not
// of single shader binaries.
bool ShaderBinaryFormatListed(GLint format)
{
    GLint count = 0;
    g_GL->GetIntegerv(kNumProgramBinaryFormats, &count);
    // GL writes its whole list with no regard to the array's size, so a count above 64 must be
    // turned away before the second query. The format then counts as not listed and the program is
    // compiled from text.
    if (count <= 0 || count > 64)
        return false;
    GLint formats[64];
    g_GL->GetIntegerv(kProgramBinaryFormats, formats);
    return std::find(formats, formats + count, format) != formats + count;
}

// False means the file could not be opened. An empty file gives true and no bytes, which
// CompileProgram's size test catches.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    data.clear();
    uint8_t chunk[16384];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    std::fclose(file);
    return true;
}

// Uploads n floats, or their integer form, to the current program unless the cache shows the same
// bytes at that location. The cache must belong to that program, and a write to a cached location
// that goes round this function leaves the cache out of step with GL.
void SetUniformN(UniformValueCache& cache, bool isInteger, int location, const float* value, int n)
{
    // GL gives -1 for a uniform the linker dropped; such values are passed over here, so callers
    // need no test.
    if (location < 0)
        return;
    const size_t bytes = size_t(n) * 4;
    // A location beyond the cache, or a cache that was never allocated, still works: the value is
    // then uploaded on every call.
    if (location < cache.count)
    {
        uint8_t* entry = cache.entries + size_t(location) * 16;
        // Compares bytes, not numbers: a NaN with the same bits counts as unchanged, while 0.0 and
        // -0.0 count as different.
        if (std::memcmp(entry, value, bytes) == 0)
            return;
        std::memcpy(entry, value, bytes);
    }
    GLDispatch& gl = *g_GL;
    if (isInteger)
    {
        GLint v[4] = {0, 0, 0, 0};
        // Converting an out-of-range float to int is undefined, so the value is clamped first;
        // 2147483520 is the largest float below 2^31. Fractions are cut, so 2.9 becomes 2, and NaN
        // or infinity becomes 0.
        for (int i = 0; i < n; ++i)
            v[i] = std::isfinite(value[i]) ? GLint(std::clamp(value[i], -2147483520.0f, 2147483520.0f)) : 0;
        switch (n)
        {
        case 1: gl.Uniform1iv(location, 1, v); break;
        case 2: gl.Uniform2iv(location, 1, v); break;
        case 3: gl.Uniform3iv(location, 1, v); break;
        default: gl.Uniform4iv(location, 1, v); break;
        }
        return;
    }
    switch (n)
    {
    case 1: gl.Uniform1fv(location, 1, value); break;
    case 2: gl.Uniform2fv(location, 1, value); break;
    case 3: gl.Uniform3fv(location, 1, value); break;
    default: gl.Uniform4fv(location, 1, value); break;
    }
}

// Takes sixteen floats whatever the size and uploads on every call, since matrices have no place
// in the value cache.
void UploadMatrix(int location, int rows, const float* m)
{
    if (location < 0)
        return;
    if (rows == 3)
    {
        // Keeps the first three floats of each of the first three columns and drops m[3], m[7] and
        // m[11], as the source is a column-major 4x4. The transpose argument stays GL_FALSE
        // because OpenGL ES 2.0 accepts nothing else.
        const float m3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
        g_GL->UniformMatrix3fv(location, 1, GL_FALSE, m3);
    }
    else
        g_GL->UniformMatrix4fv(location, 1, GL_FALSE, m);
}
} // namespace

// Reserves 16 bytes for every location from 0 to the highest one in use. With vectors at 0 and 3
// and fog at 5 the count is 6 and the block 96 bytes. Entries in constant buffers are left out
// because their index is a byte offset, not a location.
void UniformValueCache::Allocate(const GpuProgramParameters& parameters, int fogParamsLocation, int fogColorLocation)
{
    Release();
    int highest = std::max({-1, fogParamsLocation, fogColorLocation, parameters.GetBuiltinSlots().builtinVectorSlot.gpuIndex});
    for (const GpuProgramParameters::ValueParameter& p : parameters.GetVectorParams())
        if (p.constantBuffer < 0)
            highest = std::max(highest, p.index);
    count = highest + 1;
    // With no vector uniform at all, highest stays -1 and the count is 0; entries stays null and
    // SetUniformN does not touch it.
    if (count == 0)
        return;
    entries = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED(kMemGfxDevice, size_t(count) * 16, 16));
    // All bits set reads as NaN, so the first ordinary value for a location differs from its entry
    // and is uploaded.
    std::memset(entries, 0xFF, size_t(count) * 16);
}

// Resets the pointer and the count, so a second call does nothing and Allocate can start from it.
void UniformValueCache::Release()
{
    if (entries != nullptr)
        VARAV_FREE(kMemGfxDevice, entries);
    entries = nullptr;
    count = 0;
}

// Compares and stores just the first float of the entry; the other twelve bytes keep what they
// held.
void SetUniform1(UniformValueCache& cache, bool isInteger, int location, const float* value)
{
    SetUniformN(cache, isInteger, location, value, 1);
}
void SetUniform2(UniformValueCache& cache, bool isInteger, int location, const float* value)
{
    SetUniformN(cache, isInteger, location, value, 2);
}
void SetUniform3(UniformValueCache& cache, bool isInteger, int location, const float* value)
{
    SetUniformN(cache, isInteger, location, value, 3);
}
void SetUniform4(UniformValueCache& cache, bool isInteger, int location, const float* value)
{
    SetUniformN(cache, isInteger, location, value, 4);
}

// currentProgram is the caller's record of what GL has bound. If other code changes the program
// without updating it, the first test skips a bind that is needed.
void UseGlProgram(int& currentProgram, GLuint program)
{
    if (currentProgram != int(program))
    {
        g_GL->UseProgram(program);
        currentProgram = int(program);
    }
    else if (g_GraphicsCaps.rebindProgramWorkaround)
    {
        // Unbinding first makes the second call a real change of program, not a repeat of the one
        // already bound.
        g_GL->UseProgram(0);
        g_GL->UseProgram(program);
    }
}

// The stage is 0 for vertex and 1 for fragment and serves the error report; the shader object must
// already be of that kind. Setting the source replaces the former one, so CompileProgram can call
// this twice on the same object.
bool CompileGlslShader(GLuint shader, int stage, const char* text)
{
    GLDispatch& gl = *g_GL;
    // The null length array tells GL that the text ends at its terminator.
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
        PrintGlslInfoLog(shader, stage, text);
    return compiled == GL_TRUE;
}

// Kind 2 reads a program's link log, 0 and 1 a shader's compile log, and the object must match.
// With a null text the heading and the source listing are left out.
void PrintGlslInfoLog(GLuint object, int kind, const char* text)
{
    // One byte more than GL is told about, and zeroed, so the log is terminated whatever GL
    // writes.
    char log[4097] = {};
    GLsizei length = 0;
    if (kind == 2)
        g_GL->GetProgramInfoLog(object, 4096, &length, log);
    else
        g_GL->GetShaderInfoLog(object, 4096, &length, log);
    // When the driver gives no log nothing is printed, not even the heading, so a failure can pass
    // here in silence; the callers still see it in the status they return.
    if (length <= 0 || log[0] == '\0')
        return;
    char line[512];
    if (text != nullptr)
    {
        std::snprintf(line, sizeof(line), "-------- %s\n", ParsingShaderNameForDevice().c_str());
        ErrorString(line);
        std::snprintf(line, sizeof(line), "-------- failed compiling %s:\n", kind == 0 ? "vertex program" : "fragment shader");
        ErrorString(line);
        PrintLongTextInLines(text);
    }
    ErrorString(std::string("-------- GLSL error: ") + log + "\n\n");
}

// Cuts the block out of the text and returns what stood between the directives. From "A\n#ifdef
// VERTEX\nB\n#endif\nC" with VERTEX it returns "\nB\n" and leaves "A\nC". If the block is missing
// or not closed, the result is empty and the text stays as it was.
std::string ExtractGlslSection(std::string& text, const char* name)
{
    const std::string directive = std::string("#ifdef ") + name;
    const size_t open = text.find(directive);
    if (open == std::string::npos)
        return std::string();
    const size_t start = open + directive.size();
    size_t at = start;
    int depth = 1;
    size_t close = std::string::npos;
    while (depth > 0)
    {
        const size_t endif = text.find("#endif", at);
        if (endif == std::string::npos)
            return std::string();
        // "#if" also finds #ifdef and #ifndef. Whichever comes first, an opening or an #endif,
        // moves the depth, and the loop ends at the #endif that brings it to 0.
        const size_t nested = text.find("#if", at);
        if (nested != std::string::npos && nested < endif)
        {
            ++depth;
            at = nested + 1;
        }
        else
        {
            --depth;
            close = endif;
            at = endif + 1;
        }
    }
    std::string section = text.substr(start, close - start);
    // Skips the six characters of "#endif" and the newline behind them. The limit matters when the
    // directive ends the text, since substr throws for a start past the end.
    const size_t after = std::min(close + 7, text.size());
    text = text.substr(0, open) + text.substr(after);
    return section;
}

// On a device that gathers the main light's shadows into a screen-space texture, a receiving pass
// reads that texture where it would otherwise compare against the shadow map: both come under the
// same keywords, so the program text tells them apart by this name, defined after its version line.
static std::string DefineScreenShadowCollection(const std::string& text)
{
    static const char kDefine[] = "#define VARAV_COLLECTS_SCREEN_SHADOWS 1\n";
    // Without a version line the define can be the very first line. With one it has to follow,
    // because GLSL wants #version ahead of everything but comments and white space.
    if (ReadGlslVersion(text) == 0)
        return kDefine + text;
    // A version other than 0 means the first "#" of the text is the version directive, so the next
    // newline ends that line.
    const size_t end = text.find('\n', text.find('#'));
    if (end == std::string::npos)
        return text + "\n" + kDefine;
    return text.substr(0, end + 1) + kDefine + text.substr(end + 1);
}

// GLSL ES has no default float precision in fragment shaders, so the statement must come before
// the first code, yet after #version and #extension lines. CompileProgram adds it to a local copy;
// the kept text stays without it, and a fog variant does not get it twice.
std::string InsertFragmentPrecision(const std::string& fragmentText, bool highp)
{
    const size_t body = SkipDirectiveLines(fragmentText);
    return fragmentText.substr(0, body) + (highp ? "precision highp float;\n" : "precision mediump float;\n") + fragmentText.substr(body);
}

// Edits both texts in place and may return false after part of the edits are made, so the caller
// must hand in copies and drop them on failure.
bool PatchFogIntoGlsl(std::string& vertex, std::string& fragment, int fogMode, bool twoVarying)
{
    const int version = ReadGlslVersion(twoVarying ? vertex : fragment);
    // Newer texts get in and out, older ones varying. A text without a version line reads as 0 and
    // counts as older.
    const bool modern = version >= 150;
    const char* vertexDecl;
    const char* fragmentDecl;
    // With two varyings the vertex shader also works out the weighted fog colour, and the fragment
    // shader is left with one multiply and one add. With a single varying the colour becomes a
    // fragment uniform and the blend is done per pixel.
    if (twoVarying)
    {
        vertexDecl = modern ? "uniform highp vec4 _varav_FogParams;\nuniform lowp vec4 _varav_FogColor;\nout lowp vec4 _varav_FogColorPreMul;\nout lowp vec4 _varav_FogVar;\n"
                            : "uniform highp vec4 _varav_FogParams;\nuniform lowp vec4 _varav_FogColor;\nvarying lowp vec4 _varav_FogColorPreMul;\nvarying lowp vec4 _varav_FogVar;\n";
        fragmentDecl = modern ? "in lowp vec4 _varav_FogColorPreMul;\nin lowp vec4 _varav_FogVar;\n"
                              : "varying lowp vec4 _varav_FogColorPreMul;\nvarying lowp vec4 _varav_FogVar;\n";
    }
    else
    {
        vertexDecl = modern ? "uniform highp vec4 _varav_FogParams;\nout lowp float _varav_FogVar;\n"
                            : "uniform highp vec4 _varav_FogParams;\nvarying lowp float _varav_FogVar;\n";
        fragmentDecl = modern ? "uniform lowp vec4 _varav_FogColor;\nin lowp float _varav_FogVar;\n"
                              : "uniform lowp vec4 _varav_FogColor;\nvarying lowp float _varav_FogVar;\n";
    }
    // Goes behind the directive lines, since #version must stay first and #extension must come
    // before code.
    vertex.insert(SkipDirectiveLines(vertex), vertexDecl);
    fragment.insert(SkipDirectiveLines(fragment), fragmentDecl);

    // The fog code reads gl_Position.z, so it has to stand after the statement that writes it. The
    // first mention of gl_Position is taken as that statement, and its semicolon as the end.
    const size_t position = vertex.find("gl_Position");
    if (position == std::string::npos)
        return false;
    size_t at = vertex.find(';', position);
    if (at == std::string::npos)
        return false;
    ++at;
    while (at < vertex.size() && (vertex[at] == '\n' || vertex[at] == '\r'))
        ++at;
    // With nothing after the statement, not even a closing brace, the text cannot be a whole
    // function.
    if (at >= vertex.size())
        return false;
    // Indexed by fog mode: 1 linear, 2 exponential, 3 exponential squared. Setting the factor's
    // alpha to 1 makes the premultiplied colour's alpha 0, so the fragment's own alpha comes
    // through unchanged.
    static const char* const kTwoVarying[] = {
        "",
        "  _varav_FogVar = vec4(clamp (_varav_FogParams.z * gl_Position.z + _varav_FogParams.w, 0.0, 1.0)); _varav_FogVar.a = 1.0;\n"
        "  _varav_FogColorPreMul = _varav_FogColor * (vec4(1.0)-_varav_FogVar);\n",
        "  float _patchFog = _varav_FogParams.y * gl_Position.z;\n"
        "  _varav_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _varav_FogVar.a = 1.0;\n"
        "  _varav_FogColorPreMul = _varav_FogColor * (vec4(1.0)-_varav_FogVar);\n",
        "  float _patchFog = _varav_FogParams.x * gl_Position.z;\n"
        "  _patchFog = _patchFog * _patchFog;\n"
        "  _varav_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _varav_FogVar.a = 1.0;\n"
        "  _varav_FogColorPreMul = _varav_FogColor * (vec4(1.0)-_varav_FogVar);\n"};
    static const char* const kOneVarying[] = {
        "", "  _varav_FogVar = clamp (_varav_FogParams.z * gl_Position.z + _varav_FogParams.w, 0.0, 1.0);\n",
        "  float _patchFog = _varav_FogParams.y * gl_Position.z;\n  _varav_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
        "  float _patchFog = _varav_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
        "  _varav_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"};
    // Keeps the index inside the tables; a mode outside 1 to 3 adds the declarations but no code
    // to the vertex shader.
    if (fogMode >= 1 && fogMode <= 3)
        vertex.insert(at, twoVarying ? kTwoVarying[fogMode] : kOneVarying[fogMode]);

    std::string output;
    // Takes the first name in this order that occurs in the text; it is the one output that gets
    // redirected.
    for (const char* candidate : {"gl_FragData[0]", "gl_FragColor", "_glesFragData[0]", "_glesFragColor"})
        if (fragment.find(candidate) != std::string::npos)
        {
            output = candidate;
            break;
        }
    if (output.empty())
        return false;
    const size_t mainAt = fragment.find("main");
    if (mainAt == std::string::npos)
        return false;
    const size_t brace = fragment.find('{', mainAt);
    if (brace == std::string::npos)
        return false;
    // The shader's writes go to this local, and the real output is written once at the end.
    // Replacement starts behind the opening brace, so a declaration of the output above main keeps
    // its name.
    fragment.insert(brace + 1, "\nlowp vec4 _patchFragColor;\n");
    ReplaceAllFrom(fragment, brace + 1, output, "_patchFragColor");
    // The last closing brace of the text is taken as the end of main, so main must be the last
    // function.
    const size_t last = fragment.rfind('}');
    if (last == std::string::npos || last <= brace)
        return false;
    // Both forms give colour * f + fog * (1 - f) for red, green and blue: a factor of 1 leaves the
    // colour alone and 0 gives pure fog colour.
    const std::string tail = twoVarying ? "\n  " + output + " = _patchFragColor * _varav_FogVar + _varav_FogColorPreMul;\n"
                                        : "\n  _patchFragColor.rgb = mix (_varav_FogColor.rgb, _patchFragColor.rgb, _varav_FogVar); " + output +
                                              " = _patchFragColor;\n";
    // One character before the brace is normally the newline that ends the last statement; a
    // brace right after a statement gets the code just before itself instead of inside it.
    const size_t insertAt = IsGlslSpace(fragment[last - 1]) ? last - 1 : last;
    fragment.insert(insertAt, tail);
    return true;
}

// Fixes attribute locations and notes in channels which mesh channel feeds which component. GL
// applies a bound location at the next link, so this must run before LinkProgram. Names are looked
// up as plain text; binding one that turns out unused is allowed in GL.
bool BindGlslAttributes(const std::string& vertexText, VertexChannelBindings& channels, GLuint program)
{
    GLDispatch& gl = *g_GL;
    for (const AttributeRow& row : kAttributeRows)
    {
        if (row.location < 0 || vertexText.find(row.name) == std::string::npos)
            continue;
        // Valid locations end one below the maximum. Rows handled before this point stay bound
        // when it returns false.
        if (row.location >= g_GraphicsCaps.maxVertexAttributes)
        {
            ErrorString("Shader uses too many vertex attributes for this platform");
            return false;
        }
        gl.BindAttribLocation(program, GLuint(row.location), row.name);
        if (row.channel >= 0)
            channels.Bind(row.channel, row.component);
    }
    // One mention may be just the declaration; a second one is taken as use.
    const size_t first = vertexText.find("TANGENT");
    if (first != std::string::npos && vertexText.find("TANGENT", first + 1) != std::string::npos)
    {
        // The tangent has no row in the table and borrows the first free texture-coordinate
        // component from 7 to 11, at the location two below. If _glesMultiTexCoord2 holds 7, the
        // tangent goes to 8 and location 6. If none is free it stays unbound.
        for (int component = 7; component <= 11; ++component)
        {
            if (channels.componentSource[component] != VertexChannelBindings::kNoSource)
                continue;
            channels.Bind(kShaderChannelTangent, component);
            gl.BindAttribLocation(program, GLuint(component - 2), "_glesTANGENT");
            break;
        }
    }
    return true;
}

// Gives the target the locations the source was linked with, so the channel bindings made for
// variant 0 fit the other variants too. The source must be linked, as GL lists active attributes
// only then, and the target must be linked afterwards.
void CopyAttributeBindings(GLuint target, GLuint source)
{
    GLDispatch& gl = *g_GL;
    GLint count = 0;
    gl.GetProgramiv(source, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveAttrib(source, GLuint(i), sizeof(name) - 1, nullptr, &size, &type, name);
        const GLint location = gl.GetAttribLocation(source, name);
        // Built-in inputs are listed as active but have no location; they give -1 and cannot be
        // bound.
        if (location != -1)
            gl.BindAttribLocation(target, GLuint(location), name);
    }
}

// Reads a linked program's uniforms into the parameter list. With bindSamplers the program must
// also be current, because Uniform1i writes to the current program.
void EnumerateUniforms(GLuint program, GpuProgramParameters& parameters, bool bindSamplers)
{
    GLDispatch& gl = *g_GL;
    GLESEntryPoints& gles = *g_GLES;
    if (g_GraphicsCaps.usesES3ShadingLanguage && gles.getActiveUniformBlockName != nullptr)
    {
        GLint blocks = 0;
        gl.GetProgramiv(program, kActiveUniformBlocks, &blocks);
        for (GLint i = 0; i < blocks; ++i)
        {
            char name[1024] = {};
            gles.getActiveUniformBlockName(program, GLuint(i), sizeof(name) - 1, nullptr, name);
            GLint size = 0;
            gles.getActiveUniformBlockiv(program, GLuint(i), kUniformBlockDataSize, &size);
            // The binding point is the block's own index, the same number the parameter list
            // stores for the buffer.
            gles.uniformBlockBinding(program, GLuint(i), GLuint(i));
            parameters.AddConstantBuffer(MakePropertyName(name), size, i);
        }
    }

    GLint count = 0;
    gl.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint u = 0; u < count; ++u)
    {
        char nameBuffer[1024] = {};
        GLint arraySize = 0;
        GLenum type = 0;
        gl.GetActiveUniform(program, GLuint(u), sizeof(nameBuffer) - 1, nullptr, &arraySize, &type, nameBuffer);
        std::string registered;
        // Leaves out the fog uniforms and GL's built-ins. The location below is asked for by the
        // GL name, since the registered one may differ.
        if (!GetRegisteredUniformName(nameBuffer, registered))
            continue;

        GLint location = gl.GetUniformLocation(program, nameBuffer);
        int constantBuffer = -1;
        // A member of a uniform block has no location. Its byte offset takes that place and the
        // block index goes into constantBuffer; the upload code tests the latter before it treats
        // the number as a location.
        if (location == -1)
        {
            if (gles.getActiveUniformsiv == nullptr)
                continue;
            const GLuint index = GLuint(u);
            GLint offset = -1, block = -1;
            gles.getActiveUniformsiv(program, 1, &index, kUniformOffset, &offset);
            gles.getActiveUniformsiv(program, 1, &index, kUniformBlockIndex, &block);
            location = offset;
            constantBuffer = block;
        }

        std::string base = registered;
        // GL reports an array as "name[0]". The ending is cut and the element number put in its
        // place: "lights[0]" of size 3 is registered as lights0, lights1 and lights2, and of size
        // 1 as lights0.
        const bool suffixed = base.size() >= 4 && base.compare(base.size() - 3, 3, "[0]") == 0;
        if (suffixed)
            base.erase(base.size() - 3);
        // The cap also keeps element numbers to two digits, 0 to 98.
        if (arraySize > 99)
        {
            ErrorString("GLSL: array sizes larger than 99 not supported");
            arraySize = 99;
        }

        // Just one of components, rows and dimension is set below. A valueType other than 0, for
        // int and bool, selects the integer upload later; a dimension of 4 means a cube map. Types
        // not listed are skipped.
        int components = 0, rows = 0, valueType = 0, dimension = 0;
        switch (type)
        {
        case GL_FLOAT: components = 1; break;
        case GL_FLOAT_VEC2: components = 2; break;
        case GL_FLOAT_VEC3: components = 3; break;
        case GL_FLOAT_VEC4: components = 4; break;
        case GL_INT: components = 1, valueType = 1; break;
        case GL_INT_VEC2: components = 2, valueType = 1; break;
        case GL_INT_VEC3: components = 3, valueType = 1; break;
        case GL_INT_VEC4: components = 4, valueType = 1; break;
        case GL_BOOL: components = 1, valueType = 2; break;
        case GL_BOOL_VEC2: components = 2, valueType = 2; break;
        case GL_BOOL_VEC3: components = 3, valueType = 2; break;
        case GL_BOOL_VEC4: components = 4, valueType = 2; break;
        case GL_FLOAT_MAT3: rows = 3; break;
        case GL_FLOAT_MAT4: rows = 4; break;
        case GL_SAMPLER_2D:
        case kSampler2DShadow: dimension = 2; break;
        case kSampler3D: dimension = 3; break;
        case GL_SAMPLER_CUBE:
        case kSamplerCubeShadow: dimension = 4; break;
        default: continue;
        }

        if (dimension != 0)
        {
            if (!bindSamplers)
                continue;
            // Units are handed out in the order the samplers are found, without gaps, so the
            // number of textures is also the number of units used. The constructor checks that
            // number against the device's limit.
            const int unit = int(parameters.GetTextureParams().size());
            gl.Uniform1i(location, unit);
            parameters.AddTextureParam((suffixed ? base + "0" : base).c_str(), unit, -1, dimension);
            continue;
        }
        // The first argument is a uniform location, or a byte offset when constantBuffer is set.
        auto add = [&](int at, const std::string& registeredName) {
            if (rows != 0)
                parameters.AddMatrixParam(at, registeredName.c_str(), rows, rows, constantBuffer);
            else
                parameters.AddVectorParam(at, valueType, components, registeredName.c_str(), constantBuffer);
        };
        if (arraySize > 1)
        {
            for (int i = 0; i < arraySize; ++i)
            {
                const std::string element = std::to_string(i);
                // Outside a block GL is asked for each element, as ES 2.0 does not promise
                // consecutive locations. Inside one the std140 stride is used: 16 bytes for a
                // vector, 48 for a 3x3 matrix, 64 for a 4x4. Element 2 of a vector array at offset
                // 32 is at 64.
                const GLint at = constantBuffer < 0 ? gl.GetUniformLocation(program, (base + "[" + element + "]").c_str())
                                                    : location + i * (rows != 0 ? rows * 16 : 16);
                add(at, base + element);
            }
        }
        else
            add(location, suffixed ? base + "0" : base);
    }
}

// False means the uniform stays out of the parameter list. The two fog uniforms do, since
// ApplyGpuProgram sets them through locations stored by GetFogVariant.
bool GetRegisteredUniformName(const std::string& glName, std::string& registered)
{
    if (glName == "_varav_FogParams" || glName == "_varav_FogColor")
        return false;
    if (BuiltinUniformName(glName, registered))
        return true;
    if (glName.compare(0, 3, "gl_") == 0)
        return false;
    registered = glName;
    return true;
}

// Takes values from the stream if there is one, else from the built-in table, else zeros and
// identity matrices. The stream holds plain vectors, then plain matrices, in the order of the
// parameter lists, so its writer must walk the same lists. On return it points past what was read,
// and the program the cache belongs to must be current.
void ApplyUniformValues(UniformValueCache& cache, const GpuProgramParameters& parameters, const BuiltinShaderParamValues* builtinValues,
                        const uint8_t*& stream)
{
    if (!parameters.IsReady())
        const_cast<GpuProgramParameters&>(parameters).PrepareForUse();
    for (const GpuProgramParameters::ValueParameter& p : parameters.GetVectorParams())
    {
        if (p.constantBuffer != -1)
            continue;
        float value[4] = {0, 0, 0, 0};
        if (stream != nullptr)
        {
            // A vector always takes 16 bytes of the stream, however few components it has. memcpy
            // is used because the position need not be aligned for floats.
            std::memcpy(value, stream, 16);
            stream += 16;
        }
        else if (builtinValues != nullptr && p.name.IsBuiltinVector() && p.name.BuiltinIndex() < kShaderVecCount)
            std::memcpy(value, &builtinValues->GetVectorParam(p.name.BuiltinIndex()), 16);
        SetUniformN(cache, p.type != 0, p.index, value, std::clamp(p.dim, 1, 4));
    }
    for (const GpuProgramParameters::ValueParameter& p : parameters.GetMatrixParams())
    {
        if (p.constantBuffer != -1)
            continue;
        float m[16];
        std::memcpy(m, Matrix4x4f::identity.GetPtr(), sizeof(m));
        if (stream != nullptr)
        {
            int32_t n = 0;
            std::memcpy(&n, stream, 4);
            // The clamped count bounds the copy and also moves the stream on. Fewer than sixteen
            // floats leave the rest of the identity matrix in place.
            n = std::clamp(n, 0, 16);
            std::memcpy(m, stream + 4, size_t(n) * 4);
            stream += 4 + size_t(n) * 4;
        }
        else if (builtinValues != nullptr && p.name.IsBuiltinMatrix() && p.name.BuiltinIndex() < kShaderMatCount)
            std::memcpy(m, builtinValues->GetMatrixParam(p.name.BuiltinIndex()).GetPtr(), sizeof(m));
        UploadMatrix(p.index, p.dim, m);
    }
}

// Returns whether program binaries can be used on disk. The path is set in the last step, so any
// early return leaves it empty and the cache off. The entry points in g_GLES must be loaded
// before.
bool InitShaderBinaryCache(const GraphicsCaps& caps)
{
    s_BinaryCachePath.clear();
    const std::string& renderer = caps.rendererName;
    if (renderer.find("Immersion") != std::string::npos || renderer.find("GC1000") != std::string::npos)
        return false;
    if (g_GLES->getProgramBinary == nullptr || g_GLES->programBinary == nullptr)
        return false;
    GLint formats = 0;
    g_GL->GetIntegerv(kNumProgramBinaryFormats, &formats);
    // A driver may offer the functions and yet no format; nothing could then be stored or loaded.
    if (formats <= 0)
        return false;
    // Only an absolute folder: a relative or empty one would put the cache (and ClearShaderBinaryCache's
    // deletion) wherever the process happens to run.
    const std::string base = GetTemporaryCachePath();
    if (base.empty() || base[0] != '/')
        return false;
    const std::string path = base + "/VaravShaderCache/";
    if (!IsDirectoryCreated(path) && !CreateDirectoryRecursive(path))
        return false;
    s_BinaryCachePath = path;
    return true;
}

// The path is tested again right before the recursive delete, so an empty one deletes nothing. The
// folder is made anew because CompileProgram writes into it without creating it.
void ClearShaderBinaryCache()
{
    if (s_BinaryCachePath.empty() || s_BinaryCachePath[0] != '/')
        return;
    DeleteRecursive(s_BinaryCachePath);
    CreateDirectoryRecursive(s_BinaryCachePath);
}

const std::string& GetShaderBinaryCachePath()
{
    return s_BinaryCachePath;
}

// The name depends on everything put into the key: both texts, the variant, the renderer and the
// GL version, so a changed driver version leads to another file. The zero bytes keep the parts
// apart: "ab" with "c" and "a" with "bc" give different keys.
std::string GetShaderBinaryCacheFileName(const std::string& vertexText, const std::string& fragmentText, int variant)
{
    std::string key = vertexText;
    key += '\0';
    key += fragmentText;
    key += '\0';
    key += char('0' + variant);
    key += '\0';
    key += g_GraphicsCaps.rendererName;
    key += '\0';
    key += g_GraphicsCaps.glVersionName;
    // Two 64-bit hashes with different seeds give 32 hexadecimal digits, which fit the 40 bytes
    // with the terminator.
    const uint64_t a = MurmurHash64A(key.data(), int(key.size()), 0x5661726176ull);
    const uint64_t b = MurmurHash64A(key.data(), int(key.size()), 0x536861646572ull);
    char name[40];
    std::snprintf(name, sizeof(name), "%016llx%016llx", static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
    return name;
}

// Marks the program unsupported first and clears that at the very end, so a failed step in between
// leaves it marked. The output receives pointers to this object's members, which are valid only as
// long as the object lives.
GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output)
{
    output.perFogModeParamsEnabled = true;
    if (text.empty())
        return;
    SetNotSupported(true);
    m_ShaderName = ParsingShaderNameForDevice();
    output.params = &m_Params[0];
    output.channelAssigns = &m_Channels;
    // CompileProgram expects the program object to exist already; it does not create one.
    m_Programs[0] = g_GL->CreateProgram();

    // What lies outside both sections is shared code, and it is placed ahead of each part.
    std::string rest = text;
    const std::string vertexSection = ExtractGlslSection(rest, "VERTEX");
    const std::string fragmentSection = ExtractGlslSection(rest, "FRAGMENT");
    std::string vertexText = rest + vertexSection;
    std::string fragmentText = rest + fragmentSection;
    if (g_GraphicsCaps.usesShadowCollectorPass)
    {
        vertexText = DefineScreenShadowCollection(vertexText);
        fragmentText = DefineScreenShadowCollection(fragmentText);
    }
    if (!CompileProgram(0, vertexText, fragmentText))
    {
        ConsolePrintf("Warning: Creation of shader '%s' failed.\n", m_ShaderName.c_str());
        return;
    }
    // Kept only after success. While m_FragmentText is empty, GetFogVariant answers 0 and builds
    // nothing on a broken base.
    m_VertexText = vertexText;
    m_FragmentText = fragmentText;
    FillProgramParameters(m_Programs[0], m_Params[0]);
    // Variant 0 has no fog uniforms, hence the two -1 locations.
    m_UniformCaches[0].Allocate(m_Params[0], -1, -1);
    if (int(m_Params[0].GetTextureParams().size()) <= g_GraphicsCaps.maxTextureUnits)
        SetNotSupported(false);
    else
        ConsolePrintf("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n", m_ShaderName.c_str());
}

// Makes GL calls, so the context the programs belong to must still be current.
GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    for (int v = 0; v < kGlslFogVariantCount; ++v)
    {
        DeleteVariant(v);
        m_UniformCaches[v].Release();
    }
}

// A shader attached to a program is freed by GL only when that program goes too. The zeros mark
// the variant as not built, which GetFogVariant and ApplyGpuProgram test, and make a second call
// harmless.
void GlslGpuProgramGLES::DeleteVariant(int v)
{
    GLDispatch& gl = *g_GL;
    if (m_VertexShaders[v] != 0)
        gl.DeleteShader(m_VertexShaders[v]);
    if (m_FragmentShaders[v] != 0)
        gl.DeleteShader(m_FragmentShaders[v]);
    if (m_Programs[v] != 0)
        gl.DeleteProgram(m_Programs[v]);
    m_VertexShaders[v] = m_FragmentShaders[v] = m_Programs[v] = 0;
}

// Tries the stored binary first and compiles from text if that fails. For a fog variant, program 0
// must be linked, as its attribute locations are copied. On failure the GL objects stay in the
// arrays for DeleteVariant to free.
bool GlslGpuProgramGLES::CompileProgram(int variant, const std::string& vertexText, const std::string& fragmentText)
{
    GLDispatch& gl = *g_GL;
    const GLuint program = m_Programs[variant];
    std::string cacheFile;
    if (g_GraphicsCaps.supportsProgramBinary && !s_BinaryCachePath.empty())
    {
        cacheFile = s_BinaryCachePath + GetShaderBinaryCacheFileName(vertexText, fragmentText, variant);
        std::vector<uint8_t> data;
        if (ReadWholeFile(cacheFile, data))
        {
            GLint format = 0;
            // The file starts with four bytes of format and the binary follows, so anything up to
            // four bytes holds no program.
            bool usable = data.size() > 4;
            if (usable)
            {
                std::memcpy(&format, data.data(), 4);
                // GL reports an error for a format it does not list, so that is checked before the
                // upload.
                usable = ShaderBinaryFormatListed(format);
            }
            // Variant 0 has to go through the attribute rows even with a binary, because that
            // fills m_Channels. The copy returns nothing, so the comma supplies its true.
            if (usable)
                usable = variant == 0 ? BindGlslAttributes(vertexText, m_Channels, program) : (CopyAttributeBindings(program, m_Programs[0]), true);
            if (usable)
            {
                g_GLES->programBinary(program, GLenum(format), data.data() + 4, GLsizei(data.size() - 4));
                // A driver may refuse a binary of a listed format, for example after an update;
                // the link status tells.
                GLint linked = GL_FALSE;
                gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
                if (linked == GL_TRUE)
                    return true;
            }
            // A file that does not load is never tried again; a good link below writes it anew.
            std::remove(cacheFile.c_str());
            // The binding below runs a second time. Without the reset, a tangent placed on
            // component 8 would find it taken and move to 9.
            if (variant == 0)
                m_Channels.Clear();
        }
    }

    // Comes after the cache attempt and searches the plain text, so any mention of either name is
    // enough to reject the shader.
    if (g_GraphicsCaps.maxVertexTextureUnits == 0 &&
        (vertexText.find("texture2D") != std::string::npos || vertexText.find("tex2D") != std::string::npos))
    {
        ErrorString("GLES20: " + m_ShaderName + ":\n");
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
        return false;
    }

    m_VertexShaders[variant] = gl.CreateShader(GL_VERTEX_SHADER);
    // Must precede LinkProgram, as later bindings would not affect the linked program.
    if (variant == 0)
        BindGlslAttributes(vertexText, m_Channels, program);
    else
        CopyAttributeBindings(program, m_Programs[0]);
    if (!CompileGlslShader(m_VertexShaders[variant], 0, vertexText.c_str()))
        return false;

    m_FragmentShaders[variant] = gl.CreateShader(GL_FRAGMENT_SHADER);
    // Works on a copy: neither the cache file's name nor the kept text contains the precision
    // line.
    std::string fragment = InsertFragmentPrecision(fragmentText, g_GraphicsCaps.useHighpFragmentPrecision);
    if (!CompileGlslShader(m_FragmentShaders[variant], 1, fragment.c_str()))
    {
        if (!g_GraphicsCaps.needsTextureCubeLodWorkaround ||
            (fragment.find("textureCubeLodEXT") == std::string::npos && fragment.find("textureCubeGradEXT") == std::string::npos))
            return false;
        ConsolePrintf("textureCubeLodEXT or textureCubeGradEXT usage detected.\n");
        ConsolePrintf("GL_EXT_shader_texture_lod extension is buggy on PowerVR drivers.\n");
        ConsolePrintf("replacing textureCubeLodEXT->textureCubeLod and textureCubeGradEXT->textureCubeGradARB as a workaround.\n");
        // "textureCube" is 11 characters long, so the suffix is compared at offset 11. LodEXT
        // loses its last three letters to spaces and GradEXT becomes GradARB. The length does not
        // change, so the positions stay valid while the search goes on.
        for (size_t at = fragment.find("textureCube"); at != std::string::npos; at = fragment.find("textureCube", at + 1))
        {
            if (fragment.compare(at + 11, 6, "LodEXT") == 0)
                fragment.replace(at + 14, 3, "   ");
            else if (fragment.compare(at + 11, 7, "GradEXT") == 0)
                fragment.replace(at + 15, 3, "ARB");
        }
        if (!CompileGlslShader(m_FragmentShaders[variant], 1, fragment.c_str()))
            return false;
    }

    gl.AttachShader(program, m_VertexShaders[variant]);
    gl.AttachShader(program, m_FragmentShaders[variant]);
    gl.LinkProgram(program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        PrintGlslInfoLog(program, 2, nullptr);
        return false;
    }

    // The name was set only if binaries are supported and a folder exists. Nothing that goes wrong
    // from here on affects the result: the program is linked and usable.
    if (!cacheFile.empty())
    {
        GLint length = 0;
        gl.GetProgramiv(program, kProgramBinaryLength, &length);
        if (length > 0)
        {
            std::vector<uint8_t> data(size_t(length) + 4);
            GLenum format = 0;
            GLsizei written = 0;
            g_GLES->getProgramBinary(program, length, &written, &format, data.data() + 4);
            // Stored with a fixed width of 32 bits, matching the four bytes read back above.
            const uint32_t format32 = format;
            std::memcpy(data.data(), &format32, 4);
            // Written whole beside its place and then moved into it: a full disk leaves no part of a
            // binary under the name a later start reads.
            const std::string partial = cacheFile + ".partial";
            if (written > 0)
                if (FILE* file = std::fopen(partial.c_str(), "wb"))
                {
                    // Uses the count GL reports as written, not the buffer's length, plus the four
                    // bytes of format.
                    const bool whole = std::fwrite(data.data(), 1, size_t(written) + 4, file) == size_t(written) + 4;
                    if (std::fclose(file) == 0 && whole)
                        std::rename(partial.c_str(), cacheFile.c_str());
                    // After a successful rename there is no file of this name left and the call
                    // does nothing; otherwise it clears the leftover.
                    std::remove(partial.c_str());
                }
        }
    }
    return true;
}

// Fills the list from a linked program and makes it ready for use. The program is bound for the
// duration because sampler units can be set only on the current one.
void GlslGpuProgramGLES::FillProgramParameters(GLuint program, GpuProgramParameters& parameters)
{
    // Sampler units are program state: set them on this program and leave the current one as it was.
    GLint previous = 0;
    g_GL->GetIntegerv(kCurrentProgram, &previous);
    g_GL->UseProgram(program);
    EnumerateUniforms(program, parameters, true);
    // A program deleted while current lives only as long as it stays current.
    g_GL->UseProgram(previous != 0 && g_GL->IsProgram(GLuint(previous)) ? GLuint(previous) : 0);
    for (const GpuProgramParameters::ConstantBuffer& cb : parameters.GetConstantBuffers())
        GetGfxDevice().SetConstantBufferInfo(cb.name.index, cb.size);
    parameters.PrepareForUse();
}

// Builds the variant on first request and returns its number, or 0 where the plain program is to
// be used. ApplyGpuProgram builds nothing itself, so a fog mode shows only after this has been
// called for it.
int GlslGpuProgramGLES::GetFogVariant(int fogMode)
{
    // The range tests stand first because the mode is used as an index right after. A failure is
    // remembered, so a shader that cannot take fog is not compiled again on each request.
    if (fogMode <= 0 || fogMode >= kGlslFogVariantCount || m_FogVariantFailed[fogMode] || m_FragmentText.empty())
        return 0;
    if (m_Programs[fogMode] != 0)
        return fogMode;
    // Patched as copies, because a failed patch may leave its texts half changed.
    std::string vertex = m_VertexText;
    std::string fragment = m_FragmentText;
    size_t varyings = 0;
    for (size_t at = vertex.find("varying "); at != std::string::npos; at = vertex.find("varying ", at + 1))
        ++varyings;
    // With a limit of 8 vectors, 6 varyings in the shader leave room for two more, while 7 do not
    // and the single form is used. The max keeps a negative limit from turning into a huge
    // unsigned number.
    const bool twoVarying = size_t(std::max(g_GraphicsCaps.maxVaryingVectors, 0)) >= 2 + varyings;
    if (!PatchFogIntoGlsl(vertex, fragment, fogMode, twoVarying))
    {
        ConsolePrintf("failed to patch fog code into shader");
        m_FogVariantFailed[fogMode] = true;
        return 0;
    }
    m_Programs[fogMode] = g_GL->CreateProgram();
    if (!CompileProgram(fogMode, vertex, fragment))
    {
        // Sets the program back to 0, which makes ApplyGpuProgram fall back to variant 0.
        DeleteVariant(fogMode);
        m_FogVariantFailed[fogMode] = true;
        return 0;
    }
    GpuProgramParameters& parameters = m_Params[fogMode];
    FillProgramParameters(m_Programs[fogMode], parameters);
    // Asked for separately because EnumerateUniforms leaves both names out. A location of -1 does
    // no harm, as the upload ignores it.
    m_FogParamsLocations[fogMode] = g_GL->GetUniformLocation(m_Programs[fogMode], "_varav_FogParams");
    m_FogColorLocations[fogMode] = g_GL->GetUniformLocation(m_Programs[fogMode], "_varav_FogColor");
    parameters.PrepareForUse();
    // Has to follow the two location queries and the filled parameters, since the cache is sized
    // by the highest location among them.
    m_UniformCaches[fogMode].Allocate(parameters, m_FogParamsLocations[fogMode], m_FogColorLocations[fogMode]);
    return fogMode;
}

// Writes material values over those already applied, so it must run after ApplyGpuProgram, with
// the same variant still current. The parameters must be that variant's, as locations differ from
// program to program.
void GlslGpuProgramGLES::ApplyPropertyOverrides(const GpuProgramParameters& parameters, int variant, const MaterialPropertyEntry* entries,
                                                int entryCount, const float* values, int valueCount)
{
    if (variant < 0 || variant >= kGlslFogVariantCount || m_Programs[variant] == 0)
        return;
    UniformValueCache& cache = m_UniformCaches[variant];
    for (int e = 0; e < entryCount; ++e)
    {
        const MaterialPropertyEntry& entry = entries[e];
        const int size = int(entry.rows) * int(entry.cols);
        // Passes over textures and entries whose values would reach past the array.
        if (entry.texDim != 0 || entry.offset < 0 || size <= 0 || entry.offset + size > valueCount)
            continue;
        const float* from = values + entry.offset;
        if (entry.rows == 1)
        {
            // The loop does not stop at a match, so several parameters of one name are all set.
            // Going through the cache matters: the next ApplyUniformValues then sees the override
            // and uploads its own value again.
            for (const GpuProgramParameters::ValueParameter& p : parameters.GetVectorParams())
                if (p.name.index == entry.nameIndex && p.constantBuffer == -1)
                {
                    float v[4] = {0, 0, 0, 0};
                    // Components the entry lacks stay 0: two columns going into a four-component
                    // uniform leave its last two at 0.
                    std::memcpy(v, from, sizeof(float) * size_t(std::min(int(entry.cols), 4)));
                    SetUniformN(cache, p.type != 0, p.index, v, std::clamp(p.dim, 1, 4));
                }
        }
        else if (entry.rows == 4 && entry.cols == 4)
        {
            for (const GpuProgramParameters::ValueParameter& p : parameters.GetMatrixParams())
                if (p.name.index == entry.nameIndex && p.constantBuffer == -1)
                    UploadMatrix(p.index, p.dim, from);
        }
    }
}

// Makes the variant for the device's fog mode current, applies the stream and returns the variant
// used, the number ApplyPropertyOverrides takes. The parameters must be those of the variant
// chosen here, because their locations hold for that program alone.
int GlslGpuProgramGLES::ApplyGpuProgram(const GpuProgramParameters& parameters, const uint8_t* stream, int& currentProgram)
{
    if (m_Programs[0] == 0)
        return 0;
    const GfxFogParams& fog = GetGfxDevice().GetFogParams();
    int mode = fog.fogMode >= 0 && fog.fogMode < kGlslFogVariantCount ? fog.fogMode : 0;
    // A variant that failed to build draws without fog: with no program current every upload
    // below would be a GL error and the draw would show nothing.
    if (m_Programs[mode] == 0)
        mode = 0;
    UseGlProgram(currentProgram, m_Programs[mode]);
    // No built-in table is passed, so a null stream sets vectors to zero and matrices to identity.
    ApplyUniformValues(m_UniformCaches[mode], parameters, nullptr, stream);
    if (stream != nullptr)
    {
        // The constant buffers' values come next; the device's uniform buffers take those.
        for (const GpuProgramParameters::ValueParameter& p : parameters.GetVectorParams())
            if (p.constantBuffer != -1)
                stream += 16;
        // Four bytes of count and sixteen floats make 68, so matrices of constant buffers must be
        // in the stream at full size.
        for (const GpuProgramParameters::ValueParameter& p : parameters.GetMatrixParams())
            if (p.constantBuffer != -1)
                stream += 68;
        // Texture records end the stream, in the order of the texture list. They are copied out
        // because the position need not be aligned for the record.
        for (const GpuProgramParameters::TextureParameter& t : parameters.GetTextureParams())
        {
            TextureUnitRecord record;
            std::memcpy(static_cast<void*>(&record), stream, sizeof(record));
            ApplyTextureUnitRecord(t.index, t.sampler, record);
            stream += sizeof(record);
        }
    }
    if (mode > 0)
    {
        SetUniform4(m_UniformCaches[mode], false, m_FogColorLocations[mode], fog.color);
        // With start 10 and end 30 the range is 20, which gives -0.05 and 1.5. At depth 20 the
        // shader computes -0.05 * 20 + 1.5 = 0.5, half fog.
        const float range = fog.end - fog.start;
        // Keeps a range close to 0 out of the divisions. Both linear terms are then 0, which gives
        // a factor of 0, the plain fog colour.
        const bool linear = mode == 1 && std::fabs(range) > 0.0001f;
        // x is read by the squared mode, y by the exponential one, z and w by the linear one. A
        // density of 0.1 gives y = 0.1442695; at depth 10 the shader takes exp2(-1.442695), about
        // 0.37.
        const float params[4] = {fog.density * 1.2011224f, fog.density * 1.442695f, linear ? -1.0f / range : 0.0f,
                                 linear ? fog.end / range : 0.0f};
        SetUniform4(m_UniformCaches[mode], false, m_FogParamsLocations[mode], params);
    }
    return mode;
}
