// The idle wait on the game's own waits: on the test clock, the first title's retrace wait and
// the screen update's tick wait and flip end in the same state after the same emulated time with
// the idle wait on and off, and with it on the game spins through far fewer polls.
#include <cmath>

#include "game_run.h"
#include "screen_fixture.h"
#include "vga.h"

using namespace test;
using namespace gm;

namespace {

// 10 microseconds a reading; a sleep moves the clock on by its length.
double g_now = 0;
long g_reads = 0, g_sleeps = 0;
double moving_clock() {
    ++g_reads;
    return g_now += 1e-5;
}
void sleeping(double sec) {
    ++g_sleeps;
    g_now += sec;
}

void use_clock(bool idle) {
    g_now = 1.0;
    g_reads = g_sleeps = 0;
    dos_clock_hook = moving_clock;
    dos_idle_wait = idle;
    dos_sleep_hook = idle ? sleeping : nullptr;
}

void no_idle_wait() {
    dos_idle_wait = false;
    dos_sleep_hook = nullptr;
}

int g_second_title_at = 0;

class IdleTitle : public GameRun {
protected:
    void TearDown() override {
        no_idle_wait();
        GameRun::TearDown();
    }
    // The frame at which the second title shows, without input, and the clock's readings.
    std::pair<int, long> second_title(bool idle) {
        load_image();
        use_clock(idle);
        g_second_title_at = 0;
        static const std::vector<u8> second = synthetic::title_palette(2);
        host.max_frames = 2250;
        dos_clock_hook = [] {
            if (!g_second_title_at && std::equal(second.begin(), second.end(), vga_dac()))
                g_second_title_at = host.frames;
            static const std::vector<u8> first = synthetic::title_palette(1);
            static int last = -1;
            if (getenv("DBG") && host.frames != last) {
                last = host.frames;
                if (std::equal(first.begin(), first.end(), vga_dac()) && host.frames < 200)
                    printf("first at %d cx %u\n", host.frames, cpu.r[R_CX] & 0xFFFF);
                if (host.frames % 300 == 0) printf("frame %d cx %u t %.5f\n", host.frames, cpu.r[R_CX] & 0xFFFF, g_now);
            }
            return moving_clock();
        };
        EXPECT_EQ(run(gm_01_001a, 2250), 0);
        return {g_second_title_at, g_reads};
    }
};

TEST_F(IdleTitle, TheTitleWaitEndsAtTheSameFrame) {
    const auto [spinning_at, spinning_reads] = second_title(false);
    const auto [idle_at, idle_reads] = second_title(true);
    ASSERT_GT(spinning_at, 2100);
    EXPECT_EQ(idle_at, spinning_at);
    EXPECT_GT(g_sleeps, 2100) << "a sleep in every retrace wait at least";
    EXPECT_LT(idle_reads * 5, spinning_reads);
}

// The screen update waits for five ticks of the game's own timer handler, then flips the page
// at the next retrace.
class IdleUpdate : public ScreenMachine {
protected:
    void TearDown() override {
        no_idle_wait();
        host_reset();
        ScreenMachine::TearDown();
    }
    struct End {
        double t;
        u32 start;
        std::vector<u8> dac;
        u8 ticks;
    };
    End update(bool idle) {
        reset();
        host_reset();
        use_clock(idle);
        next_frame = dos_now();
        // The game's timer handler at 70.29 Hz, chaining to the BIOS.
        WR16(8 * 4, 0x0238);
        WR16(8 * 4 + 2, kCode);
        WR16(code_lin(0x0271), 0x0008);
        WR16(code_lin(0x0273), 0xF000);
        WR8(code_lin(0x0275), 0);
        timer_period = 16976 / PIT_HZ;
        next_timer = dos_now() + timer_period;
        constexpr u16 kObjects = 0x2C0A, kDrawList = 0xBDD2;
        for (u32 i = 0; i < 69; ++i) WR16(data_lin(kDrawList + 4 * i + 2), kObjects + 33 * (i + 1));
        WR8(data_lin(kObjects), 0);
        const u32 player = data_lin(kObjects + 33);
        WR16(player + 2, 150);
        WR16(player + 4, 100);
        WR16(player + 6, 20);
        WR16(player + 8, 30);
        WR16(data_lin(0x358D), 64);
        WR16(data_lin(0x358F), 223);
        call(gm_01_ead5, 0x06E8);
        return {dos_now(), crtc_start(), std::vector<u8>(vga_dac(), vga_dac() + 768),
                static_cast<u8>(RD8(code_lin(0x0275)))};
    }
};

TEST_F(IdleUpdate, TheTickWaitAndTheFlipEndAtTheSameTime) {
    const End spinning = update(false);
    const long spinning_reads = g_reads;
    const End idle = update(true);
    // Five ticks of 14.2 ms, then the flip's retrace.
    EXPECT_GT(spinning.t - 1.0, 4 * 16976 / PIT_HZ);
    EXPECT_NEAR(idle.t, spinning.t, 2e-5);
    EXPECT_EQ(std::floor(idle.t * 70.086 - 0.92), std::floor(spinning.t * 70.086 - 0.92));
    EXPECT_EQ(idle.start, spinning.start);
    EXPECT_EQ(idle.dac, spinning.dac);
    EXPECT_EQ(idle.ticks, spinning.ticks);
    EXPECT_GT(g_sleeps, 5);
    EXPECT_LT(g_reads * 5, spinning_reads);
}

}  // namespace
