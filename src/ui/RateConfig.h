#pragma once
// The rate action: opens the store link with the system's link handler, then runs onOpenRateLink,
// whether or not the link could be opened (a failure to open is logged as an error). Main thread
// only.

#include "engine/core/Asset.h"
#include "engine/core/Event.h"

#include <string>

namespace decant {

class RateConfig : public engine::Asset {
public:
    using Asset::Asset;

    // The store link for this application's identifier.
    std::string GetLink() const;
    void OpenRateLink();

    // --- Authored -------------------------------------------------------------------------------------
    // Not used on this platform.
    std::string iosLink;
    engine::EventList<> onOpenRateLink;
    // The store's address up to the identifier (from game.json).
    std::string storeAddress;
};

} // namespace decant
