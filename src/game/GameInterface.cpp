/*
 * Builds the interface as a tree of scene objects (level bar, aid buttons, settings and language
 * popups, toasts) and keeps it in step with the game while it runs. A short-lived builder makes
 * the elements and leaves in GameInterface the pointers that later callbacks need. A tap on an aid
 * calls the level controller or generator, and a refused result travels through the toast event to
 * a toast. A language change reaches a label by two ways: TextLocalize replaces the words, and the
 * list of following texts gets the new language tag. The parts and the text engine are in place
 * before the builder runs.
 */
#include "game/GameInterface.h"

#include "board/ILevelView.h"
#include "data/SavedDataBoolObject.h"
#include "data/SavedDataIntObject.h"
#include "engine/core/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileIO.h"
#include "engine/platform/Json.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/InterfaceArt.h"
#include "levels/LevelController.h"
#include "levels/LevelGenerator.h"
#include "ui/ButtonTemplateHelper.h"
#include "ui/CurrentLanguage.h"
#include "ui/EnableLogTrick.h"
#include "ui/LocalizedTextFile.h"
#include "ui/PlaySoundButtonTemplate.h"
#include "ui/PopupManager.h"
#include "ui/RateConfig.h"
#include "ui/SavedBoolObjectView.h"
#include "ui/SavedIntObjectView.h"
#include "ui/ScaleAnimButtonTemplate.h"
#include "ui/ShareConfig.h"
#include "ui/TextFormatView.h"
#include "ui/TextLocalize.h"
#include "ui/TextLocalizeData.h"
#include "ui/ToastController.h"
#include "ui/ToastEvent.h"
#include "ui/ToastMessageView.h"
#include "ui/ToastView.h"

#include <array>
#include <utility>

namespace decant {

using engine::Color;
using engine::Vec2;

namespace {

// The two bars take their width from this, and Update compares the shape of the screen with it.
// The fixed sizes and offsets below are laid out for this area.
constexpr Vec2 kReference{1080.0f, 1920.0f};
constexpr Color kButtonColor{0.15f, 0.21f, 0.33f, 0.92f};
constexpr Color kIconColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kLabelColor{1.0f, 1.0f, 1.0f, 0.95f};
constexpr Color kPanelColor{0.97f, 0.96f, 0.93f, 1.0f};
constexpr Color kInkColor{0.14f, 0.16f, 0.22f, 1.0f};
constexpr Color kAccentColor{0.26f, 0.55f, 0.86f, 1.0f};
constexpr Color kSwitchOnColor{0.30f, 0.74f, 0.45f, 1.0f};
constexpr Color kSwitchOffColor{0.64f, 0.65f, 0.70f, 1.0f};
constexpr Color kBlockerColor{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color kToastColor{0.10f, 0.12f, 0.17f, 0.9f};
// Fully transparent: it gives a settings row a graphic that can be hit over its whole area without
// being seen.
constexpr Color kClear{1.0f, 1.0f, 1.0f, 0.0f};

// Where an element sits in its parent. The anchors are fractions of the parent, with y growing
// upwards, and the position is the offset of the pivot from them. The size is the element's own
// when both anchors are the same point; when they are apart it is added to the distance between
// them.
struct Placement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100.0f, 100.0f};
};

// Both anchors are one point, so the size does not depend on the parent. The close button uses
// anchor (1, 1) with position (-80, -80), which puts its centre 80 left of and 80 below the
// panel's top right corner.
Placement At(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    return {anchor, anchor, pivot, position, size};
}

// The anchors lie on opposite corners of the parent, so the size is a difference and an inset has
// to be taken off twice. An inset of (30, 10) gives (-60, -20), which leaves 800 by 90 for the
// text of a toast of 860 by 110.
Placement Fill(Vec2 inset = {}) {
    return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {}, {-2.0f * inset.x, -2.0f * inset.y}};
}

// The atlas's sprites, shared by the builder and the templates that outlive it (the toast).
struct Look {
    // Indexed by the number of the InterfacePiece; the entries stay null when nothing is drawn.
    std::array<std::shared_ptr<engine::Sprite>, kInterfacePieceCount> sprites{};
    int panelBorder = 0;
    int panelPlainFrom = 0;
    // The panel's centre is plain white in the atlas: drawn untextured with this.
    std::shared_ptr<engine::Material> plainCentre;

    static std::shared_ptr<Look> Make(bool drawn, engine::Image picture,
                                      std::shared_ptr<engine::Material> plain) {
        auto look = std::make_shared<Look>();
        // Without drawing, the look keeps null sprites and zero borders and no texture is made.
        // The builder still makes the same elements with it, so the buttons and their callbacks
        // exist either way.
        if (!drawn) return look;
        look->plainCentre = std::move(plain);
        const InterfaceAtlas atlas = InterfaceArt::Atlas(std::move(picture));
        look->panelBorder = atlas.panelBorder;
        look->panelPlainFrom = atlas.panelPlainFrom;
        std::shared_ptr<engine::Texture2D> texture = engine::Texture2D::FromImage(atlas.image, "Interface");
        for (int index = 0; index < kInterfacePieceCount; ++index) {
            // Cells and sprites share one index, the number of the piece, and Sprite relies on it
            // when it casts a piece to look it up. The sprites are cut from a single texture.
            const engine::PixelRect cell = atlas.cells[static_cast<std::size_t>(index)];
            look->sprites[static_cast<std::size_t>(index)] = engine::Sprite::Create(
                texture, engine::Rect{static_cast<float>(cell.x), static_cast<float>(cell.y),
                                      static_cast<float>(cell.width), static_cast<float>(cell.height)});
        }
        return look;
    }

    const std::shared_ptr<engine::Sprite>& Sprite(InterfacePiece piece) const {
        return sprites[static_cast<std::size_t>(piece)];
    }

    engine::UiImage& Picture(engine::GameObject& object, InterfacePiece piece, Color color) const {
        auto& image = object.AddComponent<engine::UiImage>();
        image.color = color;
        image.SetSprite(Sprite(piece));
        // The panel picture is the one that is sliced, because it serves very different sizes,
        // from a language button of 310 by 92 to a popup of 1020 by 1780: its borders keep their
        // thickness while the middle stretches. The other pieces keep the image's default type.
        if (piece == InterfacePiece::Panel) {
            image.SetType(engine::UiImage::Type::Sliced);
            const auto border = static_cast<float>(panelBorder);
            image.SetBorder({border, border, border, border});
            image.SetPixelsPerUnitMultiplier(2.0f);
            const auto plain = static_cast<float>(panelPlainFrom);
            image.SetPlainCentre(plainCentre, {plain, plain, plain, plain});
        }
        return image;
    }
};

// Free of the builder because the toast template also needs it, and that runs whenever a copy is
// wanted, after the builder has gone. The builder's own Element forwards to this one.
engine::GameObject& Element(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                            const Placement& place) {
    engine::GameObject& object = scene.CreateGameObject(name, parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchors(place.anchorMin, place.anchorMax);
    rect.SetPivot(place.pivot);
    rect.SetAnchoredPosition(place.position);
    rect.SetSizeDelta(place.size);
    return object;
}

engine::Text& AddLabel(engine::GameObject& object, float size, Color color,
                       engine::HorizontalAlignment horizontal) {
    auto& text = object.AddComponent<engine::Text>();
    // A label lies over the button it names, so it must let taps through to the graphic behind it.
    text.raycastTarget = false;
    text.color = color;
    text.SetFontSize(size);
    text.SetAlignment(horizontal, engine::VerticalAlignment::Middle);
    // A label stays on one line and shrinks when a translation is too long, down to half its size:
    // the level text of 68 may go down to 34.
    text.SetWrap(false);
    text.SetShrinkToFit(true);
    text.SetMinFontSize(size * 0.5f);
    // This sets the language of the moment. Later changes reach the text only if it is also passed
    // to FollowLanguage.
    text.SetLanguage(LanguageTag(CurrentLanguage::SelectedLanguage()));
    return text;
}

// One toast: a dark panel with its text, made by the toast template whenever the pool needs a copy.
engine::GameObject& MakeToastMessage(engine::Scene& scene, engine::Transform* parent, const Look& look,
                                     GameInterface* ui) {
    engine::GameObject& object =
        Element(scene, "ToastMessage", parent, At({0.5f, 0.5f}, {}, {860.0f, 110.0f}));
    // A toast must not take the taps meant for what lies under it.
    look.Picture(object, InterfacePiece::Panel, kToastColor).raycastTarget = false;
    engine::GameObject& textObject = Element(scene, "Text", &object.transform(), Fill({30.0f, 10.0f}));
    auto& message = object.AddComponent<ToastMessageView>();
    message.textView = &AddLabel(textObject, 40.0f, kLabelColor, engine::HorizontalAlignment::Center);
    // A copy can be made long after the build, so it has to join the list of following texts
    // itself. It stays there as a plain pointer.
    if (ui != nullptr) ui->FollowLanguage(*message.textView);
    message.showTime = 2.0f;
    return object;
}

} // namespace

// Makes the elements; a friend of GameInterface so it can keep what the interface needs later.
class InterfaceBuilder {
public:
    // The atlas picture is moved out of the interface's parts here, so it can be cut once per
    // interface. The look is shared and not owned by the builder, since the toast template goes on
    // using it.
    InterfaceBuilder(engine::Scene& scene, engine::AssetRegistry& assets, GameInterface& ui)
        : _scene(scene), _assets(assets), _ui(ui),
          _look(Look::Make(ui._parts.drawn, std::move(ui._parts.atlasPicture), ui._parts.plainMaterial)) {}

    void Build(engine::Transform& root) {
        // The order of these calls is the drawing order: later children cover earlier ones, so the
        // blocker of an open popup lies over both bars.
        BuildTopBar(root);
        BuildBottomBar(root);
        BuildPopups(root);
        // Above the popups: a popup's own refusals ("Your code is wrong!") show over it.
        BuildToasts(root);
    }

private:
    engine::GameObject& Element(const std::string& name, engine::Transform& parent, const Placement& place) {
        return decant::Element(_scene, name, &parent, place);
    }

    engine::UiImage& Picture(engine::GameObject& object, InterfacePiece piece, Color color) {
        return _look->Picture(object, piece, color);
    }

    // An image without a sprite is a flat rectangle of its colour, which is enough for a popup's
    // blocker and for the hit area of a settings row.
    engine::UiImage& Plain(engine::GameObject& object, Color color) {
        auto& image = object.AddComponent<engine::UiImage>();
        image.color = color;
        return image;
    }

    engine::Text& Label(engine::GameObject& object, float size, Color color,
                        engine::HorizontalAlignment horizontal = engine::HorizontalAlignment::Center) {
        engine::Text& text = AddLabel(object, size, color, horizontal);
        // The interface keeps a plain pointer to the text and uses it at each language change, so
        // a label made here has to live as long as the interface or be taken out with
        // StopFollowingLanguage.
        _ui.FollowLanguage(text);
        return text;
    }

    // A name that is not registered gives null and a warning, and the build goes on. Callers pass
    // the null on to TextLocalize or test it themselves.
    const TextLocalizeData* Texts(std::string_view name) const {
        const auto* data = _assets.Find<TextLocalizeData>(name);
        if (data == nullptr) engine::Log::Warning(_ui, "No text \"{0}\" in the interface's texts", name);
        return data;
    }

    // A label that follows the selected language.
    engine::Text&
    LocalizedLabel(engine::GameObject& object, std::string_view textName, float size, Color color,
                   engine::HorizontalAlignment horizontal = engine::HorizontalAlignment::Center) {
        engine::Text& text = Label(object, size, color, horizontal);
        // TextLocalize brings the words, while the list that Label has joined brings the language
        // tag. The two updates are independent, and a translated label needs both.
        auto& localize = object.AddComponent<TextLocalize>();
        localize.data = Texts(textName);
        localize.actionSetText.AddListener(text, [&text](const std::string& value) { text.SetText(value); });
        return text;
    }

    engine::Button& MakeButton(engine::GameObject& object, engine::Graphic& target,
                               std::function<void()> onClick) {
        auto& button = object.AddComponent<engine::Button>();
        button.SetTargetGraphic(&target);
        button.onClick.AddListener(button, std::move(onClick));
        // The templates are shared assets, so each button made here gets the same pointers. With
        // an empty list the helper is left out and the button simply has no press effects.
        if (!_ui._parts.buttonTemplates.empty())
            object.AddComponent<ButtonTemplateHelper>().elements = _ui._parts.buttonTemplates;
        return button;
    }

    // A round button with an icon and, under it, its localised label.
    engine::Button& RoundButton(const std::string& name, engine::Transform& parent, Vec2 anchor,
                                Vec2 position, float size, InterfacePiece icon, std::string_view labelText,
                                std::function<void()> onClick) {
        engine::GameObject& object = Element(name, parent, At(anchor, position, {size, size}));
        engine::UiImage& disc = Picture(object, InterfacePiece::Round, kButtonColor);
        // The inset is a fifth of the size on each side: a button of 150 has an icon of 90, and
        // the settings button of 130 has one of 78.
        engine::GameObject& iconObject =
            Element("Icon", object.transform(), Fill({size * 0.2f, size * 0.2f}));
        Picture(iconObject, icon, kIconColor).raycastTarget = false;
        if (!labelText.empty()) {
            // The label hangs from the bottom edge of the disc. In the bottom bar the disc of 150
            // is centred 150 above the screen's edge, so it ends at 75; the label's centre is then
            // at 45 and the label spans 21 to 69. Its width of 210 just fits the 216 between two
            // buttons on the reference width.
            engine::GameObject& label =
                Element("Label", object.transform(), At({0.5f, 0.0f}, {0.0f, -30.0f}, {size + 60.0f, 48.0f}));
            LocalizedLabel(label, labelText, 32.0f, kLabelColor);
        }
        return MakeButton(object, disc, std::move(onClick));
    }

    void BuildTopBar(engine::Transform& root) {
        engine::GameObject& bar =
            Element("HUD", root, {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {}, {kReference.x, 260.0f}});
        engine::GameObject& level =
            Element("Level", bar.transform(), At({0.5f, 1.0f}, {0.0f, -70.0f}, {640.0f, 96.0f}));
        engine::Text& levelText = Label(level, 68.0f, kLabelColor);
        // The words and the number arrive separately: TextLocalize delivers a format when the
        // language changes, and the saved level index delivers the number. TextFormatView holds
        // both and joins them, so either can change without the other.
        auto& format = level.AddComponent<TextFormatView>();
        format.textView = &levelText;
        auto& levelName = level.AddComponent<TextLocalize>();
        levelName.data = Texts("hud_level");
        levelName.actionSetText.AddListener(format,
                                            [&format](const std::string& value) { format.SetFormat(value); });
        auto& number = level.AddComponent<SavedIntObjectView>();
        number.target = _ui._parts.levelIndex;
        // The saved index counts from 0 and the player from 1, so index 0 is shown as level 1.
        number.delta = 1;
        number.updateStringCallBack.AddListener(
            format, [&format](const std::string& value) { format.SetAString(value); });

        engine::GameObject& difficulty =
            Element("Difficulty", bar.transform(), At({0.5f, 1.0f}, {0.0f, -142.0f}, {560.0f, 56.0f}));
        engine::Text& difficultyText = Label(difficulty, 40.0f, kLabelColor);
        auto& difficultyName = difficulty.AddComponent<TextLocalize>();
        difficultyName.actionSetText.AddListener(
            difficultyText, [&difficultyText](const std::string& value) { difficultyText.SetText(value); });
        // Hidden until a board has told its difficulty, so no label of another level shows.
        difficulty.SetActive(false);
        if (LevelGenerator* generator = _ui._parts.generator) {
            // The order has to match the values of LevelDifficult, from Easy at 0 to VeryHard at
            // 3, because the listener uses the value as the index.
            std::array<const TextLocalizeData*, 4> names{Texts("difficulty_easy"), Texts("difficulty_normal"),
                                                         Texts("difficulty_hard"),
                                                         Texts("difficulty_very_hard")};
            generator->onLevelLoaded.AddListener(
                difficultyName, [&difficulty, &difficultyName, names](ILevelView& board) {
                    const auto index = static_cast<std::size_t>(board.GetDifficult());
                    // A value outside the table gives no text instead of reading past its end. A
                    // negative value is covered too, since the cast to an unsigned type makes it
                    // very large.
                    difficultyName.data = index < names.size() ? names[index] : nullptr;
                    // The data has to be set before this point. The first board switches the
                    // hidden label on, and activation then shows the text; for later boards the
                    // label is already active, so its view is refreshed directly.
                    if (difficulty.ActiveSelf())
                        difficultyName.UpdateView();
                    else
                        difficulty.SetActive(true);
                });
        }

        // The empty text leaves the button without a label. The callback holds the interface and
        // not the builder, which exists only during the build.
        RoundButton("Settings", bar.transform(), {1.0f, 1.0f}, {-100.0f, -100.0f}, 130.0f,
                    InterfacePiece::Settings, "", [ui = &_ui] { ui->OpenSettings(); });
    }

    void BuildBottomBar(engine::Transform& root) {
        engine::GameObject& bar =
            Element("Aids", root, {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {}, {kReference.x, 260.0f}});
        // One aid button: its object name, icon, text and the controller method it runs. The
        // methods share one signature, so a single callback serves them all.
        struct Aid {
            const char* name;
            InterfacePiece icon;
            const char* label;
            AidResult (LevelController::*run)();
        };
        // The order of the entries is the order of the buttons from left to right. An entry added
        // here narrows the columns, while the buttons and labels keep their sizes.
        static constexpr std::array<Aid, 5> kAids{{
            {"Undo", InterfacePiece::Undo, "button_undo", &LevelController::Undo},
            {"Restart", InterfacePiece::Restart, "button_restart", &LevelController::ResetLevel},
            {"Shuffle", InterfacePiece::Shuffle, "button_shuffle", &LevelController::ShuffleColor},
            {"ExtraBottle", InterfacePiece::AddBottle, "button_extra_bottle", &LevelController::AddBottle},
            {"AnyColour", InterfacePiece::AnyColour, "button_any_colour",
             &LevelController::EnableAddDiffColor},
        }};
        for (std::size_t i = 0; i < kAids.size(); ++i) {
            const Aid& aid = kAids[i];
            // Centres the buttons in equal columns: with five entries they lie at 0.1, 0.3, 0.5,
            // 0.7 and 0.9 of the bar, which is 108, 324, 540, 756 and 972 on a bar of 1080.
            const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(kAids.size());
            GameInterface* ui = &_ui;
            RoundButton(aid.name, bar.transform(), {x, 0.0f}, {0.0f, 150.0f}, 150.0f, aid.icon, aid.label,
                        [ui, run = aid.run] {
                            // The controller is looked up at the tap, and without one the tap does
                            // nothing. The method's result goes straight to ShowAidResult, which
                            // speaks up only when the aid was refused.
                            LevelController* controller = ui->_parts.controller;
                            if (controller != nullptr) ui->ShowAidResult((controller->*run)());
                        });
        }
    }

    void BuildToasts(engine::Transform& root) {
        engine::GameObject& place =
            Element("Toasts", root, At({0.5f, 0.0f}, {0.0f, 360.0f}, {900.0f, 120.0f}));
        auto& view = place.AddComponent<ToastView>();
        view.toastParent = &place.transform();
        // The template's recipe holds its own share of the look, which keeps the sprites alive for
        // toasts made after the builder is gone.
        std::shared_ptr<const Look> look = _look;
        GameInterface* ui = &_ui;
        _toastPrefab = _assets.Create<engine::PrefabOf<ToastMessageView>>(
            "ToastMessage", "ToastMessage",
            [look, ui](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
                return MakeToastMessage(scene, parent, *look, ui);
            });
        view.toastMessageView = _toastPrefab;
        // The event is the link between the sender and the display: the interface raises it, the
        // controller listens to it and passes the message to the view. Code that wants a toast
        // therefore needs the event alone.
        auto* toastEvent = _assets.Create<ToastEvent>("ToastEvent");
        auto& controller = place.AddComponent<ToastController>();
        controller.toastEvent = toastEvent;
        controller.toastView = engine::Handle<ToastView>(&view);
        _ui._toastEvent = toastEvent;
    }

    // A popup: a blocker over the whole screen that takes every tap, and a panel with a title and
    // a close button. Built inactive, so it shows only when opened.
    template <typename T>
    std::pair<T*, engine::Transform*> MakePopup(const std::string& name, engine::Transform& parent,
                                                std::string_view title, Vec2 size) {
        engine::GameObject& object = Element(name, parent, Fill());
        auto& popup = object.AddComponent<T>();
        // Made before the panel so that it lies beneath it: the panel's buttons get their own
        // taps, and the ones beside the panel end here.
        Plain(Element("Blocker", object.transform(), Fill()), kBlockerColor);
        engine::GameObject& panel = Element("Panel", object.transform(), At({0.5f, 0.5f}, {}, size));
        Picture(panel, InterfacePiece::Panel, kPanelColor);
        // The title leaves 130 free on each side. That is exactly what the close button needs on
        // the right, where it reaches from 30 to 130 from the panel's edge.
        engine::GameObject& titleObject =
            Element("Title", panel.transform(), At({0.5f, 1.0f}, {0.0f, -80.0f}, {size.x - 260.0f, 90.0f}));
        LocalizedLabel(titleObject, title, 60.0f, kInkColor);
        engine::GameObject& close =
            Element("Close", panel.transform(), At({1.0f, 1.0f}, {-80.0f, -80.0f}, {100.0f, 100.0f}));
        engine::UiImage& closeIcon = Picture(close, InterfacePiece::Close, kInkColor);
        MakeButton(close, closeIcon, [&popup] { popup.Close(); });
        object.SetActive(false);
        return {&popup, &panel.transform()};
    }

    // A row of the settings: icon, label and a switch that follows a saved value; the whole row
    // is the button.
    void SwitchRow(const std::string& name, engine::Transform& panel, float y, InterfacePiece icon,
                   InterfacePiece offIcon, std::string_view labelText, SavedDataBoolObject* value) {
        // Without a saved value the row is left out. The rows have fixed heights in the panel, so
        // its place stays empty and the others do not move up.
        if (value == nullptr) return;
        engine::GameObject& row = Element(name, panel, At({0.5f, 1.0f}, {0.0f, y}, {800.0f, 120.0f}));
        engine::UiImage& hit = Plain(row, kClear);
        engine::GameObject& iconObject =
            Element("Icon", row.transform(), At({0.0f, 0.5f}, {60.0f, 0.0f}, {96.0f, 96.0f}));
        engine::UiImage& iconImage = Picture(iconObject, icon, kInkColor);
        // The icon, the label, the track and the knob let taps through, so a tap anywhere on the
        // row reaches the one transparent graphic that belongs to the button.
        iconImage.raycastTarget = false;
        engine::GameObject& label = Element("Label", row.transform(),
                                            At({0.0f, 0.5f}, {140.0f, 0.0f}, {420.0f, 80.0f}, {0.0f, 0.5f}));
        LocalizedLabel(label, labelText, 46.0f, kInkColor, engine::HorizontalAlignment::Left);
        engine::GameObject& track =
            Element("Switch", row.transform(), At({1.0f, 0.5f}, {-100.0f, 0.0f}, {180.0f, 90.0f}));
        engine::UiImage& trackImage = Picture(track, InterfacePiece::Pill, kSwitchOffColor);
        trackImage.raycastTarget = false;
        engine::GameObject& knob = Element("Knob", track.transform(), At({0.25f, 0.5f}, {}, {90.0f, 90.0f}));
        Picture(knob, InterfacePiece::Knob, kIconColor).raycastTarget = false;
        auto& view = row.AddComponent<SavedBoolObjectView>();
        view.target = value;
        auto* knobRect = knob.GetComponent<engine::RectTransform>();
        // Both sprites are held by the callback, so switching needs no look-up. The vibration row
        // passes the same icon twice and shows its state by the switch alone.
        const std::shared_ptr<engine::Sprite> on = _look->Sprite(icon);
        const std::shared_ptr<engine::Sprite> off = _look->Sprite(offIcon);
        view.updateBoolCallBack.AddListener(view, [&trackImage, &iconImage, knobRect, on, off](bool isOn) {
            trackImage.color = isOn ? kSwitchOnColor : kSwitchOffColor;
            // The colour is a plain field, so writing it does not tell the image to rebuild; this
            // call does.
            trackImage.SetVerticesDirty();
            iconImage.SetSprite(isOn ? on : off);
            // The knob moves by its anchor and keeps a position of zero. On the track of 180 its
            // centre lies at 45 or 135, so the knob of 90 fills exactly the left or the right
            // half.
            const Vec2 anchor{isOn ? 0.75f : 0.25f, 0.5f};
            knobRect->SetAnchors(anchor, anchor);
        });
        // The tap changes the saved value and touches nothing on the screen. The view above hears
        // of the change and redraws the switch, so a change made elsewhere shows in the same way.
        MakeButton(row, hit, [value] { value->SetValue(!value->Value()); });
    }

    // A wide button of the settings with an icon and a label.
    engine::Button& WideButton(const std::string& name, engine::Transform& panel, Vec2 anchor, Vec2 position,
                               float width, InterfacePiece icon, std::string_view labelText,
                               std::function<void()> onClick) {
        engine::GameObject& object = Element(name, panel, At(anchor, position, {width, 116.0f}));
        engine::UiImage& back = Picture(object, InterfacePiece::Panel, kAccentColor);
        engine::GameObject& iconObject =
            Element("Icon", object.transform(), At({0.0f, 0.5f}, {62.0f, 0.0f}, {80.0f, 80.0f}));
        Picture(iconObject, icon, kIconColor).raycastTarget = false;
        // The icon ends at 102 and the label starts at 115, ending 25 before the right edge: in a
        // button of 390 it is 250 wide and spans 115 to 365.
        engine::GameObject& label =
            Element("Label", object.transform(),
                    At({0.0f, 0.5f}, {115.0f, 0.0f}, {width - 140.0f, 80.0f}, {0.0f, 0.5f}));
        LocalizedLabel(label, labelText, 40.0f, kLabelColor, engine::HorizontalAlignment::Left);
        return MakeButton(object, back, std::move(onClick));
    }

    void BuildSettings(engine::Transform& popups) {
        auto [popup, panel] =
            MakePopup<SettingsPopup>("Settings", popups, "settings_title", {940.0f, 1020.0f});
        const GameInterface::Parts& parts = _ui._parts;
        // The first number is the distance of the row's centre below the panel's top edge. Rows of
        // 120 follow each other every 130, which leaves a gap of 10.
        SwitchRow("Sound", *panel, -200.0f, InterfacePiece::Sound, InterfacePiece::SoundOff, "settings_sound",
                  parts.soundOn);
        SwitchRow("Music", *panel, -330.0f, InterfacePiece::Music, InterfacePiece::MusicOff, "settings_music",
                  parts.musicOn);
        SwitchRow("Vibration", *panel, -460.0f, InterfacePiece::Vibration, InterfacePiece::Vibration,
                  "settings_vibration", parts.vibrateOn);
        GameInterface* ui = &_ui;
        WideButton("Rate", *panel, {0.5f, 1.0f}, {-210.0f, -620.0f}, 390.0f, InterfacePiece::Rate,
                   "settings_rate_us", [ui] {
                       if (ui->_parts.rate != nullptr) ui->_parts.rate->OpenRateLink();
                   });
        WideButton("Share", *panel, {0.5f, 1.0f}, {210.0f, -620.0f}, 390.0f, InterfacePiece::Share,
                   "settings_share", [ui] {
                       if (ui->_parts.share != nullptr) ui->_parts.share->ShareWithScreenShoot();
                   });
        SettingsPopup* settings = popup;
        // Makes the callback for a level button from a generator method. The popup closes only
        // when the level really changed; a refusal, such as asking for the previous level at the
        // first one, leaves it open with the toast above it.
        const auto levelAid = [ui, settings](AidResult (LevelGenerator::*run)()) {
            return [ui, settings, run] {
                LevelGenerator* generator = ui->_parts.generator;
                if (generator == nullptr) return;
                const AidResult result = (generator->*run)();
                ui->ShowAidResult(result);
                if (IsApplied(result)) settings->Close();
            };
        };
        WideButton("Previous", *panel, {0.5f, 1.0f}, {-210.0f, -760.0f}, 390.0f, InterfacePiece::Previous,
                   "button_previous", levelAid(&LevelGenerator::PreviousLevel));
        WideButton("Skip", *panel, {0.5f, 1.0f}, {210.0f, -760.0f}, 390.0f, InterfacePiece::Skip,
                   "button_skip", levelAid(&LevelGenerator::SkipLevel));
        engine::Button& language =
            WideButton("Language", *panel, {0.5f, 1.0f}, {0.0f, -900.0f}, 810.0f, InterfacePiece::Globe,
                       "settings_language", [ui] { ui->OpenLanguages(); });
        // The language in use, in its own name, at the button's end.
        engine::GameObject& current = Element(
            "Current", language.transform(), At({1.0f, 0.5f}, {-30.0f, 0.0f}, {330.0f, 80.0f}, {1.0f, 0.5f}));
        // Stays empty until ShowLanguageChoice fills it. It has no TextLocalize because its
        // wording depends on the choice and not just on the language.
        _ui._currentLanguageText = &Label(current, 38.0f, kLabelColor, engine::HorizontalAlignment::Right);
    }

    void BuildLanguages(engine::Transform& popups) {
        auto [popup, panel] =
            MakePopup<LanguagePopup>("Languages", popups, "settings_language", {1020.0f, 1780.0f});
        const TextLocalizeData* ownNames = Texts("language_own_name");
        const TextLocalizeData* system = Texts("settings_language_system");
        LanguagePopup* list = popup;
        for (int index = 0; index < kLanguageCount; ++index) {
            // "System" (Unknown) first, then the list's order.
            const Language language = index == 0 ? Language::Unknown : static_cast<Language>(index - 1);
            const int column = index % 3;
            const int row = index / 3;
            const std::string name(LanguageName(language));
            // Three columns, filled row by row. Index 4 is column 1 of row 1: its x is (1 - 1) *
            // 322 = 0 and its y is -190 - 102 = -292. The steps of 322 and 102 leave 12 and 10
            // between buttons of 310 by 92.
            engine::GameObject& entry = Element(
                name, *panel,
                At({0.5f, 1.0f}, {(static_cast<float>(column) - 1.0f) * 322.0f, -190.0f - 102.0f * row},
                   {310.0f, 92.0f}));
            engine::UiImage& back = Picture(entry, InterfacePiece::Panel, kButtonColor);
            engine::GameObject& label = Element("Label", entry.transform(), Fill({14.0f, 6.0f}));
            engine::Text& text = Label(label, 36.0f, kLabelColor);
            const TextLocalizeData* source = language == Language::Unknown ? system : ownNames;
            // The system entry is a translated word and changes with the interface's language, so
            // it gets a TextLocalize like other labels. The remaining entries are set once.
            if (language == Language::Unknown) {
                auto& localize = label.AddComponent<TextLocalize>();
                localize.data = system;
                localize.actionSetText.AddListener(
                    text, [&text](const std::string& value) { text.SetText(value); });
            } else {
                // A language without an entry in the table shows the name from LanguageName, which
                // is also the name of its object.
                if (source != nullptr) text.SetText(source->GetText(language).value_or(name));
                // Its own name in its own faces, whatever the interface's language.
                _ui.StopFollowingLanguage(text);
                // Label has put the text on the list of following texts, so without the removal
                // above the next language change would overwrite this tag.
                text.SetLanguage(LanguageTag(language));
            }
            // The choice is only stored here. The labels and the marked button follow through the
            // change event that Build subscribes to, and the popup closes even when the same
            // language is picked again.
            MakeButton(entry, back, [language, list] {
                CurrentLanguage::SetSelectedLanguage(language);
                list->Close();
            });
            _ui._languageButtons.push_back({language, &back});
        }
    }

    void BuildPopups(engine::Transform& root) {
        engine::GameObject& object = Element("Popups", root, Fill());
        BuildSettings(object.transform());
        // The language list is opened from within the settings, so it comes second and lies over
        // them.
        BuildLanguages(object.transform());
        _ui._popups = &object.AddComponent<PopupManager>();
    }

    engine::Scene& _scene;
    engine::AssetRegistry& _assets;
    GameInterface& _ui;
    std::shared_ptr<Look> _look;
    const engine::PrefabOf<ToastMessageView>* _toastPrefab = nullptr;
};

namespace {

// A press that dips to 92% and springs back, when game.json has none.
engine::AnimationCurve DefaultPressCurve() {
    // A key is a time, a value, an incoming and an outgoing slope. With zero slopes the scale
    // eases down until 0.08, turns without a jerk and is back at full size at 0.2.
    return engine::AnimationCurve(
        {{0.0f, 1.0f, 0.0f, 0.0f}, {0.08f, 0.92f, 0.0f, 0.0f}, {0.2f, 1.0f, 0.0f, 0.0f}});
}

// The list is taken whole or not at all: one key without a time or a value refuses it, and so does
// an empty list. A curve with a dropped key would run differently from the authored one.
std::optional<engine::AnimationCurve> ReadPressCurve(const engine::json::Value& keys) {
    const std::optional<std::vector<engine::json::Value>> list = keys.AsArray();
    if (!list || list->empty()) return std::nullopt;
    std::vector<engine::AnimationCurveKey> curveKeys;
    for (const engine::json::Value& key : *list) {
        const std::optional<double> time = key.Member("time").AsNumber();
        const std::optional<double> value = key.Member("value").AsNumber();
        if (!time || !value) return std::nullopt;
        // A missing slope is passed on as none and not as 0, because 0 is itself an authored value
        // that makes the curve flat at the key.
        const auto tangent = [&key](std::string_view name) -> std::optional<float> {
            if (const std::optional<double> slope = key.Member(name).AsNumber())
                return static_cast<float>(*slope);
            return std::nullopt;
        };
        curveKeys.emplace_back(static_cast<float>(*time), static_cast<float>(*value), tangent("in"),
                               tangent("out"));
    }
    return engine::AnimationCurve(std::move(curveKeys));
}

} // namespace

// Gives a usable result whatever the file holds: a file that is missing or cannot be parsed
// returns the defaults, and a bad member costs only itself.
GameInterface::Authored GameInterface::ReadAuthored(const std::filesystem::path& assetsDirectory) {
    constexpr std::string_view kFile = "game.json";
    Authored authored;
    // Set before the early returns below, so that they too carry a working curve.
    authored.pressScale = DefaultPressCurve();
    const std::optional<std::string> text = engine::ReadFile(assetsDirectory / kFile);
    if (!text) return authored;
    const std::optional<engine::json::Value> root = engine::json::Parse(*text, kFile);
    if (!root) return authored;
    const engine::json::Value section = root->Member("interface");
    // The member is tested first so that its absence passes silently and only a malformed one is
    // logged.
    if (section.HasMember("pressScale")) {
        if (std::optional<engine::AnimationCurve> curve = ReadPressCurve(section.Member("pressScale")))
            authored.pressScale = std::move(*curve);
        else
            engine::Log::Error(kFile,
                               "interface \"pressScale\" is not a list of keys with a time and a value; "
                               "the built-in press is used");
    }
    authored.resetWhenPointerUp = section.Member("resetWhenPointerUp").AsBool().value_or(false);
    // A hold time of zero or below is ignored like a missing one, and the default of Authored
    // stays.
    if (const std::optional<double> hold = section.Member("logUnlockHoldSeconds").AsNumber();
        hold && *hold > 0.0)
        authored.logUnlockHoldSeconds = static_cast<float>(*hold);
    return authored;
}

// Makes the press effects that buttons share. The registry creates the templates, so the list
// holds plain pointers. An empty playClick leaves out the sound, and the scale effect is made in
// either case.
std::vector<ButtonTemplateElement*> GameInterface::MakeButtonTemplates(engine::AssetRegistry& assets,
                                                                       const Authored& authored,
                                                                       std::function<void()> playClick) {
    std::vector<ButtonTemplateElement*> templates;
    if (playClick) {
        auto* sound = assets.Create<PlaySoundButtonTemplate>("PlaySoundButtonTemplate");
        sound->playSoundEvent.AddListener(std::move(playClick));
        templates.push_back(sound);
    }
    auto* scale = assets.Create<ScaleAnimButtonTemplate>("ScaleAnimButtonTemplate");
    scale->curve = authored.pressScale;
    scale->resetWhenPointerUp = authored.resetWhenPointerUp;
    templates.push_back(scale);
    return templates;
}

// The ISO code for Chinese does not tell the simplified script from the traditional one, so these
// get full tags, with plain Chinese taken as simplified. Unknown gives an empty tag, which names
// no language.
std::string LanguageTag(Language language) {
    switch (language) {
    case Language::Chinese:
    case Language::ChineseSimplified:
        return "zh-cn";
    case Language::ChineseTraditional:
        return "zh-tw";
    case Language::Unknown:
        return "";
    default:
        return std::string(engine::LanguageIsoCode(language));
    }
}

GameInterface::GameInterface(Parts parts) : _parts(std::move(parts)) {
}

GameInterface::~GameInterface() = default;

GameInterface& GameInterface::Build(engine::Scene& scene, engine::AssetRegistry& assets, Parts parts) {
    // Copied first because the parts are moved into the component below, while the directory is
    // still needed for the fonts.
    const std::filesystem::path assetsDirectory = parts.assetsDirectory;
    // One known text stands for the whole folder: when it is registered, the folder is not read
    // again.
    if (assets.Find<TextLocalizeData>("hud_level") == nullptr)
        LocalizedTextFile::RegisterFolder(assetsDirectory / "texts", assets);
    engine::Scene::ConstructionBatch batch(scene);
    engine::GameObject& root = scene.CreateGameObject("Interface");
    auto& canvas = root.AddComponent<engine::Canvas>();
    root.AddComponent<engine::RectTransform>();
    auto& ui = root.AddComponent<GameInterface>(std::move(parts));
    ui._assets = &assets;
    ui._canvas = &canvas;
    if (ui._parts.drawn) {
        ui._textEngine = engine::TextEngine::FromFile(assetsDirectory / "fonts.json");
        // The shared pointer does not own the engine; the interface does, and OnDestroy takes it
        // back. It is set before the builder makes the labels.
        engine::TextEngine::SetShared(ui._textEngine.get());
    }
    InterfaceBuilder builder(scene, assets, ui);
    builder.Build(root.transform());
    if (ui._parts.input != nullptr) {
        auto& trick = root.AddComponent<EnableLogTrick>();
        trick.holdRequireTime = ui._parts.logUnlockHoldSeconds;
        trick.input = ui._parts.input;
        trick.prefs = &engine::Application::Current().Preferences();
    }
    if (ShareConfig* share = ui._parts.share) {
        // The player is told where the link went: the desktop's share sheet is the clipboard.
        share->onShared.AddListener(ui, [&ui] {
            // Text and event are looked up when the link has been shared, and if either is missing
            // the share simply passes without a toast.
            const auto* copied = ui._assets->Find<TextLocalizeData>("share_link_copied");
            if (copied != nullptr && ui._toastEvent != nullptr)
                ui._toastEvent->InvokeEventShowToastLocalize(*copied);
        });
    }
    // A cancel that nothing else has handled closes the topmost popup. The token is kept because
    // OnDestroy has to end the subscription.
    if (ui._parts.eventSystem != nullptr)
        ui._cancelToken = ui._parts.eventSystem->OnCancelUnhandled.Subscribe(ui, [&ui] {
            if (ui._popups != nullptr) ui._popups->CloseTopPopup();
        });
    // The subscription below reports changes only, so the first state is shown by hand. It has to
    // follow the builder, which fills the list of language buttons.
    ui.ShowLanguageChoice();
    ui._languageToken = CurrentLanguage::OnChangedLanguage.Subscribe(
        ui, [&ui](Language language) { ui.OnLanguageChanged(language); });
    return ui;
}

namespace {

// Finds the popup by its type. Without a manager or a popup of that type the call does nothing.
template <typename T> void OpenPopup(PopupManager* popups) {
    if (popups == nullptr) return;
    if (T* popup = popups->GetPopup<T>()) popup->Open();
}

} // namespace

void GameInterface::OpenSettings() {
    OpenPopup<SettingsPopup>(_popups);
}

void GameInterface::OpenLanguages() {
    OpenPopup<LanguagePopup>(_popups);
}

void GameInterface::Update() {
    // Narrower than the reference: keep its whole width; wider: its whole height.
    const engine::ScreenSize screen = _canvas->GetScreenSize();
    // A screen without an area has no shape to compare, so the previous setting stays.
    if (screen.width <= 0 || screen.height <= 0) return;
    // Compares width / height with the reference by multiplying crosswise, which needs no
    // division. At 1080 by 2400 it is 2073600 against 2592000, so the screen is narrower and the
    // width is matched; at 1920 by 1080 it is 3686400 against 1166400, and the height is matched.
    const bool narrower =
        static_cast<float>(screen.width) * kReference.y < static_cast<float>(screen.height) * kReference.x;
    _canvas->SetMatchWidthOrHeight(narrower ? 0.0f : 1.0f);
}

void GameInterface::OnDestroy() {
    // The token shows whether Build subscribed at all. The callbacks refer to this object, so they
    // must not outlast it.
    if (_cancelToken != engine::kNoSubscription && _parts.eventSystem != nullptr)
        _parts.eventSystem->OnCancelUnhandled.Unsubscribe(_cancelToken);
    if (_languageToken != engine::kNoSubscription)
        CurrentLanguage::OnChangedLanguage.Unsubscribe(_languageToken);
    // Cleared only while it is still this interface's engine; one that another owner has set since
    // stays in place.
    if (engine::TextEngine::Shared() == _textEngine.get()) engine::TextEngine::SetShared(nullptr);
}

void GameInterface::OnLanguageChanged(Language language) {
    const std::string tag = LanguageTag(language);
    // This changes the tag and not the words, which TextLocalize replaces on its own. Entries that
    // show a language's own name were taken off the list and keep their tag.
    for (engine::Text* text : _texts)
        text->SetLanguage(tag);
    ShowLanguageChoice();
}

void GameInterface::FollowLanguage(engine::Text& text) {
    _texts.push_back(&text);
}

void GameInterface::StopFollowingLanguage(engine::Text& text) {
    // Texts are compared by address, and a text that is not on the list is no error.
    std::erase(_texts, &text);
}

void GameInterface::ShowLanguageChoice() {
    const bool following = CurrentLanguage::IsFollowingDevice();
    const Language selected = CurrentLanguage::SelectedLanguage();
    for (const LanguageButton& entry : _languageButtons) {
        // The system entry is marked while the device's language is followed, and the language
        // itself is not. With an English device followed, System is marked and English is not;
        // once English is picked by hand it is the other way round.
        const bool chosen =
            entry.language == Language::Unknown ? following : !following && entry.language == selected;
        entry.back->color = chosen ? kAccentColor : kButtonColor;
        entry.back->SetVerticesDirty();
    }
    if (_currentLanguageText == nullptr || _assets == nullptr) return;
    // While the device is followed the button shows the word for the system setting in the
    // language in use, otherwise the language's own name. A missing table or entry leaves it
    // empty.
    const auto* names =
        _assets->Find<TextLocalizeData>(following ? "settings_language_system" : "language_own_name");
    _currentLanguageText->SetText(names != nullptr ? names->GetText(selected).value_or("") : "");
}

// Maps a refusal to the text of its toast. Results without a case here, the applied ones among
// them, give null, and so does a text that is not registered; a new kind of refusal needs a case
// to be seen by the player.
const TextLocalizeData* GameInterface::RefusalText(AidResult result) const {
    const char* name = nullptr;
    switch (result) {
    case AidResult::NothingToUndo:
        name = "toast_nothing_to_undo";
        break;
    case AidResult::NothingToShuffle:
        name = "toast_nothing_to_shuffle";
        break;
    case AidResult::AlreadyAdded:
        name = "toast_no_room_for_bottle";
        break;
    case AidResult::AlreadyEnabled:
        name = "toast_any_colour_on";
        break;
    case AidResult::AtFirstLevel:
        name = "toast_first_level";
        break;
    default:
        return nullptr;
    }
    return _assets != nullptr ? _assets->Find<TextLocalizeData>(name) : nullptr;
}

void GameInterface::ShowAidResult(AidResult result) {
    if (IsApplied(result)) return;
    // Logged before the text is looked up, so a refusal that has no toast still leaves a trace.
    engine::Log::Info(*this, "Aid refused: {0}", AidResultName(result));
    const TextLocalizeData* text = RefusalText(result);
    if (text != nullptr && _toastEvent != nullptr) _toastEvent->InvokeEventShowToastLocalize(*text);
}

} // namespace decant
