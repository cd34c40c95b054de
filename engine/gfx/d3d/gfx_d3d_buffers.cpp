// Vertex and index buffers, the draw operations, lines, boxes and queued quads.
#include <algorithm>
#include <cstring>

#include "engine/gfx/font_texture.h"
#include "engine/gfx/d3d/gfx_d3d.h"
#include "engine/gfx/d3d/gfx_d3d_pipeline.h"
#include "engine/gfx/effect_interface.h"
#include "engine/gfx/shader_program.h"
#include "platform/gl_api.h"

using platform::gl;

namespace {

// Type numbers without a case, 4 among them, become separate triangles. vertex_count_of below uses
// the same default, so a change to one switch needs the matching change in the other.
GLenum primitive_mode(int type) {
    switch (type) {
    case 1: return GL_POINTS;
    case 2: return GL_LINES;
    case 3: return GL_LINE_STRIP;
    case 5: return GL_TRIANGLE_STRIP;
    case 6: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// Turns a primitive count into the number of vertices, or of indices for an indexed draw. Ten
// primitives need 20 for type 2, 11 for type 3, 12 for a strip or fan and 30 for separate
// triangles.
int vertex_count_of(int type, int primitives) {
    switch (type) {
    case 1: return primitives;
    case 2: return primitives * 2;
    case 3: return primitives + 1;
    case 5: case 6: return primitives + 2;
    default: return primitives * 3;
    }
}

// Zero means the format has no FVF code of its own, either because it is out of range or because
// its table entry is 0. input_fvf and reads_declaration take that as the cue to look at the vertex
// declaration.
uint32_t fvf_of(int format) {
    return format >= 0 && format < GfxVertex_Count ? kGfxVertexFvf[format] : 0;
}

}  // namespace

// Points the attribute arrays at a buffer laid out by an FVF code; base is the
// byte offset of vertex 0 inside the bound GL_ARRAY_BUFFER.
static void bind_fvf_attributes(uint32_t fvf, int stride, size_t base) {
    const GfxFvfLayout l = gfx_fvf_layout(fvf);
    if (stride <= 0) stride = l.stride;
    // With a buffer bound to GL_ARRAY_BUFFER, GL reads the pointer argument as a byte offset into
    // that buffer, hence the cast from an integer.
    auto ptr = [&](int off) { return reinterpret_cast<const void*>(base + size_t(off)); };
    // Enabled arrays are remembered by the vertex array object, so one left over from an earlier
    // layout would go on fetching with its old pointer.
    for (GLuint i = 0; i < GLuint(kGfxAttributeCount); ++i) gl.DisableVertexAttribArray(i);
    gl.EnableVertexAttribArray(0);
    // Transformed vertices carry a fourth position float.
    gl.VertexAttribPointer(0, l.transformed ? 4 : 3, GL_FLOAT, GL_FALSE, stride, ptr(0));
    if (l.normal) {
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, ptr(l.offset_normal));
    }
    if (l.diffuse) {
        // ARGB words are B, G, R, A in memory.
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, ptr(l.offset_diffuse));
    } else {
        // With its array disabled, attribute 2 reads this constant, so vertices without a colour
        // come out opaque white.
        gl.VertexAttrib4f(2, 1, 1, 1, 1);
    }
    // Texture sets take locations 3 to 5; a layout with more than three sets has the rest ignored.
    for (int t = 0; t < std::min(l.tex_sets, 3); ++t) {
        gl.EnableVertexAttribArray(GLuint(3 + t));
        gl.VertexAttribPointer(GLuint(3 + t), l.tex_size[t], GL_FLOAT, GL_FALSE, stride, ptr(l.offset_tex[t]));
    }
}

// Points the attribute arrays at a buffer laid out by a vertex declaration.
static void bind_declaration_attributes(const std::vector<GfxVertexElement>& elements, int stride, size_t base) {
    for (GLuint i = 0; i < GLuint(kGfxAttributeCount); ++i) gl.DisableVertexAttribArray(i);
    // White is the fallback for a declaration without a colour element. If the loop enables an
    // array at location 2, the array takes precedence over this constant.
    gl.VertexAttrib4f(2, 1, 1, 1, 1);
    for (const GfxVertexElement& e : elements) {
        if (e.stream == 0xff) break;  // the end marker
        const int location = gfx_element_location(e);
        if (location < 0) continue;
        // Declaration types: 0-3 float1-4, 4 ARGB colour, 5 ubyte4, 6/7 short2/4,
        // 8 ubyte4 normalised, 9/10 short2/4 normalised, 11/12 ushort2/4
        // normalised, 13 udec3, 14 dec3 normalised, 15/16 half2/4.
        struct Format {
            // Component count, or GL_BGRA, which GL accepts in this place to swap the red and blue
            // bytes.
            GLint size;
            GLenum type;
            GLboolean normalised;
        };
        static const Format formats[17] = {
            {1, GL_FLOAT, GL_FALSE},          {2, GL_FLOAT, GL_FALSE},          {3, GL_FLOAT, GL_FALSE},
            {4, GL_FLOAT, GL_FALSE},          {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE}, {4, GL_UNSIGNED_BYTE, GL_FALSE},
            {2, GL_SHORT, GL_FALSE},          {4, GL_SHORT, GL_FALSE},          {4, GL_UNSIGNED_BYTE, GL_TRUE},
            {2, GL_SHORT, GL_TRUE},           {4, GL_SHORT, GL_TRUE},           {2, GL_UNSIGNED_SHORT, GL_TRUE},
            {4, GL_UNSIGNED_SHORT, GL_TRUE},  {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE},
            {4, GL_INT_2_10_10_10_REV, GL_TRUE}, {2, GL_HALF_FLOAT, GL_FALSE}, {4, GL_HALF_FLOAT, GL_FALSE}};
        // Bytes of each type: an element reaching past the vertex would read
        // past the end of the buffer at its last vertex.
        static const int bytes[17] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
        // The type is checked first because it indexes both tables. With a stride of 32, a float3
        // at offset 24 would end at 36 and is skipped, while a float2 there ends at exactly 32 and
        // is kept. A stride of zero would skip every element, so unlike the FVF version this one
        // needs a real stride.
        if (e.type < 0 || e.type >= 17 || e.offset < 0 || e.offset + bytes[e.type] > stride) continue;
        const Format& f = formats[e.type];
        gl.EnableVertexAttribArray(GLuint(location));
        gl.VertexAttribPointer(GLuint(location), f.size, f.type, f.normalised, stride,
                               reinterpret_cast<const void*>(base + size_t(e.offset)));
    }
}

// Keeps its own copy of the elements, so the caller's array need not outlive the call. A null
// pointer or a count of zero or less removes the current declaration.
void GfxD3D::SetVertexDeclaration(const GfxVertexElement* elements, int count) {
    const bool has = elements != nullptr && count > 0;
    // Programs set their declaration at every pass; the attribute layouts made
    // for it stay valid until its elements change.
    const bool same = has == has_declaration_ && (!has || (size_t(count) == declaration_.size() &&
                                                           std::memcmp(elements, declaration_.data(),
                                                                       size_t(count) * sizeof *elements) == 0));
    if (same) return;
    // The serial is part of the key from input_layout. Raising it makes layouts recorded for the
    // old elements compare unequal, so their attributes are set again at the next bind; without it
    // a buffer would be read through stale offsets.
    ++declaration_serial_;
    has_declaration_ = has;
    declaration_.clear();
    if (has_declaration_) declaration_.assign(elements, elements + count);
    declaration_fvf_ = gfx_declaration_fvf(declaration_.data(), int(declaration_.size()));
}

// A format's own FVF code wins over the declaration. With neither, the vertex is taken as a bare
// untransformed position, 0x002.
uint32_t GfxD3D::input_fvf(int format) const {
    if (const uint32_t fvf = fvf_of(format)) return fvf;
    return has_declaration_ ? declaration_fvf_ : 0x002;
}

// True in exactly the case where input_fvf answers with the declaration's code; the two must be
// changed together, or the shader and the attributes would follow different layouts.
bool GfxD3D::reads_declaration(int format) const { return !fvf_of(format) && has_declaration_; }

// Packs a layout into one comparable number: bit 63 marks a declaration, the stride sits from bit
// 32 up, and the low half holds the FVF code or the declaration serial. FVF 0x142 with stride 24
// gives 0x0000001800000142. The top bit keeps a serial of 0x142 from matching that FVF code.
uint64_t GfxD3D::input_layout(uint32_t fvf, bool declaration, int stride) const {
    const uint64_t s = uint64_t(uint32_t(stride)) << 32;
    return declaration ? (uint64_t(1) << 63) | s | declaration_serial_ : s | fvf;
}

// Expects the target vertex array and its GL_ARRAY_BUFFER to be bound already. The base is 0
// because the draws pass their first vertex to GL instead of shifting the pointers.
void GfxD3D::set_input_attributes(uint32_t fvf, bool declaration, int stride) {
    if (declaration)
        bind_declaration_attributes(declaration_, stride, 0);
    else
        bind_fvf_attributes(fvf, stride, 0);
}

// A true result from bind is taken to mean the stream already has this layout in place, so the
// attributes are set just when it changes.
void GfxD3D::bind_stream_input(uint32_t fvf, bool declaration, int stride) {
    if (!stream_.bind(input_layout(fvf, declaration, stride))) set_input_attributes(fvf, declaration, stride);
}

// Each static buffer keeps its own vertex array, so a draw of it binds one
// object instead of setting every attribute again.
void GfxD3D::bind_buffer_input(VertexBuffer& vb) {
    const bool declaration = reads_declaration(vb.format);
    const uint64_t layout = input_layout(input_fvf(vb.format), declaration, vb.stride);
    if (!vb.vao) {
        gl.GenVertexArrays(1, &vb.vao);
        // The complement differs from layout in each bit, so the comparison below is sure to fail
        // and a new vertex array gets its attributes.
        vb.vao_layout = ~layout;
        vb.vao_indices = 0;
    }
    gl.BindVertexArray(vb.vao);
    if (vb.vao_layout == layout) return;
    // VertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at the time of the
    // call, so this buffer has to be bound before the attributes are set.
    gl.BindBuffer(GL_ARRAY_BUFFER, vb.gl);
    set_input_attributes(input_fvf(vb.format), declaration, vb.stride);
    vb.vao_layout = layout;
}

// A loader thread fills only the shadow copy; the window thread makes the GL
// buffer from it (see the hand-off in the loaders).
int GfxD3D::CreateVertexBuffer(int count, int format, unsigned usage, int stride) {
    if (count <= 0 || format < 0 || format >= GfxVertex_Count || !context_) return -1;
    auto b = std::make_unique<VertexBuffer>();
    b->format = format;
    b->count = count;
    b->stride = format == GfxVertex_Decl68 ? 68 : kGfxVertexSize[format];
    // An explicit stride overrides the format's size. Formats whose table size is 0 depend on it,
    // and creation fails with -1 when neither gives a positive value.
    if (stride > 0) b->stride = stride;
    if (b->stride <= 0) return -1;
    b->usage = usage;
    // The shadow holds the whole buffer in system memory, zeroed. Locks hand out pointers into it,
    // so it must not be resized while one is in use.
    b->shadow.assign(size_t(count) * size_t(b->stride), 0);
    const bool window = on_window_thread();
    if (window) realize_vertex_buffer(*b);
    // The name is read before ownership moves into the table. If the insert is refused, b no
    // longer gives access to the object, and the name is what remains to delete it by.
    const unsigned gl_name = b->gl;
    const int id = vertex_buffers_.insert(std::move(b));
    if (id < 0 && gl_name) gl.DeleteBuffers(1, &gl_name);
    // The hand-off goes by id, so it has to wait until the table has given one.
    if (id >= 0 && !window) hand_off_buffer(id, true);
    return id;
}

// Makes the GL object if there is none yet and uploads the whole shadow. It issues GL calls
// directly, so a loader thread must use hand_off_buffer instead. Usage bit 0x200 marks a dynamic
// buffer.
void GfxD3D::realize_vertex_buffer(VertexBuffer& b) {
    if (!b.gl) gl.GenBuffers(1, &b.gl);
    gl.BindBuffer(GL_ARRAY_BUFFER, b.gl);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.shadow.size()), b.shadow.data(),
                  (b.usage & 0x200) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

// Erasing takes ownership out of the table, and the shadow is released on return, so pointers from
// an earlier lock end here. Returns -1 for an id that is not in the table.
int GfxD3D::FreeVertexBuffer(int id) {
    const std::unique_ptr<VertexBuffer> b = vertex_buffers_.erase(id);
    if (!b) return -1;
    if (!on_window_thread()) {
        // Off the window thread the names are queued for deletion. The kind goes with each one
        // because buffers and vertex arrays have separate name spaces in GL, and the same number
        // can exist in both.
        if (b->gl) delete_gl_later(b->gl, GlObject::buffer);
        if (b->vao) delete_gl_later(b->vao, GlObject::vertex_array);
        return 0;
    }
    if (context_) {
        if (b->gl) gl.DeleteBuffers(1, &b->gl);
        if (b->vao) gl.DeleteVertexArrays(1, &b->vao);
    }
    // Forgetting the id keeps a later buffer that might receive the same one from being drawn as
    // if it had been selected.
    if (bound_vb_ == id) bound_vb_ = -1;
    return 0;
}

// Returns a pointer into the shadow; GL sees nothing until UnlockVertexBuffer uploads the recorded
// range. Returns null for an unknown id or a first vertex outside the buffer.
void* GfxD3D::LockVertexBuffer(int id, int first, int count, unsigned lock_flags, bool discard) {
    VertexBuffer* b = vertex_buffers_.get(id);
    if (!b || first < 0 || first >= b->count) return nullptr;
    // A count of zero or less means up to the end, and a longer one is cut there: in a buffer of
    // 100, first 90 with count 20 locks 10 vertices.
    if (count <= 0 || first + count > b->count) count = b->count - first;
    if (!on_window_thread()) {
        std::lock_guard<std::recursive_mutex> hold(vertex_buffers_.mutex());
        b->loader_locked = true;
    }
    b->lock_first = first;
    b->lock_count = count;
    // The discard argument turns into flag 0x2000 on dynamic buffers alone; other flags pass
    // through unchanged for the unlock to test.
    b->lock_flags = lock_flags | ((b->usage & 0x200) && discard ? 0x2000u : 0u);
    return b->shadow.data() + size_t(first) * b->stride;
}

// A dynamic buffer refilled while earlier draws of it are in flight must not
// wait for them: a discard lock gives it fresh storage, a no-overwrite lock
// writes without synchronising (the caller promises not to touch what they read).
void GfxD3D::UnlockVertexBuffer(int id) {
    VertexBuffer* found = vertex_buffers_.get(id);
    if (!found || !context_) return;
    if (!on_window_thread()) {
        {
            std::lock_guard<std::recursive_mutex> hold(vertex_buffers_.mutex());
            found->loader_locked = false;
            // Clearing the range leaves the window thread nothing to upload for this lock; the
            // hand-off below covers the buffer as a whole.
            found->lock_count = 0;
        }
        hand_off_buffer(id, true);
        return;
    }
    VertexBuffer& b = *found;
    // No lock is outstanding, so there is no range to send.
    if (b.lock_count <= 0) return;
    if (!b.gl) {  // filled by a loader thread and not yet made
        realize_vertex_buffer(b);
        b.lock_count = 0;
        return;
    }
    const bool dynamic = (b.usage & 0x200) != 0;
    // The range in bytes: first 10 and count 4 at stride 32 give offset 320 and 128 bytes.
    const size_t offset = size_t(b.lock_first) * b.stride, bytes = size_t(b.lock_count) * b.stride;
    gl.BindBuffer(GL_ARRAY_BUFFER, b.gl);
    if (dynamic && (b.lock_flags & 0x2000)) {
        // BufferData replaces the storage, so the whole shadow is sent even if the lock covered a
        // part; otherwise the vertices outside it would be lost.
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.shadow.size()), b.shadow.data(), GL_DYNAMIC_DRAW);
    } else if (void* p = dynamic && (b.lock_flags & 0x1000)
                             ? gl.MapBufferRange(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes),
                                                 GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT)
                             : nullptr) {
        std::memcpy(p, b.shadow.data() + offset, bytes);
        gl.UnmapBuffer(GL_ARRAY_BUFFER);
    } else {
        // Static buffers and ordinary locks come here, as does a no-overwrite lock whose mapping
        // returned null. GL keeps this update in order with earlier draws.
        gl.BufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), b.shadow.data() + offset);
    }
    b.lock_count = 0;
}

// The draw calls also use this as an existence test: creation refuses counts below 1, so 0 can
// only mean an unknown id.
int GfxD3D::GetVertexBufferCount(int id) {
    const VertexBuffer* b = vertex_buffers_.get(id);
    return b ? b->count : 0;
}

int GfxD3D::GetVertexBufferFormat(int id) {
    const VertexBuffer* b = vertex_buffers_.get(id);
    return b ? b->format : 11;
}

// Follows the same steps as CreateVertexBuffer, with 16-bit indices in the shadow: the window
// thread uploads at once, a loader thread hands the new id over.
int GfxD3D::create_index_buffer(int count, bool dynamic) {
    if (count <= 0 || !context_) return -1;
    auto b = std::make_unique<IndexBuffer>();
    b->count = count;
    b->dynamic = dynamic;
    b->shadow.assign(size_t(count), 0);
    const bool window = on_window_thread();
    if (window) realize_index_buffer(*b);
    const unsigned gl_name = b->gl;
    const int id = index_buffers_.insert(std::move(b));
    if (id < 0 && gl_name) gl.DeleteBuffers(1, &gl_name);
    if (id >= 0 && !window) hand_off_buffer(id, false);
    return id;
}

void GfxD3D::realize_index_buffer(IndexBuffer& b) {
    if (!b.gl) {
        gl.GenBuffers(1, &b.gl);
        // A serial belongs to a GL object, not to an upload. Refilling the same object keeps its
        // serial, so vertex arrays that already hold it need no new binding.
        b.serial = ++index_buffer_serial_;
    }
    // The index buffer binding is stored in the vertex array that is current. Switching to vao_
    // first keeps this upload from replacing the index buffer of a mesh's own vertex array, which
    // vao_indices would then misreport.
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.gl);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(b.shadow.size() * 2), b.shadow.data(),
                  b.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

int GfxD3D::FreeIndexBuffer(int id) {
    const std::unique_ptr<IndexBuffer> b = index_buffers_.erase(id);
    if (!b) return -1;
    if (!on_window_thread()) {
        if (b->gl) delete_gl_later(b->gl, GlObject::buffer);
        return 0;
    }
    if (context_ && b->gl) gl.DeleteBuffers(1, &b->gl);
    if (bound_ib_ == id) bound_ib_ = -1;
    return 0;
}

// No range is recorded, unlike the vertex lock, so the unlock uploads the whole shadow.
uint16_t* GfxD3D::LockIndexBuffer(int id, int first, int count) {
    IndexBuffer* b = index_buffers_.get(id);
    if (!b) return nullptr;
    (void)count;
    // A dynamic buffer is always locked whole.
    if (!b->dynamic && (first < 0 || first >= b->count)) return nullptr;
    if (!on_window_thread()) {
        std::lock_guard<std::recursive_mutex> hold(index_buffers_.mutex());
        b->loader_locked = true;
    }
    // For a dynamic buffer the pointer is to index 0 whatever first says, and the caller has to
    // write from there.
    return b->shadow.data() + (b->dynamic ? 0 : first);
}

void GfxD3D::UnlockIndexBuffer(int id) {
    IndexBuffer* b = index_buffers_.get(id);
    if (!b || !context_) return;
    if (!on_window_thread()) {
        {
            std::lock_guard<std::recursive_mutex> hold(index_buffers_.mutex());
            b->loader_locked = false;
        }
        hand_off_buffer(id, false);
        return;
    }
    if (!b->gl) {
        realize_index_buffer(*b);
        return;
    }
    // As in realize_index_buffer, vao_ takes the element binding so that no mesh's vertex array is
    // altered.
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->gl);
    gl.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(b->shadow.size() * 2), b->shadow.data());
}

int GfxD3D::GetIndexBufferCount(int id) {
    const IndexBuffer* b = index_buffers_.get(id);
    return b ? b->count : 0;
}

// Binds the render target, then chooses the shader. Asking to keep the shader while no effect is
// active still leads to the fixed-function path, so callers may pass true without checking.
void GfxD3D::prepare_draw(uint32_t fvf, bool keep_shader) {
    bind_target();
    // A kept shader is the pass of the effect in progress; without one the
    // fixed-function emulation draws.
    if (keep_shader && effect_interface::Active()) {
        effect_interface::Active()->Rebind();
        return;
    }
    pipeline_->use(fvf);
}

void GfxD3D::SetBuffers(int vb, int ib) {
    if (!GetVertexBufferCount(vb) || !GetIndexBufferCount(ib) || !context_) return;
    // DrawIndexedRaw does not flush states itself, so it is done here for the raw draws that
    // follow.
    FlushStates();
    bound_vb_ = vb;
    bound_ib_ = ib;
}

// Draws the selected pair. The ids are looked up again on each call, so a buffer freed since its
// selection ends the draw quietly. The first two arguments are not needed by the GL call.
void GfxD3D::DrawIndexedRaw(int /*min_index*/, int /*vertex_count*/, int start_index, int primitive_count, int type,
                            int base_vertex) {
    VertexBuffer* bound_vb = vertex_buffers_.get(bound_vb_);
    IndexBuffer* bound_ib = index_buffers_.get(bound_ib_);
    if (!bound_vb || !bound_ib || !context_) return;
    VertexBuffer& vb = *bound_vb;
    IndexBuffer& ib = *bound_ib;
    prepare_draw(input_fvf(vb.format), true);
    // Must come before the index buffer is bound, because that binding goes into the vertex array
    // made current here.
    bind_buffer_input(vb);
    // The vertex array keeps its index buffer binding: bound again only when
    // the draw's buffer differs, as most draws repeat their mesh's pair. The
    // binding is known by the buffer object's serial: a freed buffer's name
    // may come back for another one, while a vertex array not bound at the
    // time of the free still holds the old buffer.
    if (vb.vao_indices != ib.serial || !ib.serial) {
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib.gl);
        vb.vao_indices = ib.serial;
    }
    // start_index counts indices and GL wants bytes, so 30 becomes 60. Twelve triangles of type 4
    // read 36 indices, and GL adds base_vertex to each before fetching.
    gl.DrawElementsBaseVertex(primitive_mode(type), vertex_count_of(type, primitive_count), GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>(size_t(start_index) * 2), base_vertex);
}

// Draws without indices and leaves the pair chosen by SetBuffers as it was.
void GfxD3D::DrawVertexBuffer(int id, int start_vertex, int primitive_count, int type, bool keep_shader) {
    if (!GetVertexBufferCount(id) || !context_) return;
    FlushStates();
    VertexBuffer& vb = *vertex_buffers_.get(id);
    prepare_draw(input_fvf(vb.format), keep_shader);
    bind_buffer_input(vb);
    gl.DrawArrays(primitive_mode(type), start_vertex, vertex_count_of(type, primitive_count));
}

// The pair stays selected afterwards, so later DrawIndexedRaw calls use it. Empty draws return
// before the flush and change nothing.
void GfxD3D::DrawIndexed(int vb_id, int min_index, int vertex_count, int ib_id, int start_index, int primitive_count,
                         int type, int base_vertex) {
    if (!GetVertexBufferCount(vb_id) || !GetIndexBufferCount(ib_id) || vertex_count == 0 || primitive_count == 0) return;
    FlushStates();
    bound_vb_ = vb_id;
    bound_ib_ = ib_id;
    DrawIndexedRaw(min_index, vertex_count, start_index, primitive_count, type, base_vertex);
}

// A caller's vertex shader becomes current as the pass of its pair, and stays
// current for later draws as a device's shader does; null keeps what is current.
static void use_vertex_shader(GfxVertexShader* shader) {
    if (shader && shader->program && shader->program->Effect()) shader->program->Effect()->BeginPass(0);
}

void GfxD3D::DrawIndexedWithShader(int vb, int min_index, int vertex_count, int ib, int start_index, int primitive_count,
                                   GfxVertexShader* shader, int type) {
    if (!GetVertexBufferCount(vb) || !GetIndexBufferCount(ib)) return;
    FlushStates();
    // Has to precede DrawIndexedRaw, which draws with whichever effect is active. With a null
    // shader that is the effect already in progress, or the fixed-function emulation if there is
    // none.
    use_vertex_shader(shader);
    bound_vb_ = vb;
    bound_ib_ = ib;
    DrawIndexedRaw(min_index, vertex_count, start_index, primitive_count, type, 0);
}

// Despite the name, an effect in progress is kept, because DrawIndexedRaw asks for it; the
// fixed-function path draws when none is active.
void GfxD3D::DrawIndexedFVF(int vb, int min_index, int vertex_count, int ib, int start_index, int primitive_count, int type) {
    if (!GetVertexBufferCount(vb) || !GetIndexBufferCount(ib)) return;
    FlushStates();
    bound_vb_ = vb;
    bound_ib_ = ib;
    DrawIndexedRaw(min_index, vertex_count, start_index, primitive_count, type, 0);
}

// Expects prepare_draw to have run for the same FVF code. A stride of zero or less is replaced by
// the packed size of that layout.
void GfxD3D::draw_user(const void* vertices, int primitive_count, int stride, uint32_t fvf, int type) {
    if (!vertices || primitive_count <= 0 || !context_) return;
    const int n = vertex_count_of(type, primitive_count);
    if (stride <= 0) stride = gfx_fvf_layout(fvf).stride;
    bind_stream_input(fvf, false, stride);
    // put_vertices runs while the arguments are evaluated, ahead of the draw, and its result
    // serves as the first vertex number. That is why the attributes can stay based at byte 0.
    gl.DrawArrays(primitive_mode(type), stream_.put_vertices(vertices, n, stride), n);
}

void GfxD3D::DrawUserPrimitiveA(const void* vertices, int primitive_count, int stride, uint32_t fvf, int type) {
    FlushStates();
    prepare_draw(fvf, false);
    draw_user(vertices, primitive_count, stride, fvf, type);
}

void GfxD3D::DrawUserPrimitiveB(const void* vertices, int primitive_count, int stride, GfxVertexShader* shader,
                                int type) {
    FlushStates();
    use_vertex_shader(shader);
    if (!has_declaration_) {
        // Without a declaration the vertices are read as position, colour and one texture set, the
        // layout 0x142.
        prepare_draw(0x142, true);
        draw_user(vertices, primitive_count, stride, 0x142, type);
        return;
    }
    // The declaration the caller set stays.
    if (!vertices || primitive_count <= 0 || stride <= 0 || !context_) return;
    prepare_draw(declaration_fvf_, true);
    const int n = vertex_count_of(type, primitive_count);
    bind_stream_input(declaration_fvf_, true, stride);
    gl.DrawArrays(primitive_mode(type), stream_.put_vertices(vertices, n, stride), n);
}

void GfxD3D::DrawIndexedUserPrimitive(const void* vertices, int format, int vertex_count, const uint16_t* indices,
                                      int primitive_count, int type, bool keep_shader) {
    if (!vertices || !indices || vertex_count <= 0 || primitive_count <= 0 || !context_) return;
    // There is no stride argument, so a format whose table size is 0 cannot be drawn this way.
    if (format < 0 || format >= GfxVertex_Count || kGfxVertexSize[format] == 0) return;
    FlushStates();
    const int stride = kGfxVertexSize[format];
    prepare_draw(input_fvf(format), keep_shader);
    bind_stream_input(input_fvf(format), reads_declaration(format), stride);
    // The caller's indices count from its own first vertex. Passing first as the base vertex
    // shifts them: if the vertices landed at 200, index 3 fetches vertex 203.
    const int first = stream_.put_vertices(vertices, vertex_count, stride);
    const int n = vertex_count_of(type, primitive_count);
    gl.DrawElementsBaseVertex(primitive_mode(type), n, GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>(stream_.put_indices(indices, n)), first);
}

void GfxD3D::DrawTriangle(const float* p0, const float* p1, const float* p2, const float* uv0, const float* uv1,
                          const float* uv2) {
    if (!p0 || !p1 || !p2 || !uv0 || !uv1 || !uv2) return;
    GFXVERTEX1 v[3];
    const float* p[3] = {p0, p1, p2};
    const float* uv[3] = {uv0, uv1, uv2};
    // The field order must match FVF 0x142 used below: three position floats, a colour word and
    // two texture floats. White leaves the texture's colour unchanged where the two are
    // multiplied.
    for (int i = 0; i < 3; ++i) v[i] = GFXVERTEX1{p[i][0], p[i][1], p[i][2], 0xffffffff, uv[i][0], uv[i][1]};
    FlushStates();
    prepare_draw(0x142, false);
    draw_user(v, 1, sizeof(GFXVERTEX1), 0x142, 4);
}

// Lines are drawn by font 0; until it is loaded the call does nothing. Alpha is forced to opaque,
// so 0x00ff0000 is drawn as 0xffff0000.
void GfxD3D::DrawLine2D(float x1, float y1, float x2, float y2, uint32_t colour) {
    auto it = fonts_.find(0);
    if (it != fonts_.end()) it->second->DrawLine2D(x1, y1, x2, y2, colour | 0xff000000);
}

void GfxD3D::DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, uint32_t colour) {
    auto it = fonts_.find(0);
    if (it != fonts_.end()) it->second->DrawLine3D(x1, y1, z1, x2, y2, z2, colour | 0xff000000);
}

void GfxD3D::DrawLine3DV(const kvVector& a, const kvVector& b, uint32_t colour) {
    DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z, colour);
}

void GfxD3D::DrawBox3D(const kvVector& a, const kvVector& b, uint32_t colour) {
    // The four pairs go round the rectangle, neighbours differing in one coordinate. For a =
    // (0,0,0) and b = (1,2,3) they are (0,0), (0,2), (1,2) and (1,0).
    const float xs[4] = {a.x, a.x, b.x, b.x}, ys[4] = {a.y, b.y, b.y, a.y};
    // The modulo closes each outline from corner 3 back to corner 0. Two outlines of four lines
    // plus the four uprights below make the twelve edges.
    for (float z : {a.z, b.z})
        for (int i = 0; i < 4; ++i) DrawLine3D(xs[i], ys[i], z, xs[(i + 1) % 4], ys[(i + 1) % 4], z, colour);
    for (int i = 0; i < 4; ++i) DrawLine3D(xs[i], ys[i], a.z, xs[i], ys[i], b.z, colour);
}

void GfxD3D::DrawRect(int l, int t, int r, int b, uint32_t colour) {
    DrawLine2D(float(l), float(t), float(r), float(t), colour);
    DrawLine2D(float(r), float(t), float(r), float(b), colour);
    DrawLine2D(float(r), float(b), float(l), float(b), colour);
    DrawLine2D(float(l), float(b), float(l), float(t), colour);
}

void GfxD3D::DrawAxes(const kvMatrix&, float length) {
    PushMWM();
    DrawLine3D(0, 0, 0, length, 0, 0, 0xffff0000);
    DrawLine3D(0, 0, 0, 0, length, 0, 0xff00ff00);
    DrawLine3D(0, 0, 0, 0, 0, length, 0xff0000ff);
    PopMWM();
}

// Stores copies for DrawQueuedQuads, so the caller's arrays may go away after the call. The uv
// array holds one pair per corner, in corner order.
void GfxD3D::QueueQuad(kvMatrix world, int texture, bool alpha_blend, bool zwrite_vertex_alpha, const kvVector corners[4],
                       const float uv[8]) {
    if (!corners || !uv) return;
    Quad q{texture, zwrite_vertex_alpha, alpha_blend, {corners[0], corners[1], corners[2], corners[3]}, {}, world};
    std::copy(uv, uv + 8, q.uv);
    // Adding at the front reverses the order: quads queued as A, B, C are drawn C, B, A.
    quads_.push_front(q);
}

void GfxD3D::DrawQueuedQuads() {
    // The viewport's items are drawn even when no quad is queued.
    DrawViewportItems(current_viewport);
    if (quads_.empty()) return;
    PushMWM();
    PushState(GfxState_SrcBlend, 2);
    PushState(GfxState_DestBlend, 2);
    PushState(GfxState_CullMode, 1);
    PushState(GfxState_SpecularEnable, 0);
    PushState(GfxState_Lighting, 0);
    for (const Quad& q : quads_) {
        SetTexture(q.texture, 0);
        SetTextureStageState(0, 3, 0);
        SetTextureStageState(0, 4, q.zwrite_vertex_alpha ? 3 : 2);
        SetTextureStageState(0, 5, 2);
        // The same flag that picks the alpha source above also decides whether the quad writes
        // depth.
        SetState(GfxState_ZWriteEnable, q.zwrite_vertex_alpha);
        SetState(GfxState_AlphaBlendEnable, q.alpha_blend);
        SetMWM(q.world);
        const float c[4][3] = {{q.corners[0].x, q.corners[0].y, q.corners[0].z},
                               {q.corners[1].x, q.corners[1].y, q.corners[1].z},
                               {q.corners[2].x, q.corners[2].y, q.corners[2].z},
                               {q.corners[3].x, q.corners[3].y, q.corners[3].z}};
        // The quad is split along the diagonal from corner 0 to corner 2, both halves wound the
        // same way. Each corner has two texture floats, so corner 2 starts at uv + 4 and corner 3
        // at uv + 6. DrawTriangle flushes, which applies the states set above.
        DrawTriangle(c[0], c[2], c[1], q.uv + 0, q.uv + 4, q.uv + 2);
        DrawTriangle(c[0], c[3], c[2], q.uv + 0, q.uv + 6, q.uv + 4);
    }
    quads_.clear();
    PopState(GfxState_SrcBlend);
    PopState(GfxState_DestBlend);
    PopState(GfxState_CullMode);
    PopState(GfxState_SpecularEnable);
    PopState(GfxState_Lighting);
    PopMWM();
}

// Draws quad_count glyph quads of four 28-byte vertices each. It changes GL directly, behind the
// state cache, so each setting touched here must be restored or marked unknown before returning.
void GfxD3D::DrawFontBatch(unsigned atlas, const void* vertices, int quad_count) {
    if (!context_ || quad_count <= 0) return;
    // The fonts' own state: blended, alpha test >= 8, no culling, no depth, texture x diffuse.
    const GfxFixedState saved = fixed_;
    const bool blend = states[GfxState_AlphaBlendEnable].applied == 1;
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_DEPTH_TEST);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    fixed_.alpha_test = 1;
    fixed_.alpha_ref = 8;
    fixed_.alpha_func = 7;
    fixed_.stages[0] = {4, 2, 0, 4, 2, 0, 0};
    fixed_.stages[1] = {1, 2, 1, 1, 2, 1, 1};
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, atlas);
    gl.BindSampler(0, point_sampler_);
    const unsigned saved_texture = bound_textures_[0], saved_target = bound_targets_[0];
    // The records follow the direct binding so that they agree with GL while prepare_draw runs.
    bound_textures_[0] = atlas;
    bound_targets_[0] = GL_TEXTURE_2D;
    const int fog = states[GfxState_FogEnable].applied;
    // Fog is switched off in the cached value alone, for the time of this draw, and put back
    // afterwards.
    states[GfxState_FogEnable].applied = 0;
    prepare_draw(0x144 | 0x100, false);
    // Two triangles per glyph quad in the fonts' index order, kept for the largest batch seen.
    static std::vector<uint16_t> idx;
    // Indices from earlier batches are reused: after a batch of 10, one of 25 appends quads 10 to
    // 24. Quad 2 starts at vertex 8 and yields 9, 8, 11, 10, 11, 8.
    for (int q = int(idx.size() / 6); q < quad_count; ++q) {
        const uint16_t m = uint16_t(4 * q);
        for (uint16_t i : {uint16_t(m + 1), m, uint16_t(m + 3), uint16_t(m + 2), uint16_t(m + 3), m}) idx.push_back(i);
    }
    // The 28 bytes of layout 0x144 are four position floats, a colour word and two texture floats.
    bind_stream_input(0x144, false, 28);
    const int first = stream_.put_vertices(vertices, quad_count * 4, 28);
    gl.DrawElementsBaseVertex(GL_TRIANGLES, quad_count * 6, GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>(stream_.put_indices(idx.data(), quad_count * 6)), first);
    states[GfxState_FogEnable].applied = fog;
    fixed_ = saved;
    bound_textures_[0] = saved_texture;
    bound_targets_[0] = saved_target;
    // Comes after the records are put back, because unit 0 still has the atlas and the point
    // sampler bound in GL.
    restore_stage_bindings(1);
    // What the cache believes stays true for the next flush.
    states[GfxState_ZEnable].applied = states[GfxState_CullMode].applied = states[GfxState_SrcBlend].applied =
        states[GfxState_DestBlend].applied = states[GfxState_FillMode].applied = -1;
    if (!blend) gl.Disable(GL_BLEND);
    // Marking the value unknown makes the next flush send the caller's blend setting again.
    states[GfxState_AlphaBlendEnable].applied = -1;
}

// Draws one line from two vertices, given either in screen space without depth testing or in world
// space with it.
void GfxD3D::DrawFontLine(const void* vertices, bool screen) {
    if (!context_) return;
    const GfxFixedState saved = fixed_;
    gl.Disable(GL_CULL_FACE);
    if (screen) gl.Disable(GL_DEPTH_TEST); else gl.Enable(GL_DEPTH_TEST);
    fixed_.alpha_test = 0;
    fixed_.stages[0] = {3, 2, 0, 3, 2, 0, 0};
    fixed_.stages[1] = {1, 2, 1, 1, 2, 1, 1};
    const int fog = states[GfxState_FogEnable].applied, lighting = states[GfxState_Lighting].applied;
    // The vertices have no normal to light, so lighting is turned off along with fog while the
    // shader is chosen.
    states[GfxState_FogEnable].applied = states[GfxState_Lighting].applied = 0;
    const uint32_t fvf = screen ? 0x44 : 0x42;
    prepare_draw(fvf, false);
    // Screen vertices are four position floats and a colour, 20 bytes; world vertices have three
    // floats and take 16.
    draw_user(vertices, 1, screen ? 20 : 16, fvf, 2);
    states[GfxState_FogEnable].applied = fog;
    states[GfxState_Lighting].applied = lighting;
    fixed_ = saved;
    // Depth testing and culling were set directly in GL, so their cached values are dropped and
    // the next flush applies them anew.
    states[GfxState_ZEnable].applied = states[GfxState_CullMode].applied = -1;
}
