// Our "water.fx": the water surface of a planet. A scrolling bump texture,
// anchored to the ground by the viewer's cell ("Tile", "Tile2"), tilts the
// surface's normal; the surface mirrors what the reflection target holds
// (drawn with the view mirrored in the water plane, so read at the
// fragment's own place on the screen, shifted by the ripples), or the sky
// colour alone while no reflection was drawn ("reflectionShare" 0); it
// mirrors more as the view grazes it, shows a deep tint of the sky looking
// down, glints towards the sun ("Sun", y up) and fogs as the device's fog
// stands.
@common
uniform mat4 ViewProj, World, WorldView;
uniform vec4 Tile, Tile2, SkyColor, FogColor, ViewPos, Sun;
uniform float Time, reflectionShare;
uniform sampler2D bumpMap, reflectMap;
uniform vec4 fogParams, fogColour;
uniform bool depth01;
@vertex water_vs
in vec3 a_position;
in vec2 a_tex0;
out vec2 ripple0;
out vec2 ripple1;
out vec3 to_eye;
out vec3 view_pos;
out vec4 screen;
// The depth-only pass lays the same depth as the water through another program.
invariant gl_Position;
void main() {
    vec4 p = vec4(a_position, 1.0);
    vec4 clip = p * ViewProj;
    if (!depth01) clip.z = clip.z * 2.0 - clip.w;
    clip.y = -clip.y;
    gl_Position = clip;
    screen = clip;
    vec3 world = (p * World).xyz;
    // The pattern keeps to the ground: the cell's place in a 48-cell repeat.
    vec2 ground = world.xz + vec2(Tile.x, Tile.y) * 800.0;
    ripple0 = ground / 2400.0 + vec2(Time * 0.010, Time * 0.004);
    ripple1 = ground / 900.0 - vec2(Time * 0.006, Time * 0.011);
    to_eye = ViewPos.xyz - world;
    view_pos = (p * WorldView).xyz;
}
@fragment water_ps
in vec2 ripple0;
in vec2 ripple1;
in vec3 to_eye;
in vec3 view_pos;
in vec4 screen;
out vec4 frag;
void main() {
    vec3 b = texture(bumpMap, ripple0).rgb + texture(bumpMap, ripple1).rgb - 1.0;
    vec3 n = normalize(vec3(b.x * 0.3, 1.0, b.y * 0.3));
    vec3 e = normalize(to_eye);
    float fresnel = pow(1.0 - max(dot(e, n), 0.0), 3.0);
    vec3 deep = SkyColor.rgb * 0.3 + vec3(0.02, 0.07, 0.10);
    vec2 at = screen.xy / screen.w * 0.5 + 0.5 + b.xy * 0.02;
    // The water's own blue tints what it mirrors.
    vec3 mirrored = texture(reflectMap, clamp(at, 0.0, 1.0)).rgb * vec3(0.45, 0.65, 0.9);
    vec3 sky = mix(SkyColor.rgb, mirrored, reflectionShare);
    vec3 colour = mix(deep, sky, clamp(0.25 + fresnel, 0.0, 1.0));
    vec3 sun = normalize(Sun.xyz);
    float glint = pow(max(dot(reflect(-e, n), sun), 0.0), 64.0) * clamp(sun.y * 10.0, 0.0, 1.0);
    colour += vec3(glint);
    int mode = int(fogParams.w + 0.5);
    if (mode == 3) {
        float f = clamp((fogParams.y - length(view_pos)) / max(fogParams.y - fogParams.x, 1e-6), 0.0, 1.0);
        colour = mix(fogColour.rgb, colour, f);
    }
    frag = vec4(clamp(colour, 0.0, 1.0), 0.85);
}
@fragment water_depth_ps
out vec4 frag;
// The water's own alpha: the device's alpha test keeps the same pixels.
void main() { frag = vec4(0.0, 0.0, 0.0, 0.85); }
@technique Water
@pass water_vs water_ps
@technique WaterDepth
@pass water_vs water_depth_ps
