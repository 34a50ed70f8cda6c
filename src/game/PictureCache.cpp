/*
 * Answers a request for a named set of pictures from a file when it can, and otherwise calls the
 * caller's maker and writes the result for next time. Get joins the caller's key with the code
 * key, tries Read, and falls back to make() and Store. Read and Store must agree on one byte
 * layout: what Store appends with Put, ReadSizes takes back through a Cursor in the same order.
 * The same Hash builds the keys and the checksum at the end of the file.
 */
#include "game/PictureCache.h"

#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#ifndef DECANT_PICTURE_CODE_KEY
// Used when the build defines no key, so that the file still compiles; only the caller's key then
// tells one stored set from another.
#define DECANT_PICTURE_CODE_KEY 0
#endif

namespace decant {
namespace {

namespace fs = std::filesystem;

// The file: the magic, the key, the picture count, each picture's width and height, every picture's
// RGBA bytes (rows bottom first) in turn, and the hash of all of that.
constexpr std::string_view kMagic = "DCNTPIC1";
constexpr const char* kExtension = ".pictures";
// Store and Read copy pixels as raw bytes, and ReadSizes counts sizeof(Color32) for each; padding
// or a wider colour would change the file's layout.
static_assert(sizeof(engine::Color32) == 4);

// Part of the stored format in effect: other constants give another full key, so every file
// already on disk would read as stale.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

// Copies instead of casting the pointer, because the checksum and the hashed words may start at
// any address. The word is in the machine's own byte order, as is everything Put writes.
std::uint64_t Load64(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Both multipliers are odd and the rotation loses no bits, so for a given lane two different words
// never give the same result.
std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
    return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

// Shifts and multiplies by turns, so that the high bits reach the low ones and a change in one
// input bit spreads over the whole result.
std::uint64_t Finish(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

// Reads the file's fields in order; every read past the end fails and leaves the cursor there.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : _bytes(bytes) {}
    template <typename T> std::optional<T> Take() {
        // _at never passes the end, so the subtraction cannot wrap; comparing _at + sizeof(T) with
        // the size would give the same answer only without overflow.
        if (_bytes.size() - _at < sizeof(T)) return std::nullopt;
        T value{};
        std::memcpy(&value, _bytes.data() + _at, sizeof(T));
        _at += sizeof(T);
        return value;
    }
    std::size_t Left() const { return _bytes.size() - _at; }
    std::size_t At() const { return _at; }

private:
    std::string_view _bytes;
    std::size_t _at = 0;
};

// Appends the value's bytes as they lie in memory, so T must be a plain type of fixed width; Take
// reads the same width back.
template <typename T> void Put(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// What makes a stored file unusable, as its log line says it.
struct Unusable {
    engine::LogLevel level;
    const char* reason;
};

constexpr Unusable kCutShort{engine::LogLevel::Warning, "cut short"};
constexpr Unusable kDamaged{engine::LogLevel::Warning, "damaged"};
constexpr Unusable kForeign{engine::LogLevel::Warning, "not a picture file of this game"};
// A new build or a new shape: expected once after either, so not a warning.
constexpr Unusable kStale{engine::LogLevel::Info, "stale (drawn by other art code or from another shape)"};

struct Sizes {
    std::vector<std::pair<int, int>> sides;
    std::size_t pixelBytes = 0;
};

// The pictures' sizes as the header gives them, or why they cannot be right.
std::variant<Sizes, Unusable> ReadSizes(Cursor& cursor, std::uint64_t key, std::size_t count) {
    const auto magic = cursor.Take<std::array<char, kMagic.size()>>();
    if (!magic) return kCutShort;
    if (std::string_view(magic->data(), magic->size()) != kMagic) return kForeign;
    const auto storedKey = cursor.Take<std::uint64_t>();
    const auto storedCount = cursor.Take<std::uint32_t>();
    if (!storedKey || !storedCount) return kCutShort;
    // Compared before the count, so a set drawn by older code with another number of pictures is
    // reported as stale and not as damaged.
    if (*storedKey != key) return kStale;
    if (*storedCount != count) return kDamaged;
    Sizes sizes;
    for (std::size_t i = 0; i < count; ++i) {
        const auto width = cursor.Take<std::uint32_t>();
        const auto height = cursor.Take<std::uint32_t>();
        if (!width || !height) return kCutShort;
        const auto side = static_cast<std::uint32_t>(PictureCache::kMaxSide);
        // Checked before anything is allocated. The upper limit keeps both sides within int and
        // one picture within 16384 * 16384 * 4 bytes, which is 1 GiB.
        if (*width < 1 || *height < 1 || *width > side || *height > side) return kDamaged;
        sizes.sides.emplace_back(static_cast<int>(*width), static_cast<int>(*height));
        sizes.pixelBytes += std::size_t{*width} * *height * sizeof(engine::Color32);
    }
    return sizes;
}

void Report(const fs::path& path, const Unusable& unusable) {
    engine::Log::Write(unusable.level, "PictureCache",
                       "Stored pictures " + path.string() + " are " + unusable.reason +
                           "; drawing them again");
}

} // namespace

std::uint64_t PictureCache::CodeKey() {
    return DECANT_PICTURE_CODE_KEY;
}

PictureCache::PictureCache(std::optional<std::filesystem::path> folder, std::uint64_t codeKey)
    : _folder(std::move(folder)), _codeKey(codeKey) {
}

// Takes 32 bytes at a time through the lanes, then whole words, then the rest. For 45 bytes that
// is one round of lanes, one word of 8 and a tail of 5.
std::uint64_t PictureCache::Hash(std::string_view bytes, std::uint64_t seed) {
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    // Four lanes in step, so the running hash is not one long chain of multiplies.
    std::array<std::uint64_t, 4> lanes{seed + kPrime1 + kPrime2, seed + kPrime2, seed, seed - kPrime1};
    std::size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        for (std::size_t lane = 0; lane < lanes.size(); ++lane)
            lanes[lane] = Round(lanes[lane], Load64(data + at + 8 * lane));
    }
    std::uint64_t h =
        std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) + std::rotl(lanes[3], 18);
    for (; at + 8 <= size; at += 8)
        h = Round(h, Load64(data + at));
    // Starts at zero so that the bytes a short tail does not fill are defined. The tail's length
    // is mixed in with it, and the whole size at the end, so inputs that differ only in trailing
    // zero bytes are still told apart.
    std::uint64_t tail = 0;
    std::memcpy(&tail, data + at, size - at);
    h = Round(h, tail ^ (size - at));
    return Finish(h ^ size);
}

std::uint64_t PictureCache::Hash(float value, std::uint64_t seed) {
    return Hash(std::string_view(reinterpret_cast<const char*>(&value), sizeof value), seed);
}

std::optional<std::filesystem::path> PictureCache::PathOf(std::string_view name) const {
    if (!_folder) return std::nullopt;
    return *_folder / (std::string(name) + kExtension);
}

std::vector<engine::Image> PictureCache::Get(std::string_view name, std::uint64_t key, std::size_t count,
                                             const Make& make) const {
    const std::optional<fs::path> path = PathOf(name);
    if (!path) return make();
    // The code key's bytes are hashed with the caller's key as the seed, so a change in either one
    // gives another full key. The count is not part of it; ReadSizes checks that separately.
    const std::uint64_t fullKey =
        Hash(std::string_view(reinterpret_cast<const char*>(&_codeKey), sizeof _codeKey), key);
    if (auto stored = Read(*path, fullKey, count)) return std::move(*stored);
    std::vector<engine::Image> made = make();
    // Returns nothing to check: the pictures just made go to the caller whether or not they could
    // be stored.
    Store(*path, fullKey, made);
    return made;
}

std::optional<std::vector<engine::Image>> PictureCache::Read(const std::filesystem::path& path,
                                                             std::uint64_t key, std::size_t count) const {
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code error;
    if (!fs::exists(path, error)) return std::nullopt; // the first start: nothing to say
    const std::optional<std::string> bytes = engine::ReadFile(path);
    if (!bytes) {
        Report(path, {engine::LogLevel::Warning, "unreadable"});
        return std::nullopt;
    }
    Cursor cursor(*bytes);
    auto header = ReadSizes(cursor, key, count);
    if (const auto* unusable = std::get_if<Unusable>(&header)) {
        Report(path, *unusable);
        return std::nullopt;
    }
    // Refers into header, which has to stay alive until the pictures are copied.
    const Sizes& sizes = std::get<Sizes>(header);
    const std::size_t wanted = sizes.pixelBytes + sizeof(std::uint64_t);
    // Only the pixels and the checksum may be left. The exact match also keeps the subtraction
    // below from wrapping and the copies further down inside the buffer.
    if (cursor.Left() != wanted) {
        Report(path, cursor.Left() < wanted ? kCutShort : kDamaged);
        return std::nullopt;
    }
    const std::size_t checked = bytes->size() - sizeof(std::uint64_t);
    // Covers all bytes before the checksum, header included, with the default seed, just as Store
    // computes it.
    if (Load64(bytes->data() + checked) != Hash(std::string_view(*bytes).substr(0, checked))) {
        Report(path, kDamaged);
        return std::nullopt;
    }
    std::vector<engine::Image> pictures;
    std::size_t at = cursor.At();
    for (const auto& [width, height] : sizes.sides) {
        // The reference holds only until the next emplace_back, which may move the vector's
        // elements, so it is used within this turn alone.
        engine::Image& picture = pictures.emplace_back(width, height);
        const std::size_t length = picture.Pixels().size_bytes();
        std::memcpy(picture.MutablePixels().data(), bytes->data() + at, length);
        at += length;
    }
    return pictures;
}

void PictureCache::Store(const std::filesystem::path& path, std::uint64_t key,
                         const std::vector<engine::Image>& pictures) const {
    // Goes through all pictures before touching the disk: one of unusable size drops the whole set
    // and leaves an earlier file as it was.
    std::size_t pixelBytes = 0;
    for (const engine::Image& picture : pictures) {
        // Nothing a later start could read back: drawn again next time instead.
        if (picture.Width() < 1 || picture.Height() < 1 || picture.Width() > kMaxSide ||
            picture.Height() > kMaxSide)
            return;
        pixelBytes += picture.Pixels().size_bytes();
    }
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) {
        engine::Log::Warning("PictureCache", "Cannot keep pictures in {0}: {1}", path.parent_path().string(),
                             error.message());
        return;
    }
    std::string bytes;
    // 12 is the key and the count, 8 a picture's two sides, the last 8 the checksum. One picture
    // of 2 x 3 pixels takes 8 + 12 + 8 + 24 + 8 = 60 bytes.
    bytes.reserve(kMagic.size() + 12 + 8 * pictures.size() + pixelBytes + 8);
    bytes.append(kMagic);
    Put(bytes, key);
    Put(bytes, static_cast<std::uint32_t>(pictures.size()));
    for (const engine::Image& picture : pictures) {
        Put(bytes, static_cast<std::uint32_t>(picture.Width()));
        Put(bytes, static_cast<std::uint32_t>(picture.Height()));
    }
    for (const engine::Image& picture : pictures)
        bytes.append(reinterpret_cast<const char*>(picture.Pixels().data()), picture.Pixels().size_bytes());
    // The hash is computed before Put appends it, so it covers everything written so far and not
    // itself.
    Put(bytes, Hash(bytes));
    // Logs its own failure; the pictures are drawn again next time.
    engine::WriteFileAtomically(path, bytes);
}

} // namespace decant
