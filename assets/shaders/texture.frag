#version 300 es
// The texture alone, for opaque pictures drawn untinted: on a software rasteriser every multiply a
// pixel is spared shows in the frame time.
precision mediump float;

uniform sampler2D _MainTex;

in vec2 v_uv;

out vec4 fragColor;

void main() {
    fragColor = texture(_MainTex, v_uv);
}
