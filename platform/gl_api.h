// The OpenGL 3.3 core entry points the hardware graphics device uses, loaded
// at run time from the current context. Only the device's own files and
// platform/ include this header.
#pragma once
#include <GL/glcorearb.h>

namespace platform {

// The one list of required functions: each entry pairs a pointer type with a name that lacks its
// gl prefix. X(PFNGLCLEARPROC, Clear) becomes the member Clear in GlApi and a lookup of "glClear"
// in gl_load_functions, so a new entry here reaches both without further edits. Loading fails if a
// single one is absent, so a function that a 3.3 core context may lack belongs in the optional
// list. Entries have no separators, so the macro passed as X must supply its own semicolons. Every
// line but the last needs its trailing backslash, and a line comment inside the list would swallow
// the entries after it.
#define PLATFORM_GL_FUNCTIONS(X)                                                                   \
    X(PFNGLCLEARPROC, Clear) X(PFNGLCLEARCOLORPROC, ClearColor) X(PFNGLCLEARDEPTHPROC, ClearDepth) \
    X(PFNGLCLEARSTENCILPROC, ClearStencil) X(PFNGLVIEWPORTPROC, Viewport)                          \
    X(PFNGLSTENCILFUNCPROC, StencilFunc) X(PFNGLSTENCILOPPROC, StencilOp)                          \
    X(PFNGLSTENCILMASKPROC, StencilMask)                                                           \
    X(PFNGLSCISSORPROC, Scissor) X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable)           \
    X(PFNGLBLENDFUNCPROC, BlendFunc) X(PFNGLDEPTHFUNCPROC, DepthFunc)                              \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                               \
    X(PFNGLDEPTHMASKPROC, DepthMask) X(PFNGLCOLORMASKPROC, ColorMask)                              \
    X(PFNGLCULLFACEPROC, CullFace) X(PFNGLFRONTFACEPROC, FrontFace)                                \
    X(PFNGLPOLYGONMODEPROC, PolygonMode) X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                  \
    X(PFNGLGETERRORPROC, GetError) X(PFNGLGETINTEGERVPROC, GetIntegerv)                            \
    X(PFNGLGETSTRINGPROC, GetString) X(PFNGLREADPIXELSPROC, ReadPixels)                            \
    X(PFNGLPIXELSTOREIPROC, PixelStorei) X(PFNGLFINISHPROC, Finish) X(PFNGLFLUSHPROC, Flush)       \
    X(PFNGLGENTEXTURESPROC, GenTextures) X(PFNGLDELETETEXTURESPROC, DeleteTextures)                \
    X(PFNGLBINDTEXTUREPROC, BindTexture) X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                  \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D) X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                    \
    X(PFNGLTEXIMAGE3DPROC, TexImage3D) X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, CompressedTexImage2D)      \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri) X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)            \
    X(PFNGLCOPYTEXSUBIMAGE2DPROC, CopyTexSubImage2D) X(PFNGLGETTEXIMAGEPROC, GetTexImage)          \
    X(PFNGLGENBUFFERSPROC, GenBuffers) X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                    \
    X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData)                          \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                       \
    X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange) X(PFNGLUNMAPBUFFERPROC, UnmapBuffer)                \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays) \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                   \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                 \
    X(PFNGLDRAWARRAYSPROC, DrawArrays) X(PFNGLDRAWELEMENTSPROC, DrawElements)                      \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)                                     \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced) X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor) \
    X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)                  \
    X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLGETSHADERIVPROC, GetShaderiv)                  \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) X(PFNGLCREATEPROGRAMPROC, CreateProgram)        \
    X(PFNGLATTACHSHADERPROC, AttachShader) X(PFNGLLINKPROGRAMPROC, LinkProgram)                    \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)        \
    X(PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLDELETESHADERPROC, DeleteShader)                      \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)    \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation) X(PFNGLUNIFORM1IPROC, Uniform1i)            \
    X(PFNGLUNIFORM1FPROC, Uniform1f) X(PFNGLUNIFORM4FVPROC, Uniform4fv)                            \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv) X(PFNGLUNIFORM1IVPROC, Uniform1iv)                          \
    X(PFNGLUNIFORM1FVPROC, Uniform1fv) X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)              \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers) \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                   \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                         \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                   \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                     \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers) X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers) \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                 \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                           \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample)                     \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                   \
    X(PFNGLGENSAMPLERSPROC, GenSamplers) X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                \
    X(PFNGLBINDSAMPLERPROC, BindSampler) X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri) \
    X(PFNGLGENQUERIESPROC, GenQueries) X(PFNGLDELETEQUERIESPROC, DeleteQueries)                    \
    X(PFNGLBEGINQUERYPROC, BeginQuery) X(PFNGLENDQUERYPROC, EndQuery)                              \
    X(PFNGLGETQUERYOBJECTUIVPROC, GetQueryObjectuiv)

// Not part of 3.3 core; null where the context lacks it.
#define PLATFORM_GL_OPTIONAL_FUNCTIONS(X) X(PFNGLCLIPCONTROLPROC, ClipControl)

// A table of plain function pointers, called as gl.Clear(...) and the like. Members start null, so
// a call made before gl_load_functions has succeeded goes through a null pointer. Copying the
// table copies just the pointers, which lets the loader build a complete set aside and then assign
// it in one statement. The pointers come from the context that was current during loading; on some
// platforms they can differ between contexts, so a new context calls for another load.
struct GlApi {
// Turns a list entry into a member with a null default: X(PFNGLCLEARPROC, Clear) expands to
// PFNGLCLEARPROC Clear = nullptr; with the semicolon coming from this macro. The macro is
// undefined again after the struct, so that it does not reach the files that include this header.
#define PLATFORM_GL_MEMBER(type, name) type name = nullptr;
    // Required and optional members look the same in the table. The difference lies in the loader,
    // which does not check the optional ones: ClipControl can still be null after a successful
    // load and has to be tested before each use.
    PLATFORM_GL_FUNCTIONS(PLATFORM_GL_MEMBER)
    PLATFORM_GL_OPTIONAL_FUNCTIONS(PLATFORM_GL_MEMBER)
#undef PLATFORM_GL_MEMBER
};

// The entry points of the current context; filled by gl_load_functions.
extern GlApi gl;

// Loads every entry point from the current context. False (with the name of
// the first missing function) when a required one is absent.
bool gl_load_functions(const char** missing = nullptr);

// The block-compressed formats of the S3TC extension.
constexpr GLenum kGlCompressedRgbaDxt1 = 0x83F1;
// Stores 4x4 pixel blocks of 16 bytes with 4 explicit alpha bits per pixel. Sizes round up to
// whole blocks: a 5x5 image takes 2x2 blocks, or 64 bytes.
constexpr GLenum kGlCompressedRgbaDxt3 = 0x83F2;
// Also 16 bytes per block, so sizes match Dxt3, but alpha is interpolated between two stored
// values, which suits smooth gradients better. A 64x64 image takes 16x16 blocks, or 4096 bytes.
constexpr GLenum kGlCompressedRgbaDxt5 = 0x83F3;

// The texture unit the device uploads and reads textures on, so that what the
// game bound to its eight stages stays bound.
constexpr GLenum kGlScratchUnit = GL_TEXTURE0 + 15;

}  // namespace platform
