// Our "hj.fx": the innermost tunnel layer drawn into the glow target.
@common
uniform mat4 hjMatrix, viewProjMatrix;
uniform bool depth01;
uniform sampler2D tex0;
@vertex vs_tunnel
in vec3 a_position;
in vec4 a_colour;
in vec2 a_tex0;
out vec2 uv;
out float level;
void main() {
    vec4 c = (vec4(a_position, 1.0) * hjMatrix) * viewProjMatrix;
    if (!depth01) c.z = c.z * 2.0 - c.w;
    c.y = -c.y;
    gl_Position = c;
    uv = a_tex0;
    level = a_colour.a;
}
@fragment fs_factor
in vec2 uv;
in float level;
out vec4 frag;
void main() { frag = vec4(texture(tex0, uv).rgb * level, level); }
@technique BlurFactor
@pass vs_tunnel fs_factor
