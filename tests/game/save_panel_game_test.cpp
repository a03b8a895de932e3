// The save and load panels on the synthetic game, with its own texts, key table and font: a
// new game through the intro into the first room, where the icon panel's save command names
// slot 2 "AB" from the keys; then the title menu's Esc lists that SaveFile and reads slot 2
// back, and the room loader enters the saved room.
#include "game_run.h"
#include "vga.h"

using namespace test;
using namespace gm;

namespace {

u16 w(u32 lin) { return static_cast<u16>(RD16(lin)); }

constexpr u32 kRegion = data_lin(0x2C0A);
constexpr u8 kEsc = 0x01, kEnter = 0x1C, kDown = 0x50, kF6 = 0x40, kKeyA = 0x1E, kKeyB = 0x30;
constexpr int kSaveFrames = 3000;

class SaveGame : public GameRun {
protected:
    void TearDown() override {
        rt_standin = nullptr;
        GameRun::TearDown();
    }
    std::filesystem::path save_path() const { return game_dir() / synthetic::kDataDir / "GLOAM.SAV"; }
    static u16 state_size() { return w(data_lin(0x53B1)); }
    void fresh_game() {
        synthetic::Options opt;
        opt.input_device = 0;
        write_game(opt);
        load_image(opt);
    }
    // A new game: the menu's Enter, Enter every 100 frames to skip the intro, the first room
    // standing from frame 2400; there the icon panel (Esc), its save command (F6, Enter), slot
    // 2 (Down twice, Enter) and the name "AB" (A, B, Enter), each key held 12 frames. Returns
    // the run's exit code; `region` is the state as the panel opens.
    int save_road(std::vector<u8>& region) {
        fresh_game();
        static std::vector<u8>* at_panel;
        at_panel = &region;
        region.clear();
        rt_standin = [](fn f) {
            if (f == gm_01_e325 && at_panel->empty()) *at_panel = bytes(kRegion, state_size());
            return false;
        };
        key_at(60, 0x39);
        for (int f = 200; f <= 1400; f += 100) key_at(f, kEnter, 12);
        int at = 2400;
        for (u8 k : {kEsc, kF6, kEnter, kDown, kDown, kEnter, kKeyA, kKeyB, kEnter}) {
            key_at(at, k, 12);
            at += 40;
        }
        const int code = run(gm_01_001a, kSaveFrames);
        rt_standin = nullptr;
        return code;
    }
};

TEST_F(SaveGame, SavingFromTheIconPanel) {
    std::vector<u8> region;
    EXPECT_EQ(save_road(region), 0) << log_text();
    EXPECT_TRUE(log_has("test run done: 3000 frames")) << log_text();
    EXPECT_EQ(log_text().find("MISSING CODE"), std::string::npos) << log_text();
    const std::vector<u8> file = read_file(save_path());
    const size_t n = state_size();
    ASSERT_EQ(file.size(), 1 + 3 * (n + 13));
    EXPECT_EQ(file[0], 0x04);
    const size_t slot2 = 1 + 2 * (n + 13);
    EXPECT_EQ(std::string(file.begin() + static_cast<long>(slot2), file.begin() + static_cast<long>(slot2) + 13),
              "AB           ");
    ASSERT_EQ(region.size(), n) << "the save panel was not opened";
    EXPECT_TRUE(std::equal(region.begin(), region.end(), file.begin() + static_cast<long>(slot2) + 13));
}

// The SaveFile of the save road, restored from the title menu into a fresh game: the list as
// the title page shows it; the room loader called with the saved exit in mode 1 on the state
// read whole; the frame loop's first pass in the saved room with the saved state but the
// segments rebased to the room bank just loaded; the run goes on to its frame limit.
TEST_F(SaveGame, RestoringFromTheTitleMenu) {
    std::vector<u8> region;
    ASSERT_EQ(save_road(region), 0) << log_text();
    const std::vector<u8> file = read_file(save_path());
    fresh_game();
    write_file(save_path(), file);
    const size_t n = state_size();
    ASSERT_EQ(file.size(), 1 + 3 * (n + 13));
    const std::vector<u8> saved(file.begin() + static_cast<long>(1 + 2 * (n + 13) + 13), file.end());

    static std::vector<u8> shown, at_loader, at_loop;
    static u16 exit_word;
    static u8 mode;
    shown.clear();
    at_loader.clear();
    at_loop.clear();
    exit_word = 0;
    mode = 0;
    rt_standin = [](fn f) {
        if (f == gm_01_e9d8 && shown.empty()) {
            shown.resize(320 * 200);
            vga_frame_idx(shown.data());
        }
        if (f == gm_01_4af0 && at_loader.empty()) {
            at_loader = bytes(kRegion, state_size());
            exit_word = BX;
            mode = AL;
        }
        if (f == gm_01_ead5 && !at_loader.empty() && at_loop.empty()) at_loop = bytes(kRegion, state_size());
        return false;
    };
    key_at(60, 0x39);
    key_at(200, kEsc, 12);
    key_at(260, kDown, 12);
    key_at(290, kDown, 12);
    key_at(320, kEnter, 12);
    EXPECT_EQ(run(gm_01_001a, 800), 0) << log_text();
    EXPECT_TRUE(log_has("test run done: 800 frames")) << log_text();
    EXPECT_EQ(log_text().find("MISSING CODE"), std::string::npos) << log_text();

    ASSERT_EQ(shown.size(), 320u * 200);
    for (const synthetic::PanelProbe& p : synthetic::save_list_probes()) {
        const u8* d = vga_dac() + 3 * shown[static_cast<size_t>(320 * p.y + p.x)];
        const u32 rgb = (u32{d[0]} * 255 / 63) << 16 | (u32{d[1]} * 255 / 63) << 8 | u32{d[2]} * 255 / 63;
        EXPECT_EQ(rgb, p.colour) << p.x << "," << p.y;
    }
    EXPECT_EQ(at_loader, saved) << "the state as the room loader is called";
    EXPECT_EQ(exit_word, static_cast<u16>(saved[0x3598 - 0x2C0A] | saved[0x3599 - 0x2C0A] << 8));
    EXPECT_EQ(mode, 1);

    // The frame loop's first pass: the saved state from record 2 on, with records 2 to 69 and the
    // overlays on the room bank of this run (the pointer's record and the player's are the
    // title's and the loader's: the player's bank is loaded again).
    ASSERT_EQ(at_loop.size(), n) << "the frame loop was not reached";
    std::vector<u8> want = saved;
    const u16 bank = w(code_lin(0x4AEE));
    for (size_t r = 2; r < 70; ++r) {
        want[33 * r + 31] = static_cast<u8>(bank);
        want[33 * r + 32] = static_cast<u8>(bank >> 8);
    }
    const size_t overlays = static_cast<size_t>(saved[0x358A - 0x2C0A] | saved[0x358B - 0x2C0A] << 8);
    for (size_t k = 0; k < overlays; ++k) {
        const size_t o = 0x3510 - 0x2C0A + 12 * k;
        const u16 seg = static_cast<u16>(bank + (saved[o + 10] | saved[o + 11] << 8));
        want[o + 8] = static_cast<u8>(seg);
        want[o + 9] = static_cast<u8>(seg >> 8);
    }
    for (size_t i = 2 * 33; i < n; ++i) EXPECT_EQ(at_loop[i], want[i]) << "state byte DS:" << std::hex << 0x2C0A + i;
    // The room's colours from its picture file; the figures' colours from the second title's
    // palette file, which holds the sprite colours as the sprite palette file does.
    const std::vector<u8> room = synthetic::room_palette(0);
    EXPECT_EQ(std::vector<u8>(vga_dac(), vga_dac() + 576), std::vector<u8>(room.begin(), room.begin() + 576));
    const std::vector<u8> sprites = data_file("SPRITES.PAL");
    EXPECT_EQ(std::vector<u8>(vga_dac() + 576, vga_dac() + 768), std::vector<u8>(sprites.begin() + 576, sprites.end()));
}

}  // namespace
