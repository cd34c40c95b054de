// Our "volClouds.fx": one cluster of the volumetric clouds, ten sprites
// facing the camera round the cluster's place ("Offset", in the viewer's
// cell frame). Each sprite is a tile of the cloud atlas, grown to its corner
// size in view space; the weather ("Density") thickens it, the far ones fade
// into the fog colour, and the side towards the sun is lit by day.
@common
uniform mat4 ViewProj, WorldView, Proj;
uniform vec4 Offset, Sun, ViewPos, FogColor, SkyColor;
uniform float Density;
uniform sampler2D cloudMap;
uniform bool depth01;
@vertex sprite_vs
in vec3 a_position;
in vec2 a_tex0;
in vec2 a_tex1;
out vec2 uv;
out float far;
flat out vec3 near_colour;
void main() {
    vec4 centre = vec4(Offset.xyz + a_position, 1.0);
    vec3 view = (centre * WorldView).xyz;
    view.xy += (a_tex1 - vec2(0.625)) * 1600.0;
    vec4 clip = vec4(view, 1.0) * Proj;
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
    // The corner sizes run from 0 to 1.5: a corner's share of its tile.
    uv = a_tex0;
    far = clamp(length(view) / 40000.0, 0.0, 1.0);
    // The air's light, the same at a sprite's four corners (they share its
    // place): by day the clouds stand brighter than the fog, by night they
    // are as dark as it. Worked out once a corner, not once a pixel.
    float lit = 0.7 + 0.3 * clamp(dot(normalize(centre.xyz - ViewPos.xyz), normalize(Sun.xyz)) * 0.5 + 0.5, 0.0, 1.0);
    float daylight = clamp(normalize(Sun.xyz).y * 4.0 + 0.5, 0.0, 1.0);
    near_colour = clamp(FogColor.rgb * (1.0 + 0.5 * lit * daylight), 0.0, 1.0);
}
@fragment sprite_ps
in vec2 uv;
in float far;
flat in vec3 near_colour;
out vec4 frag;
void main() {
    vec4 t = texture(cloudMap, uv);
    vec3 colour = mix(near_colour, FogColor.rgb, far * 0.6);
    frag = vec4(colour, t.a * clamp(Density + 0.2, 0.0, 1.0) * (1.0 - far * 0.5));
}
@technique Clouds
@pass sprite_vs sprite_ps
