#pragma once
// The game's rule switch, a shared asset. With ruleMustSameColor a pour goes only onto an empty
// bottle or one whose top colour is the poured colour; without it any bottle with room takes any
// colour. The board reads the field itself.

#include "engine/core/Asset.h"

#include <string>

namespace decant {

class LevelConfig : public engine::Asset {
public:
    explicit LevelConfig(std::string name = {}, bool mustSameColor = false)
        : Asset(std::move(name)), ruleMustSameColor(mustSameColor) {}

    bool RuleMustSameColor() const { return ruleMustSameColor; }

    bool ruleMustSameColor = false;
};

} // namespace decant
