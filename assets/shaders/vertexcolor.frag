#version 300 es
// The vertex colour alone, for opaque meshes coloured at their corners: nothing else is read or
// multiplied, since on a software rasteriser every step a pixel is spared shows in the frame time.
precision mediump float;

in vec4 v_color;

out vec4 fragColor;

void main() {
    fragColor = v_color;
}
