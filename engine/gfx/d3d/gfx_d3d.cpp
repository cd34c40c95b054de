// Device creation, reset, presentation, scene blocks, the state cache flush,
// viewports and projections of the hardware device.
#include "engine/gfx/d3d/gfx_d3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/display_enumeration.h"
#include "engine/gfx/font_texture.h"
#include "engine/gfx/d3d/gfx_d3d_pipeline.h"
#include "engine/gfx/kv_debug_log.h"
#include "engine/gfx/projection.h"
#include "engine/gfx/seams.h"
#include "engine/gfx/shader_program.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/gl_api.h"
#include "platform/gl_context.h"
#include "platform/image_decode.h"
#include "platform/paths.h"

using platform::gl;

// Head of the linked list of devices: the constructor puts a new device in front and the
// destructor takes it out.
GfxD3D* GfxD3D::device_list = nullptr;

namespace {

uint32_t g_frame_clock = 0;

// One value per state, in the order of the GfxState_ enumeration. A state added to the enumeration
// without an entry here would start at 0.
constexpr int kInitialStates[GfxState_Count] = {1, 3, 1, 2, 1, 2, 4, 0, 0, 1, 0, 1, 0, 0x3f3f3f3f, 0, 0};

// Maps Direct3D's blend factor numbers, which start at 1, to GL's; a number outside 1 to 11 counts
// as GL_ONE.
GLenum blend_factor(int v) {
    switch (v) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

GLenum compare_func(int v) {
    // Entry 0 only fills the place below Direct3D's first comparison number. The range test below
    // keeps it from being used and turns unknown numbers into less-or-equal.
    static const GLenum funcs[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return v >= 1 && v <= 8 ? funcs[v] : GL_LEQUAL;
}

// Draws one triangle that covers the window without a vertex buffer: vertex ids 0, 1 and 2 give
// the corners (-1,-1), (3,-1) and (-1,3). The flip in uv.y puts the picture's first row at the top
// of the window.
const char* kPresentVertex =
    "#version 330 core\nout vec2 uv;\n"
    "void main() { vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);\n"
    "  uv = vec2(p.x, 1.0 - p.y); gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0); }\n";
// The back buffer's rows run top to bottom; the window's bottom to top. The
// gamma ramp is the last step of the frame.
const char* kPresentFragment =
    "#version 330 core\nin vec2 uv;\nuniform sampler2D u_frame;\nuniform sampler2D u_ramp;\nout vec4 frag;\n"
    "void main() { vec4 c = texture(u_frame, uv);\n"
    "  frag = vec4(texture(u_ramp, vec2((c.r * 255.0 + 0.5) / 256.0, 0.5)).r,\n"
    "              texture(u_ramp, vec2((c.g * 255.0 + 0.5) / 256.0, 0.5)).r,\n"
    "              texture(u_ramp, vec2((c.b * 255.0 + 0.5) / 256.0, 0.5)).r, 1.0); }\n";

unsigned g_present_program = 0, g_ramp_texture = 0;

}  // namespace

GfxD3D::GfxD3D(uint8_t adapter) : adapter_(adapter) {
    pipeline_ = std::make_unique<GfxD3DPipeline>(*this);
    next_device = device_list;
    device_list = this;
    gamma_ramp_ = gamma_ramp(1.0f);
}

GfxD3D::~GfxD3D() {
    // Walking by the address of each link lets the first device and a later one be unlinked in the
    // same way.
    for (GfxD3D** p = &device_list; *p; p = &(*p)->next_device)
        if (*p == this) {
            *p = next_device;
            break;
        }
    // The loaders are stopped before the device is released, so they are not at work while its
    // textures and buffers are deleted.
    StopLoaders();
    if (context_) ReleaseDevice();
    platform::cursor_free(cursor_image_);
    lights_.clear();
    // A balanced run of pushes and pops leaves one entry in each state's stack, and index 0 on the
    // matrix stacks. Anything more is logged as a push without its pop.
    for (int i = 0; i < GfxState_Count; ++i)
        if (states[i].stack.size() != 1)
            g_kv_debug_log.Printf("States stack is not empty! item %d - %d entries left", i, int(states[i].stack.size()));
    if (stacks_.pm.top_index()) g_kv_debug_log.PrintInt("PM Stack is not empty! entries left: ", stacks_.pm.top_index());
    if (stacks_.mwm.top_index()) g_kv_debug_log.PrintInt("MWM Stack is not empty! entries left: ", stacks_.mwm.top_index());
    if (stacks_.wvm.top_index()) g_kv_debug_log.PrintInt("WVM Stack is not empty! entries left: ", stacks_.wvm.top_index());
}

bool GfxD3D::IsDeviceAvailable() {
    g_display_enumeration.EnumerateOrExit();
    return g_display_enumeration.IsDeviceAvailable();
}

// Returns 1 when the device is ready and -1 when the context or its GL objects could not be made.
// With no window, now or from an earlier call, the device draws in a hidden context.
int GfxD3D::CreateDevice(void* /*instance*/, void* window) {
    window_thread_ = std::this_thread::get_id();
    if (window) window_ = window;
    if (fullscreen) use_display_mode();
    std::string reason;
    if (window_) {
        context_ = platform::GlContext::create_on_window(window_, &reason);
    } else {
        context_ = platform::GlContext::create_hidden(width > 0 ? width : 640, height > 0 ? height : 480, &reason);
    }
    if (!context_) {
        g_kv_debug_log.PrintPair("Can't create hw vp D3D device\nD3D Returned error: ", reason.c_str());
        return -1;
    }
    // Depth runs 0..1 as in the game's projections wherever GL allows it.
    if (context_->has_clip_control()) gl.ClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    description_ = "HAL (hw vp): " + context_->description() + " (D24S8)";
    g_kv_debug_log.PrintPair("Device: ", description_.c_str());

    supported_formats_ = {21, 22, 23, 24, 25, 26};
    // A code packs its four letters with the first in the lowest byte: D, X, T, 1 are 44, 58, 54,
    // 31 in hex and make 0x31545844. That is the value stored below for textures without alpha;
    // DXT3 makes 0x33545844.
    if (context_->has_s3tc())
        for (const char* f : {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5"})
            supported_formats_.push_back(int(uint32_t(uint8_t(f[0])) | uint32_t(uint8_t(f[1])) << 8 |
                                             uint32_t(uint8_t(f[2])) << 16 | uint32_t(uint8_t(f[3])) << 24));
    compressed_no_alpha_ = context_->has_s3tc() ? 0x31545844 : 0;
    compressed_alpha_ = context_->has_s3tc() ? 0x33545844 : 0;
    if (!create_gl_objects()) return -1;

    scene_level_ = 0;
    current_font_ = CreateFont("Arial", 12, 1);
    // The reset sizes the back buffer, loads programs and sets viewport 0. The initial states
    // follow it, and the shader manager is told last, when the device can be drawn on.
    ResetDevice(nullptr);
    set_initial_states();
    rt_texture_ = -1;
    if (g_gfx_d3d_seams.shader_manager_created) g_gfx_d3d_seams.shader_manager_created();
    return 1;
}

// Full screen runs in a mode the display lists: the one of the size asked
// for, else 1024 x 768, which becomes the display mode the shell follows.
void GfxD3D::use_display_mode() {
    if (!g_display_enumeration.IsEnumerated()) g_display_enumeration.Enumerate();
    const DisplayDevice* device = g_display_enumeration.AdapterDevice(adapter_ ? 1 : 0);
    // The wanted size is kept if the adapter lists it. When it does not, or there is no such
    // adapter, control falls through to 1024 x 768.
    if (device && device->FindMode(width, height, bpp)) return;
    width = 1024;
    height = 768;
}

bool GfxD3D::create_gl_objects() {
    gl.GenVertexArrays(1, &vao_);
    // A core GL context draws nothing without a vertex array bound, so one is made before any
    // other object.
    gl.BindVertexArray(vao_);
    if (!stream_.create()) return false;
    gl.GenSamplers(8, samplers_);
    for (GLuint i = 0; i < 8; ++i) {
        gl.BindSampler(i, samplers_[i]);
        sampler_applied_[i] = false;  // new GL samplers hold GL's defaults
    }
    // Nearest filtering and clamped edges let Flip read the frame and the gamma ramp texel by
    // texel, whatever filters the game has set on its own samplers.
    gl.GenSamplers(1, &point_sampler_);
    gl.SamplerParameteri(point_sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.SamplerParameteri(point_sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.SamplerParameteri(point_sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.SamplerParameteri(point_sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.GenFramebuffers(1, &bb_fbo_);
    gl.GenFramebuffers(1, &rt_fbo_);
    gl.GetIntegerv(GL_MAX_SAMPLES, &max_samples_);
    if (!g_present_program) {
        std::string errors;
        g_present_program = gfx_compile_program(kPresentVertex, kPresentFragment, &errors);
        gl.GenTextures(1, &g_ramp_texture);
    }
    // This call comes after the ramp texture is made, so a gamma chosen before the device existed
    // is uploaded now.
    SetGamma(gamma_);
    return g_present_program != 0;
}

// Needs the context current, which ReleaseDevice sees to. Names go back to 0 after deletion so
// that a later create_gl_objects starts afresh; the present program in particular is built again
// only when its name is 0.
void GfxD3D::release_gl_objects() {
    pipeline_->release();
    release_blit_program();
    release_multisample_buffer();
    if (bb_colour_) gl.DeleteTextures(1, &bb_colour_);
    if (bb_depth_) gl.DeleteRenderbuffers(1, &bb_depth_);
    for (const TargetDepth& d : rt_depths_) gl.DeleteRenderbuffers(1, &d.buffer);
    rt_depths_.clear();
    gl.DeleteFramebuffers(1, &bb_fbo_);
    gl.DeleteFramebuffers(1, &rt_fbo_);
    if (copy_fbo_) gl.DeleteFramebuffers(1, &copy_fbo_);
    copy_fbo_ = 0;
    stream_.release();
    gl.DeleteVertexArrays(1, &vao_);
    gl.DeleteSamplers(8, samplers_);
    gl.DeleteSamplers(1, &point_sampler_);
    for (auto& sm : samplers_) sm = 0;
    point_sampler_ = 0;
    if (g_present_program) gl.DeleteProgram(g_present_program);
    if (g_ramp_texture) gl.DeleteTextures(1, &g_ramp_texture);
    g_present_program = g_ramp_texture = 0;
    bb_colour_ = bb_depth_ = rt_depth_ = bb_fbo_ = rt_fbo_ = vao_ = 0;
}

// The colour buffer is a texture because Flip samples it to present the frame; depth and stencil
// are not sampled here, so a renderbuffer is enough. The old pair is deleted first, and storage
// has the new size but no defined contents until the Clear at the end of the reset.
void GfxD3D::resize_back_buffer(int w, int h) {
    if (bb_colour_) gl.DeleteTextures(1, &bb_colour_);
    if (bb_depth_) gl.DeleteRenderbuffers(1, &bb_depth_);
    gl.GenTextures(1, &bb_colour_);
    // Binding on the scratch unit leaves the textures on the game's own units in place.
    gl.ActiveTexture(platform::kGlScratchUnit);
    gl.BindTexture(GL_TEXTURE_2D, bb_colour_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.GenRenderbuffers(1, &bb_depth_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, bb_depth_);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    gl.BindFramebuffer(GL_FRAMEBUFFER, bb_fbo_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bb_colour_, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, bb_depth_);
    bb_width_ = w;
    bb_height_ = h;
    bound_textures_[0] = 0;
    // HDR lighting anti-aliases its own scene target; a count the GL refuses
    // gives a single-sampled back buffer for this reset, as a failed reset does.
    const bool hdr = g_gfx_d3d_seams.hdr_active && g_gfx_d3d_seams.hdr_active();
    // A count of 0 just releases the old multisampled buffer, after which bind_target falls back
    // to the back buffer itself.
    create_multisample_buffer(hdr ? 0 : multisample_);
}

void GfxD3D::release_multisample_buffer() {
    if (ms_colour_) gl.DeleteRenderbuffers(1, &ms_colour_);
    if (ms_depth_) gl.DeleteRenderbuffers(1, &ms_depth_);
    if (ms_fbo_) gl.DeleteFramebuffers(1, &ms_fbo_);
    ms_colour_ = ms_depth_ = ms_fbo_ = 0;
    ms_samples_ = 0;
}

// The buffer takes its size from the back buffer, so bb_width_ and bb_height_ must be set first. A
// count below 2 means none is wanted and succeeds; an unsupported count or a failed allocation
// returns false with no multisampled buffer left.
bool GfxD3D::create_multisample_buffer(int samples) {
    release_multisample_buffer();
    if (samples < 2) return true;
    if (!IsMultisampleSupported(samples)) return false;
    gl.GenRenderbuffers(1, &ms_colour_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, ms_colour_);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, bb_width_, bb_height_);
    gl.GenRenderbuffers(1, &ms_depth_);
    gl.BindRenderbuffer(GL_RENDERBUFFER, ms_depth_);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, bb_width_, bb_height_);
    gl.GenFramebuffers(1, &ms_fbo_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, ms_fbo_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ms_colour_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, ms_depth_);
    const bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && gl.GetError() == GL_NO_ERROR;
    if (!ok) release_multisample_buffer();
    else ms_samples_ = samples;
    // Binding comes after the possible release, so a failure leaves the plain back buffer bound
    // and not a deleted framebuffer.
    bind_target();
    return ok;
}

// Brings what was drawn into the multisampled buffer into the back buffer
// texture, which presents, screenshots and screen copies read.
void GfxD3D::resolve_multisample() {
    if (!ms_fbo_) return;
    // GL clips a blit to the scissor box, so the test is turned off for the whole frame to be
    // copied. Colour alone is resolved; depth stays in the multisampled buffer.
    gl.Disable(GL_SCISSOR_TEST);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, ms_fbo_);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, bb_fbo_);
    gl.BlitFramebuffer(0, 0, bb_width_, bb_height_, 0, 0, bb_width_, bb_height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    bind_target();
}

void GfxD3D::bind_target() {
    // A texture being rendered to comes first, then the multisampled buffer if there is one, then
    // the back buffer.
    gl.BindFramebuffer(GL_FRAMEBUFFER, rt_texture_ >= 0 ? rt_fbo_ : ms_fbo_ ? ms_fbo_ : bb_fbo_);
}

void GfxD3D::set_initial_states() {
    g_kv_debug_log.Print("Setting initial d3d states");
    // Marking the applied values as -1 makes the next FlushStates send the states again, whatever
    // GL holds at that point.
    for (auto& s : states) s.applied = -1;
    sent_pm_ = stacks_.pm.top();
    sent_wvm_ = stacks_.wvm.top();
    sent_mwm_ = stacks_.mwm.top();
    for (int i = 0; i < GfxState_Count; ++i) states[i].value = kInitialStates[i];
    fixed_.alpha_test = 1;
    fixed_.alpha_func = 5;
    fixed_.alpha_ref = 31;
    material_ = GfxMaterial{};
    // Splits a colour with alpha in the top byte, then red, green and blue, into floats from 0 to
    // 1: 0x003f3f3f gives 63/255, about 0.247, for each colour and alpha 0.
    auto c = [](uint32_t v) {
        return GfxColourValue{float(v >> 16 & 0xff) / 255, float(v >> 8 & 0xff) / 255, float(v & 0xff) / 255,
                              float(v >> 24) / 255};
    };
    material_.diffuse = c(0x00ffffff);
    material_.ambient = c(0x003f3f3f);
    material_.specular = c(0x001f1f1f);
    fixed_.fog_mode = 1;
    fixed_.fog_start = 0.5f;
    fixed_.fog_end = 0.8f;
    fixed_.fog_colour = 0x00b0b0b0;
    fixed_.fog_density = 0.001f;
    set_initial_stages(7);
}

// Texture stages 0 and 1 as the device starts them, and the first `samplers`
// samplers linear in every filter and wrapping in u and v.
void GfxD3D::set_initial_stages(int samplers) {
    fixed_.stages[0] = {2, 2, 0, 2, 2, 0, 0};
    fixed_.stages[1] = {1, 2, 1, 1, 2, 1, 1};
    for (int s = 0; s < samplers; ++s) {
        SetSamplerState(s, 5, 2);
        SetSamplerState(s, 6, 2);
        SetSamplerState(s, 7, 2);
        SetSamplerState(s, 1, 1);
        SetSamplerState(s, 2, 1);
        SetSamplerState(s, 3, 1);
    }
}

// Used for the first set-up as well as for a change of size. In a window the size follows the
// drawable; in full screen without a window the hidden one takes the size asked for. Releasing,
// resizing and restoring must stay in this order, since render targets are made again at the new
// size.
bool GfxD3D::ResetDevice(GfxProgressFn progress) {
    if (!context_) return false;
    int w = width, h = height;
    if (!fullscreen) {
        context_->drawable_size(w, h);
    } else if (!window_) {
        context_->set_window_size(w, h);
    }
    // A drawable can be 0 wide or high, and the textures and the aspect ratio need at least 1.
    w = std::max(w, 1);
    h = std::max(h, 1);
    width = w;
    height = h;
    if (g_gfx_d3d_seams.particles_release) g_gfx_d3d_seams.particles_release();
    release_device_objects();
    resize_back_buffer(w, h);
    restore_device_objects(progress);

    current_viewport = 0;
    GfxViewport v;
    v.width = w;
    v.height = h;
    v.fov = 60.0f;
    v.znear = 0.001f;
    v.zfar = 20000.0f;
    // Width and height are already stored at this point, as the projection takes its aspect ratio
    // from them. The Clear below also needs this viewport, because it clears inside it.
    SetViewport(0, v);
    SelectViewport(0);
    g_kv_debug_log.Print("Creating viewport");
    if (!cursor_file_.empty()) {
        SetCursorImage(cursor_file_.c_str(), cursor_hot_x_, cursor_hot_y_);
        ShowCursor(cursor_visible_);
    }
    Clear(7);
    // Cross-multiplying avoids a division: 1024 x 768 gives 3072 on both sides and 0, while 1280 x
    // 720 gives 3840 against 2880 and 1. A screen narrower than 4:3 also gives 1.
    wide_aspect = uint8_t(int64_t(w) * 3 != int64_t(h) * 4);
    return true;
}

void GfxD3D::release_device_objects() {
    present_pending_ = false;
    if (g_gfx_d3d_seams.terrain_release) g_gfx_d3d_seams.terrain_release();
    if (g_gfx_d3d_seams.cockpit_release) g_gfx_d3d_seams.cockpit_release();
    for (auto& [id, f] : fonts_) f->InvalidateDeviceObjects();
    // GL keeps its objects across a resize; only render targets follow the new size.
    textures_.each([this](GfxTexture& t) {
        if (t.resident && (t.flags & 0x800)) {
            release_resource(t);
            // Clearing this mark is what makes restore_device_objects create the target again.
            t.resident = 0;
        }
    });
    for (ShaderProgram* p : programs_) p->Release();
    if (g_gfx_d3d_seams.shader_manager_lost) g_gfx_d3d_seams.shader_manager_lost();
}

void GfxD3D::restore_device_objects(GfxProgressFn progress) {
    if (g_gfx_d3d_seams.terrain_create) g_gfx_d3d_seams.terrain_create();
    for (auto& s : states) s.applied = -1;
    for (auto& [id, f] : fonts_) f->RestoreDeviceObjects();
    if (progress) progress(-1.0f);
    if (progress) progress(0.2f);
    textures_.each([this](GfxTexture& t) {
        // Textures that kept their GL object through the reset are passed over, so the loop
        // rebuilds what was released or not yet made.
        if (t.resident) return;
        // File textures with either of these flags are left non-resident here and are not read
        // during the reset.
        if (t.file_backed && (t.flags & (0x80 | 0x1000))) return;
        if (t.file_backed) {
            create_texture_from_file(t);
        } else {
            // A texture without a file gets empty storage, so its owner has to fill or draw it
            // again after a reset.
            upload_blank(t, std::max(t.width, 1), std::max(t.height, 1), false);
        }
        t.resident = 1;
    });
    if (progress) progress(0.4f);
    if (progress) progress(0.6f);
    for (ShaderProgram* p : programs_) p->Load();
    set_initial_stages(4);
    if (progress) progress(0.8f);
    if (g_gfx_d3d_seams.shader_manager_reset) g_gfx_d3d_seams.shader_manager_reset();
    if (progress) progress(1.0f);
}

int GfxD3D::ReleaseDevice() {
    // A second call finds no context and returns at once, which lets the destructor follow an
    // explicit release.
    if (!context_) return 0;
    context_->make_current();
    // Programs that outlive the device (a process-wide renderer) give up
    // their names now: in a later device's context the same names belong
    // to other programs.
    for (ShaderProgram* p : programs_) p->Release();
    for (int s = 0; s < 8; ++s) bound_textures_[s] = 0;
    fixed_.stages[0].colour_op = 1;
    bool listed = false;
    textures_.each([&](GfxTexture& t) {
        // The heading is logged once, before the first texture still in the table, so a run that
        // freed its textures logs nothing.
        if (!listed) {
            g_kv_debug_log.Print("Following textures were freed only at driver deinitialization:\n");
            listed = true;
        }
        g_kv_debug_log.Printf("%s : (%dx%d)", t.name, t.width, t.height);
        release_resource(t);
    });
    textures_.clear();
    locked_.clear();
    fonts_.clear();
    current_font_ = -1;
    next_font_ = 0;
    // The GL names are deleted here, before the tables are cleared and the context goes, because
    // the names are known only to these records and deletion needs the context.
    vertex_buffers_.each([](VertexBuffer& b) {
        gl.DeleteBuffers(1, &b.gl);
        if (b.vao) gl.DeleteVertexArrays(1, &b.vao);
    });
    index_buffers_.each([](IndexBuffer& b) { gl.DeleteBuffers(1, &b.gl); });
    vertex_buffers_.clear();
    index_buffers_.clear();
    release_gl_objects();
    context_.reset();
    identity = next_identity();
    return 0;
}

void GfxD3D::BeginScene() {
    present_pending_ = false;
    ++scene_level_;
    if (context_) bind_target();
}

void GfxD3D::EndScene() {
    // An EndScene without its BeginScene leaves the level at 0 and flushes nothing, so it cannot
    // upset the next pair.
    if (scene_level_ < 1) {
        scene_level_ = 0;
        return;
    }
    // Text is flushed when the outermost block ends: two begins and one end leave level 1 with the
    // text still queued, and the second end draws it.
    if (--scene_level_ == 0) FlushText();
}

// The flags add up: 1 colour, 2 depth, 4 stencil, so 7 clears the three together. GL applies write
// masks to a clear, which is why each part opens its mask first.
int GfxD3D::Clear(unsigned flags) {
    if (!context_) return 0;
    bind_target();
    GLbitfield mask = 0;
    if (flags & 1) {
        gl.ClearColor(float(clear_colour_ >> 16 & 0xff) / 255.0f, float(clear_colour_ >> 8 & 0xff) / 255.0f,
                      float(clear_colour_ & 0xff) / 255.0f, float(clear_colour_ >> 24) / 255.0f);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & 2) {
        gl.ClearDepth(clear_depth_);
        gl.DepthMask(GL_TRUE);
        // The depth mask was opened behind the state cache, so the cached value must be sent again
        // before the next draw.
        states[GfxState_ZWriteEnable].applied = -1;
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & 4) {
        // A clear reaches every stencil bit, whatever the write mask.
        gl.ClearStencil(clear_stencil_);
        gl.StencilMask(0xFFFFFFFFu);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // The current viewport only, except in a render target, which is cleared whole.
    if (rt_texture_ < 0) {
        // glClear ignores the viewport but obeys the scissor box, so the box stands in for the
        // viewport here and is switched off again straight after.
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(device_viewport_.left, device_viewport_.top, device_viewport_.right - device_viewport_.left,
                   device_viewport_.bottom - device_viewport_.top);
    }
    gl.Clear(mask);
    gl.Disable(GL_SCISSOR_TEST);
    if (flags & 4) gl.StencilMask(stencil_.write_mask);
    return 0;
}

// Ends the frame: picks up a changed window size, resolves the multisampled buffer, draws the back
// buffer to the window through the gamma ramp and swaps. A valid texture id is first copied onto
// the back buffer from x, y. Everything borrowed for the present is then given back to the game's
// drawing.
int GfxD3D::Flip(int texture, int x, int y) {
    if (!context_) return -1;
    if (scene_level_ > 0) g_kv_debug_log.PrintInt("Begin/End block opened at Flip call. level: ", scene_level_);
    const uint32_t now = platform::now_ms();
    frame_seconds_ = float(now - g_frame_clock) * 0.001f;
    g_frame_clock = now;
    // Idle textures are looked for about once a second and not on each frame.
    if (now - last_eviction_ > 999) {
        EvictIdleTextures();
        last_eviction_ = now;
    }
    // A window resize shows as a changed drawable: reset as a lost device would.
    int w = 0, h = 0;
    context_->drawable_size(w, h);
    if (!fullscreen && (w != bb_width_ || h != bb_height_) && w > 0 && h > 0) {
        // The reset deletes and remakes render targets, so the one in use is remembered, left
        // before the reset and entered again after it.
        const int target = rt_texture_;
        EndRenderToTexture();
        ResetDevice(nullptr);
        if (target >= 0) BeginRenderToTexture(target, false);
    }
    // The resolve must come before the texture copy, which writes to the back buffer texture and
    // would otherwise be overwritten.
    resolve_multisample();
    if (texture >= 0 && GetTexture(texture)) {
        // A temporary record gives the back buffer's GL name and size the form CopySurfaceRect
        // takes for a destination.
        GfxTexture back;
        back.gl_name = bb_colour_;
        back.width = bb_width_;
        back.height = bb_height_;
        GfxTexture* src = GetTexture(texture);
        EnsureTextureLoaded(src);
        CopySurfaceRect(&back, src, x, y, 0, 0, src->width, src->height, 0, true);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Viewport(0, 0, w, h);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_CULL_FACE);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.UseProgram(g_present_program);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, bb_colour_);
    gl.BindSampler(0, point_sampler_);
    gl.ActiveTexture(GL_TEXTURE1);
    gl.BindTexture(GL_TEXTURE_2D, g_ramp_texture);
    gl.BindSampler(1, point_sampler_);
    gl.Uniform1i(gl.GetUniformLocation(g_present_program, "u_frame"), 0);
    gl.Uniform1i(gl.GetUniformLocation(g_present_program, "u_ramp"), 1);
    gl.BindVertexArray(vao_);
    // The present shader takes its corners from the vertex id, so attribute arrays left on by
    // earlier draws are switched off.
    for (int i = 0; i < 6; ++i) gl.DisableVertexAttribArray(GLuint(i));
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    restore_stage_bindings(2);
    // These states were changed directly in GL above, so their cached values no longer say what GL
    // holds; -1 has them sent again.
    states[GfxState_ZEnable].applied = states[GfxState_AlphaBlendEnable].applied = states[GfxState_CullMode].applied =
        states[GfxState_FillMode].applied = -1;
    context_->swap_buffers();
    // What the loaders finished is made into GL objects after the frame is
    // shown, not before: nothing drawn can use it before the next frame, and
    // the first upload of a mip-mapped picture makes the driver build its
    // mip program (tens of milliseconds on a software renderer), which would
    // hold back the first frame.
    upload_streamed();
    take_loader_work();
    bind_target();
    // The viewport was set to the whole window for the present, so the game's own has to be put
    // back for the next frame.
    apply_viewport();
    return 0;
}

// Works before there is a device: the ramp is kept and create_gl_objects uploads it later.
void GfxD3D::SetGamma(float gamma) {
    gamma_ = gamma;
    gamma_ramp_ = gamma_ramp(gamma);
    if (!context_ || !g_ramp_texture) return;
    gl.ActiveTexture(platform::kGlScratchUnit);
    gl.BindTexture(GL_TEXTURE_2D, g_ramp_texture);
    // The ramp is one row of 256 entries of 16 bits. The present shader reads entry centres: a
    // colour of 0 reads at 0.5/256 and a full one at 255.5/256, so each 8-bit level meets its own
    // entry.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R16, 256, 1, 0, GL_RED, GL_UNSIGNED_SHORT, gamma_ramp_.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GfxD3D::FlushStates() {
    // Every draw flushes first: buffers a loader filled become drawable here.
    if (handoff_pending_.load(std::memory_order_acquire)) take_loader_work();
    for (int i = 0; i < GfxState_Count; ++i) {
        GfxStateEntry& e = states[i];
        // A state is sent only when its value differs from the one last applied, so setting a
        // state and setting it back between two draws costs nothing.
        if (e.value == e.applied) continue;
        e.applied = e.value;
        ++state_sends_;
        // Without a context the value still counts as applied; the initial set-up and each reset
        // clear those marks once there is one.
        if (!context_) continue;
        const int v = e.value;
        switch (i) {
        case GfxState_ZEnable: v ? gl.Enable(GL_DEPTH_TEST) : gl.Disable(GL_DEPTH_TEST); break;
        case GfxState_FillMode: gl.PolygonMode(GL_FRONT_AND_BACK, v == 1 ? GL_POINT : v == 2 ? GL_LINE : GL_FILL); break;
        case GfxState_ZWriteEnable: gl.DepthMask(v ? GL_TRUE : GL_FALSE); break;
        case GfxState_SrcBlend:
        // GL takes both factors in one call, so a change of either sends the current pair.
        case GfxState_DestBlend: apply_blend_func(states[GfxState_SrcBlend].value, states[GfxState_DestBlend].value); break;
        case GfxState_CullMode:
            // Our targets keep the game's top-down rows, so its clockwise is GL's counter-clockwise.
            if (v == 1) {
                gl.Disable(GL_CULL_FACE);
            } else {
                gl.Enable(GL_CULL_FACE);
                gl.FrontFace(GL_CCW);
                gl.CullFace(v == 2 ? GL_FRONT : GL_BACK);
            }
            break;
        case GfxState_ZFunc: gl.DepthFunc(compare_func(v)); break;
        case GfxState_AlphaBlendEnable: v ? gl.Enable(GL_BLEND) : gl.Disable(GL_BLEND); break;
        case GfxState_SpecularEnable: fixed_.specular_direct = v != 0; break;
        case GfxState_DepthBias: {
            float bias;
            // The state holds a float's bits in an int, and copying the bytes reads them back
            // without a conversion. The bias is a fraction of the depth range while GL counts in
            // steps of a 24-bit buffer, hence the factor 2^24: a bias of 0.0001 becomes about 1678
            // steps.
            std::memcpy(&bias, &v, sizeof bias);
            if (bias != 0.0f) {
                gl.Enable(GL_POLYGON_OFFSET_FILL);
                gl.PolygonOffset(0.0f, bias * float(1 << 24));
            } else {
                gl.Disable(GL_POLYGON_OFFSET_FILL);
            }
            break;
        }
        default: break;  // read by the generated programs at draw time
        }
    }
}

bool GfxD3D::DepthZeroToOne() const { return context_ && context_->has_clip_control(); }

void GfxD3D::FogParameters(float params[4], float colour[4]) const {
    const bool on = states[GfxState_FogEnable].value == 1;
    params[0] = fixed_.fog_start;
    params[1] = fixed_.fog_end;
    params[2] = fixed_.fog_density;
    // Mode 0 tells the program there is no fog, so the other parameters can keep their values
    // while fog is off. The fog state must be exactly 1 to count as on.
    params[3] = on ? float(fixed_.fog_mode) : 0.0f;
    colour[0] = float(fixed_.fog_colour >> 16 & 0xff) / 255.0f;
    colour[1] = float(fixed_.fog_colour >> 8 & 0xff) / 255.0f;
    colour[2] = float(fixed_.fog_colour & 0xff) / 255.0f;
    colour[3] = 1.0f;
}

// Sets a state by its Direct3D number at once, around the cache. Where the cache holds the same
// state its applied mark becomes -1, so the next FlushStates sends the cached value again: a value
// set here does not outlast that flush.
void GfxD3D::SetRenderState(int state, uint32_t value) {
    switch (state) {
    case 7: value ? gl.Enable(GL_DEPTH_TEST) : gl.Disable(GL_DEPTH_TEST); states[GfxState_ZEnable].applied = -1; break;
    case 14: gl.DepthMask(value ? GL_TRUE : GL_FALSE); states[GfxState_ZWriteEnable].applied = -1; break;
    case 15: fixed_.alpha_test = int(value); break;
    case 24: fixed_.alpha_ref = int(value); break;
    case 25: fixed_.alpha_func = int(value); break;
    case 27: value ? gl.Enable(GL_BLEND) : gl.Disable(GL_BLEND); states[GfxState_AlphaBlendEnable].applied = -1; break;
    case 19: case 20: {
        // Only one factor is given, so the other comes from the cache to complete the pair GL
        // needs.
        const int src = state == 19 ? int(value) : states[GfxState_SrcBlend].value;
        const int dst = state == 20 ? int(value) : states[GfxState_DestBlend].value;
        apply_blend_func(src, dst);
        states[GfxState_SrcBlend].applied = states[GfxState_DestBlend].applied = -1;
        break;
    }
    case 206: case 207: case 208:
        // 206 switches separate alpha blending, 207 and 208 set its source and destination. The
        // blend function is sent again in each case, since the alpha factors travel in the same
        // call as the colour ones.
        if (state == 206) separate_alpha_.on = value != 0;
        else (state == 207 ? separate_alpha_.src : separate_alpha_.dst) = int(value);
        apply_blend_func(states[GfxState_SrcBlend].value, states[GfxState_DestBlend].value);
        break;
    case 29: fixed_.specular_direct = value != 0; break;
    // Bits 1, 2, 4 and 8 are red, green, blue and alpha, so a value of 7 writes colour and leaves
    // alpha untouched.
    case 168: gl.ColorMask(value & 1, value & 2, value & 4, value & 8); break;
    case 52: value ? gl.Enable(GL_STENCIL_TEST) : gl.Disable(GL_STENCIL_TEST); break;
    // Each stencil value is stored and the whole set sent again, because GL groups operations,
    // function, reference and mask into shared calls.
    case 53: stencil_.fail = value, apply_stencil(); break;
    case 54: stencil_.zfail = value, apply_stencil(); break;
    case 55: stencil_.pass = value, apply_stencil(); break;
    case 56: stencil_.func = value, apply_stencil(); break;
    case 57: stencil_.ref = value, apply_stencil(); break;
    case 58: stencil_.read_mask = value, apply_stencil(); break;
    case 59: stencil_.write_mask = value, apply_stencil(); break;
    default: break;
    }
}

void GfxD3D::apply_blend_func(int src, int dst) {
    if (separate_alpha_.on)
        gl.BlendFuncSeparate(blend_factor(src), blend_factor(dst), blend_factor(separate_alpha_.src),
                             blend_factor(separate_alpha_.dst));
    else
        gl.BlendFunc(blend_factor(src), blend_factor(dst));
}

void GfxD3D::apply_stencil() {
    // The device's operations 1-8: keep, zero, replace, increment and
    // decrement clamped, invert, increment and decrement wrapping.
    static const GLenum ops[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    // A number outside 1 to 8 keeps the stencil value.
    auto op = [](uint32_t v) { return v >= 1 && v <= 8 ? ops[v] : GL_KEEP; };
    gl.StencilOp(op(stencil_.fail), op(stencil_.zfail), op(stencil_.pass));
    gl.StencilFunc(compare_func(int(stencil_.func)), GLint(stencil_.ref), stencil_.read_mask);
    gl.StencilMask(stencil_.write_mask);
}

bool GfxD3D::SetSpecular(bool on) {
    fixed_.specular_direct = on;
    return true;
}

void GfxD3D::SetTextureStageState(int stage, int state, uint32_t value) {
    if (stage < 0 || stage >= kGfxStageCount) return;
    auto& s = fixed_.stages[stage];
    switch (state) {
    case 1: s.colour_op = int(value); break;
    case 2: s.colour_arg1 = int(value); break;
    case 3: s.colour_arg2 = int(value); break;
    case 4: s.alpha_op = int(value); break;
    case 5: s.alpha_arg1 = int(value); break;
    case 6: s.alpha_arg2 = int(value); break;
    case 11:
        // One value carries two fields: 0x00020001 selects coordinate set 1 and generation mode 2.
        s.tex_index = int(value & 0xffff);
        s.tex_gen = int(value >> 16);
        break;
    case 24: s.transform_flags = int(value); break;
    default: break;
    }
}

void GfxD3D::SetTextureTransform(int stage, const kvMatrix& m) {
    if (stage >= 0 && stage < kGfxStageCount) fixed_.texture_matrix[stage] = m;
}

void GfxD3D::SetSamplerState(int sampler, int state, uint32_t value) {
    if (sampler < 0 || sampler > 7) return;
    // D3D sampler states: 1-3 address u, v, w; 5 mag, 6 min, 7 mip filter.
    static const int slot[8] = {-1, 3, 4, 5, -1, 1, 0, 2};
    if (state < 0 || state > 7 || slot[state] < 0) return;
    // Model drawing sets the same filters for every mesh: a value the GL
    // sampler already has is not sent again.
    if (sampler_applied_[sampler] && sampler_state_[sampler][slot[state]] == int(value)) return;
    sampler_state_[sampler][slot[state]] = int(value);
    apply_sampler(sampler);
}

void GfxD3D::apply_sampler(int stage) {
    // Without a context the value stays stored and the sampler stays unmarked, so a later call
    // with the same value is still sent.
    if (!context_ || !samplers_[stage]) return;
    sampler_applied_[stage] = true;
    const int* st = sampler_state_[stage];
    const bool min_point = st[0] == 1, mag_point = st[1] == 1;
    // GL joins the min and mip filters in one setting. Mip 0 uses no mip levels, 1 takes the
    // nearest level and 2 or more blends two: a point min filter with mip 2 gives
    // GL_NEAREST_MIPMAP_LINEAR.
    GLint min = min_point ? GL_NEAREST : GL_LINEAR;
    if (st[2] == 1) min = min_point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    if (st[2] >= 2) min = min_point ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    auto wrap = [](int v) -> GLint {
        return v == 2 ? GL_MIRRORED_REPEAT : v == 3 ? GL_CLAMP_TO_EDGE : v == 4 ? GL_CLAMP_TO_BORDER : GL_REPEAT;
    };
    gl.SamplerParameteri(samplers_[stage], GL_TEXTURE_MIN_FILTER, min);
    gl.SamplerParameteri(samplers_[stage], GL_TEXTURE_MAG_FILTER, mag_point ? GL_NEAREST : GL_LINEAR);
    gl.SamplerParameteri(samplers_[stage], GL_TEXTURE_WRAP_S, wrap(st[3]));
    gl.SamplerParameteri(samplers_[stage], GL_TEXTURE_WRAP_T, wrap(st[4]));
    gl.SamplerParameteri(samplers_[stage], GL_TEXTURE_WRAP_R, wrap(st[5]));
}

// Puts the game's textures and samplers back on units the device borrowed.
void GfxD3D::restore_stage_bindings(int count) {
    for (int s = 0; s < count; ++s) {
        gl.ActiveTexture(GL_TEXTURE0 + GLenum(s));
        // A unit can hold a texture for each kind of target. When the game's is not a 2D one, the
        // borrowed 2D binding is cleared and the game's texture is then bound to its own target.
        gl.BindTexture(GL_TEXTURE_2D, bound_targets_[s] == GL_TEXTURE_2D ? bound_textures_[s] : 0);
        if (bound_targets_[s] && bound_targets_[s] != GL_TEXTURE_2D) gl.BindTexture(bound_targets_[s], bound_textures_[s]);
        gl.BindSampler(GLuint(s), samplers_[s]);
    }
    gl.ActiveTexture(GL_TEXTURE0);
}

void GfxD3D::SetFog(int mode, float start, float end, float density, uint32_t colour, bool force) {
    // Unchanged fog is not stored again. The force flag gets past this test for a caller who knows
    // the fixed values were changed elsewhere.
    if (!force && mode == fog_cache_.mode && start == fog_cache_.start && end == fog_cache_.end &&
        density == fog_cache_.density && colour == fog_cache_.colour)
        return;
    fog_cache_ = Fog{mode, start, end, density, colour};
    ++state_sends_;
    if (mode == 1 || mode == 2) {
        fixed_.fog_density = density;
        fixed_.fog_mode = mode;
    } else if (mode == 3) {
        fixed_.fog_start = start;
        fixed_.fog_end = end;
        fixed_.fog_mode = 3;
    } else {
        fixed_.fog_mode = 0;
        // Fog off returns before the colour is stored, so the earlier colour, range and density
        // stay in place.
        return;
    }
    fixed_.fog_colour = colour;
}

void GfxD3D::SetClearValue(int kind, const void* value) {
    if (!value) return;
    // The kinds use the same numbers as Clear's flags but are matched one at a time, so a sum such
    // as 3 sets nothing. The value must point to at least four bytes of the type wanted.
    if (kind == 1) std::memcpy(&clear_colour_, value, 4);
    if (kind == 2) std::memcpy(&clear_depth_, value, 4);
    if (kind == 4) std::memcpy(&clear_stencil_, value, 4);
}

void GfxD3D::SetViewport(int index, const GfxViewport& v) {
    if (update_viewport(index, v)) {
        // update_viewport made the projection the top of PM through SetPerspective/SetOrtho.
    }
}

void GfxD3D::SelectViewport(int index) {
    if (index < 0 || index >= kGfxViewportCount) return;
    // The index is stored first because apply_viewport reads it; the projection kept with the
    // viewport then becomes the current one.
    current_viewport = index;
    apply_viewport();
    SetPM(viewports[index].projection);
}

void GfxD3D::apply_viewport() {
    const GfxViewport& v = viewports[current_viewport];
    // The rectangle is clamped to the texture being rendered to, or else to the screen, so this
    // has to run again whenever the target changes. The result is kept for Clear as well.
    const int tw = rt_texture_ >= 0 ? rt_width_ : width, th = rt_texture_ >= 0 ? rt_height_ : height;
    device_viewport_ = gfx_clamp_viewport(v, tw, th);
    if (!context_) return;
    gl.Viewport(device_viewport_.left, device_viewport_.top, device_viewport_.right - device_viewport_.left,
                device_viewport_.bottom - device_viewport_.top);
}

void GfxD3D::SetPerspective(float fov_degrees, float znear, float zfar) {
    // The factor is pi / 180, so 60 degrees become about 1.047 radians.
    SetPM(gfx_perspective_fov_lh(fov_degrees * 0.017453292f, gfx_display_aspect(width, height), znear, zfar));
}

void GfxD3D::SetOrtho(float w, float znear, float zfar) {
    const float aspect = gfx_display_aspect(width, height);
    // The caller gives the width alone and the height follows the display's shape: at an aspect of
    // 4:3 a width of 640 gives 480.
    SetPM(gfx_ortho_rh(w, w / aspect, znear, zfar));
}

void GfxD3D::QueueViewportItem(int viewport, const kvMatrix& view, const kvMatrix& world, viewport_item* item) {
    if (viewport < 0 || viewport >= kGfxViewportCount) return;
    // The entry keeps a pointer to the item, which must stay alive until DrawViewportItems has
    // drawn it.
    viewports[viewport].items.push_back(GfxViewportEntry{item, view, world});
}

void GfxD3D::DrawViewportItems(int viewport) {
    if (viewport < 0 || viewport >= kGfxViewportCount) return;
    PushMWM();
    PushWVM();
    // The list is taken out and emptied before drawing, so an item queued by one of the draws
    // waits for the next call and does not disturb this loop.
    auto items = std::move(viewports[viewport].items);
    viewports[viewport].items.clear();
    for (auto& e : items) {
        SetWVM(e.view);
        SetMWM(e.world);
        if (!e.item) continue;
        const uint8_t deferred = e.item->deferred;
        // The mark is cleared while the item draws and put back afterwards, so the item keeps its
        // own setting for the next frame.
        e.item->deferred = 0;
        e.item->draw();
        e.item->deferred = deferred;
    }
    PopMWM();
    PopWVM();
}

std::vector<uint8_t> GfxD3D::ReadPixels(int x, int y, int w, int h) {
    // Four bytes per pixel. A negative width or height counts as 0 and gives an empty result;
    // without a context the result has its full size and holds zeros.
    std::vector<uint8_t> out(size_t(std::max(w, 0)) * std::max(h, 0) * 4);
    if (!context_ || out.empty()) return out;
    // GL does not read pixels from a multisampled framebuffer, so the frame is resolved and read
    // from the back buffer. The last bind_target puts the drawing target back.
    if (rt_texture_ < 0 && ms_fbo_) {
        resolve_multisample();
        gl.BindFramebuffer(GL_FRAMEBUFFER, bb_fbo_);
    } else {
        bind_target();
    }
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    bind_target();
    return out;
}

int GfxD3D::SaveScreenshot(const char* file) {
    if (!context_ || !file) return 0;
    resolve_multisample();
    // The picture is taken from the back buffer even while a texture is being rendered to, and the
    // target is bound again before the file is written.
    gl.BindFramebuffer(GL_FRAMEBUFFER, bb_fbo_);
    std::vector<uint8_t> px(size_t(bb_width_) * bb_height_ * 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, bb_width_, bb_height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    bind_target();
    // Alpha left behind by blending would make parts of the saved picture transparent, so each
    // pixel is made opaque.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    // A save that fails is a failure, not a success.
    return platform::image_write_png(platform::path_from_game(file), bb_width_, bb_height_, px.data()) ? 1 : 0;
}
