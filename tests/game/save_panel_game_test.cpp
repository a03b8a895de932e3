// The save and load panels on the synthetic game, with its own texts, key table and font: the
// icon panel's save command names slot 2 "AB" from the keys, and the title menu's Esc lists the
// SaveFile and reads slot 2 back, as far as the room loader that enters the saved room.
#include "dosrt.h"
#include "game_run.h"
#include "vga.h"

using namespace test;
using namespace gm;

namespace {

u16 w(u32 lin) { return static_cast<u16>(RD16(lin)); }

constexpr u32 kRegion = data_lin(0x2C0A);
constexpr u8 kEsc = 0x01, kEnter = 0x1C, kDown = 0x50, kF6 = 0x40, kKeyA = 0x1E, kKeyB = 0x30;

class SaveGame : public GameRun {
protected:
    void TearDown() override {
        rt_standin = nullptr;
        GameRun::TearDown();
    }
    // The code-segment values of the screen routines that the room loader's part of the
    // synthetic game gives: the blitter's row offsets and the pointer_save_seg words, where the
    // game's pointer routine saves the block under the pointer (behind the background). Until
    // that part has landed the tests set them.
    static void screen_values() {
        for (u32 y = 0; y < 200; ++y) WR16(code_lin(0x6BFC + 2 * y), y * 112);
        WR16(code_lin(0xE9D4), 0xAFF6);
        WR16(code_lin(0xE9D6), 0xAFFB);
    }
    std::filesystem::path save_path() const { return game_dir() / synthetic::kDataDir / "GLOAM.SAV"; }
    static u16 state_size() { return w(data_lin(0x53B1)); }
    // The start-up and the title, then the menu's new game, which ends at the intro until it
    // is built; the banks and the panel picture are loaded by then.
    void start_up() {
        synthetic::Options opt;
        opt.input_device = 0;
        write_game(opt);
        load_image(opt);
        screen_values();
        key_at(60, 0x39);
        key_at(200, kEnter, 20);
        run(gm_01_001a, 400);
        host.max_frames = 0;
        dos_quit = 0;
        ASSERT_NE(w(var::font_bank_seg), 0);
        rt_load_seg(SR_DS, kData);
        rt_load_seg(SR_ES, kData);
    }
};

TEST_F(SaveGame, SavingFromTheIconPanel) {
    start_up();
    const std::vector<u8> region = bytes(kRegion, state_size());
    const int f = host.frames;
    int at = f + 20;
    for (u8 k : {kF6, kEnter, kDown, kDown, kEnter, kKeyA, kKeyB, kEnter, kEsc}) {
        key_at(at, k, 12);
        at += 30;
    }
    host.max_frames = at + 200;
    const int code = exit_code_of([&] { call(gm_01_dae2, 0x075F); });
    EXPECT_EQ(code, -1) << log_text();
    const std::vector<u8> file = read_file(save_path());
    const size_t n = state_size();
    ASSERT_EQ(file.size(), 1 + 3 * (n + 13));
    EXPECT_EQ(file[0], 0x04);
    const size_t slot2 = 1 + 2 * (n + 13);
    EXPECT_EQ(std::string(file.begin() + static_cast<long>(slot2), file.begin() + static_cast<long>(slot2) + 13),
              "AB           ");
    EXPECT_TRUE(std::equal(region.begin(), region.end(), file.begin() + static_cast<long>(slot2) + 13));
}

TEST_F(SaveGame, RestoringFromTheTitleMenu) {
    synthetic::Options opt;
    opt.input_device = 0;
    write_game(opt);
    load_image(opt);
    screen_values();
    const size_t n = state_size();
    std::vector<u8> file(1 + 3 * (n + 13), 0);
    file[0] = 0x04;
    const size_t slot2 = 1 + 2 * (n + 13);
    const std::string name = "AB           ";
    std::copy(name.begin(), name.end(), file.begin() + static_cast<long>(slot2));
    for (size_t i = 1; i < n; ++i) file[slot2 + 13 + i] = static_cast<u8>(i * 7);
    for (size_t i : {0x3598 - 0x2C0A, 0x3599 - 0x2C0A}) file[slot2 + 13 + i] = 0xFF;  // entry_exit: a new game's
    for (size_t i : {0x358A - 0x2C0A, 0x358B - 0x2C0A}) file[slot2 + 13 + i] = 0;     // no overlays
    write_file(save_path(), file);
    // The list as the title page shows it, at its first pass; the state and the room loader's
    // registers as it is called, where the run ends.
    static std::vector<u8> shown, state;
    static u16 exit_word;
    static u8 mode;
    shown.clear();
    state.assign(n, 0);
    exit_word = 0;
    mode = 0;
    rt_standin = [](fn f) {
        if (f == gm_01_e9d8 && shown.empty()) {
            shown.resize(320 * 200);
            vga_frame_idx(shown.data());
        }
        if (f == gm_01_4af0) {
            for (size_t i = 0; i < state.size(); ++i) state[i] = static_cast<u8>(RD8(kRegion + static_cast<u32>(i)));
            exit_word = BX;
            mode = AL;
            rt_exit(99);
        }
        return false;
    };
    key_at(60, 0x39);
    key_at(200, kEsc, 12);
    key_at(260, kDown, 12);
    key_at(290, kDown, 12);
    key_at(320, kEnter, 12);
    EXPECT_EQ(run(gm_01_001a, 600), 99) << log_text();
    EXPECT_EQ(exit_word, 0xFFFF);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(state, std::vector<u8>(file.begin() + static_cast<long>(slot2) + 13, file.end()));
    ASSERT_EQ(shown.size(), 320u * 200);
    for (const synthetic::PanelProbe& p : synthetic::save_list_probes()) {
        const u8* d = vga_dac() + 3 * shown[static_cast<size_t>(320 * p.y + p.x)];
        const u32 rgb = (u32{d[0]} * 255 / 63) << 16 | (u32{d[1]} * 255 / 63) << 8 | u32{d[2]} * 255 / 63;
        EXPECT_EQ(rgb, p.colour) << p.x << "," << p.y;
    }
}

}  // namespace
