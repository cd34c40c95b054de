// A device that records the particle code's buffer locks, draws and texture
// loads, and hands out plain memory for every lock.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "tests/engine/gfx/bare_gfx.h"

// Stands in for the graphics device: calls that would reach the hardware are noted in public
// vectors, which tests read afterwards. Buffers are plain byte vectors kept under their handle, so
// code under test can write through a lock as usual. Tests steer it by filling in missing and the
// texture fields before the calls that use them.
class RecordingGfx : public BareGfx {
public:
    struct lock {
        int buffer, first;
        unsigned flags;
    };
    struct draw {
        int vertices, primitives, base;
    };
    bool Is3D() override { return true; }
    int CreateVertexBuffer(int count, int, unsigned, int stride) override {
        // Vertex and index buffers draw handles from one counter, starting at 1, so no two share a
        // number. A stride of zero or less counts as 24 bytes.
        vertex_memory[++next_buffer].resize(size_t(count) * size_t(stride > 0 ? stride : 24));
        return next_buffer;
    }
    int FreeVertexBuffer(int buffer) override {
        // The memory stays in the map, so its size counts buffers created, not buffers still in
        // use.
        freed_buffers.push_back(buffer);
        return 0;
    }
    void* LockVertexBuffer(int buffer, int first, int, unsigned flags, bool) override {
        locks.push_back({buffer, first, flags});
        std::vector<uint8_t>& m = vertex_memory[buffer];
        // The offset takes 24 bytes a vertex whatever the stride at creation: first = 192 gives
        // byte 4608. An unknown handle gets null.
        return m.empty() ? nullptr : m.data() + size_t(first) * 24;
    }
    int CreateIndexBuffer(int count) override {
        index_memory[++next_buffer].resize(size_t(count));
        return next_buffer;
    }
    std::uint16_t* LockIndexBuffer(int buffer, int, int) override { return index_memory[buffer].data(); }
    void DrawIndexed(int, int, int vertex_count, int, int, int primitive_count, int, int base_vertex) override {
        draws.push_back({vertex_count, primitive_count, base_vertex});
    }
    void DrawIndexedUserPrimitive(const void* vertices, int, int vertex_count, const std::uint16_t*, int, int,
                                  bool) override {
        const auto* v = static_cast<const uint8_t*>(vertices);
        // Each call replaces the bytes of the one before.
        user_vertices.assign(v, v + size_t(vertex_count) * 24);
    }
    int LoadTexture(const char* file, int, unsigned, int, int) override {
        loaded.push_back(file);
        // Each load gets a new number, starting at 101, even for the same file; failed loads count
        // too. Being in missing is what matters, not the value stored there.
        return missing.count(file) ? -1 : int(loaded.size()) + 100;
    }
    void FreeTexture(int texture) override { freed_textures.push_back(texture); }
    kvMatrix& GetWVM(kvMatrix& out) override { return out = wvm; }
    void SetWVM(const kvMatrix& m) override { wvm = m; }
    // A texture of width x height in the format, rows at a pitch wider than the row.
    void* LockTexture(int, int* format, int* pitch) override {
        *format = texture_format;
        *pitch = texture_pitch;
        // Each lock refills the block, so bytes that still hold 0xEE were probably not written,
        // such as the padding after a row.
        texture_bytes.assign(size_t(texture_pitch) * size_t(texture_height), 0xEE);
        return texture_bytes.data();
    }
    int GetTextureWidth(int) override { return texture_width; }
    int GetTextureHeight(int) override { return texture_height; }

    int next_buffer = 0;
    std::map<int, std::vector<uint8_t>> vertex_memory;
    std::map<int, std::vector<uint16_t>> index_memory;
    std::vector<lock> locks;
    std::vector<draw> draws;
    std::vector<int> freed_buffers, freed_textures;
    std::vector<std::string> loaded;
    std::map<std::string, int> missing;
    std::vector<uint8_t> user_vertices, texture_bytes;
    kvMatrix wvm;
    // Pitch and height start at zero, so set both before LockTexture or the block is empty.
    int texture_format = 21, texture_pitch = 0, texture_width = 0, texture_height = 0;
};
