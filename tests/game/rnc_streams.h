// Hand assembly of RNC ProPack streams for the decoder tests: a header, and the two bit
// streams laid out command by command in the exact order in which the decoders take their bits
// and raw bytes. They encode what a test spells out; they do not compress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cpu.h"

namespace test {

// "RNC", method, sizes (big-endian), CRCs 0, leeway, chunk count.
inline std::vector<u8> rnc_header(int method, u32 unpacked, u32 packed, u8 leeway, u8 chunks) {
    std::vector<u8> h = {'R', 'N', 'C', static_cast<u8>(method)};
    for (u32 v : {unpacked, packed})
        for (int s = 24; s >= 0; s -= 8) h.push_back(static_cast<u8>(v >> s));
    h.insert(h.end(), {0, 0, 0, 0, leeway, chunks});
    return h;
}

// Method 2: bit-buffer bytes (eight control bits, most significant first) and raw bytes in one
// byte sequence; a new bit-buffer byte goes where the decoder takes it, when it wants a bit and
// the last one is used up. The first byte's two top bits are the lock and key flags.
class M2Stream {
public:
    explicit M2Stream(u8 flags = 0) : out_{static_cast<u8>(flags << 6)}, at_(0), used_(2) {}

    M2Stream& bit(int b) {
        if (used_ == 8) {
            at_ = out_.size();
            out_.push_back(0);
            used_ = 0;
        }
        if (b) out_[at_] |= static_cast<u8>(0x80 >> used_);
        ++used_;
        return *this;
    }
    M2Stream& bits(std::initializer_list<int> bs) {
        for (int b : bs) bit(b);
        return *this;
    }
    M2Stream& raw(u8 v) {
        out_.push_back(v);
        return *this;
    }
    M2Stream& literal(u8 v) { return bit(0).raw(v); }
    // A copy of `len` bytes from `dist` behind (1 to 4096), with the shortest command.
    M2Stream& copy(u32 len, u32 dist) {
        const u32 d = dist - 1, h = d >> 8;
        bit(1);
        if (len == 2) {
            bits({1, 0});
            return raw(static_cast<u8>(d));  // 1 1 0: a one-byte distance
        }
        if (len == 3) {
            bits({1, 1, 0});
        } else if (len == 4 || len == 5) {
            bits({0, static_cast<int>(len - 4), 0});
        } else if (len >= 6 && len <= 8) {
            const u32 v = len - 6;
            bits({0, static_cast<int>(v >> 1), 1, static_cast<int>(v & 1)});
        } else {
            bits({1, 1, 1});
            raw(static_cast<u8>(len - 8));
        }
        distance_bits(h);
        return raw(static_cast<u8>(d));
    }
    // A literal run of 12 + 4n bytes.
    M2Stream& run(const std::vector<u8>& bytes) {
        const u32 n = (static_cast<u32>(bytes.size()) - 12) / 4;
        bits({1, 0, 1, 1, 1});
        for (int s = 3; s >= 0; --s) bit((n >> s) & 1);
        out_.insert(out_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // The chunk end: a long-copy command with length byte 0, then whether another chunk follows.
    M2Stream& chunk_end(bool more) {
        bits({1, 1, 1, 1});
        raw(0);
        return bit(more ? 1 : 0);
    }
    // The high part of a distance (0 to 15), as the table of the distance bits gives it.
    M2Stream& distance_bits(u32 h) {
        if (h == 0) return bit(0);
        if (h == 1) return bits({1, 1, 0});
        if (h < 4) return bits({1, 0, 0, static_cast<int>(h - 2)});
        if (h < 8) {
            const u32 v = h - 4;
            return bits({1, static_cast<int>(v >> 1), 1, static_cast<int>(v & 1), 1});
        }
        const u32 v = h - 8;
        return bits({1, static_cast<int>(v >> 2), 1, static_cast<int>((v >> 1) & 1), 0, static_cast<int>(v & 1)});
    }
    const std::vector<u8>& bytes() const { return out_; }

private:
    std::vector<u8> out_;
    size_t at_;
    int used_;
};

// Method 1: 16-bit little-endian words of bits, first bit in bit 0, with literal bytes laid into
// the same byte sequence: a literal run goes right behind the word whose bits are being used,
// and the next word of bits goes behind the literals.
class M1Stream {
public:
    M1Stream() { bits(0, 2); }  // the lock and key flags

    M1Stream& bits(u32 v, int n) {
        for (int i = 0; i < n; ++i) {
            if (used_ == 16) {
                at_ = out_.size();
                out_.push_back(0);
                out_.push_back(0);
                used_ = 0;
            }
            if ((v >> i) & 1) out_[at_ + used_ / 8] |= static_cast<u8>(1 << (used_ % 8));
            ++used_;
        }
        return *this;
    }
    M1Stream& literals(const std::vector<u8>& b) {
        out_.insert(out_.end(), b.begin(), b.end());
        return *this;
    }
    // A table: the 5-bit symbol count and 4-bit code lengths; it becomes the canonical code
    // that the decoder builds from them, shorter codes first, equal lengths by symbol.
    M1Stream& table(int which, const std::vector<int>& lengths) {
        bits(static_cast<u32>(lengths.size()), 5);
        for (int l : lengths) bits(static_cast<u32>(l), 4);
        auto& t = tables_[which];
        t.assign(16, {0, 0});
        u32 code = 0, step = 0x8000;
        for (int l = 1; l <= 16; ++l, step >>= 1)
            for (size_t s = 0; s < lengths.size(); ++s)
                if (lengths[s] == l) {
                    t[s] = {static_cast<int>(code >> (16 - l)), l};
                    code += step;
                }
        return *this;
    }
    // The number x through table `which`: its symbol's code, first bit first, then the bits below
    // the symbol's top bit.
    M1Stream& number(int which, u32 x) {
        int v = static_cast<int>(x);  // 0 and 1 stand for themselves
        if (x >= 2) {                 // symbol v stands for 2^(v-1) to 2^v - 1
            v = 1;
            while ((x >> v) != 0) ++v;
        }
        const auto [code, len] = tables_[which][static_cast<size_t>(v)];
        for (int i = len - 1; i >= 0; --i) bits((static_cast<u32>(code) >> i) & 1, 1);
        if (v >= 2) bits(x - (1u << (v - 1)), v - 1);
        return *this;
    }
    const std::vector<u8>& bytes() const { return out_; }

    static constexpr int kLiteral = 0, kDistance = 1, kLength = 2;

private:
    std::vector<u8> out_ = {0, 0};
    size_t at_ = 0;
    int used_ = 0;
    std::vector<std::pair<int, int>> tables_[3];
};

}  // namespace test
