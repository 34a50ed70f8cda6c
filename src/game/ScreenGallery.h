#pragma once
// Writes the interface's screens as PNGs for a person to look at: for each language of the
// gallery, the HUD over the first board, the settings popup, the language list and a toast, named
// "<screen>-<language>.png" ("hud-Arabic.png") in one folder. It drives the real game frame by
// frame: chooses the language, waits for the board and the texts to settle, captures the frame as
// drawn (at the end of the frame), and asks the host to quit when the last picture is written.
// The language chosen before the gallery is put back at the end, so a player's choice survives.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "ui/Language.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class IRenderBackend;
}

namespace decant {

class GameInterface;

class ScreenGallery : public engine::Component {
public:
    // English, Arabic, Hebrew, Japanese, Korean, both Chinese, Thai, Russian and Vietnamese.
    static std::vector<Language> DefaultLanguages();

    std::filesystem::path folder;
    std::vector<Language> languages = DefaultLanguages();
    GameInterface* ui = nullptr;
    engine::IRenderBackend* backend = nullptr;
    // Called once every picture is written (or the first one failed); the host quits there.
    std::function<void(bool allWritten)> onDone;
    // Frames to wait before each picture, for the board to build and animations to end.
    int settleFrames = 20;
    // Seconds a toast stays up, waited out after its picture.
    float toastTime = 2.1f;

    int Written() const { return _written; }

protected:
    void Start() override;

private:
    engine::Routine Run();
    engine::Routine Settle();
    bool Capture(const std::string& screen, Language language);

    int _written = 0;
    bool _failed = false;
};

} // namespace decant
