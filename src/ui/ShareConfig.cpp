/*
 * Builds a share request, with or without a screenshot, and passes it to the share sheet. Both
 * paths meet in Hand(), and failures found on the way go to OnShareResult() like the sheet's own
 * answers. The screenshot path borrows a helper component in the scene to run its coroutine, and
 * creates it on first need.
 */
#include "ui/ShareConfig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "ui/StoreLink.h"

#include <utility>

namespace decant {

std::string ShareConfig::GetLink() const {
    return StoreLink(storeAddress, engine::Application::Current().Identifier());
}

void ShareConfig::Share() {
    Hand({subject, GetLink(), std::nullopt, ""});
}

void ShareConfig::ShareWithScreenShoot() {
    ShareConfigHelper* helper = GetShareConfigHelper();
    if (helper == nullptr) {
        engine::Log::Error(*this, "Share failed: there is no scene to take the screenshot in");
        OnShareResult(engine::ShareOutcome::NotShared, "");
        return;
    }
    helper->StartRoutine(ScreenshotRoutine());
}

ShareConfigHelper* ShareConfig::GetShareConfigHelper() {
    // The handle gives null once the helper is destroyed, so a later call makes a new one in the
    // scene set at that time.
    if (ShareConfigHelper* helper = _shareConfigHelper.Get()) return helper;
    if (scene == nullptr) return nullptr;
    engine::GameObject& object = scene->CreateGameObject(ShareConfigHelper::kObjectName);
    auto& helper = object.AddComponent<ShareConfigHelper>();
    _shareConfigHelper = engine::Handle<ShareConfigHelper>(helper);
    return &helper;
}

engine::Routine ShareConfig::ScreenshotRoutine() {
    // The frame of the request as drawn, popups included.
    co_await engine::EndOfFrame{};
    std::optional<engine::Image> screenshot = captureScreen ? captureScreen() : std::nullopt;
    // An unset captureScreen, a capture without a result and an empty image all take this one
    // failure path.
    if (!screenshot || screenshot->IsEmpty()) {
        engine::Log::Error(*this, "Share failed: the screenshot could not be taken");
        OnShareResult(engine::ShareOutcome::NotShared, "");
        co_return;
    }
    // The image is moved into the request, so screenshot must not be read after this.
    Hand({subject, GetLink(), std::move(screenshot), kScreenshotFileName});
}

void ShareConfig::Hand(engine::ShareRequest request) {
    if (shareSheet == nullptr) {
        engine::Log::Error(*this, "Share failed: there is no share sheet");
        OnShareResult(engine::ShareOutcome::NotShared, "");
        return;
    }
    // The asset lives for the whole run, so the completion may hold it.
    shareSheet->Share(std::move(request), [this](engine::ShareOutcome outcome, const std::string& targetApp) {
        OnShareResult(outcome, targetApp);
    });
}

void ShareConfig::OnShareResult(engine::ShareOutcome outcome, const std::string& targetApp) {
    // Listeners run before the result is logged, and only for Shared; other outcomes are just
    // logged.
    if (outcome == engine::ShareOutcome::Shared) onShared.Invoke();
    engine::Log::Info(*this, "Share result: {0}, selected app: {1}", engine::ShareOutcomeName(outcome),
                      targetApp);
}

} // namespace decant
