#pragma once
// The device's share sheet: hands a subject, a text and optionally one picture to whatever the
// player picks, and tells the outcome later, on the main thread, through the completion. Main
// thread only.

#include "engine/image/Image.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class ShareOutcome { Shared, NotShared, Unknown };

// "Shared", "NotShared", "Unknown".
std::string_view ShareOutcomeName(ShareOutcome outcome);

struct ShareRequest {
    std::string subject;
    std::string text;
    // A picture to attach, under that file name.
    std::optional<Image> image;
    std::string imageFileName;
};

class IShareSheet {
public:
    // The outcome and the name of the application the player shared to (empty when none).
    using Completion = std::function<void(ShareOutcome outcome, const std::string& targetApp)>;

    virtual ~IShareSheet() = default;

    // Always completes, once, never inside this call.
    virtual void Share(ShareRequest request, Completion completion) = 0;
};

} // namespace engine
