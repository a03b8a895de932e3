// The game's RNC ProPack decoders 1:64E0 (method 1) and 1:67BC (method 2): hand-assembled
// streams of every command, chunk ends and outputs past 64 KB, in-place unpacking with and
// without the move of the packed block, refused blocks, and damaged streams that must leave the
// caller's buffer as a refused block leaves it.
#include <cstdio>
#include <string>

#include "entry_equivalence.h"
#include "game_fixture.h"
#include "host.h"
#include "rnc_propack.h"
#include "rnc_streams.h"

using namespace test;
using namespace gm;

namespace {

// What a stream of commands unpacks to: literal bytes and copies from `dist` bytes behind.
struct Expect {
    std::vector<u8> out;
    Expect& lit(std::initializer_list<u8> b) {
        out.insert(out.end(), b);
        return *this;
    }
    Expect& lit(const std::vector<u8>& b) {
        out.insert(out.end(), b.begin(), b.end());
        return *this;
    }
    Expect& copy(u32 len, u32 dist) {
        for (u32 i = 0; i < len; ++i) out.push_back(dist <= out.size() ? out[out.size() - dist] : 0);
        return *this;
    }
};

std::vector<u8> block(int method, const std::vector<u8>& stream, u32 unpacked, u8 leeway = 0, u8 chunks = 1) {
    auto b = rnc_header(method, unpacked, static_cast<u32>(stream.size()), leeway, chunks);
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

std::vector<u8> counting(size_t n, u8 from = 1) {
    std::vector<u8> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<u8>(from + i * 7);
    return v;
}

class Rnc : public GameMachine {
protected:
    // Runs a decoder on the block at in:0 with its output at out:0, as a near call, with
    // marker values in the registers it must keep.
    void unpack(fn f, u16 in, u16 out) {
        set_marker_registers();
        rt_load_seg(SR_DS, in);
        rt_load_seg(SR_ES, out);
        before_ = regs();
        sp_ = static_cast<u16>(cpu.r[R_SP]);
        call(f, 0x4321);
        EXPECT_EQ(static_cast<u16>(cpu.r[R_SP]), sp_) << "the stack as before the call";
        EXPECT_TRUE(same_regs(regs(), before_)) << "AX BX CX DX SI DI BP DS ES come back";
        EXPECT_EQ(cpu.df, 0u);
    }

    // A method-2 block unpacked from a block of its own into a fresh output block.
    std::vector<u8> m2(const M2Stream& s, u32 unpacked) {
        const auto b = block(2, s.bytes(), unpacked);
        const u16 in = alloc(static_cast<u16>(b.size() / 16 + 1));
        const u16 out = alloc(static_cast<u16>(unpacked / 16 + 1));
        put(lin(in), b);
        unpack(gm_01_67bc, in, out);
        return get(lin(out), unpacked);
    }

    Regs before_{};
    u16 sp_ = 0;
};

TEST_F(Rnc, Method2WorkedExample) {
    const std::vector<u8> stream = {0x08, 0x41, 0x42, 0x78, 0x01, 0x00};
    M2Stream s;
    s.literal(0x41).literal(0x42).copy(4, 2).chunk_end(false);
    ASSERT_EQ(s.bytes(), stream) << "the assembler lays the stream out as the decoder takes it";
    const auto b = block(2, stream, 6);
    const u16 in = alloc(2), out = alloc(1);
    put(lin(in), b);
    fill(lin(out), 16, 0xEE);
    unpack(gm_01_67bc, in, out);
    EXPECT_EQ(get(lin(out), 7), (std::vector<u8>{0x41, 0x42, 0x41, 0x42, 0x41, 0x42, 0xEE}));
    EXPECT_EQ(cpu.zf, 0u);
    EXPECT_EQ(cpu.cf, 0u);
    // The code-segment words of the frame: the unpacked size and the block's paragraphs.
    EXPECT_EQ(RD16(code_lin(0x67B2)), 6u);
    EXPECT_EQ(RD16(code_lin(0x67B4)), 0u);
    EXPECT_EQ(RD16(code_lin(0x67BA)), 2u);  // 18 + 6 bytes

    // The lock and key flags are not looked at.
    auto flagged = b;
    flagged[18] |= 0xC0;
    put(lin(in), flagged);
    fill(lin(out), 16, 0);
    unpack(gm_01_67bc, in, out);
    EXPECT_EQ(get(lin(out), 6), (std::vector<u8>{0x41, 0x42, 0x41, 0x42, 0x41, 0x42}));
}

// The block's paragraphs at CS:67BA are those of 18 + the packed size, added in 32 bits: from a
// packed size of FFEEh on, the sum carries into its high word. The stream is the worked
// example's, followed by bytes it never reaches.
TEST_F(Rnc, Method2BlockParagraphsCountPast64K) {
    M2Stream s;
    s.literal(0x41).literal(0x42).copy(4, 2).chunk_end(false);
    const struct {
        u32 packed;
        u16 paras;
    } cases[] = {{0xFFED, 0x1000}, {0xFFEE, 0x1000}, {0xFFEF, 0x1001}};
    for (const auto& c : cases) {
        fresh();
        std::vector<u8> stream = s.bytes();
        stream.resize(c.packed, 0x5A);
        const auto b = block(2, stream, 6);
        const u16 in = alloc(static_cast<u16>(b.size() / 16 + 1)), out = alloc(1);
        put(lin(in), b);
        fill(lin(out), 16, 0xEE);
        WR16(code_lin(0x67BA), 0xC3C3);
        unpack(gm_01_67bc, in, out);
        EXPECT_EQ(get(lin(out), 7), (std::vector<u8>{0x41, 0x42, 0x41, 0x42, 0x41, 0x42, 0xEE}))
            << std::hex << c.packed;
        EXPECT_EQ(RD16(code_lin(0x67BA)), c.paras) << std::hex << c.packed;
    }
}

TEST_F(Rnc, Method2Commands) {
    const auto r12 = counting(12), r72 = counting(72, 9), r256 = counting(256, 3), r4096 = counting(4096, 5);
    struct Case {
        const char* what;
        M2Stream s;
        Expect e;
    };
    auto runs = [](M2Stream& s, Expect& e, const std::vector<u8>& bytes) {
        for (size_t i = 0; i < bytes.size(); i += 72) {
            std::vector<u8> part(bytes.begin() + static_cast<long>(i), bytes.begin() + static_cast<long>(i + 72));
            s.run(part);
            e.lit(part);
        }
    };
    std::vector<Case> cases;
    {
        Case c{"runs of 12 and 72", M2Stream(), Expect()};
        c.s.run(r12).run(r72);
        c.e.lit(r12).lit(r72);
        cases.push_back(c);
    }
    {
        Case c{"1 1 0 and low byte 0 repeats the last byte", M2Stream(), Expect()};
        c.s.literal(7).copy(2, 1);
        c.e.lit({7}).copy(2, 1);
        cases.push_back(c);
    }
    {
        Case c{"1 1 0 with low byte 0xFF reaches 256 back", M2Stream(), Expect()};
        auto s256 = r256;
        s256.resize(288);  // four runs of 72
        for (size_t i = 256; i < 288; ++i) s256[i] = static_cast<u8>(i);
        runs(c.s, c.e, s256);
        c.s.copy(2, 256);
        c.e.copy(2, 256);
        cases.push_back(c);
    }
    {
        Case c{"copies of 3 to 8", M2Stream(), Expect()};
        c.s.literal(1).literal(2).literal(3);
        c.e.lit({1, 2, 3});
        for (u32 len = 3; len <= 8; ++len) {
            c.s.copy(len, 3);
            c.e.copy(len, 3);
        }
        cases.push_back(c);
    }
    {
        Case c{"long copies of 9 and 263", M2Stream(), Expect()};
        c.s.literal(1).literal(2).copy(9, 2).copy(263, 5);
        c.e.lit({1, 2}).copy(9, 2).copy(263, 5);
        cases.push_back(c);
    }
    {
        Case c{"every distance form up to 4096", M2Stream(), Expect()};
        auto big = r4096;
        big.resize(4104);  // 57 runs of 72
        runs(c.s, c.e, big);
        for (u32 d : {1u, 256u, 257u, 512u, 513u, 700u, 1025u, 2048u, 2049u, 4095u, 4096u}) {
            c.s.copy(3, d);
            c.e.copy(3, d);
        }
        cases.push_back(c);
    }
    {
        Case c{"a distance below the length repeats a pattern", M2Stream(), Expect()};
        c.s.literal('x').literal('y').copy(8, 2);
        c.e.lit({'x', 'y'}).copy(8, 2);
        cases.push_back(c);
    }
    {
        // 2 flag bits + 6 literal bits fill the first byte; the 1 1 1 1 of the long copy then
        // takes a new bit-buffer byte, which comes before the length byte in the stream.
        Case c{"a bit-buffer byte taken at a long copy's fourth bit", M2Stream(), Expect()};
        c.s.literal(1).literal(2).literal(3).bits({1, 1, 1});
        c.s.bit(1).raw(1).distance_bits(0).raw(0);  // length byte 1: 9 bytes from 1 back
        c.e.lit({1, 2, 3}).copy(9, 1);
        cases.push_back(c);
    }
    for (auto& c : cases) {
        fresh();
        c.s.chunk_end(false);
        EXPECT_EQ(m2(c.s, static_cast<u32>(c.e.out.size())), c.e.out) << c.what;
    }
}

TEST_F(Rnc, Method2ChunksCarryTheOutputPast64K) {
    // Three chunks of 30000 bytes: each chunk end moves ES up and DI to 0x8000 + DI % 16, and
    // copies reach back into the previous chunk's output.
    M2Stream s;
    Expect e;
    for (int chunk = 0; chunk < 3; ++chunk) {
        auto run = counting(72, static_cast<u8>(chunk * 3 + 1));
        s.run(run);
        e.lit(run);
        u32 made = 72;
        while (made < 30000) {
            const u32 len = std::min<u32>(263, 30000 - made) < 9 ? 9 : std::min<u32>(263, 30000 - made);
            s.copy(len, chunk ? 4000 : 70);
            e.copy(len, chunk ? 4000 : 70);
            made += len;
        }
        s.chunk_end(chunk < 2);
    }
    EXPECT_EQ(m2(s, static_cast<u32>(e.out.size())), e.out);
}

TEST_F(Rnc, Method2InPlace) {
    // Compressible data: the output needs more room than the block (U > P), so the block is
    // first moved up to end at the buffer's end; DS = ES = the buffer, as the intro calls it.
    M2Stream s;
    Expect e;
    s.run(counting(72)).copy(263, 72).copy(263, 300).copy(200, 1).chunk_end(false);
    e.lit(counting(72)).copy(263, 72).copy(263, 300).copy(200, 1);
    const u32 n = static_cast<u32>(e.out.size());
    const auto b = block(2, s.bytes(), n, 2);
    const u32 u = (n + 2 + (16 - b.size() % 16) % 16 + 15) / 16;  // U paragraphs
    const u16 buf = alloc(static_cast<u16>(u));
    put(lin(buf), b);
    unpack(gm_01_67bc, buf, buf);
    EXPECT_EQ(get(lin(buf), n), e.out);

    // Incompressible data: the block already reaches past the output (U <= P): no move.
    M2Stream raw;
    Expect re;
    for (u8 i = 0; i < 40; ++i) {
        raw.literal(i);
        re.lit({i});
    }
    raw.chunk_end(false);
    const auto rb = block(2, raw.bytes(), 40);
    const u16 rbuf = alloc(static_cast<u16>(rb.size() / 16 + 1));
    put(lin(rbuf), rb);
    unpack(gm_01_67bc, rbuf, rbuf);
    EXPECT_EQ(get(lin(rbuf), 40), re.out);
}

TEST_F(Rnc, Method2StopsAtTheStreamsEnd) {
    // The header claims more than the stream makes: the output holds what the commands wrote.
    M2Stream s;
    s.literal(1).literal(2).chunk_end(false);
    const auto b = block(2, s.bytes(), 100);
    const u16 in = alloc(2), out = alloc(7);
    put(lin(in), b);
    fill(lin(out), 100, 0x55);
    unpack(gm_01_67bc, in, out);
    EXPECT_EQ(get(lin(out), 4), (std::vector<u8>{1, 2, 0x55, 0x55}));
}

TEST_F(Rnc, OtherMethodsAreRefused) {
    // Each routine accepts only its own method; anything else leaves memory and registers alone.
    for (auto [f, method] :
         {std::pair<fn, int>{gm_01_67bc, 1}, {gm_01_67bc, 0}, {gm_01_67bc, 3}, {gm_01_64e0, 2}, {gm_01_64e0, 0}}) {
        fresh();
        auto b = block(method, {1, 2, 3, 4}, 16);
        const u16 buf = alloc(4);
        put(lin(buf), b);
        cpu.df = 1;
        unpack(f, buf, buf);
        EXPECT_EQ(get(lin(buf), b.size()), b) << method;
        if (f == gm_01_67bc) {
            EXPECT_EQ(cpu.zf, 1u);
        }
    }
    // Not "RNC" at all.
    const u16 buf = alloc(4);
    put(lin(buf), {'R', 'N', 'X', 2});
    unpack(gm_01_67bc, buf, buf);
    EXPECT_EQ(get(lin(buf), 4), (std::vector<u8>{'R', 'N', 'X', 2}));
}

// Damaged blocks: nothing may be written outside the output block, the stream may not be
// read past its packed size, and a damaged stream leaves the buffer as a refused block leaves it.
TEST_F(Rnc, Method2DamagedBlocksLeaveTheBufferAlone) {
    struct Case {
        const char* what;
        std::vector<u8> stream;
        u32 unpacked;
        u32 packed;  // 0: the stream's size
    };
    auto s_of = [](auto build) {
        M2Stream s;
        build(s);
        return s.bytes();
    };
    const std::vector<Case> cases = {
        {"more output than the unpacked size", s_of([](M2Stream& s) { s.literal(1).copy(9, 1).chunk_end(false); }), 5,
         0},
        {"a copy from before the first byte", s_of([](M2Stream& s) { s.literal(1).copy(3, 2).chunk_end(false); }), 4,
         0},
        {"the stream runs past its packed size",
         s_of([](M2Stream& s) { s.literal(1).literal(2).literal(3).chunk_end(false); }), 3, 4},
        {"no end mark", s_of([](M2Stream& s) {
             for (int i = 0; i < 30; ++i) s.literal(static_cast<u8>(i));
         }),
         64, 0},
        {"the output wraps inside one chunk", s_of([](M2Stream& s) {
             s.literal(1);
             for (int i = 0; i < 260; ++i) s.copy(263, 1);
             s.chunk_end(false);
         }),
         70000, 0},
    };
    for (const auto& c : cases) {
        fresh();
        auto b = rnc_header(2, c.unpacked, c.packed ? c.packed : static_cast<u32>(c.stream.size()), 0, 1);
        b.insert(b.end(), c.stream.begin(), c.stream.end());
        const u16 in = alloc(static_cast<u16>(b.size() / 16 + 2));
        const u16 out = alloc(static_cast<u16>(c.unpacked / 16 + 1));
        put(lin(in), b);
        fill(lin(out), c.unpacked, 0xA5);
        unpack(gm_01_67bc, in, out);
        EXPECT_EQ(get(lin(out), c.unpacked), std::vector<u8>(c.unpacked, 0xA5)) << c.what;
        EXPECT_EQ(get(lin(in), b.size()), b) << c.what;
        EXPECT_EQ(cpu.zf, 1u) << c.what << ": given up as a refused block";
        char line[96];
        std::snprintf(line, sizeof line, "packed block at %04x damaged: the unpacking is given up (1:67bc)", in);
        EXPECT_TRUE(log_has(line)) << c.what << "\n" << log_text();
    }
}

TEST_F(Rnc, BlocksThatDoNotFitTheirBuffersAreRefused) {
    M2Stream s;
    s.run(counting(72)).copy(263, 10).copy(263, 10).chunk_end(false);
    const u32 n = 72 + 263 * 2;
    const auto b = block(2, s.bytes(), n, 4);
    // The output block is one paragraph too small for the unpacked size.
    u16 in = alloc(static_cast<u16>(b.size() / 16 + 1));
    u16 out = alloc(static_cast<u16>((n + 15) / 16 - 1));
    const u16 guard = alloc(4);
    fill(lin(guard), 64, 0x77);
    put(lin(in), b);
    unpack(gm_01_67bc, in, out);
    EXPECT_EQ(get(lin(guard), 64), std::vector<u8>(64, 0x77));
    EXPECT_EQ(cpu.zf, 1u);

    // In place, the move of the packed block ends past the buffer: the output fits, so the block
    // is unpacked as the game unpacks it, and the memory behind the buffer stays as it was.
    fresh();
    const u16 buf = alloc(static_cast<u16>((n + 15) / 16));  // room for the output, not for U
    const u16 after = alloc(4);
    fill(lin(after), 64, 0x77);
    put(lin(buf), b);
    unpack(gm_01_67bc, buf, buf);
    EXPECT_EQ(get(lin(buf), n), Expect().lit(counting(72)).copy(263, 10).copy(263, 10).out);
    EXPECT_EQ(get(lin(after), 64), std::vector<u8>(64, 0x77));

    // A block that starts inside its output area elsewhere than at its start.
    fresh();
    const u16 big = alloc(static_cast<u16>(n / 16 + 40));
    put(lin(big, 16 * 3), b);
    unpack(gm_01_67bc, static_cast<u16>(big + 3), big);
    EXPECT_EQ(get(lin(big, 16 * 3), b.size()), b);

    // An output segment that no block holds.
    fresh();
    in = alloc(static_cast<u16>(b.size() / 16 + 1));
    put(lin(in), b);
    fill(lin(0x8000), 16, 0x11);
    unpack(gm_01_67bc, in, 0x8000);
    EXPECT_EQ(get(lin(0x8000), 16), std::vector<u8>(16, 0x11));
}

// ---- method 1 ----

// A chunk of sub-chunks {literal bytes, then (not in the last) a distance and a length}, with
// tables in which every one of the 16 symbols has a 4-bit code.
struct SubChunk {
    std::vector<u8> lit;
    u32 dist = 0, len = 0;  // copy len + 2 bytes from dist + 1 behind
};

void m1_chunk(M1Stream& s, Expect& e, const std::vector<SubChunk>& subs, bool tables = true) {
    const std::vector<int> flat(16, 4);
    if (tables) {
        s.table(M1Stream::kLiteral, flat).table(M1Stream::kDistance, flat).table(M1Stream::kLength, flat);
    } else {
        s.table(M1Stream::kLiteral, flat).bits(0, 5).bits(0, 5);  // no distance and length tables
    }
    s.bits(static_cast<u32>(subs.size()), 16);
    for (size_t i = 0; i < subs.size(); ++i) {
        s.number(M1Stream::kLiteral, static_cast<u32>(subs[i].lit.size()));
        s.literals(subs[i].lit);
        e.lit(subs[i].lit);
        if (i + 1 < subs.size()) {
            s.number(M1Stream::kDistance, subs[i].dist).number(M1Stream::kLength, subs[i].len);
            e.copy(subs[i].len + 2, subs[i].dist + 1);
        }
    }
}

class Rnc1 : public Rnc {
protected:
    std::vector<u8> m1(const M1Stream& s, u32 unpacked, u8 chunks) {
        const auto b = block(1, s.bytes(), unpacked, 0, chunks);
        const u16 in = alloc(static_cast<u16>(b.size() / 16 + 2));
        const u16 out = alloc(static_cast<u16>(unpacked / 16 + 1));
        put(lin(in), b);
        unpack(gm_01_64e0, in, out);
        return get(lin(out), unpacked);
    }
};

TEST_F(Rnc1, LiteralsMatchesAndNumbers) {
    M1Stream s;
    Expect e;
    m1_chunk(s, e,
             {{{'A', 'B', 'C'}, 2, 3},  // 5 bytes from 3 back
              {{}, 0, 0},               // no literals; distance 0 repeats the last byte
              {counting(20), 9, 6},     // symbol 4 with three extra bits for both numbers
              {{'Z'}, 30, 3000},        // a 12-bit number
              {{'!', '?'}}});
    EXPECT_EQ(m1(s, static_cast<u32>(e.out.size()), 1), e.out);
}

TEST_F(Rnc1, TablesAreCanonicalCodesStoredReversed) {
    // Code lengths 1, 2, 2 for the symbols 0, 1, 2: codes 0, 10, 11.
    M1Stream s;
    Expect e;
    s.table(M1Stream::kLiteral, {1, 2, 2}).bits(0, 5).bits(0, 5).bits(1, 16);
    s.number(M1Stream::kLiteral, 2).literals({7, 8});
    e.lit({7, 8});
    EXPECT_EQ(m1(s, 2, 1), e.out);
    const u32 t = code_lin(0x6346);
    EXPECT_EQ(get(t, 12), (std::vector<u8>{1, 0, 0, 0, 3, 0, 1, 0, 3, 0, 3, 0}));       // mask, code
    EXPECT_EQ(get(t + 64, 12), (std::vector<u8>{0, 1, 0, 0, 1, 2, 0, 0, 2, 2, 0, 0}));  // value, length
}

TEST_F(Rnc1, ChunksReuseTablesAndCarryThePast64K) {
    // Chunk 1 sets the tables; some later chunks hold a single sub-chunk whose distance and
    // length tables have no symbols; chunks of long matches take the output past 64 KB (a later
    // chunk may make up to 32 KB - 15 bytes, DI starting at 0x8000 + DI % 16).
    M1Stream s;
    Expect e;
    m1_chunk(s, e, {{counting(40), 39, 30000}, {counting(3)}});
    for (int i = 0; i < 2; ++i) m1_chunk(s, e, {{counting(5, static_cast<u8>(i))}}, false);
    m1_chunk(s, e, {{counting(8), 7, 32767 - 800}, {{}, 20000, 100}, {{1}}});
    m1_chunk(s, e, {{counting(4), 3, 30000}, {{2}}});
    m1_chunk(s, e, {{{9, 9}}}, false);
    EXPECT_GT(e.out.size(), 0x10000u);
    EXPECT_EQ(m1(s, static_cast<u32>(e.out.size()), 6), e.out);
}

TEST_F(Rnc1, InPlaceWithTheMove) {
    M1Stream s;
    Expect e;
    m1_chunk(s, e, {{counting(30), 29, 5000}, {counting(7), 100, 2000}, {{5}}});
    const u32 n = static_cast<u32>(e.out.size());
    const auto b = block(1, s.bytes(), n, 6);
    const u32 u = (n + 6 + (16 - b.size() % 16) % 16 + 15) / 16;
    const u16 buf = alloc(static_cast<u16>(u));
    put(lin(buf), b);
    unpack(gm_01_64e0, buf, buf);
    EXPECT_EQ(get(lin(buf), n), e.out);
}

TEST_F(Rnc1, DamagedBlocksLeaveTheBufferAlone) {
    struct Case {
        const char* what;
        M1Stream s;
        u32 unpacked;
        bool garbage_tables;
    };
    std::vector<Case> cases;
    {
        Case c{"more than 16 symbols in a table", M1Stream(), 8, false};
        c.s.bits(17, 5);
        for (int i = 0; i < 17; ++i) c.s.bits(4, 4);
        c.s.bits(0, 16);
        cases.push_back(c);
    }
    {
        // One symbol of length 1 has the code 0; a 1 bit then matches no entry of the table.
        Case c{"a window that matches no entry", M1Stream(), 8, true};
        c.s.table(M1Stream::kLiteral, {1}).bits(0, 5).bits(0, 5).bits(1, 16).bits(1, 1).bits(0, 15);
        cases.push_back(c);
    }
    {
        Case c{"more output than the unpacked size", M1Stream(), 20, false};
        Expect e;
        m1_chunk(c.s, e, {{counting(10), 0, 100}, {{1}}});
        cases.push_back(c);
    }
    {
        Case c{"a copy from before the first byte", M1Stream(), 40, false};
        Expect e;
        m1_chunk(c.s, e, {{counting(3), 5, 4}, {{1}}});
        cases.push_back(c);
    }
    for (auto& c : cases) {
        fresh();
        if (c.garbage_tables)
            for (u32 k = 0; k < 16; ++k) {
                WR16(code_lin(0x6346 + 4 * k), 0xFFFF);
                WR16(code_lin(0x6346 + 4 * k + 2), 0x5555);
            }
        const auto b = block(1, c.s.bytes(), c.unpacked);
        const u16 in = alloc(static_cast<u16>(b.size() / 16 + 2));
        const u16 out = alloc(static_cast<u16>(c.unpacked / 16 + 1));
        put(lin(in), b);
        fill(lin(out), c.unpacked, 0xA5);
        unpack(gm_01_64e0, in, out);
        EXPECT_EQ(get(lin(out), c.unpacked), std::vector<u8>(c.unpacked, 0xA5)) << c.what;
    }
    // The stream ends before its last chunk: it runs out of its packed size.
    fresh();
    M1Stream s;
    Expect e;
    m1_chunk(s, e, {{counting(10)}});
    const auto b = block(1, s.bytes(), 64, 0, 3);
    const u16 in = alloc(static_cast<u16>(b.size() / 16 + 2));
    const u16 out = alloc(5);
    put(lin(in), b);
    fill(lin(out), 64, 0xA5);
    unpack(gm_01_64e0, in, out);
    EXPECT_EQ(get(lin(out), 64), std::vector<u8>(64, 0xA5));
}

// ---- round trips through our own packer ----

// Pictures the game packs: smooth areas, edges and noise.
std::vector<u8> picture(size_t n, u32 seed) {
    std::vector<u8> v(n);
    u32 r = seed;
    for (size_t i = 0; i < n; ++i) {
        r = r * 1103515245 + 12345;
        const size_t x = i % 320, y = i / 320;
        v[i] = static_cast<u8>(((x / 9 + y / 7) & 0x1F) + ((r >> 16) % 5 == 0 ? (r >> 24) & 0x3F : 0));
    }
    return v;
}

class RoundTrip : public Rnc {
protected:
    // Packs `data` with `method` and unpacks it in place, DS = ES = a buffer of the paragraphs
    // the header asks for (at least `paras`, the game's size), as the title, panel and intro
    // loaders do.
    void in_place(const std::vector<u8>& data, int method, u32 paras = 0) {
        std::vector<u8> b;
        RncPackOptions opt;
        opt.method = method;
        ASSERT_EQ(rnc_pack(data, b, opt), RncCode::ok);
        const u32 s = (16 - b.size() % 16) % 16;
        const u32 u = (static_cast<u32>(data.size()) + b[16] + s + 15) / 16;
        const u32 p = static_cast<u32>(b.size() + 15) / 16;  // the buffer holds the file, too
        const u16 buf = alloc(static_cast<u16>(std::max({u, p, paras})));
        put(lin(buf), b);
        unpack(method == 1 ? gm_01_64e0 : gm_01_67bc, buf, buf);
        EXPECT_EQ(get(lin(buf), data.size()), data) << "method " << method << ", " << data.size() << " bytes";
    }
    // Packs and unpacks from a block of its own into another, as a room strip.
    void apart(const std::vector<u8>& data, int method) {
        std::vector<u8> b;
        RncPackOptions opt;
        opt.method = method;
        ASSERT_EQ(rnc_pack(data, b, opt), RncCode::ok);
        const u16 in = alloc(static_cast<u16>(b.size() / 16 + 1));
        const u16 out = alloc(static_cast<u16>(data.size() / 16 + 1));
        put(lin(in), b);
        unpack(method == 1 ? gm_01_64e0 : gm_01_67bc, in, out);
        EXPECT_EQ(get(lin(out), data.size()), data) << "method " << method << ", " << data.size() << " bytes";
        EXPECT_EQ(get(lin(in), b.size()), b) << "a block apart from its output is not moved";
    }
};

TEST_F(RoundTrip, PicturesOfTheGamesSizes) {
    for (int method : {1, 2}) {
        fresh();
        apart(picture(6400, 1), method);  // a room strip
        fresh();
        in_place(picture(64000, 2), method, method == 1 ? 0xFA1 : 0x1001);  // a title or intro picture
        fresh();
        in_place(picture(10240, 3), method, 0x281);  // the panel picture
    }
}

TEST_F(RoundTrip, IncompressibleAndRepetitiveData) {
    std::vector<u8> noise(20000);
    u32 r = 7;
    for (auto& b : noise) b = static_cast<u8>((r = r * 69069 + 1) >> 24);
    for (int method : {1, 2}) {
        fresh();
        in_place(noise, method);  // the block is longer than its output: no move
        fresh();
        in_place(std::vector<u8>(30000, 0x42), method);
        fresh();
        apart(noise, method);
    }
}

// In place with the header's leeway and slack: the move of the packed block ends U paragraphs
// above the output's start, which may lie past the end of the buffer's DOS block. While the
// output fits the block the picture unpacks, the block holds what the game's decoder leaves in
// it (as in a buffer with room behind it) and the memory behind it stays as it was; a block too
// small for the output is refused with a log line. The title and panel pictures, both methods,
// leeways from the encoder's own up to 255, buffers from one paragraph too small to past U.
TEST_F(RoundTrip, LeewayPastTheBlocksEndUnpacksAsTheGameDoes) {
    const struct {
        const char* what;
        size_t size;
        u32 seed;
    } pictures[] = {{"title", 64000, 2}, {"panel", 10240, 3}};
    for (int method : {1, 2})
        for (const auto& pic : pictures) {
            const auto data = picture(pic.size, pic.seed);
            std::vector<u8> packed;
            RncPackOptions opt;
            opt.method = method;
            ASSERT_EQ(rnc_pack(data, packed, opt), RncCode::ok);
            const u32 slack = (16 - packed.size() % 16) % 16;
            const u32 need = static_cast<u32>(pic.size + 15) / 16;
            const u32 file = static_cast<u32>(packed.size() + 15) / 16;
            for (u32 leeway : {static_cast<u32>(packed[16]), packed[16] + 20u, 255u}) {
                if (leeway > 255) continue;
                auto b = packed;
                b[16] = static_cast<u8>(leeway);
                const u32 u = (static_cast<u32>(pic.size) + leeway + slack + 15) / 16;
                // What the game leaves, with room for the whole move.
                fresh();
                const u16 big = alloc(static_cast<u16>(std::max(u, file) + 8));
                put(lin(big), b);
                unpack(method == 1 ? gm_01_64e0 : gm_01_67bc, big, big);
                const auto left = get(lin(big), (u + 8) * 16);
                ASSERT_EQ(std::vector<u8>(left.begin(), left.begin() + static_cast<long>(pic.size)), data)
                    << pic.what << " method " << method << " leeway " << leeway;
                for (u32 room : {need - 1, need, need + 1, u - 1, u, u + 1}) {
                    if (room < file) continue;  // the buffer holds the file first
                    const std::string what = std::string(pic.what) + " method " + std::to_string(method) + " leeway " +
                                             std::to_string(leeway) + " room " + std::to_string(room) + " of " +
                                             std::to_string(u);
                    fresh();
                    host_log_reset();
                    const u16 buf = alloc(static_cast<u16>(room));
                    const u16 behind = alloc(0x400);
                    fill(lin(behind), 0x4000, 0x77);
                    put(lin(buf), b);
                    unpack(method == 1 ? gm_01_64e0 : gm_01_67bc, buf, buf);
                    EXPECT_EQ(get(lin(behind), 0x4000), std::vector<u8>(0x4000, 0x77)) << what;
                    if (room < need) {
                        EXPECT_EQ(get(lin(buf), static_cast<u32>(b.size())), b) << what << ": refused, untouched";
                        char line[160];
                        std::snprintf(line, sizeof line,
                                      "packed block at %04x refused: %u unpacked bytes do not fit the %u of its block "
                                      "(1:%04x)",
                                      buf, static_cast<u32>(pic.size), room * 16, method == 1 ? 0x64E0 : 0x67BC);
                        EXPECT_TRUE(log_has(line)) << what << "\n" << log_text();
                        continue;
                    }
                    EXPECT_TRUE(get(lin(buf), room * 16) ==
                                std::vector<u8>(left.begin(), left.begin() + static_cast<long>(room) * 16))
                        << what;
                }
            }
        }
}

TEST_F(RoundTrip, OutputsPast64K) {
    for (int method : {1, 2}) {
        fresh();
        in_place(picture(150000, 9), method);
    }
}

// ---- every continuation entry against the decoder's run from its head ----

class RncEntries : public Rnc {
protected:
    // A packed block of `data` unpacked from a block of its own (or in place) by the head.
    void check(const std::vector<u8>& packed, u32 unpacked, bool in_place, fn head,
               const std::vector<EntryCase>& cases) {
        EntryEquivalence eq(
            [&] {
                fresh();
                const u16 in = alloc(static_cast<u16>(packed.size() / 16 + 2));
                const u16 out = in_place ? in : alloc(static_cast<u16>(unpacked / 16 + 1));
                put(lin(in), packed);
                set_marker_registers();
                rt_load_seg(SR_DS, in);
                rt_load_seg(SR_ES, out);
            },
            [&] { call(head, 0x4321); });
        eq.check(cases);
    }
    static std::vector<u8> packed(const std::vector<u8>& data, int method) {
        std::vector<u8> b;
        RncPackOptions opt;
        opt.method = method;
        EXPECT_EQ(rnc_pack(data, b, opt), RncCode::ok);
        return b;
    }
};

// The nine saved registers lie on the stack from the head's pushes on; method 1 pushes ES before
// its first chunk. The ends pop every saved register before they return.
constexpr const char* kPopped = "AX BX CX DX SI DI BP ES";

// Method 1: a picture of two chunks; a block whose method byte is wrong.
TEST_F(RncEntries, Method1) {
    const auto data = picture(40000, 4);
    check(packed(data, 1), 40000, false, gm_01_64e0,
          {{0x64f7, gm_01_64f7, 1, {}, Place{9, "SI=0002 DF=0", "AX SI", "call 6676"}},
           {0x6500, gm_01_6500, 1, {}, Place{9, "SI=0004 DF=0", "none", "call 6676"}},
           {0x65c4, gm_01_65c4, 1, {}, Place{10, "SI DI DF=0", "DX", "call 6692"}},
           {0x65c4, gm_01_65c4, 500, {}, Place{10, "SI DI DF=0", "DX", "call 6692"}},
           {0x6652, gm_01_6652, 1, {}, Place{10, "none", kPopped, "none"}},
           {0x6663, gm_01_6663, 1, {}, Place{9, "none", kPopped, "none"}},
           {0x6668, gm_01_6668, 1, {}, Place{9, "none", kPopped, "none"}}});
    auto bad = packed(data, 1);
    bad[3] = 7;
    check(bad, 40000, false, gm_01_64e0,
          {{0x64f7, gm_01_64f7, 1, {}, Place{9, "SI=0002 DF=0", kPopped, "none"}},
           {0x665e, gm_01_665e, 1, {}, Place{9, "none", kPopped, "none"}}});
}

// Method 2: a picture of two chunks, every bit-buffer load of the commands on the way; a block
// whose method byte is wrong. Inside the stream the bit buffer, the counts and both pointers at
// a label are those the stream's bits left, and which command the next bits make (so whether
// the first store is a copied byte, a run's word or the chunk end's push) is the stream's too.
TEST_F(RncEntries, Method2) {
    static constexpr NotStated kState =
        not_stated("the bit buffer, the counts and both pointers at this bit are what the stream's bits left");
    static constexpr NotStated kPath =
        not_stated("the registers changed before the first store depend on the command the stream's bits make");
    static constexpr NotStated kCommand =
        not_stated("the next bits decide between a copy, a literal run and the chunk end, so the first store's kind");
    const Place run{9, kState, kPath, "store es:[di] word"};
    const Place copy{9, kState, kPath, "store es:[di] byte"};
    const Place open{9, kState, kPath, kCommand};
    // The run's word copy comes first here too, but entered cold at this load the decoder's own
    // guard gives the stream up before it.
    const Place guarded{9, kState, kPath,
                        not_stated("the first store is the run's word, which a cold entry at this load does not "
                                   "reach: the guard refuses the stream there")};
    const auto data = picture(40000, 5);
    check(packed(data, 2), 40000, false, gm_01_67bc,
          {{0x67d3, gm_01_67d3, 1, {}, Place{9, "SI=0002 DF=0", "AX SI", "call 69a2"}},
           {0x67dc, gm_01_67dc, 1, {}, Place{9, "SI=0004 DF=0", "none", "call 69a2"}},
           {0x686b, gm_01_686b, 1, {}, guarded},
           {0x6870, gm_01_6870, 1, {}, run},
           {0x6884, gm_01_6884, 1, {}, open},
           {0x6889, gm_01_6889, 1, {}, open},
           {0x688e, gm_01_688e, 1, {}, open},
           {0x6893, gm_01_6893, 1, {}, copy},
           {0x6898, gm_01_6898, 1, {}, copy},
           {0x689d, gm_01_689d, 1, {}, copy},
           {0x68a2, gm_01_68a2, 1, {}, copy},
           {0x68a7, gm_01_68a7, 1, {}, open},
           {0x68f0, gm_01_68f0, 1, {}, open},
           {0x6925, gm_01_6925, 1, {}, copy},
           {0x6936, gm_01_6936, 1, {}, open},
           {0x693b, gm_01_693b, 1, {}, open},
           {0x6940, gm_01_6940, 1, {}, open},
           {0x6945, gm_01_6945, 1, {}, copy},
           {0x694a, gm_01_694a, 1, {}, copy},
           {0x694f, gm_01_694f, 1, {}, Place{9, kState, kPath, "push"}},
           {0x6980, gm_01_6980, 1, {}, Place{9, "none", kPopped, "none"}},
           {0x6994, gm_01_6994, 1, {}, Place{9, "none", kPopped, "none"}},
           {0x68f0, gm_01_68f0, 300, {}, open}});
    auto bad = packed(data, 2);
    bad[3] = 7;
    check(bad, 40000, false, gm_01_67bc,
          {{0x67d3, gm_01_67d3, 1, {}, Place{9, "SI=0002 DF=0", kPopped, "none"}},
           {0x698b, gm_01_698b, 1, {}, Place{9, "none", kPopped, "none"}},
           {0x698f, gm_01_698f, 1, {}, Place{9, "none", kPopped, "none"}}});
}

}  // namespace
