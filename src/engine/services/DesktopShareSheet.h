#pragma once
// The desktop's share sheet: the subject and the text go onto the clipboard, and an attached
// picture is written as a PNG file of that name into the data folder, where the player can pick it
// up. The outcome is Shared only when everything asked for worked (the clipboard; with a picture,
// the file as well), else NotShared with the reason logged as an error. It is told through the
// completion on the main thread in the frame after the request (at the latest when the game quits),
// never inside Share().

#include "engine/services/IClipboard.h"
#include "engine/services/IFrameService.h"
#include "engine/services/IShareSheet.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class DesktopShareSheet : public IShareSheet, public IFrameService {
public:
    // Where a picture of that file name goes; nothing when there is nowhere to put it.
    using FilePlace = std::function<std::optional<std::filesystem::path>(std::string_view fileName)>;

    // The application the outcome names when the share worked.
    static constexpr std::string_view kTargetApp = "Clipboard";

    // `clock` is the scene's time: it tells which frame a request came in.
    DesktopShareSheet(IClipboard& clipboard, const Time& clock, FilePlace place = InDataFolder());

    // Files directly inside the application's data folder (created on first use).
    static FilePlace InDataFolder();
    // The clipboard's text for a subject and a text: the subject on a line of its own, then the text.
    static std::string ClipboardText(std::string_view subject, std::string_view text);

    void Share(ShareRequest request, Completion completion) override;

    // Tells the outcomes of the requests made in earlier frames.
    void Tick(const Time& time) override;
    // Tells every outcome still waiting.
    void OnQuit() override;
    std::size_t PendingCount() const { return _pending.size(); }

private:
    struct Pending {
        std::int64_t frame = 0;
        Completion completion;
        ShareOutcome outcome = ShareOutcome::Unknown;
        std::string targetApp;
    };

    Result<void> Carry(const ShareRequest& request);
    Result<void> WritePicture(const ShareRequest& request);
    void Deliver(std::int64_t beforeFrame);

    IClipboard& _clipboard;
    const Time& _clock;
    FilePlace _place;
    std::vector<Pending> _pending;
};

} // namespace engine
