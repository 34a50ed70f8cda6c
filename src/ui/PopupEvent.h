#pragma once
// The shared access point to the popups of a screen: a button asks it for a popup by template
// without knowing where the popup manager is. One manager serves it at a time, held by handle, so a
// manager that is destroyed (the event outlives scenes) is "gone", never dangling.
//
// Rules callers rely on:
// - ShowPopup(template) raises OnCallShowPopup; the serving manager opens its popup for that
//   template (a copy is made on first use). With no manager, nothing opens and a warning says so.
// - ClosePopup(template) closes the serving manager's popup for that template; with no manager, or
//   no popup for the template, it logs and does nothing.
// - Registering a second manager while one is alive is refused with an error, so one ShowPopup
//   never opens two copies.

#include "engine/core/Asset.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Prefab;
}

namespace decant {

class PopupManager;

class PopupEvent : public engine::Asset {
public:
    using Asset::Asset;

    void ShowPopup(const engine::Prefab* popupTemplate);
    void ClosePopup(const engine::Prefab* popupTemplate);

    // Makes `manager` the one serving this event; false (logged) while another live one does.
    bool Register(decant::PopupManager& manager);
    // Forgets `manager` if it is the one serving; others are left as they are.
    void Unregister(const decant::PopupManager& manager);

    // The manager serving this event; set by that manager at its start.
    engine::Handle<decant::PopupManager> PopupManager;
    engine::Event<const engine::Prefab*> OnCallShowPopup;
};

} // namespace decant
