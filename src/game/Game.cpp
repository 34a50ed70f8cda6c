#include "game/Game.h"

#include "core/BottleConfig.h"
#include "core/BottleView.h"
#include "core/ColorObject.h"
#include "core/LevelConfig.h"
#include "core/LevelView.h"
#include "core/TouchArea.h"
#include "data/SavedDataBoolObject.h"
#include "data/SavedDataIntObject.h"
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
#include "levels/AutoGenerateBottle.h"
#include "levels/BottlesGenerator.h"
#include "levels/GenerateBottleFromFile.h"
#include "levels/LevelController.h"
#include "levels/LevelDifficultCalculate.h"
#include "levels/LevelFile.h"
#include "levels/LevelGenerator.h"
#include "levels/solver/Solver.h"
#include "presentation/ParticleView.h"

#include <string>

namespace decant {
namespace {

constexpr engine::Color kBackground{0.10f, 0.12f, 0.20f, 1.0f};
constexpr engine::Color kGlassTint{0.85f, 0.92f, 1.0f, 0.95f};
constexpr engine::Color kLidTint{0.95f, 0.78f, 0.35f, 1.0f};
constexpr const char* kCelebrationFile = "particles/celebration.json";

// The glass picture, in pixels at the layout's pixels per unit: 1.5 x 4 units with an 8-pixel wall.
constexpr int kGlassWidth = 150;
constexpr int kGlassHeight = 400;
constexpr int kGlassWall = 8;
// The liquid's room inside it, in the bottle's local units.
constexpr float kInnerWidth = 1.26f;
constexpr float kInnerBottom = -1.86f;
constexpr float kInnerHeight = 3.56f;
constexpr float kLidY = 2.06f;
constexpr engine::Vec2 kTouchSize{1.7f, 4.4f};

// A procedurally dealt level is kept only when the solver proves it can be won; a board too large
// to settle within this many states is kept as well (large deals with two empty bottles are
// practically always solvable, and a build must not stall the frame).
constexpr std::size_t kProceduralProofStates = 200'000;

SavedDataBoolObject* MakeSwitch(engine::AssetRegistry& assets, const std::string& key, engine::Object& storage) {
    auto* value = assets.Create<SavedDataBoolObject>(key);
    value->dataKey = key;
    value->sourceData.objTarget = &storage;
    return value;
}

const engine::PrefabOf<BottleView>* MakeBottlePrefab(engine::AssetRegistry& assets, const BottleConfig& config,
                                                     engine::Input* input, float pixelsPerUnit) {
    const auto glass = engine::Sprite::Create(BottleArt::Glass(kGlassWidth, kGlassHeight, kGlassWall), pixelsPerUnit);
    const auto lid = engine::Sprite::Create(BottleArt::Lid(130, 44), pixelsPerUnit);
    const auto square = engine::Sprite::Create(BottleArt::Square(), 4.0f); // one unit square
    const BottleConfig* tuning = &config;
    return assets.Create<engine::PrefabOf<BottleView>>(
        "Bottle", "Bottle",
        [tuning, input, glass, lid, square](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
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
            lidObject.SetActive(false);
            bottle.lidView = &lidObject;

            bottle.bottleCenterTransform = &scene.CreateGameObject("Center", &root.transform()).transform();
            engine::Transform& orifice = scene.CreateGameObject("Orifice", &root.transform()).transform();
            orifice.SetLocalPosition({0.0f, kInnerBottom + kInnerHeight, 0.0f});
            bottle.orificeCenter = &orifice;
            bottle.touchCollider = &root.AddComponent<TouchArea>(input, kTouchSize);

            auto& layers = root.AddComponent<LiquidLayersView>();
            layers.bottle = &bottle;
            layers.square = square;
            layers.innerBottom = kInnerBottom;
            layers.innerHeight = kInnerHeight;
            layers.innerWidth = kInnerWidth;
            return root;
        });
}

void AddParticleViews(engine::Scene& scene, LevelView& board, const CelebrationConfig& celebration) {
    const auto make = [&scene, &board](const char* name, const ParticleEffect& effect) {
        engine::GameObject& object = scene.CreateGameObject(name, &board.transform());
        auto& system = object.AddComponent<engine::ParticleSystem>();
        effect.ApplyTo(system);
        auto& view = object.AddComponent<ParticleView>();
        view.ps = engine::Handle<engine::ParticleSystem>(system);
        return &view;
    };
    board.bottleCongratsParticleView = make("BottleCongrats", celebration.bottleCompleted);
    board.bottleShuffleParticleView = make("BottleShuffle", celebration.bottleShuffle);
    board.levelCongratsParticleView = make("LevelCongrats", celebration.levelCompleted);
}

bool ProvedOrTooLargeToProve(const BottlesData& data, int fullWeight) {
    solver::Options options;
    options.maxStates = kProceduralProofStates;
    options.measureDeadEnds = false;
    return solver::Solve(solver::FromBottlesData(data, fullWeight), options).verdict != solver::Verdict::Unsolvable;
}

// What a level template is made from; copied into the template so that it needs nothing else.
struct TemplateParts {
    Game::Parts game;
    const engine::PrefabOf<BottleView>* bottlePrefab = nullptr;
    std::vector<LevelFile> levelFiles;
};

const engine::PrefabOf<LevelView>* MakeLevelTemplate(engine::AssetRegistry& assets, GameConfig::LevelSource source,
                                                     TemplateParts parts) {
    const bool fromFiles = source == GameConfig::LevelSource::File;
    return assets.Create<engine::PrefabOf<LevelView>>(
        fromFiles ? "Level From File" : "Level Procedural", "Level",
        [parts = std::move(parts), fromFiles](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
            const GameConfig& config = parts.game.config;
            engine::GameObject& root = scene.CreateGameObject("Level", parent);
            LevelView& board = root.AddComponent<LevelView>();
            board.levelConfig = parts.game.levelConfig;
            board.cameraView = parts.game.camera;
            board.enableDiffColor = parts.game.enableDiffColor;
            board.canAddBottle = parts.game.canAddBottle;
            board.showHelpObject = parts.game.showHelpObject;
            board.effectCompleteLevelTime = config.board.effectCompleteLevelTime;
            board.allowFastTransfer = config.board.allowFastTransfer;
            board.onlyOneBottlePickup = config.board.onlyOneBottlePickup;
            board.defaultCanAddBottle = config.board.defaultCanAddBottle;
            board.showHelp = config.board.showHelp;

            auto& difficulty = root.AddComponent<LevelDifficultCalculate>();
            for (const GameConfig::DifficultyBand& band : config.difficulty)
                difficulty.data.push_back({band.bottleCount, band.difficult});
            difficulty.AttachTo(board);
            if (parts.game.celebration)
                AddParticleViews(scene, board, *parts.game.celebration);

            engine::GameObject& bottlesObject = scene.CreateGameObject("Bottles", &root.transform());
            bottlesObject.transform().SetLocalPosition({config.layout.position.x, config.layout.position.y, 0.0f});
            auto& layout = bottlesObject.AddComponent<BottlesGenerator>();
            layout.bottleViewTemplate = parts.bottlePrefab;
            layout.space = config.layout.space;

            if (fromFiles) {
                auto& loader = root.AddComponent<GenerateBottleFromFile>();
                loader.levelIndex = parts.game.levelIndex;
                loader.bottlesGenerator = &layout;
                loader.bottleConfig = parts.game.bottleConfig;
                loader.colorObjects = parts.game.colors;
                loader.levelDataFiles = parts.levelFiles;
                board.init.AddListener(loader, [&loader] { loader.Init(); });
                board.actionAddBottle.AddListener(loader, [&loader] { loader.AddBottle(); });
            } else {
                auto& dealer = root.AddComponent<AutoGenerateBottle>();
                dealer.levelIndex = parts.game.levelIndex;
                dealer.bottlesGenerator = &layout;
                dealer.colorObjects = parts.game.colors;
                dealer.bottleConfig = parts.game.bottleConfig;
                dealer.bottleCountManual = config.bottleCountManual;
                dealer.bottleCountLoop = config.bottleCountLoop;
                const int fullWeight = parts.game.bottleConfig->FullWeight();
                dealer.acceptLevel = [fullWeight](const BottlesData& data) {
                    return ProvedOrTooLargeToProve(data, fullWeight);
                };
                board.init.AddListener(dealer, [&dealer] { dealer.Init(); });
                board.actionAddBottle.AddListener(layout, [&layout] { layout.GenerateAndUpdatePosition(); });
            }
            return root;
        });
}

} // namespace

Game* Game::Build(engine::Scene& scene, engine::AssetRegistry& assets, engine::Input* input,
                  const std::filesystem::path& assetsDirectory, engine::Object& storage) {
    std::optional<GameConfig> config = GameConfig::Load(assetsDirectory);
    if (!config)
        return nullptr;
    return Build(scene, assets, input, std::move(*config), CelebrationConfig::Load(assetsDirectory / kCelebrationFile),
                 storage);
}

Game* Game::Build(engine::Scene& scene, engine::AssetRegistry& assets, engine::Input* input, GameConfig config,
                  std::optional<CelebrationConfig> celebration, engine::Object& storage) {
    Parts parts;
    parts.config = std::move(config);
    parts.celebration = std::move(celebration);
    parts.input = input;
    const GameConfig& cfg = parts.config;

    auto* bottleConfig = assets.Create<BottleConfig>("BottleConfig");
    bottleConfig->fullWeight = cfg.bottle.fullWeight;
    bottleConfig->fullPercent = cfg.bottle.fullPercent;
    bottleConfig->heightPickup = cfg.bottle.heightPickup;
    bottleConfig->heightDrop = cfg.bottle.heightDrop;
    bottleConfig->moveSpeed = cfg.bottle.moveSpeed;
    bottleConfig->rotateSpeed = cfg.bottle.rotateSpeed;
    bottleConfig->transferSpeed = cfg.bottle.transferSpeed;
    bottleConfig->startAngle = cfg.bottle.startAngle;
    parts.bottleConfig = bottleConfig;
    for (const GameConfig::PaletteColor& entry : cfg.palette) {
        auto* color = assets.Create<ColorObject>(entry.name);
        color->color = entry.color;
        parts.colors.push_back(color);
    }
    auto* levelConfig = assets.Create<LevelConfig>("LevelConfig");
    levelConfig->ruleMustSameColor = cfg.board.ruleMustSameColor;
    parts.levelConfig = levelConfig;

    auto* levelIndex = assets.Create<SavedDataIntObject>(cfg.savedKeys.levelIndex);
    levelIndex->dataKey = cfg.savedKeys.levelIndex;
    levelIndex->sourceData.objTarget = &storage;
    parts.levelIndex = levelIndex;
    parts.enableDiffColor = MakeSwitch(assets, cfg.savedKeys.enableDiffColor, storage);
    parts.canAddBottle = MakeSwitch(assets, cfg.savedKeys.canAddBottle, storage);
    parts.showHelpObject = MakeSwitch(assets, cfg.savedKeys.showHelp, storage);
    parts.levelController = assets.Create<LevelController>("LevelController");

    engine::GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetMain(true);
    camera.SetOrthographicSize(cfg.layout.designHeight / cfg.layout.pixelsPerUnit / 2.0f);
    camera.SetBackgroundColor(kBackground);
    cameraObject.transform().SetPosition({0.0f, 0.0f, -10.0f});
    parts.camera = &camera;

    auto& game = scene.CreateGameObject("Game").AddComponent<Game>(std::move(parts));
    game.MakeGenerator(assets);
    return &game;
}

Game::Game(Parts parts) : _parts(std::move(parts)) {
}

Game::~Game() = default;

void Game::MakeGenerator(engine::AssetRegistry& assets) {
    TemplateParts templateParts;
    templateParts.game = _parts;
    templateParts.bottlePrefab =
        MakeBottlePrefab(assets, *_parts.bottleConfig, _parts.input, _parts.config.layout.pixelsPerUnit);
    for (const std::filesystem::path& path : _parts.config.levelFiles)
        templateParts.levelFiles.push_back({path.stem().string(), path});

    engine::GameObject& object = scene().CreateGameObject("LevelGenerator", &transform());
    auto& generator = object.AddComponent<LevelGenerator>();
    generator.levelIndex = _parts.levelIndex;
    for (const GameConfig::LevelSource source : _parts.config.levelViews)
        generator.levelViews.push_back(MakeLevelTemplate(assets, source, templateParts));
    LevelController* controller = _parts.levelController;
    generator.onInit.AddListener(*this, [controller](ILevelGenerator& g) { controller->OnLevelGeneratorInitialized(g); });
    generator.onLevelLoaded.AddListener(*this, [controller](ILevelView& board) { controller->OnLevelLoaded(board); });
    // No level-complete popup yet: the board's completion delay is the pause between levels.
    generator.levelCompletedHandler = [](LevelGenerator& g) { g.NextLevel(); };
    _generator = &generator;
}

LevelView* Game::Board() const {
    return _generator ? _generator->CurrentLevel() : nullptr;
}

void Game::Update() {
    if (_parts.input == nullptr || _generator == nullptr)
        return;
    const engine::Input& input = *_parts.input;
    LevelController& controller = *_parts.levelController;
    if (input.KeyDownThisFrame(engine::Key::U) || input.KeyDownThisFrame(engine::Key::Backspace))
        controller.Undo();
    if (input.KeyDownThisFrame(engine::Key::S))
        controller.ShuffleColor();
    if (input.KeyDownThisFrame(engine::Key::A))
        controller.AddBottle();
    if (input.KeyDownThisFrame(engine::Key::D))
        controller.EnableAddDiffColor();
    if (input.KeyDownThisFrame(engine::Key::R))
        controller.ResetLevel();
    else if (input.KeyDownThisFrame(engine::Key::N))
        _generator->SkipLevel();
    else if (input.KeyDownThisFrame(engine::Key::P))
        _generator->PreviousLevel();
}

} // namespace decant
