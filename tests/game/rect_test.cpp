// Rectangle copies and fills of the screen management: chunky to planar and back, the latched
// copy, the clear through set/reset, the plane-sequential save and restore, and the dirty
// flush, checked in all four planes; with the register results callers rely on and the
// zero-size rectangles that must not run their loops 65536 times.
#include "entry_equivalence.h"
#include "screen_fixture.h"

using namespace test;
using namespace gm;

namespace {

class Rect : public ScreenMachine {
protected:
    void run(fn f, u16 ds_, u16 es_, u16 si, u16 di, u16 ax, u16 bx, u16 cx, u16 dx = 0) {
        rt_load_seg(SR_DS, ds_);
        rt_load_seg(SR_ES, es_);
        cpu.r[R_SI] = si, cpu.r[R_DI] = di, cpu.r[R_AX] = ax, cpu.r[R_BX] = bx, cpu.r[R_CX] = cx, cpu.r[R_DX] = dx;
        call(f, 0x1234);
    }
    static u16 r(int i) { return static_cast<u16>(cpu.r[i]); }
};

TEST_F(Rect, ChunkyToPlanarAndBack) {
    const u16 buf = alloc(0x40);
    std::vector<u8> chunky(24 * 5);
    for (size_t i = 0; i < chunky.size(); ++i) chunky[i] = static_cast<u8>(i * 3 + 1);
    put(lin(buf), chunky);
    Planes pl = pattern_planes();
    write_planes(pl);
    // 24 x 5 pixels to byte 9 of page row 3, pitch 448: pixel 4k + p to plane p of byte k.
    const u16 di = 3 * 112 + 9;
    run(gm_01_7636, buf, kPage0, 0x777, di, 24, 5, 448);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 24; ++x) pixel(pl, kPage0Base + di, 448, x, y) = chunky[static_cast<size_t>(y * 24 + x)];
    EXPECT_EQ(read_planes(), pl);
    EXPECT_EQ(r(R_SI), 24 * 5);
    EXPECT_EQ(r(R_DI), di + 5 * 112);
    EXPECT_EQ(r(R_BX), 0);
    EXPECT_EQ(r(R_CX), 0);
    EXPECT_EQ(r(R_DX), 0x3C5);
    EXPECT_EQ(cpu.r[R_AX] & 0xFF, 8u);
    EXPECT_EQ(vga_in(0x3C5), 8u) << "the map mask is left at plane 3";

    // And back: the rectangle into a chunky buffer at ES:0, whatever DI held.
    const u16 back = alloc(0x40);
    run(gm_01_7679, kPage0, back, di, 0x999, 24, 5, 448);
    EXPECT_EQ(get(lin(back), chunky.size()), chunky);
    EXPECT_EQ(r(R_SI), di + 5 * 112);
    EXPECT_EQ(r(R_DI), 24 * 5);
    EXPECT_EQ(r(R_DX), 0x3CF);

    // A width that is not a multiple of 4 drops the rest of each row.
    run(gm_01_7636, buf, kPage0, 0, 0, 6, 1, 448);
    EXPECT_EQ(r(R_SI), 4);
}

TEST_F(Rect, LatchedCopyMovesFourPixelsPerByte) {
    Planes pl = pattern_planes(9);
    write_planes(pl);
    // The background (80-byte rows) into page 1 (112-byte rows), 40 x 3 pixels.
    run(gm_01_76bc, kBackgroundSeg, kPage1, 80 * 2 + 4, 112 * 7 + 3, 40, 3, 320, 448);
    Planes want = pl;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 40; ++x)
            pixel(want, kPage1Base + 112 * 7 + 3, 448, x, y) = pixel(pl, kBackgroundBase + 80 * 2 + 4, 320, x, y);
    EXPECT_EQ(read_planes(), want);
    EXPECT_EQ(r(R_BX), 0);
    EXPECT_EQ(r(R_CX), 0);
    EXPECT_EQ(r(R_DX), 0x3CF);
    EXPECT_EQ(r(R_AX) >> 8, 0x0F);
    vga_out(0x3CE, 5);
    EXPECT_EQ(vga_in(0x3CF) & 3, 0u) << "write mode 0 again";
    EXPECT_EQ(vga_in(0x3C5), 0x0Fu);

    // Overlapping inside one segment with the destination below the source: the scroll's
    // shift of the background 32 pixels to the left.
    write_planes(pl);
    run(gm_01_76bc, kBackgroundSeg, kBackgroundSeg, 8, 0, 288, 200, 320, 320);
    want = pl;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 288; ++x)
            pixel(want, kBackgroundBase, 320, x, y) = pixel(pl, kBackgroundBase, 320, x + 32, y);
    EXPECT_EQ(read_planes(), want);
}

TEST_F(Rect, ClearThroughSetReset) {
    Planes pl = pattern_planes(4);
    write_planes(pl);
    run(gm_01_7714, 0, kPage0, 0, 112 * 10 + 2, 64, 4, 448);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 64; ++x) pixel(pl, kPage0Base + 112 * 10 + 2, 448, x, y) = 0;
    EXPECT_EQ(read_planes(), pl);
    EXPECT_EQ(r(R_AX), 0x0F00);
    EXPECT_EQ(r(R_SI), 112 - 16);
    EXPECT_EQ(r(R_DX), 0x3CF);
    vga_out(0x3CE, 1);
    EXPECT_EQ(vga_in(0x3CF), 0u) << "enable set/reset off again";
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(cpu.zf, 1u);

    // A width of 4 is one byte column but no word: nothing is cleared, each row still steps.
    write_planes(pl);
    run(gm_01_7714, 0, kPage0, 0, 0, 4, 3, 448);
    EXPECT_EQ(read_planes(), pl);
    EXPECT_EQ(r(R_DI), 3 * 111);
}

TEST_F(Rect, SaveAndRestoreGiveTheRectangleBack) {
    Planes pl = pattern_planes(6);
    write_planes(pl);
    const u16 save = alloc(0x100);
    // 40 x 30 pixels at x 60, y 20 of page 0: the block is 4 planes of 10 x 30 bytes from ES:0.
    const u16 at = 20 * 112 + 15;
    run(gm_01_7795, kPage0, save, at, 0x555, 40, 30, 448);
    EXPECT_EQ(r(R_DI), 1200);
    EXPECT_EQ(r(R_SI), at);
    EXPECT_EQ(r(R_BX), 112 - 10);
    EXPECT_EQ(r(R_DX), 10);
    EXPECT_EQ(cpu.r[R_AX] & 0xFFFF, 4u);
    for (u32 p = 0; p < 4; ++p)
        for (u32 y = 0; y < 30; ++y)
            for (u32 b = 0; b < 10; ++b)
                ASSERT_EQ(RD8(lin(save, p * 300 + y * 10 + b)), pl[p][kPage0Base + at + y * 112 + b]);
    // Clear it, then put it back.
    run(gm_01_7714, 0, kPage0, 0, at, 40, 30, 448);
    run(gm_01_7747, save, kPage0, 0x333, at, 40, 30, 448);
    EXPECT_EQ(read_planes(), pl);
    EXPECT_EQ(r(R_SI), 1200);
    EXPECT_EQ(r(R_DI), at);
    EXPECT_EQ(cpu.r[R_AX] & 0xFFFF, 0x10u);
    EXPECT_EQ(vga_in(0x3C5), 8u);
}

TEST_F(Rect, EmptyRectanglesDoNothing) {
    // No rows, or rows of less than four pixels: nothing is copied and no loop runs from 0.
    Planes pl = pattern_planes(2);
    write_planes(pl);
    const u16 buf = alloc(0x1000);
    fill(lin(buf), 0x10000, 0x42);
    const struct {
        const char* what;
        fn f;
        u16 ds_, es_, ax, bx;
    } cases[] = {
        {"chunky to planar, no rows", gm_01_7636, buf, kPage0, 32, 0},
        {"chunky to planar, width 3", gm_01_7636, buf, kPage0, 3, 2},
        {"planar to chunky, no rows", gm_01_7679, kPage0, buf, 32, 0},
        {"planar to chunky, width 2", gm_01_7679, kPage0, buf, 2, 2},
        {"latched copy, no rows", gm_01_76bc, kPage1, kPage0, 32, 0},
        {"clear, no rows", gm_01_7714, 0, kPage0, 32, 0},
        {"save, no rows", gm_01_7795, kPage0, buf, 32, 0},
        {"restore, no rows", gm_01_7747, buf, kPage0, 32, 0},
    };
    for (const auto& c : cases) {
        const u64 before = looks_;
        run(c.f, c.ds_, c.es_, 0, 0, c.ax, c.bx, 448, 448);
        EXPECT_LT(looks_ - before, 1000u) << c.what << ": no loop of 65536 passes";
        EXPECT_EQ(read_planes(), pl) << c.what;
        EXPECT_EQ(get(lin(buf), 64), std::vector<u8>(64, 0x42)) << c.what;
    }
}

TEST_F(Rect, DirtyFlushRestoresWholeByteColumns) {
    Planes pl = pattern_planes(1);
    write_planes(pl);
    const Planes page = pl;
    // Boxes of the list of page 0 (DS:0358): x 4 width 8 (bytes 1 to 2), x 5 width 4 (bytes 1
    // to 2), x 317 width 3 (bytes 79 and 80, the second one unseen).
    const u16 boxes[][4] = {{4, 10, 8, 2}, {5, 30, 4, 1}, {317, 199, 3, 1}};
    WR16(data_lin(0x0358), 3);
    for (u32 k = 0; k < 3; ++k)
        for (u32 f = 0; f < 4; ++f) WR16(data_lin(0x0358 + 2 + 8 * k + 2 * f), boxes[k][f]);
    WR16(data_lin(0x0616), 1);
    run(gm_01_759c, kBackgroundSeg, kPage0, 0, 0, 0, 0, 0);
    Planes want = page;
    auto restore = [&](u32 y, u32 byte0, u32 bytes, u32 rows) {
        for (u32 r = 0; r < rows; ++r)
            for (u32 b = 0; b < bytes; ++b)
                for (u32 p = 0; p < 4; ++p)
                    want[p][kPage0Base + (y + r) * 112 + byte0 + b] =
                        page[p][kBackgroundBase + (y + r) * 80 + byte0 + b];
    };
    restore(10, 1, 2, 2);
    restore(30, 1, 2, 1);
    restore(199, 79, 2, 1);
    EXPECT_EQ(read_planes(), want);
    EXPECT_EQ(RD16(data_lin(0x0358)), 0u) << "the list is emptied";
    EXPECT_EQ(RD16(data_lin(0x0616)), 1u) << "the other page's list is left alone";
    EXPECT_EQ(cpu.sreg[SR_DS], kBackgroundSeg);
    vga_out(0x3CE, 5);
    EXPECT_EQ(vga_in(0x3CF) & 3, 0u);

    // Page 0xA587 (any ES but 0xA001) takes the list at DS:0616; an empty list writes no
    // register of the VGA.
    WR16(data_lin(0x0616), 0);
    vga_out(0x3CE, 7);
    run(gm_01_759c, kBackgroundSeg, kPage1, 0, 0, 0, 0, 0);
    EXPECT_EQ(vga_in(0x3CE), 7u);
    // A box of no rows restores nothing.
    WR16(data_lin(0x0616), 1);
    for (u32 f = 0; f < 4; ++f) WR16(data_lin(0x0616 + 2 + 2 * f), f == 3 ? 0 : 8);
    write_planes(pl);
    run(gm_01_759c, kBackgroundSeg, kPage1, 0, 0, 0, 0, 0);
    EXPECT_EQ(read_planes(), pl);

    // The bytes per row are counted in 16 bits, as the processor adds: a width of 65535 (what a
    // damaged sprite's clipping can leave) wraps to no byte, one with x & 3 not 0, not 16384
    // bytes for each of its rows.
    const u16 wide[][4] = {{8, 20, 0xFFFF, 2}, {71, 40, 0xFFFE, 1}};
    WR16(data_lin(0x0616), 2);
    for (u32 k = 0; k < 2; ++k)
        for (u32 f = 0; f < 4; ++f) WR16(data_lin(0x0616 + 2 + 8 * k + 2 * f), wide[k][f]);
    write_planes(pl);
    run(gm_01_759c, kBackgroundSeg, kPage1, 0, 0, 0, 0, 0);
    want = pl;
    for (u32 p = 0; p < 4; ++p) want[p][kPage1Base + 40 * 112 + 17] = pl[p][kBackgroundBase + 40 * 80 + 17];
    EXPECT_EQ(read_planes(), want) << "only byte 17 of row 40 is restored";
}

// The flush's entry for the other page, against its run from the head.
TEST_F(Rect, EveryEntryEndsAsTheHeadsRun) {
    EntryEquivalence eq(
        [&] {
            now = 1.0;
            reset();
            write_planes(pattern_planes(1));
            WR16(data_lin(0x0616), 1);
            const u16 box[4] = {4, 10, 8, 2};
            for (u32 f = 0; f < 4; ++f) WR16(data_lin(0x0616 + 2 + 2 * f), box[f]);
            rt_load_seg(SR_DS, kBackgroundSeg);
            rt_load_seg(SR_ES, kPage1);
        },
        [&] { call(gm_01_759c); });
    eq.check({{0x75ae, gm_01_75ae, 1, {}, Place{1, "none", "AX BX", "store ds:0616 word"}}});
}

// The flags every rectangle routine leaves after a normal end: CF = 0 and ZF = 1, but for the
// latched copy, whose ZF tells whether AL (the mode register without its write-mode bits) is 0.
TEST_F(Rect, FlagsAfterANormalEnd) {
    const u16 buf = alloc(0x100);
    write_planes(pattern_planes(4));
    const struct {
        const char* what;
        fn f;
        u16 ds_, es_, si, di, ax, bx, cx, dx;
    } cases[] = {
        {"chunky to planar", gm_01_7636, buf, kPage0, 0, 0, 24, 5, 448, 0},
        {"planar to chunky", gm_01_7679, kPage0, buf, 0, 0, 24, 5, 448, 0},
        {"latched copy", gm_01_76bc, kPage0, kPage1, 0, 0, 24, 5, 448, 448},
        {"clear", gm_01_7714, 0, kPage0, 0, 0, 24, 5, 448, 0},
        {"save", gm_01_7795, kPage0, buf, 0, 0, 24, 5, 448, 0},
        {"restore", gm_01_7747, buf, kPage0, 0, 0, 24, 5, 448, 0},
        {"save of no rows", gm_01_7795, kPage0, buf, 0, 0, 24, 0, 448, 0},
        {"restore of no rows", gm_01_7747, buf, kPage0, 0, 0, 24, 0, 448, 0},
    };
    for (const auto& c : cases) {
        cpu.cf = 1, cpu.zf = 0;
        run(c.f, c.ds_, c.es_, c.si, c.di, c.ax, c.bx, c.cx, c.dx);
        EXPECT_EQ(cpu.cf, 0u) << c.what;
        EXPECT_EQ(cpu.zf, c.f == gm_01_76bc ? ((cpu.r[R_AX] & 0xFF) == 0 ? 1u : 0u) : 1u) << c.what;
    }
}

}  // namespace
