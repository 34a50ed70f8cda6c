#pragma once
// The canonical JSON form of a save, as the format's reference reader prints it and its writer
// reads it:
//
//   {
//     "root": "DataDict",
//     "count": 2,
//     "entries": [
//       {"key": "LevelIndex", "type": "System.Int32", "value": 12},
//       {"key": "Volume", "type": "System.Single", "value": 0.8, "bits": "0x3F4CCCCD"}
//     ]
//   }
//
// Printing gives exactly the reference reader's bytes: entries in order, texts escaped the same
// way (", \, \n, \r, \t, other control characters, U+007F and U+2028/U+2029 as \u escapes,
// everything else raw UTF-8), floats in their round-trip text plus their raw bits, date-times and
// time spans with their "text" for people. A null dictionary prints "count": 0, "dict": null and
// no entries.
//
// Parsing takes what the reference writer takes: "bits" wins over "value" for floats, "text"
// members are ignored, keys must be unique, each "type" must be a kind a save can hold.

#include "data/nrbf/SaveCodec.h"
#include "engine/core/Result.h"

#include <string>
#include <string_view>

namespace decant::nrbf {

std::string DumpSaveJson(const SaveContent& content);

// The "type" member the JSON form gives a value.
std::string SaveJsonTypeName(const DataValue& value);

// The content, or an error whose message says what is wrong (its code is 0).
engine::Result<SaveContent> ParseSaveJson(std::string_view text);

} // namespace decant::nrbf
