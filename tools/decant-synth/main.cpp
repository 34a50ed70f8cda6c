// decant-synth: writes the game's sounds as WAV files.
//
//   decant-synth <sounds folder>   writes click, complete, music, filling and refused .wav there

#include "Synth.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/platform/FileIO.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Goes to stdout when asked for and to stderr when the arguments are wrong, so the exit code and
// the stream agree.
constexpr const char* kUsage =
    "Usage: decant-synth SOUNDS\n"
    "       decant-synth --help\n"
    "\n"
    "Writes the game's sounds into the folder SOUNDS (assets/sounds): click.wav,\n"
    "complete.wav, music.wav (a loop), filling.wav (the pour) and refused.wav, each\n"
    "mono, 16-bit, at 22050 Hz. They come out the same on every run.\n"
    "\n"
    "Exit codes: 0 written, 1 a file could not be written, 2 usage.\n";

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A lone argument with a leading dash is refused, so a mistyped option does not become a
    // folder name.
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // The error code overload does not throw for a file system failure. The result is not examined
    // here; the writes below decide the exit code.
    std::filesystem::create_directories(folder, error);
    for (decant::synth::Sound& sound : decant::synth::AllSounds()) {
        const std::filesystem::path path = folder / (sound.name + ".wav");
        engine::RemoveAbandonedTemporaryFiles(path);
        // Taken before the samples are moved into the clip, after which their size can no longer
        // be relied on.
        const double seconds = static_cast<double>(sound.samples.size()) / decant::synth::kFrequency;
        auto clip = engine::AudioClip::FromSamples(sound.name, std::move(sound.samples), 1,
                                                   decant::synth::kFrequency);
        if (!clip || !engine::WriteWav(path, **clip)) {
            std::fprintf(stderr, "decant-synth: cannot write %s\n", path.c_str());
            // Stops at the first failure; sounds written before it stay in the folder.
            return 1;
        }
        std::printf("%s (%.2f s)\n", path.c_str(), seconds);
    }
    return 0;
}
