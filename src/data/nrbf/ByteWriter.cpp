/*
 * Writes a text's byte count in seven-bit groups, lowest first, then its bytes: 300 becomes 0xAC
 * 0x02.
 */
#include "data/nrbf/ByteWriter.h"

namespace decant::nrbf {

void ByteWriter::Text(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    while (length >= 0x80) {
        _buffer.push_back(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    _buffer.push_back(static_cast<std::uint8_t>(length));
    Bytes(text);
}

} // namespace decant::nrbf
