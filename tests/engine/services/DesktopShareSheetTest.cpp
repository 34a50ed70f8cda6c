// The desktop's share sheet: the clipboard and "Image.png", Shared only when everything asked for
// worked, the outcome told in the next frame; and SDL's own clipboard.

#include "engine/services/DesktopShareSheet.h"

#include "engine/core/Log.h"
#include "engine/services/sdl/SdlClipboard.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::DesktopShareSheet;
using engine::ShareOutcome;

// Stands in for the system clipboard. A failing SetText returns before it touches text, so a test
// that still finds "before" knows that nothing was copied.
class FakeClipboard : public engine::IClipboard {
public:
    engine::Result<void> SetText(std::string_view value) override {
        if (fails) return engine::Error{"the clipboard is locked"};
        text = std::string(value);
        return {};
    }
    std::string Text() const override { return text; }

    bool fails = false;
    // Not empty at the start, so that an untouched clipboard can be told from one that was set to
    // an empty text.
    std::string text = "before";
};

// Keeps a copy of what a completion was given, to be checked once the call is over.
struct Told {
    ShareOutcome outcome;
    std::string targetApp;
};

class DesktopShareSheetTest : public ::testing::Test {
protected:
    // Takes whatever name it is given and joins it to the folder, so refusing a name such as
    // "../Image.png" is left to the sheet. The lambda holds the fixture's this and must not
    // outlive the test.
    DesktopShareSheet::FilePlace InTemp() {
        return [this](std::string_view name) { return std::optional(folder.Path() / std::string(name)); };
    }
    // Appends instead of overwriting, so the size of told also shows a completion that ran twice
    // or not at all.
    engine::IShareSheet::Completion Record() {
        return [this](ShareOutcome outcome, const std::string& app) { told.push_back({outcome, app}); };
    }
    static engine::Image Picture() { return engine::Image(4, 3, {10, 20, 30, 255}); }

    decant::test::TempDir folder;
    FakeClipboard clipboard;
    engine::Time clock;
    std::vector<Told> told;
    // The completion carries only an outcome and an app name; the reason for a failure is looked
    // up here.
    engine::CapturingLogSink log;
};

TEST_F(DesktopShareSheetTest, SharedOnlyWhenEverythingAskedForWorked) {
    struct Case {
        std::string what;
        bool withPicture;
        bool clipboardFails;
        enum class Place { Temp, None, MissingFolder } place;
        ShareOutcome outcome;
        std::string error; // logged when not shared
    };
    using Place = Case::Place;
    // The "missing" folder is never created, so writing into it fails. The path is built ahead of
    // the table because the expected error ends with it.
    const std::string missing = (folder / "missing" / "Image.png").string();
    const std::vector<Case> cases = {
        {"text", false, false, Place::Temp, ShareOutcome::Shared, ""},
        {"text, clipboard locked", false, true, Place::Temp, ShareOutcome::NotShared,
         "Not shared: the clipboard is locked"},
        {"with the picture", true, false, Place::Temp, ShareOutcome::Shared, ""},
        {"with the picture, clipboard locked", true, true, Place::Temp, ShareOutcome::NotShared,
         "Not shared: the clipboard is locked"},
        {"with the picture, no data folder", true, false, Place::None, ShareOutcome::NotShared,
         "Not shared: there is no data folder to write Image.png into"},
        {"with the picture, the file cannot be written", true, false, Place::MissingFolder,
         ShareOutcome::NotShared, "Not shared: cannot write " + missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one folder, so a picture written by an earlier row must not pass for this
        // row's. Removing a file that is not there is no error.
        std::filesystem::remove(folder / "Image.png");
        // A fresh fake puts the text back to "before" and clears the failure; the row's own
        // setting has to come after it.
        clipboard = FakeClipboard{};
        clipboard.fails = c.clipboardFails;
        told.clear();
        log.Clear();
        DesktopShareSheet::FilePlace place = InTemp();
        // An empty optional is how a place says that there is no data folder.
        if (c.place == Place::None)
            place = [](std::string_view) { return std::optional<std::filesystem::path>(); };
        if (c.place == Place::MissingFolder)
            place = [&](std::string_view) { return std::optional<std::filesystem::path>(missing); };
        DesktopShareSheet sheet(clipboard, clock, place);

        engine::ShareRequest request{"Play Decant", "https://example.test/app?id=x", std::nullopt, ""};
        if (c.withPicture) {
            request.image = Picture();
            request.imageFileName = "Image.png";
        }
        sheet.Share(std::move(request), Record());
        // The outcome is held until a Tick with a later frame count than the request's. Without
        // this step told would stay empty.
        ++clock.frameCount;
        sheet.Tick(clock);

        // Must stop the test here, since the lines below read told[0].
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].outcome, c.outcome);
        const bool shared = c.outcome == ShareOutcome::Shared;
        EXPECT_EQ(told[0].targetApp, shared ? "Clipboard" : "");
        // Subject and link are joined by one line break. The two rows whose picture cannot be
        // saved have a working clipboard and still expect "before", so a failed picture must leave
        // the clipboard as it was.
        EXPECT_EQ(clipboard.text, shared ? "Play Decant\nhttps://example.test/app?id=x" : "before");
        if (!shared) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
            // For a row that failed, nothing is checked about the file itself.
            continue;
        }
        if (!c.withPicture) {
            EXPECT_FALSE(std::filesystem::exists(folder / "Image.png"));
            continue;
        }
        // Reads the file back and compares it with the source picture, so a file that merely
        // exists is not enough.
        const std::optional<engine::Image> written = engine::Image::LoadPng(folder / "Image.png");
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(*written, Picture());
    }
}

TEST_F(DesktopShareSheetTest, AMissingPictureOrABadFileNameIsNotShared) {
    struct Case {
        std::optional<engine::Image> image;
        std::string fileName;
        std::string error;
    };
    // The second row holds an image that is present but empty, and it counts as missing just like
    // no image at all. The other two have a good picture, so only the file name can be the reason
    // for refusal.
    const std::vector<Case> cases = {
        {std::nullopt, "Image.png", "Not shared: the picture to attach is missing"},
        {engine::Image(), "Image.png", "Not shared: the picture to attach is missing"},
        {Picture(), "", "Not shared: the picture needs a plain file name, not \"\""},
        {Picture(), "../Image.png", "Not shared: the picture needs a plain file name, not \"../Image.png\""},
    };
    // One sheet serves all rows. That works because each row moves the clock on and ticks, which
    // leaves nothing waiting for the next row.
    DesktopShareSheet sheet(clipboard, clock, InTemp());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        told.clear();
        sheet.Share({"Subject", "link", c.image, c.fileName}, Record());
        ++clock.frameCount;
        sheet.Tick(clock);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].outcome, ShareOutcome::NotShared);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
        // The clipboard works here, so an unchanged text shows that a refused request does not
        // copy its link either.
        EXPECT_EQ(clipboard.text, "before");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(DesktopShareSheetTest, TheOutcomeIsToldInTheNextFrameOnce) {
    DesktopShareSheet sheet(clipboard, clock, InTemp());
    clock.frameCount = 7;
    sheet.Tick(clock); // this frame's tick came first
    sheet.Share({"", "link", std::nullopt, ""}, Record());
    EXPECT_TRUE(told.empty()) << "never inside Share()";
    // The clock still says 7, the frame of the request, so a second Tick in that frame must hold
    // the outcome back.
    sheet.Tick(clock);
    EXPECT_TRUE(told.empty()) << "not in the frame of the request";
    EXPECT_EQ(clipboard.text, "link") << "no subject, no empty first line";

    // A completion that shares again: that request waits for the frame after.
    sheet.Share({"", "again", std::nullopt, ""}, [&](ShareOutcome, const std::string&) {
        // Runs inside Tick, so the sheet has to bear a new request arriving while it is telling
        // the waiting ones.
        sheet.Share({"", "third", std::nullopt, ""}, Record());
    });
    // Frame 8 tells both requests made in frame 7. The first is recorded; the second only queues
    // the third, so told holds one entry and one request is pending.
    clock.frameCount = 8;
    sheet.Tick(clock);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(sheet.PendingCount(), 1u);
    // The third request was made in frame 8, so another Tick in frame 8 neither tells it nor
    // repeats the first.
    sheet.Tick(clock);
    EXPECT_EQ(told.size(), 1u) << "told once";
    // Quitting does not wait for a later frame, as no further Tick may come: the third request is
    // told now, which makes two.
    sheet.OnQuit();
    EXPECT_EQ(told.size(), 2u) << "quitting tells what still waits";
    EXPECT_EQ(sheet.PendingCount(), 0u);
}

// SDL's clipboard under the offscreen video driver (SDL keeps the text itself there).
TEST(SdlClipboardTest, HoldsTheTextWithVideoAndRefusesWithout) {
    engine::SdlClipboard clipboard;
    // Runs before SDL's video is started; the refusal comes back as an error with its own message.
    const engine::Result<void> without = clipboard.SetText("nothing");
    ASSERT_FALSE(without.Ok());
    EXPECT_EQ(without.Error().message, "the clipboard needs a window, and there is none");

    // SDL returns 0 for success. The same clipboard object is used on both sides of this call, so
    // it must look at the state of video at each SetText and not once when it is built.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(clipboard.SetText("Play Decant\nhttps://example.test/x").Ok());
    EXPECT_EQ(clipboard.Text(), "Play Decant\nhttps://example.test/x");
    // Balances the SDL_InitSubSystem above, so that video does not stay on for tests that run
    // later in the same process.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
