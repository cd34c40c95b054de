// Our "pos.vsh": the position-only program of translucent meshes and of the
// planet drawing's plain passes: the mesh's texture under the sun's ambient
// and direct light, its alpha kept for blending.
@common
uniform mat4 view_proj_matrix, view_matrix, normal_matrix;
uniform vec4 dlightPos, dlightColor, ambient;
uniform sampler2D baseMap;
uniform bool depth01;
@vertex vs_main
in vec3 a_position;
in vec3 a_normal;
in vec2 a_tex0;
out vec2 uv;
out vec3 view_normal;
void main() {
    vec4 p = vec4(a_position, 1.0);
    vec4 clip = p * view_proj_matrix;
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
    view_normal = (vec4(a_normal, 0.0) * normal_matrix).xyz;
    uv = a_tex0;
}
@fragment ps_main
in vec2 uv;
in vec3 view_normal;
out vec4 frag;
void main() {
    vec4 base = texture(baseMap, uv);
    float d = max(dot(normalize(view_normal), normalize(dlightPos.xyz)), 0.0);
    frag = vec4(clamp(base.rgb * (ambient.rgb + dlightColor.rgb * d), 0.0, 1.0), base.a);
}
