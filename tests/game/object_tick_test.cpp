// The animation-object engine on small images: the object tick with its command and motion
// streams, the sprite-bank opcode on the real DOS services, the off-screen cull, the room object
// reset and object spawning, the guards against streams that never end a step, and every
// continuation entry of the tick, the reset and the spawn against the routine's own run.
#include <algorithm>
#include <map>
#include <string>

#include "entry_equivalence.h"
#include "game_fixture.h"
#include "host.h"

using namespace test;
using namespace gm;

namespace {

using Bytes = std::vector<u8>;

constexpr u16 kTable = 0x2C0A;
constexpr u16 kStreams = 0x6000;  // the cases' streams
constexpr u16 kStreamB = 0x6100;  // a second stream, the target of a 7E
u32 record(int n, u32 field = 0) { return data_lin(kTable + 33u * static_cast<u32>(n) + field); }
u16 w(u32 a) { return static_cast<u16>(RD16(a)); }

// Channel c's fields in a record: stream, index, countdown, period.
constexpr u32 kStream[3] = {16, 21, 26}, kIndex[3] = {18, 23, 28}, kCountdown[3] = {19, 24, 29},
              kPeriod[3] = {20, 25, 30};

std::vector<int> g_effects;  // AL of each call of the sound effect
bool effect_standin(fn f) {
    if (f != gm_01_5288) return false;
    g_effects.push_back(AL);
    ret_near();
    return true;
}

class ObjectTick : public GameMachine {
protected:
    void SetUp() override {
        GameMachine::SetUp();
        init();
    }
    void TearDown() override {
        rt_standin = nullptr;
        rt_entry_hook = nullptr;
        GameMachine::TearDown();
    }
    void reset() {
        fresh();
        init();
    }
    void fresh_log() {
        host_log_reset();  // closed first: Windows removes no open file
        std::filesystem::remove(dir() / "brackwold.log");
        host_log_once_reset();
    }
    // Enters a continuation entry of the tick with the stack the tick holds there: the caller's
    // DS on top of the tick's return offset.
    static void enter(fn f) {
        push16(0xFFFF);
        push16(DS);
        rt_run(f);
    }
    // game_ds, a bank whose frame k is (100 + k) x (200 + k), the cull past the test records.
    void init() {
        WR16(code_lin(0x0000), kData);
        bank_ = alloc(16 + 128);
        for (u16 k = 0; k < 128; ++k) {
            WR16(lin(bank_, 2u * k), 16 + k);
            WR16(lin(static_cast<u16>(bank_ + 16 + k)), 100 + k);
            WR16(lin(static_cast<u16>(bank_ + 16 + k), 2), 200 + k);
        }
        WR16(code_lin(0x000E), bank_);                                     // `default_bank_seg`
        WR16(code_lin(0x4AEE), bank_);                                     // `room_bank_seg`
        WR16(data_lin(0x3588), 60);                                        // `first_dynamic_slot`
        const u16 dispatch[5] = {0x52BD, 0x52BF, 0x52BD, 0x5307, 0x5376};  // `effect_dispatch_table`
        for (u32 i = 0; i < 5; ++i) WR16(code_lin(0x52B2 + 2 * i), dispatch[i]);
        for (u32 i = 0; i < 4; ++i) WR16(code_lin(0x78DE + 2 * i), 0);  // `rng_state`
        use_data_segment();
    }
    // Record n in use with the bank and on the screen, its channels idle.
    void active(int n, u8 state = 1, u8 frame = 0) {
        fill(record(n), 33, 0);
        WR8(record(n), state);
        WR8(record(n, 1), frame);
        WR16(record(n, 2), 100);
        WR16(record(n, 4), 50);
        WR16(record(n, 6), 10);
        WR16(record(n, 8), 10);
        WR16(record(n, 31), bank_);
    }
    void channel(int n, int c, u16 stream, u8 countdown = 1, u8 period = 1, u8 index = 0) {
        WR16(record(n, kStream[c]), stream);
        WR8(record(n, kIndex[c]), index);
        WR8(record(n, kCountdown[c]), countdown);
        WR8(record(n, kPeriod[c]), period);
    }
    void tick() {
        use_data_segment();
        call(gm_01_83de);
    }
    u16 bank_ = 0;
};

// ---- the streams ----

// Worked examples of the streams, each in one channel of record 3, run for some ticks.
TEST_F(ObjectTick, StreamExamples) {
    struct Case {
        const char* what;
        int channel;
        Bytes stream;
        u8 countdown, period;
        int ticks;
        int dx = 0, dy = 0;
        int index = -1, countdown_after = -1;  // of the channel; -1: not checked
        int frame = -1;
        Bytes b = {};  // the bytes at kStreamB
    };
    const Case cases[] = {
        {"80 80 05", 1, {0x80, 0x80, 0x05}, 1, 1, 1, 205, 0, 3},
        {"80 FB", 1, {0x80, 0xFB}, 1, 1, 1, -105, 0, 2},
        {"80 00", 1, {0x80, 0x00}, 1, 1, 1, 100, 0, 2},
        {"03 80 7F, one tick", 1, {0x03, 0x80, 0x7F}, 1, 1, 1, 3, 0, 1},
        {"03 80 7F, two ticks", 1, {0x03, 0x80, 0x7F}, 1, 1, 2, 106, 0, 1},
        {"7E from A to B", 1, {0x7E, 0x00, 0x61}, 1, 1, 1, 5, 0, 1, -1, -1, {0x05}},
        {"7B 03 at period 100", 1, {0x7B, 0x03, 0x05}, 1, 100, 1, 0, 0, 2, 44},
        {"7A 05 then a delta", 1, {0x7A, 0x05, 0x03, 0x7F}, 1, 1, 1, 3, 0, 3, 5},
        {"05 79, three steps", 1, {0x05, 0x79}, 1, 1, 3, 15, 0, 1},
        {"7C stops the channel", 1, {0x7C, 0x05}, 1, 1, 3, 0, 0, 1},
        {"y 80 80 05", 2, {0x80, 0x80, 0x05}, 1, 1, 1, 0, 205, 3},
        {"y 05 79, three steps", 2, {0x05, 0x79}, 1, 1, 3, 0, 15, 1},
        {"y 7B 03 at period 100", 2, {0x7B, 0x03}, 1, 100, 1, 0, 0, 2, 44},
        {"countdown 0: 255 ticks", 1, {0x05}, 0, 1, 255, 0, 0, 0, 1},
        {"countdown 0: 256 ticks", 1, {0x05}, 0, 1, 256, 5, 0, 1},
        {"period 0: 256 ticks", 1, {0x05, 0x05}, 1, 0, 256, 5, 0, 1},
        {"period 0: 257 ticks", 1, {0x05, 0x05}, 1, 0, 257, 10, 0, 2},
        {"a frame byte", 0, {0x85}, 1, 1, 1, 0, 0, 1, 1, 0x85},
        {"7A 03 01 02 7F, four ticks", 0, {0x7A, 0x03, 0x01, 0x02, 0x7F}, 1, 1, 4, 0, 0, 4, 3, 0x02},
        {"FB 05 then a frame", 0, {0xFB, 0x05, 0x07}, 1, 1, 1, 0, 0, 3, 1, 0x07},
        {"F8 FF then a frame", 0, {0xF8, 0xFF, 0x02}, 1, 1, 1, 0, 0, 3, 1, 0x02},
    };
    for (const Case& c : cases) {
        reset();
        active(3);
        put(data_lin(kStreams), c.stream);
        put(data_lin(kStreamB), c.b);
        channel(3, c.channel, kStreams, c.countdown, c.period);
        g_effects.clear();
        rt_standin = effect_standin;
        for (int t = 0; t < c.ticks; ++t) tick();
        rt_standin = nullptr;
        EXPECT_EQ(static_cast<s16>(w(record(3, 2))), 100 + c.dx) << c.what;
        EXPECT_EQ(static_cast<s16>(w(record(3, 4))), 50 + c.dy) << c.what;
        if (c.index >= 0) {
            EXPECT_EQ(RD8(record(3, kIndex[c.channel])), static_cast<u32>(c.index)) << c.what;
        }
        if (c.countdown_after >= 0) {
            EXPECT_EQ(RD8(record(3, kCountdown[c.channel])), static_cast<u32>(c.countdown_after)) << c.what;
        }
        if (c.frame >= 0) {
            EXPECT_EQ(RD8(record(3, 1)), static_cast<u32>(c.frame)) << c.what;
            EXPECT_EQ(w(record(3, 6)), 100 + (c.frame & 0x7F)) << c.what;
            EXPECT_EQ(w(record(3, 8)), 200 + (c.frame & 0x7F)) << c.what;
        }
    }
    // 7E: the stream word follows the jump; the effect went to the dispatcher with its number.
    reset();
    active(3);
    put(data_lin(kStreams), {0xFB, 0x05, 0x07});
    channel(3, 0, kStreams);
    g_effects.clear();
    rt_standin = effect_standin;
    tick();
    rt_standin = nullptr;
    EXPECT_EQ(g_effects, std::vector<int>{5});
}

// 7E in each channel: the channel's stream word becomes the word that follows and its index 0,
// so the next tick goes on in the new stream.
TEST_F(ObjectTick, JumpLeavesTheChannelOnItsNewStream) {
    for (int c = 0; c < 3; ++c) {
        reset();
        active(3);
        put(data_lin(kStreams), {0x7E, 0x00, 0x61});
        put(data_lin(kStreamB), {0x05, 0x03});
        channel(3, c, kStreams);
        tick();
        EXPECT_EQ(w(record(3, kStream[c])), kStreamB) << "channel " << c;
        EXPECT_EQ(RD8(record(3, kIndex[c])), 1u) << "channel " << c;
        tick();
        EXPECT_EQ(w(record(3, kStream[c])), kStreamB) << "channel " << c;
        EXPECT_EQ(RD8(record(3, kIndex[c])), 2u) << "channel " << c;
        if (c == 0) {
            EXPECT_EQ(RD8(record(3, 1)), 3u) << "the frame of the second tick";
        } else {
            EXPECT_EQ(static_cast<s16>(w(record(3, c == 1 ? 2 : 4))), (c == 1 ? 100 : 50) + 8) << "channel " << c;
        }
    }
}

// Opcodes with effects beyond the channel: random pauses, the exit request, the state bits, the
// switches, the shake, a random frame.
TEST_F(ObjectTick, CommandOpcodes) {
    // 78 0A 03 from a zero `rng_state`: 0xFFFF mod 10 + 3 = 8 in all three countdowns, and the
    // motion channels are not stepped in that tick.
    active(3);
    put(data_lin(kStreams), {0x78, 0x0A, 0x03});
    put(data_lin(kStreamB), {0x05});
    channel(3, 0, kStreams);
    channel(3, 1, kStreamB);
    tick();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(RD8(record(3, kCountdown[c])), 8u) << c;
    EXPECT_EQ(w(record(3, 2)), 100);

    // 78 04 02 in the x channel: both motion countdowns 0xFFFF mod 4 + 2 = 5; y not stepped.
    reset();
    active(3);
    put(data_lin(kStreams), {0x78, 0x04, 0x02});
    put(data_lin(kStreamB), {0x05});
    channel(3, 1, kStreams);
    channel(3, 2, kStreamB);
    tick();
    EXPECT_EQ(RD8(record(3, kCountdown[1])), 5u);
    EXPECT_EQ(RD8(record(3, kCountdown[2])), 5u);
    EXPECT_EQ(w(record(3, 4)), 50);

    // A range of 0: the random part is 0 and the pause is m.
    reset();
    active(3);
    put(data_lin(kStreams), {0x78, 0x00, 0x07});
    channel(3, 0, kStreams);
    tick();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(RD8(record(3, kCountdown[c])), 7u) << c;

    // F6 05: the exit posted, frame 5 with its size, and the x channel stepped in the same tick.
    reset();
    WR8(data_lin(0x9975), 0xFF);
    active(3);
    put(data_lin(kStreams), {0xF6, 0x05});
    put(data_lin(kStreamB), {0x01});
    channel(3, 0, kStreams);
    channel(3, 1, kStreamB);
    tick();
    EXPECT_EQ(RD8(data_lin(0x9975)), 5u);
    EXPECT_EQ(RD8(record(3, 1)), 5u);
    EXPECT_EQ(w(record(3, 6)), 105);
    EXPECT_EQ(w(record(3, 8)), 205);
    EXPECT_EQ(RD8(record(3, kIndex[0])), 2u);
    EXPECT_EQ(w(record(3, 2)), 101);

    // FE hides, FF shows again; a state of 2 cleared by FF is a free record.
    struct Bit {
        u8 op, before, after;
    };
    for (const Bit& b : {Bit{0xFE, 1, 3}, Bit{0xFF, 3, 1}, Bit{0xFF, 2, 0}}) {
        reset();
        active(3, b.before);
        put(data_lin(kStreams), {b.op});
        channel(3, 0, kStreams);
        tick();
        EXPECT_EQ(RD8(record(3)), b.after) << int(b.op) << " on " << int(b.before);
    }

    // FD, FC, FA, F9 go on fetching: the frame after them is set in the same step.
    reset();
    active(3);
    put(data_lin(0x3594), {0, 0, 0});
    put(data_lin(kStreams), {0xFD, 0xFA, 0x04});
    channel(3, 0, kStreams);
    tick();
    EXPECT_EQ(RD8(data_lin(0x3594)), 1u);
    EXPECT_EQ(RD8(data_lin(0x3595)), 1u);
    EXPECT_EQ(RD8(data_lin(0x3596)), 1u);
    EXPECT_EQ(RD8(data_lin(0x0DEF)), 1u);
    EXPECT_EQ(RD8(record(3, 1)), 4u);
    reset();
    active(3);
    WR8(data_lin(0x0DEF), 2);
    put(data_lin(kStreams), {0xFC, 0xF9, 0x04});
    channel(3, 0, kStreams);
    tick();
    EXPECT_EQ(RD8(data_lin(0x3595)), 1u);
    EXPECT_EQ(RD8(data_lin(0x3594)), 0u);
    EXPECT_EQ(RD8(data_lin(0x0DEF)), 0u);

    // F7 n m draws a frame other than the current one; a range that holds only the current frame
    // keeps it (the game would draw for ever), logged once.
    struct Draw {
        u8 n, m, frame, want;
        bool logged;
    };
    for (const Draw& d :
         {Draw{2, 5, 5, 6, false}, Draw{1, 5, 5, 5, true}, Draw{0, 5, 5, 5, true}, Draw{1, 9, 5, 9, false}}) {
        reset();
        fresh_log();
        active(3, 1, d.frame);
        put(data_lin(kStreams), {0xF7, d.n, d.m});
        channel(3, 0, kStreams);
        tick();
        EXPECT_EQ(RD8(record(3, 1)), d.want) << int(d.n) << " " << int(d.m);
        EXPECT_EQ(RD8(record(3, kIndex[0])), 3u) << int(d.n) << " " << int(d.m);
        char line[96];
        std::snprintf(line, sizeof line, "object at DS:%04x: F7 drew its frame %02x again: the frame stays (1:85a8)",
                      kTable + 99, d.frame);
        EXPECT_EQ(log_has(line), d.logged) << int(d.n) << " " << int(d.m) << "\n" << log_text();
    }
}

// A step that never reaches a byte that ends it is cut after 4096 fetches, logged once; the
// tick returns.
TEST_F(ObjectTick, EndlessStepsAreCut) {
    struct Case {
        const char* what;
        int channel;
        Bytes stream;
    };
    const Case cases[] = {
        {"all 80", 1, Bytes(256, 0x80)},         {"7F", 1, {0x7F}},
        {"7E to itself", 2, {0x7E, 0x00, 0x60}}, {"80 79", 1, {0x80, 0x79}},
        {"7F in a command", 0, {0x7F}},          {"80 79 in y", 2, {0x80, 0x79}},
    };
    for (const Case& c : cases) {
        reset();
        fresh_log();
        active(3);
        put(data_lin(kStreams), c.stream);
        channel(3, c.channel, kStreams);
        tick();
        char line[128];
        std::snprintf(line, sizeof line,
                      "object stream at DS:%04x (channel %d) fetched 4096 bytes without ending its step: the step "
                      "ends (1:83de)",
                      kStreams, c.channel);
        EXPECT_TRUE(log_has(line)) << c.what << "\n" << log_text();
        EXPECT_EQ(w(record(3, 2)), 100) << c.what;
    }
}

// ---- the sprite-bank opcode on the DOS services ----

class BankOpcode : public ObjectTick {
protected:
    void SetUp() override {
        ObjectTick::SetUp();
        block_ = alloc(0x0B17);
        behind_ = alloc(0x100);
        fill(lin(behind_), 0x1000, 0x77);
        WR16(code_lin(0x0010), block_);           // `loaded_bank_seg`
        WR16(code_lin(0x000E), 0x1234);           // `default_bank_seg`
        WR16(code_lin(0x4AEE), bank_);            // `room_bank_seg`
        put(data_lin(0x0918 + 2), {0x00, 0x62});  // bank 1's name at DS:6200
        put_string(data_lin(0x6200), "B1.BNK");
        WR8(data_lin(0x9974), 0xFF);
    }
    // F8 n then frame 0, in record 3's command channel.
    void run_f8(u8 n) {
        active(3);
        put(data_lin(kStreams), {0xF8, n, 0x00});
        channel(3, 0, kStreams);
        tick();
    }
    int opens() const {
        const std::string t = log_text();
        int n = 0;
        for (size_t at = t.find("int21 3d at 18585"); at != std::string::npos; at = t.find("int21 3d at 18585", at + 1))
            ++n;
        return n;
    }
    u16 block_ = 0, behind_ = 0;
};

TEST_F(BankOpcode, LoadsABankFileOnceAndWithinItsBlock) {
    ScopedEnv trace("BRAK_TRACE21", "1");
    // The default and the room bank read nothing.
    run_f8(0xFF);
    EXPECT_EQ(w(record(3, 31)), 0x1234);
    EXPECT_EQ(RD8(record(3, kPeriod[0])), 1u);
    EXPECT_EQ(RD8(record(3, kCountdown[0])), 1u);
    run_f8(0xFE);
    EXPECT_EQ(w(record(3, 31)), bank_);
    EXPECT_EQ(RD8(record(3, kPeriod[1])), 2u);
    EXPECT_EQ(RD8(data_lin(0x358C)), 0xFEu);  // `player_bank`, whichever record runs it
    EXPECT_EQ(opens(), 0);
    EXPECT_EQ(RD8(data_lin(0x9974)), 0xFFu);

    // A missing file: nothing read, `loaded_bank` stays 0xFF, and the next F8 1 opens again.
    run_f8(0x01);
    EXPECT_EQ(opens(), 1);
    EXPECT_EQ(RD8(data_lin(0x9974)), 0xFFu);
    EXPECT_EQ(w(record(3, 31)), block_);
    EXPECT_TRUE(log_has("bank file B1.BNK cannot be opened: bank 1 is not loaded (1:8585)")) << log_text();

    // A file longer than the block fills it and writes nothing behind it; F8 1 again reads nothing.
    std::vector<u8> file(50000);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<u8>(i * 7 + 1);
    write_file(game_dir() / "B1.BNK", file);
    run_f8(0x01);
    EXPECT_EQ(opens(), 2);
    EXPECT_EQ(RD8(data_lin(0x9974)), 1u);
    EXPECT_EQ(get(lin(block_), 45424), std::vector<u8>(file.begin(), file.begin() + 45424));
    EXPECT_EQ(get(lin(behind_), 0x1000), std::vector<u8>(0x1000, 0x77));
    EXPECT_TRUE(log_has("bank file B1.BNK is 50000 bytes, its block holds 45424: the rest is not read (1:8595)"))
        << log_text();
    run_f8(0x01);
    EXPECT_EQ(opens(), 2);
    EXPECT_EQ(w(record(3, 31)), block_);
    EXPECT_EQ(static_cast<u16>(DS), kData);
}

// F8 n sets the pace of all three channels (the command channel's countdown too) and the
// bank; the motion channels' countdowns stay.
TEST_F(BankOpcode, SetsThePaceOfEveryChannel) {
    const struct {
        u8 n;
        u8 pace;
    } cases[] = {{0xFF, 1}, {0xFE, 2}, {0x01, 2}};
    for (const auto& c : cases) {
        WR8(data_lin(0x9974), 0x01);  // bank 1 in the block: nothing read
        active(3);
        put(data_lin(kStreams), {0xF8, c.n, 0x00});
        channel(3, 0, kStreams);
        for (int ch = 1; ch < 3; ++ch) {
            WR8(record(3, kCountdown[ch]), 0x77);
            WR8(record(3, kPeriod[ch]), 0x77);
        }
        tick();
        const std::string what = "F8 " + std::to_string(c.n);
        EXPECT_EQ(RD8(record(3, kCountdown[0])), c.pace) << what;
        EXPECT_EQ(RD8(record(3, kPeriod[0])), c.pace) << what;
        EXPECT_EQ(RD8(record(3, kPeriod[1])), c.pace) << what;
        EXPECT_EQ(RD8(record(3, kPeriod[2])), c.pace) << what;
        EXPECT_EQ(RD8(record(3, kCountdown[1])), 0x77u) << what;
        EXPECT_EQ(RD8(record(3, kCountdown[2])), 0x77u) << what;
        EXPECT_EQ(w(record(3, 31)), c.n == 0xFF ? 0x1234 : c.n == 0xFE ? bank_ : block_) << what;
    }
}

// ---- the off-screen cull ----

TEST_F(ObjectTick, CullFreesTheDynamicRecordsFarOffTheScreen) {
    struct Box {
        s16 x, y;
        u16 w, h;
        bool freed;
    };
    const Box boxes[] = {
        {383, 0, 10, 10, false},  {384, 0, 10, 10, true},       {-74, 0, 10, 10, false}, {-75, 0, 10, 10, true},
        {0, 249, 10, 10, false},  {0, 250, 10, 10, true},       {0, -60, 10, 10, false}, {0, -61, 10, 10, true},
        {32767, 0, 10, 10, true}, {-32768, -32768, 0, 0, true},
    };
    WR16(data_lin(0x3588), 50);
    active(49);
    WR16(record(49, 2), 1000);  // below `first_dynamic_slot`: never freed
    for (size_t i = 0; i < std::size(boxes); ++i) {
        const int n = 50 + static_cast<int>(i);
        active(n);
        WR16(record(n, 2), static_cast<u16>(boxes[i].x));
        WR16(record(n, 4), static_cast<u16>(boxes[i].y));
        WR16(record(n, 6), boxes[i].w);
        WR16(record(n, 8), boxes[i].h);
        channel(n, 0, 0x7000, 9, 9);
        channel(n, 1, 0x7000, 9, 9);
        channel(n, 2, 0x7000, 9, 9);
    }
    static int polls = 0;
    polls = 0;
    rt_entry_hook = [](u32 at) { polls += at == AT(0x87CE); };
    tick();
    rt_entry_hook = nullptr;
    EXPECT_EQ(polls, 69);
    EXPECT_EQ(RD8(record(49)), 1u);
    for (size_t i = 0; i < std::size(boxes); ++i) {
        const int n = 50 + static_cast<int>(i);
        EXPECT_EQ(RD8(record(n)), boxes[i].freed ? 0u : 1u) << i;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(w(record(n, kStream[c])), boxes[i].freed ? 0 : 0x7000) << i << " channel " << c;
        EXPECT_EQ(RD8(record(n, kCountdown[0])), 8u) << i;  // counted down in the tick, kept
    }
    EXPECT_EQ(static_cast<u16>(SI), 0x3510);
    EXPECT_EQ(static_cast<u16>(CX), 0);

    // `first_dynamic_slot` 69 looks at record 69 only; 70 and above at none.
    for (u16 first : {u16{69}, u16{70}, u16{0xFFFF}}) {
        reset();
        WR16(data_lin(0x3588), first);
        for (int n : {68, 69}) {
            active(n);
            WR16(record(n, 2), 500);
        }
        const std::vector<u8> after_table = get(data_lin(0x3510), 0x100);
        tick();
        EXPECT_EQ(RD8(record(68)), 1u) << first;
        EXPECT_EQ(RD8(record(69)), first == 69 ? 0u : 1u) << first;
        EXPECT_EQ(get(data_lin(0x3510), 0x100), after_table) << first;
        EXPECT_EQ(static_cast<u16>(SI), 0x3510) << first;
    }
}

// ---- the room object reset and the spawn ----

// A template at DS:at: flags, state, frame, x, y, its MotionBlock.
void put_template(u16 at, u8 flags, u8 state, u8 frame, s16 x, s16 y, u16 block) {
    const u8 b[9] = {flags,
                     state,
                     frame,
                     static_cast<u8>(x),
                     static_cast<u8>(static_cast<u16>(x) >> 8),
                     static_cast<u8>(y),
                     static_cast<u8>(static_cast<u16>(y) >> 8),
                     static_cast<u8>(block),
                     static_cast<u8>(block >> 8)};
    for (u32 i = 0; i < 9; ++i) WR8(data_lin(at + i), b[i]);
}

class Spawning : public ObjectTick {
protected:
    void SetUp() override {
        ObjectTick::SetUp();
        room_init();
    }
    void room_init() {
        WR16(code_lin(0x4AEE), bank_);  // `room_bank_seg`
        // A MotionBlock: extra10 3, reach 4, kind 0xFFFF, channels 0x6300/2/5, 0x6310/6/7, 0x6320/8/9.
        put(data_lin(0x6400), {3, 0, 4, 0, 0xFF, 0xFF, 0x00, 0x63, 2, 5, 0x10, 0x63, 6, 7, 0x20, 0x63, 8, 9});
        WR16(data_lin(0x8082), 0);       // `current_room`
        WR16(data_lin(0x53B5), 0x6500);  // room 0's list
    }
};

// [object x 200, overlay x 96, optional, object, FF] at scroll column 3 without optional
// objects: record 2 at x 104, record 3 the last object, `first_dynamic_slot` 4, the overlay at
// x 0; records 0 and 1 untouched, the other records freed but kept.
TEST_F(Spawning, RoomObjectReset) {
    put_template(0x6500, 0x01, 1, 0x81, 200, 30, 0x6400);
    put_template(0x6509, 0x00, 0, 0x82, 96, 40, 0);
    put_template(0x6512, 0x81, 1, 3, 10, 10, 0x6400);
    put_template(0x651B, 0x01, 0, 4, 50, 60, 0x6400);
    WR8(data_lin(0x6524), 0xFF);
    WR8(data_lin(0x3597), 3);  // `scroll_column`
    WR8(data_lin(0x0AD6), 0);  // `optional_objects`
    for (u32 i = 0; i < 70 * 33; ++i) WR8(data_lin(kTable + i), static_cast<u8>(i * 5 + 1));
    WR8(record(40), 1);
    const std::vector<u8> fixed = get(record(0), 66), r40 = get(record(40), 33);
    rt_load_seg(SR_DS, 0x1234);
    call(gm_01_8aa6);
    EXPECT_EQ(static_cast<u16>(DS), 0x1234);
    EXPECT_EQ(static_cast<u16>(ES), kData);
    EXPECT_EQ(get(record(0), 66), fixed);
    // Record 2: the first object, its x a screen x, the mirrored frame's size.
    EXPECT_EQ(get(record(2), 33), (std::vector<u8>{1,
                                                   0x81,
                                                   104,
                                                   0,
                                                   30,
                                                   0,
                                                   101,
                                                   0,
                                                   201,
                                                   0,
                                                   3,
                                                   0,
                                                   4,
                                                   0,
                                                   0xFF,
                                                   0xFF,
                                                   0x00,
                                                   0x63,
                                                   0,
                                                   2,
                                                   5,
                                                   0x10,
                                                   0x63,
                                                   0,
                                                   6,
                                                   7,
                                                   0x20,
                                                   0x63,
                                                   0,
                                                   8,
                                                   9,
                                                   static_cast<u8>(bank_),
                                                   static_cast<u8>(bank_ >> 8)}));
    EXPECT_EQ(RD8(record(3)), 0u);  // the last object, its template state 0
    EXPECT_EQ(w(record(3, 2)), static_cast<u16>(50 - 96));
    EXPECT_EQ(RD8(record(3, 1)), 4u);
    EXPECT_EQ(w(data_lin(0x3588)), 4);
    EXPECT_EQ(w(data_lin(0x358A)), 1);
    EXPECT_EQ(w(data_lin(0x3510)), 0);  // the overlay: x 96 - 96
    EXPECT_EQ(w(data_lin(0x3512)), 40);
    // The overlay takes the whole frame byte 0x82: its table word lies behind the 128 of the
    // bank's table, in frame 0's header (its third word, 0), so the Sprite is read at the bank's
    // start: width and height are the table's first two words.
    EXPECT_EQ(w(data_lin(0x351A)), 0);
    EXPECT_EQ(w(data_lin(0x3518)), bank_);
    EXPECT_EQ(w(data_lin(0x3514)), 16);
    EXPECT_EQ(w(data_lin(0x3516)), 17);
    EXPECT_EQ(RD8(record(40)), 0u);  // freed, its other bytes kept
    EXPECT_EQ(get(record(40, 1), 32), std::vector<u8>(r40.begin() + 1, r40.end()));
    EXPECT_EQ(RD8(data_lin(0xADCE)), 1u);  // `room_timer`
    EXPECT_EQ(w(data_lin(0x99B8)), 0);     // `spawn_x_offset`
    EXPECT_EQ(w(data_lin(0x99B4)), kTable + 33 * 4);
    EXPECT_EQ(w(data_lin(0x99B6)), 0x3510 + 12);
}

// A list beyond the table's room: 68 objects and 10 overlays are placed, the rest left out.
TEST_F(Spawning, OverlongRoomListStopsAtTheLimits) {
    u16 at = 0x6500;
    for (int i = 0; i < 70; ++i, at += 9) put_template(at, 0x01, 1, 0, static_cast<s16>(i), 0, 0x6400);
    for (int i = 0; i < 12; ++i, at += 9) put_template(at, 0x00, 0, 0, static_cast<s16>(i), 0, 0);
    WR8(data_lin(at), 0xFF);
    const std::vector<u8> vars = get(data_lin(0x358C), 0x10);
    call(gm_01_8aa6);
    EXPECT_EQ(w(data_lin(0x3588)), 70);
    EXPECT_EQ(w(data_lin(0x358A)), 10);
    EXPECT_EQ(w(record(69, 2)), 67);
    EXPECT_EQ(w(data_lin(0x3510 + 12 * 9)), 9);
    EXPECT_EQ(get(data_lin(0x358C), 0x10), vars);
    EXPECT_TRUE(log_has("room 0: more than 68 objects in its list: the rest are left out (1:8aa6)")) << log_text();
    EXPECT_TRUE(log_has("room 0: more than 10 overlays in its list: the rest are left out (1:8b22)")) << log_text();
}

TEST_F(Spawning, SpawnTakesTheLowestFreeDynamicRecord) {
    put_template(0x6500, 0x01, 1, 2, 20, 30, 0x6400);
    WR16(data_lin(0x3588), 10);
    WR8(record(5), 0);  // a free room record is never taken
    for (int n = 10; n < 70; ++n) WR8(record(n), n == 12 || n == 40 ? 0 : 1);
    BX = 0x6500;
    CX = 0x1111;
    DX = 0x2222;
    SI = 0x3333;
    call(gm_01_8b6f);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(static_cast<u16>(DI), kTable + 33 * 12);
    EXPECT_EQ(RD8(record(12)), 1u);
    EXPECT_EQ(w(record(12, 2)), 20);
    EXPECT_EQ(static_cast<u16>(BX), 0x6500);
    EXPECT_EQ(static_cast<u16>(CX), 0x1111);
    EXPECT_EQ(static_cast<u16>(DX), 0x2222);
    EXPECT_EQ(static_cast<u16>(SI), 0x3333);

    // A full table: CF 1, DI one past the table, nothing changed.
    WR8(record(40), 1);
    const std::vector<u8> table = get(data_lin(kTable), 0x1000);
    call(gm_01_8b6f);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(static_cast<u16>(DI), 0x3510);
    EXPECT_EQ(get(data_lin(kTable), 0x1000), table);

    // An optional template without optional objects: CF 1, DI and the table unchanged.
    WR8(record(40), 0);
    put_template(0x6509, 0x81, 1, 2, 20, 30, 0x6400);
    WR8(data_lin(0x0AD6), 0);
    BX = 0x6509;
    DI = 0x4444;
    call(gm_01_8b6f);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(static_cast<u16>(DI), 0x4444);
    EXPECT_EQ(RD8(record(40)), 0u);

    // `first_dynamic_slot` 70 or more: no record is examined.
    for (u16 first : {u16{70}, u16{0xFFFF}}) {
        WR16(data_lin(0x3588), first);
        BX = 0x6500;
        const std::vector<u8> before = get(data_lin(kTable), 0x1000);
        call(gm_01_8b6f);
        EXPECT_EQ(cpu.cf, 1u) << first;
        EXPECT_EQ(static_cast<u16>(DI), 0x3510) << first;
        EXPECT_EQ(get(data_lin(kTable), 0x1000), before) << first;
    }
}

// Random phase and delay from a zero `rng_state`; the scan for the loop byte stops after 256.
TEST_F(Spawning, RandomPhaseAndDelay) {
    struct Case {
        const char* what;
        u8 flags;
        Bytes stream;
        u8 period;
        int index, countdown;
    };
    const Case cases[] = {
        {"phase on 05 06 07 7F", 0x03, {0x05, 0x06, 0x07, 0x7F}, 5, 3, 2},
        {"delay at period 1", 0x05, {0x05}, 1, 0, 0},
        {"delay at period 0", 0x05, {0x05}, 0, 0, 0},
        {"phase without a 7F", 0x03, Bytes(300, 0x05), 5, 255, 2},
    };
    for (const Case& c : cases) {
        reset();
        room_init();
        fresh_log();
        put(data_lin(0x6300), c.stream);
        WR8(data_lin(0x6400 + 9), c.period);
        put_template(0x6500, c.flags, 1, 2, 20, 30, 0x6400);
        WR16(data_lin(0x3588), 10);
        BX = 0x6500;
        call(gm_01_8b6f);
        EXPECT_EQ(cpu.cf, 0u) << c.what;
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_EQ(RD8(record(10, kIndex[ch])), static_cast<u32>(c.index)) << c.what << " channel " << ch;
            if (c.flags & 0x04) {
                EXPECT_EQ(RD8(record(10, kCountdown[ch])), static_cast<u32>(c.countdown)) << c.what;
            }
        }
        if (c.stream.size() == 300) {
            EXPECT_TRUE(
                log_has("template at DS:6500: no 7F in the first 256 bytes of its stream: the phase is drawn "
                        "from those (1:8ba0)"))
                << log_text();
        }
    }
}

// ---- every continuation entry against the routine's own run ----

// One tick over records whose streams pass every label of the tick: each command byte of the
// chain, each motion control and delta, a bank file and a random frame.
class TickEntries : public BankOpcode {
protected:
    void fixture() {
        reset();
        fill(record(0), 33 * 70, 0);  // every record free but those below
        WR8(data_lin(0x0AD4), 0);     // no sound device for FB
        block_ = alloc(0x0B17);
        WR16(code_lin(0x0010), block_);
        put(data_lin(0x0918 + 2), {0x00, 0x62});
        put_string(data_lin(0x6200), "B1.BNK");
        std::vector<u8> bank(100, 3);  // frames 0 to 7 a paragraph on: 303h x 303h
        for (size_t k = 0; k < 16; k += 2) bank[k] = 1, bank[k + 1] = 0;
        write_file(game_dir() / "B1.BNK", bank);
        WR8(data_lin(0x9974), 0xFF);
        WR8(data_lin(0x9975), 0xFF);
        // The command chain's bytes, one record each, every step ending at a frame byte; those
        // that loop back start at index 1 behind the frame they loop to.
        put(data_lin(0x6040), {0x7A, 0x02, 0xFD, 0xFC, 0xFB, 0x01, 0xFA, 0xF9, 0xF8, 0x01, 0x05});
        put(data_lin(0x6050), {0x80, 0x06});
        put(data_lin(0x6060), {0x80, 0xFA});
        struct Stream {
            Bytes bytes;
            u8 index;
        };
        const Stream cmd[] = {{{0x04, 0x7F}, 1},
                              {{0x7E, 0x40, 0x60}, 0},
                              {{0x7D}, 0},
                              {{0x7C}, 0},
                              {{0x7B, 0x02}, 0},
                              {{0x78, 0x03, 0x01}, 0},
                              {{0x06, 0x79}, 1},
                              {{0xFF}, 0},
                              {{0xFE}, 0},
                              {{0xF7, 0x03, 0x10}, 0},
                              {{0xF6, 0x07}, 0},
                              {{0xF8, 0xFF, 0x02}, 0},
                              {{0xF8, 0xFE, 0x03}, 0}};
        // x and y streams by record: each control, a negative and a positive delta.
        const Stream none = {{}, 0};
        const std::pair<Stream, Stream> motion[] = {
            {{{0x05, 0x80, 0x7F}, 1}, {{0x05, 0x80, 0x7F}, 1}},
            {{{0x7E, 0x50, 0x60}, 0}, {{0x7E, 0x60, 0x60}, 0}},
            {{{0x7D}, 0}, none},
            {{{0x7C}, 0}, {{0x7D}, 0}},
            {{{0x7B, 0x02}, 0}, {{0x7C}, 0}},
            {{{0x7A, 0x03, 0x04}, 0}, {{0x7B, 0x02}, 0}},
            {{{0x05, 0x79}, 1}, {{0x7A, 0x03, 0x04}, 0}},
            {{{0x78, 0x02, 0x01}, 0}, none},
            {{{0xFB}, 0}, {{0x05, 0x79}, 1}},
            {{{0x80, 0x03}, 0}, {{0x78, 0x02, 0x01}, 0}},
            {none, {{0xFB}, 0}},
            {none, {{0x80, 0x03}, 0}},
        };
        u16 at = 0x6100;
        auto stream = [&](const Stream& st) -> u16 {
            if (st.bytes.empty()) return 0;
            const u16 s = at;
            put(data_lin(at), st.bytes);
            at = static_cast<u16>(at + st.bytes.size() + 4);
            return s;
        };
        int n = 2;
        for (const Stream& st : cmd) {
            active(n, 1, 0x10);
            channel(n, 0, stream(st), 1, 1, st.index);
            ++n;
        }
        for (const auto& [x, y] : motion) {
            active(n);
            channel(n, 1, stream(x), 1, 1, x.index);
            channel(n, 2, stream(y), 1, 1, y.index);
            ++n;
        }
        active(n);  // a command channel and an x channel not yet due
        channel(n, 0, 0x6040, 3);
        channel(n, 1, 0x6050, 3);
        WR16(data_lin(0x3588), 60);
        use_data_segment();
    }
};

// Each entry is checked at its first pass and, for a test of the compare chains, at the pass
// where AL holds the byte that test takes (an entry with a wrong label passes the first check
// whenever the byte there goes on down the chain): kNeg is a negative delta, kAny any byte.
constexpr int kAny = -1, kNeg = -2;
struct TickEntry {
    u16 label;
    fn entry;
    int byte;
};
const TickEntry kTickEntries[] = {
    {0x83f2, gm_01_83f2, kAny}, {0x83fc, gm_01_83fc, kAny}, {0x8404, gm_01_8404, kAny}, {0x841b, gm_01_841b, 0x7E},
    {0x8430, gm_01_8430, 0x7D}, {0x8449, gm_01_8449, 0x7C}, {0x8455, gm_01_8455, 0x7B}, {0x8469, gm_01_8469, 0x7A},
    {0x847c, gm_01_847c, 0x79}, {0x8486, gm_01_8486, 0x78}, {0x84af, gm_01_84af, 0xFF}, {0x84b9, gm_01_84b9, 0xFE},
    {0x84c3, gm_01_84c3, 0xFD}, {0x84d9, gm_01_84d9, 0xFC}, {0x84e5, gm_01_84e5, 0xFB}, {0x84f6, gm_01_84f6, 0xFA},
    {0x8502, gm_01_8502, 0xF9}, {0x850e, gm_01_850e, 0xF8}, {0x8515, gm_01_8515, kAny}, {0x853d, gm_01_853d, 0xFE},
    {0x855b, gm_01_855b, kAny}, {0x85a8, gm_01_85a8, 0xF7}, {0x85d0, gm_01_85d0, 0xF6}, {0x860a, gm_01_860a, kAny},
    {0x8612, gm_01_8612, kAny}, {0x8630, gm_01_8630, 0x7F}, {0x863a, gm_01_863a, 0x7E}, {0x864f, gm_01_864f, 0x7D},
    {0x8668, gm_01_8668, 0x7C}, {0x8673, gm_01_8673, 0x7B}, {0x8686, gm_01_8686, 0x7A}, {0x8699, gm_01_8699, 0x79},
    {0x86a4, gm_01_86a4, 0x78}, {0x86ca, gm_01_86ca, kNeg}, {0x86d5, gm_01_86d5, kAny}, {0x86e6, gm_01_86e6, kAny},
    {0x86ee, gm_01_86ee, kAny}, {0x870c, gm_01_870c, 0x7F}, {0x8716, gm_01_8716, 0x7E}, {0x872b, gm_01_872b, 0x7D},
    {0x8744, gm_01_8744, 0x7C}, {0x874f, gm_01_874f, 0x7B}, {0x8762, gm_01_8762, 0x7A}, {0x8775, gm_01_8775, 0x79},
    {0x8780, gm_01_8780, 0x78}, {0x87a2, gm_01_87a2, kNeg}, {0x87ad, gm_01_87ad, kAny}, {0x87ce, gm_01_87ce, kAny},
    {0x87d1, gm_01_87d1, kAny},
};

// Where each entry lies: every one inside the record loop, with the caller's DS pushed by the
// head on the stack. The loop's entries up to the due command step take the record (SI), the
// records left (CX) and from 1:83FC on the stream (BX), and write the channel's countdown
// first. Each place is checked at the label's first pass, where the entries of a compare chain
// meet the fixture's first byte that goes the chain's whole way: record 2's frame byte 04 for
// the command chain (the frame set writes `frame` first), record 15's delta 05 for the x and
// the y chains (the move writes `x` or `y` first).
Place dispatch_place() { return {1, "SI CX BX AL=04", "none", "store ds:[si+1] byte"}; }
Place x_chain_place() { return {1, "SI CX BX AL=05", "AX", "store ds:[si+2] word"}; }
Place y_chain_place() { return {1, "SI CX BX AL=05", "AX", "store ds:[si+4] word"}; }
const std::map<u16, Place> kTickPlaces = [] {
    std::map<u16, Place> m;
    m.emplace(0x83f2, Place{1, "SI CX", "BX", "store ds:[si+13] byte"});
    m.emplace(0x83fc, Place{1, "SI CX BX", "none", "store ds:[si+13] byte"});
    m.emplace(0x8404, Place{1, "SI CX BX", "none", "store ds:[si+13] byte"});
    for (u16 l : {0x841b, 0x8430, 0x8449, 0x8455, 0x8469, 0x847c, 0x8486, 0x84af, 0x84b9, 0x84c3, 0x84d9, 0x84e5,
                  0x84f6, 0x8502, 0x850e, 0x85a8, 0x85d0})
        m.emplace(l, dispatch_place());
    // F8 and its bank number (record 3's F8 01): the number's fetch advances `index`, and each
    // bank's branch writes the command period first.
    m.emplace(0x8515, Place{1, "SI CX BX", "AL", "store ds:[si+12] byte"});
    // Bank 01 at 1:853D goes past the room bank's test into the bank file's branch: both write
    // the same four periods, and only the file's branch then stores the number as loaded.
    m.emplace(0x853d, Place{1, "SI CX BX AL=01", "none",
                            "store ds:[si+14] byte=02, store ds:[si+13] byte=02, store ds:[si+19] byte=02, "
                            "store ds:[si+1e] byte=02, store ds:9974 byte=01"});
    m.emplace(0x855b, Place{1, "SI CX BX AL", "none", "store ds:[si+14] byte"});
    // The x channel of record 15 (80 7F, then 05): its countdown, the reload, the 7F test.
    m.emplace(0x860a, Place{1, "SI CX BX CF=0", "none", "store ds:[si+18] byte"});
    m.emplace(0x8612, Place{1, "SI CX BX", "AL", "store ds:[si+18] byte"});
    m.emplace(0x8630, Place{1, "SI CX BX AL=7f", "none", "store ds:[si+17] byte"});
    for (u16 l : {0x863a, 0x864f, 0x8668, 0x8673, 0x8686, 0x8699, 0x86a4}) m.emplace(l, x_chain_place());
    m.emplace(0x86ca, Place{1, "SI CX AL", "AX", "store ds:[si+2] word"});
    m.emplace(0x86d5, Place{1, "SI CX AX", "AX", "store ds:[si+2] word"});
    // Its y channel, the same way.
    m.emplace(0x86e6, Place{1, "SI CX BX CF=0", "none", "store ds:[si+1d] byte"});
    m.emplace(0x86ee, Place{1, "SI CX BX", "AL", "store ds:[si+1d] byte"});
    m.emplace(0x870c, Place{1, "SI CX BX AL=7f", "none", "store ds:[si+1c] byte"});
    for (u16 l : {0x8716, 0x872b, 0x8744, 0x874f, 0x8762, 0x8775, 0x8780}) m.emplace(l, y_chain_place());
    m.emplace(0x87a2, Place{1, "SI CX AL", "AX", "store ds:[si+4] word"});
    m.emplace(0x87ad, Place{1, "SI CX AX", "AX", "store ds:[si+4] word"});
    // The loop's top after record 0 (inactive): record 1, inactive too, then record 2's command
    // countdown, 33 + 19 bytes on.
    m.emplace(0x87ce, Place{1, "SI=2c2b CX=0045", "BX CX SI", "store ds:[si+34] byte"});
    // The cull looks at records 60 to 69, none of them in use: it stores nothing.
    m.emplace(0x87d1, Place{1, "none", not_stated("the cull loads SI, CX and what it tests itself"), "none"});
    return m;
}();

std::map<u32, std::vector<u8>>* g_al_at = nullptr;  // AL at each pass of each label

TEST_F(TickEntries, EntriesEndAsTheHeadsRun) {
    std::map<u32, std::vector<u8>> al_at;
    g_al_at = &al_at;
    fixture();
    rt_entry_hook = [](u32 at) { (*g_al_at)[at].push_back(AL); };
    exit_code_of([&] { call(gm_01_83de); });
    rt_entry_hook = nullptr;
    std::vector<EntryCase> cases;
    for (const TickEntry& e : kTickEntries) {
        const std::vector<u8>& seen = al_at[AT(e.label)];
        ASSERT_FALSE(seen.empty()) << std::hex << e.label << ": the fixture does not reach it";
        cases.push_back({e.label, e.entry, 1, {}, kTickPlaces.at(e.label)});
        if (e.byte == kAny) continue;
        const auto it =
            std::find_if(seen.begin(), seen.end(), [&](u8 b) { return e.byte == kNeg ? b >= 0x80 : b == e.byte; });
        ASSERT_NE(it, seen.end()) << std::hex << e.label << ": the fixture brings no byte " << e.byte << " there";
        cases.push_back({e.label, e.entry, static_cast<int>(it - seen.begin()) + 1});
    }
    cases.push_back({0x87ce, gm_01_87ce, 69});  // the last record
    EntryEquivalence eq([&] { fixture(); }, [&] { call(gm_01_83de); });
    eq.check(cases);
}

// Entries taken with state the routine does not give them there: each acts on what it finds.
TEST_F(ObjectTick, OddEntries) {
    // 1:860A with CF set: the countdown 5 becomes 4 and the step runs at once.
    active(3);
    put(data_lin(kStreams), {0x05});
    channel(3, 1, kStreams, 5, 9);
    SI = kTable + 99;
    BX = kStreams;
    CX = 67;
    cpu.cf = 1;
    enter(gm_01_860a);
    EXPECT_EQ(w(record(3, 2)), 105);
    EXPECT_EQ(RD8(record(3, kCountdown[1])), 9u);

    // 1:8716 with AL = 7F: no 7F test there, so a y delta of +127.
    reset();
    active(3);
    WR16(data_lin(0x9972), 0);
    SI = kTable + 99;
    BX = kStreams;
    CX = 67;
    AL = 0x7F;
    enter(gm_01_8716);
    EXPECT_EQ(w(record(3, 4)), 50 + 127);

    // 1:8502 with AL = FA: no FA test there; FA ends as a frame byte.
    reset();
    active(3);
    WR8(data_lin(0x0DEF), 0);
    SI = kTable + 99;
    BX = kStreams;
    CX = 67;
    AL = 0xFA;
    enter(gm_01_8502);
    EXPECT_EQ(RD8(data_lin(0x0DEF)), 0u);
    EXPECT_EQ(RD8(record(3, 1)), 0xFAu);
    EXPECT_EQ(w(record(3, 6)), 100 + 0x7A);

    // 1:86D5 and 1:87AD add the whole of AX, whatever its sign: x - 1, y - 5 + 100.
    reset();
    active(3);
    WR16(data_lin(0x9972), 0);
    SI = kTable + 99;
    CX = 67;
    AX = 0xFFFF;
    enter(gm_01_86d5);
    EXPECT_EQ(w(record(3, 2)), 99);
    reset();
    active(3);
    WR16(data_lin(0x9972), 100);
    SI = kTable + 99;
    CX = 67;
    AX = 0xFFFB;
    enter(gm_01_87ad);
    EXPECT_EQ(w(record(3, 4)), 50 - 5 + 100);
}

TEST_F(Spawning, ResetAndSpawnEntriesEndAsTheHeadsRun) {
    auto room = [&] {
        reset();
        room_init();
        put_template(0x6500, 0x01, 1, 1, 40, 30, 0x6400);
        put_template(0x6509, 0x00, 0, 2, 96, 40, 0);
        put_template(0x6512, 0x03, 1, 3, 10, 10, 0x6400);
        WR8(data_lin(0x651B), 0xFF);
        put(data_lin(0x6300), {0x05, 0x06, 0x7F});
    };
    // The overlay entry goes into the next free overlay, the first one when entered cold (the
    // reset's own set-up writes the same before its list walk).
    EntryEquivalence reset_eq(
        [&] {
            room();
            WR16(data_lin(0x99B6), 0x3510);
        },
        [&] { call(gm_01_8aa6); });
    // The reset keeps the caller's DS on the stack; 1:8B22 counts the overlay at BX first,
    // 1:8B67 clears the spawn offset first.
    reset_eq.check({{0x8b22, gm_01_8b22, 1, {}, Place{1, "BX=6509", "none", "store ds:358a word"}},
                    {0x8b67, gm_01_8b67, 1, {}, Place{1, "none", "none", "store ds:99b8 word"}}});
    EntryEquivalence spawn_eq(
        [&] {
            room();
            WR16(data_lin(0x3588), 10);
            WR8(record(10), 1);
            WR8(record(11), 0);  // the first free record
            BX = 0x6512;
        },
        [&] { call(gm_01_8b6f); });
    // 1:8B7D saves the caller's CX first; at 1:8B9D it is on the stack, taken back before the
    // fill saves CX, SI, ES and DI; the fill at 1:8BA0 starts with those saves.
    spawn_eq.check({{0x8b7d, gm_01_8b7d, 1, {}, Place{0, "BX CX", "none", "push"}},
                    {0x8b9d, gm_01_8b9d, 1, {}, Place{1, "BX DI", "CX", "push"}},
                    {0x8ba0, gm_01_8ba0, 1, {}, Place{0, "BX DI CX", "none", "push"}}});
}

}  // namespace
