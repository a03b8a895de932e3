// The two title pictures and the title menu on the synthetic game: the first title's wait and
// its time-out in every input mode, the second title on the shown page, and the menu's
// choices by key, click and Esc: a new game begins the intro.
#include "game_run.h"
#include "vga.h"

using namespace test;
using namespace gm;

namespace {

u16 w(u32 lin) { return static_cast<u16>(RD16(lin)); }

class Title : public GameRun {
protected:
    void start(u8 input) {
        synthetic::Options opt;
        opt.input_device = input;
        write_game(opt);
        host_reset();
        host_log_reset();  // closed first: Windows removes no open file
        std::filesystem::remove(dir() / "brackwold.log");
        load_image();
    }
    static std::vector<u8> dac() { return std::vector<u8>(vga_dac(), vga_dac() + 768); }
    static std::vector<u8> screen() {
        std::vector<u8> s(320 * 200);
        vga_frame_idx(s.data());
        return s;
    }
};

// Without input the first title stays for 2100 retraces, also with the mouse or the joystick
// chosen (their reads change CX; the pass count is kept across them).
TEST_F(Title, FirstTitleTimesOutInEveryInputMode) {
    for (u8 input : {1, 2, 0}) {
        start(input);
        EXPECT_EQ(run(gm_01_001a, 2080), 0);
        EXPECT_EQ(dac(), synthetic::title_palette(1)) << "input " << int(input) << ": still waiting";
        start(input);
        EXPECT_EQ(run(gm_01_001a, 2250), 0);
        EXPECT_EQ(dac(), synthetic::title_palette(2)) << "input " << int(input) << ": the second title";
    }
}

TEST_F(Title, KeyEndsTheWaitAndTheSecondTitleStays) {
    start(1);
    key_at(60, 0x39);
    EXPECT_EQ(run(gm_01_001a, 200), 0);
    EXPECT_EQ(dac(), synthetic::title_palette(2));
    EXPECT_EQ(bytes(var::palette, 768), synthetic::title_palette(2));
    EXPECT_EQ(screen(), synthetic::title_pixels(2));
    EXPECT_EQ(vga_get_start(), 0x0010u);  // the page drawn, then draw_page swapped
    EXPECT_EQ(w(var::draw_page), 0xA587);
    EXPECT_EQ(block(w(var::picture_buffer_seg)), nullptr);  // freed
    EXPECT_EQ(RD8(var::key_last), 0xFFu);
    EXPECT_EQ(RD8(var::record_dirty), 0u);
}

TEST_F(Title, MenuChoices) {
    struct Case {
        const char* what;
        u8 input;
        int key;    // scan code, or -1 left click, -2 right click
        u16 leads;  // the entry it leads to (0: the menu goes on waiting)
    };
    const Case cases[] = {
        {"enter, mouse", 1, 0x1C, 0x28b2},  {"esc, mouse", 1, 0x01, 0xe19f},      {"left click", 1, -1, 0x28b2},
        {"right click", 1, -2, 0xe19f},     {"enter, joystick", 2, 0x1C, 0x28b2}, {"esc, keyboard", 0, 0x01, 0xe19f},
        {"click, keyboard only", 0, -1, 0}, {"click, joystick", 2, -2, 0},
    };
    // Whether the restore panel was entered; without a SaveFile it goes on into a new game.
    static bool restore_panel;
    rt_standin = [](fn f) {
        if (f == gm_01_e19f) restore_panel = true;
        return false;
    };
    for (const Case& c : cases) {
        start(c.input);
        restore_panel = false;
        key_at(60, 0x39);
        if (c.key >= 0)
            key_at(200, c.key, 20);
        else
            click_at(200, c.key == -2);
        EXPECT_EQ(run(gm_01_001a, 300), 0) << c.what;
        EXPECT_EQ(restore_panel, c.leads == 0xe19f) << c.what;
        if (!c.leads) {
            EXPECT_EQ(dac(), synthetic::title_palette(2)) << c.what;
            continue;
        }
        // The intro has begun: its rows of 80 bytes, its picture buffer, the menu's key forgotten.
        vga_out(0x3D4, 0x13);
        EXPECT_EQ(vga_in(0x3D5), 0x28u) << c.what;
        const Blk* buffer = block(w(var::picture_buffer_seg));
        ASSERT_NE(buffer, nullptr) << c.what;
        EXPECT_EQ(buffer->size, 0x1001) << c.what;
        EXPECT_EQ(RD8(var::key_last), 0xFFu) << c.what;
    }
    rt_standin = nullptr;
}

// A picture whose header claims more than the picture buffer holds is not unpacked; the title
// goes on with the bytes as read.
TEST_F(Title, OversizedPictureHeaderIsRefused) {
    std::vector<u8> pic = data_file("TTL1.PIC");
    pic[4] = 0, pic[5] = 0x01, pic[6] = 0x86, pic[7] = 0xA0;  // 100000 bytes unpacked
    write_data("TTL1.PIC", pic);
    host_reset();
    load_image();
    key_at(60, 0x39);
    EXPECT_EQ(run(gm_01_001a, 50), 0);
    EXPECT_EQ(bytes(static_cast<u32>(w(var::picture_buffer_seg)) << 4, 8),
              std::vector<u8>(pic.begin(), pic.begin() + 8));
    host_reset();
    load_image();
    key_at(60, 0x39);
    EXPECT_EQ(run(gm_01_001a, 200), 0);
    EXPECT_EQ(screen(), synthetic::title_pixels(2));
}

}  // namespace
