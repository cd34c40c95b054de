// Our "pte4_fadeout_2_0.vsh": the objects mirrored into the water's
// reflection. A vertex goes to view space by the object's own matrices, back
// to the ground's frame by "waterMatrixInv" (the inverse of the ground's
// view), is mirrored in the water plane (height 0) and projected by
// "waterMatrix" (the ground's view and projection): the image lands on the
// screen where the water that mirrors it is drawn. What lies below the water
// mirrors nothing.
@common
uniform mat4 view_matrix, normal_matrix, waterMatrix, waterMatrixInv;
uniform vec4 dlightPos, dlightColor, ambient;
uniform sampler2D baseMap;
uniform bool depth01;
@vertex vs_main
in vec3 a_position;
in vec3 a_normal;
in vec2 a_tex0;
out vec2 uv0;
out vec3 normal;
out float height;
void main() {
    vec4 ground = (vec4(a_position, 1.0) * view_matrix) * waterMatrixInv;
    height = ground.y;
    ground.y = -ground.y;
    vec4 clip = ground * waterMatrix;
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
    normal = (vec4(a_normal, 0.0) * normal_matrix).xyz;
    uv0 = a_tex0;
}
@fragment ps_main
in vec2 uv0;
in vec3 normal;
in float height;
out vec4 frag;
void main() {
    if (height < 0.0) discard;
    vec4 base = texture(baseMap, uv0);
    vec3 light = ambient.rgb + dlightColor.rgb * max(dot(normalize(normal), normalize(dlightPos.xyz)), 0.0);
    frag = vec4(clamp(base.rgb * light, 0.0, 1.0), base.a);
}
