#version 300 es
// The bottle body: like the sprite shader, and also hands the fragment its world position, which is
// where the liquid's layers are measured (the ramp spans a world height range).
uniform mat4 u_viewProjection;
uniform mat4 u_model;

in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;

out vec2 v_uv;
out vec4 v_color;
out vec2 v_world;

void main() {
    // Sprites arrive already in world space (u_model is the identity); meshes bring their own.
    vec4 world = u_model * vec4(a_position, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_world = world.xy;
    gl_Position = u_viewProjection * world;
}
