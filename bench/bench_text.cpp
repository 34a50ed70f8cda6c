// Laying out a 200-character paragraph in Arabic, Japanese and Thai, in a box that wraps it to
// several lines. Three cases each: cold (no layout cached and no glyph in the atlases, so every
// glyph is rasterised), again (the layout cache emptied but the glyphs kept: shaping, bidi, line
// breaking and placing only) and cached (the same text asked for again). Each iteration of the cold
// and again cases also times one cached call right after, and the counter over_cached is the median
// of their ratio: the cost of a layout in units of a cache hit, measured side by side.

#include "engine/core/Log.h"
#include "engine/text/TextEngine.h"
#include "engine/text/Utf8.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

enum Mode { kCold = 0, kAgain = 1, kCached = 2 };

engine::TextEngine& Engine() {
    static const std::unique_ptr<engine::TextEngine> engine =
        engine::TextEngine::FromFile(DECANT_SOURCE_DIR "/assets/fonts.json");
    return *engine;
}

// The sentence repeated up to 200 code points, then cut there.
std::string Paragraph(const std::string& sentence) {
    std::string text;
    while (engine::DecodeUtf8(text).size() < 200)
        text += sentence;
    std::size_t points = 0;
    std::size_t at = 0;
    while (at < text.size() && points < 200) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte & 0xC0) != 0x80) ++points;
        ++at;
    }
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        ++at;
    return text.substr(0, at);
}

struct Sample {
    const char* language;
    std::string text;
};

Sample SampleFor(int script) {
    switch (script) {
    case 0:
        return {
            "ar",
            Paragraph(
                "رتّب الألوان في القوارير حتى تمتلئ كل قارورة بلون واحد، ثم انتقل إلى المرحلة ١٢ التالية. ")};
    case 1:
        return {
            "ja",
            Paragraph("色をびんに分けてください。すべてのびんが一色になれば、次のレベル１２へ進めます。")};
    default:
        return {"th", Paragraph("เทสีลงในขวดจนแต่ละขวดมีสีเดียว แล้วไปยังด่านถัดไปที่สนุกกว่าเดิม ")};
    }
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_TextLayout(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    const Sample sample = SampleFor(static_cast<int>(state.range(0)));
    const auto mode = static_cast<Mode>(state.range(1));
    engine::TextEngine& text = Engine();
    engine::TextStyle style;
    style.language = sample.language;
    style.fontSize = 40.0f;
    const engine::Vec2 box{900, 1200};
    text.ClearGlyphs();
    text.Layout(sample.text, box, style); // opens the faces, which no case should pay for

    std::vector<double> ratios;
    double rasterised = 0.0;
    for (auto _ : state) {
        if (mode == kCold) text.ClearGlyphs();
        if (mode == kAgain) text.ClearCache();
        const auto before = text.Rasterisations();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(text.Layout(sample.text, box, style));
        const double measured = Seconds(start);
        state.SetIterationTime(measured);
        rasterised += static_cast<double>(text.Rasterisations() - before);
        if (mode == kCached) continue;
        const auto cachedStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(text.Layout(sample.text, box, style));
        ratios.push_back(measured / std::max(Seconds(cachedStart), 1e-9));
    }
    if (!ratios.empty()) {
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2),
                         ratios.end());
        state.counters["over_cached"] = ratios[ratios.size() / 2];
    }
    state.counters["glyphs_rasterised"] = rasterised / static_cast<double>(state.iterations());
}

BENCHMARK(BM_TextLayout)
    ->ArgNames({"script", "mode"})
    ->ArgsProduct({{0, 1, 2}, {kCold, kAgain, kCached}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
