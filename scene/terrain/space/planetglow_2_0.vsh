// Our "planetglow_2_0.vsh": the glow rim of a planet's atmosphere, a shell a
// little larger than the planet, bright where the view grazes it and on the
// side of the sun, in the rim colour; added over what is drawn.
@common
uniform mat4 view_proj_matrix, view_matrix, normal_matrix;
uniform vec4 dlightPos, dlightColor, ambient, rim_color;
uniform bool depth01;
@vertex vs_main
in vec4 a_position;
in vec3 a_normal;
out vec3 view_normal;
out vec3 view_pos;
void main() {
    vec4 p = vec4(a_position.xyz * 1.05, 1.0);
    vec4 clip = p * view_proj_matrix;
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
    view_normal = (vec4(a_normal, 0.0) * normal_matrix).xyz;
    view_pos = (p * view_matrix).xyz;
}
@fragment ps_main
in vec3 view_normal;
in vec3 view_pos;
out vec4 frag;
void main() {
    vec3 n = normalize(view_normal);
    float facing = abs(dot(n, normalize(-view_pos)));
    float rim = pow(1.0 - facing, 3.0);
    float sun = clamp(dot(n, normalize(dlightPos.xyz)) * 0.75 + 0.4, 0.0, 1.0);
    frag = vec4(rim_color.rgb * rim * sun, 1.0);
}
