// Vertex and index buffers held in CPU memory, with the ids, sizes and lock
// ranges of the device buffers: the console device gives game code that
// locks and fills buffers real memory instead of a null pointer.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class GfxCpuBuffers {
public:
    // -1 for a count of 0 or less, a format outside 0-11, or a custom format
    // without a stride. A stride other than 0 replaces the format's size.
    int create_vertex(int count, int format, unsigned usage, int stride);
    // 0, or -1 when the id names no buffer.
    int free_vertex(int id);
    // The bytes of vertices first .. first + count - 1 (count 0: to the end);
    // null for an unknown id or a range outside the buffer.
    void* lock_vertex(int id, int first, int count);
    int vertex_count(int id) const;
    int vertex_format(int id) const;  // 11 for an unknown id
    int vertex_stride(int id) const;  // 0 for an unknown id

    int create_index(int count, bool dynamic);
    int free_index(int id);
    // A dynamic buffer always locks whole (the range is ignored).
    std::uint16_t* lock_index(int id, int first, int count);
    int index_count(int id) const;

private:
    struct VertexBuffer {
        int format = 11;
        int count = 0;
        int stride = 0;
        unsigned usage = 0;
        std::vector<std::uint8_t> bytes;
    };
    struct IndexBuffer {
        int count = 0;
        bool dynamic = false;
        std::vector<std::uint16_t> indices;
    };

    VertexBuffer* vertex(int id) const;
    IndexBuffer* index(int id) const;

    // A null entry is a free id; a new buffer takes the highest free one.
    std::vector<std::unique_ptr<VertexBuffer>> vertex_;
    std::vector<std::unique_ptr<IndexBuffer>> index_;
};
