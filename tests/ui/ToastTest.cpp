// Toasts: each message its own pooled copy at the template's place, hidden after showTime and then
// reused; a copy cut short by deactivation is free again; a disabled controller drops what is raised
// meanwhile; a localised toast shows the selected language's text.

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"
#include "ui/CurrentLanguage.h"
#include "ui/TextLocalizeData.h"
#include "ui/ToastController.h"
#include "ui/ToastEvent.h"
#include "ui/ToastMessageView.h"
#include "ui/ToastView.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using decant::ToastController;
using decant::ToastEvent;
using decant::ToastMessageView;
using decant::ToastView;

// Ten of these frames make up kShowTime. Waiting kShowTime - kFrame is nine frames and leaves a
// toast up; one more hides it.
constexpr float kFrame = 0.1f;
constexpr float kShowTime = 1.0f;

class ToastTest : public ::testing::Test {
protected:
    // The batch stays open until the constructor returns, so the view and the controller have all
    // their fields set before it closes.
    ToastTest() {
        const engine::Scene::ConstructionBatch batch(scene);
        canvas = &scene.CreateGameObject("Canvas");
        auto& place = scene.CreateGameObject("Toasts", &canvas->transform());
        // The parent's own y of 100 differs from the toast position of -300, so a copy that took
        // its place from the parent would be noticed.
        place.transform().SetLocalPosition({0, 100, 0});
        view = &canvas->AddComponent<ToastView>();
        view->toastMessageView = &messageTemplate;
        view->toastParent = &place.transform();
        view->toastPosition = {0, -300, 0};
        controller = &canvas->AddComponent<ToastController>();
        controller->toastEvent = &toastEvent;
        controller->toastView = view;
    }

    // Builds the template the view copies from. The scale of a half is deliberately not the one a
    // shown toast has, so that the test for full scale proves the view sets it. The label is a
    // child object, and the message reaches it through textView.
    static engine::GameObject& BuildMessage(engine::Scene& s, engine::Transform* parent) {
        auto& root = s.CreateGameObject("Toast", parent);
        root.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
        auto& message = root.AddComponent<ToastMessageView>();
        message.showTime = kShowTime;
        message.textView = &s.CreateGameObject("Label", &root.transform()).AddComponent<engine::Text>();
        root.SetActive(false); // templates are built inactive
        return root;
    }

    // Time passes in whole frames. Adding a half before the cast rounds to the nearest count,
    // since 0.9 / 0.1 in floats can fall just below 9 and would otherwise be cut to 8. A wait of
    // 0.5 becomes 5.5 and then 5 frames.
    void StepSeconds(float seconds) {
        for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames)
            scene.Step(kFrame);
    }

    // The argument true includes inactive objects, so hidden copies waiting for reuse are counted
    // as well.
    std::vector<ToastMessageView*> Copies() const {
        return view->toastParent->gameObject().GetComponentsInChildren<ToastMessageView>(true);
    }
    // The texts of the copies that are up, in child order.
    std::vector<std::string> Showing() const {
        std::vector<std::string> out;
        for (ToastMessageView* copy : Copies()) {
            // The state in the hierarchy is asked for, not the copy's own flag: a copy under a
            // canvas that is switched off is not showing.
            if (copy->gameObject().ActiveInHierarchy()) out.push_back(copy->textView->GetText());
        }
        return out;
    }

    // The sink comes first so that it is already capturing while the rest is built. The event and
    // the template also precede the scene, because the view and the controller in it point at
    // them.
    engine::CapturingLogSink log;
    ToastEvent toastEvent{"ToastEvent"};
    engine::PrefabOf<ToastMessageView> messageTemplate{"Toast", BuildMessage};
    engine::Scene scene;
    engine::GameObject* canvas = nullptr;
    ToastView* view = nullptr;
    ToastController* controller = nullptr;
};

// Each row checks two numbers that can differ: the copies that exist, hidden ones included, and
// the texts that are up. After "a", a full showTime and "b" there is one copy showing "b"; with a
// wait of only 0.5 the first is still up, so "b" needs a second copy.
TEST_F(ToastTest, EachToastGetsACopyAndAHiddenCopyIsReused) {
    enum class Op { Toast, Wait, CanvasOff, CanvasOn };
    struct Action {
        Op op;
        std::string text;
        float seconds = 0.0f;
    };
    struct Case {
        std::string what;
        std::vector<Action> actions;
        std::size_t copies;
        std::vector<std::string> showing;
    };
    // The row about a reused copy waits nine frames after "b". If the copy went on with the time
    // of its first use, "b" would already be gone.
    const std::vector<Case> cases = {
        {"two in one frame: two copies", {{Op::Toast, "a", 0.0f}, {Op::Toast, "b", 0.0f}}, 2, {"a", "b"}},
        {"both hide after showTime",
         {{Op::Toast, "a", 0.0f}, {Op::Toast, "b", 0.0f}, {Op::Wait, {}, kShowTime}},
         2,
         {}},
        {"still up just before showTime",
         {{Op::Toast, "a", 0.0f}, {Op::Wait, {}, kShowTime - kFrame}},
         1,
         {"a"}},
        {"a later toast reuses the hidden copy",
         {{Op::Toast, "a", 0.0f}, {Op::Wait, {}, kShowTime}, {Op::Toast, "b", 0.0f}},
         1,
         {"b"}},
        {"a copy still up is not reused",
         {{Op::Toast, "a", 0.0f}, {Op::Wait, {}, 0.5f}, {Op::Toast, "b", 0.0f}},
         2,
         {"a", "b"}},
        {"a reused copy stays up its own showTime",
         {{Op::Toast, "a", 0.0f},
          {Op::Wait, {}, kShowTime},
          {Op::Toast, "b", 0.0f},
          {Op::Wait, {}, kShowTime - kFrame}},
         1,
         {"b"}},
        // Deactivation stops the hiding routine; the copy must not come back up, stale, nor stay taken.
        {"a copy cut short stays hidden when its parent comes back",
         {{Op::Toast, "a", 0.0f},
          {Op::CanvasOff, {}, 0.0f},
          {Op::Wait, {}, kShowTime},
          {Op::CanvasOn, {}, 0.0f}},
         1,
         {}},
        {"a copy cut short is reused",
         {{Op::Toast, "a", 0.0f},
          {Op::CanvasOff, {}, 0.0f},
          {Op::CanvasOn, {}, 0.0f},
          {Op::Toast, "b", 0.0f}},
         1,
         {"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one scene and one view, so the copies of the row before are destroyed and
        // a frame is stepped to let them go. Otherwise they would be reused or counted here.
        // Copies returns a list of its own, which destroying the objects does not disturb.
        for (ToastMessageView* copy : Copies())
            scene.Destroy(copy->gameObject());
        scene.Step(kFrame);
        for (const Action& action : c.actions) {
            switch (action.op) {
            case Op::Toast:
                toastEvent.InvokeEventShowToast(action.text);
                break;
            case Op::Wait:
                StepSeconds(action.seconds);
                break;
            case Op::CanvasOff:
                canvas->SetActive(false);
                break;
            case Op::CanvasOn:
                canvas->SetActive(true);
                break;
            }
        }
        EXPECT_EQ(Copies().size(), c.copies);
        EXPECT_EQ(Showing(), c.showing);
    }
}

// Both toasts are raised in one frame, so the second is a separate copy and must be placed like
// the first. The view's toastPosition is read as a local position under toastParent, and the
// template's scale of 0.5 gives way to 1.
TEST_F(ToastTest, EveryCopyAppearsAtTheTemplatesPlaceAtFullScale) {
    toastEvent.InvokeEventShowToast("a");
    toastEvent.InvokeEventShowToast("b");
    // Stops the test if copies are missing, since the loop below would pass over an empty list
    // without checking anything.
    ASSERT_EQ(Copies().size(), 2u);
    for (ToastMessageView* copy : Copies()) {
        EXPECT_EQ(copy->transform().Parent(), view->toastParent);
        const engine::Vec3 position = copy->transform().LocalPosition();
        EXPECT_EQ(position.y, -300.0f);
        EXPECT_EQ(copy->transform().LocalScale().x, 1.0f);
    }
}

// Messages are not queued while the controller is disabled. The frame after enabling gives a late
// toast the chance to appear, and "shown" then proves that the controller is listening again.
TEST_F(ToastTest, ADisabledControllerDropsToastsRaisedMeanwhile) {
    controller->SetEnabled(false);
    toastEvent.InvokeEventShowToast("dropped");
    controller->SetEnabled(true);
    scene.Step(kFrame);
    EXPECT_TRUE(Copies().empty()) << "not shown later either";
    toastEvent.InvokeEventShowToast("shown");
    EXPECT_EQ(Showing(), std::vector<std::string>{"shown"});
}

// The two gaps are opened one after the other. The first message still finds a view and fails for
// lack of a template; the second already stops at the controller. Each error quotes its message,
// so the lost text can be found in the log.
TEST_F(ToastTest, AToastWithNowhereToGoIsLogged) {
    view->toastMessageView = nullptr;
    toastEvent.InvokeEventShowToast("a");
    controller->toastView = nullptr;
    toastEvent.InvokeEventShowToast("b");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No toast message template: \"a\" is not shown"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "ToastController has no toast view: \"b\" is not shown"));
}

class LocalizedToastTest : public ToastTest {
protected:
    // The application gets the temporary data directory before the language state is reset. No
    // language is selected, so the device source decides and gives Japanese. The base constructor
    // has built the scene by then, which is fine because the text is looked up when a toast is
    // raised.
    LocalizedToastTest() {
        engine::Application::ResetForTesting();
        engine::Application::Current().SetDataDirectory(engine::DataDirectory(folder.Path()));
        decant::CurrentLanguage::ResetForTesting();
        decant::CurrentLanguage::SetDeviceLanguageSource([] { return decant::Language::Japanese; });
    }
    // Application and language are shared by the whole process and have to be put back for the
    // tests that follow. This body runs before the members and the base are destroyed, so the
    // folder still exists during both resets.
    ~LocalizedToastTest() override {
        decant::CurrentLanguage::ResetForTesting();
        engine::Application::ResetForTesting();
    }
    decant::test::TempDir folder;
};

TEST_F(LocalizedToastTest, ALocalisedToastShowsTheSelectedLanguagesText) {
    const decant::TextLocalizeData nothingToUndo({{decant::Language::English, "Nothing to undo"},
                                                  {decant::Language::Japanese, "元に戻す手はありません"}},
                                                 decant::Language::English);
    // Japanese is shown although the asset's default is English, so the text comes from the
    // selected language and not from the fallback.
    toastEvent.InvokeEventShowToastLocalize(nothingToUndo);
    EXPECT_EQ(Showing(), std::vector<std::string>{"元に戻す手はありません"});

    // No frame has passed, so the first toast is still up and its copy is taken. A toast for the
    // empty asset would have needed a second copy; the count staying at 1 shows that none was
    // raised.
    decant::TextLocalizeData empty;
    empty.SetName("Empty");
    toastEvent.InvokeEventShowToastLocalize(empty);
    EXPECT_EQ(Copies().size(), 1u);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "Toast text \"Empty\" has no entries: nothing shown"));
}

} // namespace
