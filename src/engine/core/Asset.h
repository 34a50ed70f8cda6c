#pragma once
// A shared asset: made once at start from authored data, referenced by any number of components,
// alive for the whole run. Owned by the AssetRegistry.

#include "engine/core/Object.h"

namespace engine {

class Asset : public Object {
public:
    using Object::Object;
};

} // namespace engine
