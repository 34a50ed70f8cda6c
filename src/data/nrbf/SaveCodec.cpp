// ReadSave; WriteSave is defined beside the writer (SaveWriter.cpp).
#include "data/nrbf/SaveCodec.h"

#include "data/nrbf/ObjectTable.h"
#include "data/nrbf/RecordParser.h"
#include "data/nrbf/SaveDecoder.h"

namespace decant::nrbf {

ReadResult ReadSave(std::span<const std::uint8_t> bytes) {
    ObjectTable table;
    if (auto error = RecordParser::Parse(bytes, table))
        return ReadError{ReadErrorKind::Unreadable, std::move(*error)};
    return SaveDecoder::Decode(table);
}

} // namespace decant::nrbf
