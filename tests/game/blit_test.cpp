// The sprite blitter 1:6D8C with its six plane drawers: every cut (none, left, right, both,
// mirrored, top, bottom, off the screen) checked pixel by pixel in all four planes of video
// memory against where the Sprite format puts each pixel, plus the DirtyList append and what
// a call gives back.
#include <algorithm>
#include <cstdio>

#include "entry_equivalence.h"
#include "game_fixture.h"
#include "host.h"
#include "sprites.h"

using namespace test;
using namespace gm;

namespace {

constexpr u16 kPage0 = 0xA001, kPage1 = 0xA587;
constexpr u32 kPage0Base = 0x10, kPage1Base = 0x5870;

class Blit : public GameMachine {
protected:
    void SetUp() override {
        GameMachine::SetUp();
        init();
    }
    // A fresh machine for the next case of a table.
    void reset() {
        fresh();
        init();
    }
    void init() {
        planar_mode();
        for (u32 y = 0; y < 200; ++y) WR16(code_lin(0x6BFC + 2 * y), y * 112);  // blit_row_offsets
        WR8(code_lin(0x0BF7), 1);                                               // record_dirty
        WR16(data_lin(0x0358), 0);                                              // both DirtyLists empty
        WR16(data_lin(0x0616), 0);
        bank_ = alloc(0x800);
        background_ = pattern_planes(3);
        write_planes(background_);
    }

    // Draws `pic` at (x, y) into `page` as the game calls the blitter, and checks what the call
    // gives back.
    void draw(const Picture& pic, int x, int y, u16 mirror = 0, u16 page = kPage0, u16 at = 0x20) {
        put(lin(bank_, at), encode_sprite(pic));
        set_marker_registers();
        cpu.r[R_AX] = mirror;
        cpu.r[R_SI] = at;
        rt_load_seg(SR_DS, bank_);
        rt_load_seg(SR_ES, page);
        push16(static_cast<u16>(y));
        push16(static_cast<u16>(x));
        const Regs before = regs();
        const u16 sp = static_cast<u16>(cpu.r[R_SP]);
        call(gm_01_6d8c, 0xEC05);
        EXPECT_EQ(static_cast<u16>(cpu.r[R_SP]), sp);
        EXPECT_TRUE(same_regs(regs(), before, false)) << "AX BX CX DX DI BP DS ES come back";
        x_after_ = static_cast<s16>(pop16());
        y_after_ = static_cast<s16>(pop16());
    }

    void expect_planes(const Planes& want, const char* what) { expect_same_planes(want, read_planes(), what); }

    std::array<u16, 4> dirty(u16 list, u32 k) const {
        const u32 e = data_lin(list + 2 + 8 * k);
        return {static_cast<u16>(RD16(e)), static_cast<u16>(RD16(e + 2)), static_cast<u16>(RD16(e + 4)),
                static_cast<u16>(RD16(e + 6))};
    }

    u16 bank_ = 0;
    Planes background_;
    s16 x_after_ = 0, y_after_ = 0;
};

// A 20 x 10 picture with holes, colour 0 among its colours.
Picture sprite20() {
    return make_picture(20, 10, 0, [](int x, int y) { return (x + y) % 7 == 3 || (x > 8 && x < 12 && y > 3); });
}

TEST_F(Blit, EveryCutPixelByPixel) {
    const Picture pic = sprite20();
    struct Case {
        const char* what;
        int x, y;
        u16 mirror;
        std::array<s16, 4> rect;  // the DirtyRect; width 0: nothing drawn or recorded
    };
    const Case cases[] = {
        {"inside, x & 3 = 2", 6, 20, 0, {6, 20, 20, 10}},
        {"inside, x & 3 = 1", 101, 0, 0, {101, 0, 20, 10}},
        {"left cut by 1", -1, 50, 0, {0, 50, 19, 10}},
        {"left cut by 5", -5, 50, 0, {0, 50, 15, 10}},
        {"left cut to one column", -19, 50, 0, {0, 50, 1, 10}},
        {"right cut", 310, 60, 0, {310, 60, 10, 10}},
        {"right cut to one column", 319, 60, 0, {319, 60, 1, 10}},
        {"right cut, two columns", 318, 60, 0, {318, 60, 2, 10}},
        {"top cut", 40, -3, 0, {40, 0, 20, 7}},
        {"bottom cut", 40, 195, 0, {40, 195, 20, 5}},
        {"last row only", 40, 199, 0, {40, 199, 20, 1}},
        {"mirrored inside", 6, 20, 0x80, {6, 20, 20, 10}},
        {"mirrored inside, right edge & 3 = 3", 100, 20, 0x0100, {100, 20, 20, 10}},
        {"mirrored, right part cut", 310, 30, 0x80, {310, 30, 10, 10}},
        {"mirrored, right cut to one column", 319, 30, 0x80, {319, 30, 1, 10}},
        {"mirrored, left part cut", -5, 30, 0x80, {0, 30, 15, 10}},
        {"mirrored, left cut to one column", -19, 30, 0x80, {0, 30, 1, 10}},
        {"mirrored, top and bottom", -3, -4, 0x80, {0, 0, 17, 6}},
        {"off screen right", 320, 10, 0, {}},
        {"off screen left", -20, 10, 0, {}},
        {"off screen below", 10, 200, 0, {}},
        {"off screen above", 10, -10, 0, {}},
        {"mirrored off screen right", 320, 10, 0x80, {}},
        {"mirrored off screen left", -20, 10, 0x80, {}},
    };
    for (const auto& c : cases) {
        reset();
        WR16(data_lin(0x0358), 0);
        draw(pic, c.x, c.y, c.mirror);
        Planes want = background_;
        if (c.rect[2]) paint(want, kPage0Base, pic, c.x, c.y, c.mirror != 0);
        expect_planes(want, c.what);
        EXPECT_EQ(RD16(data_lin(0x0358)), c.rect[2] ? 1u : 0u) << c.what;
        if (c.rect[2]) {
            const auto r = dirty(0x0358, 0);
            EXPECT_EQ((std::array<s16, 4>{static_cast<s16>(r[0]), static_cast<s16>(r[1]), static_cast<s16>(r[2]),
                                          static_cast<s16>(r[3])}),
                      c.rect)
                << c.what;
            EXPECT_EQ(RD16(code_lin(0x7275)), c.mirror ? std::max(0, c.x + 19 - 319) : std::max(0, -c.x)) << c.what;
        }
        // The stack words: a mirrored sprite's x becomes its right edge, a top cut's y 0.
        EXPECT_EQ(x_after_, c.mirror ? c.x + 19 : c.x) << c.what;
        if (c.rect[2]) {
            EXPECT_EQ(y_after_, std::max(0, c.y)) << c.what;
        }
    }
}

TEST_F(Blit, FormatEdgeCases) {
    // A 9-pixel-wide sprite: stream 0 holds columns 0, 4, 8; the row 01 11 FF 01 22 00 of
    // stream 0 draws column 0 and column 8 and leaves column 4 alone.
    Picture nine = make_picture(9, 1, 0, [](int, int) { return true; });
    nine[0][0] = 0x11;
    nine[0][8] = 0x22;
    const auto bytes = encode_sprite(nine);
    EXPECT_EQ(std::vector<u8>(bytes.begin() + 10, bytes.begin() + 16), (std::vector<u8>{1, 0x11, 0xFF, 1, 0x22, 0}));
    // By hand, at x = 6: column 0 on page column 6 (plane 2, byte 1), column 8 on column 14
    // (plane 2, byte 3), column 4's byte 2 untouched; mirrored (right edge 14) the other way.
    draw(nine, 6, 7);
    Planes got = read_planes();
    const u32 row = kPage0Base + 7 * 112;
    EXPECT_EQ(got[2][row + 1], 0x11);
    EXPECT_EQ(got[2][row + 3], 0x22);
    EXPECT_EQ(got[2][row + 2], background_[2][row + 2]);
    reset();
    draw(nine, 6, 7, 0x80);
    got = read_planes();
    EXPECT_EQ(got[2][row + 3], 0x11);
    EXPECT_EQ(got[2][row + 1], 0x22);
    EXPECT_EQ(got[2][row + 2], background_[2][row + 2]);
    for (u16 mirror : {0, 0x80})
        for (int x : {6, 0, 311}) {
            reset();
            draw(nine, x, 7, mirror);
            Planes want = background_;
            paint(want, kPage0Base, nine, x, 7, mirror != 0);
            expect_planes(want, mirror ? "mirrored nine" : "nine");
        }
    // Rows that are all transparent draw nothing but the box is recorded.
    reset();
    draw(make_picture(8, 3, 0, [](int, int) { return true; }), 30, 30);
    expect_planes(background_, "empty rows");
    EXPECT_EQ(RD16(data_lin(0x0358)), 1u);
    // Colour 0 is drawn, not transparent; a one-pixel sprite uses one plane.
    reset();
    Picture zero = {{0}};
    draw(zero, 33, 44);
    Planes want = background_;
    paint(want, kPage0Base, zero, 33, 44, false);
    expect_planes(want, "colour 0");
}

TEST_F(Blit, LongRunsAndSkipsAcrossTheEdges) {
    // 516 pixels wide: each stream holds 129 columns, with runs of 127 (code 0x7F), skips of
    // 128 (code 0x80) and of 1 (0xFF).
    Picture wide = make_picture(516, 4, 5, [](int x, int y) {
        const int k = x & 3, j = x >> 2;
        if (k == 0) return j == 127;           // run 127, skip 1, run 1
        if (k == 1) return j < 128 && y != 2;  // skip 128, run 1 (row 2: opaque)
        if (k == 2) return j >= 1 && j < 129;  // run 1, the rest transparent
        return (j & 1) == 1;                   // runs and skips of 1
    });
    wide[2][1 + 4 * 127] = -1;  // row 2 of stream 1: two runs of at most 127
    struct Case {
        int x;
        u16 mirror;
        bool drawn;
        int hi;
    } cases[] = {
        {0, 0, true, 319},        // right cut
        {-200, 0, true, 319},     // left cut, ends at 315
        {-100, 0, true, 415},     // both sides, 96 columns past 319: into the unseen columns
        {-300, 0, true, 319},     // left cut only
        {0, 0x80, true, 319},     // mirrored, first columns beyond 319
        {-300, 0x80, true, 319},  // mirrored, last columns left of 0
        {-100, 0x80, false, 0},   // mirrored, cut at both sides: nothing can stay in the page
        {-20, 0, false, 0},       // both sides with 176 columns past 319: it would leave its row
    };
    for (const auto& c : cases) {
        reset();
        draw(wide, c.x, 100, c.mirror);
        Planes want = background_;
        if (c.drawn) paint(want, kPage0Base, wide, c.x, 100, c.mirror != 0, 0, c.hi);
        expect_planes(want, "wide sprite");
    }
}

TEST_F(Blit, DirtyListsByPage) {
    const Picture pic = sprite20();
    WR16(data_lin(0x0358), 0);
    WR16(data_lin(0x0616), 3);
    draw(pic, 10, 10, 0, kPage1);
    EXPECT_EQ(RD16(data_lin(0x0616)), 4u);
    EXPECT_EQ(dirty(0x0616, 3), (std::array<u16, 4>{10, 10, 20, 10}));
    EXPECT_EQ(RD16(data_lin(0x0358)), 0u);
    Planes want = background_;
    paint(want, kPage1Base, pic, 10, 10, false);
    expect_planes(want, "page 0xA587");
    // Any segment but 0xA001 takes the second list (the icon panel's strip, say).
    draw(pic, 10, 10, 0, 0xA400);
    EXPECT_EQ(RD16(data_lin(0x0616)), 5u);
    // record_dirty 0: no list changes.
    WR8(code_lin(0x0BF7), 0);
    draw(pic, 10, 10);
    EXPECT_EQ(RD16(data_lin(0x0358)), 0u);
}

TEST_F(Blit, AFullDirtyListGrowsItsLastBox) {
    // 87 boxes fill the list; an 88th would reach the other list's count, so it is taken into
    // the last box, which then still covers everything drawn.
    const Picture pic = sprite20();
    WR16(data_lin(0x0358), 86);
    WR16(data_lin(0x0358 + 2 + 8 * 86), 100);
    WR16(data_lin(0x0358 + 2 + 8 * 86 + 2), 100);
    WR16(data_lin(0x0358 + 2 + 8 * 86 + 4), 5);
    WR16(data_lin(0x0358 + 2 + 8 * 86 + 6), 5);
    WR16(data_lin(0x0616), 0x1234);
    draw(pic, 200, 150);  // the 87th
    EXPECT_EQ(RD16(data_lin(0x0358)), 87u);
    draw(pic, 10, 20);  // the 88th joins the 87th
    draw(pic, 300, 190);
    EXPECT_EQ(RD16(data_lin(0x0358)), 87u);
    EXPECT_EQ(RD16(data_lin(0x0616)), 0x1234u);
    EXPECT_EQ(dirty(0x0358, 86), (std::array<u16, 4>{10, 20, 310, 180}));
    EXPECT_EQ(log_count("dirty list full"), 1) << "the merge is logged once\n" << log_text();
    EXPECT_TRUE(log_has("dirty list full: the box merged into its last one, at 060a (1:6f14)")) << log_text();
}

TEST_F(Blit, HeightZeroDrawsNothing) {
    // Outside the format: no rows to draw, nothing recorded, and no row count from 0.
    std::vector<u8> flat = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put(lin(bank_, 0x20), flat);
    WR16(data_lin(0x0358), 0);
    set_marker_registers();
    cpu.r[R_AX] = 0;
    cpu.r[R_SI] = 0x20;
    rt_load_seg(SR_DS, bank_);
    rt_load_seg(SR_ES, kPage0);
    push16(10);
    push16(10);
    call(gm_01_6d8c, 0xEC05);
    cpu.r[R_SP] += 4;
    expect_planes(background_, "height 0");
    EXPECT_EQ(RD16(data_lin(0x0358)), 0u);
    char line[96];
    std::snprintf(line, sizeof line, "sprite in segment %04x refused: its height is 0 (1:6e0b)", bank_);
    EXPECT_TRUE(log_has(line)) << log_text();
}

TEST_F(Blit, SizesTheClipTakesAsNegativeDrawNothing) {
    // A damaged bank's width or height of 32768 or more passes the signed culls whole; drawn,
    // it would run 65535 rows or be recorded 65280 pixels wide. Refused: nothing drawn or
    // recorded, one line.
    const struct {
        u16 width, height;
        int x, y;
    } cases[] = {
        {8, 0xFFFF, 10, 131},  // y + height = 130: not culled, no bottom clip
        {8, 0x8000, 10, 10},   // y + height < 0: culled before the check, nothing logged
        {0xFF00, 4, 300, 20},  // x + width = 44: not culled, no trailing cut
        {0xFFFF, 0xFFFF, 71, 131},
    };
    for (const auto& c : cases) {
        std::vector<u8> flat(11 + 64, 0);
        flat[0] = static_cast<u8>(c.width), flat[1] = static_cast<u8>(c.width >> 8);
        flat[2] = static_cast<u8>(c.height), flat[3] = static_cast<u8>(c.height >> 8);
        put(lin(bank_, 0x20), flat);
        WR16(data_lin(0x0358), 0);
        host_log_once_reset();
        const int lines = log_count("width or height is 32768 or more");
        set_marker_registers();
        cpu.r[R_AX] = 0;
        cpu.r[R_SI] = 0x20;
        rt_load_seg(SR_DS, bank_);
        rt_load_seg(SR_ES, kPage0);
        push16(static_cast<u16>(c.y));
        push16(static_cast<u16>(c.x));
        call(gm_01_6d8c, 0xEC05);
        cpu.r[R_SP] += 4;
        const std::string what = "width " + std::to_string(c.width) + " height " + std::to_string(c.height);
        expect_planes(background_, what.c_str());
        EXPECT_EQ(RD16(data_lin(0x0358)), 0u) << what << ": nothing recorded";
        EXPECT_EQ(log_count("width or height is 32768 or more"), lines + (c.height == 0x8000 ? 0 : 1)) << what << "\n"
                                                                                                       << log_text();
    }
    char line[112];
    std::snprintf(line, sizeof line, "sprite in segment %04x refused: its width or height is 32768 or more (1:6e0b)",
                  bank_);
    EXPECT_TRUE(log_has(line)) << log_text();
}

TEST_F(Blit, PlanesAndSequencerLeftBehind) {
    // After drawing, the sequencer index is 2 and the map mask holds the fourth stream's plane;
    // a culled sprite touches no port.
    draw(sprite20(), 6, 20);
    EXPECT_EQ(vga_in(0x3C4), 2u);
    EXPECT_EQ(vga_in(0x3C5), 1u << ((6 + 3) & 3));
    draw(sprite20(), 6, 20, 0x80);
    EXPECT_EQ(vga_in(0x3C5), 1u << ((25 - 3) & 3));
    vga_reg(0x3C4, 2, 0x0F);
    vga_out(0x3C4, 0);
    draw(sprite20(), 400, 20);
    EXPECT_EQ(vga_in(0x3C4), 0u);
}

// ---- every continuation entry of the blitter and its drawers against the blitter's run ----

// The blitter hands over to a drawer by a jump, so its call is the head of the drawers' runs
// as well: each fixture places a sprite so that the call passes the entries in its table.
//
// The places: the call pushes y and x and enters with SP 07FA, so BP is 07F8 in the frame; the
// routine's own words are BP, seven locals and the five saved registers (13), the top clip
// pushes its three counts, the dirty step the Sprite's DS, the dispatch the four stream words
// (17); a drawer pops one stream word per plane and pushes four words for it and two for each
// row (22). Each row takes the frame words its way reads (width SP+16, height SP+14, mirror
// SP+a at depth 13; x above the frame where mirroring moved it to the right edge) and the
// registers of its step, valued from the sprite's geometry and its streams' codes; the top
// clip's rows take the counts still pushed, and every row takes DF clear, as the routine and its
// drawers rely on it. The crossing copy's rows set what their steps change up to that copy; the
// edge drawers' crossing runs of stream 0 (columns 0, 4, 8, 12, 16 of row 0, two of them cut)
// store column 8's colour first, 8 * 3 = 18h.
TEST_F(Blit, EveryEntryEndsAsTheHeadsRun) {
    static constexpr const char* kAfterJump =
        "a jump to the row's end after the unconditional jump that closes the rest-of-row pass: only a transfer "
        "reaches it";
    static constexpr const char* kCountInGameData =
        "its first store, the count word of the list at 1F41:0616, lies in a segment that no register holds at "
        "the entry";
    static constexpr const char* kCrossingCopy =
        "the crossing run's first byte comes first; this code saves the run's length on the stack before it";
    const Picture pic = sprite20();
    const struct {
        const char* what;
        int x, y;
        u16 mirror, page;
        std::vector<EntryCase> cases;
    } fixtures[] = {
        {"whole",
         100,
         50,
         0,
         kPage0,
         {{0x6dcb,
           gm_01_6dcb,
           1,
           {},
           Place{13, "AX=0064 BP=07f8 SP+a SP+14 SP+16 DF=0", "AX BX CX", "store cs:7275 word"}},
          {0x6dd6, gm_01_6dd6, 1, {}, Place{13, "BP=07f8 SP+a SP+14 SP+16 DF=0", "AX BX CX", "store cs:7275 word"}},
          {0x6df5, gm_01_6df5, 1, {}, Place{13, "BP=07f8 SP+a SP+14 SP+16 DF=0", "AX BX CX", "store cs:7275 word"}},
          {0x6e00,
           gm_01_6e00,
           1,
           {},
           Place{13, "AX=0032 BP=07f8 SP+a SP+14 SP+16 DF=0", "AX BX CX", "store cs:7275 word"}},
          {0x6e0b,
           gm_01_6e0b,
           1,
           {},
           Place{13, "AX=003c BP=07f8 SP+a SP+14 SP+16 DF=0", "AX BX CX", "store cs:7275 word"}},
          {0x6f4e, gm_01_6f4e, 1, {}, Place{17, "DF=0", "none", "call 6f61"}}}},
        {"whole, mirrored, other page",
         100,
         50,
         1,
         kPage1,
         {{0x6dd8, gm_01_6dd8, 1, {}, Place{13, "BP=07f8 SP+16 DF=0", "AX", "store ss:[bp+4] word"}},
          {0x6dea,
           gm_01_6dea,
           1,
           {},
           Place{13, "AX=0077 BP=07f8 SP+a SP+14 SP+16 SP+1c=0077 DF=0", "AX BX CX", "store cs:7275 word"}},
          {0x6df5,
           gm_01_6df5,
           1,
           {},
           Place{13, "BP=07f8 SP+a SP+14 SP+16 SP+1c=0077 DF=0", "AX BX CX", "store cs:7275 word"}},
          {0x6ed6, gm_01_6ed6, 1, {}, Place{14, "DF=0", "AX DI DS", not_stated(kCountInGameData)}},
          {0x6f14, gm_01_6f14, 1, {}, Place{14, "DI=0618 BP=07f8 DF=0", "AX", "store ds:[di] word"}},
          {0x6f50, gm_01_6f50, 1, {}, Place{17, "BX=0000 CX=ff9c DF=0", "none", "call 70e2"}},
          {0x6f57, gm_01_6f57, 1, {}, Place{17, "CX=ff9c DF=0", "none", "call 70e2"}},
          {0x6f5e, gm_01_6f5e, 1, {}, Place{17, "DF=0", "none", "call 70e2"}}}},
        {"top rows above the screen",
         100,
         -4,
         0,
         kPage0,
         {{0x6e38,
           gm_01_6e38,
           1,
           {},
           Place{16, "CX=0004 SI=0031 BP=07f8 SP+0=0004 SP+2=0004 SP+4=0004 DF=0", "AX CX SI",
                 "store ss:[bp+fffa] word"}},
          {0x6e38,
           gm_01_6e38,
           3,
           {},
           Place{16, "CX=0002 SI=003f BP=07f8 SP+0=0004 SP+2=0004 SP+4=0004 DF=0", "AX CX SI",
                 "store ss:[bp+fffa] word"}},
          {0x6e4d,
           gm_01_6e4d,
           1,
           {},
           Place{15, "CX=0004 SI=0078 BP=07f8 SP+0=0004 SP+2=0004 DF=0", "AX CX SI", "store ss:[bp+fff8] word"}},
          {0x6e62,
           gm_01_6e62,
           1,
           {},
           Place{14, "CX=0004 SI=00c3 BP=07f8 SP+0=0004 DF=0", "AX CX SI", "store ss:[bp+fff6] word"}},
          {0x6e77,
           gm_01_6e77,
           1,
           {},
           Place{13, "CX=0004 SI=010e BP=07f8 DF=0", "AX CX SI", "store ss:[bp+fff4] word"}}}},
        {"left cut",
         -7,
         50,
         0,
         kPage0,
         // x + width decides the cull here: x alone would cull the sprite.
         {{0x6dcb,
           gm_01_6dcb,
           1,
           {},
           Place{13, "AX=fff9 BP=07f8 SP+a SP+14 SP+16 DF=0", "AX BX CX", "store cs:7275 word"}},
          {0x6ffb,
           gm_01_6ffb,
           1,
           {},
           Place{22, "AX=0005 BX=0002 SI=002b DI=15de ES=a001 DF=0", "AX BX CX SI DI", "store es:[di+2] byte=18"}}}},
        {"right cut",
         306,
         50,
         0,
         kPage0,
         {{0x708b, gm_01_708b, 1, kAfterJump},
          {0x708d,
           gm_01_708d,
           1,
           {},
           Place{22, "AX=0004 BX=0004 SI=0032 DI=169c ES=a001 DF=0", "CX", "store es:[di] byte"}},
          {0x70a1, gm_01_70a1, 1, kAfterJump},
          {0x70a3,
           gm_01_70a3,
           1,
           {},
           Place{22, "AH=00 BX=0002 SI=003a DI=170e ES=a001 DF=0", "AL BX CX SI DI", "store es:[di+1] byte"}},
          {0x70bc, gm_01_70bc, 1, kAfterJump},
          {0x70be,
           gm_01_70be,
           1,
           {},
           Place{22, "AH=00 BX=0001 SI=003b DI=170f ES=a001 DF=0", "AL CX SI", "store es:[di] byte"}},
          {0x70dc, gm_01_70dc, 1, {}, Place{16, "AX=0008 BX=0010 CX=0003 DI=162c DF=0", "SI", "push"}},
          {0x70df, gm_01_70df, 1, {}, Place{13, "DF=0", "none", "call 726c"}}}},
        {"mirrored, both cuts",
         -5,
         50,
         1,
         kPage0,
         {{0x6ea3, gm_01_6ea3, 1, {}, Place{13, "BP=07f8 SP+16 SP+1c=000e DF=0", "CX", "store ss:[bp+fffe] word"}}}},
        {"mirrored, right cut",
         306,
         50,
         1,
         kPage0,
         {{0x7181,
           gm_01_7181,
           1,
           {},
           Place{22, "AX=0005 BX=0002 DX=1631 SI=002b DI=1631 ES=a001 DF=0", "AX BX CX SI DI",
                 "store es:[di+fffe] byte=18"}}}},
        {"mirrored, left cut",
         -7,
         50,
         1,
         kPage0,
         {{0x7215, gm_01_7215, 1, kAfterJump},
          {0x7217,
           gm_01_7217,
           1,
           {},
           Place{22, "AX=0004 BX=0004 SI=0032 DI=1653 ES=a001 DF=0", "CX", "store es:[di] byte"}},
          {0x722e, gm_01_722e, 1, kAfterJump},
          {0x7230,
           gm_01_7230,
           1,
           {},
           Place{22, "AH=00 BX=0002 SI=003a DI=16c1 ES=a001 DF=0", "AL BX SI DI", not_stated(kCrossingCopy)}},
          {0x7249, gm_01_7249, 1, kAfterJump},
          {0x724b,
           gm_01_724b,
           1,
           {},
           Place{22, "AH=00 BX=0001 SI=003b DI=16c0 ES=a001 DF=0", "AL SI", not_stated(kCrossingCopy)}},
          {0x7267, gm_01_7267, 1, {}, Place{16, "AX=0008 BX=000f CX=0003 DI=15e2 DF=0", "SI", "push"}},
          {0x726a, gm_01_726a, 1, {}, Place{13, "DF=0", "none", "call 726c"}}}},
    };
    for (const auto& f : fixtures) {
        SCOPED_TRACE(f.what);
        EntryEquivalence eq(
            [&] {
                reset();
                put(lin(bank_, 0x20), encode_sprite(pic));
                set_marker_registers();
                cpu.r[R_AX] = f.mirror;
                cpu.r[R_SI] = 0x20;
                rt_load_seg(SR_DS, bank_);
                rt_load_seg(SR_ES, f.page);
                push16(static_cast<u16>(f.y));
                push16(static_cast<u16>(f.x));
            },
            [&] { call(gm_01_6d8c, 0xEC05); });
        eq.check(f.cases);
    }
}

// The jumps to the row's end that close the first rest-of-row pass of the two edge drawers lie
// behind an unconditional jump, so no run of the blitter reaches them: each is entered here as
// the row end expects. The stack holds the blitter's frame and saved registers, the last
// plane's words (one plane left) and the row's words (two rows left); DX is the row start, AX 0
// as the pass leaves it, DS:SI at the next row's codes: a run of one byte, then the row's end.
// The entry must go on at the row end: the next row starts 112 bytes below DX and draws its
// byte there, its end closes the plane, and the common exit returns with the saved registers.
TEST_F(Blit, RowEndEntriesBehindTheRestPassEndTheRow) {
    const struct {
        const char* what;
        fn entry;
    } cases[] = {{"1:708B, right-cut drawer", gm_01_708b}, {"1:7215, mirrored left-cut drawer", gm_01_7215}};
    constexpr u16 kRowStart = 20 * 112 + 10, kCodes = 0x100;
    constexpr u8 kColour = 0x5A;
    constexpr u32 kPlane = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        put(lin(bank_, kCodes), {0x01, kColour, 0x00});
        for (u16 i = 3; i < 0x200; ++i) WR8(lin(bank_, kCodes + i), 0);
        rt_load_seg(SR_DS, bank_);
        rt_load_seg(SR_ES, kPage0);
        vga_reg(0x3C4, 2, 1u << kPlane);
        push16(20);      // y
        push16(40);      // x
        push16(0xEC05);  // the blitter's return offset
        const u16 sp_after = static_cast<u16>(cpu.r[R_SP] + 2);
        push16(0x7777);  // the caller's BP
        cpu.r[R_BP] = cpu.r[R_SP];
        cpu.r[R_SP] -= 14;                                              // the blitter's locals
        const u16 saved[5] = {0x1111, 0x2222, 0x3333, 0x4444, 0x8888};  // AX BX CX DX DI
        for (u16 w : saved) push16(w);
        push16(1);                               // planes left
        push16(kRowStart);                       // the plane's first page byte
        push16(static_cast<u16>(1u << kPlane));  // its mask
        push16(7);                               // visible width + 3 - planes drawn
        push16(2);                               // the row's visible column count
        push16(2);                               // rows left
        cpu.r[R_AX] = 0;
        cpu.r[R_BX] = 2;
        cpu.r[R_CX] = 0x0E0E;
        cpu.r[R_DX] = kRowStart;
        cpu.r[R_SI] = kCodes;
        cpu.r[R_DI] = kRowStart + 3;
        cpu.df = 0;
        rt_run(c.entry);
        Planes want = background_;
        want[kPlane][kPage0Base + kRowStart + 112] = kColour;
        expect_planes(want, c.what);
        EXPECT_EQ(static_cast<u16>(cpu.r[R_SI]), kCodes + 3) << "the next row's codes read, and nothing else";
        EXPECT_EQ(static_cast<u16>(cpu.r[R_SP]), sp_after);
        EXPECT_EQ(static_cast<u16>(cpu.r[R_BP]), 0x7777);
        const int regs_back[5] = {R_AX, R_BX, R_CX, R_DX, R_DI};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<u16>(cpu.r[regs_back[i]]), saved[i]) << i;
        cpu.r[R_SP] += 4;
    }
}

}  // namespace
