#pragma once
// Reads and writes the save file: one MS-NRBF stream whose root is a DataDict record holding one
// dictionary from text keys to values. The reader is a safe parser of untrusted bytes: it never
// crashes, hangs or allocates more than the input can justify, and reports one clear error.

#include "data/DataValue.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace decant::nrbf {

// The content of a save: the dictionary's entries in its enumeration order.
struct SaveContent {
    // The record's dictionary member was null (files made elsewhere); written back as null.
    bool dictIsNull = false;
    std::vector<std::pair<std::string, DataValue>> entries;
};

// What kind of file a refused one is: the code of ReadSave's error (decant-save exits with it).
enum class ReadErrorKind {
    Unreadable = 2,       // not an MS-NRBF stream, or a damaged one
    RootNotDataDict = 3,  // a readable stream whose root is another record
    UnsupportedValue = 4, // a value of a kind the save format does not cover
};

inline engine::Error ReadFailure(ReadErrorKind kind, std::string message) {
    return engine::Error{std::move(message), static_cast<int>(kind)};
}

// The content, or an error whose message says what and where ("record 0x2a at byte 118 is not
// known") and whose code is a ReadErrorKind.
engine::Result<SaveContent> ReadSave(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteSave(const SaveContent& content);

} // namespace decant::nrbf
