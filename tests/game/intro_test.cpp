// The intro on the synthetic game: a whole run's starts, pictures and retraces, the skips at
// each skip test, the skip test's answers, the timer interrupt inside a status read, and the
// intro with a refused buffer and with missing, forged and bad files.
#include <algorithm>
#include <cstdio>

#include "intro_run.h"

using namespace test;
using namespace gm;

namespace {

// One write of the start address high byte in a whole run: the value, the slot whose picture
// lies at that place, and the retrace starts until the next write (the fixed holds; -1 where
// picture loads come between, at_least then bounds them from below).
struct Shown {
    u8 value;
    int slot;
    int retraces;
    int at_least = 0;
};

std::vector<Shown> whole_run_starts() {
    std::vector<Shown> v;
    v.push_back({0x00, 0, 1});  // slot 0 black, one wait, then the palette
    for (int pass = 1; pass <= 39; ++pass)
        v.push_back({static_cast<u8>(0x40 * pass), pass % 4, pass < 39 ? 8 : -1, 32});
    v.push_back({0x00, 4, 1});
    const u8 cycle2[3] = {0x00, 0x40, 0x80};
    const int slots2[3] = {4, 5, 6};
    for (int pass = 1; pass <= 29; ++pass) v.push_back({cycle2[pass % 3], slots2[pass % 3], pass < 29 ? 10 : -1});
    v.push_back({0x00, 7, 8});
    v.push_back({0x40, 8, -1, 32});  // slot 9's load, the fade
    v.push_back({0x80, 9, -1, 70});  // the palette, three loads, 70 waits
    v.push_back({0xC0, 10, 9});
    v.push_back({0x00, 11, 9});
    v.push_back({0x40, 12, -1, 9});  // 9, then three loads
    v.push_back({0x80, 13, 9});
    v.push_back({0x40, 12, 9});
    v.push_back({0xC0, 14, 9});
    v.push_back({0x00, 15, 141});  // then the end's fade
    return v;
}

class Intro : public IntroRun {};

// A whole run, started with the menu's key still in key_last: 80 starts in the order of the three
// routines, each place showing its slot for the retraces the routines give, and the end.
TEST_F(Intro, WholeRunShowsTheSixteenPicturesInTurn) {
    WR8(var::key_last, 0x1C);  // Enter chose the new game: no skip
    watch_frames_ = true;
    const int code = run_intro();
    expect_intro_end(code, "whole run");
    EXPECT_EQ(loads_, 16);
    const std::vector<Shown> want = whole_run_starts();
    const std::vector<CrtcWrite> got = start_writes();
    ASSERT_EQ(got.size(), want.size());
    ASSERT_EQ(fade_retraces_.size(), 4u);  // the title's, slot 3's, slot 8's and the end's
    for (size_t i = 0; i < want.size(); ++i) {
        const std::string at = "start " + std::to_string(i);
        EXPECT_EQ(got[i].value, want[i].value) << at;
        EXPECT_FALSE(got[i].in_retrace) << at << ": written during a retrace";
        const u64 next = i + 1 < got.size() ? got[i + 1].retraces : fade_retraces_.back();
        const int held = static_cast<int>(next - got[i].retraces);
        if (want[i].retraces >= 0) {
            EXPECT_EQ(held, want[i].retraces) << at;
        } else {
            EXPECT_GE(held, want[i].at_least) << at;
        }
        // Every frame presented while this start holds shows the slot's picture.
        int frames = 0;
        for (const FrameShown& f : frames_)
            if (f.writes == i + 1 && f.retraces < next) {
                EXPECT_EQ(f.slot, want[i].slot) << at;
                ++frames;
            }
        if (want[i].retraces >= 0) {
            EXPECT_GE(frames, want[i].retraces - 1) << at;
            EXPECT_LE(frames, want[i].retraces + 1) << at;
        }
    }
}

}  // namespace
