#include "LevelCanon.h"

#include <algorithm>
#include <map>

namespace decant {
namespace {

constexpr int kSlots = 4;

// A branch and bound over bottle orders: the smallest form starts with the smallest block any
// bottle can give next, so only bottles that tie for that block are tried. Bottles with the same
// slots lead to the same renumbering, so one of each is enough.
class Search {
public:
    explicit Search(const std::vector<int>& slots) {
        const std::size_t count = (slots.size() + kSlots - 1) / kSlots;
        _bottles.assign(count, std::vector<int>(kSlots, 0));
        for (std::size_t i = 0; i < slots.size(); ++i)
            _bottles[i / kSlots][i % kSlots] = slots[i];
        _used.assign(count, false);
    }

    std::string Run() {
        Extend();
        return _best;
    }

private:
    // The bottle's block under the current renumbering; unnamed colours take the next numbers.
    std::string Block(const std::vector<int>& bottle) const {
        std::string block(kSlots, '\0');
        std::map<int, int> fresh;
        int next = _next;
        for (int i = 0; i < kSlots; ++i) {
            const int colour = bottle[static_cast<std::size_t>(i)];
            int number = 0;
            if (colour > 0) {
                if (auto named = _names.find(colour); named != _names.end())
                    number = named->second;
                else if (auto taken = fresh.find(colour); taken != fresh.end())
                    number = taken->second;
                else
                    number = fresh[colour] = next++;
            }
            block[static_cast<std::size_t>(i)] = static_cast<char>(number);
        }
        return block;
    }

    void Extend() {
        if (_prefix.size() == _bottles.size() * kSlots) {
            if (_best.empty() || _prefix < _best) _best = _prefix;
            return;
        }
        std::string smallest;
        std::vector<std::size_t> ties;
        for (std::size_t b = 0; b < _bottles.size(); ++b) {
            if (_used[b]) continue;
            const std::string block = Block(_bottles[b]);
            if (ties.empty() || block < smallest) {
                smallest = block;
                ties.assign(1, b);
            } else if (block == smallest) {
                ties.push_back(b);
            }
        }
        if (!_best.empty()) {
            const int order = (_prefix + smallest).compare(_best.substr(0, _prefix.size() + kSlots));
            if (order > 0) return;
        }
        std::vector<std::vector<int>> tried;
        for (const std::size_t b : ties) {
            if (std::find(tried.begin(), tried.end(), _bottles[b]) != tried.end()) continue;
            tried.push_back(_bottles[b]);
            Take(b);
        }
    }

    void Take(std::size_t b) {
        const auto names = _names;
        const int next = _next;
        for (const int colour : _bottles[b])
            if (colour > 0 && !_names.contains(colour)) _names[colour] = _next++;
        _used[b] = true;
        _prefix += Block(_bottles[b]);
        Extend();
        _prefix.resize(_prefix.size() - kSlots);
        _used[b] = false;
        _names = names;
        _next = next;
    }

    std::vector<std::vector<int>> _bottles;
    std::vector<bool> _used;
    std::map<int, int> _names;
    int _next = 1;
    std::string _prefix;
    std::string _best;
};

} // namespace

std::string LevelCanon::Of(const std::vector<int>& slots) {
    return Search(slots).Run();
}

} // namespace decant
