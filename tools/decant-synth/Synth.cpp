/*
 * Builds short mono sounds as float buffers and turns them into 16-bit samples. The builders add
 * up decaying sines or filtered noise without minding the level, so a sum can pass 1; AllSounds
 * therefore scales each buffer to its peak before converting it, since conversion clips. Times in
 * seconds become sample positions through SamplesFor. Noise and filter state live inside a single
 * builder call, so making one sound does not change another.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace decant::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kPeak = 0.7f;

// Rounds to the nearest sample: 0.045 s is 992.25 samples and gives 992. The time must not be
// negative, as the result is unsigned.
std::size_t SamplesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kFrequency));
}

// A small linear congruential generator: the same noise on every machine and run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _state(seed) {}
    // In [-1, 1).
    float Next() {
        _state = _state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat soonest, so the top 24 are used, which a float
        // holds exactly. Dividing by 2^23 gives [0, 2), and subtracting 1 centres it.
        return static_cast<float>(_state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t _state;
};

// A two-pole resonant band-pass filter (the usual biquad), retuned every sample.
class Resonance {
public:
    // The last two inputs and outputs carry over while the coefficients change, so the pitch can
    // glide without a restart. A higher q narrows the band. Keep hertz between 0 and half of
    // kFrequency, and q above zero.
    float Step(float input, double hertz, double q) {
        const double w = kTwoPi * hertz / kFrequency;
        const double alpha = std::sin(w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double b0 = alpha / a0;
        const double a1 = -2.0 * std::cos(w) / a0;
        const double a2 = (1.0 - alpha) / a0;
        const double out = b0 * input - b0 * _x2 - a1 * _y1 - a2 * _y2;
        _x2 = _x1;
        _x1 = input;
        _y2 = _y1;
        _y1 = out;
        return static_cast<float>(out);
    }

private:
    double _x1 = 0.0, _x2 = 0.0, _y1 = 0.0, _y2 = 0.0;
};

double NoteHertz(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A struck bell-like note: a few inharmonic partials, each decaying at its own rate.
void AddBell(std::vector<float>& out, double start, double hertz, double seconds, float gain, bool wrap) {
    // Each row is a multiple of hertz, a strength and a decay factor. The first falls to exp(-4),
    // about 2%, by the end of the note and the others fade sooner, so little is lost by stopping
    // there.
    static constexpr double kPartials[][3] = {
        {1.0, 1.0, 1.0}, {2.0, 0.35, 1.8}, {3.01, 0.12, 2.7}, {4.2, 0.05, 3.5}};
    const std::size_t first = SamplesFor(start);
    const std::size_t count = SamplesFor(seconds);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kFrequency;
        const double attack = std::min(1.0, t / 0.004);
        double value = 0.0;
        for (const auto& partial : kPartials) {
            value += partial[1] * std::sin(kTwoPi * hertz * partial[0] * t) *
                     std::exp(-t * 4.0 * partial[2] / seconds);
        }
        std::size_t at = first + i;
        if (at >= out.size()) {
            // With wrap the tail folds onto the start of the buffer: the last chord in Music
            // starts at 3.6 s and lasts 1.44 s, so its final 0.24 s sounds under the loop's
            // opening.
            if (!wrap) break;
            at %= out.size();
        }
        out[at] += static_cast<float>(gain * attack * value);
    }
}

void Normalise(std::vector<float>& samples, float peak) {
    float largest = 0.0f;
    for (const float s : samples)
        largest = std::max(largest, std::abs(s));
    // Silence has no peak to scale by; going on would divide by zero.
    if (largest <= 0.0f) return;
    for (float& s : samples)
        s *= peak / largest;
}

std::vector<std::int16_t> To16Bit(const std::vector<float>& samples) {
    std::vector<std::int16_t> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [](float s) {
        // The scale is symmetric: -1 gives -32767, and a peak of 0.7 gives 22937.
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    return out;
}

} // namespace

std::vector<float> Click() {
    std::vector<float> out(SamplesFor(0.045));
    Noise noise(7);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kFrequency;
        const double tone = std::sin(kTwoPi * 1750.0 * t) * std::exp(-t * 140.0);
        const double tick = noise.Next() * std::exp(-t * 900.0) * 0.5;
        out[i] = static_cast<float>(tone + tick);
    }
    return out;
}

std::vector<float> Complete() {
    std::vector<float> out(SamplesFor(1.3));
    // C5, E5, G5, C6.
    const int notes[] = {3, 7, 10, 15};
    // Each note lasts until the end of the clip, so the later ones are shorter and ring over the
    // earlier ones.
    for (int n = 0; n < 4; ++n)
        AddBell(out, 0.11 * n, NoteHertz(notes[n]), 1.3 - 0.11 * n, n == 3 ? 1.0f : 0.8f, false);
    return out;
}

std::vector<float> Music() {
    // Four chords of two beats at 100 beats a minute: 4.8 seconds that loop.
    constexpr double kBeat = 0.6;
    std::vector<float> out(SamplesFor(8 * kBeat));
    // Roots and chord tones in semitones from A4: C, A minor, F, G.
    const int chords[4][3] = {{-21, -17, -14}, {-24, -21, -17}, {-28, -24, -21}, {-26, -22, -19}};
    // A plucked line above, one note a beat.
    const int melody[8] = {3, 7, 0, 3, -4, 0, -2, 2};
    for (int c = 0; c < 4; ++c) {
        for (const int tone : chords[c])
            AddBell(out, 2 * kBeat * c, NoteHertz(tone), 2.4 * kBeat, 0.35f, true);
    }
    for (int b = 0; b < 8; ++b)
        AddBell(out, kBeat * b, NoteHertz(melody[b]), 1.5 * kBeat, 0.25f, true);
    return out;
}

std::vector<float> Filling() {
    std::vector<float> out(SamplesFor(kFillingSeconds));
    Noise noise(11);
    Resonance low;
    Resonance high;
    const double fade = 0.03;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kFrequency;
        const double fill = t / kFillingSeconds;
        // The air above the liquid shortens as the bottle fills, so its note rises.
        const double pitch = 320.0 * std::pow(4.0, fill);
        // Drawn once, so that both filters shape the same noise.
        const float source = noise.Next();
        const double body = low.Step(source, pitch, 6.0) + 0.4 * high.Step(source, pitch * 2.7, 4.0);
        const double gurgle = 0.75 + 0.25 * std::sin(kTwoPi * 9.0 * t + 2.0 * std::sin(kTwoPi * 2.3 * t));
        // Fades the first and last 30 ms, so the clip does not start or stop with a click.
        const double edges = std::min({1.0, t / fade, (kFillingSeconds - t) / fade});
        out[i] = static_cast<float>(body * gurgle * edges);
    }
    return out;
}

std::vector<float> Refused() {
    std::vector<float> out(SamplesFor(0.22));
    for (const double start : {0.0, 0.09}) {
        const std::size_t first = SamplesFor(start);
        for (std::size_t i = first; i < out.size(); ++i) {
            const double t = static_cast<double>(i - first) / kFrequency;
            const double drop = 180.0 - 60.0 * std::min(1.0, t / 0.08);
            // Added, not assigned, because the second knock starts while the first still rings.
            out[i] += static_cast<float>(std::sin(kTwoPi * drop * t) * std::exp(-t * 38.0));
        }
    }
    return out;
}

std::vector<Sound> AllSounds() {
    struct Made {
        const char* name;
        std::vector<float> samples;
        float peak;
    };
    std::vector<Made> made;
    made.push_back({"click", Click(), kPeak});
    made.push_back({"complete", Complete(), kPeak});
    made.push_back({"music", Music(), 0.5f});
    made.push_back({"filling", Filling(), 0.6f});
    made.push_back({"refused", Refused(), 0.5f});
    std::vector<Sound> sounds;
    for (Made& m : made) {
        Normalise(m.samples, m.peak);
        sounds.push_back({m.name, To16Bit(m.samples)});
    }
    return sounds;
}

} // namespace decant::synth
