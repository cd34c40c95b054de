// Our "shield.fx": the unit sphere scaled round the model's box, lit round
// the hit, and its share of the screen distortion mask.
@common
uniform mat4 view_proj_matrix;
uniform vec4 scale, center, hit, shieldTint;
uniform float lightingLevel, percent;
uniform bool depth01;
uniform sampler2D tex0, tex1;
@vertex vs_shield
in vec3 a_position;
in vec2 a_tex0;
out vec2 uv;
out float facing;
void main() {
    vec3 p = a_position * scale.xyz + center.xyz;
    vec4 c = vec4(p, 1.0) * view_proj_matrix;
    if (!depth01) c.z = c.z * 2.0 - c.w;
    c.y = -c.y;
    gl_Position = c;
    uv = a_tex0 * 0.5 + 0.5;
    facing = max(dot(normalize(a_position), normalize(hit.xyz + 1e-5)), 0.0);
}
@fragment fs_lightning
in vec2 uv;
in float facing;
out vec4 frag;
void main() {
    vec4 d = texture(tex0, uv * lightingLevel * 0.125 + 0.5);
    vec4 s = texture(tex1, vec2(facing, 0.5));
    frag = vec4(shieldTint.rgb * s.rgb + d.rgb * 0.2, shieldTint.a * pow(facing, 4.0));
}
@fragment fs_mask
in vec2 uv;
in float facing;
out vec4 frag;
void main() { frag = vec4(vec3(pow(facing, 4.0) * clamp(percent, 0.0, 1.0)), 1.0); }
@technique Lightning
@pass vs_shield fs_lightning
@technique BlurFactor
@pass vs_shield fs_mask
