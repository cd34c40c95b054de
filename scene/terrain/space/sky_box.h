// The sky box: a cube of six textured faces centred on the camera, drawn
// with the "Skybox" technique before anything else, without depth. While a
// box exists the shader manager takes its six face colours as the
// environment colours of its lit programs.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/math/kv_matrix.h"

class ShaderProgram;

// Face order: back, front, left, right, down, up.
inline constexpr int kSkyFaces = 6;

struct kvSkyVertex {
    float x, y, z;
    uint32_t colour;  // alpha forced to 0xff
    float u, v;
};
static_assert(sizeof(kvSkyVertex) == 24);

struct kvSkyFace {
    kvSkyVertex corners[4] = {};
    int texture = -1;  // released with the face
    kvSkyFace() = default;
    kvSkyFace(const kvSkyFace&) = delete;
    kvSkyFace& operator=(const kvSkyFace&) = delete;
    ~kvSkyFace();
};

struct kvSkyFaceSet {
    std::vector<std::unique_ptr<kvSkyFace>> faces;
    // The face's image as a device texture (one level); none when it does
    // not load or the device is not 3D.
    void Load(const char* file, int code);
    // n x n quads over the four corners (n = sqrt of the face count).
    void Build(const kvSkyVertex corners[4]);
};

class kvSkyBox {
public:
    kvSkyBox(float size, uint32_t colour);
    virtual ~kvSkyBox();
    kvSkyBox(const kvSkyBox&) = delete;
    kvSkyBox& operator=(const kvSkyBox&) = delete;

    virtual void Build(float size, uint32_t colour);
    virtual void SetView(const kvMatrix& view);
    virtual void Render();
    virtual void LoadFaces(const char* base_name, const char* extension, int code);

    // The shader manager's environment colours, in its face order (down, up,
    // back, front, left, right), red, green, blue, alpha in 0-1.
    void SetFaceColour(int face, uint32_t argb);
    const float* EnvironmentColours() const { return environment_; }

    kvSkyFaceSet face_sets[kSkyFaces];
    float size = -1.0f;
    uint32_t colour = 0;
    kvMatrix view;
    uint32_t face_colours[kSkyFaces] = {};
    kvSkyVertex build_vertices[4 * kSkyFaces] = {};

private:
    float environment_[4 * kSkyFaces] = {};
};

// The box's program ("Skybox" technique); null until loaded or without a file.
ShaderProgram* skybox_program();
void skybox_program_release();
