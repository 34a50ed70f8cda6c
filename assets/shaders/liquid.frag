#version 300 es
// The liquid inside a bottle. The main texture's alpha marks the inside of the glass; there, each
// pixel takes the colour ramp's texel at the pixel's world height, mapped from [_MinY, _MaxY] to the
// ramp's texels (128 of them: bottom first, nearest texel, transparent above the liquid). Where the
// ramp is empty the inside shows _EmptyColor (transparent unless the material sets it). While _WavePercent
// is above 0 the top of the liquid ripples, phased by the bottle's _Rand100 and _Time (seconds);
// the boundaries between layers stay straight. Straight alpha out, tinted like a sprite.
// _FillPercent is not needed here: the ramp already says where liquid is.
// _ColorTexTexels is the ramp's texel count, given with the ramp: asking the texture for its size costs
// a software rasteriser a query per pixel.
precision highp float;

uniform sampler2D _MainTex;
uniform sampler2D _ColorTex;
uniform vec4 _Color;
uniform vec4 _EmptyColor;
uniform float _MinY;
uniform float _MaxY;
uniform float _WavePercent;
uniform float _Rand100;
uniform float _Time;
uniform float _ColorTexTexels;

in vec2 v_uv;
in vec4 v_color;
in vec2 v_world;

out vec4 fragColor;

// The bottle counts a texel as empty below this alpha, and so does the drawing.
const float kEmptyAlpha = 6.0 / 255.0;
// Crest height and wave length as fractions of the ramp's height range (so the ripple keeps its look
// at any world scale), and the speed in radians per second.
const float kWaveHeight = 0.012;
const float kWaveLength = 0.2;
const float kWaveSpeed = 4.0;

vec4 RampAt(float worldY) {
    // Until the bottle gives its ramp (and its count) draw no liquid.
    int texels = int(_ColorTexTexels);
    if (texels < 2)
        return vec4(0.0);
    float span = max(_MaxY - _MinY, 1e-6);
    float h = clamp((worldY - _MinY) / span, 0.0, 1.0);
    // Texel i starts at i / (texels - 1) of the range: the height the bottle reports as its liquid
    // top is exactly where the first empty texel begins to be drawn.
    int texel = clamp(int(floor(h * float(texels - 1))), 0, texels - 1);
    return texelFetch(_ColorTex, ivec2(0, texel), 0);
}

float Wave(float worldX) {
    float span = max(_MaxY - _MinY, 1e-6);
    float phase = _Rand100 + _Time * kWaveSpeed;
    float k = 6.2831853 / (kWaveLength * span);
    // Two sines at unrelated rates, so the ripple never looks like a plain repeating band.
    float ripple = 0.65 * sin(k * worldX + phase) + 0.35 * sin(1.7 * k * worldX - 1.3 * phase);
    return kWaveHeight * span * clamp(_WavePercent, 0.0, 1.0) * ripple;
}

void main() {
    vec4 tint = v_color * _Color;
    float inside = texture(_MainTex, v_uv).a * tint.a;

    vec4 here = RampAt(v_world.y);
    vec4 liquid = here;
    if (_WavePercent > 0.0) {
        // Only where liquid meets air does the shifted look-up win: a crest lifts the top layer's
        // colour into the air, a trough lets air down into it.
        vec4 shifted = RampAt(v_world.y - Wave(v_world.x));
        if (here.a < kEmptyAlpha || shifted.a < kEmptyAlpha)
            liquid = shifted;
    }
    vec4 colour = liquid.a < kEmptyAlpha ? _EmptyColor : liquid;
    fragColor = vec4(colour.rgb * tint.rgb, colour.a * inside);
}
