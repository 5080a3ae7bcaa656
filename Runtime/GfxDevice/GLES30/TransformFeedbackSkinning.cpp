/*
 * Skins meshes on the GPU: a generated vertex shader runs with rasterization off, and transform
 * feedback captures its outputs in the destination vertex buffer. SetVertices packs vertices and
 * bone influences into one source buffer; SetBones then passes the matrices on and builds the
 * program and vertex array, so it has to come second. Skin queues the mesh, and a flush draws the
 * whole queue. Matrices travel as plain uniforms, a uniform block or a float texture, depending on
 * bone capacity and GPU limits, and need setting again for each flush. Programs are shared by
 * meshes of equal layout, method and capacity.
 */
#include "Runtime/GfxDevice/GLES30/TransformFeedbackSkinning.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES30/VBOGLES3.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace
{
typedef std::vector<float, stl_allocator<float, kMemSkinning>> FloatArray;

// State shared by all skinned meshes. Each scratch array serves one Lock and Unlock pair at a
// time, so a second method must not lock in between. queuedCount has to change together with the
// queue.
struct SkinningGlobals
{
    std::map<uint64_t, TFProgramRecord, std::less<uint64_t>, stl_allocator<std::pair<const uint64_t, TFProgramRecord>, kMemSkinning>>
        programs;
    unsigned int fragmentShader = 0;
    std::map<std::pair<unsigned int, unsigned int>, TransformFeedbackSkinningInfo*,
             std::less<std::pair<unsigned int, unsigned int>>,
             stl_allocator<std::pair<const std::pair<unsigned int, unsigned int>, TransformFeedbackSkinningInfo*>, kMemSkinning>>
        queue;
    int queuedCount = 0;
    FloatArray bufferScratch;
    FloatArray textureScratch;
};

// Created on first use and not destroyed here, so an info deleted during static teardown still
// finds the queue it has to leave.
SkinningGlobals& G()
{
    static SkinningGlobals* s_Globals = VARAV_NEW(SkinningGlobals, kMemSkinning)();
    return *s_Globals;
}

// OpenGL ES does not link a program without a fragment shader, though with rasterization discarded
// this one has no fragments to run on.
const char kFragmentText[] = "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";

// A bone takes three vec4 uniforms, and ten vec4s are held back. 1024 components are 256 vec4s,
// and (256 - 10) / 3 gives 82; as SetBones makes capacities multiples of 8, the largest that
// passes is 80.
bool UniformArrayCanHandle(int capacity)
{
    return capacity < (g_GraphicsCaps.maxVertexUniformComponents / 4 - 10) / 3;
}

// One bone is 48 bytes, three rows of four floats: a block limit of 16384 holds 341 bones, so
// capacities up to 336 pass.
bool UniformBufferCanHandle(int capacity)
{
    return g_GraphicsCaps.tfAllowUniformBuffer && g_GraphicsCaps.maxUniformBlockSize / 48 >= capacity;
}

// Keeps the matrices in its own memory until Bind. Uniform values belong to the program, which
// other meshes may share, so they must be sent right before this mesh's draw, with the program
// already current.
class UniformTFMethod : public TFMethod
{
public:
    UniformTFMethod() : TFMethod(kUniformArray) {}
    float* Lock(int n) override
    {
        m_Data.resize(size_t(n));
        return m_Data.data();
    }
    void Unlock() override {}
    void Bind(int location) override { g_GL->Uniform4fv(location, GLsizei(m_Data.size() / 4), m_Data.data()); }
    void AfterDraw() override {}
    bool CanHandle(int capacity) const override { return UniformArrayCanHandle(capacity); }

private:
    FloatArray m_Data;
};

class UniformBufferTFMethod : public TFMethod
{
public:
    UniformBufferTFMethod() : TFMethod(kUniformBuffer) {}
    ~UniformBufferTFMethod() override { Drop(); }
    // n counts floats, hence 4 * n bytes. The previous buffer goes back to the pool and another is
    // acquired, so a draw already issued keeps its data. The returned memory is for writing until
    // Unlock only; a failed map gives null, which SetBones checks for.
    float* Lock(int n) override
    {
        m_Size = 4 * n;
        Drop();
        m_Buffer = DataBufferPoolGLES30::Get().Acquire(m_Size, kDataBufferDynamicUniform);
        m_Mapped = g_GraphicsCaps.mapsBuffersForUpdates;
        if (m_Mapped)
        {
            m_Buffer->EnsureStorage(m_Size);
            return static_cast<float*>(m_Buffer->Map(0, m_Size, GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT));
        }
        G().bufferScratch.resize(size_t(n));
        return G().bufferScratch.data();
    }
    void Unlock() override
    {
        if (!m_Buffer)
            return;
        if (m_Mapped)
            m_Buffer->Unmap();
        else
            m_Buffer->Upload(m_Size, G().bufferScratch.data());
        m_Buffer->MarkUsed();
    }
    void Bind(int) override
    {
        if (m_Buffer)
            g_GLES->bindBufferBase(GL_UNIFORM_BUFFER, 0, m_Buffer->GetBuffer());
    }
    // The buffer is given up after the draw, so SetBones has to fill another before the mesh is
    // skinned again.
    void AfterDraw() override { Drop(); }
    bool CanHandle(int capacity) const override { return UniformBufferCanHandle(capacity); }

private:
    // The GPU read the buffer this frame: the pool keeps it in flight before handing it out.
    void Drop()
    {
        if (!m_Buffer)
            return;
        m_Buffer->MarkUsed();
        DataBufferPoolGLES30::Get().Release(m_Buffer);
        m_Buffer = nullptr;
    }
    DataBufferGLES30* m_Buffer = nullptr;
    int m_Size = 0;
    bool m_Mapped = false;
};

// Stores one bone per texture row, as three RGBA32F texels holding the matrix's three rows. Three
// textures take turns, so new matrices are not written straight over those the last draw may still
// be reading.
class TextureTFMethod : public TFMethod
{
public:
    TextureTFMethod() : TFMethod(kTexture) { g_GL->GenTextures(3, m_Textures); }
    ~TextureTFMethod() override { g_GL->DeleteTextures(3, m_Textures); }
    float* Lock(int n) override
    {
        m_Height = n / 12;
        G().textureScratch.resize(size_t(n));
        return G().textureScratch.data();
    }
    void Unlock() override
    {
        GLDispatch& gl = *g_GL;
        SetActiveTextureUnitGLES3(0);
        BindCurrent();
        const float* data = G().textureScratch.data();
        if (m_AllocatedHeight[m_Current] < m_Height)
        {
            // These settings stay with the texture object, so later updates need not repeat them.
            // RGBA32F cannot be filtered linearly in ES 3.0, and the default mipmapped filter
            // would leave the texture incomplete.
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 3, m_Height, 0, GL_RGBA, GL_FLOAT, data);
            m_AllocatedHeight[m_Current] = m_Height;
        }
        else
        {
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, m_Height, GL_RGBA, GL_FLOAT, data);
        }
    }
    void Bind(int) override
    {
        SetActiveTextureUnitGLES3(0);
        BindCurrent();
    }
    void AfterDraw() override
    {
        g_GL->BindTexture(GL_TEXTURE_2D, 0);
        NoteTextureUnitBoundGLES3(0, 0);
        m_Current = (m_Current + 1) % 3;
    }
    bool CanHandle(int capacity) const override { return g_GraphicsCaps.maxTextureSize >= capacity; }

private:
    void BindCurrent()
    {
        g_GL->BindTexture(GL_TEXTURE_2D, m_Textures[m_Current]);
        // The device's unit cache must not believe its own texture is still bound there.
        NoteTextureUnitBoundGLES3(0, m_Textures[m_Current]);
    }
    GLuint m_Textures[3] = {0, 0, 0};
    int m_Current = 0;
    int m_Height = 0;
    int m_AllocatedHeight[3] = {0, 0, 0};
};

bool Compiled(GLuint shader, const char* failure)
{
    GLint ok = 0;
    g_GL->GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return true;
    char log[513] = {};
    g_GL->GetShaderInfoLog(shader, 512, nullptr, log);
    ConsolePrintf(failure, log);
    return false;
}

GLuint CompileShader(GLenum type, const std::string& text)
{
    const GLuint shader = g_GL->CreateShader(type);
    const char* source = text.c_str();
    const GLint length = GLint(text.size());
    g_GL->ShaderSource(shader, 1, &source, &length);
    g_GL->CompileShader(shader);
    return shader;
}

// Returns the cached program for the key or builds it; null means a compile or link error.
// Failures are not cached, so the next call with the key compiles and logs again. The pointer
// leads into a std::map node, which later insertions do not move; it holds until the programs are
// released.
const TFProgramRecord* BuildProgram(uint64_t key, uint32_t channelMap, int bonesPerVertex, int methodKind, int capacity)
{
    SkinningGlobals& g = G();
    auto found = g.programs.find(key);
    if (found != g.programs.end())
        return &found->second;
    GLDispatch& gl = *g_GL;
    if (g.fragmentShader == 0)
    {
        const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, std::string(kFragmentText, sizeof(kFragmentText) - 1));
        if (!Compiled(fragment, "ERROR: Unable to compile Transform Feedback fragment shader!\n Error log:\n%s"))
        {
            gl.DeleteShader(fragment);
            return nullptr;
        }
        g.fragmentShader = fragment;
    }
    const GLuint program = gl.CreateProgram();
    const GLuint vertex =
        CompileShader(GL_VERTEX_SHADER, GenerateTransformFeedbackVertexText(channelMap, bonesPerVertex, methodKind, capacity));
    if (!Compiled(vertex, "ERROR: Unable to compile Transform Feedback vertex shader!\n Error log:\n%s"))
    {
        gl.DeleteShader(vertex);
        gl.DeleteProgram(program);
        return nullptr;
    }
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, g.fragmentShader);
    // The capture list takes effect at linking, so it must be set before. Outputs are interleaved
    // in the order listed: channel map 35 (1 + 2 + 32) writes position at 0, normal at 12 and
    // tangent at 24, 40 bytes a vertex, and the destination buffer needs that layout.
    const char* varyings[3];
    int count = 0;
    if (channelMap & 1)
        varyings[count++] = "out_pos";
    if (channelMap & 2)
        varyings[count++] = "out_normal";
    if (channelMap & 32)
        varyings[count++] = "out_tangent";
    g_GLES->transformFeedbackVaryings(program, count, varyings, GL_INTERLEAVED_ATTRIBS);
    gl.LinkProgram(program);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        char log[513] = {};
        gl.GetProgramInfoLog(program, 512, nullptr, log);
        ConsolePrintf("ERROR: Unable to link Transform Feedback shader! Error: \n%s", log);
        gl.DeleteProgram(program);
        gl.DeleteShader(vertex);
        return nullptr;
    }
    TFProgramRecord record;
    record.key = key;
    record.program = program;
    record.vertexShader = vertex;
    if (methodKind == TFMethod::kUniformBuffer)
    {
        // With a uniform block this field holds the block's index, not a uniform location; the
        // block method's Bind ignores it and uses binding point 0, set here.
        record.bonesLocation = int(g_GLES->getUniformBlockIndex(program, "MtxBlock"));
        g_GLES->uniformBlockBinding(program, GLuint(record.bonesLocation), 0);
    }
    else
    {
        record.bonesLocation = gl.GetUniformLocation(program, "bones");
        if (methodKind == TFMethod::kTexture)
        {
            // glUniform1i acts on the current program. The value stays with the program, so the
            // sampler is pointed at unit 0 once, the unit TextureTFMethod binds to.
            UseProgramGLES3(program);
            gl.Uniform1i(record.bonesLocation, 0);
        }
    }
    record.vertexLocation = gl.GetAttribLocation(program, "in_vertex");
    record.normalLocation = gl.GetAttribLocation(program, "in_normal");
    record.tangentLocation = gl.GetAttribLocation(program, "in_tangent");
    record.boneIndicesLocation = gl.GetAttribLocation(program, "in_boneIndices");
    record.boneWeightsLocation = gl.GetAttribLocation(program, "in_boneWeights");
    return &g.programs.emplace(key, record).first->second;
}

int InfluenceWords(int bonesPerVertex)
{
    return bonesPerVertex == 1 ? 1 : bonesPerVertex == 2 ? 4 : 8;
}
} // namespace

// Builds the shader text for one combination of channels, influences, method and capacity. The
// capacity is compiled in as a constant, which is why it is part of the program key and why
// another capacity needs another program.
std::string GenerateTransformFeedbackVertexText(uint32_t channelMap, int bonesPerVertex, int methodKind, int capacity)
{
    std::string t;
    t += "#version 300 es\n\nconst int max_bone_count = " + std::to_string(capacity) +
         ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst highp float half_texel = 0.5 * "
         "max_bone_count_inv; \nin vec3 in_vertex;\n";
    if (channelMap & 2)
        t += "in vec3 in_normal;\n";
    if (channelMap & 32)
        t += "in vec4 in_tangent;\n";
    if (bonesPerVertex == 2)
        t += "in ivec2 in_boneIndices;\nin vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        t += "in ivec4 in_boneIndices;\nin vec4  in_boneWeights;\n";
    else
        t += "in int in_boneIndices;\n";
    t += "out vec3 out_pos;\n";
    if (channelMap & 2)
        t += "out vec3 out_normal;\n";
    if (channelMap & 32)
        t += "out vec4 out_tangent;\n";
    t += "\n";
    // Each macro text is left open, and the common line after it adds the fourth vec4 and the
    // closing bracket. The texture form samples texel centres: 0.166, 0.5 and 0.833 are the
    // middles of three columns, and bone 2 at capacity 8 reads at 2/8 + 1/16 = 0.3125, the middle
    // of the third of 8 rows.
    if (methodKind == TFMethod::kUniformBuffer)
        t += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n#define GET_MATRIX(idx) mat4( Matrices.bones[int(idx)*3 + 0], "
             "Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    // A vertex shader's samplers default to low precision, which drivers may take at half-float
    // precision: bone matrices need the full float the texture holds.
    else if (methodKind == TFMethod::kTexture)
        t += "uniform highp sampler2D bones;\n#define GET_MATRIX(idx) mat4(textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + "
             "half_texel), 0.0), textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else
        t += "uniform vec4 bones[max_bone_count*3];\n#define GET_MATRIX(idx) mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], "
             "bones[int(idx)*3 + 2]";
    t += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        // Weighted matrices are summed without dividing by the total, so a vertex's weights must
        // add up to 1. The first is applied unconditionally, the others only when above 0.
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        t += "\tif(in_boneWeights[1] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
        {
            t += "\tif(in_boneWeights[2] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
            t += "\tif(in_boneWeights[3] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
        }
    }
    else
    {
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    }
    // The stored rows became the matrix's columns, so the vector stands on the left: inpos * M
    // takes the dot product with each stored row. Normals and tangents use a w of 0, which keeps
    // the translation out.
    t += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    if (channelMap & 2)
        t += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (channelMap & 32)
        t += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
    t += "}\n";
    return t;
}

// The queue is searched by pointer, not by key: the key holds the program from the time of
// queueing, which may have been replaced since.
TransformFeedbackSkinningInfo::~TransformFeedbackSkinningInfo()
{
    // A queued draw must not outlive its info.
    SkinningGlobals& g = G();
    for (auto it = g.queue.begin(); it != g.queue.end();)
    {
        if (it->second == this)
        {
            it = g.queue.erase(it);
            --g.queuedCount;
        }
        else
        {
            ++it;
        }
    }
    if (m_SourceBuffer)
        g_GL->DeleteBuffers(1, &m_SourceBuffer);
    if (m_VertexArray)
        g_GLES->deleteVertexArrays(1, &m_VertexArray);
    if (m_FeedbackObject)
        g_GLES->deleteTransformFeedbacks(1, &m_FeedbackObject);
    if (m_Method)
        VARAV_DELETE(m_Method, kMemSkinning);
}

// Packed size of one vertex: a stride of 40 with four bones gives 10 + 8 = 18 words, or 72 bytes.
int TransformFeedbackSkinningInfo::WordsPerVertex() const
{
    return m_Stride / 4 + InfluenceWords(m_BonesPerVertex);
}

// Writes each vertex's own data followed by its influences. The upload happens only when the
// layout of a built vertex array changed or the buffer is new or grew; if just the contents
// changed, the caller must pass force.
void TransformFeedbackSkinningInfo::SetVertices(const void* vertexData, const void* influences, bool force)
{
    GLDispatch& gl = *g_GL;
    bool fresh = false;
    // Another stride, channel set or bones per vertex (the renderer's quality changed) packs the
    // source differently and needs another program: the vertex array of the old layout must go.
    if (m_VertexArray != 0 &&
        (m_BuiltChannelMap != m_ChannelMap || m_BuiltStride != m_Stride || m_BuiltBonesPerVertex != m_BonesPerVertex))
    {
        g_GLES->deleteVertexArrays(1, &m_VertexArray);
        m_VertexArray = 0;
        m_ProgramRecord = nullptr;
        fresh = true;
    }
    if (m_SourceBuffer == 0)
    {
        gl.GenBuffers(1, &m_SourceBuffer);
        fresh = true;
    }
    const int words = WordsPerVertex();
    const int needed = words * m_VertexCount * 4;
    if (m_SourceBufferSize < needed)
    {
        // The uniform buffer target serves as a neutral slot, leaving the array buffer binding
        // alone. New storage keeps the buffer's name, so a vertex array that refers to it stays
        // valid.
        gl.BindBuffer(GL_UNIFORM_BUFFER, m_SourceBuffer);
        gl.BufferData(GL_UNIFORM_BUFFER, needed, nullptr, GL_STATIC_DRAW);
        gl.BindBuffer(GL_UNIFORM_BUFFER, 0);
        m_SourceBufferSize = needed;
        fresh = true;
    }
    if (!fresh && !force)
        return;
    if (!vertexData || !influences || m_VertexCount <= 0)
        return;
    std::vector<float, stl_allocator<float, kMemTempAlloc>> packed(size_t(words) * size_t(m_VertexCount));
    const int vertexBytes = m_Stride & ~3;
    const int influenceBytes = InfluenceWords(m_BonesPerVertex) * 4;
    const uint8_t* source = static_cast<const uint8_t*>(vertexData);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    uint8_t* out = reinterpret_cast<uint8_t*>(packed.data());
    for (int v = 0; v < m_VertexCount; ++v)
    {
        std::memcpy(out, source + size_t(v) * m_Stride, size_t(vertexBytes));
        std::memcpy(out + vertexBytes, influence + size_t(v) * influenceBytes, size_t(influenceBytes));
        out += size_t(words) * 4;
    }
    gl.BindBuffer(GL_UNIFORM_BUFFER, m_SourceBuffer);
    if (g_GraphicsCaps.updatesBuffersWithBufferData)
        gl.BufferData(GL_UNIFORM_BUFFER, needed, packed.data(), GL_STATIC_DRAW);
    else
        gl.BufferSubData(GL_UNIFORM_BUFFER, 0, needed, packed.data());
    gl.BindBuffer(GL_UNIFORM_BUFFER, 0);
}

void TransformFeedbackSkinningInfo::SetBones(int boneCount, const Matrix4x4f* matrices)
{
    // Rounding up to a multiple of 8 lets meshes with similar bone counts share programs: 17 bones
    // give 24, and 0 gives 8.
    const int capacity = (std::max(boneCount, 1) + 7) / 8 * 8;
    // The shader has the capacity as a constant, so a change drops the vertex array, which makes
    // EnsureProgramAndVertexArray fetch another program. The method object stays as long as it can
    // hold the new capacity.
    if (capacity != m_BoneCapacity && m_Method)
    {
        if (!m_Method->CanHandle(capacity))
            VARAV_DELETE(m_Method, kMemSkinning);
        if (m_VertexArray)
            g_GLES->deleteVertexArrays(1, &m_VertexArray);
        m_VertexArray = 0;
    }
    m_BoneCapacity = capacity;
    if (!m_Method)
    {
        if (UniformArrayCanHandle(capacity))
            m_Method = VARAV_NEW(UniformTFMethod, kMemSkinning)();
        else if (UniformBufferCanHandle(capacity))
            m_Method = VARAV_NEW(UniformBufferTFMethod, kMemSkinning)();
        else
            m_Method = VARAV_NEW(TextureTFMethod, kMemSkinning)();
    }
    float* rows = m_Method->Lock(capacity * 12);
    // Slots from boneCount up to the capacity are not written, so the bone indices in the vertices
    // must stay below boneCount.
    const int n = std::min(capacity, boneCount);
    for (int b = 0; rows && b < n; ++b)
    {
        // Takes the first three rows out of a column-major matrix: the x translation m[12] (r 0, c
        // 3) lands in out[3]. The fourth row is not stored, as the shader supplies 0, 0, 0, 1.
        const float* m = matrices[b].m_Data;
        float* out = rows + b * 12;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                out[r * 4 + c] = m[r + c * 4];
    }
    m_Method->Unlock();
    EnsureProgramAndVertexArray();
}

// An existing vertex array means there is nothing to do, so SetVertices and SetBones ask for a
// rebuild by deleting it and setting its name to 0.
void TransformFeedbackSkinningInfo::EnsureProgramAndVertexArray()
{
    if (m_VertexArray != 0)
        return;
    // Each value has its own bits: channel map from 0, bones from 16, method from 19, capacity
    // from 25. They stay apart while the map is below 65536 and the bone count below 8.
    const uint64_t key = uint64_t(m_ChannelMap) + uint64_t(m_BonesPerVertex) * (1ull << 16) + uint64_t(m_Method->methodKind) * (1ull << 19) +
                         uint64_t(m_BoneCapacity) * (1ull << 25);
    m_ProgramRecord = BuildProgram(key, m_ChannelMap, m_BonesPerVertex, m_Method->methodKind, m_BoneCapacity);
    // Without a program the mesh is not skinned: its vertex array needs the program's locations.
    if (!m_ProgramRecord || m_SourceBuffer == 0)
        return;
    GLDispatch& gl = *g_GL;
    const TFProgramRecord& r = *m_ProgramRecord;
    m_BuiltChannelMap = m_ChannelMap;
    m_BuiltStride = m_Stride;
    m_BuiltBonesPerVertex = m_BonesPerVertex;
    g_GLES->genVertexArrays(1, &m_VertexArray);
    g_GLES->bindVertexArray(m_VertexArray);
    gl.BindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    const GLsizei stride = GLsizei(WordsPerVertex() * 4);
    auto floats = [&](int location, int count, int offset) {
        if (location < 0)
            return;
        gl.EnableVertexAttribArray(GLuint(location));
        gl.VertexAttribPointer(GLuint(location), count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(uintptr_t(offset)));
    };
    // Normal must follow position directly, and tangent the normal. Channel map 35 with stride 40
    // and four bones puts the normal at 12, tangent at 24, weights at 40 and indices at 56.
    int offset = 0;
    floats(r.vertexLocation, 3, 0);
    offset = 12;
    if (m_ChannelMap & 2)
    {
        floats(r.normalLocation, 3, offset);
        offset += 12;
    }
    if (m_ChannelMap & 32)
    {
        floats(r.tangentLocation, 4, offset);
        offset += 16;
    }
    // The influences follow the vertex's own data, whatever channels it has beyond these.
    offset = m_Stride & ~3;
    if (m_BonesPerVertex == 2 || m_BonesPerVertex == 4)
    {
        floats(r.boneWeightsLocation, m_BonesPerVertex, offset);
        offset += m_BonesPerVertex * 4;
    }
    if (r.boneIndicesLocation >= 0)
    {
        const int components = m_BonesPerVertex == 1 ? 1 : m_BonesPerVertex;
        gl.EnableVertexAttribArray(GLuint(r.boneIndicesLocation));
        g_GLES->vertexAttribIPointer(GLuint(r.boneIndicesLocation), components, GL_INT, stride,
                                     reinterpret_cast<const void*>(uintptr_t(offset)));
    }
    g_GLES->bindVertexArray(0);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

// Queues the mesh if its program, vertex array and destination are ready, and otherwise skips it
// silently. Queueing it again before a flush still draws it once, with the latest matrices. The
// destination is looked up at the flush, so it must live until then. Returns the number now
// queued, which is 0 after flushing.
int TransformFeedbackSkinningInfo::Skin(bool flushNow)
{
    SkinningGlobals& g = G();
    if (m_ProgramRecord && m_VertexArray != 0 && m_DestinationVBO)
    {
        if (m_FeedbackObject == 0)
            g_GLES->genTransformFeedbacks(1, &m_FeedbackObject);
        // The map sorts by program first, so meshes sharing one are drawn back to back; the
        // feedback object, one per info, keeps their entries apart.
        if (g.queue.emplace(std::make_pair(m_ProgramRecord->program, m_FeedbackObject), this).second)
            ++g.queuedCount;
    }
    if (flushNow)
        FlushTransformFeedbackSkinning();
    return g.queuedCount;
}

void FlushTransformFeedbackSkinning()
{
    SkinningGlobals& g = G();
    if (g.queue.empty())
        return;
    GLDispatch& gl = *g_GL;
    GLESEntryPoints& es = *g_GLES;
    gl.Enable(GL_RASTERIZER_DISCARD);
    for (auto& entry : g.queue)
    {
        TransformFeedbackSkinningInfo* info = entry.second;
        if (g_GraphicsCaps.isMaliEmulator)
            gl.Flush();
        const GLuint target = static_cast<GLES3VBO*>(info->GetDestinationVBO())->GetTransformFeedbackBuffer();
        // The feedback object itself stores the indexed buffer binding, so it must be bound before
        // the destination is attached.
        es.bindTransformFeedback(GL_TRANSFORM_FEEDBACK, entry.first.second);
        es.bindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, target);
        UseProgramGLES3(entry.first.first);
        TFMethod* method = const_cast<TFMethod*>(info->GetMethod());
        method->Bind(info->GetProgramRecord()->bonesLocation);
        es.bindVertexArray(info->GetVertexArrayName());
        // The mode has to match the draw. As points, each source vertex yields one output vertex
        // in the same order, and the destination needs room for all of them.
        es.beginTransformFeedback(GL_POINTS);
        gl.DrawArrays(GL_POINTS, 0, info->GetVertexCount());
        es.endTransformFeedback();
        es.bindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
        method->AfterDraw();
        es.bindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    }
    g.queue.clear();
    g.queuedCount = 0;
    gl.Disable(GL_RASTERIZER_DISCARD);
    es.bindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    // The device's own blocks share binding point 0: its cache must not believe its buffer is
    // still there, or every later draw reads an unbound block (its matrices as zeros) and draws
    // nothing.
    if (GfxDeviceGLES30* device = GetGfxDeviceGLES30())
        device->GetUniformBuffers().ForgetBinding(0);
    es.bindVertexArray(0);
    es.bindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    es.bindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
}

int GetQueuedTransformFeedbackSkinningCount()
{
    return G().queuedCount;
}

// Infos keep pointers to these records, and queue entries keep program names. The queue must
// therefore be empty at this point, and no info may be skinned with its old record afterwards.
void ReleaseTransformFeedbackPrograms()
{
    SkinningGlobals& g = G();
    for (auto& entry : g.programs)
    {
        g_GL->DeleteProgram(entry.second.program);
        g_GL->DeleteShader(entry.second.vertexShader);
    }
    g.programs.clear();
    if (g.fragmentShader)
        g_GL->DeleteShader(g.fragmentShader);
    g.fragmentShader = 0;
}
