#pragma once
// The common base of storage assets: a shared asset that holds data for the whole run.

#include "engine/core/Asset.h"

namespace decant {

class BaseDataStorage : public engine::Asset {
public:
    using Asset::Asset;
};

} // namespace decant
