// The icon panel on the synthetic game, after its start-up has loaded the icon bank and the
// panel picture: the command icons 0 to 9 in the strip, command 0's inventory with the two
// items' icons, the score boxes' digit fields, and the new game's start room.
#include "game_run.h"
#include "vga.h"

using namespace test;
using namespace gm;

namespace {

u16 w(u32 lin) { return static_cast<u16>(RD16(lin)); }

constexpr u32 kStripBase = 0xEF60;  // panel_strip_seg 0xAEF6

// A pixel of the strip area, read through the planes without touching the latches' use.
u8 strip_pixel(int x, int y) {
    vga_out(0x3CE, 4);
    vga_out(0x3CF, static_cast<u32>(x) & 3);
    return static_cast<u8>(vga_rd8(kStripBase + 112 * static_cast<u32>(y) + (static_cast<u32>(x) >> 2)));
}

class PanelGame : public GameRun {
protected:
    // The start-up and the title, then the menu's new game, which ends at the intro until it
    // is built; the banks and the panel picture are loaded by then.
    void start_up() {
        synthetic::Options opt;
        opt.input_device = 0;
        write_game(opt);
        load_image();
        key_at(60, 0x39);
        key_at(200, 0x1C, 20);
        run(gm_01_001a, 400);
        host.max_frames = 0;  // no frame limit for the calls that follow, and no quit left
        dos_quit = 0;         // by the missing intro
        ASSERT_NE(w(var::icon_bank_seg), 0);
        ASSERT_NE(w(var::panel_picture_seg), 0);
        WR8(var::record_dirty, 0);
        rt_load_seg(SR_DS, kData);
        rt_load_seg(SR_ES, kData);
    }
};

// Icon n's colour (as the synthetic icon bank paints it) inside its frame.
u8 icon_colour(int n) { return static_cast<u8>(192 + (n * 5) % 64); }

TEST_F(PanelGame, CommandIconsAndTheInventory) {
    start_up();
    EXPECT_EQ(w(code_lin(0xD57E)), 0xAEF6);
    call(gm_01_de96);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(strip_pixel(32 * i + 6, 6), icon_colour(i)) << "slot " << i;
        EXPECT_EQ(strip_pixel(32 * i + 16, 31), 4u) << "the panel picture's band under slot " << i;
        EXPECT_EQ(RD16(data_lin(0xB60C + 2 * static_cast<u32>(i))), i == 0 ? 0xDFD3u : i == 9 ? 0xE160u : 0xE15Eu);
    }
    // Command 0: the inventory, items 175 and 177, shown with icons 26 and 27.
    BX = 0;
    SI = 0;
    call(gm_01_dfd3);
    EXPECT_EQ(RD16(data_lin(0xB620)), 201u);
    EXPECT_EQ(RD16(data_lin(0xB622)), 203u);
    EXPECT_EQ(RD16(data_lin(0xB624)), 0xFFFFu);
    EXPECT_EQ(strip_pixel(6, 6), icon_colour(26));
    EXPECT_EQ(strip_pixel(38, 6), icon_colour(27));
    EXPECT_EQ(strip_pixel(70, 6), 5u) << "slot 2 empty: the panel picture";
}

// Command 9: the score's two fields lie in the texts of the two score boxes.
TEST_F(PanelGame, ScoreBoxes) {
    start_up();
    WR16(data_lin(0x35C7), 239);
    static std::vector<std::string> texts;
    texts.clear();
    rt_standin = [](fn f) {
        if (f != gm_01_d623) return false;
        std::string t;
        for (u16 i = 4; i < 64; ++i) {
            const u8 c = static_cast<u8>(RD8(ds(SI + i)));
            if (c == 0xFE) break;
            t += c == 0xFF ? '/' : static_cast<char>(c);
        }
        texts.push_back(t);
        cpu.cf = 0;
        ret_near();
        return true;
    };
    call(gm_01_e160);
    rt_standin = nullptr;
    EXPECT_EQ(texts, (std::vector<std::string>{"SCORE, OUT OF 478 POINTS:/239.", "THAT IS A SHARE/ 50 OF 100."}));
}

// make_game --room N: a new game's room is the word at DS:0x7480.
TEST_F(PanelGame, StartRoomOption) {
    synthetic::Options opt;
    opt.start_room = 2;
    load_image(opt);
    EXPECT_EQ(w(data_lin(0x7480)), 2);
    load_image();
    EXPECT_NE(w(data_lin(0x7480)), 2);
}

}  // namespace
