// Our "pte4_water_2_0_hi.vsh": a lit water surface; texture coordinate 2
// carries the wave's direction, which the two water textures scroll along
// with "time"; the sun's highlight is sharpened by "specularPower".
@common
uniform mat4 view_proj_matrix, view_matrix, normal_matrix;
uniform vec4 vA, dlightPos, dlightColor, ambient;
uniform float specularPower, time;
uniform sampler2D tex0, tex1;
uniform bool depth01;
@vertex vs_main
in vec3 a_position;
in vec3 a_tex2;
in vec3 a_normal;
in vec2 a_tex0;
in vec2 a_tex1;
in vec4 a_colour;
out vec2 uv0;
out vec2 uv1;
out vec4 colour;
out vec3 normal;
out vec3 view_pos;
void main() {
    vec4 p = vec4(a_position, 1.0);
    vec4 clip = p * view_proj_matrix;
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
    view_pos = (p * view_matrix).xyz;
    normal = (vec4(a_normal, 0.0) * normal_matrix).xyz;
    uv0 = a_tex0 + a_tex2.xz * time * 0.01;
    uv1 = a_tex1 - a_tex2.xz * time * 0.007;
    colour = a_colour;
}
@fragment ps_main
in vec2 uv0;
in vec2 uv1;
in vec4 colour;
in vec3 normal;
in vec3 view_pos;
out vec4 frag;
void main() {
    vec3 n = normalize(normal);
    vec3 l = normalize(dlightPos.xyz);
    vec3 h = normalize(l - normalize(view_pos));
    float spec = pow(max(dot(n, h), 0.0), max(specularPower, 1.0));
    vec3 water = (texture(tex0, uv0).rgb + texture(tex1, uv1).rgb) * 0.5 * colour.rgb;
    vec3 c = water * (ambient.rgb + dlightColor.rgb * max(dot(n, l), 0.0)) + dlightColor.rgb * spec;
    frag = vec4(clamp(c, 0.0, 1.0), colour.a);
}
