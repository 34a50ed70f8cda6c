#pragma once
// The empty companion that runs ShareConfig's screenshot routine, so that it can wait for the end
// of the frame. It lives on the scene object "ShareConfigHelper" in the scene it was made in.

#include "engine/core/Component.h"

namespace decant {

class ShareConfigHelper : public engine::Component {
public:
    static constexpr const char* kObjectName = "ShareConfigHelper";
};

} // namespace decant
