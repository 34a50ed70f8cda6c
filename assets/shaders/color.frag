#version 300 es
// The vertex colour times the material's _Color; straight alpha out.
precision mediump float;

uniform vec4 _Color;

in vec4 v_color;

out vec4 fragColor;

void main() {
    fragColor = v_color * _Color;
}
