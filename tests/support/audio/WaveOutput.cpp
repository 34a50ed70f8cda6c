/*
 * Points OpenAL Soft at a WAV file in a temporary folder, loads that file back as a clip, and
 * measures loudness from samples.
 */
#include "support/audio/WaveOutput.h"

#include "engine/audio/AudioClip.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace decant::test {

const std::filesystem::path& WaveOutput::Use() {
    // Declared before the path so that it exists when the path is built; the folder is removed at
    // process exit.
    static const TempDir folder;
    static const std::filesystem::path file = [] {
        const std::filesystem::path wav = folder / "rendered.wav";
        const std::filesystem::path conf = folder / "alsoft.conf";
        std::ofstream out(conf);
        out << "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\nfrequency=" << kFrequency
            << "\n[wave]\nfile=" << wav.string() << "\n";
        // Closed first, so the configuration is completely written before the variable names it.
        out.close();
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        return wav;
    }();
    return file;
}

engine::Result<std::shared_ptr<engine::AudioClip>> WaveOutput::Read() {
    return engine::AudioClip::Load(Use());
}

std::vector<float> WindowLoudness(const std::vector<std::int16_t>& samples, int window) {
    std::vector<float> out;
    // Samples that do not fill a last window are dropped: 1000 samples in windows of 400 give two
    // values. The window must be positive.
    for (std::size_t start = 0; start + static_cast<std::size_t>(window) <= samples.size();
         start += static_cast<std::size_t>(window)) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + static_cast<std::size_t>(window); ++i) {
            const double s = samples[i] / 32768.0;
            sum += s * s;
        }
        out.push_back(static_cast<float>(std::sqrt(sum / window)));
    }
    return out;
}

} // namespace decant::test
