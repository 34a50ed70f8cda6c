/*
 * Passes requests to show or close a popup, named by its template, on to the popup manager.
 * Showing goes out as an event to every listener, while closing calls the serving manager
 * directly. Register() and Unregister() decide which manager that is.
 */
#include "ui/PopupEvent.h"

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "ui/Popup.h"
#include "ui/PopupManager.h"

namespace decant {

namespace {

// Lets the log messages name a template that may be null.
std::string TemplateName(const engine::Prefab* popupTemplate) {
    return popupTemplate ? popupTemplate->Name() : std::string("(unset)");
}

} // namespace

void PopupEvent::ShowPopup(const engine::Prefab* popupTemplate) {
    // Others may listen too, so the event is raised even when no manager serves it.
    if (!PopupManager) {
        engine::Log::Warning(*this, "No popup manager serves this event: popup \"{0}\" is not shown",
                             TemplateName(popupTemplate));
    }
    OnCallShowPopup.Raise(popupTemplate);
}

void PopupEvent::ClosePopup(const engine::Prefab* popupTemplate) {
    // The class is written with its namespace because the member PopupManager hides its name in
    // here.
    decant::PopupManager* manager = PopupManager.Get();
    if (manager == nullptr) {
        engine::Log::Warning(*this, "No popup manager serves this event: popup \"{0}\" is not closed",
                             TemplateName(popupTemplate));
        return;
    }
    Popup* popup = manager->GetPopup(popupTemplate);
    if (popup == nullptr) {
        engine::Log::Error(*this, "No popup for \"{0}\" to close", TemplateName(popupTemplate));
        return;
    }
    // Popup has its own refusal: a hidden or already closing popup logs a warning and stays as it
    // is.
    popup->Close();
}

bool PopupEvent::Register(decant::PopupManager& manager) {
    const decant::PopupManager* serving = PopupManager.Get();
    // Registering the serving manager again succeeds and changes nothing.
    if (serving == &manager) return true;
    if (serving != nullptr) {
        engine::Log::Error(*this, "Popup manager \"{0}\" is ignored: \"{1}\" already serves this event",
                           manager.Name(), serving->Name());
        return false;
    }
    PopupManager = engine::Handle<decant::PopupManager>(&manager);
    return true;
}

void PopupEvent::Unregister(const decant::PopupManager& manager) {
    // The comparison keeps a manager that Register() turned away from removing the one that is
    // serving.
    if (PopupManager.Get() == &manager) PopupManager.Reset();
}

} // namespace decant
