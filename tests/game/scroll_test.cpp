// The room scroll transitions 1:EC8A (right) and 1:EF7F (left): the new view built in the
// background and both pages, the old column kept in the unseen bytes of the shown page, the
// display-start sequence of the slide, every screen x shifted by 32, and a blank column.
#include "entry_equivalence.h"
#include "rnc_propack.h"
#include "screen_fixture.h"

using namespace test;
using namespace gm;

namespace {

constexpr int kColumns = 16;
constexpr u16 kStripList = 0x6000;  // DS: the room's strip numbers, one per column

std::vector<u8> strip_pixels(int s) {
    std::vector<u8> v(6400);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 32; ++x)
            v[static_cast<size_t>(y * 32 + x)] = static_cast<u8>(s * 16 + ((x + y) % 13) + (x == y % 32 ? 0x80 : 0));
    return v;
}

class Scroll : public ScreenMachine {
protected:
    void SetUp() override {
        ScreenMachine::SetUp();
        prepare();
    }
    void prepare() {
        // The room picture: strips 0 to 15 (column c shows strip c, column 5 is blank) packed with
        // method 2 behind a StripDirectory.
        static std::vector<std::vector<u8>> blocks;  // packed once for all the tests
        for (int s = static_cast<int>(blocks.size()); s < kColumns; ++s) {
            std::vector<u8> b;
            RncPackOptions opt;
            opt.method = 2;
            ASSERT_EQ(rnc_pack(strip_pixels(s), b, opt), RncCode::ok);
            blocks.push_back(b);
        }
        u32 paras = 4;
        std::vector<u16> dir;
        for (const auto& b : blocks) {
            dir.push_back(static_cast<u16>(paras));
            paras += static_cast<u32>(b.size() + 15) / 16;
        }
        const u16 picture = alloc(static_cast<u16>(paras));
        for (int s = 0; s < kColumns; ++s) {
            WR16(lin(picture, 2 * static_cast<u32>(s)), dir[static_cast<size_t>(s)]);
            put(lin(static_cast<u16>(picture + dir[static_cast<size_t>(s)])), blocks[static_cast<size_t>(s)]);
        }
        WR16(code_lin(0x0016), picture);       // picture_buffer_seg
        WR16(code_lin(0x0012), alloc(0x191));  // strip_buffer_seg
        for (int c = 0; c < kColumns; ++c) WR8(data_lin(kStripList + c), c == 5 ? 0xFF : c);
        WR8(data_lin(0x0AEC), kColumns);
        WR16(data_lin(0x0AED), kStripList);
        // The view from column 2: the background and page 0xA001 (the back page) hold it.
        view_ = 2;
        WR8(data_lin(0x3597), 2);
        WR16(data_lin(0x3591), 64);
        pl_ = pattern_planes(17);
        paint_view(pl_, kBackgroundBase, 320, view_);
        paint_view(pl_, kPage0Base, 448, view_);
        paint_view(pl_, kPage1Base, 448, view_);
        write_planes(pl_);
        // Screen x values that move with the view, and the pointer limits of the mouse code.
        for (int k = 0; k < 70; ++k) WR16(data_lin(0x2C0C + 33 * k), static_cast<u16>(100 + k));
        WR16(data_lin(0x2C0E), 77);
        for (int i = 0; i < 3; ++i) WR16(data_lin(0x3510 + 12 * i), static_cast<u16>(200 + i));
        WR16(data_lin(0x358A), 2);
        WR16(data_lin(0x35A0), 150);
        for (u16 a : {0x1A38, 0x1A3E, 0x1A44}) WR16(data_lin(a), 60);
        for (u16 a : {0x9916, 0x9918, 0x991A, 0x991C}) WR16(data_lin(a), a == 0x9918 ? 319 : a == 0x991C ? 199 : 0);
        WR16(code_lin(0xEACF), kPage0);
        WR16(code_lin(0xEAD3), kPage1);
        WR16(data_lin(0x0358), 5);
        WR16(data_lin(0x0616), 6);
        for (u32 i = 0; i < 69; ++i) WR16(data_lin(0xBDD2 + 4 * i + 2), 0x2C0A + 33 * (i + 1));
        WR8(code_lin(0x0275), 9);
    }

    // Columns first .. first + 9 of the room into a planar picture.
    static void paint_view(Planes& pl, u32 base, u32 pitch, int first) {
        for (int c = 0; c < 10; ++c) {
            const int s = first + c;
            const auto px = s == 5 ? std::vector<u8>(6400, 0) : strip_pixels(s);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 32; ++x)
                    pixel(pl, base, pitch, c * 32 + x, y) = px[static_cast<size_t>(y * 32 + x)];
        }
    }

    void scroll(fn f) {
        use_data_segment();
        cpu.cf = 1;
        call(f, 0xEB1D);
        EXPECT_EQ(cpu.cf, 0u);
        EXPECT_EQ(cpu.sreg[SR_DS], kData);
        EXPECT_EQ(cpu.df, 0u);
    }

    int view_ = 0;
    Planes pl_;
};

TEST_F(Scroll, RightByOneColumn) {
    const Planes before = pl_;
    scroll(gm_01_ec8a);
    EXPECT_EQ(RD8(data_lin(0x3597)), 3u);
    EXPECT_EQ(RD16(data_lin(0x3591)), 96u);
    // The slide: the start moves from 8 bytes in front of the old back page to its start.
    const std::vector<u32> slide = {0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F, 0x0010};
    ASSERT_GE(starts_.size(), slide.size());
    EXPECT_EQ(std::vector<u32>(starts_.end() - 9, starts_.end()), slide);
    EXPECT_EQ(RD16(code_lin(0x0008)), kPage1) << "the other page is drawn next";
    EXPECT_EQ(RD8(code_lin(0x0275)), 0u);

    Planes want = before;
    paint_view(want, kBackgroundBase, 320, 3);
    paint_view(want, kPage0Base, 448, 3);
    paint_view(want, kPage1Base, 448, 3);
    // The old view's left column (bytes 0 to 7 of each row) in the 8 bytes in front of the row.
    for (u32 y = 0; y < 200; ++y)
        for (u32 b = 0; b < 8; ++b)
            for (u32 p = 0; p < 4; ++p) want[p][kPage0Base + y * 112 - 8 + b] = before[p][kPage0Base + y * 112 + b];
    expect_same_planes(want, read_planes(), "after the right scroll");

    // Screen x: records 1 to 69, two overlays, the walk and the scripted target move by -32;
    // the pointer figure does not, and the mouse position is set to it.
    EXPECT_EQ(RD16(data_lin(0x2C0C)), 100u);
    for (int k = 1; k < 70; ++k) EXPECT_EQ(RD16(data_lin(0x2C0C + 33 * k)), static_cast<u16>(100 + k - 32)) << k;
    EXPECT_EQ(RD16(data_lin(0x3510)), 168u);
    EXPECT_EQ(RD16(data_lin(0x351C)), 169u);
    EXPECT_EQ(RD16(data_lin(0x3528)), 202u) << "only overlay_count overlays";
    EXPECT_EQ(RD16(data_lin(0x35A0)), 118u);
    for (u16 a : {0x1A38, 0x1A3E, 0x1A44}) EXPECT_EQ(RD16(data_lin(a)), 28u);
    EXPECT_EQ(RD16(data_lin(0x9912)), 100u);
    EXPECT_EQ(RD16(data_lin(0x9914)), 77u);
    EXPECT_EQ(RD16(data_lin(0x0358)), 0u);
    EXPECT_EQ(RD16(data_lin(0x0616)), 0u);
    EXPECT_EQ(RD16(code_lin(0xEACF)), 0u);
    EXPECT_EQ(RD16(code_lin(0xEAD3)), 0u);
}

TEST_F(Scroll, LeftBringsInABlankColumn) {
    // From column 6 to column 5, which is blank: it shows colour 0, as when the room is entered.
    WR8(data_lin(0x3597), 6);
    paint_view(pl_, kBackgroundBase, 320, 6);
    paint_view(pl_, kPage0Base, 448, 6);
    write_planes(pl_);
    const Planes before = pl_;
    scroll(gm_01_ef7f);
    EXPECT_EQ(RD8(data_lin(0x3597)), 5u);
    const std::vector<u32> slide = {0x0018, 0x0017, 0x0016, 0x0015, 0x0014, 0x0013, 0x0012, 0x0011, 0x0010};
    EXPECT_EQ(std::vector<u32>(starts_.end() - 9, starts_.end()), slide);
    Planes want = before;
    paint_view(want, kBackgroundBase, 320, 5);
    paint_view(want, kPage0Base, 448, 5);
    paint_view(want, kPage1Base, 448, 5);
    // The old view's right column (bytes 72 to 79) in bytes 80 to 87 of each row.
    for (u32 y = 0; y < 200; ++y)
        for (u32 b = 0; b < 8; ++b)
            for (u32 p = 0; p < 4; ++p)
                want[p][kPage0Base + y * 112 + 80 + b] = before[p][kPage0Base + y * 112 + 72 + b];
    expect_same_planes(want, read_planes(), "after the left scroll");
    for (int k = 1; k < 70; ++k) EXPECT_EQ(RD16(data_lin(0x2C0C + 33 * k)), static_cast<u16>(100 + k + 32)) << k;
    EXPECT_EQ(RD16(data_lin(0x35A0)), 182u);
}

TEST_F(Scroll, RightThenLeftRestoresTheView) {
    Planes before = pl_;
    scroll(gm_01_ec8a);
    // The next scroll starts on the other page, as the screen update leaves it.
    scroll(gm_01_ef7f);
    EXPECT_EQ(RD8(data_lin(0x3597)), 2u);
    EXPECT_EQ(RD16(data_lin(0x3591)), 64u);
    for (int k = 0; k < 70; ++k) EXPECT_EQ(RD16(data_lin(0x2C0C + 33 * k)), static_cast<u16>(100 + k)) << k;
    for (u16 a : {0x1A38, 0x1A3E, 0x1A44}) EXPECT_EQ(RD16(data_lin(a)), 60u);
    Planes got = read_planes();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(pixel(got, kBackgroundBase, 320, x, y), pixel(before, kBackgroundBase, 320, x, y))
                << x << "," << y;
    // The second slide ran on page 0xA587: 0x5878 down to 0x5870.
    ASSERT_FALSE(starts_.empty());
    EXPECT_EQ(starts_.back(), 0x5870u);
}

TEST_F(Scroll, TheScreenUpdateScrollsUntilThePlayerIsInside) {
    // The player's centre at the right limit: one scroll moves it 32 pixels back, still at the
    // limit; the second brings it inside. Each scroll swaps the pages once more.
    WR16(data_lin(0x358D), 64);
    WR16(data_lin(0x358F), 223);
    WR16(data_lin(0x2C2D), 250);  // the player's x; width 20: centre 260
    WR16(data_lin(0x2C31), 20);
    WR8(data_lin(0x2C0A), 0);
    on_look_ = [](u64 n) {  // the game's timer: a scroll's end sets timer_ticks to 0
        if (n % 200 == 0) WR8(code_lin(0x0275), RD8(code_lin(0x0275)) + 1);
    };
    call(gm_01_ead5, 0x06E8);
    EXPECT_EQ(RD8(data_lin(0x3597)), 4u);
    EXPECT_EQ(RD16(data_lin(0x2C2D)), 186u);
    EXPECT_EQ(RD16(code_lin(0x0008)), kPage1) << "two scrolls and the flip: three swaps";
    EXPECT_EQ(crtc_start(), 0x0010u) << "the page the last render drew is shown";
}

// ---- every continuation entry of both scrolls against their runs from the head ----

// The slide's entries: four in each of its nine steps from the first delay entry d1 on, the
// last one (the finish) at d1 + 8 x 2Eh + 0Bh. All lie below the routine's pushed DS. A first
// delay entry and a low-byte entry write the low start byte's index first (AL = 0Dh, AH = the
// low byte of B, through DX); a second delay entry, a wait entry and the finish begin with the
// read of the input status. Which register keeps B is left open, so a cold entry gets the
// registers of the label.
std::vector<EntryCase> slide_cases(u16 d1, void (*const (&fns)[36])()) {
    const NotStated start = not_stated("the comments give the start value B, not the register that keeps it");
    const Place low{1, start, "AX DX", "out 3d4=0d"};
    const Place wait{1, start, "DX", "in 3da"};
    std::vector<EntryCase> cases;
    for (u16 step = 0; step < 9; ++step)
        for (u16 k = 0; k < 4; ++k) {
            const u16 part[4] = {0x00, 0x02, 0x09, 0x0B};
            const Place* place[4] = {&low, &low, &wait, &wait};
            cases.push_back({static_cast<u16>(d1 + 0x2E * step + part[k]), fns[4 * step + k], 1, {}, *place[k]});
        }
    return cases;
}

class ScrollEntries : public Scroll {
protected:
    void check(fn head, u8 width, u8 column, const std::vector<EntryCase>& cases) {
        EntryEquivalence eq(
            [&] {
                now = 1.0;
                reset();
                prepare();
                WR8(data_lin(0x0AEC), width);
                WR8(data_lin(0x3597), column);
                WR16(data_lin(0x3591), column * 32);
                use_data_segment();
            },
            [&] { call(head, 0xEB1D); });
        eq.check(cases);
    }
};

TEST_F(ScrollEntries, Right) {
    static void (*const kSlide[36])() = {
        gm_01_edb8, gm_01_edba, gm_01_edc1, gm_01_edc3, gm_01_ede6, gm_01_ede8, gm_01_edef, gm_01_edf1, gm_01_ee14,
        gm_01_ee16, gm_01_ee1d, gm_01_ee1f, gm_01_ee42, gm_01_ee44, gm_01_ee4b, gm_01_ee4d, gm_01_ee70, gm_01_ee72,
        gm_01_ee79, gm_01_ee7b, gm_01_ee9e, gm_01_eea0, gm_01_eea7, gm_01_eea9, gm_01_eecc, gm_01_eece, gm_01_eed5,
        gm_01_eed7, gm_01_eefa, gm_01_eefc, gm_01_ef03, gm_01_ef05, gm_01_ef28, gm_01_ef2a, gm_01_ef31, gm_01_ef33};
    std::vector<EntryCase> cases = slide_cases(0xEDB8, kSlide);
    // The set-up's first step: scroll_column one higher. The refusal: CF = 1, DS popped, return.
    cases.push_back({0xec99, gm_01_ec99, 1, {}, Place{1, "none", "none", "store ds:3597 byte"}});
    check(gm_01_ec8a, kColumns, 2, cases);
    check(gm_01_ec8a, 10, 0, {{0xef7c, gm_01_ef7c, 1, {}, Place{1, "none", "none", "none"}}});
}

TEST_F(ScrollEntries, Left) {
    static void (*const kSlide[36])() = {
        gm_01_f0d3, gm_01_f0d5, gm_01_f0dc, gm_01_f0de, gm_01_f101, gm_01_f103, gm_01_f10a, gm_01_f10c, gm_01_f12f,
        gm_01_f131, gm_01_f138, gm_01_f13a, gm_01_f15d, gm_01_f15f, gm_01_f166, gm_01_f168, gm_01_f18b, gm_01_f18d,
        gm_01_f194, gm_01_f196, gm_01_f1b9, gm_01_f1bb, gm_01_f1c2, gm_01_f1c4, gm_01_f1e7, gm_01_f1e9, gm_01_f1f0,
        gm_01_f1f2, gm_01_f215, gm_01_f217, gm_01_f21e, gm_01_f220, gm_01_f243, gm_01_f245, gm_01_f24c, gm_01_f24e};
    std::vector<EntryCase> cases = slide_cases(0xF0D3, kSlide);
    // The slide's first step loads AH with B's low byte 18h, the second fill pattern's sentinel of AH: the check
    // cannot see that load, so those two rows leave the registers set open.
    for (size_t i : {0, 1}) cases[i].place->sets = not_stated("AH's new value 18h is a sentinel of the check");
    // The left set-up's own port steps, each with the delay entry before it: the map mask set,
    // then index 5 selected (AL = 5 through DX), the mode register read, the backward copy of
    // the background (its first store lies in background_seg, which the entry loads itself;
    // the mode value read before is kept in a register the comments do not name), the old right
    // column saved.
    const Place column{1, "none", "none", "store ds:3597 byte"};
    const Place index5{1, "none", "AL DX", "out 3ce=05"};
    const Place mode{1, "none", "DX", "in 3cf"};
    const Place copy{1, not_stated("the comments give the mode value read before, not the register that keeps it"),
                     "BX CX SI DI ES DS", not_stated("the copy's first store lies in the segment the entry loads")};
    const Place kept{1, "none", "AX BX CX DX SI DI ES DS", "call 76bc"};
    for (const EntryCase& c : std::initializer_list<EntryCase>{{0xef8a, gm_01_ef8a, 1, {}, column},
                                                               {0xef9d, gm_01_ef9d, 1, {}, index5},
                                                               {0xef9f, gm_01_ef9f, 1, {}, index5},
                                                               {0xefa7, gm_01_efa7, 1, {}, mode},
                                                               {0xefa9, gm_01_efa9, 1, {}, mode},
                                                               {0xefb2, gm_01_efb2, 1, {}, copy},
                                                               {0xefb4, gm_01_efb4, 1, {}, copy},
                                                               {0xefdc, gm_01_efdc, 1, {}, kept},
                                                               {0xefde, gm_01_efde, 1, {}, kept}})
        cases.push_back(c);
    check(gm_01_ef7f, kColumns, 2, cases);
    check(gm_01_ef7f, kColumns, 0, {{0xf297, gm_01_f297, 1, {}, Place{1, "none", "none", "none"}}});
}

}  // namespace
