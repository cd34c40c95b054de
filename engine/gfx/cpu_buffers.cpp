/*
 * Keeps vertex and index buffers in ordinary memory and hands them out by small integer ids. An id
 * is the buffer's place in its table: creation fills a free place or adds one, and freeing empties
 * the place without moving the others, so other ids stay good. Locking returns a pointer straight
 * into the storage, which lasts until that buffer is freed; there is no unlock step here.
 */
#include "engine/gfx/cpu_buffers.h"

#include "engine/gfx/gfx_types.h"

namespace {

// Buffers are sized from 32-bit counts; refuse what would not fit an int.
constexpr long long kMaxBufferBytes = 0x7fffffff;

template <class T>
int take_slot(std::vector<std::unique_ptr<T>>& table, std::unique_ptr<T> record) {
    // The search runs from the top down: with places 1 and 3 free, the new buffer gets id 3.
    for (int i = static_cast<int>(table.size()) - 1; i >= 0; --i)
        if (!table[i]) {
            table[i] = std::move(record);
            return i;
        }
    table.push_back(std::move(record));
    return static_cast<int>(table.size()) - 1;
}

template <class T>
int release_slot(std::vector<std::unique_ptr<T>>& table, int id) {
    // Freeing the same id twice gives -1 the second time, unless a new buffer has taken the place
    // in between.
    if (id < 0 || id >= static_cast<int>(table.size()) || !table[id]) return -1;
    table[id].reset();
    return 0;
}

// The range [first, first + count) inside [0, size); count 0 runs to the end.
bool range_inside(int first, int& count, int size) {
    if (first < 0 || count < 0 || first > size) return false;
    // For a size of 10, first 4 and count 0 give a count of 6. First 10 passes the test above but
    // leaves a count of 0, which the last line refuses.
    if (count == 0) count = size - first;
    return static_cast<long long>(first) + count <= size && count > 0;
}

}  // namespace

int GfxCpuBuffers::create_vertex(int count, int format, unsigned usage, int stride) {
    if (count <= 0 || format < 0 || format >= GfxVertex_Count || stride < 0) return -1;
    const int size = stride != 0 ? stride : kGfxVertexSize[format];
    // The product is taken in 64 bits, because a large count times its stride could overflow an
    // int before it was compared.
    if (size <= 0 || static_cast<long long>(count) * size > kMaxBufferBytes) return -1;
    auto b = std::make_unique<VertexBuffer>();
    b->format = format;
    b->count = count;
    b->stride = size;
    b->usage = usage;
    b->bytes.assign(static_cast<size_t>(count) * size, 0);
    return take_slot(vertex_, std::move(b));
}

int GfxCpuBuffers::free_vertex(int id) { return release_slot(vertex_, id); }

GfxCpuBuffers::VertexBuffer* GfxCpuBuffers::vertex(int id) const {
    if (id < 0 || id >= static_cast<int>(vertex_.size())) return nullptr;
    return vertex_[id].get();
}

void* GfxCpuBuffers::lock_vertex(int id, int first, int count) {
    VertexBuffer* b = vertex(id);
    if (!b || !range_inside(first, count, b->count)) return nullptr;
    return b->bytes.data() + static_cast<size_t>(first) * b->stride;
}

int GfxCpuBuffers::vertex_count(int id) const {
    const VertexBuffer* b = vertex(id);
    return b ? b->count : 0;
}

int GfxCpuBuffers::vertex_format(int id) const {
    const VertexBuffer* b = vertex(id);
    return b ? b->format : GfxVertex_Custom;
}

int GfxCpuBuffers::vertex_stride(int id) const {
    const VertexBuffer* b = vertex(id);
    return b ? b->stride : 0;
}

int GfxCpuBuffers::create_index(int count, bool dynamic) {
    // Indices are 16-bit, two bytes each, so the largest count accepted is 1073741823.
    if (count <= 0 || static_cast<long long>(count) * 2 > kMaxBufferBytes) return -1;
    auto b = std::make_unique<IndexBuffer>();
    b->count = count;
    b->dynamic = dynamic;
    b->indices.assign(static_cast<size_t>(count), 0);
    return take_slot(index_, std::move(b));
}

int GfxCpuBuffers::free_index(int id) { return release_slot(index_, id); }

GfxCpuBuffers::IndexBuffer* GfxCpuBuffers::index(int id) const {
    if (id < 0 || id >= static_cast<int>(index_.size())) return nullptr;
    return index_[id].get();
}

std::uint16_t* GfxCpuBuffers::lock_index(int id, int first, int count) {
    IndexBuffer* b = index(id);
    if (!b) return nullptr;
    // This return comes before the range check, so a dynamic buffer gives its start even for a
    // range that lies outside it.
    if (b->dynamic) return b->indices.data();
    if (!range_inside(first, count, b->count)) return nullptr;
    return b->indices.data() + first;
}

int GfxCpuBuffers::index_count(int id) const {
    const IndexBuffer* b = index(id);
    return b ? b->count : 0;
}
