// The RNC ProPack decoder: result codes of damaged and altered blocks, hand-made streams of
// both methods (keys, literal runs, matches, chunk ends), and the limits that keep a damaged
// stream inside its buffers.
#include <gtest/gtest.h>

#include <vector>

#include "rnc_propack.h"
#include "rnc_streams.h"
#include "synth.h"

using namespace rnc_test;

namespace {

using Bytes = std::vector<u8>;

u16 ror(u16 k) { return static_cast<u16>(k >> 1 | k << 15); }

RncCode decode(const Bytes& b, Bytes& out, u16 key = 0) { return rnc_decode(b, out, key); }

Bytes packed(const Bytes& d, int method) {
    RncPackOptions o;
    o.method = method;
    Bytes b;
    EXPECT_EQ(rnc_pack(d, b, o), RncCode::ok);
    return b;
}

void set_be32(Bytes& b, std::size_t at, u32 v) {
    for (int i = 0; i < 4; i++) b[at + i] = static_cast<u8>(v >> (24 - 8 * i));
}

struct Alteration {
    const char* what;
    int method;
    void (*alter)(Bytes&);
    RncCode code;
};

const Alteration kAlterations[] = {
    {"no signature", 1, [](Bytes& b) { b[2] = 'X'; }, RncCode::not_rnc},
    {"method byte 5 is method 1", 1, [](Bytes& b) { b[3] = 5; }, RncCode::ok},
    {"method byte 6 is method 2", 2, [](Bytes& b) { b[3] = 6; }, RncCode::ok},
    {"method 0 makes nothing", 1, [](Bytes& b) { b[3] = 0; }, RncCode::damaged},
    {"method 3 makes nothing", 1, [](Bytes& b) { b[3] = 3; }, RncCode::damaged},
    {"method 4 makes nothing", 1, [](Bytes& b) { b[3] = 4; }, RncCode::damaged},
    {"packed size past the data", 2, [](Bytes& b) { set_be32(b, 8, static_cast<u32>(b.size() - 17)); },
     RncCode::bad_header},
    {"packed size of 4 GB", 1, [](Bytes& b) { set_be32(b, 8, 0xFFFFFFFF); }, RncCode::bad_header},
    {"flipped stream bit", 1, [](Bytes& b) { b[40] ^= 0x10; }, RncCode::packed_crc},
    {"unpacked CRC", 2, [](Bytes& b) { b[13] ^= 1; }, RncCode::unpacked_crc},
    {"unpacked size of 4 GB", 1, [](Bytes& b) { set_be32(b, 4, 0xFFFFFFFF); }, RncCode::bad_header},
    {"unpacked size above the limit", 1, [](Bytes& b) { set_be32(b, 4, rnc_max_unpacked + 1); }, RncCode::bad_header},
    {"unpacked size no method-2 stream of this length reaches", 2, [](Bytes& b) { set_be32(b, 4, 2000000); },
     RncCode::bad_header},
    {"unpacked size one short", 2, [](Bytes& b) { set_be32(b, 4, 2999); }, RncCode::damaged},
    {"unpacked size one more", 1, [](Bytes& b) { set_be32(b, 4, 3001); }, RncCode::damaged},
    {"key flag, method 1", 1,
     [](Bytes& b) {
         b[18] |= 2;
         fix_packed_crc(b);
     },
     RncCode::key_required},
    {"key flag, method 2", 2,
     [](Bytes& b) {
         b[18] |= 0x40;
         fix_packed_crc(b);
     },
     RncCode::key_required},
    {"first flag bit is not looked at", 2,
     [](Bytes& b) {
         b[18] |= 0x80;
         fix_packed_crc(b);
     },
     RncCode::ok},
};

TEST(RncUnpack, AlteredBlocksGiveTheirCodes) {
    const Bytes d = synth::picture(21, 3000);
    for (const Alteration& a : kAlterations) {
        Bytes b = packed(d, a.method);
        a.alter(b);
        Bytes out = {9};
        EXPECT_EQ(decode(b, out), a.code) << a.what;
        if (a.code == RncCode::ok) {
            EXPECT_EQ(out, d) << a.what;
        } else {
            EXPECT_EQ(out, Bytes{9}) << a.what << ": output changed on failure";
            Bytes kept = {7};
            EXPECT_EQ(rnc_unpack(b.data(), b.size(), kept), -1) << a.what;
            EXPECT_EQ(kept, Bytes{7});
        }
    }
}

TEST(RncUnpack, ReturnsTheUnpackedLengthAndTheBlockSize) {
    const Bytes d = synth::picture(4, 5000);
    Bytes b = packed(d, 2);
    const std::size_t size = b.size();
    b.insert(b.end(), {1, 2, 3, 4, 5});  // data past the block is not part of it
    Bytes out;
    EXPECT_EQ(rnc_unpack(b.data(), b.size(), out), 5000);
    EXPECT_EQ(out, d);
    std::size_t block_size = 0;
    EXPECT_EQ(rnc_decode(b, out, 0, &block_size), RncCode::ok);
    EXPECT_EQ(block_size, size);
}

TEST(RncUnpack, ShortInput) {
    const Bytes b = packed(Bytes(100, 0), 1);
    Bytes out;
    EXPECT_EQ(rnc_unpack(b.data(), 17, out), -1);
    EXPECT_EQ(rnc_decode(std::span<const u8>(b).first(17), out), RncCode::not_rnc);
    EXPECT_EQ(rnc_unpack(b.data(), 18, out), -1);  // the header alone: the stream is missing
}

TEST(RncUnpack, EmptyBlockOfAMethodThatMakesNothing) {
    const Bytes b = block(0, {0x00}, 0, 0);
    Bytes out = {1};
    EXPECT_EQ(decode(b, out), RncCode::ok);
    EXPECT_TRUE(out.empty());
}

// Method 2: each single literal takes the key of its moment; the key turns after each.
TEST(RncUnpack, Method2KeyedSingleLiterals) {
    const u16 key = 0xA5C3;
    const Bytes lit = {0x10, 0x20, 0x30};
    M2Writer w;
    w.bits(0, 1).bits(1, 1);
    for (u8 b : lit) w.bits(0, 1).byte(b);
    w.bits(0xF, 4).byte(0).bits(0, 1);
    u16 k = key;
    Bytes want;
    for (u8 b : lit) {
        want.push_back(b ^ static_cast<u8>(k));
        k = ror(k);
    }
    const Bytes blk = block(2, w.finish(), 3, crc(want));
    Bytes out;
    EXPECT_EQ(decode(blk, out, key), RncCode::ok);
    EXPECT_EQ(out, want);
    EXPECT_EQ(decode(blk, out), RncCode::key_required);
}

// A literal run of 12 uses one key value for all its bytes and turns the key once after them.
TEST(RncUnpack, Method2KeyedLiteralRun) {
    const u16 key = 0x0F01;
    M2Writer w;
    w.bits(0, 1).bits(1, 1);
    w.bits(0x17, 5).bits(0, 4);
    Bytes want;
    for (u8 i = 0; i < 12; i++) {
        w.byte(i);
        want.push_back(i ^ static_cast<u8>(key));
    }
    w.bits(0, 1).byte(0x77);
    want.push_back(0x77 ^ static_cast<u8>(ror(key)));
    w.bits(0xF, 4).byte(0).bits(0, 1);
    Bytes out;
    EXPECT_EQ(decode(block(2, w.finish(), 13, crc(want)), out, key), RncCode::ok);
    EXPECT_EQ(out, want);
}

TEST(RncUnpack, Method2MatchLongerThanItsDistanceRepeats) {
    M2Writer w;
    w.bits(0, 2);
    w.bits(0, 1).byte('x');
    w.bits(0xF, 4).byte(2).bits(0, 1).byte(0);  // length 10, distance 1
    w.bits(0xF, 4).byte(0).bits(0, 1);
    const Bytes want(11, 'x');
    Bytes out;
    EXPECT_EQ(decode(block(2, w.finish(), 11, crc(want)), out), RncCode::ok);
    EXPECT_EQ(out, want);
}

// The end-of-chunk marker ends decoding only once all bytes are there, whatever its last bit.
TEST(RncUnpack, Method2ChunkEndBeforeTheLastByte) {
    for (int bit : {0, 1}) {
        M2Writer w;
        w.bits(0, 2);
        w.bits(0, 1).byte('a');
        w.bits(0xF, 4).byte(0).bits(static_cast<u32>(bit), 1);
        w.bits(0, 1).byte('b');
        w.bits(0xF, 4).byte(0).bits(0, 1);
        const Bytes want = {'a', 'b'};
        Bytes out;
        EXPECT_EQ(decode(block(2, w.finish(), 2, crc(want)), out), RncCode::ok);
        EXPECT_EQ(out, want);
    }
}

// Damaged method-2 streams end with a code, reading and writing nothing outside their buffers.
TEST(RncUnpack, Method2DamagedStreams) {
    Bytes out;
    M2Writer no_end;
    no_end.bits(0, 2).bits(0, 1).byte('a');
    EXPECT_EQ(decode(block(2, no_end.finish(), 2, 0), out), RncCode::damaged);

    M2Writer before_start;
    before_start.bits(0, 2).bits(6, 3).byte(0);  // a match of 2 at distance 1, nothing before it
    before_start.bits(0xF, 4).byte(0).bits(0, 1);
    EXPECT_EQ(decode(block(2, before_start.finish(), 2, 0), out), RncCode::damaged);

    M2Writer too_long;
    too_long.bits(0, 2).bits(0, 1).byte('a');
    too_long.bits(0xF, 4).byte(200).bits(0, 1).byte(0);  // 208 bytes into a block of 20
    too_long.bits(0xF, 4).byte(0).bits(0, 1);
    EXPECT_EQ(decode(block(2, too_long.finish(), 20, 0), out), RncCode::damaged);

    EXPECT_EQ(decode(block(2, Bytes(40, 0), 100, 0), out), RncCode::damaged);  // literals run out
}

// A method-1 chunk whose run count is 1 holds one literal run; a chunk with count 0 adds
// nothing and the next one follows.
TEST(RncUnpack, Method1ChunksOfLiteralRuns) {
    const Bytes want = {'a', 'b', 'c'};
    auto chunk = [](M1Writer& w) {
        w.bits(3, 5).bits(0, 4).bits(0, 4).bits(1, 4);  // runs: symbol 2 only
        w.bits(0, 5).bits(0, 5);                        // no distances, no lengths
        w.bits(1, 16);                                  // one run
        w.bits(0, 1).bits(1, 1);                        // symbol 2 and its extra bit: 3
        w.byte('a').byte('b').byte('c');
    };
    M1Writer one;
    one.bits(0, 2);
    chunk(one);
    M1Writer empty_first;
    empty_first.bits(0, 2);
    empty_first.bits(0, 5).bits(0, 5).bits(0, 5).bits(0, 16);
    chunk(empty_first);
    for (M1Writer* w : {&one, &empty_first}) {
        Bytes out;
        EXPECT_EQ(decode(block(1, w->finish(), 3, crc(want)), out), RncCode::ok);
        EXPECT_EQ(out, want);
    }
}

// A code description with a count above 16 reads 16 lengths.
TEST(RncUnpack, Method1TableCountAbove16) {
    M1Writer w;
    w.bits(0, 2);
    w.bits(20, 5).bits(0, 4).bits(0, 4).bits(1, 4);
    for (int i = 3; i < 16; i++) w.bits(0, 4);
    w.bits(0, 5).bits(0, 5).bits(1, 16);
    w.bits(0, 1).bits(1, 1);
    w.byte('x').byte('y').byte('z');
    const Bytes want = {'x', 'y', 'z'};
    Bytes out;
    EXPECT_EQ(decode(block(1, w.finish(), 3, crc(want)), out), RncCode::ok);
    EXPECT_EQ(out, want);
}

TEST(RncUnpack, Method1DamagedStreams) {
    Bytes out;
    M1Writer no_code;  // a run is read from a table without codes
    no_code.bits(0, 2).bits(0, 5).bits(0, 5).bits(0, 5).bits(1, 16).bits(0, 16);
    EXPECT_EQ(decode(block(1, no_code.finish(), 3, 0), out), RncCode::damaged);
    // Chunks that make nothing run into the end of the stream.
    EXPECT_EQ(decode(block(1, Bytes(40, 0), 100, 0), out), RncCode::damaged);
    // A literal run longer than the block.
    M1Writer too_long;
    too_long.bits(0, 2).bits(9, 5);
    for (int i = 0; i < 8; i++) too_long.bits(0, 4);
    too_long.bits(1, 4);  // symbol 8 only: runs of 128 to 255
    too_long.bits(0, 5).bits(0, 5).bits(1, 16).bits(0, 1).bits(0, 7);
    for (int i = 0; i < 128; i++) too_long.byte(1);
    EXPECT_EQ(decode(block(1, too_long.finish(), 100, 0), out), RncCode::damaged);
}

}  // namespace

namespace {

// CRC-16/ARC's published check value, and a length that takes both the 8-byte steps and the
// byte steps.
TEST(RncUnpack, Crc16IsArc) {
    const std::string check = "123456789";
    EXPECT_EQ(rnc_crc16(std::span<const u8>(reinterpret_cast<const u8*>(check.data()), check.size())), 0xBB3D);
    Bytes d(1000);
    u16 bytewise = 0;
    for (std::size_t i = 0; i < d.size(); i++) {
        d[i] = static_cast<u8>(i * 7 + 3);
        bytewise ^= d[i];
        for (int k = 0; k < 8; k++) bytewise = (bytewise & 1) ? (bytewise >> 1) ^ 0xA001 : bytewise >> 1;
    }
    EXPECT_EQ(rnc_crc16(d), bytewise);
}

// Lengths that overfill the code space (only a damaged stream has them) give codes that repeat;
// the first symbol whose code matches is taken.
TEST(RncUnpack, Method1OverfullCodeTakesTheFirstMatch) {
    M1Writer w;
    w.bits(0, 2);
    // Symbols 1, 2 and 3 of length 1 get the codes 0, 1 and 0 again.
    w.bits(4, 5).bits(0, 4).bits(1, 4).bits(1, 4).bits(1, 4);
    w.bits(0, 5).bits(0, 5).bits(1, 16);
    w.bits(0, 1);  // code 0: symbol 1 (a run of one literal), not symbol 3 (4 to 7 literals)
    w.byte('q');
    const Bytes want = {'q'};
    Bytes out;
    EXPECT_EQ(decode(block(1, w.finish(), 1, crc(want)), out), RncCode::ok);
    EXPECT_EQ(out, want);
}

}  // namespace
