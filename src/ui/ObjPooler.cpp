/*
 * Switches the scene object first and the status second, so code run by the deactivation still
 * sees the old status.
 */
#include "ui/ObjPooler.h"

#include "engine/core/GameObject.h"

namespace decant {

void ObjPooler::Inactive() {
    gameObject().SetActive(false);
    _poolerStatus = ObjPoolerStatus::Inactive;
}

void ObjPooler::Active() {
    gameObject().SetActive(true);
    _poolerStatus = ObjPoolerStatus::Active;
}

} // namespace decant
