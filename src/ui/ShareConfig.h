#pragma once
// The share action: hands the subject and the store link, optionally with a screenshot of the
// frame as drawn, to the platform's share sheet, and runs onShared when the player completed a
// share. Main thread only.
//
// Rules callers rely on:
// - Every share ends in the result handler, once: onShared when the outcome is Shared, then the
//   line "Share result: <outcome>, selected app: <app>". A cancelled or unknown outcome only logs.
// - ShareWithScreenShoot() waits for the end of the frame of the request on the companion (made
//   again when the scene that held it is gone), captures the frame, and shares it as "Image.png". A
//   screenshot that cannot be taken is not shared: it logs an error and ends as NotShared.
// - Without a share sheet (or a scene, for the screenshot) a share logs an error and ends as
//   NotShared.

#include "engine/core/Asset.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/image/Image.h"
#include "engine/services/IShareSheet.h"
#include "ui/ShareConfigHelper.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Scene;
}

namespace decant {

class ShareConfig : public engine::Asset {
public:
    // The file name the screenshot is shared under.
    static constexpr const char* kScreenshotFileName = "Image.png";

    using Asset::Asset;

    // The store link for this application's identifier.
    std::string GetLink() const;
    void Share();
    void ShareWithScreenShoot();
    // The companion, made with its scene object when there is none (or it is gone).
    ShareConfigHelper* GetShareConfigHelper();
    // The result handler of both forms.
    void OnShareResult(engine::ShareOutcome outcome, const std::string& targetApp);

    // --- Authored, in order -------------------------------------------------------------------------
    std::string subject;
    // Not used on this platform.
    std::string iosLink;
    engine::EventList<> onShared;
    // The store's address up to the identifier (from game.json).
    std::string storeAddress;

    // --- Set by the composition ---------------------------------------------------------------------
    engine::IShareSheet* shareSheet = nullptr;
    // Where the companion is made: the game's scene, which outlives every press.
    engine::Scene* scene = nullptr;
    // Reads the frame as drawn back (the engine's screen capture); nothing when it failed.
    std::function<std::optional<engine::Image>()> captureScreen;

private:
    engine::Routine ScreenshotRoutine();
    void Hand(engine::ShareRequest request);

    engine::Handle<ShareConfigHelper> _shareConfigHelper;
};

} // namespace decant
