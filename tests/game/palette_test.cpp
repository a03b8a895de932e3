// The DAC load 1:787E and the fade to black 1:77E4: the colours each retrace shows, the work
// block, the registers and flags callers rely on, and palettes outside the six-bit range.
#include "entry_equivalence.h"
#include "screen_fixture.h"

using namespace test;
using namespace gm;

namespace {

class Palette : public ScreenMachine {
protected:
    void load(u8 first, u16 count, u16 si) {
        cpu.r[R_AX] = 0xAB00 | first;
        cpu.r[R_CX] = count;
        cpu.r[R_DX] = 0x1234;
        cpu.r[R_SI] = si;
        cpu.cf = 1;
        call(gm_01_787e, 0x786B);
    }
    void fade(u16 steps, u16 colours) {
        cpu.r[R_AX] = steps;
        cpu.r[R_BX] = colours;
        set_marker_registers();
        cpu.r[R_AX] = steps;
        cpu.r[R_BX] = colours;
        cpu.r[R_SI] = 0x0AEF;
        before_ = regs();
        call(gm_01_77e4, 0x0ADE);
        const Regs after = regs();
        for (int i : {R_CX, R_DX, R_SI, R_DI, R_BP})
            EXPECT_EQ(after.r[static_cast<size_t>(i)], before_.r[static_cast<size_t>(i)]);
        EXPECT_EQ(after.ds, before_.ds);
        EXPECT_EQ(after.es, before_.es);
    }
    void set_palette(const std::vector<u8>& v) { put(data_lin(0x0AEF), v); }
    // The DAC states the fade showed, one per retrace, from its first step on.
    std::vector<std::vector<u8>> steps_shown(const std::vector<u8>& start) const {
        std::vector<std::vector<u8>> s;
        auto seen = dacs_;
        seen.emplace_back(vga_dac(), vga_dac() + 768);  // the last step, shown after the return
        for (const auto& d : seen)
            if (d != start && (s.empty() || d != s.back())) s.push_back(d);
        return s;
    }
    Regs before_{};
};

TEST_F(Palette, LoadWritesConsecutiveColoursAndWraps) {
    std::vector<u8> rgb(30);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<u8>(i + 1);
    put(data_lin(0x100), rgb);
    load(250, 10, 0x100);
    const u8* d = vga_dac();
    for (u32 k = 0; k < 10; ++k)
        for (u32 c = 0; c < 3; ++c) EXPECT_EQ(d[((250 + k) & 0xFF) * 3 + c], rgb[k * 3 + c]) << k;
    EXPECT_EQ(cpu.r[R_SI] & 0xFFFF, 0x100u + 30);
    EXPECT_EQ(cpu.r[R_CX] & 0xFFFF, 0u);
    EXPECT_EQ(cpu.r[R_DX] & 0xFFFF, 0x1234u);
    EXPECT_EQ(cpu.r[R_AX] & 0xFF, 30u) << "AL = the last byte sent";
    EXPECT_EQ(cpu.cf, 1u) << "CF unchanged";
    EXPECT_EQ(cpu.zf, 0u);
    EXPECT_EQ(cpu.pf, 1u);
    // No colours: nothing is written (LOOP would count down from 0 through 65536 triples).
    const std::vector<u8> dac(d, d + 768);
    load(0, 0, 0x100);
    EXPECT_EQ(std::vector<u8>(vga_dac(), vga_dac() + 768), dac);
}

TEST_F(Palette, FadeToBlackInEqualSteps) {
    set_palette(std::vector<u8>(768, 63));
    // The DAC shows the palette first; the fade's first step is already darker.
    load(0, 256, 0x0AEF);
    const std::vector<u8> start(vga_dac(), vga_dac() + 768);
    dacs_.clear();
    fade(0x20, 0x100);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(cpu.r[R_BX] & 0xFFFF, 0u);
    const auto shown = steps_shown(start);
    ASSERT_EQ(shown.size(), 32u) << "one state per retrace";
    for (u32 k = 1; k <= 32; ++k)
        EXPECT_EQ(shown[k - 1], std::vector<u8>(768, static_cast<u8>(63 * (32 - k) / 32))) << k;
    EXPECT_EQ(get(data_lin(0x0AEF), 768), std::vector<u8>(768, 63)) << "the palette is not changed";
    // The work block was given back: the same allocation succeeds again.
    cpu.r[R_AX] = 0x4800;
    cpu.r[R_BX] = 0xF0;
    rt_int(0x21, AT(0));
    EXPECT_EQ(cpu.cf, 0u);
}

TEST_F(Palette, FadeValues) {
    // A value 1 shows 0 from the first step (256 - 8 = 248, high byte 0); 0 stays 0; one step
    // goes to black at once; 17 colours fade only colours 0 to 16.
    std::vector<u8> pal(768, 0);
    pal[0] = 1, pal[1] = 0, pal[2] = 40, pal[3 * 16] = 21, pal[3 * 17] = 50;
    set_palette(pal);
    load(0, 256, 0x0AEF);
    std::vector<u8> start(vga_dac(), vga_dac() + 768);
    dacs_.clear();
    fade(0x20, 17);
    auto shown = steps_shown(start);
    ASSERT_EQ(shown.size(), 32u);
    EXPECT_EQ(shown[0][0], 0);
    EXPECT_EQ(shown[0][2], 40 * 31 / 32);
    EXPECT_EQ(shown[15][3 * 16], 21 * 16 / 32);
    EXPECT_EQ(shown[31][2], 0);
    EXPECT_EQ(shown[31][3 * 17], 50) << "colour 17 is not faded";

    load(0, 256, 0x0AEF);
    start.assign(vga_dac(), vga_dac() + 768);
    dacs_.clear();
    fade(1, 256);
    shown = steps_shown(start);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::vector<u8>(768, 0));
}

TEST_F(Palette, ValuesOutsideSixBitsFadeWithoutAFault) {
    // A byte of 0x80 or more sign-extends into a dividend whose quotient does not fit: the game
    // would stop with a divide error. It fades as the unsigned value instead (the DAC keeps the
    // low six bits of what it is sent).
    std::vector<u8> pal(768, 0x3F);
    pal[0] = 0x80, pal[1] = 0xFF, pal[2] = 0xC1;
    set_palette(pal);
    load(0, 256, 0x0AEF);
    const std::vector<u8> start(vga_dac(), vga_dac() + 768);
    dacs_.clear();
    EXPECT_EQ(exit_code_of([&] { fade(0x20, 0x100); }), -1);
    const auto shown = steps_shown(start);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0][0], (0x80 - 4) & 0x3F);
    EXPECT_EQ(shown[0][1], (0xFF * 31 / 32) & 0x3F);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), std::vector<u8>(768, 0));
}

TEST_F(Palette, NoMemoryNoFade) {
    // Take every free paragraph: the work block cannot be had.
    cpu.r[R_AX] = 0x4800;
    cpu.r[R_BX] = 0xFFFF;
    rt_int(0x21, AT(0));
    const u16 largest = static_cast<u16>(cpu.r[R_BX]);
    alloc(largest);
    set_palette(std::vector<u8>(768, 20));
    load(0, 256, 0x0AEF);
    const std::vector<u8> start(vga_dac(), vga_dac() + 768);
    fade(0x20, 0x100);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(cpu.r[R_AX] & 0xFFFF, 8u);
    EXPECT_EQ(std::vector<u8>(vga_dac(), vga_dac() + 768), start);
}

TEST_F(Palette, MoreThan256ColoursStayInTheWorkBlock) {
    // The block holds 256 colours; a larger count fades 256 and writes nothing past the block,
    // which the allocator places where a block of its size goes now.
    const u16 work = alloc(0xF0);
    cpu.r[R_AX] = 0x4900;
    rt_load_seg(SR_ES, work);
    rt_int(0x21, AT(0));
    use_data_segment();
    fill(lin(work + 0xF0), 0x400, 0x5A);
    set_palette(std::vector<u8>(768, 30));
    fade(0x20, 300);
    EXPECT_EQ(get(lin(work + 0xF0), 0x400), std::vector<u8>(0x400, 0x5A));
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(std::vector<u8>(vga_dac(), vga_dac() + 768), std::vector<u8>(768, 0));
    EXPECT_EQ(RD16(code_lin(0x787A)), 256u);
    EXPECT_TRUE(log_has("fade of 300 colours cut to 256 (1:77e4)")) << log_text();
}

// The fade's entry after its work block is allocated, against its run from the head.
TEST_F(Palette, EveryEntryEndsAsTheHeadsRun) {
    std::vector<u8> pal(768);
    for (size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<u8>((i * 5) % 64);
    EntryEquivalence eq(
        [&] {
            now = 1.0;
            reset();
            set_palette(pal);
            cpu.r[R_AX] = 4;
            cpu.r[R_BX] = 16;
            cpu.r[R_SI] = 0x0AEF;
        },
        [&] { call(gm_01_77e4, 0x0ADE); });
    // The first store lies at offset 0 of the new block, in the segment that AX names.
    eq.check({{0x77ff,
               gm_01_77ff,
               1,
               {},
               Place{6, "AX SI", "AX CX SI DI ES",
                     not_stated("the first store's segment is the new block's, which no segment register holds "
                                "at the entry")}}});
}

}  // namespace
