#version 300 es
// Textured quads and meshes without a tint: passes the texture coordinate through.
uniform mat4 u_viewProjection;
uniform mat4 u_model;

in vec3 a_position;
in vec2 a_uv;

out vec2 v_uv;

void main() {
    v_uv = a_uv;
    gl_Position = u_viewProjection * u_model * vec4(a_position, 1.0);
}
