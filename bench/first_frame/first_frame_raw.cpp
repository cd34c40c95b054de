// The start-up benchmark's counterpart: the least a program must do to show
// a picture, started the same way as ours. It opens a window of the
// picture's size with an OpenGL 3.3 context, uploads the picture (a frame
// the probe kept: width and height as two 32-bit words, then RGBA rows from
// the bottom) as one texture, draws it over the window and swaps; then it
// waits for SIGTERM or the window's closing.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using GLuint = unsigned;
using GLenum = unsigned;

struct Gl {
    GLuint (*CreateShader)(GLenum);
    void (*ShaderSource)(GLuint, int, const char* const*, const int*);
    void (*CompileShader)(GLuint);
    GLuint (*CreateProgram)();
    void (*AttachShader)(GLuint, GLuint);
    void (*LinkProgram)(GLuint);
    void (*UseProgram)(GLuint);
    void (*GenVertexArrays)(int, GLuint*);
    void (*BindVertexArray)(GLuint);
    void (*GenTextures)(int, GLuint*);
    void (*BindTexture)(GLenum, GLuint);
    void (*TexParameteri)(GLenum, GLenum, int);
    void (*TexImage2D)(GLenum, int, int, int, int, int, GLenum, GLenum, const void*);
    void (*PixelStorei)(GLenum, int);
    void (*Viewport)(int, int, int, int);
    void (*DrawArrays)(GLenum, int, int);
};

template <typename F>
void load(F& f, const char* name) {
    f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

Gl load_gl() {
    Gl g{};
    load(g.CreateShader, "glCreateShader");
    load(g.ShaderSource, "glShaderSource");
    load(g.CompileShader, "glCompileShader");
    load(g.CreateProgram, "glCreateProgram");
    load(g.AttachShader, "glAttachShader");
    load(g.LinkProgram, "glLinkProgram");
    load(g.UseProgram, "glUseProgram");
    load(g.GenVertexArrays, "glGenVertexArrays");
    load(g.BindVertexArray, "glBindVertexArray");
    load(g.GenTextures, "glGenTextures");
    load(g.BindTexture, "glBindTexture");
    load(g.TexParameteri, "glTexParameteri");
    load(g.TexImage2D, "glTexImage2D");
    load(g.PixelStorei, "glPixelStorei");
    load(g.Viewport, "glViewport");
    load(g.DrawArrays, "glDrawArrays");
    return g;
}

// A triangle over the whole window, its texture coordinates from the position.
constexpr const char* kVertex =
    "#version 330 core\nout vec2 uv;\n"
    "void main() { vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);\n"
    "  uv = p; gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n";
constexpr const char* kFragment =
    "#version 330 core\nin vec2 uv;\nuniform sampler2D picture;\nout vec4 colour;\n"
    "void main() { colour = texture(picture, uv); }\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::FILE* f = std::fopen(argv[1], "rb");
    if (!f) return 2;
    int32_t size[2] = {};
    if (std::fread(size, 4, 2, f) != 2 || size[0] <= 0 || size[1] <= 0 || size[0] > 8192 || size[1] > 8192) return 2;
    std::vector<uint8_t> rgba(size_t(size[0]) * size_t(size[1]) * 4);
    const bool whole = std::fread(rgba.data(), 1, rgba.size(), f) == rgba.size();
    std::fclose(f);
    if (!whole || SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size[0],
                                          size[1], SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window || !SDL_GL_CreateContext(window)) return 2;
    const Gl gl = load_gl();
    auto shader = [&](GLenum kind, const char* text) {
        const GLuint s = gl.CreateShader(kind);
        gl.ShaderSource(s, 1, &text, nullptr);
        gl.CompileShader(s);
        return s;
    };
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, shader(0x8B31, kVertex));    // GL_VERTEX_SHADER
    gl.AttachShader(program, shader(0x8B30, kFragment));  // GL_FRAGMENT_SHADER
    gl.LinkProgram(program);
    gl.UseProgram(program);
    GLuint vao = 0, texture = 0;
    gl.GenVertexArrays(1, &vao);
    gl.BindVertexArray(vao);
    gl.GenTextures(1, &texture);
    gl.BindTexture(0x0DE1, texture);              // GL_TEXTURE_2D
    gl.TexParameteri(0x0DE1, 0x2801, 0x2600);     // MIN_FILTER NEAREST
    gl.TexParameteri(0x0DE1, 0x2800, 0x2600);     // MAG_FILTER NEAREST
    gl.PixelStorei(0x0CF5, 1);                    // UNPACK_ALIGNMENT
    gl.TexImage2D(0x0DE1, 0, 0x8058, size[0], size[1], 0, 0x1908, 0x1401, rgba.data());  // RGBA8
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    gl.Viewport(0, 0, w, h);
    gl.DrawArrays(0x0004, 0, 3);  // GL_TRIANGLES
    SDL_GL_SwapWindow(window);
    for (SDL_Event e;;) {
        if (SDL_WaitEventTimeout(&e, 100) && e.type == SDL_QUIT) break;
    }
    SDL_Quit();
    return 0;
}
