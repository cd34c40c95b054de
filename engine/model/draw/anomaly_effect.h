// AnomalyEffect: the procedural visual of a black hole, flux field or wormhole
// model, seven textured rings drawn in place of the model's mesh and animated
// by the millisecond clock. Its two device buffers live in the default pool,
// so every visual is listed for the release and restore around a device reset.
#pragma once
#include <cstdint>
#include <vector>

class kvModel;
class kvFastEffects;

class AnomalyEffect {
public:
    static constexpr int kRings = 7;
    static constexpr int kRingVertices = 36;
    static constexpr int kVertices = kRings * kRingVertices;      // 252
    static constexpr int kIndices = (kRings * (kRingVertices - 1)) * 6;  // 1470
    static constexpr int kDrawnTriangles = 420;                  // bands 0-5

    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    static_assert(sizeof(Vertex) == 24);

    AnomalyEffect(int kind, kvModel* model);
    ~AnomalyEffect();
    AnomalyEffect(const AnomalyEffect&) = delete;
    AnomalyEffect& operator=(const AnomalyEffect&) = delete;

    void Draw(int inner);
    void Release();
    void Restore();

    // The ring vertices of a kind for a flag at animation time t (seconds).
    static void FillRings(int kind, int inner, float t, Vertex* out);
    static void FillIndices(uint16_t* out);
    // Alpha byte of ring i.
    static uint8_t RingAlpha(int ring);

    int Kind() const { return kind_; }
    int VertexBuffer() const { return vertex_buffer_; }
    int IndexBuffer() const { return index_buffer_; }
    float AnimationTime() const { return animation_time_; }
    int TextureA() const { return texture_a_; }
    int TextureB() const { return texture_b_; }
    kvFastEffects* Stream() const { return stream_; }

    // Every visual, for the effects manager's release and restore around a reset.
    static const std::vector<AnomalyEffect*>& All();
    static void ReleaseAll();
    static void RestoreAll();

private:
    int kind_;
    kvFastEffects* stream_ = nullptr;
    int vertex_buffer_ = -1;
    int index_buffer_ = -1;
    uint32_t last_draw_ = 0;
    uint32_t draw_time_ = 0;
    float animation_time_ = 0.0f;
    int texture_a_ = -1, texture_b_ = -1;
};
