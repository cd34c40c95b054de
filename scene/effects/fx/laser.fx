// Our "laser.fx": a short beam of six crossed quads from "start" along the
// world matrix's z axis, fading over its life.
@common
uniform mat4 view_proj_matrix, world_matrix;
uniform vec4 start;
uniform float life, beamlength, size;
uniform bool depth01;
uniform sampler2D tex0, tex1;
@vertex vs_beam
in vec3 a_position;
out vec2 uv;
void main() {
    vec3 local = vec3(a_position.xy * size, a_position.z * beamlength);
    vec3 p = (vec4(local, 0.0) * world_matrix).xyz + start.xyz;
    vec4 c = vec4(p, 1.0) * view_proj_matrix;
    if (!depth01) c.z = c.z * 2.0 - c.w;
    c.y = -c.y;
    gl_Position = c;
    uv = vec2(a_position.x * 0.5 + 0.5, a_position.z);
}
@fragment fs_beam
in vec2 uv;
out vec4 frag;
void main() {
    vec4 c = texture(tex0, uv) * texture(tex1, vec2(life, 0.5));
    frag = vec4(c.rgb, c.a * (1.0 - life));
}
@technique Beam
@pass vs_beam fs_beam
