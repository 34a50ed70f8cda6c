/*
 * Does the work of a share at once but tells its outcome later. Share() runs Carry(), which writes
 * any picture and then sets the clipboard, and queues the result under the number of the current
 * frame. Tick() and OnQuit() both go through Deliver(), which hands out the queued results from
 * before a given frame.
 */
#include "engine/services/DesktopShareSheet.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

#include <limits>
#include <utility>

namespace engine {

std::string_view ShareOutcomeName(ShareOutcome outcome) {
    switch (outcome) {
    case ShareOutcome::Shared:
        return "Shared";
    case ShareOutcome::NotShared:
        return "NotShared";
    case ShareOutcome::Unknown:
        return "Unknown";
    }
    // Reached only by a value that is no enumerator. With no default above, a compiler can warn
    // when a new enumerator lacks a case.
    return "Unknown";
}

DesktopShareSheet::DesktopShareSheet(IClipboard& clipboard, const Time& clock, FilePlace place)
    : _clipboard(clipboard), _clock(clock), _place(std::move(place)) {
}

// The folder is looked up each time the returned function runs, not when the share sheet is built.
DesktopShareSheet::FilePlace DesktopShareSheet::InDataFolder() {
    return [](std::string_view fileName) { return Application::Current().DataFolder().FilePath(fileName); };
}

std::string DesktopShareSheet::ClipboardText(std::string_view subject, std::string_view text) {
    // Without a subject there is no leading line break.
    if (subject.empty()) return std::string(text);
    std::string joined(subject);
    joined += '\n';
    joined += text;
    return joined;
}

void DesktopShareSheet::Share(ShareRequest request, Completion completion) {
    const Result<void> carried = Carry(request);
    Pending pending{_clock.frameCount, std::move(completion), ShareOutcome::Shared, std::string(kTargetApp)};
    if (!carried) {
        Log::Error("ShareSheet", "Not shared: {0}", carried.Error().message);
        pending.outcome = ShareOutcome::NotShared;
        pending.targetApp.clear();
    }
    // Queued on failure too, so the completion hears of either result.
    _pending.push_back(std::move(pending));
}

Result<void> DesktopShareSheet::Carry(const ShareRequest& request) {
    // The picture first: a share that cannot keep its picture leaves the clipboard as it was.
    const bool wantsPicture = request.image.has_value() || !request.imageFileName.empty();
    // A file name without an image counts as wanting a picture, so it is refused instead of going
    // out as text alone.
    if (wantsPicture) {
        if (auto written = WritePicture(request); !written) return written;
    }
    if (auto copied = _clipboard.SetText(ClipboardText(request.subject, request.text)); !copied)
        return copied;
    return {};
}

Result<void> DesktopShareSheet::WritePicture(const ShareRequest& request) {
    if (!request.image || request.image->IsEmpty()) return Error{"the picture to attach is missing"};
    const std::filesystem::path name(request.imageFileName);
    // "a/b.png" differs from its own last part "b.png" and is refused. "." and ".." equal theirs,
    // so they need their own tests.
    if (request.imageFileName.empty() || name.filename() != name || name == "." || name == "..")
        return Error{"the picture needs a plain file name, not \"" + request.imageFileName + "\""};
    const std::optional<std::filesystem::path> path = _place ? _place(request.imageFileName) : std::nullopt;
    if (!path) return Error{"there is no data folder to write " + request.imageFileName + " into"};
    if (!request.image->SavePng(*path)) return Error{"cannot write " + path->string()};
    Log::Info("ShareSheet", "Wrote the shared picture to {0}", path->string());
    return {};
}

void DesktopShareSheet::Tick(const Time& time) {
    Deliver(time.frameCount);
}

void DesktopShareSheet::OnQuit() {
    // The largest frame number lets requests of the current frame through as well.
    Deliver(std::numeric_limits<std::int64_t>::max());
}

void DesktopShareSheet::Deliver(std::int64_t beforeFrame) {
    // Taken out first: a completion may share again, and that request waits for the next frame.
    std::vector<Pending> due;
    std::vector<Pending> waiting;
    // A request from frame 10 stays waiting at Deliver(10) and goes out at Deliver(11).
    for (Pending& pending : _pending)
        (pending.frame < beforeFrame ? due : waiting).push_back(std::move(pending));
    _pending = std::move(waiting);
    for (Pending& pending : due) {
        // Calling an empty std::function would throw.
        if (pending.completion) pending.completion(pending.outcome, pending.targetApp);
    }
}

} // namespace engine
