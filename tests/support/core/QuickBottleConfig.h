#pragma once
// The bottle tuning the tests share: fill line 100 in a capacity of 125 (head space 25), lifts and
// drops 1 unit up, moves at 4 units per second and hands a pour over in half a second. A test that
// needs other speeds sets them on top.

#include "core/BottleConfig.h"

#include <string>

namespace decant::test {

class QuickBottleConfig : public BottleConfig {
public:
    explicit QuickBottleConfig(std::string name = {});
};

} // namespace decant::test
