// Our "pte4_fadeTerrain_2_0.vsh": the patch grid's batches. The normal comes
// in the order (z, x, y) of the terrain's frame, which is the world's (x, y, z)
// that the sun direction is given in. "combine" picks the texture stages of
// the batch's preset: 0 ground texture (preset 3), 2 special texture (preset
// 10), 4 transition layer (preset 5: the mask atlas's alpha over the layer texture).
@common
uniform mat4 view_proj_matrix, view_matrix, normal_matrix;
uniform vec4 vA, dlightPos, dlightColor, ambient;
uniform float specularPower, time, alphaContrib;
uniform sampler2D tex0, tex1, tex2, tex3;
// Fog as the device has it: x start, y end, z density, w mode (3 linear).
uniform vec4 fogParams, fogColour;
uniform bool depth01;
uniform float combine;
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
    normal = a_normal;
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
    int mode = int(combine + 0.5);
    vec4 base = texture(tex0, uv0);
    vec3 lit = sunlight(normal);
    if (mode == 4) {
        vec4 layer = texture(tex1, uv1);
        frag = vec4(fogged(clamp(layer.rgb * lit + colour.rgb, 0.0, 1.0)), base.a);
        return;
    }
    float a = mode == 2 ? base.a * colour.a : colour.a;
    frag = vec4(fogged(clamp(base.rgb * lit + colour.rgb, 0.0, 1.0)), a);
}
