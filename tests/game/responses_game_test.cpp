// Room 3 of the synthetic game, as the responses' road through it reads it: its template list
// (the FD object, then object 15 of class 1 beside the new game's place), the interaction
// command in slot 2 listing object 15 in slot 1, the dispatch's row for it reaching 1:9A48, and
// the streams that response starts; the random draw's outcome words.
#include "game_run.h"

using namespace test;
using namespace gm;

namespace {

u16 w(u32 lin) { return static_cast<u16>(RD16(lin)); }
u8 b(u32 lin) { return static_cast<u8>(RD8(lin)); }

constexpr u16 kRecord3 = 0x2C0A + 3 * 33;

class ResponseGame : public GameRun {
protected:
    // The start-up and the title, then the menu's new game in room 3, which ends at the intro
    // until it is built; the banks and the panel picture are loaded by then.
    void start_up() {
        synthetic::Options opt;
        opt.input_device = 0;
        opt.start_room = 3;
        write_game(opt);
        load_image(opt);
        key_at(60, 0x39);
        key_at(200, 0x1C, 20);
        run(gm_01_001a, 400);
        host.max_frames = 0;
        dos_quit = 0;
        ASSERT_NE(w(code_lin(0xD57A)), 0) << "the icon bank";
        rt_load_seg(SR_DS, kData);
        rt_load_seg(SR_ES, kData);
    }
    // Records 2 and 3 from room 3's list as the room's set-up makes them (its frame sizes from
    // ROOM3.BNK, 16 x 16), the player where the new game puts it, 16 x 32.
    static void set_up_room3() {
        const u16 list = w(data_lin(0x53B5 + 2 * 3));
        for (int k = 0; k < 2; ++k) {
            const u16 t = static_cast<u16>(list + 9 * k), rec = static_cast<u16>(0x2C0A + 33 * (2 + k));
            const u16 block = w(data_lin(t + 7));
            WR8(data_lin(rec), b(data_lin(t + 1)));
            WR8(data_lin(rec + 1), b(data_lin(t + 2)));
            WR16(data_lin(rec + 2), w(data_lin(t + 3)));
            WR16(data_lin(rec + 4), w(data_lin(t + 5)));
            WR16(data_lin(rec + 6), 16);
            WR16(data_lin(rec + 8), 16);
            WR16(data_lin(rec + 14), w(data_lin(block + 4)));
            for (int c = 0; c < 3; ++c) {
                WR16(data_lin(rec + 16 + 5 * c), w(data_lin(block + 6 + 4 * c)));
                WR8(data_lin(rec + 19 + 5 * c), b(data_lin(block + 8 + 4 * c)));
                WR8(data_lin(rec + 20 + 5 * c), b(data_lin(block + 9 + 4 * c)));
            }
        }
        const u16 player = 0x2C0A + 33;
        WR8(data_lin(player), 1);
        WR16(data_lin(player + 2), 60);
        WR16(data_lin(player + 4), 140);
        WR16(data_lin(player + 6), 16);
        WR16(data_lin(player + 8), 32);
        WR16(data_lin(0xB638), 0xFFFF);  // no first object
    }
};

TEST_F(ResponseGame, Room3ListsObject15AndItsResponseStartsItsStreams) {
    start_up();
    EXPECT_EQ(w(data_lin(0x7480)), 3) << "a new game in room 3";
    EXPECT_EQ(w(data_lin(0xB686 + 2 * 2)), 0xE05B) << "the interaction command in slot 2";
    const u16 list = w(data_lin(0x53B5 + 2 * 3));
    EXPECT_EQ(b(data_lin(list + 18)), 0xFF) << "two templates";
    EXPECT_EQ(w(data_lin(w(data_lin(list + 7)) + 6)), 0x7B40) << "the first is room 2's FD object";
    set_up_room3();
    EXPECT_EQ(w(data_lin(kRecord3 + 14)), 15);
    EXPECT_EQ(b(data_lin(0x524D + 2 * 15)) & 0x01, 1) << "class 1";
    // The interaction command: slot 0 the inventory switch, slot 1 object 15 (panel id 41).
    BX = 2;
    call(gm_01_e05b);
    EXPECT_EQ(w(data_lin(0xB634)), 2) << "interaction_kind";
    EXPECT_EQ(w(data_lin(0xB620)), 0);
    EXPECT_EQ(w(data_lin(0xB622)), 15 + 26);
    EXPECT_EQ(w(data_lin(0xB624)), 0xFFFF) << "the FD object is listed nowhere";
    // Slot 1 chosen: the dispatch's row for object 15 leads to 1:9A48, which accepts and walks
    // the player to 16 left of and 24 below record 3's corner.
    static std::vector<u16> walks;
    walks.clear();
    rt_standin = [](fn f) {
        if (f != gm_01_0f5f) return false;
        walks.push_back(SI);
        WR16(ds(0x359A), 9);
        AX = 9;
        ret_near();
        return true;
    };
    BX = 1;
    call(gm_01_3b53, 0xDE2D);
    rt_standin = nullptr;
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(walks, (std::vector<u16>{0x1A36}));
    const synthetic::ResponseProbes p = synthetic::response_probes();
    EXPECT_EQ(w(data_lin(0x1A38)), 70 - 16);
    EXPECT_EQ(w(data_lin(0x1A3A)), 156 + 24);
    EXPECT_EQ(p.player.x, 70 - 16 - 8 + 1 + 7);
    EXPECT_EQ(w(data_lin(0x35C7)), 5) << "score";
    // The streams it started, as the image holds them: record 3 shows frame 1 after 15 ticks and
    // stands still; the player's arrival shows its frame, takes up FD and stands still.
    EXPECT_EQ(w(data_lin(kRecord3 + 16)), 0x9B21);
    EXPECT_EQ(b(data_lin(kRecord3 + 19)), 15);
    EXPECT_EQ(bytes(data_lin(0x9B21), 2), (std::vector<u8>{0x01, 0x7C}));
    EXPECT_EQ(bytes(data_lin(0x9B26), 2), (std::vector<u8>{0x00, 0x7C}));
    EXPECT_EQ(bytes(data_lin(0x9B2B), 2), (std::vector<u8>{0x00, 0x7C}));
    EXPECT_EQ(w(data_lin(0x0AD7)), 0x9AA1);
    EXPECT_EQ(w(data_lin(0x0ADC)), 0x9AB2);
    EXPECT_EQ(bytes(data_lin(0x9AA1), 3), (std::vector<u8>{0x1D, 0xFD, 0x7C}));
    EXPECT_EQ(bytes(data_lin(0x9AB2), 2), (std::vector<u8>{0x00, 0x7C}));
}

TEST_F(ResponseGame, TheDrawsOutcomeWords) {
    load_image();
    const u16 want[6] = {0xB803, 0xB815, 0xB822, 0xB829, 0xB83A, 0xB84B};
    for (int v = 0; v < 6; ++v) {
        EXPECT_EQ(w(code_lin(0xB7F7 + 2 * static_cast<u32>(v))), want[v]) << v;
        EXPECT_NE(find_fn(want[v]), nullptr) << v;
    }
}

}  // namespace
