// Our "hdr.fx": the full-screen passes of the high-dynamic-range pass. Every
// pass draws the shader manager's unit quad; the scene fills the top-left
// 1 / hdrScale of its target. Luminance is kept as its logarithm until the
// adaptation, which stores (adapted luminance, exposure).
@common
uniform sampler2D t0, t1, t2;
uniform vec4 blitScale, hdrScale, bloomPxSz, bloomOffs, countLimit;
uniform vec4 lumOff[16];
uniform float elapsed, neutral;
const vec3 kLuminance = vec3(0.2125, 0.7154, 0.0721);
float exposure_of(vec4 adapted) { return adapted.g; }
vec3 tone_map(vec3 c) { return c / (1.0 + c) * 1.6; }
// The share of a scene colour above white under the exposure.
float bright_share(vec3 c, float exposure) {
    float l = dot(c, kLuminance) * exposure;
    return max(l - 1.0, 0.0) / max(l, 1e-3);
}
// The vertical blur at pos: its source (t0) is the size of the target, so
// whole texels of the column, clamped at the edges, read without filtering.
vec3 column_blur(vec2 pos) {
    const float w[4] = float[4](0.266, 0.213, 0.110, 0.036);
    vec3 sum = vec3(0.0);
    ivec2 size = textureSize(t0, 0);
    ivec2 at = ivec2(pos * vec2(size));
    for (int k = -3; k <= 3; ++k) sum += texelFetch(t0, ivec2(at.x, clamp(at.y + k, 0, size.y - 1)), 0).rgb * w[abs(k)];
    return sum;
}
@vertex vs_quad
in vec3 a_position;
out vec2 pos;
void main() {
    pos = a_position.xy;
    gl_Position = vec4(a_position.xy * 2.0 - 1.0, 0.0, 1.0);
}
@vertex vs_quad_exposure
in vec3 a_position;
out vec2 pos;
flat out float exposure;
void main() {
    // The adapted exposure (t1) is one texel: read once per corner, not per pixel.
    exposure = exposure_of(texture(t1, vec2(0.5)));
    pos = a_position.xy;
    gl_Position = vec4(a_position.xy * 2.0 - 1.0, 0.0, 1.0);
}
@fragment ps_lum_downsample
in vec2 pos;
out vec4 frag;
void main() {
    // 3 x 3 samples of the scene's part under this texel.
    vec2 texel = 1.0 / (64.0 * hdrScale.xy);
    vec2 uv = pos / hdrScale.xy;
    float sum = 0.0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) sum += log(1e-4 + dot(texture(t0, uv + vec2(i, j) * texel / 3.0).rgb, kLuminance));
    frag = vec4(sum / 9.0, 0.0, 0.0, 1.0);
}
@fragment ps_lum_average
in vec2 pos;
out vec4 frag;
void main() {
    // The 4 x 4 source texels of this texel: its corner plus the offsets.
    vec2 corner = pos - 4.0 * lumOff[0].xy;
    float sum = 0.0;
    for (int k = 0; k < 16; ++k) sum += texture(t0, corner + lumOff[k].xy).r;
    frag = vec4(sum / 16.0, 0.0, 0.0, 1.0);
}
@fragment ps_lum_adapt
in vec2 pos;
out vec4 frag;
void main() {
    float now = exp(texture(t0, vec2(0.5)).r);
    float before = texture(t1, vec2(0.5)).r;
    // A cleared history starts from the measured value.
    float adapted = before <= 0.0 ? now : before + (now - before) * (1.0 - exp(-max(elapsed, 0.0) * 1.5));
    // A dark view is lifted at most to neutral / 1.2: in space (1.2) never
    // above its own light, or the black of space and the sky box wash out to
    // a bright blue whenever little else is in view; a planet's day (2.6)
    // about twice.
    float exposure = clamp(neutral * 0.3 / max(adapted, 1e-3), 0.25, neutral / 1.2);
    frag = vec4(adapted, exposure, 0.0, 1.0);
}
@fragment ps_bright
in vec2 pos;
flat in float exposure;
out vec4 frag;
void main() {
    // The scene as it was, with its share above white under the exposure in
    // alpha. Each pixel is one texel of the scene, read without filtering.
    vec3 c = texelFetch(t0, ivec2(pos * vec2(textureSize(t0, 0))), 0).rgb;
    frag = vec4(c, bright_share(c, exposure));
}
@fragment ps_bright_count
flat in float exposure;
out vec4 frag;
void main() {
    // Passes only where the bright pass leaves a share above white (t0 is
    // the scene it reads): an occlusion count of them tells whether anything
    // blooms. It finds every share the bright target keeps above 0; one
    // that its half floats would round to 0 only blurs into a bloom of 0.
    // Each pixel stands for 4 x 4 texels; texels past the part the bright
    // pass draws (countLimit, in texels) are not counted.
    ivec2 corner = ivec2(gl_FragCoord.xy) * 4;
    ivec2 end = min(corner + 4, ivec2(countLimit.xy));
    bool bright = false;
    for (int y = corner.y; y < end.y; ++y)
        for (int x = corner.x; x < end.x; ++x)
            bright = bright || !(bright_share(texelFetch(t0, ivec2(x, y), 0).rgb, exposure) <= 0.0);
    if (!bright) discard;
    frag = vec4(0.0);
}
@fragment ps_bloom_h
in vec2 pos;
out vec4 frag;
void main() {
    const float w[4] = float[4](0.266, 0.213, 0.110, 0.036);
    vec3 sum = vec3(0.0);
    for (int k = -3; k <= 3; ++k) {
        vec4 s = texture(t0, pos + vec2(float(k) * bloomPxSz.x, 0.0));
        sum += s.rgb * s.a * w[abs(k)];
    }
    frag = vec4(sum, 1.0);
}
@fragment ps_bloom_v
in vec2 pos;
out vec4 frag;
void main() { frag = vec4(column_blur(pos), 1.0); }
@fragment ps_bloom_v_add
in vec2 pos;
out vec4 frag;
void main() {
    // The next smaller size's blooms (t1) join here rather than in the
    // composition. Filtered half a texel of this size up and left, they are
    // what the composition would read from them half a texel of their own
    // size up and left: their filtered texels fall on every other one of
    // this size's, so filtering them again between those changes nothing.
    frag = vec4(column_blur(pos) + texture(t1, pos - 0.5 * bloomPxSz.xy).rgb, 1.0);
}
@fragment ps_hdr_blit
in vec2 pos;
flat in float exposure;
out vec4 frag;
void main() {
    // Each pixel of the mode is one texel of the scene, read without filtering.
    vec2 uv = pos / blitScale.xy;
    vec3 c = texelFetch(t0, ivec2(uv * vec2(textureSize(t0, 0))), 0).rgb;
    // The blooms of all three sizes, summed by the vertical blurs.
    vec3 bloom = texture(t2, uv + bloomOffs.xy).rgb;
    frag = vec4(tone_map((c + bloom * 0.5) * exposure), 1.0);
}
@fragment ps_hdr_blit_plain
in vec2 pos;
flat in float exposure;
out vec4 frag;
void main() {
    // Nothing stood above white: every bloom is zero, and the sum is the scene's.
    vec2 uv = pos / blitScale.xy;
    vec3 c = texelFetch(t0, ivec2(uv * vec2(textureSize(t0, 0))), 0).rgb;
    frag = vec4(tone_map((c + vec3(0.0) * 0.5) * exposure), 1.0);
}
@technique LumDownsample
@pass vs_quad ps_lum_downsample
@technique LumAverage
@pass vs_quad ps_lum_average
@technique LumAdapt
@pass vs_quad ps_lum_adapt
@technique BrightPass
@pass vs_quad_exposure ps_bright
@technique BrightCount
@pass vs_quad_exposure ps_bright_count
@technique BloomH
@pass vs_quad ps_bloom_h
@technique BloomV
@pass vs_quad ps_bloom_v
@technique BloomVAdd
@pass vs_quad ps_bloom_v_add
@technique HDRBlit
@pass vs_quad_exposure ps_hdr_blit
@technique HDRBlitPlain
@pass vs_quad_exposure ps_hdr_blit_plain
