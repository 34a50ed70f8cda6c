#pragma once
// Holds the popups of a screen as its direct children: at its start it takes them, hides them,
// opens the default one and serves its popup event; then it opens and closes popups by template
// (matched by name, a copy made below it on first use) or by class.
//
// Rules callers rely on:
// - Init() runs once, when the component is created, or on demand from GetPopup if it has not.
// - GetPopup(template) gives the managed popup named like the template, else a new copy of the
//   template (GeneratePopup); nullptr for an unset template or one without a Popup on its root.
// - GetPopup<T>() gives the first managed popup that is a T, else logs "Cannot Find Popup" and the
//   class name and gives nullptr: the caller must not open it.
// - A popup destroyed on its own is dropped from the list.
// - Only one manager serves a popup event: a second one logs an error at its start and serves
//   nothing (its own popups still work through GetPopup).
// - CloseTopPopup() closes the popup drawn on top (the last opened that is still showing and not
//   already closing): what Escape does.

#include "data/ReadableTypeName.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "ui/Popup.h"

#include <typeinfo>
#include <vector>

namespace engine {
class EventSystem;
class Prefab;
} // namespace engine

namespace decant {

class PopupEvent;

class PopupManager : public engine::Component {
public:
    void Init();

    Popup* GetPopup(const engine::Prefab* popupTemplate);
    template <typename T> T* GetPopup();
    // A copy of the template below this manager, named like it and managed; closed once (which a
    // copy of an inactive template refuses with a warning).
    Popup* GeneratePopup(const engine::Prefab* popup);
    // The managed popups that are showing (closing ones included), in list order.
    std::vector<Popup*> GetShowingPopup() const;
    // False when no popup is open.
    bool CloseTopPopup();
    // From now on an Escape that nothing on the interface took closes the top popup, while this
    // manager is active. The event system may go first.
    void CloseTopPopupOnCancel(engine::EventSystem& eventSystem);

    // Both raise OnPopupShowChanged; the popup is not passed on.
    void OnPopupOpen(Popup& popup);
    void OnPopupClose(Popup& popup);

    Popup* defaultPopup = nullptr;      // opened at start; may be unset
    PopupEvent* popupEvent = nullptr;   // the shared event this manager serves; may be unset
    engine::Event<> OnPopupShowChanged; // a managed popup opened or finished closing

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Manage(Popup& popup);
    void ServePopupEvent();
    void OnCallShowPopup(const engine::Prefab* popupTemplate);
    std::vector<Popup*> LivePopups() const;

    std::vector<engine::Handle<Popup>> _listPopup;
    bool _init = false;
    engine::SubscriptionToken _showPopupToken = engine::kNoSubscription;
    engine::Handle<engine::EventSystem> _cancelSource;
    engine::SubscriptionToken _cancelToken = engine::kNoSubscription;
};

template <typename T> T* PopupManager::GetPopup() {
    if (!_init) Init();
    for (Popup* popup : LivePopups()) {
        if (auto* found = dynamic_cast<T*>(popup)) return found;
    }
    engine::Log::Error(*this, "Cannot Find Popup{0}", ReadableTypeName(typeid(T)));
    return nullptr;
}

} // namespace decant
