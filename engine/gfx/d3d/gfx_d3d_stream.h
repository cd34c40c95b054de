// Caller-memory vertices and indices of the hardware device: two ring buffers
// written through unsynchronised maps (orphaned when they wrap, so a draw in
// flight is never waited for) and one vertex array whose attribute layout is
// kept until a draw of another layout.
#pragma once
#include <cstddef>
#include <cstdint>

class GfxD3DStream {
public:
    bool create();
    void release();

    // Binds the stream's vertex array and its ring buffers. Returns true when
    // the attributes still point the way `layout` (a caller's signature of
    // vertex layout and stride) set them, false when the caller must set them
    // (against offset 0 of the vertex ring) and the layout is now recorded.
    bool bind(uint64_t layout);
    // Copies vertices into the ring; the answer is the index of the first one
    // (the ring's offsets stay multiples of the stride).
    int put_vertices(const void* data, int count, int stride);
    // Copies 16-bit indices into the ring (the stream's vertex array bound);
    // the answer is the byte offset of the first.
    size_t put_indices(const uint16_t* data, int count);

private:
    struct Ring {
        unsigned buffer = 0;
        size_t size = 0, used = 0;
        size_t write(unsigned target, const void* data, size_t bytes, size_t align);
    };
    unsigned vao_ = 0;
    Ring vertices_, indices_;
    uint64_t layout_ = 0;
    bool has_layout_ = false;
};
