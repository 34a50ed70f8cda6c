// The bottle pictures the game draws at start, from the shipped outline at the game's 100 pixels a
// unit. Each pair of rows compares, in one run, the way of measuring the outline's distance that
// the game used before (every pixel against every edge, once for the body and again for the border)
// with the one field measured near the outline and shared by both:
// - Field/*: the distance field alone;
// - Glass/*: the body and the border, as the game makes them;
// - StartPictures: everything drawn at start (glass, lid, background, pip), for its share.

#include "game/BottleArt.h"
#include "game/BottleShape.h"
#include "game/OutlineDistanceField.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

using decant::BottleArt;
using decant::BottleShape;
using decant::OutlineDistanceField;

constexpr float kPixelsPerUnit = 100.0f;

const BottleShape& Shape() {
    static const std::optional<BottleShape> shape =
        BottleShape::Load(std::filesystem::path(DECANT_SOURCE_DIR) / "assets");
    if (!shape) {
        std::fprintf(stderr, "bench_art: the shipped bottle shape cannot be read\n");
        std::abort();
    }
    return *shape;
}

OutlineDistanceField MeasuredEverywhere(const BottleShape& shape) {
    decant::PixelCentres centres = BottleArt::Centres(shape.size, kPixelsPerUnit);
    std::vector<float> values;
    values.reserve(centres.columns.size() * centres.rows.size());
    for (const float y : centres.rows) {
        for (const float x : centres.columns)
            values.push_back(BottleArt::SignedDistance(shape.outline, {x, y}));
    }
    return {std::move(centres), std::move(values)};
}

void Field_EveryPixelEveryEdge(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(MeasuredEverywhere(Shape()));
}

void Field_NearTheOutline(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BottleArt::Field(Shape(), kPixelsPerUnit));
}

void Glass_MeasuredTwiceEverywhere(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(BottleArt::Body(MeasuredEverywhere(Shape()), kPixelsPerUnit));
        benchmark::DoNotOptimize(BottleArt::Border(Shape(), MeasuredEverywhere(Shape()), kPixelsPerUnit));
    }
}

void Glass_OneFieldNearTheOutline(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(BottleArt::GlassPictures(Shape(), kPixelsPerUnit));
}

void StartPictures(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(BottleArt::GlassPictures(Shape(), kPixelsPerUnit));
        benchmark::DoNotOptimize(BottleArt::Lid(Shape(), kPixelsPerUnit));
        benchmark::DoNotOptimize(BottleArt::Background(1080 / 4, 1920 / 4));
        benchmark::DoNotOptimize(BottleArt::Dot(32));
    }
}

} // namespace

BENCHMARK(Field_EveryPixelEveryEdge)->Unit(benchmark::kMillisecond);
BENCHMARK(Field_NearTheOutline)->Unit(benchmark::kMillisecond);
BENCHMARK(Glass_MeasuredTwiceEverywhere)->Unit(benchmark::kMillisecond);
BENCHMARK(Glass_OneFieldNearTheOutline)->Unit(benchmark::kMillisecond);
BENCHMARK(StartPictures)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
