// Our "pte4_fade_bump_2_0_hi.vsh": the detail patches with the layer's bump
// texture tilting the normal when "bumpMapping" is set.
@common
uniform mat4 view_proj_matrix, view_matrix, normal_matrix;
uniform vec4 vA, dlightPos, dlightColor, ambient;
uniform float specularPower, time, alphaContrib;
uniform sampler2D tex0, tex1, tex2, tex3;
// Fog as the device has it: x start, y end, z density, w mode (3 linear).
uniform vec4 fogParams, fogColour;
uniform bool depth01;
uniform bool bumpMapping;
@vertex vs_main
in vec3 a_position;
in vec3 a_normal;
in vec4 a_colour;
in vec2 a_tex0;
in vec2 a_tex1;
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
    // The detail meshes keep the terrain frame's order: turn it to the world's.
    normal = vec3(a_normal.z, a_normal.x, a_normal.y);
    colour = a_colour;
    uv0 = a_tex0;
    uv1 = a_tex1;
}
@fragment ps_main
in vec2 uv0;
in vec2 uv1;
in vec4 colour;
in vec3 normal;
in vec3 view_pos;
out vec4 frag;
vec3 fogged(vec3 c) {
    int mode = int(fogParams.w + 0.5);
    if (mode == 0) return c;
    float d = length(view_pos);
    float f = 1.0;
    if (mode == 3) f = clamp((fogParams.y - d) / max(fogParams.y - fogParams.x, 1e-6), 0.0, 1.0);
    if (mode == 1) f = clamp(exp(-fogParams.z * d), 0.0, 1.0);
    if (mode == 2) f = clamp(exp(-(fogParams.z * d) * (fogParams.z * d)), 0.0, 1.0);
    return mix(fogColour.rgb, c, f);
}
vec3 sunlight(vec3 n) {
    return ambient.rgb + dlightColor.rgb * max(dot(normalize(n), normalize(dlightPos.xyz)), 0.0);
}
void main() {
    vec4 base = texture(tex0, uv0);
    vec4 grain = texture(tex1, uv1);
    vec3 n = normal;
    if (bumpMapping) n = normalize(n + (texture(tex2, uv0).xyz * 2.0 - 1.0) * 0.5);
    float a = base.a * colour.a * max(alphaContrib, 0.0);
    if (a < 8.0 / 255.0) discard;  // the device's alpha test at reference 8
    vec3 c = base.rgb * (0.5 + grain.rgb) * sunlight(n) + colour.rgb;
    
    frag = vec4(fogged(clamp(c, 0.0, 1.0)), a);
}
