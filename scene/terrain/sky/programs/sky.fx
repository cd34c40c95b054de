// Our "sky.fx": the sky dome over a planet surface. The dome runs from the
// fog colour at its rim to the sky colour overhead; the sun's disc (the sun
// texture in the sun's own frame, "SunMat") and a wide flare glow towards
// the sun while it stands above the horizon. The dome's frame has y up and
// "Sun" is the direction towards the sun in that frame.
@common
uniform mat4 ViewProj, World, SunMat;
uniform vec4 SkyColor, FogColor, Sun;
uniform sampler2D sunMap, flareMap;
uniform bool depth01;
@vertex sky_vs
in vec3 a_position;
in vec4 a_colour;
in vec2 a_tex0;
out vec3 direction;
void main() {
    vec4 p = vec4(a_position, 1.0) * World;
    vec4 clip = p * ViewProj;
    clip.y = -clip.y;
    // Depth is off for the dome: keep it inside the depth range whatever the far plane.
    clip.z = 0.0;
    gl_Position = clip;
    direction = a_position;
}
@fragment sky_ps
in vec3 direction;
out vec4 frag;
void main() {
    vec3 d = normalize(direction);
    float up = clamp(d.y * 4.0, 0.0, 1.0);
    vec3 colour = mix(FogColor.rgb, SkyColor.rgb, up);
    vec3 sun = normalize(Sun.xyz);
    float toward = dot(d, sun);
    float day = clamp(sun.y * 10.0 + 0.2, 0.0, 1.0);
    if (toward > 0.0) {
        vec4 s = vec4(d * 50.0, 1.0) * SunMat;
        vec2 uv = s.xy * 0.5 + 0.5;
        float disc = texture(sunMap, uv * 20.0 - 9.5).a * step(0.9995, toward);
        vec3 flare = texture(flareMap, uv).rgb;
        colour += day * (vec3(disc) + 0.25 * flare * pow(toward, 8.0));
    }
    frag = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
// The part of the dome facing away from the sun: the sun's disc and flare
// add nothing there, so the rest of sky_ps is left as it is, for the same
// pixels at less cost (the rasterizer runs both sides of a branch).
@fragment sky_away_ps
in vec3 direction;
out vec4 frag;
void main() {
    vec3 d = normalize(direction);
    float up = clamp(d.y * 4.0, 0.0, 1.0);
    vec3 colour = mix(FogColor.rgb, SkyColor.rgb, up);
    frag = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
@technique Sky
@pass sky_vs sky_ps
@technique SkyAway
@pass sky_vs sky_away_ps
