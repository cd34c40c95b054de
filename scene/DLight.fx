// Our "DLight.fx": static meshes lit in view space by the sun (DirectLight)
// and, in a second additive pass, by up to four point lights (PointLight),
// with the device's fog applied after lighting. The material's maps and the
// fog are switches: each set the queue draws with is its own program.
// A Screen (the cockpit's live displays) shows its picture as it reads at
// exposure 1: divided by the HDR pass's adapted exposure where that is above 1,
// so a bright planet's day does not wash the pages out in the tone map.
@switch Fullbright NormalMap SpecMap IllumMap EnvMap Fogged Screen
@common
uniform mat4 view_proj_matrix, view_matrix, proj_matrix, world_matrix;
uniform vec4 dlightPos, dlightColor, ambient;
uniform float specularPower;
uniform vec4 pLight[4];
uniform float lAttn[4];
uniform int npLights;
uniform sampler2D baseMap, specMap, illumMap, normalMap;
// The HDR pass's last adaptation, one texel: (adapted luminance, exposure).
uniform sampler2D exposureMap;
float screen_scale() { return Screen ? 1.0 / max(texture(exposureMap, vec2(0.5)).g, 1.0) : 1.0; }
// Fog as the device has it: x start, y end, z density, w mode (0 none,
// 1 exp, 2 exp2, 3 linear); and its colour.
uniform vec4 fogParams;
uniform vec4 fogColour;
// Clip space as the game's device has it: depth 0 to w unless the device
// says otherwise, rows from the top.
uniform bool depth01;
@vertex vs_main
in vec3 a_position;
in vec3 a_normal;
in vec2 a_tex0;
in vec2 a_tex1;
in vec3 a_tangent;
out vec2 uv;
out vec2 uv1;
out vec3 view_pos;
out vec3 view_normal;
out vec3 view_tangent;
void main() {
    vec4 p = vec4(a_position, 1.0);
    vec4 clip = p * view_proj_matrix;
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
    view_pos = (p * view_matrix).xyz;
    // Directions take the model-view product without its translation (w 0):
    // one matrix less to send for every draw.
    view_normal = (vec4(a_normal, 0.0) * view_matrix).xyz;
    view_tangent = (vec4(a_tangent, 0.0) * view_matrix).xyz;
    uv = a_tex0;
    uv1 = a_tex1;
}
@fragment ps_direct
in vec2 uv;
in vec2 uv1;
in vec3 view_pos;
in vec3 view_normal;
in vec3 view_tangent;
out vec4 frag;
vec3 surface_normal() {
    vec3 n = normalize(view_normal);
    if (NormalMap && dot(view_tangent, view_tangent) > 1e-8) {
        vec3 t = normalize(view_tangent - n * dot(n, view_tangent));
        vec3 b = cross(n, t);
        vec3 m = texture(normalMap, uv).xyz * 2.0 - 1.0;
        n = normalize(t * m.x + b * m.y + n * m.z);
    }
    return n;
}
vec3 fogged(vec3 c) {
    int mode = int(fogParams.w + 0.5);
    if (!Fogged || mode == 0) return c;
    float d = length(view_pos);
    float f = 1.0;
    if (mode == 3) f = clamp((fogParams.y - d) / max(fogParams.y - fogParams.x, 1e-6), 0.0, 1.0);
    if (mode == 1) f = clamp(exp(-fogParams.z * d), 0.0, 1.0);
    if (mode == 2) f = clamp(exp(-(fogParams.z * d) * (fogParams.z * d)), 0.0, 1.0);
    return mix(fogColour.rgb, c, f);
}
void main() {
    vec4 base = texture(baseMap, uv);
    vec3 c;
    if (Fullbright) {
        c = base.rgb;
    } else {
        vec3 n = surface_normal();
        vec3 l = normalize(dlightPos.xyz);
        float d = max(dot(n, l), 0.0);
        c = base.rgb * (ambient.rgb + dlightColor.rgb * d);
        if (SpecMap) {
            vec3 h = normalize(l + normalize(-view_pos));
            c += texture(specMap, uv).rgb * dlightColor.rgb * pow(max(dot(n, h), 0.0), specularPower);
        }
        if (IllumMap) c += texture(illumMap, uv).rgb;
    }
    frag = vec4(fogged(c) * screen_scale(), base.a);
}
@fragment ps_point
in vec2 uv;
in vec2 uv1;
in vec3 view_pos;
in vec3 view_normal;
in vec3 view_tangent;
out vec4 frag;
void main() {
    vec4 base = texture(baseMap, uv);
    vec3 n = normalize(view_normal);
    if (NormalMap && dot(view_tangent, view_tangent) > 1e-8) {
        vec3 t = normalize(view_tangent - n * dot(n, view_tangent));
        vec3 m = texture(normalMap, uv).xyz * 2.0 - 1.0;
        n = normalize(t * m.x + cross(n, t) * m.y + n * m.z);
    }
    vec3 sum = vec3(0.0);
    for (int k = 0; k < 4; ++k) {
        if (k >= npLights) break;
        vec3 l = normalize(pLight[k].xyz - view_pos);
        sum += vec3(max(dot(n, l), 0.0) * lAttn[k]);
    }
    // Added to what the direct pass drew; fog thins it as it thins the rest.
    float f = 1.0;
    int mode = Fogged ? int(fogParams.w + 0.5) : 0;
    float d = length(view_pos);
    if (mode == 3) f = clamp((fogParams.y - d) / max(fogParams.y - fogParams.x, 1e-6), 0.0, 1.0);
    if (mode == 1) f = clamp(exp(-fogParams.z * d), 0.0, 1.0);
    if (mode == 2) f = clamp(exp(-(fogParams.z * d) * (fogParams.z * d)), 0.0, 1.0);
    frag = vec4(base.rgb * sum * f * screen_scale(), base.a);
}
@technique DirectLight
@pass vs_main ps_direct
@technique PointLight
@pass vs_main ps_point
