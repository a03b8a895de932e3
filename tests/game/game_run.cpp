/*
 * Prepares a machine with the synthetic game for each test, then lets the test script input, run
 * an entry and look at memory, blocks and the log. SetUp resets the host, writes the game files
 * and loads the image. Loading again drops queued events and the frame limit, so events are queued
 * after load_image and before run.
 */
#include "game_run.h"

#include <cstdio>

#include "host.h"
#include "vga.h"

namespace test {

namespace {

// 10 microseconds a reading: a retrace spans about 114 readings, a frame about 1427, and the
// picture work of the title (about 35,000 polls) about 25 frames.
double g_clock = 0;
double moving_clock() { return g_clock += 1e-5; }

}  // namespace

void GameRun::SetUp() {
    Machine::SetUp();
    host_reset();
    write_game();
    load_image();
}

void GameRun::TearDown() {
    // This global outlives the fixture and load_image leaves it alone, so without the reset the
    // steady clock would carry over into the next test.
    dos_steady = false;
    host_reset();
    Machine::TearDown();
}

void GameRun::write_game(const synthetic::Options& opt) {
    std::string error;
    ASSERT_TRUE(synthetic::write_game(game_dir(), opt, &error)) << error;
    // An earlier write, such as the one in SetUp, can have left the file in the folder.
    if (!opt.write_config) std::filesystem::remove(game_dir() / "GLOAM.CFG");
}

void GameRun::write_data(const std::string& name, const std::vector<u8>& b) const {
    write_game_file(std::string(synthetic::kDataDir) + "/" + name, b);
}

void GameRun::remove_data(const std::string& name) const {
    std::filesystem::remove(game_dir() / synthetic::kDataDir / name);
}

std::vector<u8> GameRun::data_file(const std::string& name) const {
    return read_file(game_dir() / synthetic::kDataDir / name);
}

void GameRun::load_image(const synthetic::Options& opt) {
    host_reset();  // frame count, limit and scripted events of the run before
    start_machine(synthetic::load_module(opt));
    cpu.r[R_SP] = synthetic::kStackTop;  // inside the block the start-up keeps
    g_clock = 1.0;
    dos_clock_hook = moving_clock;
    // The moving clock's first reading is 1.00001, already past both deadlines.
    next_frame = 1.0;
    next_timer = 1.0;
}

void GameRun::use_steady_clock() {
    dos_steady = true;
    // Both deadlines are taken after the switch, so they count from the steady clock's present
    // time.
    next_frame = dos_now();
    next_timer = dos_now();
}

int GameRun::run(fn f, int frames) {
    host.max_frames = frames;
    return exit_code_of([&] { call(f); });
}

void GameRun::key_at(int frame, int scan, int hold) {
    host.ev[static_cast<size_t>(host.nev++)] = TestEvent{frame, EventKind::Key, scan, 0, hold};
}

void GameRun::click_at(int frame, bool right) {
    host.ev[static_cast<size_t>(host.nev++)] =
        TestEvent{frame, right ? EventKind::RightClick : EventKind::LeftClick, 100, 100, 0};
}

std::vector<u8> GameRun::bytes(u32 lin, u32 n) {
    std::vector<u8> v(n);
    for (u32 i = 0; i < n; ++i) v[i] = static_cast<u8>(RD8(lin + i));
    return v;
}

const Blk* GameRun::block(u16 seg) {
    for (int i = 0; i < nblk; ++i)
        if (blk[i].used && blk[i].seg == seg) return &blk[i];
    return nullptr;
}

bool GameRun::missing_line(u16 off, u16 from) const {
    char line[96];
    // Offsets are padded to four lower-case hex digits: off 0x1A is looked for as 1010:001a.
    std::snprintf(line, sizeof line, "MISSING CODE: call to 1010:%04x from 1:%04x - added to misses.txt", off, from);
    return log_has(line);
}

}  // namespace test
