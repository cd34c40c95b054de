// Our "proj_2_0.vsh": a glow over points given in the view's frame (four
// components), in the sun's colour, fading towards the view's edge.
@common
uniform mat4 view_proj_matrix, view_matrix, normal_matrix;
uniform vec4 vA, dlightPos, dlightColor, ambient;
uniform bool depth01;
@vertex vs_main
in vec4 a_position;
out float edge;
void main() {
    vec4 clip = a_position * view_proj_matrix;
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
    edge = length(clip.xy / max(abs(clip.w), 1e-6));
}
@fragment ps_main
in float edge;
out vec4 frag;
void main() {
    frag = vec4(clamp(dlightColor.rgb, 0.0, 1.0), clamp(1.0 - edge, 0.0, 1.0) * vA.z);
}
