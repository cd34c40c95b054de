// Our "flare.fx": the sun quad and its lens flares in clip space and the
// star streaks of fast flight. (The sky box has its own "skybox.fx".)
@common
uniform vec4 sundir, flareClr, starPos, viewSpeed;
uniform float alpha, flarePos, flareSz, aspect;
uniform mat4 proj_Matrix, view_Matrix, view_proj_matrix;
uniform bool depth01;
uniform sampler2D tex0;
@vertex vs_sun
in vec3 a_position;
out vec2 uv;
void main() {
    vec2 corner = a_position.yz - 0.5;
    float z = min(sundir.z, 0.99999);
    if (!depth01) z = z * 2.0 - 1.0;
    gl_Position = vec4(sundir.x + corner.x * 0.3 * aspect, -(sundir.y + corner.y * 0.3), z, 1.0);
    uv = a_position.yz;
}
@vertex vs_flares
in vec3 a_position;
out vec2 uv;
void main() {
    vec2 corner = a_position.yz - 0.5;
    vec2 at = sundir.xy * flarePos;
    gl_Position = vec4(at.x + corner.x * flareSz * 0.4 * aspect, -(at.y + corner.y * flareSz * 0.4), 0.0, 1.0);
    uv = a_position.yz;
}
@vertex vs_streak
in vec3 a_position;
out vec2 uv;
void main() {
    // One end at the star, the other where it was a moment ago.
    vec3 p = starPos.xyz - viewSpeed.xyz * 0.02 * a_position.z;
    vec4 c = vec4(p, 1.0) * proj_Matrix;
    if (!depth01) c.z = c.z * 2.0 - c.w;
    c.y = -c.y;
    c.x += (a_position.y - 0.5) * 0.004 * c.w;
    gl_Position = c;
    uv = a_position.yz;
}
@fragment fs_sun
in vec2 uv;
out vec4 frag;
void main() {
    // Added to the screen: the sprite's alpha shapes it, so a sprite on a
    // transparent ground adds no square round its disc.
    vec4 t = texture(tex0, uv);
    frag = vec4(t.rgb * t.a * flareClr.rgb, t.a);
}
@fragment fs_flares
in vec2 uv;
out vec4 frag;
void main() {
    vec4 t = texture(tex0, uv);
    frag = vec4(t.rgb * t.a * flareClr.rgb * alpha, t.a * alpha);
}
@fragment fs_streak
in vec2 uv;
out vec4 frag;
void main() { frag = vec4(vec3(0.6) * (1.0 - uv.y), 1.0); }
@technique SunFlare
@pass vs_sun fs_sun
@technique Flares
@pass vs_flares fs_flares
@technique Streak
@pass vs_streak fs_streak
