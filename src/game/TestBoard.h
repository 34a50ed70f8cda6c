#pragma once
// The board the program opens until level files and screens exist: a fixed layout from the assets,
// played with the mouse (or a finger), round after round. Makes the shared assets it needs (bottle
// tuning, palette colours, the rule switch, the saved aid switches, the bottle template), the camera
// and one board at a time; when a board is won it builds the next layout, and after the last one the
// first again.
//
// Keys: U or Backspace undo, S shuffle, A the extra bottle, D the different-colour permission,
// R the same layout again, N the next layout.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "game/TestBoardFile.h"
#include "presentation/CelebrationConfig.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace engine {
class AssetRegistry;
class Camera;
class Input;
class Object;
class Scene;
} // namespace engine

namespace decant {

class BottleConfig;
class BottleView;
class ColorObject;
class LevelConfig;
class LevelView;
class SavedDataBoolObject;

class TestBoard : public engine::Component {
public:
    // Design size in pixels and how many of them make one world unit.
    static constexpr float kDesignWidth = 1080.0f;
    static constexpr float kDesignHeight = 1920.0f;
    static constexpr float kPixelsPerUnit = 100.0f;

    // Reads the assets, makes everything and starts the first board. `storage` keeps the saved aid
    // switches: an object implementing IDataStorage that lives for the run. `input` may be nullptr
    // (nothing is then polled). Nothing, with the reason logged, when the files cannot be used.
    static TestBoard* Build(engine::Scene& scene, engine::AssetRegistry& assets, engine::Input* input,
                            const std::filesystem::path& assetsDirectory, engine::Object& storage);

    struct Parts {
        TestBoardFile file;
        std::optional<CelebrationConfig> celebration;
        const BottleConfig* bottleConfig = nullptr;
        std::vector<const ColorObject*> colors; // in palette order
        const LevelConfig* levelConfig = nullptr;
        SavedDataBoolObject* enableDiffColor = nullptr;
        SavedDataBoolObject* canAddBottle = nullptr;
        SavedDataBoolObject* showHelpObject = nullptr;
        const engine::PrefabOf<BottleView>* bottlePrefab = nullptr;
        engine::Camera* camera = nullptr;
        engine::Input* input = nullptr;
    };
    explicit TestBoard(Parts parts);
    ~TestBoard() override;

    // Replaces the current board by the layout `index` (wrapping round the layouts).
    void StartBoard(int index);
    LevelView* Board() const { return _board.Get(); }
    int BoardIndex() const { return _boardIndex; }
    // Boards won since the start.
    int BoardsWon() const { return _boardsWon; }
    // Centred rows for `count` bottles, top row first, as many rows as the row length asks for and
    // their lengths as even as can be.
    static std::vector<engine::Vec3> RowPositions(int count, const TestBoardFile::RowLayout& layout);

protected:
    void Update() override;

private:
    void AddBottle(LevelView& board, const TestBoardFile::Bottle& quarters);
    void LayOut(LevelView& board);
    void AddParticleViews(LevelView& board);

    Parts _parts;
    engine::Handle<LevelView> _board; // on a root object of the scene, replaced by StartBoard
    int _boardIndex = 0;
    int _boardsWon = 0;
    bool _nextRequested = false;
};

} // namespace decant
