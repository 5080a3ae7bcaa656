/*
 * Implements a render device on OpenGL ES 2.0 that remembers what it last told GL and skips calls
 * that would repeat it. State descriptions are turned into shared records, so applying the current
 * record again costs little more than a pointer comparison. Draws pass through BeforeDrawCall,
 * which binds the pending target, refreshes the world-view matrix and then feeds either the
 * applied GLSL program or a generated fixed-function one. Render targets, texture uploads and
 * read-back are left to the GLES2 helper functions. The caches describe one GL context:
 * InvalidateState must follow outside changes to it, and ReloadResources its replacement.
 */
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MatrixMultiply.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES20/GraphicsCapsGLES20.h"
#include "Runtime/GfxDevice/GLES20/RenderTargetsGLES2.h"
#include "Runtime/GfxDevice/GLES20/TextureUploadGLES2.h"
#include "Runtime/GfxDevice/GLES20/VBOGLES2.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Runtime/Graphics/Image.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstring>

namespace
{
// The count from which ImmVertex looks for a primitive boundary to flush at, not a hard limit.
constexpr int kImmediateBatchVertices = 2044;
// The number of quads the constructor writes indices for. The highest index is 2047 * 4 + 3 =
// 8191, which fits in 16 bits.
constexpr int kImmediateQuadCount = 2048;

const float kIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

GLenum TextureTarget(int dimension)
{
    // A dimension outside the table gives 0, which callers take to mean that there is no target to
    // bind or to set parameters on.
    return dimension >= 0 && dimension < 5 ? kGLTextureDimension[dimension] : 0;
}

bool BlendIsOff(const GfxBlendState& s)
{
    // Adding the source times one to the destination times zero leaves the source unchanged, so
    // GL_BLEND can stay off for these factors.
    return s.srcBlend == kBlendOne && s.dstBlend == kBlendZero && s.srcBlendAlpha == kBlendOne && s.dstBlendAlpha == kBlendZero;
}

void StoreMatrix(Matrix4x4f& destination, const float* source)
{
    CopyMatrix4x4f(source, destination.GetPtr());
}
} // namespace

GfxDevice* CreateGfxDeviceGLES20()
{
    // The capabilities are filled before the device is constructed. The display framebuffer is
    // registered last, because it is registered with the device that was just made.
    InitGLES2Caps(g_GraphicsCaps);
    GfxDeviceGLES20* device = VARAV_NEW_ALIGNED(GfxDeviceGLES20, kMemGfxDevice, 16)();
    RegisterOffscreenDisplaySurfacesGLES2();
    return device;
}

// The shared constructor runs InvalidateState while m_UsesGLES2RenderTargets is still false, so
// BindPendingTarget cannot touch the GLES2 target code before InitRenderTargetsGLES2 has run. The
// flag must therefore be set here and not in the shared part.
GfxDeviceGLES20::GfxDeviceGLES20() : GfxDeviceGLES20(SharedConstruction())
{
    ConsolePrintf("Creating OpenGLES2.0 graphics device\n");
    m_UsesGLES2RenderTargets = true;
    InitRenderTargetsGLES2(*this);
}

// Builds everything that does not depend on the GLES2 render-target code. A constructor that
// delegates here has to opt in to those targets itself; otherwise binding pending targets and
// shutting the target code down are both skipped.
GfxDeviceGLES20::GfxDeviceGLES20(SharedConstruction)
    : m_MatrixDirty(7)
    , m_ActiveUnitCount(0)
    , m_ProgramActive(false)
    , m_VertexColorsPresent(true)
    , m_EnabledAttributes(0)
    , m_DynamicVBO(nullptr)
    , m_CurrentBlend(nullptr)
    , m_CurrentDepth(nullptr)
    , m_CurrentStencil(nullptr)
    , m_StencilRef(-1)
    , m_CurrentRaster(nullptr)
    , m_BypassCache(false)
    , m_ImmMode(kPrimitiveTriangles)
    , m_ImmQuadIndices(nullptr)
    , m_ImmQuadBuffer(0)
    , m_ProgramInUse(-1)
    , m_ActiveProgramParams(nullptr)
    , m_UsesGLES2RenderTargets(false)
    , m_PrimitiveType(kPrimitiveTriangles)
{
    m_ImmQuadIndices = static_cast<uint16_t*>(VARAV_MALLOC(kMemImmediateGeometry, kImmediateQuadCount * 6 * sizeof(uint16_t)));
    for (int q = 0; q < kImmediateQuadCount; ++q)
    {
        // Each quad becomes the triangles (1, 2, 0) and (2, 3, 0) relative to its first vertex.
        // Quad 1 starts at vertex 4 and gets the indices 5, 6, 4, 6, 7, 4.
        uint16_t* out = m_ImmQuadIndices + q * 6;
        const uint16_t base = static_cast<uint16_t>(q * 4);
        out[0] = base + 1;
        out[1] = base + 2;
        out[2] = base;
        out[3] = base + 2;
        out[4] = base + 3;
        out[5] = base;
    }
    std::memset(&m_ImmCurrent, 0, sizeof(m_ImmCurrent));
    // InvalidateState deletes the immediate index buffer when its name is not 0, so
    // m_ImmQuadBuffer must already hold 0 here. It also makes GL calls, so the context must be
    // current during construction.
    InvalidateState();
    m_Renderer = kGfxRendererOpenGLES20Mobile;
    m_IsThreadable = true;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    m_CurrentBlend = nullptr;
    m_CurrentDepth = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
    if (m_DynamicVBO)
        VARAV_DELETE(m_DynamicVBO, kMemGfxDevice);
    DeleteImmediateIndexBuffer();
    // GL puts off deleting a program that is in use. Unbinding it first lets the deletion that
    // follows take effect at once.
    g_GL->UseProgram(0);
    ClearFixedFunctionCaches(true);
    VARAV_FREE(kMemImmediateGeometry, m_ImmQuadIndices);
    // The pointers returned by the Make...State methods point into these maps and end with them.
    m_BlendStates.clear();
    m_DepthStates.clear();
    m_StencilStates.clear();
    m_RasterStates.clear();
    if (m_UsesGLES2RenderTargets)
        ShutdownRenderTargetsGLES2();
}

void GfxDeviceGLES20::BindPendingTarget()
{
    // Setting a target only records it; the bind happens here, before a clear or a draw. A device
    // built without the GLES2 targets does nothing.
    if (m_UsesGLES2RenderTargets)
        BindPendingRenderTargetGLES2();
}

bool GfxDeviceGLES20::IsColorTargetDepthOnly() const
{
    return IsCurrentColorTargetDepthGLES2();
}

int GfxDeviceGLES20::GetCurrentColorSamples() const
{
    return GetCurrentColorSamplesGLES2();
}

void GfxDeviceGLES20::IssueViewport()
{
    SetViewportGLES2(m_Viewport);
}

void GfxDeviceGLES20::IssueScissor()
{
    SetScissorGLES2(m_Scissor);
}

void GfxDeviceGLES20::DeleteImmediateIndexBuffer()
{
    if (m_ImmQuadBuffer)
    {
        g_GL->DeleteBuffers(1, &m_ImmQuadBuffer);
        // The zero makes ImmEnd create and fill the buffer again at the next batch of quads.
        m_ImmQuadBuffer = 0;
    }
}

void GfxDeviceGLES20::ResetTextureUnit(int unit)
{
    InitTextureUnitState(m_Units[unit]);
}

// Gives the cached values contents that no real setting is expected to match, so the next setter
// issues its GL call. It is more than a cache reset: matrices go back to identity, collected
// immediate vertices are dropped, and the front face and vertex attributes are set in GL. Callers
// have to set matrices, viewport and scissor again afterwards.
void GfxDeviceGLES20::InvalidateState()
{
    GfxFogParams& fog = GetWritableFogParams();
    fog.fogMode = kFogUnknown;
    for (float& c : fog.color)
        c = -1.0f;
    fog.start = fog.end = fog.density = -1.0f;

    m_World.SetIdentity();
    m_WorldView.SetIdentity();
    m_Projection.SetIdentity();
    m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatMatrixV).SetIdentity();
    m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatMatrixVP).SetIdentity();
    m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatGLmatrixProjection).SetIdentity();
    // Bit 1 stands for the world matrix, bit 2 for the view and bit 4 for the projection.
    // World-view is recomputed while either of the lower two is set.
    m_MatrixDirty = 7;

    m_AlphaFunc = 255;
    m_ColorMaterial = 255;
    m_DepthFunc = m_DepthWrite = m_Blending = -1;
    for (int& f : m_BlendFactors)
        f = -1;
    m_BlendEquations[0] = m_BlendEquations[1] = -1;
    m_CullMode = -1;
    m_Normalization = -1;
    m_ColorMask = -1;
    m_StencilRef = -1;
    m_ScissorState = -1;
    m_ActiveTextureUnit = -1;
    m_AlphaRef = -1.0f;
    for (int i = 0; i < 4; ++i)
        m_MaterialDiffuse[i] = m_MaterialAmbient[i] = m_MaterialSpecular[i] = m_MaterialEmission[i] = m_ConstantColor[i] = -1.0f;
    m_Shininess = -1.0f;
    // A bias of -1 is an ordinary setting, so the marker for an unknown offset lies much further
    // out.
    m_PolygonOffset[0] = m_PolygonOffset[1] = -1000.0f;
    m_LightingOn = m_SeparateSpecular = 0;
    for (int i = 0; i < 16; ++i)
        ResetTextureUnit(i);
    m_ActiveUnitCount = 0;
    m_PositionTexGenUnits = m_NormalTexGenUnits = 0;
    m_LightCount = 0;
    for (int& t : m_LightTypes)
        t = 1;
    m_OddNegativeScale = m_UserBackfaceFlip = false;
    // Both flags were written directly, without SetRevertBackfacing or SetNormalizationAndFlip, so
    // the matching winding has to be sent to GL here.
    SetFrontFace();
    m_VertexColorsPresent = true;
    m_ProgramActive = false;
    m_ProgramInUse = -1;
    m_ActiveProgramParams = nullptr;
    m_ActiveGlslProgram = nullptr;
    // Only the remembered rectangles are zeroed; GL keeps its own. Until the next SetViewport,
    // GetViewport reports 0 x 0.
    std::memset(m_Viewport, 0, sizeof(m_Viewport));
    std::memset(m_Scissor, 0, sizeof(m_Scissor));
    m_ImmVertices.clear();
    DeleteImmediateIndexBuffer();
    // After this loop the empty mask in m_EnabledAttributes is true of GL, and
    // SetEnabledVertexAttributes can work from differences again.
    for (int i = 0; i < 16; ++i)
        g_GL->DisableVertexAttribArray(i);
    m_EnabledAttributes = 0;
    m_CurrentBlend = nullptr;
    m_CurrentDepth = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;
    if (IsGfxDevicePresent())
        BindPendingTarget();

    BuiltinShaderParamValues& b = m_BuiltinParamValues;
    const Vector4f one(1, 1, 1, 1), zero(0, 0, 0, 0);
    // The loop relies on the front-material parameters having consecutive numbers from emission to
    // shininess.
    for (int i = kShaderVecGlesFrontMaterialEmission; i <= kShaderVecGlesFrontMaterialShininess; ++i)
        b.SetVectorParam(i, one);
    b.SetVectorParam(kShaderVecGlesAlphaTestReference, zero);
    b.SetVectorParam(kShaderVecGlesFogColor, zero);
    b.SetVectorParam(kShaderVecGlesFogParams, zero);
    b.SetVectorParam(kShaderVecGlesFFColor, one);
    for (int i = 0; i < 8; ++i)
        b.SetVectorParam(kShaderVecGlesTextureEnvColor0 + i, zero);
}

void GfxDeviceGLES20::Clear(uint32_t clearFlags, const float color[4], float depth, int stencil)
{
    // GL clears the framebuffer that is bound, so a target that was set but not yet bound must be
    // bound first.
    BindPendingTarget();
    GLDispatch& gl = *g_GL;
    GLbitfield bits = 0;
    if ((clearFlags & kGfxClearColor) && !IsColorTargetDepthOnly())
    {
        // glClear obeys the colour mask, so all four channels are opened. Forgetting the current
        // blend state makes the next ApplyBlendState run in full and restore its own mask, even
        // when it is given the same state as before.
        if (m_ColorMask != 15 || m_BypassCache)
        {
            gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_ColorMask = 15;
            m_CurrentBlend = nullptr;
        }
        gl.ClearColor(color[0], color[1], color[2], color[3]);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearDepth)
    {
        // The depth clear obeys the depth mask in the same way, and the current depth state is
        // forgotten for the same reason.
        gl.DepthMask(GL_TRUE);
        m_DepthWrite = GL_TRUE;
        m_CurrentDepth = nullptr;
        gl.ClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearStencil)
    {
        gl.ClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // A colour clear on a depth-only target leaves no bits set, and then nothing is sent.
    if (bits)
        gl.Clear(bits);
}

// Equal descriptions return the same record, which is what lets ApplyBlendState compare pointers
// instead of fields. The map owns the record, so callers must not free it.
DeviceBlendState* GfxDeviceGLES20::MakeBlendState(const GfxBlendState& state)
{
    BlendMap::iterator it = m_BlendStates.find(state);
    if (it == m_BlendStates.end())
    {
        DeviceBlendState made;
        made.sourceState = state;
        it = m_BlendStates.emplace(state, made).first;
    }
    return &it->second;
}

DeviceDepthState* GfxDeviceGLES20::MakeDepthState(const GfxDepthState& state)
{
    DepthMap::iterator it = m_DepthStates.find(state);
    if (it == m_DepthStates.end())
    {
        DeviceDepthStateGLES2 made;
        made.sourceState = state;
        // The GL function is looked up once, when the record is made. A value outside the table
        // becomes "always", so a bad description cannot read past the table.
        made.glFunc = kGLCompareFunction[state.depthFunc >= 0 && state.depthFunc < kFuncCount ? state.depthFunc : kFuncAlways];
        it = m_DepthStates.emplace(state, made).first;
    }
    return &it->second;
}

DeviceStencilState* GfxDeviceGLES20::MakeStencilState(const GfxStencilState& state)
{
    StencilMap::iterator it = m_StencilStates.find(state);
    if (it == m_StencilStates.end())
    {
        // Out-of-range comparisons become "always" and out-of-range operations become "keep", so a
        // bad value passes the test and leaves the stencil contents alone.
        auto func = [](int f) { return kGLCompareFunction[f >= 0 && f < kFuncCount ? f : kFuncAlways]; };
        auto op = [](int o) { return kGLStencilOp[o >= 0 && o < kStencilOpCount ? o : kStencilOpKeep]; };
        DeviceStencilStateGLES2 made;
        made.sourceState = state;
        made.funcFront = func(state.stencilFuncFront);
        made.failFront = op(state.stencilFailOpFront);
        made.zFailFront = op(state.stencilZFailOpFront);
        made.passFront = op(state.stencilPassOpFront);
        made.funcBack = func(state.stencilFuncBack);
        made.failBack = op(state.stencilFailOpBack);
        made.zFailBack = op(state.stencilZFailOpBack);
        made.passBack = op(state.stencilPassOpBack);
        it = m_StencilStates.emplace(state, made).first;
    }
    return &it->second;
}

DeviceRasterState* GfxDeviceGLES20::MakeRasterState(const GfxRasterState& state)
{
    RasterMap::iterator it = m_RasterStates.find(state);
    if (it == m_RasterStates.end())
    {
        DeviceRasterState made;
        made.sourceState = state;
        it = m_RasterStates.emplace(state, made).first;
    }
    return &it->second;
}

// Sends colour mask, blending and alpha test, comparing each with its own cached value once the
// quick test on the whole state fails. A null state forgets the current one and leaves GL as it
// is.
void GfxDeviceGLES20::ApplyBlendState(const DeviceBlendState* state, float alphaRef)
{
    if (!m_BypassCache && state == m_CurrentBlend && alphaRef == m_AlphaRef)
        return;
    m_CurrentBlend = state;
    if (!state)
        return;
    const GraphicsCaps& caps = g_GraphicsCaps;
    GLDispatch& gl = *g_GL;
    const GfxBlendState& s = state->sourceState;

    int mask = IsColorTargetDepthOnly() ? 0 : s.renderTargetWriteMask;
    const bool blending = !BlendIsOff(s);
    // On hardware that needs the workaround, a partial mask together with blending on a
    // multisampled target is widened to all channels. A mask of 14 becomes 15, so alpha is written
    // too; masks of 0 and 15 stay as they are.
    if (mask != 0 && mask != 15 && blending && caps.needsColorMaskWorkaround && GetCurrentColorSamples() > 1)
        mask = 15;
    if (mask != m_ColorMask || m_BypassCache)
    {
        // The mask has red in its highest bit and alpha in its lowest: 14 writes red, green and
        // blue but not alpha.
        gl.ColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        m_ColorMask = mask;
    }

    if (blending)
    {
        auto factor = [](int f) { return static_cast<int>(kGLBlendFactor[f >= 0 && f < kBlendCount ? f : kBlendOne]); };
        const int factors[4] = {factor(s.srcBlend), factor(s.dstBlend), factor(s.srcBlendAlpha), factor(s.dstBlendAlpha)};
        if (m_BypassCache || std::memcmp(factors, m_BlendFactors, sizeof(factors)) != 0)
        {
            gl.BlendFuncSeparate(factors[0], factors[1], factors[2], factors[3]);
            std::memcpy(m_BlendFactors, factors, sizeof(factors));
        }
        auto equation = [](int o) { return static_cast<int>(kGLBlendOp[o >= 0 && o < kBlendOpCount ? o : kBlendOpAdd]); };
        const int equations[2] = {equation(s.blendOp), equation(s.blendOpAlpha)};
        const bool minMax = s.blendOp == kBlendOpMin || s.blendOp == kBlendOpMax || s.blendOpAlpha == kBlendOpMin ||
                            s.blendOpAlpha == kBlendOpMax;
        // Without min/max support the equation pair is not sent and the cache is not changed
        // either, so m_BlendEquations still tells what GL really holds.
        if ((m_BypassCache || equations[0] != m_BlendEquations[0] || equations[1] != m_BlendEquations[1]) &&
            (!minMax || caps.supportsBlendMinMax))
        {
            gl.BlendEquationSeparate(equations[0], equations[1]);
            m_BlendEquations[0] = equations[0];
            m_BlendEquations[1] = equations[1];
        }
        if (m_Blending != 1 || m_BypassCache)
        {
            gl.Enable(GL_BLEND);
            m_Blending = 1;
        }
    }
    else if (m_Blending != 0 || m_BypassCache)
    {
        // Factors and equations keep their cached values while blending is off. GL keeps them as
        // well, so turning blending on again with the same ones needs only the enable.
        gl.Disable(GL_BLEND);
        m_Blending = 0;
    }

    int func = s.alphaTest;
    // With a reference of 0.005 a "greater" test is dropped on such hardware; with 0.5 it stays.
    // The test is switched off before it is cached, so generated shaders see it as disabled too.
    if (caps.skipsNearZeroAlphaTest && func == kFuncGreater && alphaRef <= 0.01f)
        func = kFuncDisabled;
    if (caps.supportsAlphaTestQCOM && g_GLES->alphaFuncQCOM && (func != m_AlphaFunc || alphaRef != m_AlphaRef || m_BypassCache))
    {
        if (func == kFuncDisabled)
            gl.Disable(0x0BC0); // GL_ALPHA_TEST
        else
        {
            g_GLES->alphaFuncQCOM(kGLCompareFunction[func >= 0 && func < kFuncCount ? func : kFuncAlways], alphaRef);
            gl.Enable(0x0BC0);
        }
    }
    // Both values are recorded even when there is no alpha test in GL: the function is part of the
    // fixed-function program's key, and the reference is sent as a shader parameter in
    // BeforeDrawCall.
    m_AlphaFunc = func;
    m_AlphaRef = alphaRef;
}

void GfxDeviceGLES20::ApplyDepthState(const DeviceDepthState* state)
{
    if (!m_BypassCache && state == m_CurrentDepth)
        return;
    m_CurrentDepth = state;
    if (!state)
        return;
    GLDispatch& gl = *g_GL;
    const DeviceDepthStateGLES2& s = static_cast<const DeviceDepthStateGLES2&>(*state);
    // m_DepthFunc covers the function and the enable together, so a change from "always" to
    // another comparison sends both DepthFunc and Enable.
    if (static_cast<int>(s.glFunc) != m_DepthFunc || m_BypassCache)
    {
        if (s.glFunc == GL_ALWAYS)
            gl.Disable(GL_DEPTH_TEST);
        else
        {
            gl.DepthFunc(s.glFunc);
            gl.Enable(GL_DEPTH_TEST);
        }
        m_DepthFunc = static_cast<int>(s.glFunc);
    }
    const int write = s.sourceState.depthWrite ? GL_TRUE : GL_FALSE;
    if (write != m_DepthWrite || m_BypassCache)
    {
        gl.DepthMask(static_cast<GLboolean>(write));
        m_DepthWrite = write;
    }
}

void GfxDeviceGLES20::ApplyStencilState(const DeviceStencilState* state, int stencilRef)
{
    // The reference value belongs to the GL stencil function and not to the shared record, so the
    // same record with a new reference must be sent again.
    if (!m_BypassCache && state == m_CurrentStencil && stencilRef == m_StencilRef)
        return;
    m_CurrentStencil = state;
    if (!state)
        return;
    GLDispatch& gl = *g_GL;
    const DeviceStencilStateGLES2& s = static_cast<const DeviceStencilStateGLES2&>(*state);
    const GfxStencilState& d = s.sourceState;
    if (d.stencilEnable)
        gl.Enable(GL_STENCIL_TEST);
    else
        gl.Disable(GL_STENCIL_TEST);
    // Without two-sided stencil the front settings serve both faces and the back settings are
    // ignored.
    if (g_GraphicsCaps.supportsTwoSidedStencil)
    {
        gl.StencilFuncSeparate(GL_FRONT, s.funcFront, stencilRef, d.readMask);
        gl.StencilOpSeparate(GL_FRONT, s.failFront, s.zFailFront, s.passFront);
        gl.StencilFuncSeparate(GL_BACK, s.funcBack, stencilRef, d.readMask);
        gl.StencilOpSeparate(GL_BACK, s.failBack, s.zFailBack, s.passBack);
    }
    else
    {
        gl.StencilFunc(s.funcFront, stencilRef, d.readMask);
        gl.StencilOp(s.failFront, s.zFailFront, s.passFront);
    }
    gl.StencilMask(d.writeMask);
    m_StencilRef = stencilRef;
}

void GfxDeviceGLES20::ApplyRasterState(const DeviceRasterState* state)
{
    // There is no early return for an unchanged state here: cull mode and depth bias are each
    // compared with their cached values instead.
    if (!state)
    {
        m_CurrentRaster = nullptr;
        return;
    }
    m_CurrentRaster = state;
    GLDispatch& gl = *g_GL;
    const GfxRasterState& s = state->sourceState;
    if (s.cullMode != m_CullMode || m_BypassCache)
    {
        if (s.cullMode == kCullBack || s.cullMode == kCullFront)
        {
            gl.CullFace(s.cullMode == kCullBack ? GL_BACK : GL_FRONT);
            gl.Enable(GL_CULL_FACE);
        }
        else
            gl.Disable(GL_CULL_FACE);
        m_CullMode = s.cullMode;
    }
    const float factor = s.slopeScaledDepthBias;
    const float units = static_cast<float>(s.depthBias);
    if (factor != m_PolygonOffset[0] || units != m_PolygonOffset[1] || m_BypassCache)
    {
        gl.PolygonOffset(factor, units);
        // A zero bias turns the offset off altogether. The values are sent first in either case,
        // so the cached pair matches GL even while the offset is disabled.
        if (factor == 0.0f && units == 0.0f)
            gl.Disable(GL_POLYGON_OFFSET_FILL);
        else
            gl.Enable(GL_POLYGON_OFFSET_FILL);
        m_PolygonOffset[0] = factor;
        m_PolygonOffset[1] = units;
    }
}

void GfxDeviceGLES20::SetFrontFace()
{
    // Either flag alone reverses the winding and both together cancel out: equal flags give
    // clockwise, different flags counter-clockwise.
    g_GL->FrontFace(m_OddNegativeScale == m_UserBackfaceFlip ? GL_CW : GL_CCW);
}

void GfxDeviceGLES20::SetRevertBackfacing(bool enable)
{
    if (enable == m_UserBackfaceFlip)
        return;
    m_UserBackfaceFlip = enable;
    SetFrontFace();
}

void GfxDeviceGLES20::SetWorldMatrix(const float matrix[16])
{
    StoreMatrix(m_World, matrix);
    m_MatrixDirty |= 1;
}

// Stores the view, forms view-projection from the projection loaded so far and resets the world
// matrix to identity. Callers therefore load the projection before the view, and set the world
// matrix after it.
void GfxDeviceGLES20::SetViewMatrix(const float matrix[16])
{
    Matrix4x4f& view = m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatMatrixV);
    StoreMatrix(view, matrix);
    MultiplyMatrices4x4(m_Projection.GetPtr(), view.GetPtr(),
                        m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatMatrixVP).GetPtr());
    m_World.SetIdentity();
    m_MatrixDirty |= 3;
}

void GfxDeviceGLES20::LoadProjectionMatrix(const float matrix[16])
{
    StoreMatrix(m_Projection, matrix);
    // The projection is kept twice: m_Projection is used to compute the per-draw matrices, and the
    // built-in parameter is what shaders read.
    StoreMatrix(m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatGLmatrixProjection), matrix);
    m_MatrixDirty |= 4;
}

const float* GfxDeviceGLES20::GetViewMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatMatrixV).GetPtr();
}

void GfxDeviceGLES20::GetWorldViewMatrix(float outMatrix[16]) const
{
    // World-view is computed when it is first asked for, even in this const method. Only the two
    // lower bits are cleared: a dirty value of 7 becomes 4, which leaves the projection bit set.
    if (m_MatrixDirty & 3)
    {
        MultiplyMatrices4x4(GetViewMatrix(), m_World.GetPtr(), m_WorldView.GetPtr());
        m_MatrixDirty &= ~3;
    }
    CopyMatrix4x4f(m_WorldView.GetPtr(), outMatrix);
}

void GfxDeviceGLES20::SetNormalizationAndFlip(int normalization, bool oddNegativeScale)
{
    m_Normalization = normalization;
    // The winding is sent only when the sign of the scale changes, so drawing many objects of the
    // same handedness costs no GL calls.
    if (oddNegativeScale != m_OddNegativeScale)
    {
        m_OddNegativeScale = oddNegativeScale;
        SetFrontFace();
    }
}

void GfxDeviceGLES20::SetFixedFunctionLightingFlags(uint8_t lightingEnabled, uint8_t separateSpecular, uint8_t colorMaterial)
{
    m_LightingOn = lightingEnabled;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterial;
}

void GfxDeviceGLES20::SetFixedFunctionMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                               const float emissive[4], float shininess)
{
    for (int i = 0; i < 4; ++i)
    {
        // Alpha is forced to 1 for ambient, specular and emission; the diffuse colour alone keeps
        // the alpha it was given.
        m_MaterialAmbient[i] = i == 3 ? 1.0f : ambient[i];
        m_MaterialSpecular[i] = i == 3 ? 1.0f : specular[i];
        m_MaterialEmission[i] = i == 3 ? 1.0f : emissive[i];
        m_MaterialDiffuse[i] = diffuse[i];
    }
    // Shininess comes in as 0 to 1 and is stored as 0 to 128: 0.5 becomes 64, and 2 is clamped and
    // becomes 128.
    m_Shininess = std::min(std::max(shininess, 0.0f), 1.0f) * 128.0f;
}

void GfxDeviceGLES20::SetColor(const float color[4])
{
    std::memcpy(m_ConstantColor, color, sizeof(m_ConstantColor));
    // The colour serves two paths: the constant colour of fixed-function draws and the colour of
    // the immediate vertices that follow.
    ImmColor(color[0], color[1], color[2], color[3]);
}

void GfxDeviceGLES20::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    IssueViewport();
}

void GfxDeviceGLES20::GetViewport(int outValues[4]) const
{
    std::memcpy(outValues, m_Viewport, sizeof(m_Viewport));
}

void GfxDeviceGLES20::SetScissorRect(int x, int y, int width, int height)
{
    // Only the enable is cached. The rectangle is stored and issued on every call, changed or not.
    if (m_ScissorState != 1 || m_BypassCache)
    {
        g_GL->Enable(GL_SCISSOR_TEST);
        m_ScissorState = 1;
    }
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
    IssueScissor();
}

void GfxDeviceGLES20::DisableScissor()
{
    if (m_ScissorState != 0 || m_BypassCache)
        g_GL->Disable(GL_SCISSOR_TEST);
    m_ScissorState = 0;
}

void GfxDeviceGLES20::GetScissorRect(int outValues[4]) const
{
    std::memcpy(outValues, m_Scissor, sizeof(m_Scissor));
}

namespace
{
struct TextureCombinersGLES2
{
    int count;
    // Null when made without stages.
    const TextureCombinerStage* envs;
    // envs points at this array inside the same object, so a record must not be copied by value:
    // the copy would still read the stages of the original.
    TextureCombinerStage stages[kMaxTextureCombinerStages];
};
} // namespace

// Too many units give an empty handle. Applying or freeing an empty handle does nothing, so
// callers can test the handle or simply pass it on.
TextureCombinersHandle GfxDeviceGLES20::MakeTextureCombiners(int count, const TextureCombinerStage* stages)
{
    // Each unit needs a texture-coordinate attribute after position, colour and normal.
    if (count + 3 >= g_GraphicsCaps.maxVertexAttributes)
        return TextureCombinersHandle();
    TextureCombinersGLES2* combiners = VARAV_NEW(TextureCombinersGLES2, kMemGfxDevice)();
    combiners->count = count;
    combiners->envs = nullptr;
    if (stages != nullptr)
    {
        // Units past the table take the default combiners, as no device has that many.
        for (int i = 0; i < kMaxTextureCombinerStages; ++i)
            combiners->stages[i] = i < count ? stages[i] : TextureCombinerStage{kDefaultCombinerGLES, kDefaultCombinerGLES};
        combiners->envs = combiners->stages;
    }
    return TextureCombinersHandle(combiners);
}

void GfxDeviceGLES20::FreeTextureCombiners(TextureCombinersHandle& combiners)
{
    // The handle is passed by reference and emptied, so freeing it a second time finds nothing to
    // delete.
    TextureCombinersGLES2* record = static_cast<TextureCombinersGLES2*>(combiners.object);
    if (record)
        VARAV_DELETE(record, kMemGfxDevice);
    combiners.object = nullptr;
}

void GfxDeviceGLES20::ApplyTextureCombiners(TextureCombinersHandle combiners, const TextureStageValues* values)
{
    TextureCombinersGLES2* record = static_cast<TextureCombinersGLES2*>(combiners.object);
    if (!record)
        return;
    // When values are given, there must be at least this many of them: one for each stage that the
    // hardware can hold.
    const int n = std::min(record->count, g_GraphicsCaps.maxTextureImageUnits);
    Vector4f colors[16];
    for (int i = 0; i < n && i < 16; ++i)
    {
        // The colour the unit already has is the starting point, so a stage without a constant
        // colour keeps the earlier one.
        float c[4] = {m_Units[i].color[0], m_Units[i].color[1], m_Units[i].color[2], m_Units[i].color[3]};
        if (record->envs != nullptr && values != nullptr)
        {
            const TextureStageValues& stage = values[i];
            if (stage.constantColor != nullptr)
                std::memcpy(c, stage.constantColor, sizeof(c));
            if (const TextureUnitRecord* unit = stage.texture)
            {
                SetTexture(kShaderFragment, i, -1, unit->textureID, unit->GetDimension(), unit->mipBias);
                // Texture transforms are set for the first eight units only; units above these
                // receive just their texture.
                if (i < 8)
                    SetTextureTransform(i, unit->GetDimension(), unit->GetTexGen(), unit->IsIdentityMatrix(), unit->matrix.GetPtr());
            }
        }
        colors[i] = Vector4f(c[0], c[1], c[2], c[3]);
    }
    ApplyTextureCombinersPrepared(combiners, nullptr, colors);
}

void GfxDeviceGLES20::ApplyTextureCombinersPrepared(TextureCombinersHandle combiners, const TexEnvData*, const Vector4f* texColors)
{
    TextureCombinersGLES2* record = static_cast<TextureCombinersGLES2*>(combiners.object);
    if (!record)
        return;
    // A driver may report more image units than the device keeps states for.
    const int units = int(std::size(m_Units));
    const int n = std::min({record->count, g_GraphicsCaps.maxTextureImageUnits, units});
    // The count may shrink here, whereas SetTexture can only raise it. Units above it are left out
    // of the next fixed-function program.
    m_ActiveUnitCount = n;
    // Units without a pass's own combiner modulate their texture with the previous stage.
    for (int i = 0; i < n && i < units; ++i)
    {
        const bool own = record->envs != nullptr && i < kMaxTextureCombinerStages;
        m_Units[i].colorCombiner = own ? record->envs[i].colorCombiner : kDefaultCombinerGLES;
        m_Units[i].alphaCombiner = own ? record->envs[i].alphaCombiner : kDefaultCombinerGLES;
    }
    for (int i = 0; i < n && texColors; ++i)
    {
        m_Units[i].color[0] = texColors[i].x;
        m_Units[i].color[1] = texColors[i].y;
        m_Units[i].color[2] = texColors[i].z;
        m_Units[i].color[3] = texColors[i].w;
    }
    // Keeps the bits of the units in use and drops the others: three units give the mask 7. The
    // case of 32 is apart because shifting a 32-bit value by its full width is undefined.
    const uint32_t keep = n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1u);
    m_PositionTexGenUnits &= keep;
    m_NormalTexGenUnits &= keep;
    // Texture combiners belong to the fixed-function path. Clearing the flag makes the next draw
    // generate or find such a program, even if a GLSL program was applied before.
    m_ProgramActive = false;
    SetActiveTextureUnit(0);
}

void GfxDeviceGLES20::SetTexture(int, int unit, int, int textureID, int dimension, float)
{
    if (unit < 0 || unit >= 16)
        return;
    // A texture the device does not hold binds nothing, so that the draw cannot sample whatever
    // the unit held before.
    const GLuint name = static_cast<GLuint>(GetTextureIDToNameMap().FindValue(textureID));
    TextureUnitStateGLES& u = m_Units[unit];
    // A GL texture name belongs to one target, so an equal name is enough to skip the bind. The
    // name 0 exists on every target, and unbinding must therefore also match the dimension. Units
    // at or above the active count are not skipped, because the rest of the method has to count
    // them in.
    if (!m_BypassCache && unit < m_ActiveUnitCount && u.glName == name && (name != 0 || u.dimension == dimension))
        return;
    GLDispatch& gl = *g_GL;
    // BindTexture acts on the active unit, so the unit must be selected first.
    SetActiveTextureUnit(unit);
    if (const GLenum target = TextureTarget(dimension))
        gl.BindTexture(target, name);
    if (m_ActiveUnitCount < unit + 1)
        m_ActiveUnitCount = unit + 1;
    u.glName = name;
    u.dimension = dimension;
    // A negative mode means that no transform has been set since the unit was reset; 0 is the
    // plain case without generated coordinates.
    if (u.texGen < 0)
        u.texGen = 0;
    const uint32_t bit = 1u << unit;
    // The two unit masks repeat the flags of each unit, so that HasActiveTextureMatrices and
    // HasActiveTexGen can answer without a loop.
    m_PositionTexGenUnits = u.usesPlanarTexGen ? (m_PositionTexGenUnits | bit) : (m_PositionTexGenUnits & ~bit);
    m_NormalTexGenUnits = u.usesNormalTexGen ? (m_NormalTexGenUnits | bit) : (m_NormalTexGenUnits & ~bit);
}

void GfxDeviceGLES20::SetActiveTextureUnit(int unit)
{
    if (m_ActiveTextureUnit == unit && !m_BypassCache)
        return;
    g_GL->ActiveTexture(GL_TEXTURE0 + unit);
    m_ActiveTextureUnit = unit;
}

void GfxDeviceGLES20::BindTextureForChange(int textureID, int dimension)
{
    // Binding for an upload goes through SetTexture, so the cache of unit 0 stays true. SetTexture
    // may return early without selecting the unit, hence the separate call after it.
    SetTexture(kShaderFragment, 0, 0, textureID, dimension, 0.0f);
    SetActiveTextureUnit(0);
}

void GfxDeviceGLES20::SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMap, int)
{
    TextureIDToNameMap& map = GetTextureIDToNameMap();
    GLDispatch& gl = *g_GL;
    // The first call for a texture ID makes its GL name. It must be in the map before the bind,
    // because SetTexture finds the name there and would otherwise bind 0.
    if (map.FindValue(textureID) == 0)
    {
        GLuint name = 0;
        gl.GenTextures(1, &name);
        map.Insert(textureID, static_cast<int32_t>(name));
    }
    BindTextureForChange(textureID, dimension);
    const GLenum target = TextureTarget(dimension);
    if (!target)
        return;
    const GraphicsCaps& caps = g_GraphicsCaps;
    // Level 0 means no anisotropic filtering, which GL spells 1.
    if (caps.supportsAnisotropy)
        gl.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(std::max(1, std::min(anisoLevel, caps.maxAnisotropy))));
    // Wrap mode 0 repeats and every other value clamps to the edge.
    const GLint wrapMode = wrap == 0 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl.TexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    gl.TexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    // Trilinear filtering needs mip levels, so without them it falls back to bilinear.
    if (filter == 2 && !hasMipMap)
        filter = 1;
    const GLint mag = filter == 0 ? GL_NEAREST : GL_LINEAR;
    static const GLint kMipFilters[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    // A mip filter on a texture without its mip levels makes the texture incomplete in GL, and it
    // would not sample its image. Mip filters are therefore used only when hasMipMap is set:
    // filter 1 gives linear-mipmap-nearest with mips and plain linear without.
    const GLint min = hasMipMap && filter >= 0 && filter < 3 ? kMipFilters[filter] : mag;
    gl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
}

void GfxDeviceGLES20::SetTextureTransform(int unit, int dimension, int texGen, bool identity, const float matrix[16])
{
    TextureUnitStateGLES& u = m_Units[unit];
    u.texGen = texGen;
    // Modes 2 and 3 count as generated from the position, and modes 1, 4 and 5 as generated from
    // the normal. The two groups never overlap, so a unit sets at most one of the mask bits below.
    u.usesPlanarTexGen = texGen == 2 || texGen == 3;
    u.usesNormalTexGen = texGen == 1 || texGen == 4 || texGen == 5;
    std::memcpy(u.matrix, identity ? kIdentityMatrix : matrix, sizeof(u.matrix));
    u.identityMatrix = identity;
    // In column-major order the elements 3, 7, 11 and 15 form the bottom row. Anything other than
    // 0, 0, 0, 1 there makes w vary, so the coordinates need a projective divide.
    u.projected = dimension == kTexDim2D && !identity &&
                  (matrix[3] != 0.0f || matrix[7] != 0.0f || matrix[11] != 0.0f || matrix[15] != 1.0f);
    const uint32_t bit = 1u << unit;
    m_PositionTexGenUnits = u.usesPlanarTexGen ? (m_PositionTexGenUnits | bit) : (m_PositionTexGenUnits & ~bit);
    m_NormalTexGenUnits = u.usesNormalTexGen ? (m_NormalTexGenUnits | bit) : (m_NormalTexGenUnits & ~bit);
}

bool GfxDeviceGLES20::IsShaderActive(int) const
{
    return m_ProgramActive;
}

void GfxDeviceGLES20::DestroySubProgram(ShaderLang::SubProgram* subProgram)
{
    // The program code frees the sub-program with its GPU program and parameter sets.
    if (void (*destroy)(ShaderLang::SubProgram*) = GetGfxDeviceModuleHooks().destroySubProgram)
        destroy(subProgram);
}

namespace
{
GlslGpuProgramGLES* AsGlslProgram(GpuProgram* const programs[kShaderTypeCount])
{
    // The whole GLSL program hangs on the vertex entry; the other stages are not looked at. A
    // missing array or a program of another kind gives null.
    return programs != nullptr ? dynamic_cast<GlslGpuProgramGLES*>(programs[kShaderVertex]) : nullptr;
}
} // namespace

void GfxDeviceGLES20::ApplyShadersPrepared(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const params[kShaderTypeCount],
                                           const uint8_t* const paramsBuffer[kShaderTypeCount])
{
    GlslGpuProgramGLES* glsl = AsGlslProgram(programs);
    // Without a usable program all the active pointers are cleared together, and the next draw
    // falls back to the fixed-function path instead of using parameters of the previous program.
    if (glsl == nullptr || params[kShaderVertex] == nullptr || glsl->GetGLProgram(0) == 0)
    {
        m_ProgramActive = false;
        m_ActiveProgramParams = nullptr;
        m_ActiveGlslProgram = nullptr;
        return;
    }
    m_ActiveGlslVariant = glsl->ApplyGpuProgram(*params[kShaderVertex], paramsBuffer[kShaderVertex], m_ProgramInUse);
    m_ActiveProgramParams = params[kShaderVertex];
    m_ActiveGlslProgram = glsl;
    m_ProgramActive = true;
    // This comes last because it needs the program, its variant and its parameters, all of which
    // were set just above.
    ApplyPendingPropertyValues();
}

// Lays per-draw property values over those of the material. It runs when shaders are applied and
// again before the draw, so properties that arrive after the shaders are also seen. BeforeDrawCall
// then clears the list, which limits the values to a single draw.
void GfxDeviceGLES20::ApplyPendingPropertyValues()
{
    const dynamic_array<MaterialPropertyEntry>& entries = GetPendingMaterialProperties();
    if (entries.empty() || !m_ProgramActive || m_ActiveGlslProgram == nullptr || m_ActiveProgramParams == nullptr)
        return;
    const dynamic_array<float>& values = GetPendingMaterialValues();
    m_ActiveGlslProgram->ApplyPropertyOverrides(*m_ActiveProgramParams, m_ActiveGlslVariant, entries.data(), int(entries.size()), values.data(),
                                                int(values.size()));
    // A block's texture takes the unit of the program's sampler of that name and dimension; the
    // pass bound the material's own texture there just before.
    for (const MaterialPropertyEntry& entry : entries)
    {
        // Entries without a texture dimension are plain values and were handled by the call above.
        // An offset outside the value array is skipped.
        if (entry.texDim == 0 || entry.offset < 0 || uint32_t(entry.offset) >= values.size())
            continue;
        const GpuProgramParameters::TextureParameter* sampler =
            m_ActiveProgramParams->FindTextureParam(FastPropertyName(entry.nameIndex), entry.texDim);
        if (sampler == nullptr)
            continue;
        uint32_t textureID;
        // The texture ID sits in a float slot as raw bits. It is copied and not converted: the
        // bits of ID 1 read as a float are a tiny number, which a cast would turn into 0.
        std::memcpy(&textureID, &values[uint32_t(entry.offset)], sizeof(textureID));
        SetTexture(kShaderFragment, sampler->index, sampler->sampler, int(textureID), entry.texDim, 0.0f);
    }
}

GpuProgramParameters* GfxDeviceGLES20::MakeShaderParameters(GpuProgram* const programs[kShaderTypeCount], int fogMode)
{
    GlslGpuProgramGLES* glsl = AsGlslProgram(programs);
    if (glsl == nullptr)
        return nullptr;
    // The parameters belong to the program, which has one set per fog variant. The caller must not
    // delete the pointer.
    return &glsl->GetWritableParameters(glsl->GetFogVariant(fogMode));
}

// Reads m_WorldView without checking the dirty bits, so BeforeDrawCall has to refresh it first.
void GfxDeviceGLES20::ComputePerDrawMatrices(PerDrawMatricesGLES& out) const
{
    Matrix4x4f inverseView;
    MultiplyMatrices4x4(m_Projection.GetPtr(), m_WorldView.GetPtr(), out.mvp.GetPtr());
    InvertMatrix4x4Full(m_World.GetPtr(), out.inverseWorld.GetPtr());
    InvertMatrix4x4Full(m_WorldView.GetPtr(), inverseView.GetPtr());
    out.transposedView = m_WorldView;
    out.transposedView.Transpose();
    // The inverse transpose keeps normals perpendicular to their surface when the object is scaled
    // unevenly, which the plain world-view matrix would not.
    out.invTransView = inverseView;
    out.invTransView.Transpose();
}

const float* GfxDeviceGLES20::GetPerDrawMatrix(const PerDrawMatricesGLES& matrices, int builtin) const
{
    switch (builtin)
    {
    case kShaderInstanceMatGLmatrixMvp: return matrices.mvp.GetPtr();
    case kShaderInstanceMatGLmatrixModelview0: return m_WorldView.GetPtr();
    case kShaderInstanceMatObject2World: return m_World.GetPtr();
    case kShaderInstanceMatWorld2Object: return matrices.inverseWorld.GetPtr();
    case kShaderInstanceMatGLmatrixTransposeModelview0: return matrices.transposedView.GetPtr();
    case kShaderInstanceMatGLmatrixInvtransModelview0:
    case kShaderInstanceMatGlesNormalMatrix: return matrices.invTransView.GetPtr();
    // What remains are the texture matrices, numbered one after another by unit: the number of the
    // first plus 2 gives the matrix of unit 2. A new built-in matrix needs its own case above, or
    // it would be taken for a unit.
    default: return m_Units[builtin - kShaderInstanceMatGLmatrixTexture0].matrix;
    }
}

void GfxDeviceGLES20::SetPerDrawUniforms()
{
    const GpuProgramParameters* params = m_ActiveProgramParams;
    if (params == nullptr)
        return;
    const BuiltinPerDrawParams& slots = params->GetBuiltinSlots();
    PerDrawMatricesGLES matrices;
    ComputePerDrawMatrices(matrices);
    for (int i = 0; i < kShaderInstanceMatCount; ++i)
    {
        const BuiltinMatrixParamSlot& slot = slots.builtinMatrixSlots[i];
        // A negative index means that the program does not read the matrix. A slot with a constant
        // buffer is not a plain uniform and cannot be set by the calls below.
        if (slot.gpuIndex < 0 || slot.cbID >= 0)
            continue;
        const float* m = GetPerDrawMatrix(matrices, i);
        if (slot.rows == 3)
        {
            // Takes the upper-left 3 x 3 part: the fourth element of each column (3, 7 and 11) and
            // the whole fourth column are left out.
            const float m3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
            g_GL->UniformMatrix3fv(slot.gpuIndex, 1, GL_FALSE, m3);
        }
        else
            g_GL->UniformMatrix4fv(slot.gpuIndex, 1, GL_FALSE, m);
    }
    const BuiltinVectorParamSlot& scale = slots.builtinVectorSlot;
    if (scale.gpuIndex >= 0 && scale.cbID < 0)
    {
        const Vector4f& v = m_BuiltinParamValues.GetInstanceVectorParam(0);
        const float value[4] = {v.x, v.y, v.z, v.w};
        // The uniform call must match the size declared in the shader, or GL rejects it. Surplus
        // components are dropped.
        switch (scale.dim)
        {
        case 1: g_GL->Uniform1fv(scale.gpuIndex, 1, value); break;
        case 2: g_GL->Uniform2fv(scale.gpuIndex, 1, value); break;
        case 3: g_GL->Uniform3fv(scale.gpuIndex, 1, value); break;
        default: g_GL->Uniform4fv(scale.gpuIndex, 1, value); break;
        }
    }
}

void GfxDeviceGLES20::DisableLights(int startLight)
{
    // The argument doubles as the number of lights in use. With a startLight of 1, the slots 1 to
    // 3 become black, so shaders that add up all four slots get nothing from them.
    m_LightCount = std::min(startLight, g_GraphicsCaps.maxLights);
    BuiltinShaderParamValues& b = m_BuiltinParamValues;
    for (int i = m_LightCount; i < 4; ++i)
    {
        b.SetVectorParam(kShaderVecLightColor0 + i, Vector4f(0, 0, 0, 0));
        b.SetVectorParam(kShaderVecLightPosition0 + i, Vector4f(0, 0, 1, 0));
    }
}

void GfxDeviceGLES20::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light > 3)
        return;
    // Setting a light does not raise m_LightCount; the count that fixed-function programs are
    // built for comes from DisableLights.
    m_LightTypes[light] = data.type;
    SetupVertexLight(m_BuiltinParamValues, light, data);
}

void GfxDeviceGLES20::SetAmbient(const float ambient[4])
{
    std::memcpy(m_Ambient, ambient, sizeof(m_Ambient));
    m_BuiltinParamValues.SetVectorParam(kShaderVecGLlightmodelAmbient, Vector4f(ambient[0], ambient[1], ambient[2], ambient[3]));
}

void GfxDeviceGLES20::EnableFog(const GfxFogParams& fog)
{
    SetFogParams(fog);
}

void GfxDeviceGLES20::DisableFog()
{
    GfxFogParams& fog = GetWritableFogParams();
    // The fog colour and range are kept; only the mode and density change.
    if (fog.fogMode != kFogDisabled)
    {
        fog.fogMode = kFogDisabled;
        fog.density = 0.0f;
    }
}

VBO* GfxDeviceGLES20::CreateVBO()
{
    GLES2VBO* buffer = VARAV_NEW(GLES2VBO, kMemGfxDevice)();
    // Registering puts the buffer on the list that ReloadResources walks when the context is
    // replaced.
    RegisterVBO(buffer);
    return buffer;
}

void GfxDeviceGLES20::DeleteVBO(VBO* buffer)
{
    if (!buffer)
        return;
    // The buffer must leave the list before it is deleted, or the next walk would follow a
    // dangling node.
    buffer->Unlink();
    VARAV_DELETE(buffer, kMemGfxDevice);
}

DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    // Made at the first request, so a device that draws no dynamic geometry never allocates it.
    if (!m_DynamicVBO)
        m_DynamicVBO = VARAV_NEW(DynamicGLES2VBO, kMemGfxDevice)();
    return *m_DynamicVBO;
}

RenderSurfaceHandle GfxDeviceGLES20::MakeRenderColorSurface(int textureID, int width, int height, int samples, int, int dimension,
                                                            int format, uint32_t createFlags)
{
    return MakeRenderColorSurfaceGLES2(textureID, width, height, samples, dimension, format, createFlags);
}

RenderSurfaceHandle GfxDeviceGLES20::MakeRenderDepthSurface(int textureID, int width, int height, int samples, int, int depthFormat,
                                                            uint32_t createFlags)
{
    return MakeRenderDepthSurfaceGLES2(textureID, width, height, samples, depthFormat, createFlags);
}

void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    DestroyRenderSurfaceGLES2(surface);
}

void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface, int mipLevel,
                                       int face)
{
    // The colour mask depends on the target (depth-only targets write none): reissue it.
    if (SetRenderTargetsGLES2(count, colorSurfaces, depthSurface, mipLevel, face))
        m_CurrentBlend = nullptr;
}


void GfxDeviceGLES20::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    ResolveColorSurfaceGLES2(source, destination);
}

void GfxDeviceGLES20::DiscardContents(RenderSurfaceHandle& surface)
{
    DiscardContentsGLES2(surface);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface(int index)
{
    return GetActiveRenderColorSurfaceGLES2(index);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface()
{
    return GetActiveRenderDepthSurfaceGLES2();
}

void GfxDeviceGLES20::UploadTexture2D(int textureID, int dimension, const uint8_t* data, int dataSize, int width, int height, int format,
                                      int mipCount, uint32_t uploadFlags, int skipMipLevels, int usageMode, int colorSpace)
{
    // The device passes itself along, so the upload can bind through its methods and keep the
    // texture cache true.
    UploadTexture2DGLES2(*this, textureID, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, skipMipLevels,
                         usageMode, colorSpace);
}

void GfxDeviceGLES20::UploadTextureSubData2D(int textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                             int height, int format, int colorSpace)
{
    UploadTextureSubData2DGLES2(*this, textureID, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
}

void GfxDeviceGLES20::UploadTextureCube(int textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int format,
                                        int mipCount, uint32_t uploadFlags, int colorSpace)
{
    UploadTextureCubeGLES2(*this, textureID, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace);
}

void GfxDeviceGLES20::UploadTexture3D(int, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

void GfxDeviceGLES20::DeleteTextureGL(int textureID)
{
    TextureIDToNameMap& map = GetTextureIDToNameMap();
    const GLuint name = static_cast<GLuint>(map.FindValue(textureID));
    if (name == 0)
        return;
    g_GL->DeleteTextures(1, &name);
    // GL unbinds a deleted texture and may hand its name out again. Unless the cached units forget
    // it, SetTexture could take a new texture of the same name for one that is already bound and
    // skip the bind.
    for (int i = 0; i < g_GraphicsCaps.maxTextureImageUnits && i < 16; ++i)
        if (m_Units[i].glName == name)
            ResetTextureUnit(i);
    map.Erase(textureID);
}

intptr_t GfxDeviceGLES20::GetNativeTexturePointer(int textureID)
{
    // The result is the GL texture name in a pointer-sized integer, not an address.
    return GetTextureIDToNameMap().FindValue(textureID);
}

void GfxDeviceGLES20::BeginFrame()
{
    m_InsideFrame = true;
    BeginFrameRenderTargetsGLES2();
}

void GfxDeviceGLES20::EndFrame()
{
    // The target code finishes while the device still counts as inside the frame, mirroring the
    // order in BeginFrame.
    EndFrameRenderTargetsGLES2();
    m_InsideFrame = false;
}

void GfxDeviceGLES20::PresentFrame()
{
    // No buffers are swapped here: the finished frame is handed to the shell, whose handler
    // decides how it is shown.
    GfxDevicePresentToShell();
}

void GfxDeviceGLES20::FinishRendering()
{
    // Blocks until GL has completed everything issued so far.
    g_GL->Finish();
}

void GfxDeviceGLES20::ImmBegin(int type)
{
    m_ImmMode = type;
    // Vertices left from a batch that was not ended are dropped. The current normal, colour and
    // texture coordinates carry over into the new batch.
    m_ImmVertices.clear();
}

void GfxDeviceGLES20::ImmVertex(float x, float y, float z)
{
    const int count = static_cast<int>(m_ImmVertices.size());
    // Long batches are split between whole primitives. The count is tested before the new vertex
    // is added, so quads flush at 2044 vertices (511 quads), while triangles go on to 2046 (682
    // triangles), the next multiple of 3.
    if (count >= kImmediateBatchVertices && count % (m_ImmMode == kPrimitiveTriangles ? 3 : 4) == 0)
    {
        // The mode is copied first and handed to ImmBegin to start the next batch in the same
        // mode. The attributes in m_ImmCurrent survive the split, so the caller does not notice
        // it.
        const int mode = m_ImmMode;
        ImmEnd();
        ImmBegin(mode);
    }
    m_ImmCurrent.position[0] = x;
    m_ImmCurrent.position[1] = y;
    m_ImmCurrent.position[2] = z;
    m_ImmVertices.push_back(m_ImmCurrent);
}

void GfxDeviceGLES20::ImmNormal(float x, float y, float z)
{
    m_ImmCurrent.normal[0] = x;
    m_ImmCurrent.normal[1] = y;
    m_ImmCurrent.normal[2] = z;
}

void GfxDeviceGLES20::ImmColor(float r, float g, float b, float a)
{
    auto byte = [](float v) { return static_cast<uint32_t>(std::min(std::max(v, 0.0f), 1.0f) * 255.0f); };
    // Red lands in the lowest byte, which puts the bytes in RGBA order in little-endian memory.
    // The conversion truncates: 0.5 * 255 = 127.5 is stored as 127.
    m_ImmCurrent.color = byte(r) | (byte(g) << 8) | (byte(b) << 16) | (byte(a) << 24);
}

void GfxDeviceGLES20::ImmTexCoordAll(float x, float y, float z)
{
    const int units = std::min(g_GraphicsCaps.maxTexCoords, 16);
    for (int i = 0; i < units; ++i)
    {
        m_ImmCurrent.texCoords[i][0] = x;
        m_ImmCurrent.texCoords[i][1] = y;
        m_ImmCurrent.texCoords[i][2] = z;
    }
}

void GfxDeviceGLES20::ImmTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit >= 8)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    m_ImmCurrent.texCoords[unit][0] = x;
    m_ImmCurrent.texCoords[unit][1] = y;
    m_ImmCurrent.texCoords[unit][2] = z;
}

void GfxDeviceGLES20::SetEnabledVertexAttributes(uint32_t mask)
{
    GLDispatch& gl = *g_GL;
    // Only attributes that differ are touched: going from 0x07 to 0x0F changes just bit 3. With
    // the cache bypassed, all 16 are sent.
    const uint32_t changed = m_BypassCache ? 0xFFFFu : (mask ^ m_EnabledAttributes);
    for (int i = 0; i < 16; ++i)
    {
        if (!(changed & (1u << i)))
            continue;
        if (mask & (1u << i))
            gl.EnableVertexAttribArray(i);
        else
            gl.DisableVertexAttribArray(i);
    }
    m_EnabledAttributes = mask;
}

void GfxDeviceGLES20::ImmEnd()
{
    const int n = static_cast<int>(m_ImmVertices.size());
    if (n == 0)
        return;
    GLDispatch& gl = *g_GL;
    const GraphicsCaps& caps = g_GraphicsCaps;
    const bool quads = m_ImmMode == kPrimitiveQuads;
    if (quads && m_ImmQuadBuffer == 0)
    {
        gl.GenBuffers(1, &m_ImmQuadBuffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ImmQuadBuffer);
        // Uploads the indices of 1024 quads. A batch of quads is flushed at 511, so this covers
        // it.
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, 6144 * sizeof(uint16_t), m_ImmQuadIndices, GL_STATIC_DRAW);
    }
    // VertexAttribPointer captures the array buffer bound at the time of the call. With 0 bound,
    // the pointers below are read as addresses in m_ImmVertices.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads ? m_ImmQuadBuffer : 0);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(m_ImmVertices.data());
    const GLsizei stride = sizeof(ImmediateVertexGLES20);
    // The first three attributes are position (0), colour (1) and normal (2). Texture coordinates
    // follow from 3.
    uint32_t attributes = 0x7;
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(ImmediateVertexGLES20, position));
    gl.VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(ImmediateVertexGLES20, normal));
    gl.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(ImmediateVertexGLES20, color));
    for (int i = 0; i < caps.maxTextureImageUnits && i < 16 && 3 + i < caps.maxVertexAttributes && 3 + i < 16; ++i)
    {
        // One set of texture coordinates is three floats, or 12 bytes, so unit 2 is read 24 bytes
        // into the array through attribute 5.
        gl.VertexAttribPointer(3 + i, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(ImmediateVertexGLES20, texCoords) + i * 12);
        attributes |= 1u << (3 + i);
    }
    SetEnabledVertexAttributes(attributes);
    m_VertexColorsPresent = true;
    // Quads are drawn as triangles, and the fixed-function key includes the primitive type, so it
    // must be set before BeforeDrawCall looks for a program.
    m_PrimitiveType = m_ImmMode == kPrimitiveQuads ? kPrimitiveTriangles : m_ImmMode;
    BeforeDrawCall(true);

    int primitives = 0;
    switch (m_ImmMode)
    {
    case kPrimitiveTriangles:
        gl.DrawArrays(GL_TRIANGLES, 0, n);
        primitives = n / 3;
        break;
    case kPrimitiveTriangleStripDeprecated:
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, n);
        primitives = n - 2;
        break;
    case kPrimitiveQuads:
        // Four vertices make six indices: 8 vertices give 12 indices, which are 4 triangles. The
        // null pointer is an offset into the bound index buffer.
        gl.DrawElements(GL_TRIANGLES, n / 2 * 3, GL_UNSIGNED_SHORT, nullptr);
        primitives = n / 2;
        break;
    case kPrimitiveLines:
        gl.DrawArrays(GL_LINES, 0, n);
        primitives = n / 2;
        break;
    default:
        break;
    }
    m_Stats.AddDrawCall(primitives, n, 0);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The attributes still point into m_ImmVertices, which is cleared next and may later move.
    // Disabling them keeps another draw from reading that memory.
    SetEnabledVertexAttributes(0);
    m_ImmVertices.clear();
}

bool GfxDeviceGLES20::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    // The caller's memory is wrapped and not copied; its rows are width * 4 bytes apart without
    // padding.
    PixelImageRef image(width, height, width * 4, kTexFormatRGBA32, rgba32);
    return ReadbackImage(image, left, bottom, width, height, 0, 0);
}

bool GfxDeviceGLES20::ReadbackImage(PixelImageRef& image, int left, int bottom, int width, int height, int destX, int destY)
{
    return ReadbackImageGLES2(image, left, bottom, width, height, destX, destY);
}

void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    GrabIntoRenderTextureGLES2(color, x, y, width, height);
}

// Finds or builds the program for the current fixed-function state. The key is made from units,
// lights, fog, alpha test and primitive type, so a change in one of these may compile and link
// during a draw. The built-in parameters must be filled in first, as Apply sends them.
void GfxDeviceGLES20::ApplyFixedFunctionProgram()
{
    const GfxFogParams& fog = GetFogParams();
    const FixedFunctionInputGLES input{m_Units,          m_ActiveUnitCount, m_LightingOn != 0, m_SeparateSpecular != 0,
                                       m_ColorMaterial,  m_VertexColorsPresent, m_LightCount, m_LightTypes,
                                       m_AlphaFunc,      m_PrimitiveType};
    FixedFunctionStateGLES key;
    BuildFixedFunctionKey(input, fog.fogMode, key);
    FixedProgramMap::iterator found = m_FixedPrograms.find(key);
    if (found == m_FixedPrograms.end())
    {
        GLDispatch& gl = *g_GL;
        FixedVertexShaderMap::iterator vs = m_FixedVertexShaders.find(key);
        if (vs == m_FixedVertexShaders.end())
        {
            const GLuint shader = gl.CreateShader(GL_VERTEX_SHADER);
            CompileGlslShader(shader, 0, GenerateFixedFunctionVertexText(key, FixedFunctionShaderVersion()).c_str());
            vs = m_FixedVertexShaders.emplace(key, shader).first;
        }
        FixedFragmentShaderMap::iterator fs = m_FixedFragmentShaders.find(key);
        if (fs == m_FixedFragmentShaders.end())
        {
            const GLuint shader = gl.CreateShader(GL_FRAGMENT_SHADER);
            const std::string text = InsertFragmentPrecision(GenerateFixedFunctionFragmentText(key, FixedFunctionShaderVersion()), g_GraphicsCaps.useHighpFragmentPrecision);
            CompileGlslShader(shader, 1, text.c_str());
            fs = m_FixedFragmentShaders.emplace(key, shader).first;
        }
        // The program is linked from shaders that stay in their own maps, and
        // ClearFixedFunctionCaches deletes them there. A program that failed to link is stored as
        // well, so the same state does not compile again at every draw.
        FixedFunctionProgramGLES* program = VARAV_NEW(FixedFunctionProgramGLES, kMemGfxDevice)(vs->second, fs->second, m_ProgramInUse);
        found = m_FixedPrograms.emplace(key, program).first;
    }
    FixedFunctionProgramGLES& program = *found->second;
    if (program.GetGLProgram() == 0)
    {
        // It did not link (the log said why): nothing sensible can be drawn with it.
        m_ActiveProgramParams = nullptr;
        return;
    }
    if (m_BypassCache)
        m_ProgramInUse = -1;
    program.Apply(m_BuiltinParamValues, nullptr, m_ProgramInUse);
    // SetPerDrawUniforms finds its slots through m_ActiveProgramParams, so the pointer is set
    // before the call.
    m_ActiveProgramParams = &program.GetParameters();
    SetPerDrawUniforms();
}

// With true, the GL objects are deleted and their context must be current. With false, only the
// CPU side goes, because the names belonged to a lost context and could now stand for other
// objects.
void GfxDeviceGLES20::ClearFixedFunctionCaches(bool deleteGLObjects)
{
    for (FixedProgramMap::value_type& entry : m_FixedPrograms)
    {
        if (!deleteGLObjects)
            entry.second->AbandonGLObjects();
        VARAV_DELETE(entry.second, kMemGfxDevice);
    }
    if (deleteGLObjects)
    {
        for (FixedVertexShaderMap::value_type& entry : m_FixedVertexShaders)
            g_GL->DeleteShader(entry.second);
        for (FixedFragmentShaderMap::value_type& entry : m_FixedFragmentShaders)
            g_GL->DeleteShader(entry.second);
    }
    m_FixedPrograms.clear();
    m_FixedVertexShaders.clear();
    m_FixedFragmentShaders.clear();
    // The pointer may lead into one of the programs just deleted.
    m_ActiveProgramParams = nullptr;
}

// The common last step before a draw. The target and the world-view matrix come first, then the
// built-in parameters, and the program last, since it sends what the earlier steps prepared.
void GfxDeviceGLES20::BeforeDrawCall(bool)
{
    BindPendingTarget();
    if (m_MatrixDirty & 3)
    {
        MultiplyMatrices4x4(GetViewMatrix(), m_World.GetPtr(), m_WorldView.GetPtr());
        m_MatrixDirty &= ~3;
    }
    BuiltinShaderParamValues& b = m_BuiltinParamValues;
    if (m_LightingOn)
    {
        b.SetVectorParam(kShaderVecGlesFrontMaterialEmission, Vector4f(m_MaterialEmission[0], m_MaterialEmission[1], m_MaterialEmission[2], m_MaterialEmission[3]));
        b.SetVectorParam(kShaderVecGlesFrontMaterialAmbient, Vector4f(m_MaterialAmbient[0], m_MaterialAmbient[1], m_MaterialAmbient[2], m_MaterialAmbient[3]));
        b.SetVectorParam(kShaderVecGlesFrontMaterialDiffuse, Vector4f(m_MaterialDiffuse[0], m_MaterialDiffuse[1], m_MaterialDiffuse[2], m_MaterialDiffuse[3]));
        b.SetVectorParam(kShaderVecGlesFrontMaterialSpecular, Vector4f(m_MaterialSpecular[0], m_MaterialSpecular[1], m_MaterialSpecular[2], m_MaterialSpecular[3]));
        b.SetVectorParam(kShaderVecGlesFrontMaterialShininess, Vector4f(m_Shininess, m_Shininess, m_Shininess, m_Shininess));
    }
    const GfxFogParams& fog = GetFogParams();
    if (fog.fogMode >= kFogLinear)
    {
        b.SetVectorParam(kShaderVecGlesFogColor, Vector4f(fog.color[0], fog.color[1], fog.color[2], fog.color[3]));
        const float range = fog.end - fog.start;
        // A range close to zero gives a scale of 0 instead of a division by almost nothing. For
        // linear fog from 10 to 110, s is 0.01 and the last two parameters are -0.01 and 1.1, so
        // distance * -0.01 + 1.1 falls from 1 at the start to 0 at the end.
        const float s = fog.fogMode == kFogLinear && (range > 0.0001f || range < -0.0001f) ? 1.0f / range : 0.0f;
        b.SetVectorParam(kShaderVecGlesFogParams, Vector4f(fog.density * 1.2011224f, fog.density * 1.442695f, -s, fog.end * s));
    }
    b.SetVectorParam(kShaderVecGlesAlphaTestReference, Vector4f(m_AlphaRef, m_AlphaRef, m_AlphaRef, m_AlphaRef));
    // Without an applied GLSL program the constant colour and the unit colours are handed over as
    // well, then a generated program is chosen. At most eight unit colours have a parameter.
    if (!m_ProgramActive)
    {
        b.SetVectorParam(kShaderVecGlesFFColor, Vector4f(m_ConstantColor[0], m_ConstantColor[1], m_ConstantColor[2], m_ConstantColor[3]));
        for (int i = 0; i < m_ActiveUnitCount && i < 8; ++i)
            b.SetVectorParam(kShaderVecGlesTextureEnvColor0 + i,
                             Vector4f(m_Units[i].color[0], m_Units[i].color[1], m_Units[i].color[2], m_Units[i].color[3]));
        ApplyFixedFunctionProgram();
    }
    else
    {
        SetPerDrawUniforms();
        ApplyPendingPropertyValues();
    }
    // Pending properties hold for one draw. They are dropped on the fixed-function path too, so
    // they cannot leak into a later draw.
    ClearPendingMaterialProperties();
}

// True for a unit whose coordinates are generated from the position. Under a GLSL program the
// answer is false, since the unit settings then do not apply.
bool GfxDeviceGLES20::IsTextureUnitProjected(int unit) const
{
    if (unit >= m_ActiveUnitCount || m_ProgramActive)
        return false;
    return m_Units[unit].usesPlanarTexGen;
}

bool GfxDeviceGLES20::IsTextureUnitCubemap(int unit) const
{
    if (unit >= m_ActiveUnitCount || m_ProgramActive)
        return false;
    return m_Units[unit].usesNormalTexGen;
}

bool GfxDeviceGLES20::HasActiveTextureMatrices() const
{
    // Tells whether some unit generates coordinates from the position; texture matrices on other
    // units do not count.
    return m_PositionTexGenUnits != 0 && !m_ProgramActive;
}

bool GfxDeviceGLES20::HasActiveTexGen() const
{
    return m_NormalTexGenUnits != 0 && !m_ProgramActive;
}

void GfxDeviceGLES20::ReloadResources()
{
    // The list is circular and its head is no buffer, so the walk ends when it comes back to the
    // head.
    for (VBOListNode* node = GetVBOList().m_ListNext; node != &GetVBOList(); node = node->m_ListNext)
        static_cast<VBO*>(node)->UnloadBuffers();
    if (m_DynamicVBO)
        m_DynamicVBO->Recreate();
    // The context that held the generated programs is gone: forget them without deleting.
    ClearFixedFunctionCaches(false);
    ClearFramebufferCacheGLES2();
    // Textures, shaders and the back buffer as the target go up into the new context through
    // caches that no longer describe it: a new texture may get the name of an old one the cache
    // believes bound.
    InvalidateState();
    ReloadGraphicsResources(7);
    // The reload itself may bind textures and change state, so the caches are set back to unknown
    // before normal drawing resumes.
    InvalidateState();
}

int GfxDeviceGLES20::GetDefaultRTFormat() const
{
    return GetDefaultRTFormatGLES2();
}

int GfxDeviceGLES20::GetDefaultHDRRTFormat() const
{
    // Uses format 2 when the hardware can render to it, and the ordinary default format otherwise.
    return g_GraphicsCaps.supportsRenderTextureFormat[2] ? 2 : GetDefaultRTFormat();
}
