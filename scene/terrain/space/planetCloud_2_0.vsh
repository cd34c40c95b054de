// Our "planetCloud_2_0.vsh": the cloud layer over a planet, a little above
// its surface: the cloud map's brightness as its cover, lit by the sun.
@common
uniform mat4 view_proj_matrix, view_matrix, normal_matrix;
uniform vec4 dlightPos, dlightColor, ambient;
uniform float cloudTime;
uniform bool depth01;
uniform sampler2D baseMap;
@vertex vs_main
in vec4 a_position;
in vec3 a_normal;
in vec4 a_tex0;
out vec2 uv;
out vec3 view_normal;
void main() {
    vec4 clip = vec4(a_position.xyz * 1.01, 1.0) * view_proj_matrix;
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
    vec3 cloud = texture(baseMap, uv).rgb;
    float cover = clamp(dot(cloud, vec3(0.299, 0.587, 0.114)), 0.0, 1.0);
    float d = max(dot(normalize(view_normal), normalize(dlightPos.xyz)), 0.0);
    frag = vec4(clamp(dlightColor.rgb * d + ambient.rgb * 0.1, 0.0, 1.0), cover);
}
