#pragma once
// The game's interface: the HUD over the board and the popups, on one canvas made for the 1080x1920
// reference and matched to the window's shape (by width when narrower than the reference, by height
// when wider), so it fits any window from 9:21 to 21:9.
//
// - Top: the level number ("Level {0}") and the difficulty as localised labels, and the settings
//   button. The band they sit in is the one the board's layout leaves free above its top row.
// - Bottom: a button for every aid (undo, restart, shuffle, the extra bottle, the different-colour
//   pour), each with its localised label. An aid that is refused shows a toast saying why.
// - The settings popup: the sound, music and vibration switches, rate and share, skip and previous,
//   and the language list (every language in its own script, and "System", which follows the
//   device). Escape, or the close button, closes the top popup; a popup's blocker takes every tap
//   under it, so nothing reaches the board while one is open.
// Every element is named, so tests and players' tools find them ("HUD/Undo", "Settings/Sound").
// Its texts are the text assets of assets/texts, registered by name; a text that is missing shows
// empty, with the reason logged once when the folder is read.

#include "core/AidResult.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/image/Image.h"
#include "engine/render/AnimationCurve.h"
#include "ui/Language.h"
#include "ui/Popup.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetRegistry;
class Canvas;
class EventSystem;
class GameObject;
class Input;
class Material;
class Scene;
class Text;
class TextEngine;
class UiImage;
} // namespace engine

namespace decant {

class ButtonTemplateElement;
class LevelController;
class LevelGenerator;
class PopupManager;
class RateConfig;
class SavedDataBoolObject;
class SavedDataIntObject;
class ShareConfig;
class TextLocalizeData;
class ToastEvent;

// The settings popup and the language list, found by kind through the popup manager.
class SettingsPopup : public Popup {};
class LanguagePopup : public Popup {};

class GameInterface : public engine::Component {
public:
    struct Parts {
        LevelController* controller = nullptr;
        LevelGenerator* generator = nullptr;
        SavedDataIntObject* levelIndex = nullptr;
        // The switches; an unset one leaves its row out.
        SavedDataBoolObject* soundOn = nullptr;
        SavedDataBoolObject* musicOn = nullptr;
        SavedDataBoolObject* vibrateOn = nullptr;
        ShareConfig* share = nullptr;
        RateConfig* rate = nullptr;
        engine::EventSystem* eventSystem = nullptr;
        // Whether anything draws: without, no picture and no text engine is made.
        bool drawn = true;
        // The interface atlas's picture drawn before (InterfaceArt), or empty to draw it here.
        engine::Image atlasPicture;
        // An untextured material without blending for the panels' plain centres; nullptr: drawn
        // from the atlas like the rest.
        std::shared_ptr<engine::Material> plainMaterial;
        // Where the text assets and the font table are read from.
        std::filesystem::path assetsDirectory;
        // What every button does on a press (a click sound, a scale): shared assets, in order.
        std::vector<ButtonTemplateElement*> buttonTemplates;
        // The pointer the hidden log gesture watches; nullptr: no gesture.
        engine::Input* input = nullptr;
        float logUnlockHoldSeconds = 8.0f;
    };

    // What game.json's "interface" section authors: the buttons' press scale ("pressScale": keys
    // of time, value and optional "in"/"out" tangents), "resetWhenPointerUp", and how long a hold
    // anywhere unlocks logging ("logUnlockHoldSeconds"). A bad or missing entry keeps its default,
    // a bad one with an error logged.
    struct Authored {
        engine::AnimationCurve pressScale;
        bool resetWhenPointerUp = false;
        float logUnlockHoldSeconds = 8.0f;
    };
    static Authored ReadAuthored(const std::filesystem::path& assetsDirectory);
    // The buttons' shared feedback: the click sound through `playClick` (skipped when empty), then
    // the press scale.
    static std::vector<ButtonTemplateElement*> MakeButtonTemplates(engine::AssetRegistry& assets,
                                                                   const Authored& authored,
                                                                   std::function<void()> playClick);

    // Makes the interface in `scene`, with its shared assets (texts, the toast event) in `assets`.
    static GameInterface& Build(engine::Scene& scene, engine::AssetRegistry& assets, Parts parts);

    explicit GameInterface(Parts parts);
    ~GameInterface() override;

    // What an aid button does: runs the aid and, when it is refused for a reason the player can act
    // on, shows the toast that says so.
    void ShowAidResult(AidResult result);
    // The toast text for a refused aid, or nullptr when it is not worth telling.
    const TextLocalizeData* RefusalText(AidResult result) const;

    void OpenSettings();
    void OpenLanguages();

    PopupManager* Popups() const { return _popups; }
    engine::Canvas* GetCanvas() const { return _canvas; }
    ToastEvent* Toasts() const { return _toastEvent; }

    // Texts that take the faces of the selected language when it changes (a language list entry,
    // written in its own language, does not).
    void FollowLanguage(engine::Text& text);
    void StopFollowingLanguage(engine::Text& text);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    friend class InterfaceBuilder;

    struct LanguageButton {
        Language language = Language::Unknown;
        engine::UiImage* back = nullptr;
    };

    void OnLanguageChanged(Language language);
    // Marks the chosen entry of the language list and names it on the settings' language button.
    void ShowLanguageChoice();

    Parts _parts;
    engine::AssetRegistry* _assets = nullptr;
    engine::Canvas* _canvas = nullptr;
    PopupManager* _popups = nullptr;
    ToastEvent* _toastEvent = nullptr;
    std::unique_ptr<engine::TextEngine> _textEngine;
    // Every text of the interface, so a change of language can give them the language's faces.
    std::vector<engine::Text*> _texts;
    std::vector<LanguageButton> _languageButtons;
    engine::Text* _currentLanguageText = nullptr;
    engine::SubscriptionToken _cancelToken = engine::kNoSubscription;
    engine::SubscriptionToken _languageToken = engine::kNoSubscription;
};

// The text stack's tag of a language ("ar", "ja", "zh-tw"); "" for Unknown.
std::string LanguageTag(Language language);

} // namespace decant
