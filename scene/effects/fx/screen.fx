// Our "screen.fx": full-screen passes over a copy of the screen (glow blur,
// shield distortion, transit blur and its blit).
@common
uniform vec4 ScOff, uvScale;
uniform float blurStepX, blurStepY, t;
uniform sampler2D screenMap, quarterMap, glowMap, offsetMap, maskMap;
@vertex vs_quad
in vec3 a_position;
out vec2 uv;
// Where on the screen: the 256 x 256 targets drawn with the scene's view
// (the tunnel's glow, the distortion mask) fill themselves whole.
out vec2 screen_uv;
void main() {
    gl_Position = vec4(a_position.x * 2.0 - 1.0, a_position.y * 2.0 - 1.0, 0.0, 1.0);
    uv = a_position.xy * (uvScale.x > 0.0 ? uvScale.xy : vec2(1.0));
    screen_uv = a_position.xy;
}
@fragment fs_blur
in vec2 uv, screen_uv;
out vec4 frag;
void main() {
    vec4 sum = vec4(0.0);
    for (int i = -2; i <= 2; ++i) sum += texture(quarterMap, uv + vec2(float(i) * blurStepX, float(i) * blurStepY));
    vec4 glow = texture(glowMap, screen_uv);
    // The glow target holds the tunnel's blur factor: where its inner layer
    // lies the screen softens into the blur. A blend, not a sum: the scene
    // is HDR, and the blur added over the additive layers washes them white.
    vec4 screen = texture(screenMap, uv);
    frag = vec4(mix(screen.rgb, sum.rgb * 0.2, glow.a), 1.0);
}
@fragment fs_offset
in vec2 uv, screen_uv;
out vec4 frag;
void main() {
    vec2 d = (texture(offsetMap, uv * 4.0 + vec2(t * 0.1, t * 0.07)).xy - 0.5) * 0.02;
    float mask = texture(maskMap, screen_uv).r;
    frag = texture(screenMap, uv + d * mask);
}
@fragment fs_fsblur
in vec2 uv;
out vec4 frag;
void main() { frag = vec4(texture(screenMap, uv).rgb, 0.3); }
@fragment fs_blit
in vec2 uv;
out vec4 frag;
void main() { frag = vec4(texture(screenMap, uv).rgb, 1.0); }
@technique Blur
@pass vs_quad fs_blur
@technique TCOffset
@pass vs_quad fs_offset
@technique FSBlur
@pass vs_quad fs_fsblur
@technique Blit
@pass vs_quad fs_blit
