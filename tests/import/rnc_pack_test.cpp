// The RNC ProPack packer and its match finder: the exact blocks of known inputs, the tokens the
// analysis chooses, the method-2 items the writer makes of them, and round trips through the
// decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rnc_propack.h"
#include "rnc_streams.h"
#include "synth.h"

using namespace rnc_test;

namespace {

using Bytes = std::vector<u8>;
using Tokens = std::vector<u16>;

Bytes pack(const Bytes& d, int method, u16 key = 0) {
    RncPackOptions o;
    o.method = method;
    o.key = key;
    Bytes b;
    EXPECT_EQ(rnc_pack(d, b, o), RncCode::ok);
    return b;
}

std::vector<Tokens> tokens(const Bytes& d, int method) {
    RncPackOptions o;
    o.method = method;
    return rnc_chunk_tokens(d, o);
}

// Bytes in which no pair of neighbours occurs twice, except where the test planted copies:
// `plant` changes the fresh bytes, `allowed` holds the ranges of pair positions that may
// repeat an earlier pair. Seeds are tried until the planted bytes make no other repeat.
template <class Plant>
Bytes planted(std::size_t n, Plant plant, std::vector<std::pair<std::size_t, std::size_t>> allowed) {
    for (u32 seed = 1;; seed++) {
        synth::Rng r(seed);
        Bytes d;
        std::vector<bool> used(65536);
        d.push_back(r.byte());
        while (d.size() < n) {
            u8 c = r.byte();
            while (c == d.back() || used[d.back() << 8 | c]) c = r.byte();
            used[d.back() << 8 | c] = true;
            d.push_back(c);
        }
        plant(d);
        std::vector<bool> seen(65536);
        bool ok = true;
        for (std::size_t i = 0; i + 1 < d.size() && ok; i++) {
            const u16 p = static_cast<u16>(d[i] << 8 | d[i + 1]);
            if (seen[p]) {
                ok = false;
                for (auto [from, to] : allowed) ok = ok || (i >= from && i <= to);
            }
            seen[p] = true;
        }
        if (ok && d[0] != 'R') return d;
    }
}

void copy_bytes(Bytes& d, std::size_t from, std::size_t to, std::size_t n) {
    for (std::size_t i = 0; i < n; i++) d[to + i] = d[from + i];
}

TEST(RncPack, HundredZeroBytesGiveTheKnownBlocks) {
    const Bytes zeros(100, 0);
    const Bytes m1 = {0x52, 0x4E, 0x43, 0x01, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x8B,
                      0xBF, 0x00, 0x01, 0x88, 0x88, 0x10, 0x08, 0x00, 0x00, 0x00, 0x42, 0x00, 0x20, 0x00, 0x21};
    const Bytes m2 = {0x52, 0x4E, 0x43, 0x02, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x06,
                      0x00, 0x00, 0x9A, 0x54, 0x02, 0x01, 0x1E, 0x00, 0x5B, 0x00, 0xF0, 0x00};
    EXPECT_EQ(pack(zeros, 1), m1);
    EXPECT_EQ(pack(zeros, 2), m2);
}

TEST(RncPack, AKeyChangesOnlyTheKeyFlagAndTheLiteral) {
    const Bytes zeros(100, 0);
    const u16 key = 0x1234;
    struct Case {
        int method;
        std::size_t flag_at, literal_at;
        u8 flag_byte;
    };
    for (const Case c : {Case{1, 18, 28, 0x8A}, Case{2, 18, 19, 0x5E}}) {
        Bytes want = pack(zeros, c.method);
        want[c.flag_at] = c.flag_byte;
        want[c.literal_at] = static_cast<u8>(key);
        fix_packed_crc(want);
        const Bytes got = pack(zeros, c.method, key);
        EXPECT_EQ(got, want) << "method " << c.method;
        Bytes out;
        EXPECT_EQ(rnc_decode(got, out, key), RncCode::ok);
        EXPECT_EQ(out, zeros);
        EXPECT_EQ(rnc_decode(got, out), RncCode::key_required);
    }
}

TEST(RncPack, RefusesShortAndPackedInput) {
    Bytes b = {1, 2, 3};
    const Bytes before = b;
    EXPECT_EQ(rnc_pack(Bytes(18, 7), b), RncCode::too_short);
    Bytes rnc(100, 0);
    rnc[0] = 'R', rnc[1] = 'N', rnc[2] = 'C';
    EXPECT_EQ(rnc_pack(rnc, b), RncCode::already_packed);
    RncPackOptions bad;
    bad.method = 3;
    EXPECT_EQ(rnc_pack(Bytes(100, 0), b, bad), RncCode::bad_settings);
    EXPECT_EQ(b, before);
}

struct RoundTrip {
    const char* kind;
    std::size_t size;
};

class RncRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

Bytes sample(const RoundTrip& p) {
    const std::string kind = p.kind;
    if (kind == "noise") return synth::noise(static_cast<u32>(p.size), p.size);
    if (kind == "picture") return synth::picture(static_cast<u32>(p.size), p.size);
    Bytes d(p.size);
    for (std::size_t i = 0; i < p.size; i++) {
        if (kind == "zeros") d[i] = 0;
        if (kind == "alternating") d[i] = (i & 1) ? 0xAA : 0x55;
        if (kind == "text") d[i] = static_cast<u8>("the gloam over brackwold "[(i * 7 + i / 13) % 25]);
        if (kind == "runs") d[i] = static_cast<u8>((i / 300) * 37);
    }
    return d;
}

// Every method, with and without a key, gives a block that unpacks to the input.
TEST_P(RncRoundTrip, UnpacksToTheInput) {
    const Bytes d = sample(GetParam());
    for (int method : {1, 2}) {
        for (u16 key : {0, 0xBEEF}) {
            const Bytes b = pack(d, method, key);
            Bytes out;
            ASSERT_EQ(rnc_decode(b, out, key), RncCode::ok) << "method " << method << " key " << key;
            EXPECT_EQ(out, d) << "method " << method << " key " << key;
            EXPECT_EQ(b[3], method);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, RncRoundTrip,
                         ::testing::Values(RoundTrip{"noise", 19}, RoundTrip{"zeros", 19}, RoundTrip{"text", 40},
                                           RoundTrip{"picture", 1000}, RoundTrip{"noise", 3000},
                                           RoundTrip{"alternating", 5000}, RoundTrip{"runs", 12288},
                                           RoundTrip{"picture", 12289}, RoundTrip{"text", 30000},
                                           RoundTrip{"picture", 64000}, RoundTrip{"zeros", 70000},
                                           RoundTrip{"noise", 40000}));

TEST(RncPack, InputThatDoesNotShrinkIsStoredWhole) {
    const Bytes d = synth::noise(5, 5000);
    for (int method : {1, 2}) {
        const Bytes b = pack(d, method);
        EXPECT_GT(b.size(), d.size() + rnc_header_size);
        Bytes out;
        EXPECT_EQ(rnc_decode(b, out), RncCode::ok);
        EXPECT_EQ(out, d);
    }
}

// A method-1 run of thousands of literals is held back behind its open word whole.
TEST(RncPack, LongLiteralRunsKeepEveryHeldByte) {
    Bytes d = synth::noise(9, 12000);
    d.insert(d.end(), 3000, 0);
    for (int method : {1, 2}) {
        const Bytes b = pack(d, method);
        Bytes out;
        EXPECT_EQ(rnc_decode(b, out), RncCode::ok);
        EXPECT_EQ(out, d);
    }
}

TEST(RncPack, HeaderCountsChunksAndMethod2MarksTheLast) {
    const Bytes d = synth::picture(3, 40000);
    const Bytes b = pack(d, 2);
    const auto items = m2_items(b);
    std::vector<int> more;
    for (const Item& it : items)
        if (it.kind == Item::Kind::end) more.push_back(it.more);
    ASSERT_GE(more.size(), 4u);  // 40000 positions, 12288 a chunk
    EXPECT_EQ(b[17], more.size());
    EXPECT_EQ(tokens(d, 2).size(), more.size());
    for (std::size_t i = 0; i + 1 < more.size(); i++) EXPECT_EQ(more[i], 1);
    EXPECT_EQ(more.back(), 0);
    EXPECT_EQ(pack(d, 1)[17], tokens(d, 1).size());
}

// Method 2 cuts a literal run into run items of 12 to 72 bytes and single literals; every
// literal is XORed with the key of its moment, which turns once per single and once per item.
TEST(RncPack, Method2LiteralRunsAndTheirKey) {
    struct Case {
        std::size_t run;
        std::vector<u32> items;  // 1: a single literal, else a run item of that length
    };
    const Case cases[] = {
        {11, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, {12, {12}}, {13, {1, 12}}, {75, {1, 1, 1, 72}},
        {150, {1, 1, 72, 72, 1, 1, 1, 1}},
    };
    const u16 key = 0xC35A;
    for (const Case& c : cases) {
        // The run's bytes, then zeros: the first zero is the run's last literal.
        const std::size_t n = c.run - 1;
        const Bytes d =
            planted(n + 60, [&](Bytes& b) { std::fill(b.begin() + static_cast<long>(n), b.end(), 0); }, {{n, n + 60}});
        const auto items = m2_items(pack(d, 2, key));
        std::size_t pos = 0;
        u16 k = key;
        ASSERT_GT(items.size(), c.items.size());
        for (std::size_t i = 0; i < c.items.size(); i++) {
            const Item& it = items[i];
            EXPECT_EQ(it.kind, c.items[i] == 1 ? Item::Kind::single : Item::Kind::run) << "run " << c.run;
            ASSERT_EQ(it.length, c.items[i]) << "run " << c.run << " item " << i;
            for (u8 byte : it.bytes) EXPECT_EQ(byte, d[pos++] ^ static_cast<u8>(k)) << "run " << c.run;
            k = static_cast<u16>(k >> 1 | k << 15);
        }
        EXPECT_EQ(items[c.items.size()].kind, Item::Kind::match) << "run " << c.run;
    }
}

TEST(RncPack, Method2MatchItems) {
    struct Case {
        std::size_t from, to, length;
        int length_byte;
    };
    for (const Case c : {Case{5, 25, 9, 1}, Case{0, 300, 255, 247}, Case{20, 276, 2, -1}}) {
        const std::size_t n = c.to + c.length + 40;
        const Bytes d =
            planted(n, [&](Bytes& b) { copy_bytes(b, c.from, c.to, c.length); }, {{c.to, c.to + c.length - 2}});
        const auto items = m2_items(pack(d, 2));
        int matches = 0;
        for (const Item& it : items) {
            if (it.kind != Item::Kind::match) continue;
            matches++;
            EXPECT_EQ(it.length, c.length);
            EXPECT_EQ(it.distance, c.to - c.from);
            EXPECT_EQ(it.length_byte, c.length_byte);
        }
        EXPECT_EQ(matches, 1) << "length " << c.length;
    }
}

TEST(RncMatchFinder, HundredZeroBytes) {
    for (int method : {1, 2}) EXPECT_EQ(tokens(Bytes(100, 0), method), std::vector<Tokens>{Tokens({1, 97, 0, 0})});
}

TEST(RncMatchFinder, EqualCandidatesTakeTheNearest) {
    const Bytes d = planted(30,
                            [](Bytes& b) {
                                copy_bytes(b, 0, 10, 4);
                                copy_bytes(b, 0, 20, 4);
                            },
                            {{10, 12}, {20, 22}});
    for (int method : {1, 2}) EXPECT_EQ(tokens(d, method), std::vector<Tokens>{Tokens({10, 2, 9, 6, 2, 9, 6})});
}

TEST(RncMatchFinder, TwoByteMatchesReachAtMost256Back) {
    const Bytes near = planted(300, [](Bytes& b) { copy_bytes(b, 20, 276, 2); }, {{276, 276}});
    const Bytes far = planted(300, [](Bytes& b) { copy_bytes(b, 20, 277, 2); }, {{277, 277}});
    for (int method : {1, 2}) {
        EXPECT_EQ(tokens(near, method), std::vector<Tokens>{Tokens({276, 0, 255, 22})});
        EXPECT_EQ(tokens(far, method), std::vector<Tokens>{Tokens({300})});
    }
}

TEST(RncMatchFinder, LongMatchesStopAtTheCap) {
    Bytes d = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int i = 0; i < 300; i++) d.push_back((i & 1) ? 0xF7 : 0xF8);
    EXPECT_EQ(tokens(d, 2), std::vector<Tokens>{Tokens({10, 253, 1, 0, 41, 1, 0})});
    EXPECT_EQ(tokens(d, 1), std::vector<Tokens>{Tokens({10, 296, 1, 0})});
}

// A two-byte match whose next position starts a six-byte one becomes a literal.
TEST(RncMatchFinder, LookaheadPrefersTheLongerNextMatch) {
    const Bytes d = planted(130,
                            [](Bytes& b) {
                                b[31] = b[60];  // X Y at 30, Y A B C D E at 60
                                copy_bytes(b, 60, 101, 6);
                                b[100] = b[30];
                            },
                            {{100, 105}});
    for (int method : {1, 2}) EXPECT_EQ(tokens(d, method), std::vector<Tokens>{Tokens({101, 4, 40, 23})});
}

// A chunk whose first match would run past the chunk's end ends before it; the match opens the
// next chunk.
TEST(RncMatchFinder, OverLongFirstMatchOpensTheNextChunk) {
    const Bytes d = planted(12500, [](Bytes& b) { copy_bytes(b, 11280, 12280, 100); }, {{12280, 12378}});
    for (int method : {1, 2}) {
        const auto t = tokens(d, method);
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(t[0], Tokens({12280}));
        EXPECT_EQ(Tokens(t[1].begin(), t[1].begin() + 3), Tokens({0, 98, 999}));
        const Bytes b = pack(d, method);
        Bytes out;
        EXPECT_EQ(rnc_decode(b, out), RncCode::ok);
        EXPECT_EQ(out, d);
    }
}

TEST(RncMatchFinder, LaterChunksReachIntoEarlierOnes) {
    const Bytes d = planted(20000, [](Bytes& b) { copy_bytes(b, 100, 12000, 8000); }, {{12000, 19998}});
    const auto t = tokens(d, 1);
    ASSERT_GE(t.size(), 2u);
    // The copy would run past the first chunk's end, so it opens the second chunk, reaching
    // back into the first.
    ASSERT_GE(t[1].size(), 3u);
    EXPECT_EQ(t[1][0], 0);
    EXPECT_EQ(t[1][2] + 1u, 11900u);
}

}  // namespace
