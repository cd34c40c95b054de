// Our "skybox.fx": technique "Skybox", the faces of the sky box in their
// own image's colours (the vertex colour is not applied), depth untouched.
@common
uniform mat4 view_proj_matrix;
uniform bool depth01;
uniform sampler2D baseMap;
@vertex sky_vertex
in vec4 a_position;
in vec4 a_tex0;
out vec2 uv;
void main() {
    vec4 clip = vec4(a_position.xyz, 1.0) * view_proj_matrix;
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
    uv = a_tex0.xy;
}
@fragment sky_fragment
in vec2 uv;
out vec4 frag;
// The faces are loaded with one level only.
void main() { frag = vec4(textureLod(baseMap, uv, 0.0).rgb, 1.0); }
@technique Skybox
@pass sky_vertex sky_fragment
