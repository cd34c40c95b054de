/*
 * Copies vertices and indices from caller memory into two GL buffers that are filled front to
 * back, behind one vertex array. A draw calls bind, sets the attributes if the answer is false,
 * then puts its data and draws from the positions returned. bind has to precede put_indices
 * because the index buffer binding belongs to the vertex array. Both puts end in Ring::write,
 * which appends, or starts again at 0 in new storage.
 */
#include "engine/gfx/d3d/gfx_d3d_stream.h"

#include <cstring>

#include "platform/gl_api.h"

using platform::gl;

namespace {
constexpr size_t kVertexRingBytes = 4 << 20;
constexpr size_t kIndexRingBytes = 1 << 20;
}  // namespace

bool GfxD3DStream::create() {
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &vertices_.buffer);
    gl.GenBuffers(1, &indices_.buffer);
    // Size 0 makes the first write of each ring allocate its storage.
    vertices_.size = indices_.size = 0;
    has_layout_ = false;
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.buffer);
    return vao_ && vertices_.buffer && indices_.buffer;
}

void GfxD3DStream::release() {
    if (vao_) gl.DeleteVertexArrays(1, &vao_);
    if (vertices_.buffer) gl.DeleteBuffers(1, &vertices_.buffer);
    if (indices_.buffer) gl.DeleteBuffers(1, &indices_.buffer);
    vao_ = 0;
    vertices_ = Ring{};
    indices_ = Ring{};
    has_layout_ = false;
}

bool GfxD3DStream::bind(uint64_t layout) {
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vertices_.buffer);
    // New storage keeps the buffer's name, so attributes set earlier stay valid across a wrap.
    if (has_layout_ && layout_ == layout) return true;
    layout_ = layout;
    has_layout_ = true;
    return false;
}

int GfxD3DStream::put_vertices(const void* data, int count, int stride) {
    const size_t offset = vertices_.write(GL_ARRAY_BUFFER, data, size_t(count) * size_t(stride), size_t(stride));
    return int(offset / size_t(stride));
}

size_t GfxD3DStream::put_indices(const uint16_t* data, int count) {
    return indices_.write(GL_ELEMENT_ARRAY_BUFFER, data, size_t(count) * 2, 2);
}

// The buffer is bound to `target` on return. A write that does not fit after
// the last one orphans the storage: draws in flight keep the old one.
size_t GfxD3DStream::Ring::write(unsigned target, const void* data, size_t bytes, size_t align) {
    gl.BindBuffer(target, buffer);
    // Rounds up to a multiple of align, which must not be 0: 100 bytes used with stride 32 gives
    // offset 128, vertex 4.
    size_t offset = (used + align - 1) / align * align;
    if (size == 0 || offset + bytes > size) {
        const size_t least = target == GL_ARRAY_BUFFER ? kVertexRingBytes : kIndexRingBytes;
        size = bytes > least ? bytes : least;
        gl.BufferData(target, GLsizeiptr(size), nullptr, GL_STREAM_DRAW);
        offset = 0;
    }
    if (bytes) {
        // Unsynchronised is enough since the range lies past everything written to this storage so
        // far.
        void* p = gl.MapBufferRange(target, GLintptr(offset), GLsizeiptr(bytes),
                                    GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        if (p) {
            std::memcpy(p, data, bytes);
            gl.UnmapBuffer(target);
        }
    }
    used = offset + bytes;
    return offset;
}
