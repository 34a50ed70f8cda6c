// Stored pictures: read back as they were drawn, and never trusted when the file is not whole or not
// theirs: such a file is logged, the pictures are drawn again and the file is written anew.

#include "game/PictureCache.h"

#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using decant::PictureCache;

// Two small pictures with a different value in every channel of every pixel.
std::vector<engine::Image> Drawn() {
    // The result is the same on each call, so tests can compare what the cache returns with a
    // fresh Drawn(). Neither picture is square, and their sizes differ, so swapped sides or
    // swapped pictures would show.
    std::vector<engine::Image> pictures;
    for (const auto& [width, height] : {std::pair{3, 2}, std::pair{1, 5}}) {
        engine::Image& picture = pictures.emplace_back(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The 3 x 2 picture gets 21, 22, 23 and then 37, 38, 39; the 1 x 5 one gets 7, 23,
                // 39, 55, 71. All stay well below 255, so neither v nor v + 1 wraps.
                const auto v = static_cast<std::uint8_t>(16 * y + x + 7 * width);
                picture.SetPixel(
                    x, y, {v, static_cast<std::uint8_t>(v + 1), static_cast<std::uint8_t>(255 - v), 200});
            }
        }
    }
    return pictures;
}

// Counts the times it was asked to draw.
struct Painter {
    int calls = 0;
    // The callback keeps a pointer to this painter, so the painter must outlive it. Callbacks from
    // the same painter share one count.
    PictureCache::Make Make() {
        return [this] {
            ++calls;
            return Drawn();
        };
    }
};

constexpr std::uint64_t kKey = 0x1234;

// Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the next read.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Must match the cache's log message word for word, path included.
std::string Line(const fs::path& path, const char* reason) {
    return "Stored pictures " + path.string() + " are " + reason + "; drawing them again";
}

TEST(PictureCacheTest, StoredPicturesComeBackAsDrawnUntilTheirKeyOrCodeChanges) {
    decant::test::TempDir folder;
    const fs::path pictures = folder / "pictures";
    Painter painter;
    engine::CapturingLogSink log;
    // The first start draws and stores (the folder is made); a missing file is not worth a line.
    EXPECT_EQ(PictureCache(pictures, 1).Get("glass", kKey, 2, painter.Make()), Drawn());
    EXPECT_EQ(painter.calls, 1);
    EXPECT_TRUE(fs::is_regular_file(pictures / "glass.pictures"));
    EXPECT_TRUE(log.Lines().empty());
    // Later starts read them.
    EXPECT_EQ(PictureCache(pictures, 1).Get("glass", kKey, 2, painter.Make()), Drawn());
    // A new PictureCache was built for the second Get, so an unchanged count means that the
    // pictures came from the file, not from the object's memory.
    EXPECT_EQ(painter.calls, 1);

    struct Case {
        const char* what;
        std::uint64_t code;
        std::uint64_t key;
    };
    // The order matters, as both cases use the file the previous step left. The first changes only
    // the key. The second asks for that same key, already stored by then, so only the code
    // differs.
    const std::vector<Case> cases = {{"another shape", 1, kKey + 1}, {"new art code", 2, kKey + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        // Counting from here lets each case expect exactly one more drawing, whatever the earlier
        // ones added.
        const int before = painter.calls;
        EXPECT_EQ(PictureCache(pictures, c.code).Get("glass", c.key, 2, painter.Make()), Drawn());
        EXPECT_EQ(painter.calls, before + 1);
        EXPECT_TRUE(log.Contains(
            engine::LogLevel::Info,
            Line(pictures / "glass.pictures", "stale (drawn by other art code or from another shape)")))
            << ::testing::PrintToString(log.Messages());
        // Stored again under the new key.
        EXPECT_EQ(PictureCache(pictures, c.code).Get("glass", c.key, 2, painter.Make()), Drawn());
        EXPECT_EQ(painter.calls, before + 1);
    }
}

TEST(PictureCacheTest, AFileThatIsNotWholeIsLoggedDrawnAgainAndReplaced) {
    // The header: 8 bytes of magic, the key (8), the count (4), then each width and height (4 each).
    constexpr std::size_t kCountAt = 16;
    constexpr std::size_t kFirstWidthAt = 20;
    // Two pictures have four sizes of 4 bytes, so the pixels start at 20 + 16 = 36. This offset
    // holds only while Drawn() returns two pictures.
    constexpr std::size_t kPixelsAt = 36;
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
        const char* reason;
    };
    // Flipping one bit with XOR changes the byte whatever it held, so the file is sure to differ.
    // The offset is captured by value because the returned function outlives the call to flip.
    const auto flip = [](std::size_t at) { return [at](std::string& bytes) { bytes[at] ^= 0x10; }; };
    // The reason depends on what is wrong: missing bytes are "cut short", a full file whose
    // contents do not agree is "damaged", and a wrong magic means a foreign file. The checksum is
    // the last 8 bytes, so size - 9 is the last pixel byte. Cutting at 20 + 6 = 26 ends the file
    // within the first height, which fills bytes 24 to 27. Four equal bytes make the oversized
    // width the same in either byte order.
    const std::vector<Case> cases = {
        {"empty", [](std::string& bytes) { bytes.clear(); }, "cut short"},
        {"inside the magic", [](std::string& bytes) { bytes.resize(5); }, "cut short"},
        {"inside the sizes", [](std::string& bytes) { bytes.resize(kFirstWidthAt + 6); }, "cut short"},
        {"inside the pixels", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }, "cut short"},
        {"without its checksum", [](std::string& bytes) { bytes.resize(bytes.size() - 8); }, "cut short"},
        {"a byte too many", [](std::string& bytes) { bytes.push_back('x'); }, "damaged"},
        {"a pixel changed", flip(kPixelsAt + 5), "damaged"},
        {"the last pixel changed", [](std::string& bytes) { bytes[bytes.size() - 9] ^= 1; }, "damaged"},
        {"the checksum changed", [](std::string& bytes) { bytes.back() ^= 1; }, "damaged"},
        {"another count", flip(kCountAt), "damaged"},
        {"a width of zero", [](std::string& bytes) { bytes.replace(kFirstWidthAt, 4, std::string(4, '\0')); },
         "damaged"},
        {"a width past the limit",
         [](std::string& bytes) { bytes.replace(kFirstWidthAt, 4, std::string(4, '\x7f')); }, "damaged"},
        {"another magic", flip(2), "not a picture file of this game"},
        {"some other file", [](std::string& bytes) { bytes = std::string(200, '{'); },
         "not a picture file of this game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so the first Get always draws and stores a whole file to
        // spoil.
        decant::test::TempDir folder;
        const PictureCache cache(folder.Path(), 1);
        Painter painter;
        cache.Get("glass", kKey, 2, painter.Make());
        const fs::path path = folder / "glass.pictures";
        std::string bytes = ReadBytes(path);
        // Copied before spoil, which edits bytes in place, to compare with the rewritten file
        // below.
        const std::string whole = bytes;
        c.spoil(bytes);
        WriteBytes(path, bytes);

        // Made only after the file is spoiled, so the first store cannot add lines to this log.
        engine::CapturingLogSink log;
        EXPECT_EQ(cache.Get("glass", kKey, 2, painter.Make()), Drawn());
        EXPECT_EQ(painter.calls, 2);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, Line(path, c.reason)))
            << ::testing::PrintToString(log.Messages());
        // Byte for byte equality also requires that storing the same pictures under the same key
        // writes the same file.
        EXPECT_EQ(ReadBytes(path), whole);
        // The rewritten file must be usable as well: this Get reads it, and the count stays at 2.
        EXPECT_EQ(cache.Get("glass", kKey, 2, painter.Make()), Drawn());
        EXPECT_EQ(painter.calls, 2);
    }
}

TEST(PictureCacheTest, APlaceThatCannotHoldTheFileCostsOnlyTheStoring) {
    decant::test::TempDir folder;
    // A folder where the file would be: not readable as pictures, and not replaced.
    fs::create_directories(folder / "pictures" / "glass.pictures");
    // A file where the folder would be: nothing can be stored below it.
    WriteBytes(folder / "taken", "a file of someone else's");
    struct Case {
        const char* what;
        fs::path folder;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"a folder at the file's place", folder / "pictures", "unreadable; drawing them again"},
        {"a file at the folder's place", folder / "taken", "Cannot keep pictures in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::CapturingLogSink log;
        Painter painter;
        const PictureCache cache(c.folder, 1);
        // With nothing stored, the second Get has to draw again, so the count follows the number
        // of starts. The pictures returned are still right.
        for (int start = 1; start <= 2; ++start) {
            EXPECT_EQ(cache.Get("glass", kKey, 2, painter.Make()), Drawn());
            EXPECT_EQ(painter.calls, start);
        }
        EXPECT_TRUE(log.ContainsText(c.logged)) << ::testing::PrintToString(log.Messages());
    }
    // What already stood in the way must survive both attempts, neither removed nor overwritten.
    EXPECT_TRUE(fs::is_directory(folder / "pictures" / "glass.pictures"));
    EXPECT_EQ(ReadBytes(folder / "taken"), "a file of someone else's");
}

TEST(PictureCacheTest, WithoutAFolderEveryPictureIsDrawnAndNothingStored) {
    Painter painter;
    // With no folder there is no path either, and even the same object draws again on the second
    // Get: it keeps no pictures in memory.
    const PictureCache cache(std::nullopt);
    EXPECT_EQ(cache.Get("glass", kKey, 2, painter.Make()), Drawn());
    EXPECT_EQ(cache.Get("glass", kKey, 2, painter.Make()), Drawn());
    EXPECT_EQ(painter.calls, 2);
    EXPECT_FALSE(cache.PathOf("glass").has_value());
}

TEST(PictureCacheTest, TheHashTellsApartEveryChangeOfOneByteLengthOrSeed) {
    // Long enough for the four-lane blocks, the word tail and the byte tail.
    std::string bytes;
    // Counted in eight-byte words, 77 bytes are two blocks of four words, one more word and five
    // single bytes. As 37 is odd, i * 37 gives 77 different byte values.
    for (int i = 0; i < 77; ++i)
        bytes.push_back(static_cast<char>(i * 37));
    // Collects every hash so far. insert().second is false when a value is already there, so each
    // check compares with all earlier hashes, not just with that of the unchanged text.
    std::set<std::uint64_t> seen{PictureCache::Hash(bytes)};
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // The lowest and the highest bit of each byte, which makes 77 * 2 = 154 changed texts.
        for (const int bit : {0, 7}) {
            std::string changed = bytes;
            changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
            EXPECT_TRUE(seen.insert(PictureCache::Hash(changed)).second) << at << " bit " << bit;
        }
    }
    // Stops one short of the full length, whose hash is already in the set and would fail the
    // check.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_TRUE(seen.insert(PictureCache::Hash(bytes.substr(0, length))).second) << length;
    // A zero byte more is another text, as is another seed.
    EXPECT_TRUE(seen.insert(PictureCache::Hash(bytes + '\0')).second);
    EXPECT_TRUE(seen.insert(PictureCache::Hash(bytes, 1)).second);
    EXPECT_TRUE(seen.insert(PictureCache::Hash(100.0f, 0)).second);
    EXPECT_TRUE(seen.insert(PictureCache::Hash(100.5f, 0)).second);
    // A copy lies at another address, so the hash must depend on the content alone.
    EXPECT_EQ(PictureCache::Hash(bytes), PictureCache::Hash(std::string(bytes)));
}

} // namespace
