#pragma once
// One toast on screen: a pooled copy that shows its message for showTime seconds of game time and
// then switches itself off, back to its pool. A copy switched off early (its parent deactivated,
// which stops the hiding routine) counts as free too, so it is never stuck in use.

#include "ui/ObjPooler.h"

#include <string>

namespace engine {
class Text;
}

namespace decant {

class ToastMessageView : public ObjPooler {
public:
    // Sets the text, switches the copy on and starts the hiding routine.
    void Setup(const std::string& message);

    engine::Text* textView = nullptr; // inside this copy; may be unset
    float showTime = 2.0f;            // seconds the message stays up

protected:
    void OnDisable() override;

private:
    engine::Routine Hide(float seconds);
};

} // namespace decant
