#version 300 es
// The water stream's strip: the texture coordinate's x runs 0 to 1 across the band.
uniform mat4 u_viewProjection;
uniform mat4 u_model;

in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;

out vec2 v_uv;
out vec4 v_color;

void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProjection * u_model * vec4(a_position, 1.0);
}
