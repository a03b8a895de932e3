// Sprites for the tests: a picture (colour indices, -1 transparent) coded as the game's
// run-length Sprite, four column streams, and where its pixels land in a page.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "cpu.h"

namespace test {

using Picture = std::vector<std::vector<int>>;

// Five header words {width, height, off3, off2, off1}, then streams 0 to 3. In each row of a
// stream runs (at most 127 columns) and skips (at most 128) alternate and no row ends with a
// skip; the picture must keep to that.
inline std::vector<u8> encode_sprite(const Picture& pic) {
    const int h = static_cast<int>(pic.size());
    const int w = h ? static_cast<int>(pic[0].size()) : 0;
    std::vector<u8> st[4];
    for (int k = 0; k < 4; ++k) {
        for (int r = 0; r < h; ++r) {
            int j = 0;
            const int cols = w > k ? (w - k + 3) / 4 : 0;
            auto at = [&](int c) { return pic[static_cast<size_t>(r)][static_cast<size_t>(k + 4 * c)]; };
            int last = cols - 1;
            while (last >= 0 && at(last) < 0) --last;
            while (j <= last) {
                int n = 0;
                while (j + n <= last && at(j + n) < 0) ++n;
                if (n) {
                    EXPECT_LE(n, 128);
                    st[k].push_back(static_cast<u8>(256 - n));
                    j += n;
                }
                std::vector<u8> run;
                while (j <= last && at(j) >= 0) run.push_back(static_cast<u8>(at(j++)));
                EXPECT_LE(run.size(), 127u);
                st[k].push_back(static_cast<u8>(run.size()));
                st[k].insert(st[k].end(), run.begin(), run.end());
            }
            st[k].push_back(0);
        }
    }
    const u32 off1 = static_cast<u32>(st[0].size());
    const u32 off2 = off1 + static_cast<u32>(st[1].size());
    const u32 off3 = off2 + static_cast<u32>(st[2].size());
    std::vector<u8> out;
    for (u32 v : {static_cast<u32>(w), static_cast<u32>(h), off3, off2, off1}) {
        out.push_back(static_cast<u8>(v));
        out.push_back(static_cast<u8>(v >> 8));
    }
    for (auto& s : st) out.insert(out.end(), s.begin(), s.end());
    return out;
}

// A picture of w x h with colours from `seed` and transparent holes wherever hole(x, y).
template <class Hole>
Picture make_picture(int w, int h, int seed, Hole hole) {
    Picture p(static_cast<size_t>(h), std::vector<int>(static_cast<size_t>(w)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<size_t>(y)][static_cast<size_t>(x)] = hole(x, y) ? -1 : (x * 3 + y * 17 + seed) & 0xFF;
    return p;
}

}  // namespace test
