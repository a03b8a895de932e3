// Seeded mutations of valid inputs for the unit tests' fuzz loops: a few edits (a bit flipped, a
// byte set at random, to 0x00 or 0xFF, a word of the format's dictionary written over), most of
// them where the format's layout lies, and now and then an input cut short or grown.
#pragma once

#include <algorithm>
#include <vector>

#include "cpu.h"

namespace test {

class Mutator {
public:
    explicit Mutator(u32 seed, std::vector<std::vector<u8>> words = {})
        : s_(seed ? seed : 0x9E3779B9u), words_(std::move(words)) {}

    u32 next() {  // xorshift32
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    u32 below(u32 n) { return n ? next() % n : 0; }
    u8 byte() { return static_cast<u8>(next() >> 24); }

    // Edits in [from, to) of b: 1 to 4 of them.
    void edit(std::vector<u8>& b, std::size_t from, std::size_t to) {
        if (to <= from) return;
        const int edits = 1 + static_cast<int>(below(4));
        for (int e = 0; e < edits; e++) {
            const std::size_t at = from + below(static_cast<u32>(to - from));
            switch (below(words_.empty() ? 3 : 4)) {
                case 0: b[at] ^= static_cast<u8>(1u << below(8)); break;
                case 1: b[at] = byte(); break;
                case 2: b[at] = below(2) ? 0x00 : 0xFF; break;
                default: {
                    const std::vector<u8>& w = words_[below(static_cast<u32>(words_.size()))];
                    std::copy_n(w.begin(), std::min(w.size(), b.size() - at), b.begin() + static_cast<long>(at));
                    break;
                }
            }
        }
    }

    // A mutant of b. With hot > 0, the share hot_share of the mutants have their edits in the
    // first hot bytes.
    std::vector<u8> mutate(std::vector<u8> b, std::size_t hot, double hot_share) {
        if (b.empty()) b.push_back(byte());
        const bool in_hot = hot && below(1000) < static_cast<u32>(hot_share * 1000);
        const std::size_t to = in_hot ? std::min(hot, b.size()) : b.size();
        edit(b, 0, to);
        if (below(8) == 0) {
            b.resize(below(static_cast<u32>(b.size())));
        } else if (below(10) == 0) {
            const std::size_t n = 1 + below(64);
            for (std::size_t i = 0; i < n; i++) b.push_back(byte());
        }
        return b;
    }

private:
    u32 s_;
    std::vector<std::vector<u8>> words_;
};

}  // namespace test
