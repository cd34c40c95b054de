// Our "pte4_fadeout_2_0.vsh": what the water mirrors. "waterMatrix" mirrors
// a point in the water's plane and "waterMatrixInv" brings it back; the
// image fades out with the height of the mirrored point over the water.
@common
uniform mat4 view_proj_matrix, view_matrix, normal_matrix, waterMatrix, waterMatrixInv;
uniform vec4 vA, dlightPos, dlightColor, ambient;
uniform sampler2D tex0;
uniform bool depth01;
@vertex vs_main
in vec3 a_position;
in vec3 a_normal;
in vec2 a_tex0;
in vec2 a_tex1;
out vec2 uv0;
out vec3 normal;
out float fade;
void main() {
    vec4 mirrored = vec4(a_position, 1.0) * waterMatrix;
    vec4 clip = mirrored * view_proj_matrix;
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
    float height = abs((mirrored * waterMatrixInv).y);
    fade = clamp(1.0 - height * vA.x * 0.001, 0.0, 1.0);
    normal = (vec4(a_normal, 0.0) * normal_matrix).xyz;
    uv0 = a_tex0;
}
@fragment ps_main
in vec2 uv0;
in vec3 normal;
in float fade;
out vec4 frag;
void main() {
    vec4 base = texture(tex0, uv0);
    vec3 light = ambient.rgb + dlightColor.rgb * max(dot(normalize(normal), normalize(dlightPos.xyz)), 0.0);
    frag = vec4(clamp(base.rgb * light, 0.0, 1.0), base.a * fade);
}
