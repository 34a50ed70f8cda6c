/*
 * Keeps handles to a set of popups and reads them through LivePopups(), which leaves out destroyed
 * ones. Popups enter the list through Manage(), either from the direct children in Init() or from
 * a template in GeneratePopup(), and their open and close events then come back as
 * OnPopupShowChanged. Show requests arrive through the popup event and cancel input through an
 * event system. Both subscriptions keep their token, so that OnDestroy() can undo them.
 */
#include "ui/PopupManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "ui/PopupEvent.h"

#include <algorithm>

namespace decant {

void PopupManager::Awake() {
    if (!_init) Init();
}

void PopupManager::OnDestroy() {
    if (engine::EventSystem* source = _cancelSource.Get())
        source->OnCancelUnhandled.Unsubscribe(_cancelToken);
    if (popupEvent == nullptr) return;
    popupEvent->OnCallShowPopup.Unsubscribe(_showPopupToken);
    popupEvent->Unregister(*this);
}

void PopupManager::Init() {
    // Set before any work, so that a GetPopup() call made from a popup's Init(), Close() or Open()
    // does not start a second pass that would manage the same children twice.
    _init = true;
    // The loop walks a copy of the child list, so a popup whose Init() adds or reorders children
    // does not disturb the iteration.
    for (engine::Transform* child : std::vector<engine::Transform*>(transform().Children())) {
        if (Popup* popup = child->gameObject().GetComponent<Popup>()) {
            Manage(*popup);
            popup->Init();
        }
    }
    // Closing comes before the default popup is opened; the other way round, a default popup among
    // the children would be closed again with the rest.
    for (Popup* popup : LivePopups())
        popup->Close();
    if (defaultPopup != nullptr) defaultPopup->Open();
    ServePopupEvent();
}

void PopupManager::ServePopupEvent() {
    if (popupEvent == nullptr) return;
    // A refused registration returns before subscribing, so two managers do not both answer one
    // show request.
    if (!popupEvent->Register(*this)) return;
    _showPopupToken = popupEvent->OnCallShowPopup.Subscribe(
        *this, [this](const engine::Prefab* popupTemplate) { OnCallShowPopup(popupTemplate); });
}

void PopupManager::OnCallShowPopup(const engine::Prefab* popupTemplate) {
    Popup* popup = GetPopup(popupTemplate);
    if (popup == nullptr) {
        engine::Log::Error(*this, "Cannot show popup \"{0}\": no popup for that template",
                           popupTemplate ? popupTemplate->Name() : std::string("(unset)"));
        return;
    }
    popup->Open();
}

Popup* PopupManager::GetPopup(const engine::Prefab* popupTemplate) {
    if (!_init) Init();
    if (popupTemplate == nullptr) return nullptr;
    for (Popup* popup : LivePopups()) {
        // The name is the only key: two templates with the same name share one popup, the first in
        // list order. GeneratePopup() gives its copy the template's name, so the next call finds
        // that copy here.
        if (popup->gameObject().Name() == popupTemplate->Name()) return popup;
    }
    return GeneratePopup(popupTemplate);
}

Popup* PopupManager::GeneratePopup(const engine::Prefab* popup) {
    if (popup == nullptr) return nullptr;
    engine::GameObject& copy = scene().Instantiate(*popup, &transform());
    Popup* generated = copy.GetComponent<Popup>();
    if (generated == nullptr) {
        engine::Log::Error(*this, "Popup template \"{0}\" has no Popup on its root", popup->Name());
        // The copy is already in the scene, so without this each failed call would leave another
        // one below the manager.
        scene().Destroy(copy);
        return nullptr;
    }
    copy.SetName(popup->Name());
    copy.transform().SetLocalScale({1, 1, 1});
    Manage(*generated);
    generated->Init();
    generated->Close();
    return generated;
}

std::vector<Popup*> PopupManager::GetShowingPopup() const {
    std::vector<Popup*> showing;
    for (Popup* popup : LivePopups()) {
        if (popup->Showing()) showing.push_back(popup);
    }
    return showing;
}

bool PopupManager::CloseTopPopup() {
    Popup* top = nullptr;
    for (Popup* popup : LivePopups()) {
        // A closing popup still counts as showing, so it is skipped: with popups at places 1, 2
        // and 3 and the one at 3 closing, this closes the one at 2.
        if (!popup->Showing() || popup->Closing()) continue;
        // Open() moves a popup to the last place among its siblings, so the highest place is the last opened.
        if (top == nullptr || popup->transform().SiblingIndex() > top->transform().SiblingIndex())
            top = popup;
    }
    if (top == nullptr) return false;
    top->Close();
    return true;
}

void PopupManager::CloseTopPopupOnCancel(engine::EventSystem& eventSystem) {
    // One source is held at a time. Dropping the earlier subscription keeps a repeated call with
    // the same event system from closing two popups on one cancel.
    if (engine::EventSystem* previous = _cancelSource.Get())
        previous->OnCancelUnhandled.Unsubscribe(_cancelToken);
    _cancelSource = &eventSystem;
    _cancelToken = eventSystem.OnCancelUnhandled.Subscribe(*this, [this] {
        if (IsActiveAndEnabled()) CloseTopPopup();
    });
}

void PopupManager::OnPopupOpen(Popup& /*popup*/) {
    OnPopupShowChanged.Raise();
}

void PopupManager::OnPopupClose(Popup& /*popup*/) {
    OnPopupShowChanged.Raise();
}

// Does not check for duplicates: a popup passed twice would be listed twice and raise
// OnPopupShowChanged twice for each opening.
void PopupManager::Manage(Popup& popup) {
    _listPopup.emplace_back(&popup);
    Popup* managed = &popup;
    popup.EventOnClose.Subscribe(*this, [this, managed] { OnPopupClose(*managed); });
    popup.EventOnOpen.Subscribe(*this, [this, managed] { OnPopupOpen(*managed); });
}

// The result is a separate vector, so callers may generate popups while looping over it. Dead
// handles stay in _listPopup and are skipped on each call.
std::vector<Popup*> PopupManager::LivePopups() const {
    std::vector<Popup*> live;
    live.reserve(_listPopup.size());
    for (const engine::Handle<Popup>& handle : _listPopup) {
        if (Popup* popup = handle.Get()) live.push_back(popup);
    }
    return live;
}

} // namespace decant
