#pragma once
// Keeps the pictures the game draws in code in a folder between runs (the data folder's "pictures"),
// so that a start reads them instead of drawing them again. Each stored set is found by a key of
// everything it is made from (for the bottle: the shape file's bytes and the pixels per unit) joined
// with the key of the code that draws it, which the build hashes from that code's source: new art
// code or a new shape makes the stored set stale.
//
// A file is trusted only when it is whole and answers its key: its header, key, picture count, sizes,
// length and checksum must all match. Anything else (stale, cut short, damaged, not a file) is logged
// and the pictures are drawn again and stored anew, written atomically; a missing file is the first
// start and is not logged. A folder that cannot be written costs only the storing: the pictures drawn
// are used all the same.

#include "engine/image/Image.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace decant {

class PictureCache {
public:
    // The key of the code that draws the stored pictures, from the build.
    static std::uint64_t CodeKey();
    // Without a folder every picture is drawn and nothing is stored.
    explicit PictureCache(std::optional<std::filesystem::path> folder, std::uint64_t codeKey = CodeKey());

    using Make = std::function<std::vector<engine::Image>()>;
    // The `count` pictures stored as `name` (a plain file name) under `key`, or else make()'s, which
    // are stored for the next start. make() must give `count` pictures of 1 to kMaxSide pixels a side.
    std::vector<engine::Image> Get(std::string_view name, std::uint64_t key, std::size_t count,
                                   const Make& make) const;

    // Where Get keeps `name`.
    std::optional<std::filesystem::path> PathOf(std::string_view name) const;

    // A 64-bit hash of the bytes, chained from `seed`: keys are built from it.
    static std::uint64_t Hash(std::string_view bytes, std::uint64_t seed = 0);
    static std::uint64_t Hash(float value, std::uint64_t seed);

    static constexpr int kMaxSide = 16384;

private:
    std::optional<std::vector<engine::Image>> Read(const std::filesystem::path& path, std::uint64_t key,
                                                   std::size_t count) const;
    void Store(const std::filesystem::path& path, std::uint64_t key,
               const std::vector<engine::Image>& pictures) const;

    std::optional<std::filesystem::path> _folder;
    std::uint64_t _codeKey;
};

} // namespace decant
