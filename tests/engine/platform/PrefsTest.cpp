/*
 * Checks Prefs as a typed key-value store kept in prefs.json. Several tests write through one
 * Prefs and read through another opened on the same folder, so they see what reached the disk and
 * not what was in memory. The file has the sections ints, floats and strings, and a key may be in
 * one of them at a time. Other tests plant a file before opening, or give no usable folder, and
 * check the values, files and log lines that follow.
 */
#include "engine/platform/Prefs.h"

#include "engine/core/Log.h"
#include "engine/platform/FileIO.h"
#include "support/TempDir.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using decant::test::TempDir;
using engine::DataDirectory;
using engine::Prefs;
namespace fs = std::filesystem;

// Counts warnings only, so the same text logged at another level does not satisfy a check.
bool HasWarningContaining(const engine::CapturingLogSink& log, std::string_view text) {
    for (const auto& line : log.Lines()) {
        if (line.level == engine::LogLevel::Warning && line.message.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Plants bytes without the engine's own file code, replacing any old content. The stream closes on
// return, so a Prefs opened next sees the whole file.
void WriteRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class PrefsFiles : public ::testing::Test {
protected:
    // Each call loads the file afresh, which is how a test plays a restart. Two objects opened
    // this way have just the file in common.
    Prefs Open() const { return Prefs(DataDirectory(dir.Path())); }
    fs::path File() const { return dir / "prefs.json"; }

    TempDir dir;
};

TEST_F(PrefsFiles, AllThreeKindsSurviveARestart) {
    // Values that careless formatting would damage: a negative zero, the smallest denormal, both
    // ends of the range. 16777217 is 2^24 + 1, which a float cannot hold, so the literal is
    // already 16777216 before it is stored.
    const std::vector<float> floats = {0.1f,     -0.0f,        3.14159274f, FLT_MIN,     FLT_MAX,
                                       -FLT_MAX, FLT_TRUE_MIN, 1e-7f,       16777217.0f, 123456.789f};
    const std::string unicode = "Grüße, 日本語, emoji 🎉, quote \" and \\ and \n newline";
    {
        Prefs prefs = Open();
        prefs.SetInt("IsFirstOpen", 1);
        prefs.SetInt("Min", std::numeric_limits<int>::min());
        prefs.SetInt("Max", std::numeric_limits<int>::max());
        for (std::size_t i = 0; i < floats.size(); ++i)
            prefs.SetFloat("f" + std::to_string(i), floats[i]);
        prefs.SetString("CurrentLanguage", "German");
        prefs.SetString("Unicode", unicode);
        prefs.SetString("Empty", "");
        prefs.SetString("ключ", "value under a unicode key");
        // No Save(): every change is on disk already.
    }
    const Prefs prefs = Open();
    EXPECT_EQ(prefs.GetInt("IsFirstOpen"), 1);
    EXPECT_EQ(prefs.GetInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.GetInt("Max"), std::numeric_limits<int>::max());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        SCOPED_TRACE(floats[i]);
        const float read = prefs.GetFloat("f" + std::to_string(i), 99.0f);
        // Compares bits because -0.0f == 0.0f is true and would hide a lost sign.
        EXPECT_EQ(std::memcmp(&read, &floats[i], sizeof(float)), 0) << "read " << read;
    }
    EXPECT_EQ(prefs.GetString("CurrentLanguage"), "German");
    EXPECT_EQ(prefs.GetString("Unicode"), unicode);
    // An empty text is a stored value, not an absent one, so the default must not replace it.
    EXPECT_TRUE(prefs.HasKey("Empty"));
    EXPECT_EQ(prefs.GetString("Empty", "default"), "");
    EXPECT_EQ(prefs.GetString("ключ"), "value under a unicode key");
}

TEST_F(PrefsFiles, TheFileKeepsTheKindsApartAndShowsShortFloats) {
    Prefs prefs = Open();
    prefs.SetInt("a", 5);
    prefs.SetFloat("b", 5.0f);
    prefs.SetFloat("c", 0.1f);
    prefs.SetString("d", "5");

    // Parsed with the JSON library directly, to see the file itself and not what Prefs makes of
    // it.
    const auto json = nlohmann::json::parse(*engine::ReadFile(File()));
    EXPECT_EQ(json["ints"], nlohmann::json({{"a", 5}}));
    EXPECT_EQ(json["floats"]["b"], 5.0);
    // The comparison above would also hold for an integer 5, so the number's kind needs its own
    // check.
    EXPECT_TRUE(json["floats"]["b"].is_number_float());
    EXPECT_EQ(json["strings"], nlohmann::json({{"d", "5"}}));
    EXPECT_NE(engine::ReadFile(File())->find("0.1"), std::string::npos);
    // Widened to double, 0.1f is about 0.10000000149. That long form contains "0.1" too, so this
    // search is the one that rules it out.
    EXPECT_EQ(engine::ReadFile(File())->find("0.100000"), std::string::npos);
}

TEST_F(PrefsFiles, ReadingAnotherKind) {
    Prefs prefs = Open();
    prefs.SetInt("int", 7);
    prefs.SetFloat("float", 2.5f);
    prefs.SetString("text", "12");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    const std::vector<Case> cases = {
        {"int", 7, 7.0f, "default"},    // an integer read as float converts
        {"float", -1, 2.5f, "default"}, // a float is never truncated to an integer
        {"text", -1, -1.0f, "12"},      // texts are never parsed
        {"absent", -1, -1.0f, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The defaults differ from every stored value, so a fallback cannot be mistaken for a
        // successful read.
        EXPECT_EQ(prefs.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(prefs.GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(prefs.GetString(c.key, "default"), c.asString);
    }
}

TEST_F(PrefsFiles, SettingAnotherKindReplacesTheKey) {
    {
        Prefs prefs = Open();
        prefs.SetString("k", "text");
        // The key must leave the strings section as it enters ints. If both entries were written,
        // the next open would treat the file as damaged, as the "key in two sections" row further
        // down shows.
        prefs.SetInt("k", 3);
    }
    const Prefs prefs = Open();
    EXPECT_EQ(prefs.GetInt("k"), 3);
    EXPECT_EQ(prefs.GetString("k", "none"), "none");
}

TEST_F(PrefsFiles, DeletesReachTheDisk) {
    {
        Prefs prefs = Open();
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        prefs.SetInt("c", 3);
        prefs.DeleteKey("a");
        // Deleting an absent key must not disturb the others: b still reads 2 after the reopen.
        prefs.DeleteKey("never there");
    }
    {
        Prefs prefs = Open();
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("b"), 2);
        prefs.DeleteAll();
    }
    const Prefs prefs = Open();
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_FALSE(prefs.HasKey("c"));
}

TEST_F(PrefsFiles, AMissingFileIsEmptyAndNothingIsWrittenUntilAChange) {
    engine::CapturingLogSink log;
    Prefs prefs = Open();
    EXPECT_FALSE(prefs.HasKey("IsNewUser"));
    EXPECT_EQ(prefs.GetInt("IsNewUser", 1), 1);
    // With no change to store, Save() succeeds without creating a file. A missing file is the
    // normal first start, so nothing is logged either.
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsFiles, DamagedFilesAreKeptAsideAndReplacedByDefaults) {
    struct Case {
        const char* name;
        std::string content;
    };
    // Each row breaks a rule of the file: valid JSON, an object at the top, known sections that
    // are objects, values of the section's kind and range, and no key in two sections. 4294967296
    // is 2^32, too big for an int, and 1e300 exceeds the float maximum of about 3.4e38. The
    // garbage row gives its length because the bytes contain a zero, which would otherwise end the
    // string.
    const std::vector<Case> cases = {
        {"garbage bytes", std::string("\x89PNG\r\n\x1a\n\0\xff\xfe garbage", 20)},
        {"truncated JSON", R"({"ints": {"IsFirstOpen": 1}, "strings": {"CurrentLang)"},
        {"empty file", ""},
        {"top level is an array", R"([1, 2, 3])"},
        {"section is not an object", R"({"ints": [1]})"},
        {"unknown section", R"({"ints": {}, "bools": {"a": true}})"},
        {"text among the ints", R"({"ints": {"a": "one"}})"},
        {"fraction among the ints", R"({"ints": {"a": 1.5}})"},
        {"int out of range", R"({"ints": {"a": 4294967296}})"},
        {"text among the floats", R"({"floats": {"a": "0.5"}})"},
        {"float out of range", R"({"floats": {"a": 1e300}})"},
        {"number among the texts", R"({"strings": {"a": 3}})"},
        {"null among the texts", R"({"strings": {"a": null}})"},
        {"key in two sections", R"({"ints": {"a": 1}, "strings": {"a": "x"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per row instead of the fixture's: a .corrupt file left by one row would push
        // the next row's copy to another name.
        TempDir folder;
        const fs::path file = folder / "prefs.json";
        WriteRaw(file, c.content);
        engine::CapturingLogSink log;

        // The constructor loads the file, so the warning and the move to prefs.json.corrupt have
        // happened before any value is read or set.
        Prefs prefs{DataDirectory(folder.Path())};

        EXPECT_TRUE(HasWarningContaining(log, "damaged"));
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_FALSE(prefs.HasKey("IsFirstOpen"));
        EXPECT_EQ(engine::ReadFile(folder / "prefs.json.corrupt"), c.content) << "damaged file not kept";
        EXPECT_FALSE(fs::exists(file));

        // The first change writes a new prefs.json, which must load cleanly while the damaged copy
        // keeps its bytes.
        prefs.SetInt("IsFirstOpen", 0);
        const Prefs reopened{DataDirectory(folder.Path())};
        EXPECT_EQ(reopened.GetInt("IsFirstOpen", 1), 0);
        EXPECT_EQ(engine::ReadFile(folder / "prefs.json.corrupt"), c.content);
    }
}

TEST_F(PrefsFiles, AnEarlierDamagedCopyIsNeverOverwritten) {
    WriteRaw(dir / "prefs.json.corrupt", "first");
    WriteRaw(File(), "second");
    engine::CapturingLogSink log;

    const Prefs prefs = Open();

    EXPECT_EQ(engine::ReadFile(dir / "prefs.json.corrupt"), "first");
    // The plain .corrupt name is taken, so the newer copy gets the suffix .1, and the warning
    // names the file actually used.
    EXPECT_EQ(engine::ReadFile(dir / "prefs.json.corrupt.1"), "second");
    EXPECT_TRUE(HasWarningContaining(log, "prefs.json.corrupt.1"));
}

TEST_F(PrefsFiles, AHandWrittenWholeNumberReadsAsFloat) {
    // JSON 150 is an integer, yet it is accepted among the floats because nothing is lost. The
    // reverse, a fraction among the ints, counts as damage.
    WriteRaw(File(), R"({"floats": {"SavedGetBannerHeightInPixels": 150}})");
    const Prefs prefs = Open();
    EXPECT_EQ(prefs.GetFloat("SavedGetBannerHeightInPixels"), 150.0f);
}

TEST_F(PrefsFiles, ValuesThatCannotBeStoredAreRefused) {
    Prefs prefs = Open();
    prefs.SetFloat("UserRev", 1.5f);
    prefs.SetString("CurrentLanguage", "French");
    engine::CapturingLogSink log;

    prefs.SetFloat("UserRev", std::numeric_limits<float>::quiet_NaN());
    prefs.SetFloat("UserRev", std::numeric_limits<float>::infinity());
    prefs.SetString("CurrentLanguage", "\xff\xfe not UTF-8");
    // \xc3 opens a two-byte UTF-8 sequence that the end of the string cuts short, so here the key
    // is refused and not the value.
    prefs.SetInt("bad key \xc3", 1);

    // Four refused calls give four warnings. A refused set keeps the earlier value in memory and,
    // as the reopened Prefs shows for UserRev, on disk.
    EXPECT_EQ(log.Lines().size(), 4u);
    EXPECT_TRUE(HasWarningContaining(log, "not a finite number"));
    EXPECT_TRUE(HasWarningContaining(log, "not UTF-8"));
    EXPECT_EQ(prefs.GetFloat("UserRev"), 1.5f);
    EXPECT_EQ(prefs.GetString("CurrentLanguage"), "French");
    EXPECT_EQ(Open().GetFloat("UserRev"), 1.5f);
}

TEST(Prefs, WithoutAFolderTheyStayInMemory) {
    engine::CapturingLogSink log;
    Prefs prefs{DataDirectory()};
    prefs.SetInt("a", 1);
    EXPECT_EQ(prefs.GetInt("a"), 1);
    // Having no folder is a valid mode, not a failure: Save() reports success, the file path is
    // empty and the log stays quiet.
    EXPECT_TRUE(prefs.Save());
    EXPECT_TRUE(prefs.FilePath().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Prefs, AnUnavailableFolderKeepsValuesInMemoryAndRetriesOnSave) {
    TempDir dir;
    WriteRaw(dir / "blocker", "x");
    engine::CapturingLogSink log;
    Prefs prefs{DataDirectory(dir / "blocker" / "decant")};

    prefs.SetInt("a", 1);

    EXPECT_EQ(prefs.GetInt("a"), 1);
    // Here a folder was named but cannot be created below a plain file. Unlike the case with no
    // folder, Save() reports failure, though the value set earlier stays readable.
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(log.ContainsText("Cannot create the data folder"));
}

} // namespace
