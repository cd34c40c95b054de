// Occlusion queries: the sun flare counts the visible pixels of its sun quad
// in the same frame, so End waits for the result.
#include "engine/gfx/d3d/gfx_d3d.h"
#include "platform/gl_api.h"

using platform::gl;

int GfxD3D::BeginOcclusionQuery() {
    if (!context_) return -1;
    FlushStates();
    GLuint q = 0;
    gl.GenQueries(1, &q);
    if (!q) return -1;
    gl.BeginQuery(GL_SAMPLES_PASSED, q);
    return int(q);
}

int GfxD3D::EndOcclusionQuery(int query) {
    if (!context_ || query <= 0) return 0;
    const GLuint q = GLuint(query);
    gl.EndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    gl.GetQueryObjectuiv(q, GL_QUERY_RESULT, &samples);
    gl.DeleteQueries(1, &q);
    return int(samples);
}
