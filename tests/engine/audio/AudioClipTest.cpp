// Loading sounds: every WAV format SDL reads becomes 16-bit samples with its channels and rate
// kept, and a file that cannot be used gives an error that names it and says why.

#include "engine/audio/AudioClip.h"

#include "engine/audio/WavFile.h"
#include "support/TempDir.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using engine::AudioClip;

// A WAV file of any sample format, written byte by byte: the game's own writer makes 16-bit only.
std::string RawWav(std::uint16_t format, int channels, int frequency, int bits, const std::string& data) {
    // WAV numbers are little-endian, so the low byte goes first whatever the host's own order.
    auto put16 = [](std::string& s, std::uint32_t v) {
        s.push_back(static_cast<char>(v & 0xff));
        s.push_back(static_cast<char>((v >> 8) & 0xff));
    };
    auto put32 = [&](std::string& s, std::uint32_t v) {
        put16(s, v & 0xffff);
        put16(s, v >> 16);
    };
    // Bytes in one frame, a sample for each channel: 6 channels of 16 bits make 12.
    const int block = channels * bits / 8;
    std::string out = "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk and 8 of the
    // data chunk's header make 36, then the samples.
    put32(out, static_cast<std::uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    // The fmt body is the six fields below: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    put32(out, 16);
    put16(out, format);
    put16(out, static_cast<std::uint32_t>(channels));
    put32(out, static_cast<std::uint32_t>(frequency));
    put32(out, static_cast<std::uint32_t>(frequency * block));
    put16(out, static_cast<std::uint32_t>(block));
    put16(out, static_cast<std::uint32_t>(bits));
    out += "data";
    put32(out, static_cast<std::uint32_t>(data.size()));
    return out + data;
}

// Copies each float's bytes in the host's order, which matches the file's on a little-endian
// machine.
std::string FloatBytes(std::initializer_list<float> values) {
    std::string out;
    for (const float v : values) {
        char bytes[4];
        std::memcpy(bytes, &v, 4);
        out.append(bytes, 4);
    }
    return out;
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before a
    // caller loads the file. Binary mode keeps a 0x0a byte from being turned into a line ending.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(AudioClipTest, LoadsEveryFormatAs16BitKeepingChannelsAndRate) {
    struct Case {
        const char* what;
        std::string file;
        int channels;
        int frequency;
        std::vector<std::int16_t> samples;
    };
    const std::vector<std::int16_t> pcm = {0, 1000, -1000, 32767, -32768, 7};
    // The 8-bit row is centred on 0x80: 0xff is 127 steps above it, and 127 * 256 = 32512. Its
    // string is given a length because it ends in a zero byte, which would otherwise be dropped.
    // In the float row 0.5 becomes 0.5 * 32768 = 16384.
    const std::vector<Case> cases = {
        {"16-bit mono, as the game writes it", engine::EncodeWav(pcm, 1, 22050), 1, 22050, pcm},
        {"16-bit stereo", engine::EncodeWav(pcm, 2, 44100), 2, 44100, pcm},
        {"8-bit unsigned mono",
         RawWav(1, 1, 8000, 8, std::string("\x80\xff\x00", 3)),
         1,
         8000,
         {0, 32512, -32768}},
        {"32-bit float mono",
         RawWav(3, 1, 48000, 32, FloatBytes({0.0f, 0.5f, -1.0f})),
         1,
         48000,
         {0, 16384, -32768}},
    };
    const decant::test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(dir / "sound.wav", c.file);
        const auto clip = AudioClip::Load(dir / "sound.wav");
        // Stops the test here, since the lines below dereference the clip.
        ASSERT_TRUE(clip.Ok()) << clip.Error().message;
        EXPECT_EQ((*clip)->Channels(), c.channels);
        EXPECT_EQ((*clip)->Frequency(), c.frequency);
        // SDL's converters may round a step either way.
        ASSERT_EQ((*clip)->Samples().size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_NEAR((*clip)->Samples()[i], c.samples[i], 1) << i;
        // Length counts frames, not samples: the stereo row's 6 samples are 3 frames, so it lasts
        // 3 / 44100 s.
        EXPECT_FLOAT_EQ((*clip)->Length(),
                        static_cast<float>(c.samples.size() / c.channels) / static_cast<float>(c.frequency));
        // The clip takes its name from the file, without folder or extension.
        EXPECT_EQ((*clip)->Name(), "sound");
    }
}

TEST(AudioClipTest, AFileThatCannotBeUsedGivesAnErrorNamingItAndWhy) {
    struct Case {
        const char* what;
        std::optional<std::string> bytes; // nullopt: no file at all
        std::string reason;
    };
    // A WAV file needs at least 36 bytes before its data chunk, so the one cut to 30 ends inside
    // its header. The six-channel file is well formed, 24 bytes being two whole frames, so only
    // its channel count can be refused.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "no such file"},
        {"text", std::string("these are not the sounds you are looking for"), "not a WAV file"},
        {"cut short", engine::EncodeWav(std::vector<std::int16_t>(100, 5), 1, 22050).substr(0, 30),
         "not a WAV file"},
        {"no samples", engine::EncodeWav({}, 1, 22050), "no samples"},
        {"six channels", RawWav(1, 6, 22050, 16, std::string(24, '\0')), "6 channels"},
    };
    const decant::test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A path for each case, so the missing file cannot be one that an earlier case wrote.
        const auto path = dir / (std::string(c.what) + ".wav");
        if (c.bytes) Write(path, *c.bytes);
        const auto clip = AudioClip::Load(path);
        ASSERT_FALSE(clip.Ok());
        EXPECT_NE(clip.Error().message.find(path.string()), std::string::npos) << clip.Error().message;
        EXPECT_NE(clip.Error().message.find(c.reason), std::string::npos) << clip.Error().message;
    }
}

TEST(AudioClipTest, SamplesInCodeMustMakeWholeFramesOfOneOrTwoChannels) {
    struct Case {
        std::size_t samples;
        int channels;
        int frequency;
        bool ok;
    };
    // Three samples in stereo are a frame and a half. Six in three channels do make whole frames,
    // so that row fails on the channel count alone, and the zero-channel row must be refused
    // before anything divides by it.
    const std::vector<Case> cases = {{4, 1, 22050, true},  {4, 2, 22050, true},  {3, 2, 22050, false},
                                     {4, 0, 22050, false}, {6, 3, 22050, false}, {4, 1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.samples << " samples, " << c.channels << " channels, " << c.frequency << " Hz");
        const auto clip =
            AudioClip::FromSamples("made", std::vector<std::int16_t>(c.samples), c.channels, c.frequency);
        EXPECT_EQ(clip.Ok(), c.ok);
    }
}

} // namespace
