// Our "shipEffects.fx": a ship fading out under its cloak, and the glow of a
// hyper-jump sweeping over its box.
@common
uniform mat4 view_proj_matrix;
uniform vec4 blendParams;
uniform float outerRadius, time_A, time, time_B;
uniform bool depth01, direction;
uniform sampler2D tex0;
@vertex vs_ship
in vec3 a_position;
in vec3 a_normal;
in vec2 a_tex0;
out vec2 uv;
out float reach;
void main() {
    vec4 c = vec4(a_position, 1.0) * view_proj_matrix;
    if (!depth01) c.z = c.z * 2.0 - c.w;
    c.y = -c.y;
    gl_Position = c;
    uv = a_tex0;
    reach = length(a_position) / max(outerRadius, 1e-4);
}
@fragment fs_cloak
in vec2 uv;
in float reach;
out vec4 frag;
void main() {
    vec4 c = texture(tex0, uv);
    frag = vec4(c.rgb, c.a * (1.0 - clamp(time, 0.0, 1.0)));
}
@fragment fs_jump
in vec2 uv;
in float reach;
out vec4 frag;
void main() {
    float edge = direction ? 1.0 - time_A : time_A;
    float glow = clamp(1.0 - abs(reach - edge) * 4.0, 0.0, 1.0);
    vec4 c = texture(tex0, uv);
    frag = vec4(c.rgb + vec3(0.5, 0.7, 1.0) * glow, c.a * (1.0 - clamp(time_B, 0.0, 1.0) * (1.0 - glow)));
}
@technique Cloak
@pass vs_ship fs_cloak
@technique HJump
@pass vs_ship fs_jump
