#pragma once
// Reads little-endian values from a byte span without ever reading past its end. Every read
// either succeeds and advances, or fails and leaves the position where it was; nothing is
// allocated. Texts come back as views into the span.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace decant::nrbf {

class ByteReader {
public:
    enum class TextStatus { Ok, Truncated, BadLength, BadUtf8 };

    explicit ByteReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    std::size_t Position() const { return _position; }
    std::size_t Remaining() const { return _bytes.size() - _position; }

    bool ReadU8(std::uint8_t& value);
    bool ReadU16(std::uint16_t& value);
    bool ReadI32(std::int32_t& value);
    bool ReadU32(std::uint32_t& value);
    bool ReadU64(std::uint64_t& value);
    bool ReadI64(std::int64_t& value);
    // `count` raw bytes.
    bool ReadBytes(std::size_t count, std::span<const std::uint8_t>& bytes);

    // A 7-bit encoded byte count (at most five bytes) followed by that many bytes of UTF-8. A count
    // larger than what remains fails at once, before anything else is read.
    TextStatus ReadText(std::string_view& text);
    // One UTF-16 unit written as UTF-8 (one to three bytes; a four-byte sequence needs two units
    // and is refused).
    bool ReadChar(char16_t& value);

private:
    bool ReadLittleEndian(int size, std::uint64_t& value);

    std::span<const std::uint8_t> _bytes;
    std::size_t _position = 0;
};

} // namespace decant::nrbf
