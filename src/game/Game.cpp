#include "game/Game.h"

#include "board/BottleShake.h"
#include "board/BottleView.h"
#include "board/LevelView.h"
#include "core/BottleConfig.h"
#include "core/ColorObject.h"
#include "core/LevelConfig.h"
#include "data/SavedDataBoolObject.h"
#include "data/SavedDataIntObject.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/image/Image.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShaderLibrary.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "game/BottleArt.h"
#include "game/GameInterface.h"
#include "game/GameServices.h"
#include "game/GameSound.h"
#include "game/InterfaceArt.h"
#include "game/PictureCache.h"
#include "game/ScreenFit.h"
#include "levels/AutoGenerateBottle.h"
#include "levels/BottlesGenerator.h"
#include "levels/GenerateBottleFromFile.h"
#include "levels/LevelController.h"
#include "levels/LevelDifficultCalculate.h"
#include "levels/LevelDifficultTextView.h"
#include "levels/LevelDifficultView.h"
#include "levels/LevelFile.h"
#include "levels/LevelGenerator.h"
#include "levels/SolverPuzzle.h"
#include "levels/solver/Solver.h"
#include "presentation/BottleAreaCalculationData.h"
#include "presentation/BoundPoints.h"
#include "presentation/ParticleView.h"
#include "presentation/WaterMeshView.h"
#include "presentation/WaterParticleGenerator.h"
#include "presentation/WaterParticleView.h"
#include "ui/CameraFit.h"
#include "ui/RectTouchHelper.h"
#include "ui/VibrateManager.h"

#include <algorithm>
#include <cmath>
#include <stop_token>
#include <string>
#include <utility>

namespace decant {
namespace {

constexpr const char* kCelebrationFile = "particles/celebration.json";
constexpr const char* kStreamShader = "stream";
constexpr const char* kLiquidShader = "liquid";
// The glass and the lid are coloured pictures whose renderers are never tinted: the texture alone spares
// a software rasteriser the tint's multiplies on every pixel they cover.
constexpr const char* kGlassShader = "texture";
constexpr const char* kTiltTableFile = "bottle/tilt-table.txt";

constexpr int kBackgroundSortingOrder = -1000;
// The background's shader: its mesh's corner colours and nothing else.
constexpr const char* kBackgroundShader = "vertexcolor";
// The difficulty pips: their picture, size and spacing in world units, and how far below the top
// of the design screen they sit.
constexpr int kPipPixels = 32;
constexpr float kPipSize = 0.28f;
constexpr float kPipSpacing = 0.42f;
constexpr float kPipsBelowTop = 1.9f; // under the HUD's difficulty label, inside the band left for the HUD
// The camera's clear, should any frame show past the background: the background's darkest colour.
constexpr engine::Color kClearColor{0.04f, 0.05f, 0.095f, 1.0f};
constexpr engine::Color kClearWhite{1.0f, 1.0f, 1.0f, 0.0f};
// The tap rectangle reaches this far beyond the glass on each side.
constexpr float kTouchMargin = 0.1f;
// The water stream: its width at full flow and the distance between its samples, in world units.
// Drawn at the bottles' body order: after every resting bottle's liquid (it is made later), under
// their glass, under a lifted bottle.
constexpr float kStreamLineSize = 0.12f;
constexpr float kStreamMinSpacePoint = 0.05f;
constexpr int kStreamSortingOrder = 0;

// A procedurally dealt level is kept only when the solver proves it can be won; a board too large
// to settle within this many states is kept as well (large deals with two empty bottles are
// practically always solvable, and a level must not keep the player waiting long). The search runs
// off the frame; the board appears when the answer does.
constexpr std::size_t kProceduralProofStates = 200'000;

SavedDataBoolObject* MakeSwitch(engine::AssetRegistry& assets, const std::string& key,
                                engine::Object& storage) {
    auto* value = assets.Create<SavedDataBoolObject>(key);
    value->dataKey = key;
    value->sourceData.objTarget = &storage;
    return value;
}

// The pictures every bottle shares, drawn once from the outline.
struct BottleSprites {
    std::shared_ptr<engine::Sprite> body;
    std::shared_ptr<engine::Sprite> border;
    std::shared_ptr<engine::Sprite> lid;
};

std::shared_ptr<engine::Sprite> SpriteOf(const engine::Image& image, std::string name, float pixelsPerUnit) {
    return engine::Sprite::Create(engine::Texture2D::FromImage(image, std::move(name)), pixelsPerUnit);
}

// A bottle picture is drawn as a mesh of where it can show, grown for the filtering between texels
// (a sample reads texels up to one away) and kept inside the sprite's rectangle, so its transparent
// rest costs no fill. A mesh the sprite refuses leaves it its quad, which shows the same.
void FitToReach(engine::Sprite* sprite, const RowProfile& reach, float pixelsPerUnit) {
    if (!sprite) return;
    constexpr float kFilterTexels = 1.25f; // one texel, and a quarter for rounding
    const RowProfile grown = reach.Grown(kFilterTexels / pixelsPerUnit);
    // Sides pushed out by a few texels let the bands grow tall: each triangle has a setup cost of its
    // own, which at small sizes outweighs the few pixels the push adds (measured at 1080x1920 and
    // 540x960 in bench_game_frame).
    constexpr float kBandPushTexels = 3.0f;
    const engine::Vec2 lo = sprite->LocalMin();
    const engine::Vec2 hi = sprite->LocalMax();
    RowProfile::Triangles mesh = grown.Clipped(lo, hi).ToBands(kBandPushTexels / pixelsPerUnit, lo, hi);
    if (mesh.indices.empty()) return;
    if (auto fitted = sprite->SetPolygon(std::move(mesh.positions), std::move(mesh.indices)); !fitted)
        engine::Log::Warning("Game", "{0}; drawing its whole rectangle", fitted.Error().message);
}

// The body, the border and the lid, from the picture folder when it holds them for this shape at this
// scale; a shape without a file to key it by is drawn every time.
std::vector<engine::Image> BottlePictures(const BottleShape& shape, float pixelsPerUnit,
                                          const PictureCache& cache, const std::string& shapeFile) {
    const auto draw = [&shape, pixelsPerUnit] {
        BottleArt::Glass glass = BottleArt::GlassPictures(shape, pixelsPerUnit);
        std::vector<engine::Image> pictures;
        pictures.push_back(std::move(glass.body));
        pictures.push_back(std::move(glass.border));
        pictures.push_back(BottleArt::Lid(shape, pixelsPerUnit));
        return pictures;
    };
    if (shapeFile.empty()) return draw();
    return cache.Get("bottle", PictureCache::Hash(pixelsPerUnit, PictureCache::Hash(shapeFile)), 3, draw);
}

// The interface's atlas, kept like the other pictures (its code is part of the picture code key).
engine::Image InterfacePicture(const PictureCache& cache) {
    const std::uint64_t key = PictureCache::Hash(static_cast<float>(InterfaceArt::kDefaultCellSize), 0);
    std::vector<engine::Image> picture = cache.Get("interface", key, 1, [] {
        std::vector<engine::Image> drawn;
        drawn.push_back(InterfaceArt::Atlas().image);
        return drawn;
    });
    return std::move(picture[0]);
}

BottleSprites MakeBottleSprites(const BottleShape& shape, float pixelsPerUnit,
                                const std::vector<engine::Image>& pictures) {
    BottleSprites sprites;
    sprites.body = SpriteOf(pictures[0], "BottleBody", pixelsPerUnit);
    sprites.border = SpriteOf(pictures[1], "BottleBorder", pixelsPerUnit);
    sprites.lid = SpriteOf(pictures[2], "BottleLid", pixelsPerUnit);
    FitToReach(sprites.body.get(), BottleArt::BodyReach(shape, pixelsPerUnit), pixelsPerUnit);
    FitToReach(sprites.border.get(), BottleArt::BorderReach(shape, pixelsPerUnit), pixelsPerUnit);
    FitToReach(sprites.lid.get(), BottleArt::LidReach(shape, pixelsPerUnit), pixelsPerUnit);
    return sprites;
}

engine::Transform& AddMarker(engine::Scene& scene, engine::GameObject& root, const char* name,
                             engine::Vec2 at) {
    engine::Transform& marker = scene.CreateGameObject(name, &root.transform()).transform();
    marker.SetLocalPosition({at.x, at.y, 0.0f});
    return marker;
}

// A bottle's touch rectangle asks the interface first: a press on a button or a popup's blocker is
// the interface's. Without an event system nothing counts as interface.
RectTouchHelper::InterfaceRaycast InterfaceRaycast(engine::EventSystem* events) {
    if (events == nullptr) return {};
    return [events = engine::Handle<engine::EventSystem>(events)](engine::Vec2 screen) {
        const engine::EventSystem* system = events.Get();
        return system != nullptr && system->IsPointerOverUi(screen);
    };
}

// What every bottle shares: its tuning, the pictures, the liquid material, the tilt table.
struct BottleParts {
    const BottleConfig* config = nullptr;
    engine::Input* input = nullptr;
    engine::EventSystem* eventSystem = nullptr;
    BottleShape shape;
    BottleSprites sprites;
    std::shared_ptr<engine::Material> liquidMaterial;
    std::shared_ptr<engine::Material> glassMaterial;
    const BottleAreaCalculationData* areaData = nullptr;
    // The pouring sound; nullptr: silent bottles.
    const GameSound* sound = nullptr;
};

const engine::PrefabOf<BottleView>* MakeBottlePrefab(engine::AssetRegistry& assets, BottleParts parts) {
    return assets.Create<engine::PrefabOf<BottleView>>(
        "Bottle", "Bottle",
        [parts = std::move(parts)](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
            const BottleShape& shape = parts.shape;
            engine::GameObject& root = scene.CreateGameObject("Bottle", parent);
            auto& bottle = root.AddComponent<BottleView>(*parts.config);
            // The body's picture is the inside of the glass; the shared liquid material colours it.
            auto& body = root.AddComponent<engine::SpriteRenderer>();
            body.SetSprite(parts.sprites.body);
            body.SetSharedMaterial(parts.liquidMaterial);
            // Without its shader the mask would show as a white silhouette; the glass alone is better.
            if (!parts.liquidMaterial) body.SetColor(kClearWhite);
            bottle.spriteRenderer = &body;

            // The lid is made before the border, so at the same order the glass lip covers its foot.
            engine::GameObject& lidObject = scene.CreateGameObject("Lid", &root.transform());
            lidObject.transform().SetLocalPosition({shape.lid.x, shape.lid.y, 0.0f});
            auto& lidRenderer = lidObject.AddComponent<engine::SpriteRenderer>();
            lidRenderer.SetSprite(parts.sprites.lid);
            lidRenderer.SetSharedMaterial(parts.glassMaterial);
            lidRenderer.SetSortingOrder(1);
            lidObject.SetActive(false);
            bottle.lidView = &lidObject;

            engine::GameObject& borderObject = scene.CreateGameObject("Border", &root.transform());
            auto& border = borderObject.AddComponent<engine::SpriteRenderer>();
            border.SetSprite(parts.sprites.border);
            border.SetSharedMaterial(parts.glassMaterial);
            border.SetSortingOrder(1);
            bottle.borderView = &border;

            bottle.bottleCenterTransform = &AddMarker(scene, root, "Center", shape.center);
            bottle.orificeCenter = &AddMarker(scene, root, "Orifice", shape.orifice);
            for (std::size_t i = 0; i < shape.drops.size(); ++i) {
                const std::string name = shape.drops.size() == 2 ? (i == 0 ? "Drop Left" : "Drop Right")
                                                                 : "Drop " + std::to_string(i);
                bottle.dropTransforms.push_back(&AddMarker(scene, root, name.c_str(), shape.drops[i]));
            }
            bottle.boundPoints = &root.AddComponent<BoundPoints>(shape.outline);
            bottle.areaData = parts.areaData;
            if (parts.sound != nullptr) parts.sound->AddPourSound(bottle);
            auto& touch = root.AddComponent<RectTouchHelper>();
            touch.size = {shape.size.x + 2.0f * kTouchMargin, shape.size.y + 2.0f * kTouchMargin};
            touch.input = parts.input;
            touch.interfaceRaycast = InterfaceRaycast(parts.eventSystem);
            bottle.touchCollider = &touch;
            // A refused pour shakes the bottle.
            root.AddComponent<BottleShake>();
            return root;
        });
}

// The design screen's size in world units: the area the camera keeps in view, and the background's.
engine::Vec2 ReferenceSize(const GameConfig::Layout& layout) {
    return {layout.designWidth / layout.pixelsPerUnit, layout.designHeight / layout.pixelsPerUnit};
}

// Behind everything, filling the reference screen until the camera's first fit scales it to the view:
// a coarse mesh coloured at its corners, opaque, so it is drawn without blending or a texture. A run
// that draws nothing gets the renderer without its mesh.
void MakeBackground(engine::Scene& scene, const GameConfig::Layout& layout, Pictures pictures,
                    engine::ShaderLibrary& shaders) {
    engine::GameObject& object = scene.CreateGameObject("Background");
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SetSortingOrder(kBackgroundSortingOrder);
    if (std::shared_ptr<engine::Material> material =
            shaders.CreateMaterial(kBackgroundShader, "Background")) {
        material->SetBlend(engine::BlendMode::Opaque);
        renderer.SetSharedMaterial(std::move(material));
    }
    if (pictures == Pictures::Make) renderer.SetMesh(BottleArt::BackgroundMesh(ReferenceSize(layout)));
}

// Stretches the background, centred on the camera, over exactly its whole view, so no window shape
// shows past it. Stretched rather than cropped: the background is a soft gradient from a lighter top
// to a darker bottom, which a landscape window keeps whole this way, where a crop would show only its
// middle third.
void FillView(engine::Transform& background, const engine::Camera& camera, engine::Vec2 pictureSize) {
    const float viewHeight = 2.0f * camera.OrthographicSize();
    const float viewWidth = viewHeight * camera.Aspect();
    const engine::Vec3 centre = camera.transform().Position();
    background.SetPosition({centre.x, centre.y, 0.0f});
    background.SetLocalScale({viewWidth / pictureSize.x, viewHeight / pictureSize.y, 1.0f});
}

// The camera's fit to the screen's shape, over the reference area; the background follows each fit.
// The background is made at the reference size.
CameraFixAspect& MakeCameraFit(engine::Scene& scene, engine::Camera& camera,
                               const GameConfig::Layout& layout) {
    const engine::Vec2 reference = ReferenceSize(layout);
    engine::GameObject& cameraObject = camera.gameObject();
    // Inactive while wired: the fit made at enable must see its camera and its listeners.
    cameraObject.SetActive(false);
    auto& fit = cameraObject.AddComponent<CameraFixAspect>();
    fit.cam = &camera;
    fit.referenceWorldSize = reference;
    fit.match = MatchForScreen(camera.PixelSize(), reference);
    if (engine::GameObject* background = scene.FindRoot("Background")) {
        engine::Transform* transform = &background->transform();
        const engine::Camera* fitted = &camera;
        fit.SubscribeOnFit([transform, fitted, reference] { FillView(*transform, *fitted, reference); });
    }
    cameraObject.SetActive(true);
    return fit;
}

// Difficulty shown as pips at the top of the screen: one for Easy up to four for VeryHard, in colours
// from calm to hot. One label element per difficulty; the view shows the one of the level on screen.
void MakeDifficultyPips(engine::Scene& scene, const GameConfig::Layout& layout, LevelController& controller,
                        Pictures pictures) {
    struct Pips {
        LevelDifficult difficult;
        const char* name;
        engine::Color color;
    };
    constexpr Pips kPips[] = {
        {LevelDifficult::Easy, "Easy", {0.49f, 0.85f, 0.49f, 1.0f}},
        {LevelDifficult::Normal, "Normal", {0.38f, 0.75f, 0.96f, 1.0f}},
        {LevelDifficult::Hard, "Hard", {1.0f, 0.72f, 0.30f, 1.0f}},
        {LevelDifficult::VeryHard, "VeryHard", {1.0f, 0.42f, 0.42f, 1.0f}},
    };
    const float top = layout.designHeight / layout.pixelsPerUnit / 2.0f;
    const auto dot = pictures == Pictures::Make
                         ? SpriteOf(BottleArt::Dot(kPipPixels), "Pip", kPipPixels / kPipSize)
                         : nullptr;
    engine::GameObject& area = scene.CreateGameObject("Difficulty");
    area.transform().SetPosition({0.0f, top - kPipsBelowTop, 0.0f});
    area.SetActive(false); // wired first, then enabled: the view refreshes when it becomes active
    for (const Pips& pips : kPips) {
        engine::GameObject& label = scene.CreateGameObject(pips.name, &area.transform());
        label.AddComponent<LevelDifficultTextView>().levelDifficult = pips.difficult;
        const int count = static_cast<int>(pips.difficult) + 1;
        for (int i = 0; i < count; ++i) {
            engine::GameObject& pip = scene.CreateGameObject("Pip", &label.transform());
            const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * kPipSpacing;
            pip.transform().SetLocalPosition({x, 0.0f, 0.0f});
            auto& renderer = pip.AddComponent<engine::SpriteRenderer>();
            renderer.SetSprite(dot);
            renderer.SetColor(pips.color);
        }
        label.SetActive(false);
    }
    area.AddComponent<LevelDifficultView>().levelController = &controller;
    area.SetActive(true);
}

// The pictures the celebration effects name, read once; a file that cannot be read is logged by the
// reader and its effect draws plain squares.
std::map<std::string, std::shared_ptr<engine::Sprite>>
LoadParticleSprites(const CelebrationConfig& celebration, const std::filesystem::path& assetsDirectory) {
    std::map<std::string, std::shared_ptr<engine::Sprite>> sprites;
    for (const ParticleEffect* effect :
         {&celebration.bottleCompleted, &celebration.bottleShuffle, &celebration.levelCompleted,
          &celebration.levelCompleteBursts.effect}) {
        if (effect->sprite.empty() || sprites.contains(effect->sprite)) continue;
        std::shared_ptr<engine::Texture2D> texture =
            engine::Texture2D::LoadPng(assetsDirectory / effect->sprite);
        if (!texture) continue;
        // One unit across, so a particle's size is its size in world units.
        const float pixelsPerUnit = static_cast<float>(texture->Width());
        sprites.emplace(effect->sprite, engine::Sprite::Create(std::move(texture), pixelsPerUnit));
    }
    return sprites;
}

void AddParticleViews(engine::Scene& scene, LevelView& board, const CelebrationConfig& celebration,
                      const std::map<std::string, std::shared_ptr<engine::Sprite>>& sprites) {
    const auto make = [&scene, &board, &sprites](const char* name, const ParticleEffect& effect) {
        engine::GameObject& object = scene.CreateGameObject(name, &board.transform());
        auto& system = object.AddComponent<engine::ParticleSystem>();
        effect.ApplyTo(system);
        if (const auto found = sprites.find(effect.sprite); found != sprites.end())
            system.SetSprite(found->second);
        auto& view = object.AddComponent<ParticleView>();
        view.ps = engine::Handle<engine::ParticleSystem>(system);
        return &view;
    };
    board.bottleCongratsParticleView = make("BottleCongrats", celebration.bottleCompleted);
    board.bottleShuffleParticleView = make("BottleShuffle", celebration.bottleShuffle);
    board.levelCongratsParticleView = make("LevelCongrats", celebration.levelCompleted);
}

bool ProvedOrTooLargeToProve(const BottlesData& data, int fullWeight, std::stop_token stop) {
    solver::Options options;
    options.maxStates = kProceduralProofStates;
    options.measureDeadEnds = false;
    // A stopped search answers Unknown, read as accepted; nobody waits for that answer any more.
    options.stop = std::move(stop);
    return solver::Solve(solver::FromBottlesData(data, fullWeight), options).verdict !=
           solver::Verdict::Unsolvable;
}

const engine::PrefabOf<WaterParticleView>*
MakeStreamPrefab(engine::AssetRegistry& assets, const std::shared_ptr<engine::Material>& material) {
    return assets.Create<engine::PrefabOf<WaterParticleView>>(
        "WaterStream", "WaterStream",
        [material](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& root = scene.CreateGameObject("WaterStream", parent);
            auto& view = root.AddComponent<WaterParticleView>();
            view.lineSize = kStreamLineSize;
            engine::GameObject& meshObject = scene.CreateGameObject("Mesh", &root.transform());
            auto& mesh = meshObject.AddComponent<WaterMeshView>();
            auto& renderer = meshObject.AddComponent<engine::MeshRenderer>();
            renderer.SetSharedMaterial(material);
            renderer.SetSortingOrder(kStreamSortingOrder);
            mesh.meshRenderer = &renderer;
            mesh.minSpacePoint = kStreamMinSpacePoint;
            mesh.minSize = kStreamLineSize;
            mesh.maxSize = kStreamLineSize;
            view.waterMeshView = &mesh;
            return root;
        });
}

// What a level template is made from; copied into the template so that it needs nothing else.
struct TemplateParts {
    Game::Parts game;
    const engine::PrefabOf<BottleView>* bottlePrefab = nullptr;
    const engine::PrefabOf<WaterParticleView>* streamPrefab = nullptr;
    std::vector<LevelFile> levelFiles;
    const GameSound* sound = nullptr;
    // Buzzes for a refused pour and a won level; nullptr: none.
    VibrateManager* vibrate = nullptr;
};

const engine::PrefabOf<LevelView>* MakeLevelTemplate(engine::AssetRegistry& assets,
                                                     GameConfig::LevelSource source, TemplateParts parts) {
    const bool fromFiles = source == GameConfig::LevelSource::File;
    return assets.Create<engine::PrefabOf<LevelView>>(
        fromFiles ? "Level From File" : "Level Procedural", "Level",
        [parts = std::move(parts), fromFiles](engine::Scene& scene,
                                              engine::Transform* parent) -> engine::GameObject& {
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
            if (const GameSound* sound = parts.sound) {
                board.onCancelTransfer.AddListener([sound] { sound->PlayEffect("refused"); });
                board.OnLevelCompleted().Subscribe([sound] { sound->PlayEffect("complete"); });
            }
            if (VibrateManager* vibrate = parts.vibrate) {
                board.onCancelTransfer.AddListener([vibrate] { vibrate->VibrateLevel50(); });
                board.OnLevelCompleted().Subscribe([vibrate] { vibrate->VibrateLevel200(); });
            }

            auto& difficulty = root.AddComponent<LevelDifficultCalculate>();
            for (const GameConfig::DifficultyBand& band : config.difficulty)
                difficulty.data.push_back({band.bottleCount, band.difficult});
            difficulty.AttachTo(board);
            if (parts.game.celebration)
                AddParticleViews(scene, board, *parts.game.celebration, parts.game.particleSprites);
            engine::GameObject& streams = scene.CreateGameObject("WaterStreams", &root.transform());
            auto& streamGenerator = streams.AddComponent<WaterParticleGenerator>();
            streamGenerator.waterParticleViewTemplate = parts.streamPrefab;
            board.waterParticleGenerator = &streamGenerator;

            engine::GameObject& bottlesObject = scene.CreateGameObject("Bottles", &root.transform());
            bottlesObject.transform().SetLocalPosition(
                {config.layout.position.x, config.layout.position.y, 0.0f});
            // The rows and the bottles in them at the layout's scale; the lift and the pour keep
            // their heights in world units.
            bottlesObject.transform().SetLocalScale({config.layout.scale, config.layout.scale, 1.0f});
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
                // Runs on the background worker: it reads only its arguments.
                dealer.acceptLevel = [fullWeight](const BottlesData& data, std::stop_token stop) {
                    return ProvedOrTooLargeToProve(data, fullWeight, std::move(stop));
                };
                board.init.AddListener(dealer, [&dealer] { dealer.Init(); });
                board.actionAddBottle.AddListener(layout, [&layout] { layout.GenerateAndUpdatePosition(); });
            }
            return root;
        });
}

} // namespace

std::optional<Game::Sources> Game::Read(const std::filesystem::path& assetsDirectory, Pictures pictures,
                                        std::optional<std::filesystem::path> pictureFolder) {
    std::optional<GameConfig> config = GameConfig::Load(assetsDirectory);
    if (!config) return std::nullopt;
    std::optional<std::string> shapeText = BottleShape::ReadText(assetsDirectory);
    if (!shapeText) return std::nullopt;
    std::optional<BottleShape> shape =
        BottleShape::Parse(*shapeText, (assetsDirectory / BottleShape::kFile).string());
    if (!shape) return std::nullopt;
    Sources sources{std::move(*config),
                    CelebrationConfig::Load(assetsDirectory / kCelebrationFile),
                    std::move(*shape),
                    assetsDirectory,
                    pictures,
                    std::move(pictureFolder),
                    std::move(*shapeText)};
    if (pictures == Pictures::Make) sources.drawn = DrawPictures(sources);
    return sources;
}

Game::Drawn Game::DrawPictures(const Sources& sources) {
    const PictureCache cache(sources.pictureFolder);
    const float pixelsPerUnit = sources.config.layout.pixelsPerUnit;
    return {BottlePictures(sources.bottleShape, pixelsPerUnit, cache, sources.bottleShapeFile),
            InterfacePicture(cache)};
}

Game* Game::Build(engine::Scene& scene, engine::AssetRegistry& assets, engine::Input* input,
                  const std::filesystem::path& assetsDirectory, engine::Object& storage, Pictures pictures,
                  std::optional<std::filesystem::path> pictureFolder, engine::ShaderLibrary* shaders) {
    std::optional<Sources> sources = Read(assetsDirectory, pictures, std::move(pictureFolder));
    if (!sources) return nullptr;
    sources->shaders = shaders;
    return Build(scene, assets, input, std::move(*sources), storage);
}

Game* Game::Build(engine::Scene& scene, engine::AssetRegistry& assets, engine::Input* input, Sources sources,
                  engine::Object& storage) {
    Drawn drawn;
    if (sources.pictures == Pictures::Make)
        drawn = sources.drawn ? std::move(*sources.drawn) : DrawPictures(sources);
    Parts parts;
    parts.config = std::move(sources.config);
    parts.celebration = std::move(sources.celebration);
    parts.bottleShape = std::move(sources.bottleShape);
    parts.pictures = sources.pictures;
    if (parts.celebration && parts.pictures == Pictures::Make)
        parts.particleSprites = LoadParticleSprites(*parts.celebration, sources.assetsDirectory);
    std::optional<engine::ShaderLibrary> ownShaders;
    engine::ShaderLibrary& shaders =
        sources.shaders ? *sources.shaders : ownShaders.emplace(sources.assetsDirectory);
    parts.streamMaterial = shaders.CreateMaterial(kStreamShader, "WaterStream");
    parts.liquidMaterial = shaders.CreateMaterial(kLiquidShader, "Liquid");
    parts.glassMaterial = shaders.CreateMaterial(kGlassShader, "Glass");
    parts.plainMaterial = shaders.CreateMaterial("color", "Plain");
    if (parts.plainMaterial) parts.plainMaterial->SetBlend(engine::BlendMode::Opaque);
    parts.areaData = BottleAreaCalculationData::Load(assets, sources.assetsDirectory / kTiltTableFile);
    parts.input = input;
    auto& events = scene.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    events.input = input;
    parts.eventSystem = &events;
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
    camera.SetBackgroundColor(kClearColor);
    cameraObject.transform().SetPosition({0.0f, 0.0f, -10.0f});
    parts.camera = &camera;
    MakeBackground(scene, cfg.layout, parts.pictures, shaders);
    parts.cameraFit = &MakeCameraFit(scene, camera, cfg.layout);
    MakeDifficultyPips(scene, cfg.layout, *parts.levelController, parts.pictures);

    auto& game = scene.CreateGameObject("Game").AddComponent<Game>(std::move(parts));
    game.MakeGenerator(assets, drawn.bottle);
    game.MakeInterface(assets, sources.assetsDirectory, std::move(drawn.interface));
    return &game;
}

Game::Game(Parts parts) : _parts(std::move(parts)) {
}

Game::~Game() = default;

void Game::MakeGenerator(engine::AssetRegistry& assets, const std::vector<engine::Image>& bottlePictures) {
    TemplateParts templateParts;
    templateParts.game = _parts;
    templateParts.streamPrefab = MakeStreamPrefab(assets, _parts.streamMaterial);
    templateParts.sound = GameSound::Find(assets);
    if (const GameServices* services = GameServices::Find(assets))
        templateParts.vibrate = services->vibrateManager;
    BottleParts bottle;
    bottle.config = _parts.bottleConfig;
    bottle.input = _parts.input;
    bottle.eventSystem = _parts.eventSystem;
    bottle.shape = _parts.bottleShape;
    if (bottlePictures.size() == 3)
        bottle.sprites =
            MakeBottleSprites(_parts.bottleShape, _parts.config.layout.pixelsPerUnit, bottlePictures);
    bottle.liquidMaterial = _parts.liquidMaterial;
    bottle.glassMaterial = _parts.glassMaterial;
    bottle.areaData = _parts.areaData;
    bottle.sound = templateParts.sound;
    templateParts.bottlePrefab = MakeBottlePrefab(assets, std::move(bottle));
    for (const std::filesystem::path& path : _parts.config.levelFiles)
        templateParts.levelFiles.push_back({path.stem().string(), path});

    engine::GameObject& object = scene().CreateGameObject("LevelGenerator", &transform());
    auto& generator = object.AddComponent<LevelGenerator>();
    generator.levelIndex = _parts.levelIndex;
    for (const GameConfig::LevelSource source : _parts.config.levelViews)
        generator.levelViews.push_back(MakeLevelTemplate(assets, source, templateParts));
    LevelController* controller = _parts.levelController;
    generator.onInit.AddListener(
        *this, [controller](ILevelGenerator& g) { controller->OnLevelGeneratorInitialized(g); });
    generator.onLevelLoaded.AddListener(
        *this, [controller](ILevelView& board) { controller->OnLevelLoaded(board); });
    // No level-complete popup yet: the board's completion delay is the pause between levels.
    generator.levelCompletedHandler = [](LevelGenerator& g) { g.NextLevel(); };
    _generator = &generator;
}

void Game::MakeInterface(engine::AssetRegistry& assets, const std::filesystem::path& assetsDirectory,
                         engine::Image atlasPicture) {
    GameInterface::Parts ui;
    ui.controller = _parts.levelController;
    ui.generator = _generator;
    ui.levelIndex = _parts.levelIndex;
    ui.eventSystem = _parts.eventSystem;
    ui.drawn = _parts.pictures == Pictures::Make;
    ui.atlasPicture = std::move(atlasPicture);
    ui.plainMaterial = _parts.plainMaterial;
    ui.assetsDirectory = assetsDirectory;
    const GameSound* sound = GameSound::Find(assets);
    if (sound != nullptr) {
        ui.soundOn = sound->soundOn;
        ui.musicOn = sound->musicOn;
    }
    if (const GameServices* services = GameServices::Find(assets)) {
        ui.vibrateOn = services->vibrateOn;
        ui.share = services->shareConfig;
        ui.rate = services->rateConfig;
    }
    std::function<void()> click;
    if (sound != nullptr) click = [sound] { sound->PlayEffect("click"); };
    const GameInterface::Authored authored = GameInterface::ReadAuthored(assetsDirectory);
    ui.buttonTemplates = GameInterface::MakeButtonTemplates(assets, authored, std::move(click));
    ui.input = _parts.input;
    ui.logUnlockHoldSeconds = authored.logUnlockHoldSeconds;
    _interface = &GameInterface::Build(scene(), assets, std::move(ui));
}

bool Game::FitToScreen(engine::ScreenSize screen) {
    if (screen.width <= 0 || screen.height <= 0) return false;
    CameraFixAspect& fit = *_parts.cameraFit;
    _parts.camera->SetPixelSize(screen);
    fit.match = MatchForScreen(screen, fit.referenceWorldSize);
    fit.UpdateView();
    return true;
}

void Game::FollowScreen(engine::Runtime& runtime) {
    FitToScreen(runtime.GameAreaSize());
    runtime.OnResized.Subscribe(*this, [this](engine::ScreenSize screen) { FitToScreen(screen); });
}

LevelView* Game::Board() const {
    return _generator ? _generator->CurrentLevel() : nullptr;
}

void Game::Update() {
    if (_parts.input == nullptr || _generator == nullptr) return;
    const engine::Input& input = *_parts.input;
    LevelController& controller = *_parts.levelController;
    if (input.KeyDownThisFrame(engine::Key::U) || input.KeyDownThisFrame(engine::Key::Backspace))
        controller.Undo();
    if (input.KeyDownThisFrame(engine::Key::S)) controller.ShuffleColor();
    if (input.KeyDownThisFrame(engine::Key::A)) controller.AddBottle();
    if (input.KeyDownThisFrame(engine::Key::D)) controller.EnableAddDiffColor();
    if (input.KeyDownThisFrame(engine::Key::R))
        controller.ResetLevel();
    else if (input.KeyDownThisFrame(engine::Key::N))
        _generator->SkipLevel();
    else if (input.KeyDownThisFrame(engine::Key::P))
        _generator->PreviousLevel();
}

} // namespace decant
