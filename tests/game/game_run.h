// A machine with the synthetic game loaded (its relocated image in memory, its files in the
// game folder), a clock that moves on at every reading, and runs that end at a frame limit,
// at the game's exit or at missing code: the whole start-up and title path natively.
#pragma once

#include <string>

#include "gm.h"
#include "host.h"
#include "host_state.h"
#include "machine.h"
#include "synthetic_game.h"

namespace test {

// Offsets of the game image that the tests look at.
namespace var {
constexpr u32 game_ds = code_lin(0x0000), game_cs = code_lin(0x0002), draw_page = code_lin(0x0008);
constexpr u32 default_bank_seg = code_lin(0x000E), loaded_bank_seg = code_lin(0x0010);
constexpr u32 strip_buffer_seg = code_lin(0x0012), picture_buffer_seg = code_lin(0x0016);
constexpr u32 timer_chain_acc = code_lin(0x026F), old_int8 = code_lin(0x0271), timer_ticks = code_lin(0x0275);
constexpr u32 record_dirty = code_lin(0x0BF7), sample_bank_seg = code_lin(0x5284);
constexpr u32 icon_bank_seg = code_lin(0xD57A), font_bank_seg = code_lin(0xD57C);
constexpr u32 panel_picture_seg = code_lin(0xD580), panel_save_seg = code_lin(0xD584);
constexpr u32 box_save_seg = code_lin(0xD586);
constexpr u32 game_psp = data_lin(0x0081), mouse_present = data_lin(0x0AD2);
constexpr u32 music_device = data_lin(0x0AD3), effects_device = data_lin(0x0AD4);
constexpr u32 input_device = data_lin(0x0AD5), optional_objects = data_lin(0x0AD6);
constexpr u32 palette = data_lin(0x0AEF), pointer_state = data_lin(0x2C0A);
constexpr u32 pointer_bank = data_lin(0x2C29), player_bank = data_lin(0x2C4A);
constexpr u32 key_last = data_lin(0x988C), key_down = data_lin(0x988D);
constexpr u32 joy_thresholds = data_lin(0x99BA);
}  // namespace var

class GameRun : public Machine {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the synthetic game's GLOAM.CFG and DATA files (all of them, or as changed later).
    void write_game(const synthetic::Options& opt = {});
    void write_data(const std::string& name, const std::vector<u8>& bytes) const;
    void remove_data(const std::string& name) const;
    std::vector<u8> data_file(const std::string& name) const;
    // A fresh machine with the synthetic image, SP where the game's own stack starts, and a
    // fresh host state (no frames counted, no scripted events).
    void load_image(const synthetic::Options& opt = {});
    // From now on (until the test ends) the steady clock of unattended runs instead of the
    // moving clock: call it after load_image.
    static void use_steady_clock();

    // Runs entry f (a near call from 0xFFFF) until frame `frames` ends the run, the game
    // exits or missing code ends it; returns the exit code (-1 when f returned).
    int run(fn f, int frames);
    // A key or a click at frame `frame` of the run.
    void key_at(int frame, int scan, int hold = 6);
    void click_at(int frame, bool right = false);

    // Bytes of memory as a vector, and the DOS block that starts at seg (nullptr: none).
    static std::vector<u8> bytes(u32 lin, u32 n);
    static const Blk* block(u16 seg);
    // The missing-code line of a call to off that returns to 1:from.
    bool missing_line(u16 off, u16 from) const;
};

}  // namespace test
