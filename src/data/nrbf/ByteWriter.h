#pragma once
// Appends little-endian values and length-prefixed texts to a byte buffer, for the save writer.

#include <cstdint>
#include <string_view>
#include <vector>

namespace decant::nrbf {

class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& buffer) : _buffer(buffer) {}

    void U8(std::uint8_t value) { _buffer.push_back(value); }
    void I32(std::int32_t value) { Little(static_cast<std::uint32_t>(value), 4); }
    void U64(std::uint64_t value) { Little(value, 8); }
    void I64(std::int64_t value) { Little(static_cast<std::uint64_t>(value), 8); }
    void Bytes(std::string_view bytes) { _buffer.insert(_buffer.end(), bytes.begin(), bytes.end()); }
    // The byte count as a 7-bit encoded number, then the bytes.
    void Text(std::string_view text);

private:
    void Little(std::uint64_t value, int size) {
        const std::size_t at = _buffer.size();
        _buffer.resize(at + static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i)
            _buffer[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }

    std::vector<std::uint8_t>& _buffer;
};

} // namespace decant::nrbf
