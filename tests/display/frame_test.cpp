// The conversion of the displayed window to 320 x 200 pixels and colour indices.
#include <algorithm>
#include <vector>

#include "dac.h"
#include "display_util.h"
#include "machine.h"

using namespace test;
using namespace disp;

namespace {

class Frame : public Machine {
protected:
    std::vector<u32> px = std::vector<u32>(64000, 0xDEADBEEF);
    std::vector<u8> idx = std::vector<u8>(64000, 0xEE);
};

// A byte of plane p at offset a that differs between planes and neighbouring offsets.
u8 pattern(u32 p, u32 a) { return static_cast<u8>(p * 61 + a * 7 + (a >> 8) * 3); }

void fill_planes() {
    for (u32 p = 0; p < 4; ++p) {
        seq(2, 1u << p);
        for (u32 a = 0; a < 0x10000; ++a) vga_wr8(a, pattern(p, a));
    }
    seq(2, 0x0F);
}

TEST_F(Frame, ColourConversion) {
    EXPECT_EQ(dac8(0), 0u);
    EXPECT_EQ(dac8(1), 4u);
    EXPECT_EQ(dac8(21), 85u);
    EXPECT_EQ(dac8(42), 170u);
    EXPECT_EQ(dac8(63), 255u);
    vga_set_mode(0x13);
    dac_set(0, 1, 21, 63);
    vga_frame(px.data());
    EXPECT_EQ(px[0], 0x0455FFu);
    // A DAC change shows in the next frame.
    dac_set(0, 42, 0, 0);
    vga_frame(px.data());
    EXPECT_EQ(px[12345], 0xAA0000u);
}

TEST_F(Frame, BlackOutsideMode13) {
    fill_planes();  // power-on: mode 3, chain-4
    dac_set(0, 63, 63, 63);
    for (u32 v = 1; v < 256; ++v) dac_set(v, 63, 0, 63);
    vga_frame(px.data());
    vga_frame_idx(idx.data());
    EXPECT_EQ(std::count(px.begin(), px.end(), 0u), 64000);
    EXPECT_EQ(std::count(idx.begin(), idx.end(), u8{0}), 64000);
    // And after the game goes back to mode 3.
    vga_set_mode(0x13);
    fill_planes();
    vga_set_mode(3);
    vga_frame_idx(idx.data());
    EXPECT_EQ(std::count(idx.begin(), idx.end(), u8{0}), 64000);
}

TEST_F(Frame, Chain4) {
    vga_set_mode(0x13);
    for (u32 a = 0; a < 0x10000; ++a) vga_wr8(a, a * 13 + (a >> 9));
    for (u32 start : {0u, 0x100u, 0x3FF0u}) {
        SCOPED_TRACE(start);
        crtc(0x0C, start >> 8);
        crtc(0x0D, start & 0xFF);
        crtc(0x13, 0x38);  // the pitch plays no part with chain-4
        vga_retrace();
        vga_frame_idx(idx.data());
        for (u32 i = 0; i < 64000; ++i) {
            const u32 a = (start * 4 + i) & 0xFFFF;
            ASSERT_EQ(idx[i], static_cast<u8>(a * 13 + (a >> 9))) << i;
        }
    }
}

struct PlanarCase {
    u32 pitch_reg, start;
};

TEST_F(Frame, PlanarAtTheCrtcPitch) {
    planar_mode();
    fill_planes();
    for (u32 v = 0; v < 256; ++v) dac_set(v, v & 63, (v * 3) & 63, 63 - (v & 63));
    const PlanarCase cases[] = {
        {0x28, 0x0000},  // the intro's packed 80-byte rows
        {0x28, 0xC000},
        {0x38, 0x0010},  // page 0xA001 at 112-byte rows
        {0x38, 0x5870},  // page 0xA587
        {0x38, 0x5870 + 224},
        {0x38, 0xFFF0},  // wraps to the start of the planes
    };
    for (const PlanarCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch_reg << " start " << c.start);
        crtc(0x13, c.pitch_reg);
        crtc(0x0C, c.start >> 8);
        crtc(0x0D, c.start & 0xFF);
        vga_retrace();
        vga_frame_idx(idx.data());
        vga_frame(px.data());
        for (u32 y = 0; y < 200; ++y) {
            for (u32 x = 0; x < 320; ++x) {
                const u32 a = (c.start + y * c.pitch_reg * 2 + x / 4) & 0xFFFF;
                const u8 want = pattern(x & 3, a);
                ASSERT_EQ(idx[y * 320 + x], want) << x << "," << y;
                ASSERT_EQ(px[y * 320 + x], dac_rgb(vga_dac(), want)) << x << "," << y;
            }
        }
    }
}

TEST_F(Frame, NewStartShowsOnlyAfterRetrace) {
    planar_mode();
    fill_planes();
    vga_frame_idx(idx.data());
    const auto before = idx;
    crtc(0x0D, 0x10);
    vga_frame_idx(idx.data());
    EXPECT_EQ(idx, before);
    vga_retrace();
    vga_frame_idx(idx.data());
    EXPECT_NE(idx, before);
    EXPECT_EQ(idx[0], pattern(0, 0x10));
}

}  // namespace
