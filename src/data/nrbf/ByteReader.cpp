/*
 * Decodes values by checking the bytes left, reading at the shared `_position`, then moving it on.
 * The multi-byte integers go through ReadLittleEndian, and the signed ones are cast from their
 * unsigned bits. ReadText moves forward while it decodes the length, so each later failure
 * restores the saved start. Spans and texts handed out point into the caller's bytes and stay
 * valid just as long as those do.
 */
#include "data/nrbf/ByteReader.h"

#include "data/nrbf/Utf8.h"

#include <limits>

namespace decant::nrbf {

// Byte i lands at bit 8 * i, so the bytes 0x34 0x12 give 0x1234. `size` may be at most 8, the
// width of the result.
bool ByteReader::ReadLittleEndian(int size, std::uint64_t& value) {
    if (Remaining() < static_cast<std::size_t>(size)) return false;
    std::uint64_t result = 0;
    for (int i = 0; i < size; ++i)
        result |= static_cast<std::uint64_t>(_bytes[_position + i]) << (8 * i);
    _position += size;
    value = result;
    return true;
}

bool ByteReader::ReadU8(std::uint8_t& value) {
    if (Remaining() < 1) return false;
    value = _bytes[_position++];
    return true;
}

bool ByteReader::ReadU16(std::uint16_t& value) {
    std::uint64_t raw = 0;
    if (!ReadLittleEndian(2, raw)) return false;
    value = static_cast<std::uint16_t>(raw);
    return true;
}

bool ByteReader::ReadI32(std::int32_t& value) {
    std::uint64_t raw = 0;
    if (!ReadLittleEndian(4, raw)) return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
    return true;
}

bool ByteReader::ReadU32(std::uint32_t& value) {
    std::uint64_t raw = 0;
    if (!ReadLittleEndian(4, raw)) return false;
    value = static_cast<std::uint32_t>(raw);
    return true;
}

bool ByteReader::ReadU64(std::uint64_t& value) {
    return ReadLittleEndian(8, value);
}

bool ByteReader::ReadI64(std::int64_t& value) {
    std::uint64_t raw = 0;
    if (!ReadLittleEndian(8, raw)) return false;
    value = static_cast<std::int64_t>(raw);
    return true;
}

bool ByteReader::ReadBytes(std::size_t count, std::span<const std::uint8_t>& bytes) {
    if (Remaining() < count) return false;
    bytes = _bytes.subspan(_position, count);
    _position += count;
    return true;
}

ByteReader::TextStatus ByteReader::ReadText(std::string_view& text) {
    const std::size_t start = _position;
    std::uint32_t length = 0;
    // Each byte adds seven bits, lowest group first: 0xAC 0x02 gives 44 + (2 << 7) = 300. Reaching
    // shift 35 means five bytes in a row asked for another one.
    for (int shift = 0;; shift += 7) {
        if (shift == 35) {
            _position = start;
            return TextStatus::BadLength;
        }
        std::uint8_t byte = 0;
        if (!ReadU8(byte)) {
            _position = start;
            return TextStatus::Truncated;
        }
        // Bits past the 32nd fall away, as in the format's own reader.
        length |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
    }
    // Tested before the comparison with Remaining(), so a count above 2147483647 reports BadLength
    // and not Truncated.
    if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        _position = start;
        return TextStatus::BadLength;
    }
    if (length > Remaining()) {
        _position = start;
        return TextStatus::Truncated;
    }
    const std::string_view view(reinterpret_cast<const char*>(_bytes.data() + _position), length);
    if (!IsValidUtf8(view)) {
        _position = start;
        return TextStatus::BadUtf8;
    }
    _position += length;
    text = view;
    return TextStatus::Ok;
}

bool ByteReader::ReadChar(char16_t& value) {
    // Four bytes is the longest UTF-8 sequence, and the view must not run past the span. A decoded
    // length of 0 counts as failure, before `_position` moves.
    const std::size_t available = Remaining() < 4 ? Remaining() : 4;
    const std::string_view view(reinterpret_cast<const char*>(_bytes.data() + _position), available);
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(view, codePoint);
    if (length == 0 || codePoint > 0xFFFF) return false;
    _position += length;
    value = static_cast<char16_t>(codePoint);
    return true;
}

} // namespace decant::nrbf
