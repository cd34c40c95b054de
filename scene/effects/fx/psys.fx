// Our "psys.fx": every fast effect's particles, placed from the shared quad
// pool (corner in a_position.yz, per-quad random numbers and index in a_tex0)
// by the seed, the effect's age and its parameters.
@common
uniform mat4 proj_matrix, world_view_matrix, view_matrix;
uniform bool depth01;
uniform int seed;
uniform float time, numparticles, maxlifespan;
uniform bool regen, eternal;
uniform vec4 scalefactor, offset, normal;
uniform float size, alpha, contrailSize, maxPositions, offsetPos, startP, motionScale, contrailType, total;
uniform float laserThickness, maxLength, laserAngle;
uniform bool disperse, sparkify, planetary, israin;
uniform vec4 tint;
uniform vec4 MotionPos[210];
uniform vec4 ParticlePos[100];
uniform sampler2D tex0;
float hash(float n) { return fract(sin(n) * 43758.5453); }
vec4 clip_of(vec4 view) {
    vec4 c = view * proj_matrix;
    if (!depth01) c.z = c.z * 2.0 - c.w;
    c.y = -c.y;
    return c;
}
@vertex vs_burst
in vec3 a_position;
in vec4 a_tex0;
out vec2 uv;
out float fade;
void main() {
    float r1 = a_tex0.x / 32767.0, r2 = a_tex0.y / 32767.0, i = a_tex0.z;
    float life = max(maxlifespan, 0.01);
    float born = r1 * life;
    float t = time - born;
    if (regen || eternal) t = mod(max(t, 0.0), life);
    float k = t / life;
    fade = (t < 0.0 || k > 1.0) ? 0.0 : 1.0 - k;
    vec3 dir = normalize(vec3(hash(i + float(seed)) - 0.5, hash(i * 1.7 + 3.1) - 0.5, hash(i * 2.3 + r2) - 0.5) + 1e-4);
    vec3 at = offset.xyz + dir * (0.5 + r2) * k * 20.0;
    vec4 view = vec4(at * scalefactor.xyz, 1.0) * world_view_matrix;
    float s = (size > 0.0 ? size : 1.0) * 4.0 * max(scalefactor.x, 0.01);
    view.xy += (a_position.yz - 0.5) * s;
    uv = a_position.yz;
    gl_Position = clip_of(view);
}
@vertex vs_weather
in vec3 a_position;
in vec4 a_tex0;
out vec2 uv;
out float fade;
// Rain and snow in a box round the eye, in the camera's frame without its
// translation (y up): each drop falls through the box and comes in again
// at its top. A raindrop is a thin streak along its fall, a flake a small
// drifting quad.
void main() {
    const float half_width = 60.0, height = 80.0;
    float r1 = a_tex0.x / 32767.0, i = a_tex0.z;
    float speed = israin ? 45.0 : 4.0;
    vec3 at = vec3((hash(i + float(seed)) - 0.5) * 2.0 * half_width, 0.0,
                   (hash(i * 1.7 + 3.1) - 0.5) * 2.0 * half_width);
    at.y = height * 0.5 - mod(r1 * height + time * speed, height);
    if (!israin) at.xz += vec2(sin(time * 0.7 + i), cos(time * 0.5 + i * 0.3)) * 1.5;
    // No drop passes closer than a few units to the eye.
    float reach = length(at.xz);
    if (reach < 4.0) at.xz = (reach > 0.001 ? at.xz / reach : vec2(1.0, 0.0)) * 4.0;
    vec4 view;
    if (israin) {
        view = vec4(at + vec3(0.0, a_position.z * 2.5, 0.0), 1.0) * world_view_matrix;
        view.x += (a_position.y - 0.5) * 0.06;
    } else {
        view = vec4(at, 1.0) * world_view_matrix;
        view.xy += (a_position.yz - 0.5) * 0.25;
    }
    fade = israin ? 0.7 : 1.0;
    uv = a_position.yz;
    gl_Position = clip_of(view);
    gl_Position.z = 0.0;
}
@vertex vs_flare
in vec3 a_position;
in vec4 a_tex0;
out vec2 uv;
out float fade;
void main() {
    vec4 view = vec4(MotionPos[0].xyz, 1.0) * view_matrix;
    view.xy += (a_position.yz - 0.5) * 2.0 * contrailSize;
    uv = a_position.yz;
    fade = alpha;
    gl_Position = clip_of(view);
}
@vertex vs_smoke_cloud
in vec3 a_position;
in vec4 a_tex0;
out vec2 uv;
out float fade;
void main() {
    float i = a_tex0.z;
    vec3 dir = vec3(hash(i) - 0.5, hash(i + 7.0) - 0.5, hash(i + 13.0)) * 2.0;
    vec4 view = vec4(MotionPos[0].xyz + dir * size * (1.0 + time), 1.0) * view_matrix;
    view.xy += (a_position.yz - 0.5) * 4.0 * size;
    uv = a_position.yz;
    fade = alpha;
    gl_Position = clip_of(view);
}
@vertex vs_trail
in vec3 a_position;
in vec4 a_tex0;
out vec2 uv;
out float fade;
void main() {
    int n = int(a_tex0.z - offsetPos + 0.5);
    n = clamp(n, 0, 99);
    vec4 p = ParticlePos[n];
    float life = max(maxlifespan, 0.01);
    float k = clamp(p.w / life, 0.0, 1.0);
    vec3 drift = disperse ? vec3(hash(a_tex0.x) - 0.5, hash(a_tex0.y) - 0.5, 0.5) * k * contrailSize * 4.0 : vec3(0.0);
    vec4 view = vec4(p.xyz + drift * motionScale, 1.0) * view_matrix;
    float s = contrailSize * (startP + k + 0.3) * (sparkify ? 0.3 : 1.0);
    view.xy += (a_position.yz - 0.5) * 2.0 * s;
    uv = a_position.yz;
    fade = (1.0 - k) * alpha;
    gl_Position = clip_of(view);
}
@vertex vs_laser
in vec3 a_position;
in vec4 a_tex0;
out vec2 uv;
out float fade;
void main() {
    int n = clamp(int(a_tex0.z + 0.5), 0, 208);
    vec4 a = MotionPos[n], b = MotionPos[n + 1];
    vec3 along = b.xyz - a.xyz;
    vec3 side = normalize(cross(along + vec3(1e-4), vec3(cos(laserAngle), sin(laserAngle), 0.3)));
    vec3 p = mix(a.xyz, b.xyz, a_position.z) + side * (a_position.y - 0.5) * laserThickness * contrailSize;
    vec4 view = vec4(p, 1.0) * view_matrix;
    uv = vec2(a_position.y, mix(a.w, b.w, a_position.z) / max(maxLength, 1.0));
    fade = mix(a.w, b.w, a_position.z) > maxLength ? 0.0 : 1.0;
    gl_Position = clip_of(view);
}
@vertex vs_laser_fire
in vec3 a_position;
in vec4 a_tex0;
out vec2 uv;
out float fade;
void main() {
    // Bolt q runs from MotionPos[2q] (head, width) to MotionPos[2q + 1] (tail), across the view.
    int q = clamp(int(a_tex0.z + 0.5), 0, 104);
    vec4 head = MotionPos[2 * q], tail = MotionPos[2 * q + 1];
    vec4 h = vec4(head.xyz, 1.0) * world_view_matrix, t = vec4(tail.xyz, 1.0) * world_view_matrix;
    vec2 along = t.xy - h.xy;
    vec2 side = length(along) > 1e-5 ? normalize(vec2(-along.y, along.x)) : vec2(1.0, 0.0);
    vec4 view = mix(h, t, a_position.z);
    // At least about a pixel wide at any distance, so a far bolt never drops out.
    view.xy += side * (a_position.y - 0.5) * 2.0 * max(head.w, abs(view.z) * 0.0015);
    uv = a_position.yz;
    fade = alpha;
    gl_Position = clip_of(view);
}
@vertex vs_lightning
in vec3 a_position;
in vec4 a_tex0;
out vec2 uv;
out float fade;
void main() {
    // Bolt q: MotionPos[3q] start (w: life left), [3q + 1] surface normal, [3q + 2] end.
    int q = clamp(int(a_tex0.z + 0.5), 0, 65);
    vec4 start = MotionPos[3 * q], normal = MotionPos[3 * q + 1], end = MotionPos[3 * q + 2];
    vec3 along = end.xyz - start.xyz;
    vec3 side = normalize(cross(along + vec3(1e-4), normal.xyz + vec3(cos(laserAngle), sin(laserAngle), 0.0) * 0.3));
    vec3 p = mix(start.xyz, end.xyz, a_position.z) + side * (a_position.y - 0.5) * contrailSize;
    uv = a_position.yz;
    fade = clamp(start.w, 0.0, 1.0);
    gl_Position = clip_of(vec4(p, 1.0) * world_view_matrix);
}
@fragment fs_bolt
in vec2 uv;
in float fade;
out vec4 frag;
void main() {
    vec4 c = texture(tex0, uv);
    frag = vec4(c.rgb * fade, c.a * fade);
}
@fragment fs_textured
in vec2 uv;
in float fade;
out vec4 frag;
void main() {
    vec4 c = texture(tex0, uv);
    frag = vec4(c.rgb, c.a * clamp(fade, 0.0, 1.0));
}
@fragment fs_tinted
in vec2 uv;
in float fade;
out vec4 frag;
void main() {
    vec4 c = texture(tex0, uv);
    frag = vec4(c.rgb * tint.rgb, c.a * clamp(fade, 0.0, 1.0));
}
@technique Default
@pass vs_burst fs_textured
@technique Impact
@pass vs_burst fs_textured
@technique ArmorImpact
@pass vs_burst fs_textured
@technique Weather
@pass vs_weather fs_tinted
@technique SmokeGrenade
@pass vs_burst fs_textured
@technique Blackhole
@pass vs_burst fs_textured
@technique Transporter
@pass vs_burst fs_textured
@technique JumpGate
@pass vs_burst fs_textured
@technique AnimFlare
@pass vs_flare fs_textured
@technique Shockwave
@pass vs_flare fs_textured
@technique LaserFlare
@pass vs_flare fs_textured
@technique SmokeExplosion
@pass vs_smoke_cloud fs_textured
@technique SmokeContrail
@pass vs_trail fs_tinted
@technique SmokeContrailMissile
@pass vs_trail fs_tinted
@technique Glow
@pass vs_trail fs_textured
@technique LaserContrail
@pass vs_laser fs_textured
@technique LaserFire
@pass vs_laser_fire fs_textured
@technique Lightning
@pass vs_lightning fs_bolt
