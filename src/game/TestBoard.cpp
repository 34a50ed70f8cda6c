/*
 * Builds a playable board in code, without scene files: Build loads the tuning, makes the shared
 * assets, the bottle prefab and the camera, and hands them as Parts to one TestBoard component.
 * StartBoard then replaces the current LevelView with a new one and connects its events to
 * AddBottle and LayOut. Update turns keys into board actions, and starts the next board one frame
 * after a win. The Parts stay the same across boards, while each board and its bottles are made
 * anew.
 */
#include "game/TestBoard.h"

#include "core/BottleConfig.h"
#include "core/BottleView.h"
#include "core/ColorObject.h"
#include "core/LevelConfig.h"
#include "core/LevelView.h"
#include "core/TouchArea.h"
#include "data/SavedDataBoolObject.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/BottleArt.h"
#include "game/LiquidLayersView.h"
#include "presentation/ParticleView.h"

#include <algorithm>
#include <fmt/format.h>
#include <string>

namespace decant {
namespace {

constexpr engine::Color kBackground{0.10f, 0.12f, 0.20f, 1.0f};
constexpr engine::Color kGlassTint{0.85f, 0.92f, 1.0f, 0.95f};
constexpr engine::Color kLidTint{0.95f, 0.78f, 0.35f, 1.0f};
constexpr const char* kCelebrationFile = "particles/celebration.json";

// The glass picture, in pixels at kPixelsPerUnit: 1.5 x 4 units with an 8-pixel wall.
constexpr int kGlassWidth = 150;
constexpr int kGlassHeight = 400;
// At 100 pixels per unit the two walls take 0.16 of the 1.5 units, leaving 1.34; the liquid's
// width of 1.26 is a little less, so it does not touch the glass.
constexpr int kGlassWall = 8;
// The liquid's room inside it, in the bottle's local units.
constexpr float kInnerWidth = 1.26f;
// The liquid reaches from here to -1.86 + 3.56 = 1.70, which is also where the prefab puts the
// orifice. Changing either number moves both.
constexpr float kInnerBottom = -1.86f;
constexpr float kInnerHeight = 3.56f;
constexpr float kLidY = 2.06f;
// Larger than the 1.5 x 4 glass, so a touch just beside a bottle still counts.
constexpr engine::Vec2 kTouchSize{1.7f, 4.4f};

// The switches share one storage object and differ only by key, so each needs a key of its own.
SavedDataBoolObject* MakeSwitch(engine::AssetRegistry& assets, const std::string& key,
                                engine::Object& storage) {
    auto* value = assets.Create<SavedDataBoolObject>(key);
    value->dataKey = key;
    value->sourceData.objTarget = &storage;
    return value;
}

// Draws the pictures once and gives the prefab a function that assembles a bottle from them. The
// function runs at each Instantiate, long after this call has returned, so it captures its sprites
// and pointers by value.
const engine::PrefabOf<BottleView>* MakeBottlePrefab(engine::AssetRegistry& assets,
                                                     const BottleConfig& config, engine::Input* input) {
    const auto glass = engine::Sprite::Create(BottleArt::Glass(kGlassWidth, kGlassHeight, kGlassWall),
                                              TestBoard::kPixelsPerUnit);
    const auto lid = engine::Sprite::Create(BottleArt::Lid(130, 44), TestBoard::kPixelsPerUnit);
    const auto square = engine::Sprite::Create(BottleArt::Square(), 4.0f); // one unit square
    // A pointer, so that all bottles read the one config asset instead of a copy; the config has
    // to outlive the prefab.
    const BottleConfig* tuning = &config;
    return assets.Create<engine::PrefabOf<BottleView>>(
        "Bottle", "Bottle",
        [tuning, input, glass, lid, square](engine::Scene& scene,
                                            engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& root = scene.CreateGameObject("Bottle", parent);
            auto& bottle = root.AddComponent<BottleView>(*tuning);
            auto& glassRenderer = root.AddComponent<engine::SpriteRenderer>();
            glassRenderer.SetSprite(glass);
            glassRenderer.SetColor(kGlassTint);
            bottle.spriteRenderer = &glassRenderer;

            engine::GameObject& lidObject = scene.CreateGameObject("Lid", &root.transform());
            lidObject.transform().SetLocalPosition({0.0f, kLidY, 0.0f});
            auto& lidRenderer = lidObject.AddComponent<engine::SpriteRenderer>();
            lidRenderer.SetSprite(lid);
            lidRenderer.SetColor(kLidTint);
            lidRenderer.SetSortingOrder(1);
            // A new bottle starts without its lid showing; the bottle gets the object through
            // lidView.
            lidObject.SetActive(false);
            bottle.lidView = &lidObject;

            bottle.bottleCenterTransform = &scene.CreateGameObject("Center", &root.transform()).transform();
            engine::Transform& orifice = scene.CreateGameObject("Orifice", &root.transform()).transform();
            // The top of the liquid's room, 1.70 above the bottle's origin.
            orifice.SetLocalPosition({0.0f, kInnerBottom + kInnerHeight, 0.0f});
            bottle.orificeCenter = &orifice;
            bottle.touchCollider = &root.AddComponent<TouchArea>(input, kTouchSize);

            auto& layers = root.AddComponent<LiquidLayersView>();
            // The liquid's view gets the same inner measures that place the orifice, so the two
            // agree on where a full bottle ends.
            layers.bottle = &bottle;
            layers.square = square;
            layers.innerBottom = kInnerBottom;
            layers.innerHeight = kInnerHeight;
            layers.innerWidth = kInnerWidth;
            return root;
        });
}

} // namespace

TestBoard* TestBoard::Build(engine::Scene& scene, engine::AssetRegistry& assets, engine::Input* input,
                            const std::filesystem::path& assetsDirectory, engine::Object& storage) {
    // Loaded before anything else is made, so a failure returns null with the scene and the assets
    // untouched.
    std::optional<TestBoardFile> file = TestBoardFile::Load(assetsDirectory);
    if (!file)
        return nullptr;
    Parts parts;
    parts.file = std::move(*file);
    // May come back empty; the boards then simply get no particle views.
    parts.celebration = CelebrationConfig::Load(assetsDirectory / kCelebrationFile);
    parts.input = input;

    auto* config = assets.Create<BottleConfig>("BottleConfig");
    const TestBoardFile::BottleTuning& tuning = parts.file.bottle;
    config->fullWeight = tuning.fullWeight;
    config->fullPercent = tuning.fullPercent;
    config->heightPickup = tuning.heightPickup;
    config->heightDrop = tuning.heightDrop;
    config->moveSpeed = tuning.moveSpeed;
    config->rotateSpeed = tuning.rotateSpeed;
    config->transferSpeed = tuning.transferSpeed;
    config->startAngle = tuning.startAngle;
    parts.bottleConfig = config;

    for (const TestBoardFile::PaletteColor& entry : parts.file.palette) {
        auto* color = assets.Create<ColorObject>(entry.name);
        color->color = entry.color;
        // Keeps the palette's order, because the bottles in the file name their colours by
        // position in it.
        parts.colors.push_back(color);
    }
    auto* levelConfig = assets.Create<LevelConfig>("LevelConfig");
    levelConfig->ruleMustSameColor = parts.file.board.ruleMustSameColor;
    parts.levelConfig = levelConfig;
    parts.enableDiffColor = MakeSwitch(assets, "EnableDiffColor", storage);
    parts.canAddBottle = MakeSwitch(assets, "CanAddBottle", storage);
    parts.showHelpObject = MakeSwitch(assets, "ShowHelp", storage);
    // Needs the finished config, which the bottles receive when they are instantiated.
    parts.bottlePrefab = MakeBottlePrefab(assets, *config, input);

    engine::GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetMain(true);
    // The size is half the visible height, in units, so the whole design height is in view.
    camera.SetOrthographicSize(kDesignHeight / kPixelsPerUnit / 2.0f);
    camera.SetBackgroundColor(kBackground);
    cameraObject.transform().SetPosition({0.0f, 0.0f, -10.0f});
    parts.camera = &camera;

    // The parts are moved into the component, so nothing may be added to them after this.
    auto& testBoard = scene.CreateGameObject("TestBoard").AddComponent<TestBoard>(std::move(parts));
    // The first board exists by the time Build returns, not only from the first Update.
    testBoard.StartBoard(0);
    return &testBoard;
}

TestBoard::TestBoard(Parts parts) : _parts(std::move(parts)) {
}

TestBoard::~TestBoard() = default;

void TestBoard::StartBoard(int index) {
    const int count = static_cast<int>(_parts.file.boards.size());
    // Wraps at both ends, since % keeps the sign of a negative index: with 3 boards, 3 becomes 0
    // and -1 becomes (-1 + 3) % 3 = 2. The file must hold at least one board, because count is the
    // divisor.
    index = ((index % count) + count) % count;
    // The handle gives null before the first board. An old board is cleaned while its object still
    // exists, and only then destroyed.
    if (LevelView* old = _board.Get()) {
        old->CleanLevel();
        scene().Destroy(old->gameObject());
    }
    _boardIndex = index;
    // Cleared here for every way of starting a board, so a win on the old one cannot skip the new
    // one.
    _nextRequested = false;

    engine::GameObject& object = scene().CreateGameObject(fmt::format("Board {0}", index + 1));
    LevelView& board = object.AddComponent<LevelView>();
    board.levelConfig = _parts.levelConfig;
    board.cameraView = _parts.camera;
    board.enableDiffColor = _parts.enableDiffColor;
    board.canAddBottle = _parts.canAddBottle;
    board.showHelpObject = _parts.showHelpObject;
    const TestBoardFile::BoardTuning& tuning = _parts.file.board;
    board.effectCompleteLevelTime = tuning.effectCompleteLevelTime;
    board.allowFastTransfer = tuning.allowFastTransfer;
    board.onlyOneBottlePickup = tuning.onlyOneBottlePickup;
    board.defaultCanAddBottle = tuning.defaultCanAddBottle;
    board.showHelp = tuning.showHelp;
    AddParticleViews(board);

    // The listener keeps its own copy of the layout. It adds all bottles first and places them
    // once, because the rows depend on the final number.
    board.init.AddListener(*this,
                           [this, &board, layout = _parts.file.boards[static_cast<std::size_t>(index)]] {
                               for (const TestBoardFile::Bottle& quarters : layout)
                                   AddBottle(board, quarters);
                               LayOut(board);
                           });
    // An extra bottle has no quarters and so starts empty; all bottles are then placed again, as
    // the rows may have changed.
    board.actionAddBottle.AddListener(*this, [this, &board] {
        AddBottle(board, {});
        LayOut(board);
    });
    board.OnLevelCompleted().Subscribe(*this, [this] {
        ++_boardsWon;
        // Not from inside the board's own routine: the next frame replaces it.
        _nextRequested = true;
    });
    _board = engine::Handle<LevelView>(board);
    // Comes last: the init listener that fills the board, the tuning and the particle views must
    // be in place before it runs.
    board.Init();
}

void TestBoard::AddBottle(LevelView& board, const TestBoardFile::Bottle& quarters) {
    // Counted before the new bottle joins the board, so the names run from 1.
    const std::size_t existing = board.gameObject().GetComponentsInChildren<BottleView>().size();
    BottleView& bottle = scene().Instantiate(*_parts.bottlePrefab, &board.transform());
    bottle.gameObject().SetName(fmt::format("Bottle {0}", existing + 1));
    // Whole-number division: a full weight of 100 gives layers of 25. Four of them fill the bottle
    // exactly only when the weight divides by four.
    const int quarter = _parts.bottleConfig->FullWeight() / 4;
    std::vector<ColorData> layers;
    // Each number is a position in the palette and must be a valid one. Neighbouring quarters of
    // the same colour are passed on as separate layers.
    for (const int color : quarters)
        layers.emplace_back(_parts.colors[static_cast<std::size_t>(color)], quarter);
    bottle.SetDefaultColors(std::move(layers));
}

void TestBoard::LayOut(LevelView& board) {
    // Reads the bottles from the board itself, so one added later is included. RowPositions gives
    // exactly one place per bottle, in the same order.
    const std::vector<BottleView*> bottles = board.gameObject().GetComponentsInChildren<BottleView>();
    const std::vector<engine::Vec3> places =
        RowPositions(static_cast<int>(bottles.size()), _parts.file.layout);
    for (std::size_t i = 0; i < bottles.size(); ++i)
        bottles[i]->transform().SetPosition(places[i]);
}

// Splits the bottles into as few rows as perRow allows and evens them out, so the last row is not
// left nearly empty. Seven bottles at three per row need (7 + 2) / 3 = 3 rows; 7 / 3 = 2 in each
// and one left over make rows of 3, 2 and 2.
std::vector<engine::Vec3> TestBoard::RowPositions(int count, const TestBoardFile::RowLayout& layout) {
    std::vector<engine::Vec3> places;
    // Without bottles there would be no rows, and the divisions below would be by zero.
    if (count <= 0)
        return places;
    // A perRow of zero or less counts as one, which gives a single column.
    const int perRow = std::max(1, layout.perRow);
    const int rows = (count + perRow - 1) / perRow;
    const int shortest = count / rows;
    const int longer = count % rows; // the first rows take one more
    // Centres the rows on centerY: three rows lie at one spacing above it, on it, and one below.
    const float top = layout.centerY + layout.spacingY * static_cast<float>(rows - 1) * 0.5f;
    for (int row = 0; row < rows; ++row) {
        const int inRow = shortest + (row < longer ? 1 : 0);
        const float y = top - layout.spacingY * static_cast<float>(row);
        for (int k = 0; k < inRow; ++k) {
            // Centres each row on x = 0: three bottles stand at -1, 0 and 1 times the spacing, two
            // at -0.5 and 0.5.
            const float x = layout.spacingX * (static_cast<float>(k) - static_cast<float>(inRow - 1) * 0.5f);
            places.push_back({x, y, 0.0f});
        }
    }
    return places;
}

// Gives the board one particle view for each of its three effects. The views are children of the
// board, so each board has its own set.
void TestBoard::AddParticleViews(LevelView& board) {
    if (!_parts.celebration)
        return;
    const auto make = [this, &board](const char* name, const ParticleEffect& effect) {
        engine::GameObject& object = scene().CreateGameObject(name, &board.transform());
        auto& system = object.AddComponent<engine::ParticleSystem>();
        // The effect's settings go onto the system before the view gets its handle.
        effect.ApplyTo(system);
        auto& view = object.AddComponent<ParticleView>();
        view.ps = engine::Handle<engine::ParticleSystem>(system);
        return &view;
    };
    board.bottleCongratsParticleView = make("BottleCongrats", _parts.celebration->bottleCompleted);
    board.bottleShuffleParticleView = make("BottleShuffle", _parts.celebration->bottleShuffle);
    board.levelCongratsParticleView = make("LevelCongrats", _parts.celebration->levelCompleted);
}

void TestBoard::Update() {
    // Handled before the keys and followed by a return, so no key pressed in this frame acts on
    // the board that was just started.
    if (_nextRequested) {
        StartBoard(_boardIndex + 1);
        return;
    }
    LevelView* board = Board();
    if (board == nullptr || _parts.input == nullptr)
        return;
    const engine::Input& input = *_parts.input;
    if (input.KeyDownThisFrame(engine::Key::U) || input.KeyDownThisFrame(engine::Key::Backspace))
        board->Undo();
    if (input.KeyDownThisFrame(engine::Key::S))
        board->ShuffleColor();
    if (input.KeyDownThisFrame(engine::Key::A))
        board->AddBottle();
    if (input.KeyDownThisFrame(engine::Key::D))
        board->EnableAddDiffColor();
    // Comes after the other keys because StartBoard destroys the board they act on; the local
    // pointer must not be used past this point. With R and N in the same frame, R wins.
    if (input.KeyDownThisFrame(engine::Key::R))
        StartBoard(_boardIndex);
    else if (input.KeyDownThisFrame(engine::Key::N))
        StartBoard(_boardIndex + 1);
}

} // namespace decant
