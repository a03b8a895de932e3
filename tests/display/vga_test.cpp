// The VGA model: addressing, latches, write and read modes, ports, DAC, start address,
// mode set, diagnostics, and the memory accessors' byte order into the window.
#include <cstdio>

#include "display_util.h"
#include "gm.h"
#include "machine.h"

using namespace test;
using namespace disp;
using Bytes4 = std::array<u8, 4>;

namespace {

class Vga : public Machine {};

TEST_F(Vga, Chain4WriteLandsInPlaneAndReadLoadsAllLatches) {
    // Power-on state: chain-4 on, all planes enabled.
    for (u32 o = 0x1234; o < 0x1238; ++o) vga_wr8(o, 0xA0 + (o & 3));
    EXPECT_EQ(vga_rd8(0x1236), 0xA2u);
    // The read loaded the latches from offset 0x1234 >> 2 of all four planes: a planar
    // latched copy stores them elsewhere.
    seq(4, 0x06);
    gc(5, 0x01);
    vga_wr8(0x0100, 0x00);
    EXPECT_EQ(get_planes(0x0100), (Bytes4{0xA0, 0xA1, 0xA2, 0xA3}));
    EXPECT_EQ(get_planes(0x1234 >> 2), (Bytes4{0xA0, 0xA1, 0xA2, 0xA3}));
}

TEST_F(Vga, Chain4WriteHonoursMapMask) {
    seq(2, 0x02);
    vga_wr8(0x10, 0x11);  // plane 0: masked
    vga_wr8(0x11, 0x22);  // plane 1
    EXPECT_EQ(vga_rd8(0x10), 0u);
    EXPECT_EQ(vga_rd8(0x11), 0x22u);
}

struct WriteCase {
    const char* name;
    u8 mode, seq2, gc0, gc1, gc3, gc8, v;
    Bytes4 latch, want;
};

// Each case loads the latches from a source offset, then writes at that same offset: a
// plane outside the map mask therefore keeps its latch byte.
const WriteCase kWrites[] = {
    {"mode0 plain", 0, 0x0F, 0, 0, 0, 0xFF, 0x5A, {0x11, 0x22, 0x33, 0x44}, {0x5A, 0x5A, 0x5A, 0x5A}},
    {"mode0 map mask", 0, 0x05, 0, 0, 0, 0xFF, 0x5A, {0x11, 0x22, 0x33, 0x44}, {0x5A, 0x22, 0x5A, 0x44}},
    {"mode0 set/reset fill 0", 0, 0x0F, 0x00, 0x0F, 0, 0xFF, 0xFF, {0x11, 0x22, 0x33, 0x44}, {0, 0, 0, 0}},
    {"mode0 set/reset 0101", 0, 0x0F, 0x05, 0x0F, 0, 0xFF, 0x00, {0x11, 0x22, 0x33, 0x44}, {0xFF, 0, 0xFF, 0}},
    {"mode0 partial enable", 0, 0x0F, 0x01, 0x03, 0, 0xFF, 0x5A, {0x11, 0x22, 0x33, 0x44}, {0xFF, 0, 0x5A, 0x5A}},
    {"mode0 bit mask 0F", 0, 0x0F, 0, 0, 0, 0x0F, 0x00, {0x12, 0x34, 0x56, 0x78}, {0x10, 0x30, 0x50, 0x70}},
    {"mode0 rotate 4", 0, 0x0F, 0, 0, 0x04, 0xFF, 0x12, {0, 0, 0, 0}, {0x21, 0x21, 0x21, 0x21}},
    {"mode0 rotate 1", 0, 0x0F, 0, 0, 0x01, 0xFF, 0x03, {0, 0, 0, 0}, {0x81, 0x81, 0x81, 0x81}},
    {"mode0 and", 0, 0x0F, 0, 0, 0x08, 0xFF, 0x3C, {0xFF, 0x0F, 0xF0, 0x00}, {0x3C, 0x0C, 0x30, 0x00}},
    {"mode0 or", 0, 0x0F, 0, 0, 0x10, 0xFF, 0x81, {0x00, 0x10, 0xFF, 0x42}, {0x81, 0x91, 0xFF, 0xC3}},
    {"mode0 xor inverts", 0, 0x0F, 0, 0, 0x18, 0xFF, 0xFF, {0x0F, 0xF0, 0x00, 0xAA}, {0xF0, 0x0F, 0xFF, 0x55}},
    {"mode0 xor set/reset", 0, 0x0F, 0x0F, 0x0F, 0x18, 0x0F, 0x00, {0x0F, 0xF0, 0x00, 0xAA}, {0x00, 0xFF, 0x0F, 0xA5}},
    {"mode1 copies latches", 1, 0x0F, 0x0F, 0x0F, 0x18, 0x00, 0x77, {0x12, 0x34, 0x56, 0x78}, {0x12, 0x34, 0x56, 0x78}},
    {"mode2 colour bits", 2, 0x0F, 0, 0, 0, 0xFF, 0x0A, {0x11, 0x22, 0x33, 0x44}, {0x00, 0xFF, 0x00, 0xFF}},
    {"mode2 bit mask F0", 2, 0x0F, 0, 0, 0, 0xF0, 0x0A, {0x11, 0x22, 0x33, 0x44}, {0x01, 0xF2, 0x03, 0xF4}},
    {"mode2 no rotate", 2, 0x0F, 0, 0, 0x03, 0xFF, 0x01, {0, 0, 0, 0}, {0xFF, 0, 0, 0}},
    {"mode2 xor", 2, 0x0F, 0, 0, 0x18, 0xFF, 0x03, {0x0F, 0x0F, 0x0F, 0x0F}, {0xF0, 0xF0, 0x0F, 0x0F}},
    {"mode3 set and clear", 3, 0x0F, 0x03, 0, 0, 0xF0, 0xCC, {0x0F, 0x0F, 0xFF, 0xFF}, {0xCF, 0xCF, 0x3F, 0x3F}},
    {"mode3 rotate", 3, 0x0F, 0x01, 0, 0x01, 0xFF, 0x81, {0x00, 0xFF, 0xFF, 0xFF}, {0xC0, 0x3F, 0x3F, 0x3F}},
    {"mode3 ignores function", 3, 0x0F, 0x0F, 0, 0x18, 0xFF, 0x0F, {0xF0, 0xF0, 0xF0, 0xF0}, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"mode3 bit mask 0", 3, 0x0F, 0x0F, 0, 0, 0x00, 0xFF, {0x12, 0x34, 0x56, 0x78}, {0x12, 0x34, 0x56, 0x78}},
    {"mode3 map mask", 3, 0x06, 0x00, 0, 0, 0xFF, 0xFF, {0x12, 0x34, 0x56, 0x78}, {0x12, 0x00, 0x00, 0x78}},
};

TEST_F(Vga, WriteModes) {
    planar_mode();
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.name);
        const u32 off = 0x2345;
        put_planes(off, c.latch);
        vga_rd8(off);  // loads the latches
        seq(2, c.seq2);
        gc(0, c.gc0);
        gc(1, c.gc1);
        gc(3, c.gc3);
        gc(8, c.gc8);
        gc(5, c.mode);
        vga_wr8(off, c.v);
        EXPECT_EQ(get_planes(off), c.want);
    }
}

TEST_F(Vga, LatchedCopyMovesFourPixelsPerByte) {
    planar_mode();
    put_planes(0x0010, {1, 2, 3, 4});
    put_planes(0x5870, {9, 9, 9, 9});
    gc(5, 0x41);
    seq(2, 0x0B);  // plane 2 excluded
    vga_wr8(0x5870, vga_rd8(0x0010));
    EXPECT_EQ(get_planes(0x5870), (Bytes4{1, 2, 9, 4}));
}

TEST_F(Vga, ReadModes) {
    planar_mode();
    put_planes(0x40, {0x01, 0x02, 0x04, 0x08});
    gc(4, 2);
    EXPECT_EQ(vga_rd8(0x40), 0x04u);
    gc(4, 0x07);  // only bits 0-1 select
    EXPECT_EQ(vga_rd8(0x40), 0x08u);

    gc(5, 0x48);  // read mode 1
    gc(7, 0x00);
    EXPECT_EQ(vga_rd8(0x40), 0xFFu);
    gc(7, 0x0F);
    gc(2, 0x00);
    EXPECT_EQ(vga_rd8(0x40), 0xF0u);  // the bits that are 0 in all four planes

    put_planes(0x41, {0xF1, 0xF2, 0xF4, 0xF8});
    gc(5, 0x48);
    gc(2, 0x0F);
    EXPECT_EQ(vga_rd8(0x41), 0xF0u);

    put_planes(0x42, {0xF0, 0x30, 0x55, 0xAA});
    gc(5, 0x48);
    gc(7, 0x03);
    gc(2, 0x01);
    EXPECT_EQ(vga_rd8(0x42), 0xC0u);  // plane 0 == 1 and plane 1 == 0; planes 2, 3 ignored
}

TEST_F(Vga, AccessorsRouteWordsByteByByteAscending) {
    planar_mode();
    put_planes(0x0100, {0x10, 0x11, 0x12, 0x13});
    put_planes(0x0101, {0x20, 0x21, 0x22, 0x23});
    gc(4, 1);
    EXPECT_EQ(RD16(0xA0100), 0x2111u);
    // The latches now hold offset 0x101, the higher byte of the word.
    gc(5, 0x41);
    WR8(0xA0300, 0);
    EXPECT_EQ(get_planes(0x0300), (Bytes4{0x20, 0x21, 0x22, 0x23}));
    // A word write stores the low byte first: with mode 0 and the map mask, both land.
    gc(5, 0x40);
    WR16(0xA0400, 0xBBAA);
    EXPECT_EQ(get_planes(0x0400), (Bytes4{0xAA, 0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(get_planes(0x0401), (Bytes4{0xBB, 0xBB, 0xBB, 0xBB}));
}

TEST_F(Vga, DacCursors) {
    vga_out(0x3C8, 10);
    EXPECT_EQ(vga_in(0x3C8), 10u);
    vga_out(0x3C9, 0x7F);
    vga_out(0x3C9, 0x01);
    vga_out(0x3C9, 0xC2);
    vga_out(0x3C9, 0x05);  // next colour, red
    EXPECT_EQ(vga_in(0x3C8), 11u);
    const u8* d = vga_dac();
    EXPECT_EQ(d[30], 0x3F);
    EXPECT_EQ(d[31], 0x01);
    EXPECT_EQ(d[32], 0x02);
    EXPECT_EQ(d[33], 0x05);

    dac_set(255, 1, 2, 3);
    vga_out(0x3C9, 4);  // wraps to colour 0
    EXPECT_EQ(d[0], 4);
    EXPECT_EQ(vga_in(0x3C8), 0u);

    // The read cursor runs by itself and wraps the same way.
    vga_out(0x3C7, 255);
    vga_out(0x3C8, 20);
    EXPECT_EQ(vga_in(0x3C9), 1u);
    EXPECT_EQ(vga_in(0x3C9), 2u);
    EXPECT_EQ(vga_in(0x3C9), 3u);
    EXPECT_EQ(vga_in(0x3C9), 4u);  // colour 0, red
    EXPECT_EQ(vga_in(0x3C8), 20u);
    EXPECT_EQ(vga_in(0x3C7), 3u);
}

TEST_F(Vga, PortIndexesAndUnmodelledPorts) {
    vga_out(0x3C4, 0xFA);  // index 2
    EXPECT_EQ(vga_in(0x3C4), 2u);
    EXPECT_EQ(vga_in(0x3C5), 0x0Fu);
    vga_out(0x3CE, 0x25);  // index 5
    EXPECT_EQ(vga_in(0x3CE), 5u);
    EXPECT_EQ(vga_in(0x3CF), 0x40u);
    gc(9, 0x12);
    EXPECT_EQ(vga_in(0x3CF), 0xFFu);
    vga_out(0x3D4, 0xF3);  // index 0x13
    EXPECT_EQ(vga_in(0x3D4), 0x13u);
    crtc(0x19, 0x55);
    EXPECT_EQ(vga_in(0x3D5), 0xFFu);
    crtc(0x18, 0x66);
    EXPECT_EQ(vga_in(0x3D5), 0x66u);
    EXPECT_EQ(vga_in(0x3CC), 0xE3u);
    for (u32 p : {0x3C0u, 0x3C1u, 0x3C2u, 0x3C6u, 0x3CAu, 0x3D0u, 0x3DFu}) EXPECT_EQ(vga_in(p), 0xFFu) << p;
}

TEST_F(Vga, RetraceStatus) {
    set_time(0.0135);  // phase 0.946
    EXPECT_EQ(vga_in(0x3DA), 9u);
    set_time(0.0130);  // phase 0.911
    EXPECT_EQ(vga_in(0x3DA), 0u);
}

TEST_F(Vga, StartAddressTakesEffectAtRetrace) {
    rt_out16(0x3D4, 0x120C, 0);
    rt_out16(0x3D4, 0x340D, 0);
    EXPECT_EQ(vga_get_start(), 0u);
    vga_retrace();
    EXPECT_EQ(vga_get_start(), 0x1234u);
    crtc(0x0D, 0x70);  // combines with the high byte held
    vga_retrace();
    EXPECT_EQ(vga_get_start(), 0x1270u);
    // Writes between two retraces: only the last counts.
    crtc(0x0C, 0x58);
    crtc(0x0C, 0x00);
    crtc(0x0D, 0x10);
    vga_retrace();
    EXPECT_EQ(vga_get_start(), 0x0010u);
}

TEST_F(Vga, ModeSet) {
    planar_mode();
    put_planes(0x100, {1, 2, 3, 4});
    dac_set(7, 10, 20, 30);
    gc(0, 0x05);
    gc(2, 0x03);
    gc(7, 0x0C);
    gc(3, 0x1B);
    gc(8, 0x0F);
    crtc(0x0C, 0x12);
    vga_retrace();
    vga_out(0x3C4, 3);
    vga_set_mode(0x13);
    EXPECT_EQ(vga_mode, 0x13);
    EXPECT_EQ(vga_get_start(), 0u);
    EXPECT_EQ(vga_dac()[21], 0);
    EXPECT_EQ(vga_in(0x3C4), 3u);  // indexes are kept
    auto reg = [](u32 port, u32 i) {
        vga_out(port, i);
        return vga_in(port + 1);
    };
    EXPECT_EQ(reg(0x3C4, 2), 0x0Fu);
    EXPECT_EQ(reg(0x3C4, 4), 0x0Eu);
    const u32 want_gc[9] = {0x05, 0, 0x03, 0, 0, 0x40, 0x05, 0x0C, 0xFF};
    for (u32 i = 0; i < 9; ++i) EXPECT_EQ(reg(0x3CE, i), want_gc[i]) << i;
    for (u32 i = 0; i < 25; ++i) {
        const u32 want = i == 0x09 ? 0x41 : i == 0x13 ? 0x28 : i == 0x14 ? 0x40 : i == 0x17 ? 0xA3 : 0;
        EXPECT_EQ(reg(0x3D4, i), want) << i;
    }
    seq(4, 0x06);
    EXPECT_EQ(get_planes(0x100), (Bytes4{0, 0, 0, 0}));
    // Another mode changes only the number.
    put_planes(0x100, {1, 2, 3, 4});
    vga_set_mode(3);
    EXPECT_EQ(vga_mode, 3);
    EXPECT_EQ(get_planes(0x100), (Bytes4{1, 2, 3, 4}));
}

TEST_F(Vga, AttributeAndCrtcWritesAreLoggedOnce) {
    for (u32 i = 0; i < 25; ++i) vga_out(0x3C0, i);
    crtc(0x11, 0x0E);
    crtc(0x11, 0x8E);
    crtc(0x0C, 0x12);
    crtc(0x0D, 0x34);
    crtc(0x13, 0x38);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], "attr 3c0 = 00");
    EXPECT_EQ(lines[19], "attr 3c0 = 13");
    EXPECT_EQ(lines[20], "crtc 11 = 0e");
    EXPECT_EQ(lines[21], "crtc 13 = 38");
}

TEST_F(Vga, RateReport) {
    set_env("BRAK_RATE", "1");
    crtc(0x0C, 0x58);
    set_time(0.5);
    vga_retrace();  // a flip
    set_time(1.0);
    vga_retrace();
    set_time(2.0);
    vga_retrace();  // the report: 1 flip and 3 retraces over 2 s
    set_time(3.0);
    vga_retrace();
    set_env("BRAK_RATE", nullptr);
    set_time(4.0);
    vga_retrace();  // the counts restart without a report
    EXPECT_EQ(log_lines(), std::vector<std::string>{"page flips 0.5/s (retraces 1.5/s)"});
}

TEST_F(Vga, DumpPalette) {
    dac_set(0, 1, 2, 3);
    dac_set(255, 61, 62, 63);
    const auto path = dir() / "pal.bin";
    vga_dump_pal(path.string().c_str());
    const auto bytes = read_file(path);
    ASSERT_EQ(bytes.size(), 768u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[767], 63);
    vga_dump_pal((dir() / "no" / "such" / "pal.bin").string().c_str());  // silently nothing
}

}  // namespace
