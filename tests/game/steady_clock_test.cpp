// The steady clock of unattended runs on the synthetic game: the game's own waits take the
// emulated time they take on the test clock (whose time moves at every look, as a real host's
// does while the game spins): the title song note by note on the same timer ticks, the timer at
// its rate and the intro's fixed holds over the same retraces. Only
// the moments of the game's busy work (picture loads, fades) may differ between the two.
#include <cmath>

#include "audio.h"
#include "game_run.h"
#include "sb.h"

using namespace test;
using namespace gm;

namespace {

// What a run of the title and the intro did, in the game's own measures.
struct Timeline {
    std::vector<std::pair<u64, int>> key_ons;  // timer interrupt count, OPL2 channel
    // The retraces that each write of the start address high byte held the picture for, and
    // whether a picture load or a fade came between (their length follows the busy work).
    std::vector<std::pair<u64, bool>> holds;
    std::vector<u8> starts;  // the values written
    u64 timer_irqs = 0;
    double worst_timer_lateness = 0;  // seconds from a timer interrupt's due time to its delivery
    double seconds = 0;  // emulated time of the run
};

Timeline* g_tl = nullptr;
u32 g_crtc_index = 0, g_opl_index = 0;
u64 g_last_start_retraces = 0;
bool g_busy = false;
bool g_in_intro = false;
constexpr size_t kIntroStarts = 80;  // the intro's writes of the start address

u64 retraces_begun() { return static_cast<u64>(std::floor(dos_now() * 70.086 + 0.08)); }

void trace_port(u32 port, u32 v) {
    if (port == 0x3D4) g_crtc_index = v;
    if (port == 0x3D5 && g_crtc_index == 0x0C && g_in_intro && g_tl->starts.size() < kIntroStarts) {
        const u64 r = retraces_begun();
        if (!g_tl->starts.empty()) g_tl->holds.emplace_back(r - g_last_start_retraces, g_busy);
        g_tl->starts.push_back(static_cast<u8>(v));
        g_last_start_retraces = r;
        g_busy = false;
    }
    if (port == 0x388) g_opl_index = v;
    if (port == 0x389 && g_opl_index >= 0xB0 && g_opl_index <= 0xB8 && (v & 0x20))
        g_tl->key_ons.emplace_back(g_tl->timer_irqs, static_cast<int>(g_opl_index - 0xB0));
}

bool count_calls(fn f) {
    if (f == gm_01_0238) {
        g_tl->timer_irqs += 1;
        const double due = next_timer - timer_period;  // the poll has armed the next one
        g_tl->worst_timer_lateness = std::max(g_tl->worst_timer_lateness, dos_now() - due);
    }
    if (f == gm_01_2f50 || f == gm_01_77e4) g_busy = true;  // a picture load, a fade
    if (f == gm_01_28b2) g_in_intro = true;
    return false;
}

class SteadyClock : public GameRun {
protected:
    void TearDown() override {
        rt_port_trace = nullptr;
        rt_standin = nullptr;
        audio_set_opl_sink(nullptr);
        audio_reset();
        sb_reset();
        GameRun::TearDown();
    }
    // The title with its song (AdLib), a key that ends the first title, Enter at the menu, and
    // the intro played whole.
    Timeline run_title_and_intro(bool steady) {
        Timeline tl;
        g_tl = &tl;
        g_busy = false;
        g_in_intro = false;
        g_last_start_retraces = 0;
        audio_reset();
        sb_reset();
        audio_set_opl_sink([](int, int) {});
        write_game({2, 3, 1, 1, true});
        load_image();
        if (steady) use_steady_clock();
        key_at(400, 0x39, 12);
        key_at(700, 0x1C, 12);
        rt_port_trace = trace_port;
        rt_standin = count_calls;
        const double t0 = dos_now();
        EXPECT_EQ(run(gm_01_001a, 4000), 0);
        tl.seconds = dos_now() - t0;
        rt_port_trace = nullptr;
        rt_standin = nullptr;
        g_tl = nullptr;
        return tl;
    }
};

TEST_F(SteadyClock, TheGamesWaitsTakeTheirEmulatedTime) {
    const Timeline moving = run_title_and_intro(false);
    const Timeline steady = run_title_and_intro(true);

    // The timer at the rate the game set, 70.29 interrupts a second of emulated time, each
    // delivered at the first poll after it fell due.
    for (const Timeline* tl : {&moving, &steady}) {
        EXPECT_NEAR(static_cast<double>(tl->timer_irqs) / tl->seconds, 70.29, 0.1);
        EXPECT_LT(tl->worst_timer_lateness, 0.001);
    }

    // The song: the same notes on the same channels, each as many timer interrupts after the
    // first as on the test clock.
    ASSERT_GT(moving.key_ons.size(), 20u);
    ASSERT_GE(steady.key_ons.size(), moving.key_ons.size());
    for (size_t i = 0; i < moving.key_ons.size(); ++i) {
        EXPECT_EQ(steady.key_ons[i].second, moving.key_ons[i].second) << "note " << i;
        EXPECT_EQ(steady.key_ons[i].first - steady.key_ons[0].first, moving.key_ons[i].first - moving.key_ons[0].first)
            << "note " << i;
    }

    // The intro: the same pictures in turn, each fixed hold over the same retraces.
    ASSERT_EQ(moving.starts.size(), kIntroStarts) << "the intro played whole";
    EXPECT_EQ(steady.starts, moving.starts);
    ASSERT_EQ(steady.holds.size(), moving.holds.size());
    int fixed = 0;
    for (size_t i = 0; i < moving.holds.size(); ++i) {
        if (moving.holds[i].second || steady.holds[i].second) continue;
        EXPECT_EQ(steady.holds[i].first, moving.holds[i].first) << "hold " << i;
        ++fixed;
    }
    EXPECT_GT(fixed, 60);
}

}  // namespace
