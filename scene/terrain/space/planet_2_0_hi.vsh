// Our "planet_2_0_hi.vsh": a planet's surface, its texture under the sun's
// direct light and the ambient the shader manager gives.
@common
uniform mat4 view_proj_matrix, view_matrix, normal_matrix;
uniform vec4 dlightPos, dlightColor, ambient;
uniform bool depth01;
uniform sampler2D baseMap;
@vertex vs_main
in vec4 a_position;
in vec3 a_normal;
in vec4 a_tex0;
out vec2 uv;
out vec3 view_normal;
void main() {
    vec4 clip = vec4(a_position.xyz, 1.0) * view_proj_matrix;
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
    view_normal = (vec4(a_normal, 0.0) * normal_matrix).xyz;
    uv = a_tex0.xy;
}
@fragment ps_main
in vec2 uv;
in vec3 view_normal;
out vec4 frag;
void main() {
    vec4 base = texture(baseMap, uv);
    float d = max(dot(normalize(view_normal), normalize(dlightPos.xyz)), 0.0);
    vec3 lit = base.rgb * (ambient.rgb + dlightColor.rgb * d);
    frag = vec4(clamp(lit, 0.0, 1.0), 1.0);
}
