/*
 * Gets a link from StoreLink() for the running application, asks the platform to open it and then
 * runs the authored list.
 */
#include "ui/RateConfig.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "ui/StoreLink.h"

namespace decant {

std::string RateConfig::GetLink() const {
    return StoreLink(storeAddress, engine::Application::Current().Identifier());
}

void RateConfig::OpenRateLink() {
    const std::string link = GetLink();
    if (!engine::Application::Current().OpenURL(link))
        engine::Log::Error(*this, "Cannot open the rate link {0}", link);
    onOpenRateLink.Invoke();
}

} // namespace decant
