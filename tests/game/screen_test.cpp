// The screen update 1:EAD5 with its page flip and screen shake, the scene renderer 1:EBBD with
// its depth sort 1:F29A, the game's pointer routine 1:E9D8 with its restore and forget, and
// the room scroll transitions' refusals.
#include <algorithm>
#include <numeric>

#include "entry_equivalence.h"
#include "screen_fixture.h"

using namespace test;
using namespace gm;

namespace {

constexpr u16 kObjects = 0x2C0A;
constexpr u16 kDrawList = 0xBDD2;

u32 rec(int k) { return data_lin(kObjects + 33 * static_cast<u32>(k)); }

class Screen : public ScreenMachine {
protected:
    void SetUp() override {
        ScreenMachine::SetUp();
        prepare();
    }
    void prepare() {
        // The DrawList names the records 1 to 69 once each.
        for (u32 i = 0; i < 69; ++i) WR16(data_lin(kDrawList + 4 * i + 2), kObjects + 33 * (i + 1));
        background_ = pattern_planes(11);
        write_planes(background_);
    }
    // The machine as the set-up leaves it, the same at every call (the clock first: the machine
    // start reads it).
    void again() {
        now = 1.0;
        reset();
        prepare();
    }

    void object(int k, u8 state, u8 frame, int x, int y, int w, int h, int bias, u16 bank) {
        WR8(rec(k), state);
        WR8(rec(k) + 1, frame);
        WR16(rec(k) + 2, static_cast<u16>(x));
        WR16(rec(k) + 4, static_cast<u16>(y));
        WR16(rec(k) + 6, static_cast<u16>(w));
        WR16(rec(k) + 8, static_cast<u16>(h));
        WR16(rec(k) + 10, static_cast<u16>(bias));
        WR16(rec(k) + 31, bank);
    }
    static int list_record(u32 i) { return (static_cast<int>(RD16(data_lin(kDrawList + 4 * i + 2))) - kObjects) / 33; }
    static s16 list_key(u32 i) { return static_cast<s16>(RD16(data_lin(kDrawList + 4 * i))); }

    Planes background_;
};

// The comb sort as the depth sort describes it, on a copy of the list: the order to expect.
std::vector<int> comb_sorted(std::vector<std::pair<s16, int>> e) {
    u32 gap = static_cast<u32>(e.size());
    for (;;) {
        if (gap > 1) {
            gap = (gap * 3) >> 2;
            if (gap == 9 || gap == 10) gap = 11;
        }
        bool swapped = false;
        for (size_t i = 0; i + gap < e.size(); ++i)
            if (e[i].first > e[i + gap].first) {
                std::swap(e[i], e[i + gap]);
                swapped = true;
            }
        if (gap == 1 && !swapped) break;
    }
    std::vector<int> order;
    for (auto& p : e) order.push_back(p.second);
    return order;
}

TEST_F(Screen, DepthSortIsTheCombSortOfTheKeys) {
    std::vector<std::pair<s16, int>> entries;
    for (int k = 1; k <= 69; ++k) {
        const int y = (k * 37) % 150, h = (k * 11) % 40, bias = k % 5 == 0 ? 500 : -(k % 3);
        object(k, 0, 0, 0, y, 0, h, bias, 0);
        entries.push_back({static_cast<s16>(y + h + bias), k});
    }
    object(69, 0, 0, 0, 32000, 0, 900, 0, 0);  // a key sum past 32767 is negative
    entries.back().first = static_cast<s16>(32900);
    // Start from a shuffled list, as the previous frames left it.
    for (u32 i = 0; i < 69; ++i) {
        const u32 j = (i * 29 + 7) % 69;
        const u32 a = data_lin(kDrawList + 4 * i + 2), b = data_lin(kDrawList + 4 * j + 2);
        const u32 t = RD16(a);
        WR16(a, RD16(b));
        WR16(b, t);
    }
    std::vector<std::pair<s16, int>> listed;
    for (u32 i = 0; i < 69; ++i) {
        const int k = list_record(i);
        listed.push_back({entries[static_cast<size_t>(k - 1)].first, k});
    }
    call(gm_01_f29a, 0xEBC5);
    const auto want = comb_sorted(listed);
    for (u32 i = 0; i < 69; ++i) {
        EXPECT_EQ(list_record(i), want[i]) << i;
        if (i) {
            EXPECT_LE(list_key(i - 1), list_key(i)) << i;
        }
    }
    EXPECT_EQ(list_record(0), 69) << "the wrapped key sorts first";
    EXPECT_EQ(cpu.sreg[SR_DS], kData);
    EXPECT_EQ(cpu.sreg[SR_ES], kData);
}

TEST_F(Screen, SceneDrawsBackToFrontAndOverlaysInFront) {
    const Picture f0 = make_picture(12, 10, 10, [](int x, int y) { return x == 3 && y == 3; });
    const Picture f1 = make_picture(16, 8, 90, [](int, int) { return false; });
    const Picture f5 = make_picture(10, 6, 150, [](int x, int) { return x > 6; });
    const Picture ov = make_picture(8, 8, 200, [](int x, int y) { return x == y; });
    const u16 bank = make_bank({f0, f1, f0, f0, f0, f5});
    const u16 ov_bank = make_bank({ov});
    const u16 ov_seg = static_cast<u16>(ov_bank + RD16(lin(ov_bank)));
    object(1, 1, 0, 50, 40, 12, 10, 0, bank);      // key 50
    object(2, 1, 1, 55, 45, 16, 8, 0, bank);       // key 53: in front of 1
    object(3, 3, 0, 60, 60, 12, 10, 0, bank);      // bit 1 of the state: not drawn
    object(4, 0, 0, 70, 60, 12, 10, 0, bank);      // state 0: not drawn
    object(5, 5, 0x85, 100, 100, 10, 6, 0, bank);  // frame 5 mirrored, state 5
    object(6, 1, 0xFF, 80, 80, 12, 10, 0, bank);   // frame 0xFF: not drawn
    object(7, 1, 1, 200, 20, 16, 8, 40, bank);     // key 68 ...
    object(8, 1, 0, 205, 22, 12, 10, 36, bank);    // ... key 68 as well, after 7 in the list
    // The DrawList names 2 before 1.
    WR16(data_lin(kDrawList + 2), kObjects + 33 * 2);
    WR16(data_lin(kDrawList + 6), kObjects + 33 * 1);
    auto overlay = [&](u32 i, int x, int y, int w, int h) {
        WR16(data_lin(0x3510 + 12 * i), static_cast<u16>(x));
        WR16(data_lin(0x3510 + 12 * i + 2), static_cast<u16>(y));
        WR16(data_lin(0x3510 + 12 * i + 4), static_cast<u16>(w));
        WR16(data_lin(0x3510 + 12 * i + 6), static_cast<u16>(h));
        WR16(data_lin(0x3510 + 12 * i + 8), ov_seg);
    };
    overlay(0, 61, 49, 8, 8);   // touches record 1 only at its right and bottom edge pixel
    overlay(1, 104, 98, 8, 8);  // over record 5 only, whose state is not 1: not drawn
    overlay(2, 320, 20, 8, 8);  // off the screen
    overlay(3, 217, 22, 8, 8);  // its left edge is record 8's x + width: no overlap
    overlay(4, 40, 150, 8, 8);  // over nothing
    WR16(data_lin(0x358A), 5);
    WR8(code_lin(0x0BF7), 0);
    std::vector<std::pair<s16, int>> listed;
    for (u32 i = 0; i < 69; ++i) {
        const u32 r = rec(list_record(i));
        listed.push_back({static_cast<s16>(RD16(r + 4) + RD16(r + 8) + RD16(r + 10)), list_record(i)});
    }
    call(gm_01_ebbd, 0xEAF9);
    EXPECT_EQ(cpu.sreg[SR_DS], kData);
    EXPECT_EQ(cpu.sreg[SR_ES], kPage0);

    Planes want = background_;
    // The objects in the sorted list's order, then the overlays that records in state 1 overlap.
    for (u32 i = 0; i < 69; ++i) {
        const int k = list_record(i);
        if (k == 1) paint(want, kPage0Base, f0, 50, 40, false);
        if (k == 2) paint(want, kPage0Base, f1, 55, 45, false);
        if (k == 5) paint(want, kPage0Base, f5, 100, 100, true);
        if (k == 7) paint(want, kPage0Base, f1, 200, 20, false);
        if (k == 8) paint(want, kPage0Base, f0, 205, 22, false);
    }
    paint(want, kPage0Base, ov, 61, 49, false);
    expect_same_planes(want, read_planes(), "scene");
    const auto order = comb_sorted(listed);
    for (u32 i = 0; i < 69; ++i) EXPECT_EQ(list_record(i), order[i]) << i;
}

TEST_F(Screen, PointerSavesDrawsRestoresAndForgets) {
    const Picture arrow = make_picture(7, 12, 33, [](int x, int y) { return x > y; });
    const u16 bank = make_bank({arrow, arrow, arrow});
    WR8(rec(0), 1);
    WR8(rec(0) + 1, 2);
    WR16(rec(0) + 31, bank);
    WR8(code_lin(0x0BF7), 0x37);
    WR16(data_lin(0x0358), 0);
    // A pointer at x 5: the saved block is byte columns 1 to 5 (pixels 4 to 23) of rows 70 to 85.
    cpu.r[R_AX] = 5;
    cpu.r[R_BX] = 70;
    cpu.r[R_DX] = 0xAB00;
    rt_load_seg(SR_ES, kPage0);
    call(gm_01_e9d8_orig, 0xDC14);
    EXPECT_EQ(cpu.r[R_AX] & 0xFFFF, 0u);
    EXPECT_EQ(cpu.r[R_BX] & 0xFFFF, 0u);
    EXPECT_EQ(cpu.r[R_CX] & 0xFFFF, 0u);
    EXPECT_EQ(cpu.r[R_DI] & 0xFFFF, 80u);
    EXPECT_EQ(cpu.r[R_DX] & 0xFFFF, 0xAB37u);
    EXPECT_EQ(cpu.sreg[SR_ES], kPage0);
    EXPECT_EQ(RD8(code_lin(0x0BF7)), 0x37u) << "record_dirty is back";
    EXPECT_EQ(RD16(data_lin(0x0358)), 0u) << "the pointer adds no DirtyRect";
    EXPECT_EQ(RD16(code_lin(0xEACD)), 70u * 112 + 1);
    EXPECT_EQ(RD16(code_lin(0xEACF)), kPage0);
    Planes want = background_;
    for (u32 p = 0; p < 4; ++p)
        for (u32 y = 0; y < 16; ++y)
            for (u32 b = 0; b < 5; ++b)
                want[p][0xFF60 + y * 5 + b] = background_[p][kPage0Base + (70 + y) * 112 + 1 + b];
    Planes drawn = want;
    paint(drawn, kPage0Base, arrow, 5, 70, false);
    expect_same_planes(drawn, read_planes(), "pointer drawn, block saved");

    // The restore puts the 20 x 16 block back where it was saved from.
    rt_load_seg(SR_ES, kPage0);
    call(gm_01_ea85, 0xEAE4);
    expect_same_planes(want, read_planes(), "pointer restored");
    EXPECT_EQ(cpu.sreg[SR_ES], kPage0);
    EXPECT_EQ(cpu.sreg[SR_DS], 0xAFF6);
    EXPECT_EQ(cpu.r[R_SI] & 0xFFFF, 80u);
    EXPECT_EQ(cpu.r[R_DI] & 0xFFFF, 70u * 112 + 1 + 16 * 112);

    // The other page has a record and a block of its own.
    cpu.r[R_AX] = 100;
    cpu.r[R_BX] = 20;
    rt_load_seg(SR_ES, kPage1);
    call(gm_01_e9d8_orig, 0xDC14);
    EXPECT_EQ(RD16(code_lin(0xEAD1)), 20u * 112 + 25);
    EXPECT_EQ(RD16(code_lin(0xEAD3)), kPage1);
    EXPECT_EQ(RD16(code_lin(0xEACF)), kPage0) << "page 0's record is left alone";

    // Forget: both records empty, AX 0, the flags as they were; a restore then does nothing.
    cpu.cf = 1, cpu.zf = 0;
    call(gm_01_eac2, 0xEBB0);
    EXPECT_EQ(RD16(code_lin(0xEACF)), 0u);
    EXPECT_EQ(RD16(code_lin(0xEAD3)), 0u);
    EXPECT_EQ(cpu.r[R_AX] & 0xFFFF, 0u);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(cpu.zf, 0u);
    const Planes before = read_planes();
    rt_load_seg(SR_ES, kPage1);
    call(gm_01_ea85, 0xEAE4);
    EXPECT_EQ(cpu.zf, 1u);
    EXPECT_EQ(cpu.r[R_AX] & 0xFFFF, 0u);
    expect_same_planes(before, read_planes(), "nothing saved, nothing restored");

    // An inactive pointer draws nothing and only empties the page's record.
    WR8(rec(0), 0);
    WR16(code_lin(0xEAD3), kPage1);
    rt_load_seg(SR_ES, kPage1);
    call(gm_01_e9d8_orig, 0xDC14);
    EXPECT_EQ(RD16(code_lin(0xEAD3)), 0u);
    EXPECT_EQ(cpu.r[R_AX] & 0xFFFF, kPage1);
    expect_same_planes(before, read_planes(), "inactive pointer");
}

class Update : public Screen {
protected:
    void SetUp() override {
        Screen::SetUp();
        // The player in the middle, between the scroll limits.
        object(1, 0, 0, 150, 100, 20, 30, 0, 0);
        WR16(data_lin(0x358D), 64);
        WR16(data_lin(0x358F), 223);
        WR8(rec(0), 0);  // no pointer
    }
    void update() {
        cpu.r[R_BP] = 0x5A5A;
        const u16 sp = static_cast<u16>(cpu.r[R_SP]);
        call(gm_01_ead5, 0x06E8);
        EXPECT_EQ(static_cast<u16>(cpu.r[R_SP]), sp);
        EXPECT_EQ(cpu.r[R_BP] & 0xFFFF, 0x5A5Au);
        EXPECT_EQ(cpu.sreg[SR_DS], kData);
    }
};

TEST_F(Update, DrawsTheBackPageAndShowsIt) {
    const Picture f = make_picture(10, 10, 70, [](int, int) { return false; });
    const u16 bank = make_bank({f});
    object(2, 1, 0, 30, 30, 10, 10, 0, bank);
    WR8(code_lin(0x0BF7), 1);
    // A box of the last frame of this page, restored from the background first.
    WR16(data_lin(0x0358), 1);
    WR16(data_lin(0x035A), 200);
    WR16(data_lin(0x035C), 100);
    WR16(data_lin(0x035E), 8);
    WR16(data_lin(0x0360), 2);
    update();
    Planes want = background_;
    for (u32 y = 100; y < 102; ++y)
        for (u32 b = 50; b < 52; ++b)
            for (u32 p = 0; p < 4; ++p)
                want[p][kPage0Base + y * 112 + b] = background_[p][kBackgroundBase + y * 80 + b];
    paint(want, kPage0Base, f, 30, 30, false);
    expect_same_planes(want, read_planes(), "the drawn page");
    EXPECT_EQ(crtc_start(), 0x0010u) << "page 0xA001 is shown";
    EXPECT_EQ(RD16(code_lin(0x0008)), kPage1) << "and the other one is drawn next";
    EXPECT_EQ(RD8(code_lin(0x0275)), 0u);
    EXPECT_EQ(RD16(data_lin(0x0358)), 1u) << "the sprite's box, for this page's next flush";

    // The next update draws into page 0xA587 and shows it.
    WR8(code_lin(0x0275), 7);
    update();
    EXPECT_EQ(crtc_start(), 0x5870u);
    EXPECT_EQ(RD16(code_lin(0x0008)), kPage0);
}

TEST_F(Update, WaitsForFiveTicksAfterTheLastFlip) {
    WR8(code_lin(0x0275), 2);
    on_look_ = [](u64 n) {
        if (n % 500 == 0) WR8(code_lin(0x0275), RD8(code_lin(0x0275)) + 1);
    };
    update();
    EXPECT_EQ(RD8(code_lin(0x0275)), 0u);
    EXPECT_GE(looks_, 1500u) << "three ticks were waited for";
}

TEST_F(Update, ScreenShakeAlternatesTwoRows) {
    struct Step {
        u8 shake_before;
        u32 start;
        u8 shake_after;
    };
    // Phase 1 shows the page two rows lower and becomes 2; phase 2 shows it plainly and
    // becomes 1; 0 stays 0; a value no writer stores flips without a shake.
    const Step steps[] = {{1, 0x0010 + 224, 2}, {2, 0x5870, 1}, {1, 0x0010 + 224, 2}, {0, 0x5870, 0}, {7, 0x0010, 7}};
    for (const auto& s : steps) {
        WR8(data_lin(0x0DEF), s.shake_before);
        WR8(code_lin(0x0275), 5);
        EXPECT_EQ(exit_code_of([&] { update(); }), -1);
        EXPECT_EQ(crtc_start(), s.start);
        EXPECT_EQ(RD8(data_lin(0x0DEF)), s.shake_after);
    }
    EXPECT_EQ(log_count("screen shake"), 1) << log_text();
    EXPECT_TRUE(log_has("screen shake 7 unknown: the page flips without a shake (1:eb48)")) << log_text();
}

TEST_F(Update, ThePointerCallIsTakenOver) {
    // With the smooth pointer on, the screen update's call (return offset 1:EB33) draws
    // nothing and empties the page's saved-block record.
    const u16 bank = make_bank({make_picture(4, 4, 1, [](int, int) { return false; })});
    WR8(rec(0), 1);
    WR16(rec(0) + 31, bank);
    WR16(code_lin(0xEACF), kPage0);
    WR16(code_lin(0xEACD), 0);
    update();
    EXPECT_EQ(RD16(code_lin(0xEACF)), 0u);
}

TEST_F(Screen, ScrollsRefuseAtTheRoomsEdges) {
    struct Case {
        fn f;
        u8 width, column;
    } cases[] = {
        {gm_01_ef7f, 20, 0},  // left at the first column
        {gm_01_ec8a, 10, 0},  // right, with no column beyond the ten shown
        {gm_01_ec8a, 20, 10},
        {gm_01_ec8a, 200, 50},  // 150 columns ahead: a negative byte
    };
    for (const auto& c : cases) {
        WR8(data_lin(0x0AEC), c.width);
        WR8(data_lin(0x3597), c.column);
        WR16(data_lin(0x3591), c.column * 32);
        cpu.cf = 0;
        const Planes before = read_planes();
        call(c.f, 0xEB0C);
        EXPECT_EQ(cpu.cf, 1u);
        EXPECT_EQ(cpu.sreg[SR_DS], kData);
        EXPECT_EQ(RD8(data_lin(0x3597)), c.column);
        expect_same_planes(before, read_planes(), "a refused scroll");
    }
}

// ---- every continuation entry against its routine's run from the head ----

TEST_F(Screen, PointerEntriesEndAsTheHeadsRun) {
    const Picture arrow = make_picture(7, 12, 33, [](int x, int y) { return x > y; });
    for (bool active : {true, false})
        for (u16 page : {kPage0, kPage1}) {
            EntryEquivalence eq(
                [&] {
                    again();
                    const u16 bank = make_bank({arrow});
                    WR8(rec(0), active ? 1 : 0);
                    WR16(rec(0) + 31, bank);
                    WR16(code_lin(0xEACF), kPage0);
                    WR16(code_lin(0xEAD3), kPage1);
                    cpu.r[R_AX] = 5;
                    cpu.r[R_BX] = 70;
                    rt_load_seg(SR_ES, page);
                },
                [&] { call(gm_01_e9d8_orig, 0xDC14); });
            std::vector<EntryCase> cases;
            if (active) cases.push_back({0xe9e8, gm_01_e9e8, 1, {}, Place{1, "AX BX DH ES", "DL", "push"}});
            if (active && page == kPage1)
                cases.push_back({0xea1f, gm_01_ea1f, 1, {}, Place{4, "SI=1ea1", "ES", "store cs:ead3 word"}});
            if (!active)
                cases.push_back({0xea6c,
                                 gm_01_ea6c,
                                 1,
                                 {},
                                 page == kPage0 ? Place{1, "ES=a001", "AX", "store cs:eacf word"}
                                                : Place{1, "ES=a587", "AX", "store cs:ead3 word"}});
            if (!active && page == kPage1)
                cases.push_back({0xea7c, gm_01_ea7c, 1, {}, Place{1, "none", "none", "store cs:ead3 word"}});
            eq.check(cases);
        }
    EntryEquivalence restore(
        [&] {
            again();
            WR16(code_lin(0xEAD3), kPage1);
            WR16(code_lin(0xEAD1), 20 * 112 + 25);
            rt_load_seg(SR_ES, kPage1);
        },
        [&] { call(gm_01_ea85, 0xEAE4); });
    restore.check({{0xea9e, gm_01_ea9e, 1, {}, Place{0, "none", "AX BX CX DX SI DI ES DS", "call 76bc"}}});
}

TEST_F(Screen, SceneAndSortEntriesEndAsTheHeadsRun) {
    const Picture f0 = make_picture(12, 10, 10, [](int x, int y) { return x == 3 && y == 3; });
    const Picture ov = make_picture(8, 8, 200, [](int x, int y) { return x == y; });
    EntryEquivalence eq(
        [&] {
            again();
            const u16 bank = make_bank({f0});
            const u16 ov_bank = make_bank({ov});
            for (int k = 1; k <= 6; ++k) object(k, 1, 0, 20 * k, 100 - 10 * k, 12, 10, 0, bank);
            WR16(data_lin(0x3510), 61);
            WR16(data_lin(0x3512), 49);
            WR16(data_lin(0x3514), 8);
            WR16(data_lin(0x3516), 8);
            WR16(data_lin(0x3518), static_cast<u16>(ov_bank + RD16(lin(ov_bank))));
            WR16(data_lin(0x358A), 1);
            WR8(code_lin(0x0BF7), 0);
        },
        [&] { call(gm_01_ebbd, 0xEAF9); });
    // The overlay's box in AX, BX, CX, DX (left, right, top, bottom), its count and address on
    // the stack; no record in state 1 overlaps it, so the scan ends without a draw.
    eq.check({{0xec7b,
               gm_01_ec7b,
               1,
               {},
               Place{2, "AX=003d BX=0044 CX=0031 DX=0038 DI=2c2b SP+0=3510 SP+2=0001 DF=0", "none", "none"}},
              {0xec7b,
               gm_01_ec7b,
               3,
               {},
               Place{2, "AX=003d BX=0044 CX=0031 DX=0038 DI=2c6d SP+0=3510 SP+2=0001 DF=0", "none", "none"}}});
    EntryEquivalence sort(
        [&] {
            again();
            for (int k = 1; k <= 69; ++k) object(k, 0, 0, 0, (k * 37) % 150, 0, (k * 11) % 40, -(k % 3), 0);
        },
        [&] { call(gm_01_f29a, 0xEBC5); });
    sort.check({{0xf2f2, gm_01_f2f2, 1, {}, Place{0, "SI DI", "AX", "store ds:[si] word"}},
                {0xf2f2, gm_01_f2f2, 40, {}, Place{0, "SI DI", "AX", "store ds:[si] word"}}});
}

TEST_F(Update, EveryEntryEndsAsTheHeadsRun) {
    const struct {
        u8 shake;
        std::vector<EntryCase> cases;
    } fixtures[] = {
        {0,
         {{0xeb14, gm_01_eb14, 1, {}, Place{3, "AX=00a0 DF=0", "AX BX ES", "call e9d8"}},
          {0xeb53, gm_01_eb53, 1, {}, Place{3, "DF=0", "AX BX DX", "in 3da"}},
          {0xeb89, gm_01_eb89, 1, {}, Place{3, "BL DF=0", "AX DX", "out 3d4=0d"}},
          {0xeb8b, gm_01_eb8b, 1, {}, Place{3, "BL DF=0", "AX DX", "out 3d4=0d"}},
          {0xeb92, gm_01_eb92, 1, {}, Place{3, "AX DX DF=0", "none", "push"}},
          {0xeb94, gm_01_eb94, 1, {}, Place{3, "AX DX DF=0", "none", "push"}}}},
        {1, {{0xeb57, gm_01_eb57, 1, {}, Place{3, "DF=0", "none", "store ds:0def byte"}}}},
        {2, {{0xeb61, gm_01_eb61, 1, {}, Place{3, "DF=0", "none", "store ds:0def byte"}}}},
    };
    for (const auto& f : fixtures) {
        EntryEquivalence eq(
            [&] {
                again();
                object(1, 0, 0, 150, 100, 20, 30, 0, 0);
                WR16(data_lin(0x358D), 64);
                WR16(data_lin(0x358F), 223);
                WR8(rec(0), 0);
                WR8(data_lin(0x0DEF), f.shake);
                WR8(code_lin(0x0275), 5);
                // Page 0xA587 is drawn: its start address 5870h is no register's sentinel.
                WR16(code_lin(0x0008), kPage1);
                cpu.r[R_BP] = 0x5A5A;
            },
            [&] { call(gm_01_ead5, 0x06E8); });
        eq.check(f.cases);
    }
}

}  // namespace
