/*
 * Invokes playSoundEvent on press, once Interactable() has let the press through.
 */
#include "ui/PlaySoundButtonTemplate.h"

#include "ui/ButtonTemplateHelper.h"

namespace decant {

void PlaySoundButtonTemplate::OnPointerDown(ButtonTemplateHelper& helper) {
    if (!helper.Interactable()) return;
    playSoundEvent.Invoke();
}

} // namespace decant
