// Our "clouds.fx": the flat cloud layer, one quad high over the viewer's
// cell. The cloud texture's brightness, thickened by "Density" (the weather),
// is the cover; the clouds take the air's light and the sky's colour and
// thin out towards the layer's far edge.
@common
uniform mat4 ViewProj, World;
uniform vec4 SkyColor, FogColor, Sun, ViewPos;
uniform float Time, Density;
uniform sampler2D cloudMap;
@vertex clouds_vs
in vec3 a_position;
in vec2 a_tex0;
out vec2 uv;
out vec2 place;
void main() {
    vec4 clip = vec4(a_position, 1.0) * ViewProj;
    clip.y = -clip.y;
    // The layer stands behind everything, at the far end of the depth range
    // (z = w is 1 in either depth convention): any ground drawn before it
    // hides it. Its depth is never written.
    clip.z = clip.w;
    gl_Position = clip;
    uv = a_tex0 + vec2(Time * 0.002, Time * 0.0007);
    // The place on the quad, not its distance: the distance is the same at
    // all four corners, so interpolated it would be the same everywhere.
    place = a_position.xy / 120000.0;
}
@fragment clouds_ps
in vec2 uv;
in vec2 place;
out vec4 frag;
void main() {
    float edge = length(place);
    float cover = dot(texture(cloudMap, uv).rgb, vec3(0.333));
    float alpha = clamp(cover * (0.4 + Density), 0.0, 1.0) * clamp(1.4 - edge * 1.4, 0.0, 1.0);
    // Lit by day above the fog's brightness, as dark as the fog by night.
    float daylight = clamp(normalize(Sun.xyz).y * 4.0 + 0.5, 0.0, 1.0);
    vec3 lit = clamp(FogColor.rgb * (1.0 + 0.5 * daylight), 0.0, 1.0);
    vec3 colour = mix(lit, SkyColor.rgb, 0.35);
    frag = vec4(colour, alpha);
}
@technique Clouds
@pass clouds_vs clouds_ps
