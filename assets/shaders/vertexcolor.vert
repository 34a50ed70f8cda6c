#version 300 es
// Untextured, untinted geometry: only the vertex colour travels on.
uniform mat4 u_viewProjection;
uniform mat4 u_model;

in vec3 a_position;
in vec4 a_color;

out vec4 v_color;

void main() {
    v_color = a_color;
    gl_Position = u_viewProjection * u_model * vec4(a_position, 1.0);
}
