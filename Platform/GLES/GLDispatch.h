#pragma once
// Every GL call the devices make goes through one table of function pointers: the core OpenGL ES
// 2.0 functions in GLDispatch, the optional and version-specific ones in GLESEntryPoints. A test
// can put a recording table in place of the current one (both are plain pointers to swap), so it
// sees exactly the calls a device makes. Main thread only: the device owns the GL context.

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

// The uniform-block functions of OpenGL ES 3.0, which the GLES2 headers do not declare.
typedef void(GL_APIENTRYP PFNVARAVGETACTIVEUNIFORMBLOCKIVPROC)(GLuint program, GLuint index, GLenum pname, GLint* params);
typedef void(GL_APIENTRYP PFNVARAVGETACTIVEUNIFORMBLOCKNAMEPROC)(GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLchar* name);
typedef void(GL_APIENTRYP PFNVARAVUNIFORMBLOCKBINDINGPROC)(GLuint program, GLuint index, GLuint binding);
typedef void(GL_APIENTRYP PFNVARAVGETACTIVEUNIFORMSIVPROC)(GLuint program, GLsizei count, const GLuint* indices, GLenum pname, GLint* params);
typedef void(GL_APIENTRYP PFNVARAVBINDBUFFERBASEPROC)(GLenum target, GLuint index, GLuint buffer);

// X(member, pointer type) for each core OpenGL ES 2.0 function, named without its "gl" prefix.
#define VARAV_GL_CORE_FUNCTIONS(X) \
    X(ActiveTexture, PFNGLACTIVETEXTUREPROC) \
    X(AttachShader, PFNGLATTACHSHADERPROC) \
    X(BindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC) \
    X(BindBuffer, PFNGLBINDBUFFERPROC) \
    X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC) \
    X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC) \
    X(BindTexture, PFNGLBINDTEXTUREPROC) \
    X(BlendColor, PFNGLBLENDCOLORPROC) \
    X(BlendEquation, PFNGLBLENDEQUATIONPROC) \
    X(BlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC) \
    X(BlendFunc, PFNGLBLENDFUNCPROC) \
    X(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC) \
    X(BufferData, PFNGLBUFFERDATAPROC) \
    X(BufferSubData, PFNGLBUFFERSUBDATAPROC) \
    X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC) \
    X(Clear, PFNGLCLEARPROC) \
    X(ClearColor, PFNGLCLEARCOLORPROC) \
    X(ClearDepthf, PFNGLCLEARDEPTHFPROC) \
    X(ClearStencil, PFNGLCLEARSTENCILPROC) \
    X(ColorMask, PFNGLCOLORMASKPROC) \
    X(CompileShader, PFNGLCOMPILESHADERPROC) \
    X(CompressedTexImage2D, PFNGLCOMPRESSEDTEXIMAGE2DPROC) \
    X(CompressedTexSubImage2D, PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC) \
    X(CopyTexImage2D, PFNGLCOPYTEXIMAGE2DPROC) \
    X(CopyTexSubImage2D, PFNGLCOPYTEXSUBIMAGE2DPROC) \
    X(CreateProgram, PFNGLCREATEPROGRAMPROC) \
    X(CreateShader, PFNGLCREATESHADERPROC) \
    X(CullFace, PFNGLCULLFACEPROC) \
    X(DeleteBuffers, PFNGLDELETEBUFFERSPROC) \
    X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC) \
    X(DeleteProgram, PFNGLDELETEPROGRAMPROC) \
    X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC) \
    X(DeleteShader, PFNGLDELETESHADERPROC) \
    X(DeleteTextures, PFNGLDELETETEXTURESPROC) \
    X(DepthFunc, PFNGLDEPTHFUNCPROC) \
    X(DepthMask, PFNGLDEPTHMASKPROC) \
    X(DepthRangef, PFNGLDEPTHRANGEFPROC) \
    X(DetachShader, PFNGLDETACHSHADERPROC) \
    X(Disable, PFNGLDISABLEPROC) \
    X(DisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC) \
    X(DrawArrays, PFNGLDRAWARRAYSPROC) \
    X(DrawElements, PFNGLDRAWELEMENTSPROC) \
    X(Enable, PFNGLENABLEPROC) \
    X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC) \
    X(Finish, PFNGLFINISHPROC) \
    X(Flush, PFNGLFLUSHPROC) \
    X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC) \
    X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC) \
    X(FrontFace, PFNGLFRONTFACEPROC) \
    X(GenBuffers, PFNGLGENBUFFERSPROC) \
    X(GenerateMipmap, PFNGLGENERATEMIPMAPPROC) \
    X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC) \
    X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC) \
    X(GenTextures, PFNGLGENTEXTURESPROC) \
    X(GetActiveAttrib, PFNGLGETACTIVEATTRIBPROC) \
    X(GetActiveUniform, PFNGLGETACTIVEUNIFORMPROC) \
    X(GetAttachedShaders, PFNGLGETATTACHEDSHADERSPROC) \
    X(GetAttribLocation, PFNGLGETATTRIBLOCATIONPROC) \
    X(GetBooleanv, PFNGLGETBOOLEANVPROC) \
    X(GetBufferParameteriv, PFNGLGETBUFFERPARAMETERIVPROC) \
    X(GetError, PFNGLGETERRORPROC) \
    X(GetFloatv, PFNGLGETFLOATVPROC) \
    X(GetFramebufferAttachmentParameteriv, PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC) \
    X(GetIntegerv, PFNGLGETINTEGERVPROC) \
    X(GetProgramiv, PFNGLGETPROGRAMIVPROC) \
    X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC) \
    X(GetRenderbufferParameteriv, PFNGLGETRENDERBUFFERPARAMETERIVPROC) \
    X(GetShaderiv, PFNGLGETSHADERIVPROC) \
    X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC) \
    X(GetShaderPrecisionFormat, PFNGLGETSHADERPRECISIONFORMATPROC) \
    X(GetShaderSource, PFNGLGETSHADERSOURCEPROC) \
    X(GetString, PFNGLGETSTRINGPROC) \
    X(GetTexParameterfv, PFNGLGETTEXPARAMETERFVPROC) \
    X(GetTexParameteriv, PFNGLGETTEXPARAMETERIVPROC) \
    X(GetUniformfv, PFNGLGETUNIFORMFVPROC) \
    X(GetUniformiv, PFNGLGETUNIFORMIVPROC) \
    X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC) \
    X(GetVertexAttribfv, PFNGLGETVERTEXATTRIBFVPROC) \
    X(GetVertexAttribiv, PFNGLGETVERTEXATTRIBIVPROC) \
    X(GetVertexAttribPointerv, PFNGLGETVERTEXATTRIBPOINTERVPROC) \
    X(Hint, PFNGLHINTPROC) \
    X(IsBuffer, PFNGLISBUFFERPROC) \
    X(IsEnabled, PFNGLISENABLEDPROC) \
    X(IsFramebuffer, PFNGLISFRAMEBUFFERPROC) \
    X(IsProgram, PFNGLISPROGRAMPROC) \
    X(IsRenderbuffer, PFNGLISRENDERBUFFERPROC) \
    X(IsShader, PFNGLISSHADERPROC) \
    X(IsTexture, PFNGLISTEXTUREPROC) \
    X(LineWidth, PFNGLLINEWIDTHPROC) \
    X(LinkProgram, PFNGLLINKPROGRAMPROC) \
    X(PixelStorei, PFNGLPIXELSTOREIPROC) \
    X(PolygonOffset, PFNGLPOLYGONOFFSETPROC) \
    X(ReadPixels, PFNGLREADPIXELSPROC) \
    X(ReleaseShaderCompiler, PFNGLRELEASESHADERCOMPILERPROC) \
    X(RenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC) \
    X(SampleCoverage, PFNGLSAMPLECOVERAGEPROC) \
    X(Scissor, PFNGLSCISSORPROC) \
    X(ShaderBinary, PFNGLSHADERBINARYPROC) \
    X(ShaderSource, PFNGLSHADERSOURCEPROC) \
    X(StencilFunc, PFNGLSTENCILFUNCPROC) \
    X(StencilFuncSeparate, PFNGLSTENCILFUNCSEPARATEPROC) \
    X(StencilMask, PFNGLSTENCILMASKPROC) \
    X(StencilMaskSeparate, PFNGLSTENCILMASKSEPARATEPROC) \
    X(StencilOp, PFNGLSTENCILOPPROC) \
    X(StencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC) \
    X(TexImage2D, PFNGLTEXIMAGE2DPROC) \
    X(TexParameterf, PFNGLTEXPARAMETERFPROC) \
    X(TexParameterfv, PFNGLTEXPARAMETERFVPROC) \
    X(TexParameteri, PFNGLTEXPARAMETERIPROC) \
    X(TexParameteriv, PFNGLTEXPARAMETERIVPROC) \
    X(TexSubImage2D, PFNGLTEXSUBIMAGE2DPROC) \
    X(Uniform1f, PFNGLUNIFORM1FPROC) \
    X(Uniform1fv, PFNGLUNIFORM1FVPROC) \
    X(Uniform1i, PFNGLUNIFORM1IPROC) \
    X(Uniform1iv, PFNGLUNIFORM1IVPROC) \
    X(Uniform2f, PFNGLUNIFORM2FPROC) \
    X(Uniform2fv, PFNGLUNIFORM2FVPROC) \
    X(Uniform2i, PFNGLUNIFORM2IPROC) \
    X(Uniform2iv, PFNGLUNIFORM2IVPROC) \
    X(Uniform3f, PFNGLUNIFORM3FPROC) \
    X(Uniform3fv, PFNGLUNIFORM3FVPROC) \
    X(Uniform3i, PFNGLUNIFORM3IPROC) \
    X(Uniform3iv, PFNGLUNIFORM3IVPROC) \
    X(Uniform4f, PFNGLUNIFORM4FPROC) \
    X(Uniform4fv, PFNGLUNIFORM4FVPROC) \
    X(Uniform4i, PFNGLUNIFORM4IPROC) \
    X(Uniform4iv, PFNGLUNIFORM4IVPROC) \
    X(UniformMatrix2fv, PFNGLUNIFORMMATRIX2FVPROC) \
    X(UniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC) \
    X(UniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC) \
    X(UseProgram, PFNGLUSEPROGRAMPROC) \
    X(ValidateProgram, PFNGLVALIDATEPROGRAMPROC) \
    X(VertexAttrib1f, PFNGLVERTEXATTRIB1FPROC) \
    X(VertexAttrib1fv, PFNGLVERTEXATTRIB1FVPROC) \
    X(VertexAttrib2f, PFNGLVERTEXATTRIB2FPROC) \
    X(VertexAttrib2fv, PFNGLVERTEXATTRIB2FVPROC) \
    X(VertexAttrib3f, PFNGLVERTEXATTRIB3FPROC) \
    X(VertexAttrib3fv, PFNGLVERTEXATTRIB3FVPROC) \
    X(VertexAttrib4f, PFNGLVERTEXATTRIB4FPROC) \
    X(VertexAttrib4fv, PFNGLVERTEXATTRIB4FVPROC) \
    X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC) \
    X(Viewport, PFNGLVIEWPORTPROC)

// X(member, pointer type) for the optional table, in its order. The members after
// getQueryObjectui64v are filled by the OpenGL ES 2.0 loader only.
#define VARAV_GLES_ENTRY_POINTS(X) \
    X(pushGroupMarker, PFNGLPUSHGROUPMARKEREXTPROC) \
    X(popGroupMarker, PFNGLPOPGROUPMARKEREXTPROC) \
    X(genQueries, PFNGLGENQUERIESEXTPROC) \
    X(deleteQueries, PFNGLDELETEQUERIESEXTPROC) \
    X(beginQuery, PFNGLBEGINQUERYEXTPROC) \
    X(endQuery, PFNGLENDQUERYEXTPROC) \
    X(getQueryObjectuiv, PFNGLGETQUERYOBJECTUIVEXTPROC) \
    X(getProgramBinary, PFNGLGETPROGRAMBINARYOESPROC) \
    X(programBinary, PFNGLPROGRAMBINARYOESPROC) \
    X(getActiveUniformBlockiv, PFNVARAVGETACTIVEUNIFORMBLOCKIVPROC) \
    X(getActiveUniformBlockName, PFNVARAVGETACTIVEUNIFORMBLOCKNAMEPROC) \
    X(uniformBlockBinding, PFNVARAVUNIFORMBLOCKBINDINGPROC) \
    X(getActiveUniformsiv, PFNVARAVGETACTIVEUNIFORMSIVPROC) \
    X(bindBufferBase, PFNVARAVBINDBUFFERBASEPROC) \
    X(mapBufferRange, PFNGLMAPBUFFERRANGEEXTPROC) \
    X(unmapBuffer, PFNGLUNMAPBUFFEROESPROC) \
    X(flushMappedBufferRange, PFNGLFLUSHMAPPEDBUFFERRANGEEXTPROC) \
    X(renderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC) \
    X(alphaFuncQCOM, PFNGLALPHAFUNCQCOMPROC) \
    X(debugMessageControl, PFNGLDEBUGMESSAGECONTROLKHRPROC) \
    X(debugMessageCallback, PFNGLDEBUGMESSAGECALLBACKKHRPROC) \
    X(queryCounter, PFNGLQUERYCOUNTEREXTPROC) \
    X(getQueryObjectui64v, PFNGLGETQUERYOBJECTUI64VEXTPROC) \
    X(discardFramebuffer, PFNGLDISCARDFRAMEBUFFEREXTPROC) \
    X(mapBuffer, PFNGLMAPBUFFEROESPROC) \
    X(drawBuffers, PFNGLDRAWBUFFERSNVPROC) \
    X(resolveMultisampleFramebuffer, PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC) \
    X(framebufferTexture2DMultisample, PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEIMGPROC) \
    VARAV_GLES3_ENTRY_POINTS(X)

// The OpenGL ES 3.0 functions of the optional table, filled by the OpenGL ES 3.0 loader only.
#define VARAV_GLES3_ENTRY_POINTS(X) \
    X(genVertexArrays, PFNGLGENVERTEXARRAYSPROC) \
    X(bindVertexArray, PFNGLBINDVERTEXARRAYPROC) \
    X(deleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC) \
    X(vertexAttribIPointer, PFNGLVERTEXATTRIBIPOINTERPROC) \
    X(blitFramebuffer, PFNGLBLITFRAMEBUFFERPROC) \
    X(invalidateFramebuffer, PFNGLINVALIDATEFRAMEBUFFERPROC) \
    X(readBuffer, PFNGLREADBUFFERPROC) \
    X(texImage3D, PFNGLTEXIMAGE3DPROC) \
    X(texSubImage3D, PFNGLTEXSUBIMAGE3DPROC) \
    X(getUniformBlockIndex, PFNGLGETUNIFORMBLOCKINDEXPROC) \
    X(genTransformFeedbacks, PFNGLGENTRANSFORMFEEDBACKSPROC) \
    X(deleteTransformFeedbacks, PFNGLDELETETRANSFORMFEEDBACKSPROC) \
    X(bindTransformFeedback, PFNGLBINDTRANSFORMFEEDBACKPROC) \
    X(beginTransformFeedback, PFNGLBEGINTRANSFORMFEEDBACKPROC) \
    X(endTransformFeedback, PFNGLENDTRANSFORMFEEDBACKPROC) \
    X(transformFeedbackVaryings, PFNGLTRANSFORMFEEDBACKVARYINGSPROC)

struct GLDispatch
{
#define VARAV_GL_MEMBER(name, type) type name = nullptr;
    VARAV_GL_CORE_FUNCTIONS(VARAV_GL_MEMBER)
#undef VARAV_GL_MEMBER
};

// Null members are unavailable; callers test the member or the capability flag that gates it.
struct GLESEntryPoints
{
#define VARAV_GL_MEMBER(name, type) type name = nullptr;
    VARAV_GLES_ENTRY_POINTS(VARAV_GL_MEMBER)
#undef VARAV_GL_MEMBER
};

// The process-wide tables the loaders fill, and the current ones every call goes through. The
// current pointers start at the process-wide tables; a recorder swaps them and puts them back.
inline GLDispatch g_GLDispatchTable;
inline GLESEntryPoints g_GLESEntryPointsTable;
inline GLDispatch* g_GL = &g_GLDispatchTable;
inline GLESEntryPoints* g_GLES = &g_GLESEntryPointsTable;

// A name to a function: dlsym in the process first, then the EGL lookup. The EGL lookup answers
// any name with a non-null stub, so only the extension string can tell whether a function is real.
void* GetGLProcAddress(const char* name);
// For tests: a resolver consulted before the real lookup; a null answer from it means "missing".
typedef void* (*GLProcAddressResolver)(const char* name);
void SetGLProcAddressResolverForTests(GLProcAddressResolver resolver);

// Fills the core table from GetGLProcAddress; false when a core function cannot be found (no GL).
bool LoadGLDispatch(GLDispatch& table);
