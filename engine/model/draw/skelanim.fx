// Our "skelanim.fx": skins each vertex by up to four of 30 bone matrices,
// lights it in model space by the sun, and (Entropy2_0) burns it away by the
// decay texture against the alpha reference, edged by the death texture.
@common
uniform mat4 boneMats[30];
uniform mat4 view_proj_matrix, view_matrix, normal_matrix;
uniform vec4 dlightPos, dlightColor, ambient;
uniform float specularPower, entropy, alphaRef;
// Clip space as the game's device has it: depth 0 to w unless the device
// says otherwise, rows from the top.
uniform bool depth01;
uniform sampler2D baseMap, decayMap, deathMap;
@vertex skin
in vec4 a_position;
in vec3 a_normal;
in vec4 a_tex0;
in vec4 a_tex1;
in vec4 a_tex2;
out vec2 uv;
out vec3 model_normal;
out vec3 view_pos;
void main() {
    vec4 p = vec4(0.0);
    vec3 n = vec3(0.0);
    float total = 0.0;
    for (int k = 0; k < 4; ++k) {
        float w = a_tex2[k];
        if (w <= 0.0) continue;
        mat4 b = boneMats[clamp(int(a_tex1[k] + 0.5), 0, 29)];
        p += w * (b * vec4(a_position.xyz, 1.0));
        n += w * mat3(b) * a_normal;
        total += w;
    }
    if (total <= 0.0) { p = vec4(a_position.xyz, 1.0); n = a_normal; }
    p /= p.w;
    vec4 clip = p * view_proj_matrix;
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
    view_pos = (p * view_matrix).xyz;
    model_normal = n;
    uv = a_tex0.xy;
}
@fragment lit
in vec2 uv;
in vec3 model_normal;
in vec3 view_pos;
out vec4 frag;
vec4 shade() {
    vec3 n = normalize(model_normal);
    float d = max(dot(n, dlightPos.xyz), 0.0);
    vec4 base = texture(baseMap, uv);
    vec3 c = base.rgb * (ambient.rgb + dlightColor.rgb * d);
    return vec4(clamp(c, 0.0, 1.0), base.a);
}
void main() { frag = shade(); }
@fragment burn
in vec2 uv;
in vec3 model_normal;
in vec3 view_pos;
out vec4 frag;
void main() {
    vec3 n = normalize(model_normal);
    float d = max(dot(n, dlightPos.xyz), 0.0);
    vec4 base = texture(baseMap, uv);
    vec3 c = base.rgb * (ambient.rgb + dlightColor.rgb * d);
    // The decay texture says when a texel goes; texels close to going glow
    // with the death texture.
    float keep = texture(decayMap, uv).a;
    if (!(floor(keep * 255.0 + 0.5) > alphaRef)) discard;
    float edge = clamp((keep * 255.0 - alphaRef) / 32.0, 0.0, 1.0);
    c = mix(texture(deathMap, uv).rgb, c, edge);
    frag = vec4(clamp(c, 0.0, 1.0), keep);
}
@technique Lit2_0
@pass skin lit
@technique Entropy2_0
@pass skin burn
