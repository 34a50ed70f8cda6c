#pragma once
// The shared access point for short messages: senders raise it without knowing where toasts are
// drawn; the toast controller of the interface listens. With no listener a toast is dropped.

#include "engine/core/Asset.h"
#include "engine/core/Event.h"

#include <string>

namespace decant {

class TextLocalizeData;

class ToastEvent : public engine::Asset {
public:
    using Asset::Asset;

    void InvokeEventShowToast(const std::string& message);
    // The text in the selected language; an asset without entries shows nothing, with a warning.
    void InvokeEventShowToastLocalize(const TextLocalizeData& text);

    engine::Event<const std::string&> EventShowToast;
};

} // namespace decant
