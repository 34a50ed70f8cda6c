#version 300 es
// The texture tinted by the vertex colour and the material's _Color; straight alpha out.
precision mediump float;

uniform sampler2D _MainTex;
uniform vec4 _Color;

in vec2 v_uv;
in vec4 v_color;

out vec4 fragColor;

void main() {
    fragColor = texture(_MainTex, v_uv) * v_color * _Color;
}
