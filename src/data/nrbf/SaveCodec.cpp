// ReadSave; WriteSave is defined beside the writer (SaveWriter.cpp).
#include "data/nrbf/SaveCodec.h"

#include "data/nrbf/ObjectTable.h"
#include "data/nrbf/RecordParser.h"
#include "data/nrbf/SaveDecoder.h"

namespace decant::nrbf {

engine::Result<SaveContent> ReadSave(std::span<const std::uint8_t> bytes) {
    ObjectTable table;
    if (const auto parsed = RecordParser::Parse(bytes, table); !parsed) return parsed.Error();
    return SaveDecoder::Decode(table);
}

} // namespace decant::nrbf
