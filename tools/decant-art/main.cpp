// decant-art: draws the game's pictures with BottleArt and writes them as PNG files.
//
//   decant-art <assets folder>              writes sprites/spark.png and sprites/star.png there
//   decant-art <assets folder> --preview D  also writes every bottle picture and the background to D
//
// The bottle pictures are drawn by the game itself at start from bottle/bottle.json; the previews
// are for looking at them. The particle pictures are files because the particle effects name them.

#include "engine/core/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileIO.h"
#include "game/BottleArt.h"
#include "game/BottleShape.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

constexpr int kParticleSize = 64;
constexpr float kPreviewPixelsPerUnit = 100.0f;

bool Write(const engine::Image& image, const std::filesystem::path& path) {
    // A run killed in the middle of this write left a temporary file beside the picture.
    engine::RemoveAbandonedTemporaryFiles(path);
    if (!image.SavePng(path)) return false;
    std::printf("%s (%dx%d)\n", path.c_str(), image.Width(), image.Height());
    return true;
}

constexpr const char* kUsage =
    "Usage: decant-art ASSETS [--preview DIR]\n"
    "       decant-art --help\n"
    "\n"
    "Writes the particle pictures ASSETS/sprites/spark.png and star.png. With --preview, also\n"
    "writes the bottle body, border, lid and the background, drawn from ASSETS/bottle/bottle.json\n"
    "as the game draws them at start, into DIR.\n"
    "\n"
    "Exit codes: 0 written, 1 a picture or the bottle shape could not be used, 2 usage.\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 && argc != 4) return Usage();
    if (argv[1][0] == '-') {
        std::fprintf(stderr, "decant-art: unknown option \"%s\"\n", argv[1]);
        return Usage();
    }
    const std::filesystem::path assets = argv[1];
    std::optional<std::filesystem::path> preview;
    if (argc == 4) {
        if (std::string(argv[2]) != "--preview") return Usage();
        preview = argv[3];
    }

    const std::filesystem::path sprites = assets / "sprites";
    std::error_code error;
    std::filesystem::create_directories(sprites, error);
    bool ok = Write(decant::BottleArt::Spark(kParticleSize), sprites / "spark.png") &&
              Write(decant::BottleArt::Star(kParticleSize), sprites / "star.png");

    if (!ok) std::fprintf(stderr, "decant-art: cannot write the pictures in %s\n", sprites.c_str());
    if (ok && preview) {
        const std::optional<decant::BottleShape> shape = decant::BottleShape::Load(assets);
        if (!shape) return 1;
        std::filesystem::create_directories(*preview, error);
        const decant::BottleArt::Glass glass =
            decant::BottleArt::GlassPictures(*shape, kPreviewPixelsPerUnit);
        ok = Write(glass.body, *preview / "body.png") && Write(glass.border, *preview / "border.png") &&
             Write(decant::BottleArt::Lid(*shape, kPreviewPixelsPerUnit), *preview / "lid.png") &&
             Write(decant::BottleArt::Background(270, 480), *preview / "background.png");
    }
    return ok ? 0 : 1;
}
