#version 300 es
// The stream's colour, solid along the middle of the band and fading out towards both long edges
// so the strip does not look cut out; straight alpha out.
precision mediump float;

uniform vec4 _Color;

in vec2 v_uv;
in vec4 v_color;

out vec4 fragColor;

// Share of the half width, from each edge, over which the band fades in.
const float kEdgeFade = 0.4;

void main() {
    float fromEdge = 1.0 - abs(v_uv.x * 2.0 - 1.0);
    vec4 color = v_color * _Color;
    fragColor = vec4(color.rgb, color.a * smoothstep(0.0, kEdgeFade, fromEdge));
}
