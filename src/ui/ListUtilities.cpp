/*
 * Holds what the header's Shuffle() draws from: one generator and an optional scripted source,
 * both in a function-local static. PrepareGenerator() must run before DrawIndex(), which
 * dereferences the generator unchecked. A scripted source takes precedence while it is set.
 */
#include "ui/ListUtilities.h"

#include "engine/core/Random.h"

#include <cassert>
#include <optional>
#include <utility>

namespace decant {
namespace {

struct ShuffleState {
    // Rnd: made once per run, shared by every shuffle.
    std::optional<engine::Random> rnd;
    ListUtilities::DrawSource scripted;
};

ShuffleState& State() {
    static ShuffleState state;
    return state;
}

} // namespace

void ListUtilities::PrepareGenerator() {
    if (!State().rnd) State().rnd.emplace();
}

int ListUtilities::DrawIndex(int count) {
    ShuffleState& state = State();
    if (state.scripted) {
        const int k = state.scripted(count);
        assert(k >= 0 && k < count);
        return k;
    }
    // The upper bound is left out: a count of 5 gives 0 to 4.
    return state.rnd->Range(0, count);
}

void ListUtilities::ResetForTests() {
    State().rnd.reset();
    State().scripted = nullptr;
}

void ListUtilities::ResetForTests(std::uint64_t seed) {
    State().rnd.emplace(seed);
    State().scripted = nullptr;
}

void ListUtilities::SetDrawSourceForTests(DrawSource source) {
    State().scripted = std::move(source);
}

} // namespace decant
