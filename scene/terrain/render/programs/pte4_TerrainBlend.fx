// Our "pte4_TerrainBlend.fx": lays the terrain's target over the screen
// through its coverage (the target's alpha), so the terrain's faded border
// shows the sky.
// Each screen pixel reads the targets' same pixel ("Off" is the half texel
// the old device needed and is kept as a parameter).
@common
uniform sampler2D colourMap;
uniform vec4 Off;
@vertex blend_vs
in vec3 a_position;
void main() {
    gl_Position = vec4(a_position.xy * 2.0 - 1.0, 0.0, 1.0);
}
@fragment blend_ps
out vec4 frag;
void main() {
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(colourMap, 0));
    frag = texture(colourMap, uv);
}
// Keeps only the pixels the ground covers fully: the blend replaces them
// whole, so what lies under them need not be drawn.
@fragment covered_ps
out vec4 frag;
void main() {
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(colourMap, 0));
    if (texture(colourMap, uv).a < 1.0) discard;
    frag = vec4(0.0);
}
@technique Blend
@pass blend_vs blend_ps
@technique MarkCovered
@pass blend_vs covered_ps
