// Our "pte4_fade_reflect_2_0.vsh": the detail patches as the water mirrors
// them, the layer's texture lit by the sun; nothing under the water's level
// shows in the mirror.
@common
uniform mat4 view_proj_matrix, view_matrix, normal_matrix;
uniform vec4 vA, dlightPos, dlightColor, ambient;
uniform float specularPower, time, alphaContrib;
uniform sampler2D tex0, tex1, tex2, tex3;
uniform bool depth01;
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
out float height;
void main() {
    vec4 p = vec4(a_position, 1.0);
    vec4 clip = p * view_proj_matrix;
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
    // The terrain frame's order turned to the world's, as for the patches.
    normal = vec3(a_normal.z, a_normal.x, a_normal.y);
    height = a_position.y;
    colour = a_colour;
    uv0 = a_tex0;
    uv1 = a_tex1;
}
@fragment ps_main
in vec2 uv0;
in vec2 uv1;
in vec4 colour;
in vec3 normal;
in float height;
out vec4 frag;
void main() {
    if (height < 0.0) discard;
    vec4 base = texture(tex0, uv0);
    vec3 light = ambient.rgb + dlightColor.rgb * max(dot(normalize(normal), normalize(dlightPos.xyz)), 0.0);
    float a = base.a * colour.a * max(alphaContrib, 0.0);
    if (a < 8.0 / 255.0) discard;
    frag = vec4(clamp(base.rgb * (0.5 + texture(tex1, uv1).rgb) * light, 0.0, 1.0), a);
}
