#pragma once
// The game as the program plays it: makes the shared assets from the authored data (game.json and
// the palette), the bottle and level templates, the camera, the background, the level generator with
// the level controller, and serves the keys. The generator builds the level of the saved index in its
// first frame and moves to the next level when a board is won; the index survives restarts.
//
// The bottle comes from bottle/bottle.json: its pictures are drawn from the outline once at start
// (BottleArt), its body is drawn by the shared "liquid" material with the tilt table
// bottle/tilt-table.txt, and the board's water streams by the "stream" material. A shader or table
// that cannot be loaded is logged and the game goes on without it (no liquid, upright layers).
// A run that draws nothing (headless, Pictures::Skip) makes no picture at all: the bottles, the
// background, the pips and the particles keep their renderers, without sprites or meshes. Given a picture
// folder, the bottle's pictures and the interface's are kept there between runs (PictureCache), the
// bottle's keyed by the shape file's bytes, so a later start reads them instead of drawing them. The
// background is a coarse mesh coloured at its corners, made in no time: it is never stored.
//
// The view fills the window whatever its shape: the camera's fit (CameraFixAspect, with the match of
// ScreenFit.h) keeps the whole reference area of layout.designWidth x designHeight in view, and the
// background is stretched after every fit over the whole view. FitToScreen() refits for a new
// window size; FollowScreen() does it now and on every resize of a runtime's window.
//
// Until the level-complete popup exists, winning a board goes to the next level as soon as the
// board's own completion delay is over.
//
// Keys: U or Backspace undo, S shuffle, A the extra bottle, D the different-colour permission,
// R the level again from its start, N skip to the next level, P the previous level.

#include "engine/core/Component.h"
#include "engine/image/Image.h"
#include "engine/render/ScreenSize.h"
#include "game/BottleShape.h"
#include "game/GameConfig.h"
#include "presentation/CelebrationConfig.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AssetRegistry;
class Camera;
class EventSystem;
class Input;
class Material;
class Object;
class Runtime;
class Scene;
class ShaderLibrary;
class Sprite;
} // namespace engine

namespace decant {

class BottleAreaCalculationData;
class BottleConfig;
class BottleView;
class GameInterface;
class CameraFixAspect;
class ColorObject;
class LevelConfig;
class LevelController;
class LevelGenerator;
class LevelView;
class SavedDataBoolObject;
class SavedDataIntObject;

// Whether anything will draw the scene, so whether its pictures are worth making.
enum class Pictures { Make, Skip };

class Game : public engine::Component {
public:
    // Everything the templates and the generator are made from; the pointers are shared assets of
    // the registry, alive for the run.
    struct Parts {
        GameConfig config;
        std::optional<CelebrationConfig> celebration;
        BottleShape bottleShape;
        Pictures pictures = Pictures::Make;
        // The particle effects' pictures by the file name the effects give.
        std::map<std::string, std::shared_ptr<engine::Sprite>> particleSprites;
        // The water stream's material: a band of its "_Color" with soft edges.
        std::shared_ptr<engine::Material> streamMaterial;
        // The bottles' one liquid material (each bottle's values go into its own property block) and
        // the bottle shape's tilt table; nullptr when its file cannot be used (logged).
        std::shared_ptr<engine::Material> liquidMaterial;
        // The glass and the lid: their pictures as they are, untinted, blended; nullptr draws them with the
        // default sprite material, which shows the same.
        std::shared_ptr<engine::Material> glassMaterial;
        // Plain colour without blending: the interface's opaque panel centres.
        std::shared_ptr<engine::Material> plainMaterial;
        const BottleAreaCalculationData* areaData = nullptr;
        const BottleConfig* bottleConfig = nullptr;
        std::vector<const ColorObject*> colors; // palette order
        const LevelConfig* levelConfig = nullptr;
        SavedDataIntObject* levelIndex = nullptr;
        SavedDataBoolObject* enableDiffColor = nullptr;
        SavedDataBoolObject* canAddBottle = nullptr;
        SavedDataBoolObject* showHelpObject = nullptr;
        LevelController* levelController = nullptr;
        engine::Camera* camera = nullptr;
        // Fits the camera to the screen's shape; on the camera's object.
        CameraFixAspect* cameraFit = nullptr;
        engine::Input* input = nullptr;
        // Routes the pointer and the keys to the interface; a tap it takes never reaches a bottle.
        engine::EventSystem* eventSystem = nullptr;
    };

    // Reads the assets and makes the game; the first level is built in the next frame. `storage`
    // keeps the saved values: an object implementing IDataStorage that lives for the run. `input`
    // may be nullptr (no keys, no taps). Nothing, with the reason logged, when the assets cannot be
    // used.
    static Game* Build(engine::Scene& scene, engine::AssetRegistry& assets, engine::Input* input,
                       const std::filesystem::path& assetsDirectory, engine::Object& storage,
                       Pictures pictures = Pictures::Make,
                       std::optional<std::filesystem::path> pictureFolder = std::nullopt,
                       engine::ShaderLibrary* shaders = nullptr);
    // The pictures drawn in code: the bottle's body, border and lid, and the interface's atlas.
    struct Drawn {
        std::vector<engine::Image> bottle;
        engine::Image interface; // the interface's atlas (InterfaceArt)
    };
    // What Build reads from the assets folder; tests may hand in their own.
    struct Sources {
        GameConfig config;
        std::optional<CelebrationConfig> celebration;
        BottleShape bottleShape;
        // Where the particle pictures and the shaders are found.
        std::filesystem::path assetsDirectory;
        Pictures pictures = Pictures::Make;
        // Where the drawn pictures are kept between runs, and the bytes of the bottle shape's file,
        // which key its pictures (a shape made in code has none: drawn every time).
        std::optional<std::filesystem::path> pictureFolder;
        std::string bottleShapeFile;
        // The runtime's shader library, alive for the run, so that a shader its renderer already
        // uses ("sprite") is compiled once; nullptr: the game loads its own from assetsDirectory.
        engine::ShaderLibrary* shaders = nullptr;
        // The pictures, when read ahead; else Build draws them (or reads them from the folder).
        std::optional<Drawn> drawn = std::nullopt;
    };
    static Game* Build(engine::Scene& scene, engine::AssetRegistry& assets, engine::Input* input,
                       Sources sources, engine::Object& storage);
    // Everything Build reads from the assets and the picture folder, the pictures included when they
    // are to be made. It touches no scene, renderer or shared state, so it may run on another thread
    // while the window opens. Nothing, with the reason logged, when the assets cannot be used.
    static std::optional<Sources> Read(const std::filesystem::path& assetsDirectory, Pictures pictures,
                                       std::optional<std::filesystem::path> pictureFolder = std::nullopt);
    // The pictures of those sources, from their picture folder when it holds them.
    static Drawn DrawPictures(const Sources& sources);

    explicit Game(Parts parts);
    ~Game() override;

    LevelGenerator& Generator() const { return *_generator; }
    LevelController& Controller() const { return *_parts.levelController; }
    // The board on screen, or nullptr before the first build.
    LevelView* Board() const;
    const Parts& GetParts() const { return _parts; }
    // The HUD and the popups.
    GameInterface& Interface() const { return *_interface; }

    // Refits the view to a screen of that size in pixels (the game area): the camera's screen, its
    // match from the shape, then its fit. A screen of zero width or height is skipped (false).
    bool FitToScreen(engine::ScreenSize screen);
    // Fits to the runtime's game area now and again on each of its resizes, while this game lives.
    void FollowScreen(engine::Runtime& runtime);

protected:
    void Update() override;

private:
    // The bottle's pictures: its body, border and lid, or none (nothing draws the run).
    void MakeGenerator(engine::AssetRegistry& assets, const std::vector<engine::Image>& bottlePictures);
    // The HUD and the popups, over the board; after the generator, whose levels it follows.
    void MakeInterface(engine::AssetRegistry& assets, const std::filesystem::path& assetsDirectory,
                       engine::Image atlasPicture);

    Parts _parts;
    LevelGenerator* _generator = nullptr; // on a child of this object
    GameInterface* _interface = nullptr;  // on its own root object
};

} // namespace decant
