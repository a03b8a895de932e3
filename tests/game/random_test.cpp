// The game's random numbers: the generator's steps from known states (values worked out by
// hand and by an independent 32-bit formulation below), the registers it keeps, and a bound of
// 0, which returns 0 and steps the state as every other draw does.
#include <array>

#include "gm.h"
#include "machine.h"

using namespace test;
using namespace gm;

namespace {

using State = std::array<u16, 4>;  // w0, w1, w2, w3
constexpr u32 kState = code_lin(0x78DE);
constexpr State kImageStart{0xFEA1, 0x3201, 0x0A1F, 0x0201};  // the game image's values

// One step, written from the generator's definition: the 32-bit number (w3:w2) shifted left by
// three with the top bits of each half entering the other, less 7.
State reference_step(const State& s) {
    const u32 lo = ((static_cast<u32>(s[2]) << 3) | (s[3] >> 13)) & 0xFFFF;
    const u32 hi = ((static_cast<u32>(s[3]) << 4) | (s[2] >> 13)) & 0xFFFF;
    const u32 v = ((hi << 16) | lo) - 7;
    const u16 nlo = static_cast<u16>(v), nhi = static_cast<u16>(v >> 16);
    return {nlo, static_cast<u16>(s[1] ^ nhi), static_cast<u16>(s[0] ^ nlo), nhi};
}

class Random : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        use_data_segment();
    }
    static void set_state(const State& s) {
        for (int i = 0; i < 4; ++i) WR16(kState + 2 * i, s[i]);
    }
    static State state() {
        State s;
        for (int i = 0; i < 4; ++i) s[i] = static_cast<u16>(RD16(kState + 2 * i));
        return s;
    }
    u16 draw(u16 bound) {
        AX = bound;
        call(gm_01_788e);
        return AX;
    }
};

TEST_F(Random, StepsFromAllZero) {
    set_state({0, 0, 0, 0});
    EXPECT_EQ(draw(100), 35);  // 0xFFFF mod 100: lo - 7 borrows from hi
    EXPECT_EQ(state(), (State{0xFFF9, 0xFFFF, 0xFFF9, 0xFFFF}));
    EXPECT_EQ(draw(100), 8);
    EXPECT_EQ(state(), (State{0xFFC8, 0x0008, 0x0031, 0xFFF7}));
    const State before_third = state();
    EXPECT_EQ(draw(100), 0);
    set_state(before_third);
    EXPECT_EQ(draw(7), 6);
}

TEST_F(Random, StepsFromTheGameImageValues) {
    set_state(kImageStart);
    const struct { u16 result, w1; } draws[] = {{25, 0x1211}, {84, 0x1314}, {37, 0x0345}};
    for (const auto& d : draws) {
        EXPECT_EQ(draw(100), d.result);
        EXPECT_EQ(state()[1], d.w1);
        if (d.w1 == 0x1211) {
            EXPECT_EQ(state(), (State{0x50F1, 0x1211, 0xAE50, 0x2010}));
        }
    }
}

TEST_F(Random, LongRunMatchesTheReference) {
    const u16 bounds[] = {2, 3, 6, 7, 10, 30, 100, 256, 1000, 0x7FFF, 0xFFFF, 1};
    State ref = kImageStart;
    set_state(ref);
    for (int i = 0; i < 2000; ++i) {
        const u16 n = bounds[i % std::size(bounds)];
        ref = reference_step(ref);
        ASSERT_EQ(draw(n), ref[1] % n) << "draw " << i << " bound " << n;
        ASSERT_EQ(state(), ref) << "draw " << i;
    }
}

TEST_F(Random, KeepsRegistersAndStack) {
    set_state(kImageStart);
    BX = 0x1111, CX = 0x2222, DX = 0x3333, SI = 0x4444, DI = 0x5555, BP = 0x6666;
    rt_load_seg(SR_ES, 0x0777);
    const u16 sp = SP;
    draw(6);
    EXPECT_EQ(static_cast<u16>(BX), 0x1111);
    EXPECT_EQ(static_cast<u16>(CX), 0x2222);
    EXPECT_EQ(static_cast<u16>(DX), 0x3333);
    EXPECT_EQ(static_cast<u16>(SI), 0x4444);
    EXPECT_EQ(static_cast<u16>(DI), 0x5555);
    EXPECT_EQ(static_cast<u16>(BP), 0x6666);
    EXPECT_EQ(static_cast<u16>(DS), kData);
    EXPECT_EQ(static_cast<u16>(ES), 0x0777);
    EXPECT_EQ(static_cast<u16>(SP), sp);
}

TEST_F(Random, EdgeBounds) {
    set_state({0, 0, 0, 0});
    EXPECT_EQ(draw(0xFFFF), 0) << "the new w1 is 0xFFFF";
    for (int i = 0; i < 5; ++i) {
        const State before = state();
        EXPECT_EQ(draw(1), 0);
        EXPECT_EQ(state(), reference_step(before)) << "the state steps also for a bound of 1";
    }
}

// A bound of 0 would divide by zero: it returns 0, the state steps, and the draws after it
// are those the sequence gives anyway.
TEST_F(Random, BoundZeroReturnsZeroAndKeepsTheSequence) {
    State ref = kImageStart;
    set_state(ref);
    for (int i = 0; i < 6; ++i) {
        ref = reference_step(ref);
        const u16 n = i % 2 ? 0 : 100;
        u16 got = 0xFFFF;
        EXPECT_EQ(exit_code_of([&] { got = draw(n); }), -1) << i;
        EXPECT_EQ(got, n ? ref[1] % n : 0) << i;
        EXPECT_EQ(state(), ref) << i;
    }
    EXPECT_TRUE(log_lines().empty()) << log_text();
}

}  // namespace
