// The game's retrace waits against a slow frame service: on a clock on which every frame service
// costs half a period, a period or two periods, the title wait, the fade and the screen
// update's flip take as many retraces as with a free frame service, and the second title shows
// at the same frame.
#include <cmath>

#include "game_run.h"
#include "screen_fixture.h"
#include "vga.h"

using namespace test;
using namespace gm;

namespace {

// 10 microseconds a reading, and the cost of a frame service at the first reading after it.
double g_now = 0, g_cost = 0;
int g_frames = 0;
void (*g_on_frame)(int) = nullptr;
double costly_clock() {
    g_now += 1e-5;
    if (host.frames != g_frames) {
        g_frames = host.frames;
        g_now += g_cost * FRAME_PERIOD;
        if (g_on_frame) g_on_frame(g_frames);
    }
    return g_now;
}

void use_costly_clock(double cost) {
    g_now = 1.0;
    g_cost = cost;
    g_frames = host.frames;
    dos_clock_hook = costly_clock;
}

// Retraces begun between two emulated times.
int retraces_between(double t0, double t1) {
    return static_cast<int>(std::floor(t1 * 70.086 - 0.92) - std::floor(t0 * 70.086 - 0.92));
}

constexpr double kCosts[] = {0.5, 1.0, 2.0};

class SlowFramesTitle : public GameRun {
protected:
    void TearDown() override {
        g_on_frame = nullptr;
        GameRun::TearDown();
    }
};

int g_second_title_at = 0;

// The first title waits 2100 retraces without input; the second title then shows at the same
// frame whatever the frame service costs.
TEST_F(SlowFramesTitle, TheTitleWaitEndsAtTheSameFrame) {
    static const std::vector<u8> second = synthetic::title_palette(2);
    g_on_frame = [](int frame) {
        if (!g_second_title_at && std::equal(second.begin(), second.end(), vga_dac())) g_second_title_at = frame;
    };
    int free_at = 0;
    for (double cost : {0.0, 0.5, 1.0, 2.0}) {
        load_image();
        use_costly_clock(cost);
        g_second_title_at = 0;
        EXPECT_EQ(run(gm_01_001a, 2250), 0) << cost;
        if (cost == 0) {
            free_at = g_second_title_at;
            ASSERT_GT(free_at, 2100);
        } else {
            EXPECT_EQ(g_second_title_at, free_at) << "frame service cost " << cost;
        }
    }
}

class SlowFramesScreen : public ScreenMachine {
public:
    // Retraces that f takes on a clock with frame services of the given cost.
    int retraces_of(double cost, void (SlowFramesScreen::*f)()) {
        reset();
        host_reset();
        use_costly_clock(cost);
        next_frame = dos_now();
        const double t0 = dos_now();
        (this->*f)();
        return retraces_between(t0, dos_now());
    }
    void fade() {
        for (u32 i = 0; i < 768; ++i) WR8(data_lin(0x0AEF + i), static_cast<u8>(i % 64));
        cpu.r[R_AX] = 16;  // steps
        cpu.r[R_BX] = 256;
        cpu.r[R_SI] = 0x0AEF;
        call(gm_01_77e4, 0x0ADE);
    }
    // As the screen update's own tests set it up: the DrawList names records 1 to 69, no
    // pointer, the player (a 20 x 30 box) between the scroll limits.
    void update() {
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
    }
    void TearDown() override {
        host_reset();
        ScreenMachine::TearDown();
    }
};

TEST_F(SlowFramesScreen, TheFadeTakesItsRetraces) {
    const int free = retraces_of(0, &SlowFramesScreen::fade);
    EXPECT_GE(free, 16);
    for (double cost : kCosts) EXPECT_EQ(retraces_of(cost, &SlowFramesScreen::fade), free) << cost;
}

TEST_F(SlowFramesScreen, TheFlipTakesItsRetrace) {
    const int free = retraces_of(0, &SlowFramesScreen::update);
    EXPECT_GE(free, 1);
    EXPECT_LE(free, 2);
    for (double cost : kCosts) EXPECT_EQ(retraces_of(cost, &SlowFramesScreen::update), free) << cost;
}

}  // namespace
