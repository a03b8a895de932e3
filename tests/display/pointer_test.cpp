// The smooth pointer: the takeover of the game's pointer routine and the drawing of the
// remembered sprite into presented frames.
#include <vector>

#include "dac.h"
#include "display_util.h"
#include "gm.h"
#include "machine.h"
#include "pointer.h"

using namespace test;
using namespace disp;

namespace {

constexpr u32 kBg = 0x00ABCDEF;  // the frame beneath the pointer
constexpr u16 kBankSeg = 0x3000;

// A sprite picture: -1 is a transparent (skipped) pixel.
using Picture = std::vector<std::vector<int>>;

// Encodes a picture as a Sprite: five header words, then the four column streams.
std::vector<u8> encode_sprite(const Picture& pic) {
    const int h = static_cast<int>(pic.size());
    const int w = static_cast<int>(pic[0].size());
    std::vector<u8> streams[4];
    for (int k = 0; k < 4; ++k) {
        auto& s = streams[k];
        for (int r = 0; r < h; ++r) {
            int x = k;
            while (x < w) {
                int n = 0;
                while (x + 4 * n < w && pic[r][x + 4 * n] < 0 && n < 128) ++n;
                if (x + 4 * n >= w) break;  // no row ends with a skip
                if (n) {
                    s.push_back(static_cast<u8>(256 - n));
                    x += 4 * n;
                    continue;
                }
                std::vector<u8> run;
                while (x < w && pic[r][x] >= 0 && run.size() < 127) {
                    run.push_back(static_cast<u8>(pic[r][x]));
                    x += 4;
                }
                s.push_back(static_cast<u8>(run.size()));
                s.insert(s.end(), run.begin(), run.end());
            }
            s.push_back(0);
        }
    }
    const u32 off1 = static_cast<u32>(streams[0].size());
    const u32 off2 = off1 + static_cast<u32>(streams[1].size());
    const u32 off3 = off2 + static_cast<u32>(streams[2].size());
    std::vector<u8> out;
    for (u32 v : {static_cast<u32>(w), static_cast<u32>(h), off3, off2, off1}) {
        out.push_back(static_cast<u8>(v));
        out.push_back(static_cast<u8>(v >> 8));
    }
    for (auto& s : streams) out.insert(out.end(), s.begin(), s.end());
    return out;
}

class Pointer : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        pointer_reset();
        use_data_segment();
        for (u32 v = 0; v < 256; ++v) dac_set(v, v & 63, (v >> 2) & 63, 63 - (v & 63));
        set_mouse(152, 92);
        set_limits(0, 319, 0, 199);
        WR8(data_lin(0x2C0A), 1);  // pointer_object state: visible
        WR8(data_lin(0x2C0B), 3);  // frame 3
        WR16(data_lin(0x2C29), kBankSeg);
        // Frame 3 of the bank lies 0x10 paragraphs in.
        WR16((kBankSeg << 4) + 6, 0x10);
        put_sprite(Picture{
            {1, 2, 3, -1, 5},
            {6, 0, -1, -1, 9},
            {10, 11, 12, 13, 14},
        });
    }

    void put_sprite(const Picture& pic) {
        const auto bytes = encode_sprite(pic);
        for (size_t i = 0; i < bytes.size(); ++i) MEM[kSprite + i] = bytes[i];
    }
    static void set_mouse(int x, int y) {
        WR16(data_lin(0x9912), static_cast<u32>(x));
        WR16(data_lin(0x9914), static_cast<u32>(y));
    }
    static void set_limits(int x0, int x1, int y0, int y1) {
        WR16(data_lin(0x9916), static_cast<u32>(x0));
        WR16(data_lin(0x9918), static_cast<u32>(x1));
        WR16(data_lin(0x991A), static_cast<u32>(y0));
        WR16(data_lin(0x991C), static_cast<u32>(y1));
    }

    // The game's call of 1:E9D8 with AX = x, BX = y, ES = page, returning to ret.
    void ask(int x, int y, u16 page = 0xA001, u16 ret = 0xEB33) {
        cpu.r[R_AX] = static_cast<u16>(x);
        cpu.r[R_BX] = static_cast<u16>(y);
        rt_load_seg(SR_ES, page);
        call(gm_01_e9d8, ret);
    }

    std::vector<u32> draw(u32 start = 0x0010, int scale = 1) {
        std::vector<u32> f(static_cast<size_t>(64000 * scale * scale), kBg);
        pointer_draw(f.data(), scale, start, vga_dac());
        return f;
    }

    static bool blank(const std::vector<u32>& f) { return std::count(f.begin(), f.end(), kBg) == std::ssize(f); }
    static u32 col(int v) { return dac_rgb(vga_dac(), static_cast<u32>(v)); }

    // Checks that the frame shows the setup's sprite with its top-left corner at (x, y)
    // and nothing else.
    static void expect_sprite_at(const std::vector<u32>& f, int x, int y) {
        const Picture pic{{1, 2, 3, -1, 5}, {6, 0, -1, -1, 9}, {10, 11, 12, 13, 14}};
        int drawn = 0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c) {
                const int sx = x + c, sy = y + r;
                if (sx < 0 || sx > 319 || sy < 0 || sy > 199) continue;
                const u32 want = pic[r][c] < 0 ? kBg : col(pic[r][c]);
                ASSERT_EQ(f[sy * 320 + sx], want) << "sprite pixel " << c << "," << r;
                drawn += pic[r][c] >= 0;
            }
        EXPECT_EQ(64000 - std::count(f.begin(), f.end(), kBg), drawn);
    }

    static constexpr u32 kSprite = (kBankSeg + 0x10) << 4;
};

TEST_F(Pointer, ScreenUpdateCallIsTakenOver) {
    vga_set_mode(0x13);
    WR16(code_lin(0xEACF), 0xA001);
    WR16(code_lin(0xEAD3), 0xA587);
    const u32 sp = cpu.r[R_SP];
    cpu.cf = 1;
    ask(100, 50);
    EXPECT_EQ(cpu.r[R_SP], sp);  // the return removed the return offset
    EXPECT_EQ(cpu.r[R_AX] & 0xFFFF, 100u);
    EXPECT_EQ(cpu.r[R_BX] & 0xFFFF, 50u);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(RD16(code_lin(0xEACF)), 0u);
    EXPECT_EQ(RD16(code_lin(0xEAD3)), 0xA587u);
    for (u32 o = 0; o < 0x10000; o += 97) ASSERT_EQ(vga_rd8(o), 0u);  // video memory untouched
    expect_sprite_at(draw(), 100, 50);
}

TEST_F(Pointer, RoomRedrawCallOnTheOtherPage) {
    WR16(code_lin(0xEAD3), 0xA587);
    ask(20, 30, 0xA587, 0x5209);
    EXPECT_EQ(RD16(code_lin(0xEAD3)), 0u);
    expect_sprite_at(draw(0x5870), 20, 30);
}

TEST_F(Pointer, HiddenPointerStillEmptiesTheSave) {
    ask(100, 50);
    WR8(data_lin(0x2C0A), 0);
    WR16(code_lin(0xEAD3), 0xA587);
    const u32 sp = cpu.r[R_SP];
    ask(100, 50, 0xA587);
    EXPECT_EQ(cpu.r[R_SP], sp);
    EXPECT_EQ(RD16(code_lin(0xEAD3)), 0u);
    EXPECT_TRUE(blank(draw()));
}

TEST_F(Pointer, OtherCallersRunTheGameRoutine) {
    ask(100, 50);
    // The panel's call: the game's own routine runs in its place, saving the block under
    // the pointer and recording it for the page, and the smooth pointer goes off.
    WR16(code_lin(0x0000), kData);   // game_ds and the save block of page 0xA001, as in the
    WR16(code_lin(0xE9D4), 0xAFF6);  // game image
    EXPECT_EQ(exit_code_of([&] { ask(100, 50, 0xA001, 0xDC14); }), -1);
    EXPECT_EQ(RD16(code_lin(0xEACF)), 0xA001u);
    EXPECT_EQ(RD16(code_lin(0xEACD)), 50u * 112 + 100 / 4);
    EXPECT_TRUE(blank(draw()));
}

struct MouseCase {
    const char* name;
    int pend_x, pend_y;
    int x_min, x_max, y_min, y_max;
    int dx, dy;  // expected move of the drawn pointer
};

TEST_F(Pointer, FollowsUnreadMotionWithinTheGamesLimits) {
    const MouseCase cases[] = {
        {"no motion", 0, 0, 0, 319, 0, 199, 0, 0},
        {"half the mickeys", 10, 20, 0, 319, 0, 199, 5, 10},
        {"truncation toward zero", -3, 3, 0, 319, 0, 199, -1, 1},
        {"upper limits", 100, 100, 0, 160, 0, 95, 8, 3},
        {"lower limits", -400, -400, 150, 319, 90, 199, -2, -2},
        {"min above max gives max", -10, 0, 170, 160, 0, 199, 8, 0},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_limits(c.x_min, c.x_max, c.y_min, c.y_max);
        mmick_x = mmick_y = 0;
        ask(40, 60);
        mmick_x = c.pend_x;
        mmick_y = c.pend_y;
        expect_sprite_at(draw(), 40 + c.dx, 60 + c.dy);
    }
    // Once the game has read the motion, its own position and the drawn one agree.
    set_limits(0, 319, 0, 199);
    mmick_x = mmick_y = 0;
    ask(40, 60);
    mmick_x = 8;
    set_mouse(156, 92);  // the game read the motion
    mmick_x = 0;
    expect_sprite_at(draw(), 44, 60);
}

struct StartCase {
    const char* name;
    u16 page;
    u32 start;
    int dx, dy;
};

TEST_F(Pointer, CorrectsForTheStartInEffect) {
    const StartCase cases[] = {
        {"own page", 0xA001, 0x0010, 0, 0},
        {"screen shake", 0xA001, 0x0010 + 224, 0, -2},
        {"other page shown", 0xA001, 0x5870, 0, 0},
        {"other page shown, back", 0xA587, 0x0010, 0, 0},
        {"room slide", 0xA001, 0x0013, -12, 0},
        {"slide and shake", 0xA587, 0x5870 + 112 + 2, -8, -1},
        {"start before the page (a slide to the right)", 0xA001, 0x0008, 32, 0},
        {"before the page and shaken", 0xA587, 0x5870 + 224 - 8, 32, -2},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        ask(100, 50, c.page);
        expect_sprite_at(draw(c.start), 100 + c.dx, 50 + c.dy);
    }
    // 8 bytes before the page, from x = 300: 32 pixels right, past the screen's right edge.
    ask(300, 50);
    EXPECT_TRUE(blank(draw(0x0008)));
    const auto f = draw(0x0008);
    EXPECT_EQ(std::count(f.begin(), f.end(), kBg), 64000);
}

TEST_F(Pointer, ClipsAtTheScreenEdges) {
    for (auto [x, y] : {std::pair{-2, 10}, std::pair{317, 10}, std::pair{100, -1}, std::pair{100, 198}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        ask(x, y);
        expect_sprite_at(draw(), x, y);
    }
}

TEST_F(Pointer, DoubleSizeOnTheHdFrame) {
    ask(100, 50);
    const auto f = draw(0x0010, 2);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(f[(100 + j) * 640 + 200 + i], col(1));       // sprite pixel (0, 0)
            EXPECT_EQ(f[(102 + j) * 640 + 202 + i], col(0));       // (1, 1): colour 0 is drawn
            EXPECT_EQ(f[(102 + j) * 640 + 204 + i], kBg);          // (2, 1): skipped
            EXPECT_EQ(f[(104 + j) * 640 + 208 + i], col(14));      // (4, 2)
        }
    EXPECT_EQ(640 * 400 - std::count(f.begin(), f.end(), kBg), 12 * 4);
}

TEST_F(Pointer, VanishesAfter700IdleDraws) {
    ask(100, 50);
    std::vector<u32> f(64000, kBg);
    for (int i = 0; i < 699; ++i) pointer_draw(f.data(), 1, 0x10, vga_dac());
    expect_sprite_at(draw(), 100, 50);  // the 700th
    EXPECT_TRUE(blank(draw()));
    ask(100, 50);
    expect_sprite_at(draw(), 100, 50);
    pointer_hide();
    EXPECT_TRUE(blank(draw()));
}

TEST_F(Pointer, BothDrawsOfAnHdFrameCountAsIdle) {
    ask(100, 50);
    std::vector<u32> small(64000, kBg), big(256000, kBg);
    for (int i = 0; i < 349; ++i) {
        pointer_draw(small.data(), 1, 0x10, vga_dac());
        pointer_draw(big.data(), 2, 0x10, vga_dac());
    }
    expect_sprite_at(draw(), 100, 50);  // the 699th and 700th draws
    EXPECT_FALSE(blank(draw(0x10, 2)));
    EXPECT_TRUE(blank(draw()));
}

TEST_F(Pointer, SpriteWidthLimitsAndRowsWithoutEnd) {
    // Bytes beyond the sprite's width are not drawn.
    MEM[kSprite] = 4;
    ask(100, 50);
    auto f = draw();
    EXPECT_EQ(f[50 * 320 + 104], kBg);
    EXPECT_EQ(f[52 * 320 + 103], col(13));
    for (u32 w : {0u, 65u}) {
        MEM[kSprite] = static_cast<u8>(w);
        EXPECT_TRUE(blank(draw())) << w;
    }
    // Height 2 of a sprite whose stream 0 rows never end: each row stops after 64 control
    // bytes and the next row begins at the byte after them.
    const u8 hdr[10] = {1, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    for (u32 i = 0; i < 10; ++i) MEM[kSprite + i] = hdr[i];
    for (u32 i = 0; i < 64; ++i) MEM[kSprite + 10 + i] = 0xFF;  // 64 skips of one column
    MEM[kSprite + 74] = 1;                                      // row 1: one pixel
    MEM[kSprite + 75] = 7;
    MEM[kSprite + 76] = 0;
    ask(100, 50);
    f = draw();
    EXPECT_EQ(f[51 * 320 + 100], col(7));
}

TEST_F(Pointer, BankSegmentSumWrapsTo16Bits) {
    // Bank 0xFFFF with a table word of 1: the sprite lies at segment 0x0000, not 0x10000.
    WR16(data_lin(0x2C29), 0xFFFF);
    MEM[0xFFFF6] = 0x01;
    MEM[0xFFFF7] = 0x00;
    const auto bytes = encode_sprite(Picture{{1, 2, 3, -1, 5}, {6, 0, -1, -1, 9}, {10, 11, 12, 13, 14}});
    for (size_t i = 0; i < bytes.size(); ++i) MEM[i] = bytes[i];
    ask(100, 50);
    expect_sprite_at(draw(), 100, 50);
}

TEST_F(Pointer, StreamsStopAtTheEndOfMemory) {
    // A sprite in the last paragraph below 1 MB whose streams run on, in literal runs of
    // 127 bytes, to the end of emulated memory (the sanitizers see any read past it).
    WR16(data_lin(0x2C29), 0xFFFF);
    MEM[0xFFFF6] = 0;
    MEM[0xFFFF7] = 0;
    const u8 hdr[10] = {8, 0, 64, 0, 0, 0, 0, 0, 0, 0};
    for (u32 i = 0; i < 10; ++i) MEM[0xFFFF0 + i] = hdr[i];
    for (u32 a = 0xFFFFA; a < MEM_SIZE; ++a) MEM[a] = 0x7F;
    ask(0, 0);
    const auto f = draw();
    // Each row takes 64 runs (8192 bytes): rows 0 to 15 fit, row 16 would run past the end.
    EXPECT_EQ(f[0], col(0x7F));
    EXPECT_EQ(f[15 * 320 + 7], col(0x7F));
    EXPECT_EQ(f[16 * 320], kBg);
}

TEST_F(Pointer, DiagnosticLines) {
    set_env("BRAK_PTR", "1");
    for (int i = 0; i < 25; ++i) ask(100, 50);
    mmick_x = -3;
    draw();
    set_env("BRAK_PTR", nullptr);
    draw();
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "e9d8 ret eb33 es a001 vis 1");
    EXPECT_EQ(lines[20], "ptr live 151,92 game 152,92 pend -3,0 draw 99,50");
}

}  // namespace
