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
u8 icon_colour(int n) { return static_cast<u8>(192 + (n * 5 + 3) % 64); }

TEST_F(PanelGame, CommandIconsAndTheInventory) {
    start_up();
    EXPECT_EQ(w(code_lin(0xD57E)), 0xAEF6);
    call(gm_01_de96);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(strip_pixel(32 * i + 6, 6), icon_colour(i)) << "slot " << i;
        EXPECT_EQ(strip_pixel(32 * i + 16, 31), 4u) << "the panel picture's band under slot " << i;
        const u32 handler = i == 0             ? 0xDFD3
                            : i == 3           ? 0xDFFC
                            : i == 5           ? 0xE325
                            : i == 6           ? 0xE793
                            : i == 2 || i == 7 ? 0xE05B
                            : i == 9           ? 0xE160
                                               : 0xE15E;
        EXPECT_EQ(RD16(data_lin(0xB60C + 2 * static_cast<u32>(i))), handler) << "slot " << i;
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

// Room 2's zones as the zone test reads them: the player's foot band at the points make_game
// gives to click gives the exit to room 0 and the end zone; the event zone of id 5 is passed over.
TEST_F(PanelGame, Room2Zones) {
    const std::vector<synthetic::ZoneRec> zones = synthetic::room2_zones();
    const u16 seg = 0x3800;
    for (size_t i = 0; i < zones.size(); ++i) {
        const synthetic::ZoneRec& z = zones[i];
        const u32 at = (u32{seg} << 4) + 10 * static_cast<u32>(i);
        WR8(at, z.type);
        WR8(at + 1, z.id);
        WR16(at + 2, static_cast<u16>(z.x1));
        WR16(at + 4, static_cast<u16>(z.y1));
        WR16(at + 6, static_cast<u16>(z.x2));
        WR16(at + 8, static_cast<u16>(z.y2));
    }
    WR16(code_lin(0x0018), seg);
    WR16(data_lin(0x0DF0), static_cast<u16>(zones.size()));
    WR8(data_lin(0x18F4), 0xFF);  // block_rect: an id that reads as nothing
    const struct {
        s16 foot_x, foot_y;
        u16 ax, bl;
    } cases[] = {{7, 199, 2, 2}, {159, 180, 8, 3}, {159, 199, 0, 0}, {311, 199, 4, 0}, {80, 180, 0, 0}};
    for (const auto& k : cases) {
        // The band of a player 20 x 40 whose foot point (its left edge, the row below it) a walk
        // to the point took to (foot_x, foot_y), as the frame loop makes it: the dispatch part's
        // event zone 3 decides in rows 176 to 180, the event zone 5 around it is passed over.
        AX = static_cast<u16>(k.foot_x + 6);
        BX = static_cast<u16>(k.foot_y - 4);
        CX = static_cast<u16>(k.foot_x + 20 - 1 - 6);
        DX = static_cast<u16>(k.foot_y - 1);
        call(gm_01_254a);
        EXPECT_EQ(static_cast<u16>(AX), k.ax) << k.foot_x << "," << k.foot_y;
        if (k.ax) {
            EXPECT_EQ(BL, k.bl) << k.foot_x;
        }
    }
    EXPECT_EQ(w(data_lin(0x7482 + 2 * 2)), 0) << "exit 2 leads into room 0";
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
