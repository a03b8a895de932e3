// Test helpers for RNC ProPack streams: hand-made blocks, bit writers for both methods (whole
// bytes emitted while a bit group is open follow the group) and a reader that lists the items
// of a method-2 stream, so tests can see what the packer chose.
#pragma once

#include <string>
#include <vector>

#include "rnc_propack.h"

namespace rnc_test {

inline void put_be(std::vector<u8>& out, u32 v, int bytes) {
    for (int i = bytes - 1; i >= 0; i--) out.push_back(static_cast<u8>(v >> (8 * i)));
}

// A block around a stream, with the stream's CRC and the given unpacked size and CRC.
inline std::vector<u8> block(int method, const std::vector<u8>& stream, u32 unpacked_size, u16 unpacked_crc) {
    std::vector<u8> b = {'R', 'N', 'C', static_cast<u8>(method)};
    put_be(b, unpacked_size, 4);
    put_be(b, static_cast<u32>(stream.size()), 4);
    put_be(b, unpacked_crc, 2);
    put_be(b, rnc_crc16(stream), 2);
    b.push_back(0);
    b.push_back(1);
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

inline u16 crc(const std::vector<u8>& d) { return rnc_crc16(d); }

// Sets the packed CRC of a block to that of its stream again (after a test changed it).
inline void fix_packed_crc(std::vector<u8>& b) {
    const u16 c = rnc_crc16(std::span<const u8>(b).subspan(rnc_header_size));
    b[14] = static_cast<u8>(c >> 8);
    b[15] = static_cast<u8>(c);
}

// Method 2: bits from the highest down into bytes.
struct M2Writer {
    std::vector<u8> out, held;
    u32 token = 0;
    int count = 0;
    M2Writer& bits(u32 v, int n) {
        for (int i = n - 1; i >= 0; i--) {
            token = (token << 1) | ((v >> i) & 1);
            if (++count == 8) {
                out.push_back(static_cast<u8>(token));
                out.insert(out.end(), held.begin(), held.end());
                held.clear();
                token = 0;
                count = 0;
            }
        }
        return *this;
    }
    M2Writer& byte(u8 b) {
        if (count == 0) {
            out.push_back(b);
        } else {
            held.push_back(b);
        }
        return *this;
    }
    std::vector<u8> finish() {
        if (count || !held.empty()) out.push_back(static_cast<u8>(token << (8 - count)));
        out.insert(out.end(), held.begin(), held.end());
        return out;
    }
};

// Method 1: bits from bit 0 up into 16-bit words, low byte first.
struct M1Writer {
    std::vector<u8> out, held;
    u32 token = 0;
    int count = 0;
    M1Writer& bits(u32 v, int n) {
        for (int i = 0; i < n; i++) {
            token = (token >> 1) | ((v >> i) & 1) << 15;
            if (++count == 16) {
                out.push_back(static_cast<u8>(token));
                out.push_back(static_cast<u8>(token >> 8));
                out.insert(out.end(), held.begin(), held.end());
                held.clear();
                token = 0;
                count = 0;
            }
        }
        return *this;
    }
    M1Writer& byte(u8 b) {
        if (count == 0) {
            out.push_back(b);
        } else {
            held.push_back(b);
        }
        return *this;
    }
    std::vector<u8> finish() {
        if (count || !held.empty()) {
            token >>= 16 - count;
            out.push_back(static_cast<u8>(token));
            if (count > 8 || !held.empty()) out.push_back(static_cast<u8>(token >> 8));
        }
        out.insert(out.end(), held.begin(), held.end());
        return out;
    }
};

// One item of a method-2 stream.
struct Item {
    enum class Kind { single, run, match, end } kind = Kind::single;
    u32 length = 0;         // run or match length
    u32 distance = 0;       // match distance
    int length_byte = -1;   // the stream byte of a match of 9 or more
    int more = 0;           // end of chunk: the bit after the marker
    std::vector<u8> bytes;  // literal bytes as they stand in the stream
};

// Reads the items of a method-2 block up to the end-of-chunk marker whose bit is 0.
inline std::vector<Item> m2_items(const std::vector<u8>& b) {
    std::size_t pos = rnc_header_size;
    u32 cur = 0;
    int left = 0;
    auto byte = [&]() -> u8 { return pos < b.size() ? b[pos++] : 0; };
    auto bit = [&]() -> u32 {
        if (left == 0) {
            cur = byte();
            left = 8;
        }
        left--;
        return (cur >> left) & 1;
    };
    auto offset = [&]() -> u32 {
        u32 h = 0;
        if (bit()) {
            const u32 b2 = bit();
            if (!bit()) {
                h = b2 ? 1 : 2 + bit();
            } else {
                const u32 e = 4 + 2 * b2 + bit();
                h = bit() ? e : 2 * e + bit();
            }
        }
        return h * 256 + byte() + 1;
    };
    std::vector<Item> items;
    bit();
    bit();  // the flag bits
    while (pos <= b.size()) {
        Item it;
        if (!bit()) {
            it.kind = Item::Kind::single;
            it.length = 1;
            it.bytes.push_back(byte());
        } else if (!bit()) {
            const u32 b1 = bit();
            const u32 len = bit() ? 6 + 2 * b1 + bit() : 4 + b1;
            if (len == 9) {
                it.kind = Item::Kind::run;
                it.length = bit() << 3;
                it.length |= bit() << 2;
                it.length |= bit() << 1;
                it.length |= bit();
                it.length = it.length * 4 + 12;
                for (u32 i = 0; i < it.length; i++) it.bytes.push_back(byte());
            } else {
                it.kind = Item::Kind::match;
                it.length = len;
                it.distance = offset();
            }
        } else if (!bit()) {
            it.kind = Item::Kind::match;
            it.length = 2;
            it.distance = byte() + 1u;
        } else if (!bit()) {
            it.kind = Item::Kind::match;
            it.length = 3;
            it.distance = offset();
        } else {
            const u8 k = byte();
            if (k == 0) {
                it.kind = Item::Kind::end;
                it.more = static_cast<int>(bit());
                items.push_back(it);
                if (!it.more) break;
                continue;
            }
            it.kind = Item::Kind::match;
            it.length = k + 8u;
            it.length_byte = k;
            it.distance = offset();
        }
        items.push_back(it);
    }
    return items;
}

}  // namespace rnc_test
