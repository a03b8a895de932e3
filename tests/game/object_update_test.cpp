// The object update loop: the pass over records 2 to 69 with its polls, the behaviours of the
// kinds 1024 to 1042 at the boundaries of their tests, the room-hook dispatch (hooks are stubs
// in a test function table), and the equivalence of every entry of the routine.
#include <algorithm>
#include <functional>
#include <string>

#include "entry_equivalence.h"
#include "walking_fixture.h"

using namespace test;
using namespace gm;

namespace {

constexpr u16 kHook = 0x1900;  // the offset of the test's room hook
// The last record the loop reaches. A record placed here is handled just before the hook dispatch,
// so a register that its behaviour leaves wrong shows up in what the hook sees.
constexpr u16 kLastSlot = 69;

// Records are 33 bytes apart, counted from 0x2C0A. Slot 2, where the loop starts, is at 0x2C4C and
// slot 69 at 0x34EF; the address after that, 0x3510, is what SI must hold when the pass ends. Slot
// 1, at 0x2C2B, is the player's own record.
constexpr u16 rec(u16 slot) { return static_cast<u16>(0x2C0A + 33 * slot); }

// What the room hook saw when the dispatch entered it.
struct HookView {
    // Counting the entries tells a hook that was passed over from one that was entered with zeros
    // in its registers.
    int calls = 0;
    Regs regs{};
    u32 cf = 0, zf = 0;
    u16 ret = 0;  // the return offset on top of the stack
};
HookView g_hook;
// Stands in for a room's hook: it copies registers, segments, flags and the top of the stack into
// g_hook, then returns. The dispatch jumps to a hook instead of calling it, so the return here
// takes the return offset of the pass itself and ends the whole routine.
void hook_stub() {
    ++g_hook.calls;
    for (int i = 0; i < 8; ++i) g_hook.regs.r[static_cast<size_t>(i)] = static_cast<u16>(cpu.r[i]);
    g_hook.regs.ds = cpu.sreg[SR_DS];
    g_hook.regs.es = cpu.sreg[SR_ES];
    g_hook.cf = cpu.cf;
    g_hook.zf = cpu.zf;
    // This has to be read before RET(), which takes the word off the stack.
    g_hook.ret = static_cast<u16>(RD16(cpu.sbase[SR_SS] + (cpu.r[R_SP] & 0xFFFF)));
    RET();
}

int g_polls = 0;  // clock readings: one per poll while nothing else is due

class ObjectUpdate : public WalkMachine {
protected:
    // The base class goes first, because the rest builds on the machine it sets up. g_hook is a
    // global and outlives a test, so it is emptied here. Installing the stub only gives offset
    // 0x1900 a function; a room reaches it once a test has written kHook into that room's word of
    // the hook table.
    void SetUp() override {
        WalkMachine::SetUp();
        g_hook = HookView{};
        table_.add(kHook, hook_stub).install();
    }

    // A record in use of `kind` at (x, y), w x h, frame 0, idle channels.
    static void put(u16 slot, u16 kind, s16 x = 200, s16 y = 80, u16 w = 20, u16 h = 30, u8 state = 1) {
        const u16 r = rec(slot);
        // Zeroing the 33 bytes first removes whatever an earlier record left there. The frame byte
        // at +1 and the three channels at +16, +21 and +26 so start at 0, and a channel whose
        // stream word is 0 counts as idle.
        for (u16 i = 0; i < 33; ++i) WR8(data_lin(r + i), 0);
        WR8(data_lin(r), state);
        // Coordinates are signed but stored as 16-bit patterns: x -84 goes in as 0xFFAC.
        WR16(data_lin(r + 2), static_cast<u16>(x));
        WR16(data_lin(r + 4), static_cast<u16>(y));
        WR16(data_lin(r + 6), w);
        WR16(data_lin(r + 8), h);
        WR16(data_lin(r + 14), kind);
    }
    // A kind-1041 record at x, 20 wide, with the player below row 69.
    static void put_1041(s16 x) {
        // Row 70 is the first at which kind 1041 reacts, so the outcome of a case built with this
        // helper depends on x alone.
        put(kLastSlot, 1041, x);
        set16(walk::y, 70);
    }
    static void set8(u16 off, u8 v) { WR8(data_lin(off), v); }
    static void set16(u16 off, u16 v) { WR16(data_lin(off), v); }
    // Writes the five bytes of a channel: the stream word, then index, countdown and period. In a
    // record `at` is r + 16, r + 21 or r + 26, so the index of the first channel is the byte at r
    // + 18 that some cases set directly.
    static void channel(u16 at, u16 stream, u8 index, u8 countdown, u8 period) {
        set16(at, stream);
        set8(at + 2, index);
        set8(at + 3, countdown);
        set8(at + 4, period);
    }
    // Reads a channel back as raw bytes, so that one comparison covers all five and a failure
    // prints the whole channel.
    static std::vector<u8> channel_bytes(u16 at) {
        std::vector<u8> v;
        for (u16 i = 0; i < 5; ++i) v.push_back(b8(at + i));
        return v;
    }
    // The expected bytes in memory order, low byte of the stream first: ch(0x11C6, 0, 1, 1) is C6
    // 11 00 01 01. It is meant to be compared with channel_bytes.
    static std::vector<u8> ch(u16 stream, u8 index, u8 countdown, u8 period) {
        return {static_cast<u8>(stream), static_cast<u8>(stream >> 8), index, countdown, period};
    }
    // Every room's hook is the stub.
    static void hooks_everywhere() {
        // The table has one word for each of the rooms 0 to 77. Filling it whole lets a case
        // change the current room, as the room 8 cases do, and still end in the stub.
        for (u16 room = 0; room < 78; ++room) WR16(code_lin(walk::hook_table + 2 * room), kHook);
    }
    // One pass, as the frame loop calls it.
    void pass() { call(gm_01_10ec, 0x0BC4); }
    // Polls from here on are counted.
    void count_polls() {
        // Work already due would read the clock as well and spoil the count, so it is run off
        // before the counter is set to 0.
        irq_poll();  // what is due at the test clock's time runs now
        g_polls = 0;
        // The time returned never changes, so nothing new falls due during the pass and a poll
        // costs exactly one reading. The hook stays in place after the pass until it is replaced.
        dos_clock_hook = [] {
            ++g_polls;
            return 0.0;
        };
    }

    Table table_;
};

// ---- the loop and the dispatch ----

TEST_F(ObjectUpdate, AnEmptyPassClearsTheBlockPollsAndReturns) {
    // The block is filled with 0xFF so that the clearing can be seen; memory that was 0 already
    // would pass without it.
    fill(data_lin(0x18F3), 10, 0xFF);
    rt_load_seg(SR_ES, 0x1234);
    count_polls();
    pass();
    EXPECT_EQ(get(data_lin(0x18F3), 10), std::vector<u8>(10, 0));
    // There are 68 records from 2 to 69 and 67 steps from one to the next. The poll belongs to the
    // step, so none follows the last record.
    EXPECT_EQ(g_polls, 67);
    EXPECT_EQ(static_cast<u16>(SI), 0x3510);
    EXPECT_EQ(static_cast<u16>(CX), 0);
    // BX holds the hook word the dispatch read for the room. It is 0 here, which means the room
    // has no hook, and the routine returns by itself.
    EXPECT_EQ(static_cast<u16>(BX), 0);
    // The loop saves ES on the stack and restores it at its end, so the caller's value must come
    // back.
    EXPECT_EQ(static_cast<u16>(ES), 0x1234);
    EXPECT_EQ(static_cast<u16>(DS), kData);
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);
    EXPECT_EQ(g_hook.calls, 0);
}

TEST_F(ObjectUpdate, TheHookIsEnteredWithItsOffsetAndTheLoopsEnd) {
    // 3 is the room the machine starts in, so its word is the one the dispatch reads.
    WR16(code_lin(walk::hook_table + 2 * 3), kHook);
    rt_load_seg(SR_ES, 0x1234);
    pass();
    ASSERT_EQ(g_hook.calls, 1);
    EXPECT_EQ(g_hook.regs.r[R_BX], kHook);
    EXPECT_EQ(g_hook.regs.r[R_CX], 0);
    EXPECT_EQ(g_hook.regs.r[R_SI], 0x3510);
    // Only the two bytes of the return offset are on the stack. The ES the loop had saved is
    // already popped, or SP would be two lower.
    EXPECT_EQ(g_hook.regs.r[R_SP], kStackTop - 2);
    EXPECT_EQ(g_hook.regs.es, 0x1234);
    EXPECT_EQ(g_hook.regs.ds, kData);
    EXPECT_EQ(g_hook.cf, 0u);
    EXPECT_EQ(g_hook.zf, 0u);
    EXPECT_EQ(g_hook.ret, 0x0BC4);
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);  // the hook's return ended the call
}

// Rooms past the table's 78 words have no hook (the game would read its own code there).
TEST_F(ObjectUpdate, RoomsPastTheHookTableHaveNoHook) {
    WR16(code_lin(walk::hook_table + 2 * 78), kHook);                        // the code behind the table
    // Twice 0xFFFF wraps in 16 bits to -2, so this is the word just before the table. With kHook
    // planted on both sides, a dispatch that failed to check the room would enter the stub and be
    // counted.
    WR16(code_lin(static_cast<u16>(walk::hook_table + 2 * 0xFFFF)), kHook);  // 1:17A1
    // Room 78 is the first past the end and 0xFFFF the greatest possible. Room 78 comes a second
    // time to show that a repeat adds no second log line.
    for (u16 room : {u16{78}, u16{0xFFFF}, u16{78}}) {
        set16(walk::current_room, room);
        pass();
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << room;
        EXPECT_EQ(static_cast<u16>(BX), 0) << room;
    }
    EXPECT_EQ(g_hook.calls, 0);
    const std::vector<std::string> lines = log_lines();
    // Three passes ran with a room past the table, yet the message may appear just once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         std::string("current_room past the 78 words of the room hook table: no hook (1:1797)")),
              1)
        << log_text();
}

TEST_F(ObjectUpdate, AHookWordWithoutAFunctionIsMissingCode) {
    // No function is registered at offset 0x1234. The jump there must end the program with code 3
    // and name both the target and the place it came from, rather than go on silently.
    WR16(code_lin(walk::hook_table + 2 * 3), 0x1234);
    EXPECT_EQ(exit_code_of([&] { pass(); }), 3);
    EXPECT_TRUE(log_has("MISSING CODE: jump to 1010:1234 from 1:17a0 - added to misses.txt")) << log_text();
}

// ---- the kinds at the boundaries of their tests ----

struct KindCase {
    // Names the case in the trace of a failed expectation, since the cases all run through the
    // same loop.
    const char* what;
    std::function<void(u16 r)> setup;  // r = the record in slot 69; the player at (100, 50), 30 x 60
    std::function<void(u16 r)> check;
};

// Runs one record through one pass for each case. The helpers up to the table either build a setup
// function from the values that matter, or check an outcome shared by several cases. Most cases
// come in pairs on the two sides of a limit, so that moving a limit by one pixel, index or frame
// breaks one of them.
TEST_F(ObjectUpdate, KindsAtTheirBoundaries) {
    // Compares the record's position with the pair given. Despite the name it also serves for
    // records that moved: the caller then passes the new position, such as 126, 80 for a kind-1033
    // record that started at 128.
    auto unchanged = [](u16 r, s16 x, s16 y) {
        EXPECT_EQ(w16(r + 2), static_cast<u16>(x));
        EXPECT_EQ(w16(r + 4), static_cast<u16>(y));
    };
    // The player was stopped: the stop routine at 0x8822 ran exactly once, the player's y is 138,
    // and his three channels have the streams belonging to the kind that stopped him.
    auto stopped_with = [this](u16 c0, u16 c1, u16 c2) {
        EXPECT_EQ(calls_of(0x8822).size(), 1u);
        EXPECT_EQ(w16(walk::y), 138);
        EXPECT_EQ(w16(walk::ch0), c0);
        EXPECT_EQ(w16(walk::ch1), c1);
        EXPECT_EQ(w16(walk::ch2), c2);
    };
    auto not_stopped = [this] { EXPECT_TRUE(calls_of(0x8822).empty()); };
    auto kind1024 = [](u16 player_x) {
        return [player_x](u16 r) {
            put(kLastSlot, 1024);
            // Kind 1024 takes its place from the record in front of it, here slot 68: 100 + 40 / 2
            // puts the centre at 120. Its state is 0, so the loop passes it over, but its position
            // and size are read all the same. The record normally lands at 100 + 21 = 121, and one
            // pixel to either side once the player's x is more than 50 away.
            put(kLastSlot - 1, 0xFFFF, 100, 0, 40, 10, 0);  // centre 120
            set16(walk::x, player_x);
            (void)r;
        };
    };
    auto follow_tables = [] {
        // x and y tables of the banks 0xFF, 2 and 7 (bank 5 has none).
        const u16 entries[][3] = {{0xFF, 0x4000, 0x4100}, {2, 0x4200, 0x4300}, {7, 0x4400, 0x4500}, {5, 0, 0x4700}};
        for (const auto& e : entries) {
            // Each bank has four bytes at 0x0E56, an x table word and a y table word. The entry is
            // chosen by bank + 1 in 8 bits, so bank 0xFF wraps to the first entry at 0x0E56, bank
            // 2 has 0x0E62 and bank 7 has 0x0E76. Bank 5 gets an x word of 0, which the pass must
            // take as no table.
            const u16 at = static_cast<u16>(0x0E56 + 4 * ((e[0] + 1) & 0xFF));
            set16(at, e[1]);
            set16(at + 2, e[2]);
        }
        // Table bytes are signed offsets from the player at (100, 50). Here 7 and 0xFD, which is
        // -3, give 107, 47.
        set8(0x4000 + 0x27, 7), set8(0x4100 + 0x27, 0xFD);
        // 0x11 is 17 and 0xEE is -18, which gives 117, 32.
        set8(0x4200 + 0x05, 0x11), set8(0x4300 + 0x05, 0xEE);
        // 0x80 is the lowest signed byte, -128, so the record ends up at x -28. Without the sign
        // extension it would stand at 228.
        set8(0x4400 + 0x85, 0x80), set8(0x4500 + 0x85, 0x05);
        // One frame serves the three banks. They turn it into the different indexes 0x27, 5 and
        // 0x85, and the other bytes are left unset, so a wrong index gives a wrong position.
        set8(walk::frame, 0x85);
    };
    auto kind1025 = [follow_tables](u8 bank, u16 busy) {
        return [follow_tables, bank, busy](u16 r) {
            put(kLastSlot, 1025);
            follow_tables();
            set8(walk::player_bank, bank);
            // This is the stream word of the record's second channel. A value other than 0 marks
            // it as running, and the record must then keep its place.
            set16(r + 21, busy);
        };
    };
    auto band = [](u16 x1, u16 x2) {
        // The block the pass clears at its start is filled here with a band: x1 at 0x18F5 and x2
        // at 0x18F9, between the fixed values 0 and 199. The x values are expected as 16-bit
        // patterns, so 0xFFEC stands for -20.
        EXPECT_EQ(b8(0x18F4), 0);
        EXPECT_EQ(w16(0x18F5), x1);
        EXPECT_EQ(w16(0x18F7), 0);
        EXPECT_EQ(w16(0x18F9), x2);
        EXPECT_EQ(w16(0x18FB), 199);
    };
    auto kind1036 = [](s16 x0, s16 y, u8 bank, u8 frame, u8 walk_on) {
        return [=](u16 r) {
            put(kLastSlot, 1036, x0, y);
            // The player is moved to x 300 to leave room on his left. The distances in the case
            // names hold after the record's step of 8 pixels: from 147 it goes to 155, which is
            // 145 behind, and from 169 to 177, which is 123 behind.
            player(300, 50, 30, 60, frame);
            set8(walk::player_bank, bank);
            set8(walk::walk_enabled, walk_on);
            // Starts at 1 because fending off clears this byte while a catch leaves it alone; the
            // two checks tell the outcomes apart by it.
            set8(0x389E, 1);
            (void)r;
        };
    };
    auto fended = [](u16 r) {
        // Being fended off starts the record's first and third channels. The player is not stopped
        // and his channels are not part of it.
        EXPECT_EQ(channel_bytes(r + 16), ch(0x11C6, 0, 1, 1));
        EXPECT_EQ(channel_bytes(r + 26), ch(0x11DC, 0, 1, 1));
        EXPECT_EQ(b8(0x389E), 0);
    };
    auto caught = [this](u16 r) {
        // A catch stops the player, starts his first two channels, and leaves the third without a
        // stream. The record's second channel gets 0x1104, the stream the player's second channel
        // gets too.
        EXPECT_EQ(calls_of(0x8822).size(), 1u);
        EXPECT_EQ(channel_bytes(walk::ch0), ch(0x10F8, 0, 1, 1));
        EXPECT_EQ(channel_bytes(walk::ch1), ch(0x1104, 0, 1, 1));
        EXPECT_EQ(channel_bytes(walk::ch2), ch(0, 0, 1, 2));
        EXPECT_EQ(channel_bytes(r + 21), ch(0x1104, 0, 1, 1));
        EXPECT_EQ(b8(0x389E), 1);
    };
    auto kind1040 = [](u8 frame) {
        return [frame](u16) {
            put(kLastSlot, 1040);
            // The setup needs the player's frame alone: the record takes its own frame and its
            // offset from the player at (100, 50) from the group that frame falls in. Frames up to
            // 8, 9 to 17, 18 to 127, and 128 upward are the groups whose edges are tested.
            set8(walk::frame, frame);
        };
    };
    auto follower = [](u8 frame, s16 x, s16 y) {
        return [=](u16 r) {
            EXPECT_EQ(b8(r + 1), frame);
            EXPECT_EQ(w16(r + 2), static_cast<u16>(x));
            EXPECT_EQ(w16(r + 4), static_cast<u16>(y));
        };
    };
    auto kind1042 = [](s16 x, s16 y, u8 frame = 60) {
        return [=](u16 r) {
            // The record is 60 high like the player, so the difference between the two y values is
            // also the difference between their bottoms. At y 61 the bottom is 11 below the
            // player's.
            put(kLastSlot, 1042, x, y, 20, 60);
            set8(r + 1, frame);
        };
    };
    auto k1042_acted = [this](u16 r) {
        EXPECT_EQ(calls_of(0x8822).size(), 1u);
        const auto spawns = calls_of(0x8b6f);
        // An assertion, because the loop that follows indexes the three spawns and must not run
        // past a shorter list.
        ASSERT_EQ(spawns.size(), 3u);
        // These positions are (4, 5), (12, 10) and (8, 15) from the player at (100, 50). They are
        // the same for records at x 80 and at x 120, so they are counted from the player and not
        // from the record.
        const u16 want[3][2] = {{104, 55}, {112, 60}, {108, 65}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(spawns[i].regs.r[R_BX], 0x135E) << i;
            EXPECT_EQ(spawns[i].tmpl_x, want[i][0]) << i;
            EXPECT_EQ(spawns[i].tmpl_y, want[i][1]) << i;
        }
        EXPECT_EQ(w16(walk::ch0), 0x1349);
        EXPECT_EQ(w16(walk::ch1), 0x1354);
        EXPECT_EQ(w16(walk::ch2), 0x1359);
        // What the third spawn left in the template, 3 and 5 bytes from its start.
        EXPECT_EQ(w16(0x1361), 108);
        EXPECT_EQ(w16(0x1363), 65);
        EXPECT_EQ(b8(r + 1), 60);
    };
    auto k1042_quiet = [this](u16) {
        // Checks both routines, since a kind-1042 record acts through the stop and the spawns
        // together.
        EXPECT_TRUE(calls_of(0x8822).empty());
        EXPECT_TRUE(calls_of(0x8b6f).empty());
    };

    // Several of these functions hold references to the helpers above and to the fixture, so they
    // are valid just within this test body. Where a case calls a helper's function and then writes
    // more, the extra write must come second, or the helper's put would overwrite it.
    const KindCase cases[] = {
        // 1024: beside the record in front, toward the player beyond 50 pixels of its centre.
        {"1024, player 50 right of the centre", kind1024(170), [](u16 r) { EXPECT_EQ(w16(r + 2), 121); }},
        {"1024, player 51 right", kind1024(171), [](u16 r) { EXPECT_EQ(w16(r + 2), 122); }},
        {"1024, player 51 left", kind1024(69), [](u16 r) { EXPECT_EQ(w16(r + 2), 120); }},
        {"1024, player at the centre", kind1024(120), [](u16 r) { EXPECT_EQ(w16(r + 2), 121); }},
        {"1024 with state 3",
         [&](u16 r) {
             kind1024(170)(r);
             // State 3 takes the record out of play although everything else would move it to 121.
             set8(r, 3);
         },
         [&](u16 r) { unchanged(r, 200, 80); }},
        // 1025: at the player's offset by bank and frame while its channels are idle.
        {"1025, bank 0xFF, frame 0x85 reads index 0x27", kind1025(0xFF, 0), [&](u16 r) { unchanged(r, 107, 47); }},
        {"1025, bank 2 reads index 5", kind1025(2, 0), [&](u16 r) { unchanged(r, 117, 32); }},
        {"1025, bank 7 reads index 0x85", kind1025(7, 0), [&](u16 r) { unchanged(r, -28, 55); }},
        {"1025 with a channel running", kind1025(0xFF, 0x1234), [&](u16 r) { unchanged(r, 200, 80); }},
        {"1025 in a bank without a table", kind1025(5, 0), [&](u16 r) { unchanged(r, 200, 80); }},
        // 1030: freed from y 200; in room 8 from y 145 a draw of 4.
        {"1030 at y 199", [](u16) { put(kLastSlot, 1030, 0, 199); }, [](u16 r) { EXPECT_EQ(b8(r), 1); }},
        {"1030 at y 200", [](u16) { put(kLastSlot, 1030, 0, 200); }, [](u16 r) { EXPECT_EQ(b8(r), 0); }},
        {"1030 in room 8 at y 144",
         [](u16) {
             put(kLastSlot, 1030, 0, 144);
             set16(walk::current_room, 8);
         },
         [this](u16 r) {
             // At y 144 no number may be drawn at all. A draw that merely came to nothing would
             // still use up a random number and shift the later ones.
             EXPECT_TRUE(calls_of(0x788e).empty());
             EXPECT_EQ(w16(r + 14), 1030);
         }},
        {"1030 in room 8 at y 145, drawn 0",
         [this](u16 r) {
             put(kLastSlot, 1030, 0, 145);
             set16(walk::current_room, 8);
             // The third channel is filled with 0x33 so that the check can tell which bytes are
             // written. Only its stream word is cleared; index, countdown and period must still be
             // 0x33.
             channel(r + 26, 0x4444, 0x33, 0x33, 0x33);
             random = {0};
         },
         [this](u16 r) {
             ASSERT_EQ(calls_of(0x788e).size(), 1u);
             // AX is the range of the draw: 4 gives the numbers 0 to 3, and of the two tried here
             // 0 sets the record off while 1 leaves it as it was.
             EXPECT_EQ(calls_of(0x788e)[0].regs.r[R_AX], 4);
             // Kind 0xFFFF has no behaviour, so the change of kind also keeps the record from
             // drawing again in a later pass.
             EXPECT_EQ(w16(r + 14), 0xFFFF);
             EXPECT_EQ(channel_bytes(r + 16), ch(0x131B, 0, 1, 2));
             EXPECT_EQ(channel_bytes(r + 21), ch(0x1322, 0, 1, 2));
             EXPECT_EQ(channel_bytes(r + 26), ch(0, 0x33, 0x33, 0x33));
         }},
        {"1030 in room 8 at y 145, drawn 1",
         [this](u16) {
             put(kLastSlot, 1030, 0, 145);
             set16(walk::current_room, 8);
             random = {1};
         },
         [](u16 r) { EXPECT_EQ(w16(r + 14), 1030); }},
        // 1031: the approach within 23 pixels, the catch at index 5 within 15.
        {"1031 idle, player 23 right", [](u16) { put(kLastSlot, 1031, 77); },
         [this](u16 r) {
             EXPECT_EQ(channel_bytes(r + 16), ch(0x1008, 0, 6, 0));
             EXPECT_EQ(channel_bytes(r + 21), ch(0x101F, 0, 6, 0));
             EXPECT_EQ(channel_bytes(r + 26), ch(0x1032, 0, 6, 0));
             // This word lies 3 bytes into the template at 0x0FED that the spawn is given.
             EXPECT_EQ(w16(0x0FF0), 49);
             ASSERT_EQ(calls_of(0x8b6f).size(), 1u);
             EXPECT_EQ(calls_of(0x8b6f)[0].regs.r[R_BX], 0x0FED);
             EXPECT_EQ(w16(r + 14), 1031);
         }},
        {"1031 idle, player 23 left", [](u16) { put(kLastSlot, 1031, 123); },
         [this](u16) { EXPECT_EQ(calls_of(0x8b6f).size(), 1u); }},
        {"1031 idle, player 24 right", [](u16) { put(kLastSlot, 1031, 76); },
         [this](u16 r) {
             // At 24 pixels nothing may start: no spawn, and the first channel's stream stays 0.
             EXPECT_TRUE(calls_of(0x8b6f).empty());
             EXPECT_EQ(w16(r + 16), 0);
         }},
        {"1031 idle, player 24 left", [](u16) { put(kLastSlot, 1031, 124); },
         [this](u16) { EXPECT_TRUE(calls_of(0x8b6f).empty()); }},
        {"1031 idle, walking disabled",
         [](u16) {
             // The record stands at the player's own x, well within reach, so the walking flag is
             // the one reason left for it to do nothing.
             put(kLastSlot, 1031, 100);
             set8(walk::walk_enabled, 0);
         },
         [this](u16) { EXPECT_TRUE(calls_of(0x8b6f).empty()); }},
        {"1031 at index 5, player 15 right",
         [](u16 r) {
             // 85 is 15 left of the player at x 100. The first channel already runs a stream, so
             // the approach for an idle record does not apply and the catch at index 5 is what
             // gets tested.
             put(kLastSlot, 1031, 85);
             channel(r + 16, 0x2000, 5, 1, 1);
         },
         [&](u16 r) {
             stopped_with(0x0F94, 0x0FAA, 0x0FB9);
             // After the catch the record loses its behaviour, so it cannot catch the player a
             // second time.
             EXPECT_EQ(w16(r + 14), 0xFFFF);
         }},
        {"1031 at index 5, player 15 left",
         [](u16 r) {
             put(kLastSlot, 1031, 115);
             channel(r + 16, 0x2000, 5, 1, 1);
         },
         [&](u16) { stopped_with(0x0F94, 0x0FAA, 0x0FB9); }},
        {"1031 at index 5, player 16 right",
         [](u16 r) {
             put(kLastSlot, 1031, 84);
             channel(r + 16, 0x2000, 5, 1, 1);
         },
         [&](u16 r) {
             not_stopped();
             EXPECT_EQ(w16(r + 14), 1031);
         }},
        {"1031 at index 5, player 16 left",
         [](u16 r) {
             put(kLastSlot, 1031, 116);
             channel(r + 16, 0x2000, 5, 1, 1);
         },
         [&](u16) { not_stopped(); }},
        {"1031 at index 4", [](u16 r) {
             // Distance 0 meets any limit on the reach, which leaves the index as the thing under
             // test.
             put(kLastSlot, 1031, 100);
             channel(r + 16, 0x2000, 4, 1, 1);
         },
         [&](u16) { not_stopped(); }},
        {"1031 at index 6", [](u16 r) {
             put(kLastSlot, 1031, 100);
             channel(r + 16, 0x2000, 6, 1, 1);
         },
         [&](u16) { not_stopped(); }},
        // 1032: a band; freed at a right edge of -64.
        {"1032 ending at -64",
         [](u16) {
             put(kLastSlot, 1032, -84);
             // The word at 0x3591 is added to both edges of the band: -84 + 64 = -20 and -64 + 64
             // = 0. The record's own x is tested without it.
             set16(0x3591, 64);
         },
         [&](u16 r) {
             // The record is freed, and yet its band is still written in the same pass.
             EXPECT_EQ(b8(r), 0);
             band(0xFFEC, 0);
         }},
        {"1032 ending at -63",
         [](u16) {
             put(kLastSlot, 1032, -83);
             set16(0x3591, 64);
         },
         [&](u16 r) {
             EXPECT_EQ(b8(r), 1);
             band(0xFFED, 1);
         }},
        // 1033: the band, 2 pixels closer a pass from 28 on, the stop below.
        {"1033 28 right of the player",
         [](u16 r) {
             put(kLastSlot, 1033, 128);
             // Index 1 of the first channel is the one at which the record moves; the cases with
             // index 0 and 3 hold it still at the same distance.
             set8(r + 18, 1);
             set16(0x3591, 32);
         },
         [&](u16 r) {
             unchanged(r, 126, 80);
             // The band is taken from the position before the move: 128 + 32 = 160 and 148 + 32 =
             // 180, although the record stands at 126 afterwards. Moving first would give 158 and
             // 178.
             band(160, 180);
             not_stopped();
         }},
        {"1033 27 right of the player", [](u16 r) {
             put(kLastSlot, 1033, 127);
             set8(r + 18, 1);
         },
         [&](u16 r) {
             // Below 28 the record stops the player instead of taking its step, so x stays 127.
             unchanged(r, 127, 80);
             stopped_with(0x0FC8, 0x0FD9, 0x0FE3);
         }},
        {"1033 left of the player", [](u16) { put(kLastSlot, 1033, 60); },
         [&](u16) { stopped_with(0x0FC8, 0x0FD9, 0x0FE3); }},
        {"1033 at index 0", [](u16) { put(kLastSlot, 1033, 128); }, [&](u16 r) { unchanged(r, 128, 80); }},
        {"1033 at index 3", [](u16 r) {
             put(kLastSlot, 1033, 128);
             set8(r + 18, 3);
         },
         [&](u16 r) { unchanged(r, 128, 80); }},
        {"1033 with walking disabled",
         [](u16) {
             put(kLastSlot, 1033, 127);
             set8(walk::walk_enabled, 0);
         },
         [&](u16 r) {
             not_stopped();
             // Without the walking flag the stop is left out, but the band is still written. The
             // word at 0x3591 is 0 here, so the band is the record's own 127 to 147.
             band(127, 147);
             unchanged(r, 127, 80);
         }},
        // 1034: the stop when the object overlaps the player.
        {"1034 reaching 10 past the player's x", [](u16) { put(kLastSlot, 1034, 90); }, [&](u16) { not_stopped(); }},
        {"1034 reaching 11 past the player's x", [](u16) { put(kLastSlot, 1034, 91); },
         [&](u16) {
             // The record spans 91 to 111, 11 pixels past the player's x. It came from the left,
             // for which the second channel gets 0x0E26; a record at the player's x or to its
             // right gives 0x0E36.
             EXPECT_EQ(calls_of(0x8822).size(), 1u);
             EXPECT_EQ(channel_bytes(walk::ch0), ch(0x11F0, 0, 1, 1));
             EXPECT_EQ(channel_bytes(walk::ch1), ch(0x0E26, 0, 1, 1));
             EXPECT_EQ(channel_bytes(walk::ch2), ch(0x0E46, 0, 1, 1));
         }},
        {"1034 at the player's x", [](u16) { put(kLastSlot, 1034, 100); },
         [&](u16) {
             EXPECT_EQ(calls_of(0x8822).size(), 1u);
             EXPECT_EQ(w16(walk::ch1), 0x0E36);
         }},
        {"1034 a player's width right", [](u16) { put(kLastSlot, 1034, 130); }, [&](u16) { not_stopped(); }},
        {"1034 during its reaction",
         [](u16) {
             put(kLastSlot, 1034, 100);
             // The stream that kind 1034 itself starts on the player. While it runs, an
             // overlapping record must not stop him again.
             set16(walk::ch0, 0x11F0);
         },
         [&](u16) { not_stopped(); }},
        {"1034 during the landing reaction",
         [](u16) {
             put(kLastSlot, 1034, 100);
             // The stream that the landing of kind 1035 starts on the player; it holds off the
             // stop in the same way.
             set16(walk::ch0, 0x104A);
         },
         [&](u16) { not_stopped(); }},
        // 1035: landing from 26 below the player, the switch at index 13.
        {"1035 26 below the player", [](u16) { put(kLastSlot, 1035, 0, 76); },
         [](u16 r) {
             // The landing row is the player's y plus 26, so 50 + 26 = 76. A record that is
             // further below, such as one at y 150, is pulled up to it in a single pass.
             EXPECT_EQ(w16(r + 4), 76);
             EXPECT_EQ(channel_bytes(r + 16), ch(0x1111, 0, 19, 2));
             EXPECT_EQ(channel_bytes(r + 21), ch(0x1143, 0, 19, 1));
             EXPECT_EQ(channel_bytes(r + 26), ch(0x1186, 0, 19, 1));
             EXPECT_EQ(channel_bytes(walk::ch0), ch(0x104A, 0, 1, 1));
             EXPECT_EQ(channel_bytes(walk::ch1), ch(0x106A, 0, 1, 1));
             EXPECT_EQ(channel_bytes(walk::ch2), ch(0x10B1, 0, 1, 1));
         }},
        {"1035 far below lands at 26", [](u16) { put(kLastSlot, 1035, 0, 150); },
         [](u16 r) { EXPECT_EQ(w16(r + 4), 76); }},
        {"1035 25 below the player", [](u16) { put(kLastSlot, 1035, 0, 75); },
         [](u16 r) {
             EXPECT_EQ(w16(r + 4), 75);
             EXPECT_EQ(w16(r + 16), 0);
             EXPECT_EQ(w16(walk::ch0), 0);
         }},
        {"1035 landed", [](u16 r) {
             put(kLastSlot, 1035, 0, 150);
             // 0x1111 is the stream the landing starts on this channel. Finding the channel in
             // use, the pass must not land the record again, and it stays at y 150.
             set16(r + 16, 0x1111);
         },
         [](u16 r) { EXPECT_EQ(w16(r + 4), 150); }},
        {"1035 at index 13",
         [](u16 r) {
             // Row 60 is 10 below the player and so too near for a landing, which leaves the
             // switch at index 13 on its own.
             put(kLastSlot, 1035, 0, 60);
             channel(r + 16, 0x2000, 13, 7, 7);
             channel(r + 21, 0x2100, 0x33, 0x33, 0x33);
         },
         [](u16 r) {
             EXPECT_EQ(channel_bytes(r + 16), ch(0x110D, 0, 1, 1));
             // Only the stream word of the second channel is cleared. The three bytes of 0x33 show
             // that the rest of it is not written.
             EXPECT_EQ(channel_bytes(r + 21), ch(0, 0x33, 0x33, 0x33));
             EXPECT_EQ(channel_bytes(r + 26), ch(0x110F, 0, 1, 1));
         }},
        {"1035 at index 13, switched",
         [](u16 r) {
             put(kLastSlot, 1035, 0, 60);
             channel(r + 16, 0x2000, 13, 7, 7);
             // 0x110F in the third channel is what the switch leaves there, so it marks the switch
             // as done. Without that test the first channel would be restarted in pass after pass.
             set16(r + 26, 0x110F);
         },
         [](u16 r) { EXPECT_EQ(w16(r + 16), 0x2000); }},
        {"1035 at index 12", [](u16 r) {
             put(kLastSlot, 1035, 0, 60);
             channel(r + 16, 0x2000, 12, 7, 7);
         },
         [](u16 r) { EXPECT_EQ(w16(r + 16), 0x2000); }},
        {"1035 at index 14", [](u16 r) {
             put(kLastSlot, 1035, 0, 60);
             channel(r + 16, 0x2000, 14, 7, 7);
         },
         [](u16 r) { EXPECT_EQ(w16(r + 16), 0x2000); }},
        // 1036: hidden at x 320; steering toward 20 above the player; fend-off and catch.
        {"1036 at x 320", kind1036(320, 30, 0xFF, 0, 1),
         [](u16 r) {
             // From x 320 on the record is hidden with state 3 and takes no step.
             EXPECT_EQ(b8(r), 3);
             EXPECT_EQ(w16(r + 2), 320);
         }},
        {"1036 at x 319 passes", kind1036(319, 30, 0xFF, 0, 1),
         [](u16 r) {
             EXPECT_EQ(b8(r), 1);
             // A record that is not yet 97 pixels behind the player, or is ahead of him, takes the
             // larger step: 16 to the right and one up, from 319, 30 to 335, 29. Further behind it
             // takes 8 and steers toward row 30, which is 50 - 20.
             EXPECT_EQ(w16(r + 2), 335);
             EXPECT_EQ(w16(r + 4), 29);
         }},
        {"1036 96 left of the player passes", kind1036(204, 30, 0xFF, 0, 1), [&](u16 r) { unchanged(r, 220, 29); }},
        {"1036 20 above the player", kind1036(147, 30, 0xFF, 0, 1), [&](u16 r) { unchanged(r, 155, 30); }},
        {"1036 19 above the player", kind1036(147, 31, 0xFF, 0, 1), [&](u16 r) { unchanged(r, 155, 30); }},
        {"1036 21 above the player", kind1036(147, 29, 0xFF, 0, 1), [&](u16 r) { unchanged(r, 155, 30); }},
        {"1036 145 behind", kind1036(147, 30, 8, 1, 1),
         [&](u16 r) {
             not_stopped();
             EXPECT_EQ(w16(r + 16), 0);
         }},
        {"1036 144 behind, bank 8 frame 1: fended off", kind1036(148, 30, 8, 1, 1),
         [&](u16 r) {
             fended(r);
             not_stopped();
         }},
        {"1036 124 behind, frame 2: fended off", kind1036(168, 30, 8, 2, 1), fended},
        {"1036 123 behind: caught", kind1036(169, 30, 8, 1, 1), caught},
        {"1036 mirrored frame 1: caught", kind1036(158, 30, 8, 0x81, 1), caught},
        {"1036 mirrored frame 2: caught", kind1036(158, 30, 8, 0x82, 1), caught},
        {"1036 frame 0: caught", kind1036(158, 30, 8, 0, 1), caught},
        {"1036 frame 3: caught", kind1036(158, 30, 8, 3, 1), caught},
        {"1036 bank 8 with walking disabled: caught", kind1036(169, 30, 8, 1, 0), caught},
        {"1036 another bank, walking: caught", kind1036(158, 30, 0xFF, 1, 1), caught},
        {"1036 another bank, walking disabled", kind1036(158, 30, 0xFF, 1, 0),
         [&](u16 r) {
             not_stopped();
             // With another bank the fending off does not apply, and with walking disabled the
             // catch does not either, so neither side's channels change.
             EXPECT_EQ(w16(r + 21), 0);
         }},
        {"1036 while the catch runs",
         [&](u16 r) {
             kind1036(169, 30, 8, 1, 1)(r);
             // 0x10F8 is the stream a catch starts on the player. While it runs, a record within
             // reach must leave him alone.
             set16(walk::ch0, 0x10F8);
         },
         [&](u16 r) {
             not_stopped();
             EXPECT_EQ(w16(r + 21), 0);
         }},
        {"1036 fended off earlier",
         [&](u16 r) {
             kind1036(169, 29, 8, 1, 1)(r);
             // 0x11C6 is the stream a fended-off record runs. Such a record can no longer catch
             // the player at 123 behind, but it keeps moving and steering, to 177, 30.
             set16(r + 16, 0x11C6);
         },
         [&](u16 r) {
             not_stopped();
             unchanged(r, 177, 30);
         }},
        // 1037: five spawns from the scatter template, three draws each, while its command
        // channel runs.
        {"1037 scatters five",
         [this](u16 r) {
             put(kLastSlot, 1037, 50, 60, 10, 12);
             set16(r + 16, 0x2000);
             // Three numbers for each spawn: frame, x and y. The first three, 1, 2, 3, give frame
             // 27 at (52, 63). The second set has the greatest offsets in a box of 10 by 12, 9 and
             // 11, and the fourth has both at 0.
             random = {1, 2, 3, 0, 9, 11, 3, 4, 5, 2, 0, 0, 1, 1, 1};
         },
         [this](u16) {
             const auto draws = calls_of(0x788e);
             ASSERT_EQ(draws.size(), 15u);
             const auto spawns = calls_of(0x8b6f);
             ASSERT_EQ(spawns.size(), 5u);
             // The draws come in a fixed order, so draw 3 * i belongs to the frame of spawn i and
             // the next two to its position. Changing the order in the routine would change which
             // number means what.
             for (size_t i = 0; i < 5; ++i) {
                 EXPECT_EQ(draws[3 * i].regs.r[R_AX], 4) << i;
                 EXPECT_EQ(draws[3 * i + 1].regs.r[R_AX], 10) << i;
                 EXPECT_EQ(draws[3 * i + 2].regs.r[R_AX], 12) << i;
                 EXPECT_EQ(spawns[i].regs.r[R_BX], 0x132E) << i;
                 EXPECT_EQ(spawns[i].tmpl_frame, 26 + random[3 * i]) << i;
                 EXPECT_EQ(spawns[i].tmpl_x, 50 + random[3 * i + 1]) << i;
                 EXPECT_EQ(spawns[i].tmpl_y, 60 + random[3 * i + 2]) << i;
             }
         }},
        {"1037 idle", [](u16) { put(kLastSlot, 1037, 50, 60, 10, 12); },
         [this](u16) {
             EXPECT_TRUE(calls.empty());
             EXPECT_EQ(w16(0x1331), 0);
         }},
        // 1039: the walk to x 15 from 16 right of its right edge on; a band while the
        // companion is hidden.
        {"1039 with the player 16 right of it",
         [](u16 r) {
             // The right edge is 50 + 34 = 84, 16 left of the player's x. The neighbouring case
             // with width 33 has its edge at 83 and must do nothing.
             put(kLastSlot, 1039, 50, 80, 34);
             // A marker in the word before the target's x and y. The pass hands over the address
             // 0x1A36 as the walk target but must not write this word.
             set16(0x1A36, 0x7777);
             channel(r + 26, 0x2600, 0x33, 0x33, 0x33);
         },
         [](u16 r) {
             EXPECT_EQ(channel_bytes(r + 16), ch(0x1324, 0, 1, 2));
             EXPECT_EQ(channel_bytes(r + 21), ch(0x132A, 0, 1, 2));
             EXPECT_EQ(channel_bytes(r + 26), ch(0x2600, 0x33, 0x33, 0x33));
             EXPECT_EQ(w16(0x1A36), 0x7777);
             EXPECT_EQ(w16(0x1A38), 15);
             // The target row is that of the player's feet, 50 + 60 - 1 = 109, so the walk to x 15
             // is level.
             EXPECT_EQ(w16(0x1A3A), 109);
             EXPECT_EQ(w16(walk::walk_target), 0x1A36);
             EXPECT_EQ(w16(walk::steps), 25);  // a level leg left from the foot point (114, 109)
             EXPECT_EQ(w16(walk::ch1), 0x0AB4);
         }},
        {"1039 with the player 17 right of it", [](u16) { put(kLastSlot, 1039, 50, 80, 33); },
         [](u16 r) {
             EXPECT_EQ(w16(r + 16), 0);
             EXPECT_EQ(w16(walk::steps), 0);
         }},
        {"1039 running its reaction",
         [](u16 r) {
             put(kLastSlot, 1039, 50, 80, 40);
             set16(r + 16, 0x2000);
         },
         [](u16) { EXPECT_EQ(w16(walk::steps), 0); }},
        {"1039 with the companion hidden",
         [](u16) {
             put(kLastSlot, 1039, 50, 80, 40);
             // Bit 1 of the state in slot 2 hides the companion. The band then runs from 0 to the
             // right edge of the kind-1039 record, 50 + 40 = 90, and no walk is started.
             put(2, 0xFFFF, 0, 0, 1, 1, 0x02);
         },
         [&](u16) {
             band(0, 90);
             EXPECT_EQ(w16(walk::steps), 0);
         }},
        {"1039 with the companion's other bits",
         [](u16) {
             put(kLastSlot, 1039, 50, 80, 40);
             // 0xFD sets each bit except bit 1. The walk must start as usual, which shows that no
             // other bit is taken for hidden.
             put(2, 0xFFFF, 0, 0, 1, 1, 0xFD);
         },
         [](u16) { EXPECT_EQ(w16(walk::steps), 25); }},
        // 1040: beside the player, a frame for each facing group.
        {"1040, player frame 8", kind1040(8), follower(0, 111, 41)},
        {"1040, player frame 9", kind1040(9), follower(3, 108, 43)},
        {"1040, player frame 17", kind1040(17), follower(3, 108, 43)},
        {"1040, player frame 18", kind1040(18), follower(1, 108, 43)},
        {"1040, player frame 127", kind1040(127), follower(1, 108, 43)},
        {"1040, player frame 128", kind1040(128), follower(2, 103, 41)},
        {"1040, player frame 0x85", kind1040(0x85), follower(2, 103, 41)},
        // 1041: the scripted reaction below row 69 while the player overlaps it.
        {"1041, player at y 69",
         [](u16) {
             put(kLastSlot, 1041, 110);
             set16(walk::y, 69);
         },
         [this](u16) { EXPECT_TRUE(calls_of(0xc4dc).empty()); }},
        {"1041, player at y 70",
         [](u16) {
             put(kLastSlot, 1041, 110);
             set16(walk::y, 70);
         },
         [this](u16) { EXPECT_EQ(calls_of(0xc4dc).size(), 1u); }},
        {"1041 at the player's right end", [](u16) { put_1041(130); },
         [this](u16) { EXPECT_TRUE(calls_of(0xc4dc).empty()); }},
        {"1041 one pixel into the player's right end", [](u16) { put_1041(129); },
         [this](u16) { EXPECT_EQ(calls_of(0xc4dc).size(), 1u); }},
        {"1041 ending at the player's x", [](u16) { put_1041(80); },
         [this](u16) { EXPECT_TRUE(calls_of(0xc4dc).empty()); }},
        {"1041 one pixel over the player's x", [](u16) { put_1041(81); },
         [this](u16) { EXPECT_EQ(calls_of(0xc4dc).size(), 1u); }},
        {"1041 while walking is disabled",
         [](u16) {
             put_1041(110);
             // Unlike the kinds 1031 and 1042, this one reacts even with the walking flag at 0.
             set8(walk::walk_enabled, 0);
         },
         [this](u16) { EXPECT_EQ(calls_of(0xc4dc).size(), 1u); }},
        // 1042: at frame 60 within 20 and 10 of the player: the stop and three spawns.
        {"1042 20 right", kind1042(120, 50), k1042_acted},
        {"1042 20 left", kind1042(80, 50), k1042_acted},
        {"1042 21 right", kind1042(121, 50), k1042_quiet},
        {"1042 21 left", kind1042(79, 50), k1042_quiet},
        {"1042 bottom 10 below", kind1042(100, 60), k1042_acted},
        {"1042 bottom 10 above", kind1042(100, 40), k1042_acted},
        {"1042 bottom 11 below", kind1042(100, 61), k1042_quiet},
        {"1042 bottom 11 above", kind1042(100, 39), k1042_quiet},
        {"1042 at frame 59", kind1042(100, 50, 59), k1042_quiet},
        {"1042 at frame 61", kind1042(100, 50, 61), k1042_quiet},
        {"1042 with walking disabled",
         [&](u16 r) {
             kind1042(100, 50)(r);
             set8(walk::walk_enabled, 0);
         },
         k1042_quiet},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins with a fresh image and with the recorded calls and random numbers
        // emptied. This has to come before c.setup, because a setup may fill `random` and
        // overwrite parts of the image.
        image();
        calls.clear();
        random.clear();
        next_random = 0;
        hooks_everywhere();
        stand_in();
        g_hook = HookView{};
        const u16 r = rec(kLastSlot);
        c.setup(r);
        pass();
        c.check(r);
        // With the stub in each room's word, the hook must be reached exactly once whatever the
        // behaviour did. SI, CX and SP show that it gave the loop back its registers and stack. As
        // an assertion, a miss here ends the test and the remaining cases do not run.
        ASSERT_EQ(g_hook.calls, 1);
        EXPECT_EQ(g_hook.regs.r[R_SI], 0x3510);
        EXPECT_EQ(g_hook.regs.r[R_CX], 0);
        EXPECT_EQ(g_hook.regs.r[R_SP], kStackTop - 2);
        EXPECT_EQ(static_cast<u16>(SP), kStackTop);
    }
}

// Kinds without a behaviour, and records not in play, change nothing.
TEST_F(ObjectUpdate, KindsWithoutABehaviourChangeNothing) {
    // 1023 and 1043 lie just outside the range, 1026 to 1029 and 1038 are gaps within it, and
    // 0x7FFF and 0x8000 catch a comparison made with the wrong sign.
    const u16 kinds[] = {0, 1023, 1026, 1027, 1028, 1029, 1038, 1043, 0x7FFF, 0x8000, 0xFFFF};
    stand_in();
    for (u16 kind : kinds) {
        image();
        put(kLastSlot, kind, 100, 50, 30, 60);
        // Kinds that do have a behaviour, but with states 3 and 2. They must be left alone because
        // of the state.
        put(kLastSlot - 1, 1024, 100, 50, 30, 60, 3);
        put(kLastSlot - 2, 1040, 100, 50, 30, 60, 2);
        // A running first channel, so that a kind wrongly sent to a behaviour that waits for one,
        // like the scatter of 1037, would act and be noticed.
        set16(rec(kLastSlot) + 16, 0x2000);
        // The whole 64 KB data segment is compared, so a stray write outside the record is found
        // as well.
        const std::vector<u8> before = get(data_lin(0), 0x10000);
        pass();
        EXPECT_EQ(get(data_lin(0), 0x10000), before) << kind;
    }
    // The calls are not cleared between the kinds, so this one check covers them together.
    EXPECT_TRUE(calls.empty());
}

// The spawn loop of kind 1037 polls after each of its first four spawns; the random numbers
// for a box of width or height 0 are 0, so the spawns land on its x or y.
TEST_F(ObjectUpdate, TheScatterPollsAndKeepsToItsBox) {
    struct Case {
        u16 w, h;
    };
    // Each side is 0 once, 1 by 1 is the smallest box with an area, and the last is the ordinary
    // case.
    const Case cases[] = {{0, 12}, {10, 0}, {1, 1}, {10, 12}};
    for (const Case& c : cases) {
        image();
        calls.clear();
        stand_in();
        put(kLastSlot, 1037, 50, 60, c.w, c.h);
        set16(rec(kLastSlot) + 16, 0x2000);
        count_polls();
        // -1 means that the pass came back without ending the program. This matters for the sides
        // of 0, where a range of 0 is handed to the draw.
        EXPECT_EQ(exit_code_of([&] { pass(); }), -1) << c.w << "x" << c.h;
        // 67 polls of the record loop and 4 of the spawn loop, which does not poll after its fifth
        // spawn.
        EXPECT_EQ(g_polls, 67 + 4) << c.w << "x" << c.h;
        const auto spawns = calls_of(0x8b6f);
        ASSERT_EQ(spawns.size(), 5u);
        for (const StoodIn& s : spawns) {
            EXPECT_GE(s.tmpl_frame, 26);
            EXPECT_LE(s.tmpl_frame, 29);
            EXPECT_GE(s.tmpl_x, 50);
            // The greatest x is 50 + 9 = 59 for a width of 10. A width of 0 is treated like 1,
            // which leaves just x 50; the y limit works the same way with the height.
            EXPECT_LE(s.tmpl_x, 50 + std::max<u16>(c.w, 1) - 1) << c.w;
            EXPECT_GE(s.tmpl_y, 60);
            EXPECT_LE(s.tmpl_y, 60 + std::max<u16>(c.h, 1) - 1) << c.h;
        }
        // Takes the counter off the clock before the next box is set up.
        dos_clock_hook = [] { return 0.0; };
    }
}

// Records are read as the loop reaches them: the first kind-1036 catch of a pass makes the
// second find the catch running; a record of kind 1024 in slot 2 stands beside the player.
TEST_F(ObjectUpdate, RecordsSeeWhatEarlierRecordsOfThePassDid) {
    stand_in();
    // Both records step from 169 to 177, 123 behind the player, where each by itself would catch
    // him. The one in slot 68 comes first and starts the player's stream, and the one in slot 69
    // must then do nothing.
    put(kLastSlot - 1, 1036, 169, 30);
    put(kLastSlot, 1036, 169, 30);
    player(300, 50, 30, 60, 1);
    set8(walk::player_bank, 8);
    pass();
    EXPECT_EQ(calls_of(0x8822).size(), 1u);
    EXPECT_EQ(w16(rec(kLastSlot - 1) + 21), 0x1104);
    EXPECT_EQ(w16(rec(kLastSlot) + 21), 0);

    image();
    // The record in front of slot 2 is slot 1, the player's own, so his position and width take
    // the place of a neighbour's.
    put(2, 1024);
    pass();
    EXPECT_EQ(w16(rec(2) + 2), 121);  // the player's centre 115 is within 50: x + 21
}

// ---- entries ----

// Five fixtures between them pass every label of the routine; each entry, entered with the
// state its fixture's run has there, ends as that run.
TEST_F(ObjectUpdate, EntriesOfTheLoopEndAsItsRun) {
    // A starting state and the labels checked against it. `build` has to give the same state
    // whenever it runs, since an entry is compared with a run from that state.
    struct Fixture {
        std::function<void()> build;
        std::vector<EntryCase> cases;
    };
    // Shortens the common form of an entry case. `pass` is a count, not the method of that name:
    // label 0x1786 is listed with 1 and with 68, the last record. The first number of a Place goes
    // with what the routine has on the stack: 1 with ES saved, 2 inside the scatter loop, whose
    // count is pushed too, and 0 at 0x17a2 after the loop's end.
    auto P = [](u16 label, fn entry, int pass, Place p) { return EntryCase{label, entry, pass, nullptr, p}; };
    auto base = [this](s16 px, s16 py, u16 pw, u16 ph, u8 frame, u8 bank) {
        image();
        player(px, py, pw, ph, frame);
        set8(walk::player_bank, bank);
        calls.clear();
        // The random numbers themselves are kept and just the position goes back to the start, so
        // a rebuilt fixture draws the same sequence again.
        next_random = 0;
    };
    const std::vector<Fixture> fixtures = {
        {[&] {
             base(160, 100, 20, 40, 0x20, 8);
             set16(walk::current_room, 8);
             // The x table word of bank 8, at 4 * (8 + 1) = 36; the y table word follows at 38.
             // Both have to be set for the record of kind 1025 to be moved.
             set16(0x0E56 + 36, 0x4000);
             set16(0x0E56 + 38, 0x4100);
             put(2, 0xFFFF, 300, 0, 20, 10);
             put(3, 1024);
             put(4, 1025);
             // Row 150 in room 8 is past 145, so the record draws, and the first number is 0,
             // which starts its change.
             put(5, 1030, 0, 150);
             put(6, 1031, 165);
             put(7, 1031, 162);
             // Index 5 with the player 2 pixels away makes this record take the catch, while the
             // one before it is idle and takes the approach.
             channel(rec(7) + 16, 0x2000, 5, 1, 1);
             // Row 220 is past 200, so this one is freed, the other way out of kind 1030.
             put(8, 1030, 0, 220);
         },
         // Record 2 (kind 0xFFFF) is passed over, record 3 (1024) placed beside it, record 4
         // (1025) follows the player, record 5 (1030) draws, records 6 and 7 (1031) start and
         // catch; records 9 to 69 are free.
         {P(0x110d, gm_01_110d, 1, {1, "none", "none", "store ds:18fb word"}),
          P(0x1121, gm_01_1121, 1, {1, "SI=2c4c CX=0044", "AX BX CX DX SI", "store ds:[si+23] word"}),
          P(0x112c, gm_01_112c, 1, {1, "AX=0400 SI", "AX BX DX", "store ds:[si+2] word"}),
          P(0x1154, gm_01_1154, 1, {1, "DX=0015 SI", "DX", "store ds:[si+2] word"}),
          P(0x115e, gm_01_115e, 1, {1, "AX=0401 SI=2c8e", "AX BX DI", "push"}),
          P(0x1171, gm_01_1171, 1, {1, "SI", "AX BX DI", "push"}),
          P(0x1186, gm_01_1186, 1, {1, "ZF=0 AX BX=0024 SI DI", "BX", "push"}),
          P(0x118b, gm_01_118b, 1, {1, "AX BX=0024 SI DI", "BX", "push"}),
          P(0x119e, gm_01_119e, 1, {1, "AX BX SI DI", "none", "push"}),
          P(0x11c0, gm_01_11c0, 1, {1, "AX=0406 SI=2caf", "AX", "call 788e"}),
          P(0x11d2, gm_01_11d2, 1, {1, "SI=2caf", "AX", "call 788e"}),
          P(0x11e3, gm_01_11e3, 1, {1, "none", "AX", "call 788e"}),
          P(0x11f0, gm_01_11f0, 1, {1, "SI", "none", "store ds:[si+e] word"}),
          P(0x121f, gm_01_121f, 1, {1, "AX=0407 SI=2cd0", "AX", "store ds:[si+10] word"}),
          P(0x1227, gm_01_1227, 1, {1, "SI=2cd0", "AX", "store ds:[si+10] word"}),
          P(0x1231, gm_01_1231, 1, {1, "SI=2cd0", "AX", "store ds:[si+10] word"}),
          P(0x1245, gm_01_1245, 1, {1, "AX=fffb SI", "none", "store ds:[si+10] word"}),
          P(0x124d, gm_01_124d, 1, {1, "SI", "none", "store ds:[si+10] word"}),
          P(0x1280, gm_01_1280, 1, {1, "BX=0fed", "none", "call 8b6f"}),
          P(0x1286, gm_01_1286, 1, {1, "SI=2cf1", "AX", "store ds:[si+e] word"}),
          P(0x128f, gm_01_128f, 1, {1, "SI=2cf1", "AX", "store ds:[si+e] word"}),
          P(0x129d, gm_01_129d, 1, {1, "AX=fffe SI", "none", "store ds:[si+e] word"}),
          P(0x12a5, gm_01_12a5, 1, {1, "SI", "none", "store ds:[si+e] word"}),
          P(0x1786, gm_01_1786, 1, {1, "SI=2c4c CX=0044", "AX BX CX DX SI", "store ds:[si+23] word"}),
          // After record 69, free, the count runs out; room 8 has no hook.
          P(0x1786, gm_01_1786, 68, {1, "SI CX=0001", "BX CX SI ES", "none"}),
          P(0x178d, gm_01_178d, 1, {1, "SI=2c6d", "AX BX DX", "store ds:[si+2] word"}),
          P(0x178d, gm_01_178d, 67, {1, "SI=34ef CX=0001", "BX CX SI ES", "none"}),
          P(0x1790, gm_01_1790, 1, {1, "none", "BX ES", "none"}),
          P(0x17a2, gm_01_17a2, 1, {0, "none", "none", "none"})}},
        {[&] {
             base(100, 50, 30, 60, 0x12, 0xFF);
             set16(0x3591, 64);
             WR16(code_lin(walk::hook_table + 2 * 3), kHook);
             // The right edge is -80, beyond the limit of -64, so the run passes through the
             // freeing of the record.
             put(2, 1032, -100);
             put(3, 1033, 150);
             put(4, 1033, 150);
             // Index 1 makes this record step closer, while the one before it, at the same place
             // with index 0, stands still. The two take both sides of the index test.
             set8(rec(4) + 18, 1);
             put(5, 1033, 110);
             put(6, 1034, 95);
             put(7, 1035, 0, 180);  // the player stands at y 138 after the kind-1033 stop
             put(8, 1035, 0, 150);
             // With the player at y 138 the record at 150 is just 12 below him, too near to land,
             // so index 13 takes it to the switch.
             set8(rec(8) + 18, 13);
         },
         // Inside a behaviour the loop's saved ES is on the stack; the record in SI, the count in
         // CX. Kind 1032's end frees the record; 1033's first step writes the block's x1; its
         // stop calls the player's stop and ends with the channel-2 stream.
         // Record 3 stands 50 right of the player at index 0, record 4 moves, record 5 stops the
         // player, record 6 (1034) meets it from the left, record 7 lands, record 8 switches.
         {P(0x12c8, gm_01_12c8, 1, {1, "AX=0408 SI", "AX", "store ds:18f5 word"}),
          {0x12f0, gm_01_12f0, 1, {}, Place{1, "SI CX", "none", "store ds:[si] byte"}},
          {0x12f6, gm_01_12f6, 1, {}, Place{1, "AX=0409 SI CX", "AX", "store ds:18f5 word"}},
          {0x12fe, gm_01_12fe, 1, {}, Place{1, "AX SI CX", "AX", "store ds:18f5 word"}},
          P(0x131a, gm_01_131a, 1, {1, "SI=2c6d CX", "AX CX SI", "store ds:18f5 word"}),
          P(0x1324, gm_01_1324, 1, {1, "SF=0 OF=0 SI=2c6d CX", "AX CX SI", "store ds:18f5 word"}),
          P(0x132a, gm_01_132a, 1, {1, "ZF=1 SI=2c6d CX", "AX CX SI", "store ds:18f5 word"}),
          P(0x132f, gm_01_132f, 1, {1, "SI", "none", "store ds:[si+2] word"}),
          P(0x1338, gm_01_1338, 1, {1, "SI", "none", "store ds:[si+2] word"}),
          {0x133f, gm_01_133f, 1, {}, Place{1, "SI CX", "none", "call 8822"}},
          {0x1354, gm_01_1354, 1, {}, Place{1, "SI CX", "none", "store ds:2c45 word"}},
          P(0x135d, gm_01_135d, 1, {1, "AX=040a SI=2cd0", "AX", "call 8822"}),
          P(0x1365, gm_01_1365, 1, {1, "SI=2cd0", "AX", "call 8822"}),
          P(0x1370, gm_01_1370, 1, {1, "SI=2cd0", "AX", "call 8822"}),
          P(0x137b, gm_01_137b, 1, {1, "SI=2cd0", "AX", "call 8822"}),
          P(0x138a, gm_01_138a, 1, {1, "ZF=0 SF=0 OF=0", "none", "call 8822"}),
          P(0x138f, gm_01_138f, 1, {1, "none", "none", "call 8822"}),
          P(0x13ae, gm_01_13ae, 1, {1, "none", "none", "store ds:2c49 byte"}),
          // Record 7 lies 42 below the player (y 138 after the stop) and lands; record 8 switches.
          P(0x13e6, gm_01_13e6, 1, {1, "AX=040b SI=2cf1", "AX", "store ds:[si+4] word"}),
          P(0x13ee, gm_01_13ee, 1, {1, "SI=2cf1", "AX", "store ds:[si+4] word"}),
          P(0x13f8, gm_01_13f8, 1, {1, "SI=2cf1", "AX", "store ds:[si+4] word"}),
          P(0x1407, gm_01_1407, 1, {1, "SI", "AX", "store ds:[si+4] word"}),
          P(0x1485, gm_01_1485, 1, {1, "SI=2d12", "none", "store ds:[si+10] word"}),
          P(0x148f, gm_01_148f, 1, {1, "SI=2d12", "none", "store ds:[si+10] word"}),
          P(0x1498, gm_01_1498, 1, {1, "SI", "none", "store ds:[si+10] word"}),
          P(0x149d, gm_01_149d, 1, {1, "SI", "none", "store ds:[si+12] byte"}),
          P(0x1790, gm_01_1790, 1, {1, "none", "BX ES", "call 1900"})}},
        {[&] {
             base(200, 100, 20, 40, 1, 8);
             put(2, 1034, 202);
             // One step takes it to 74, 126 behind the player at 200. That lies within 124 to 144,
             // and with bank 8 and frame 1 it is fended off; the next record ends at 94, 106
             // behind, and catches him.
             put(3, 1036, 66, 95);
             put(4, 1036, 86, 95);
             put(5, 1036, 330);
         },
         // Record 2 (1034) stands 2 right of the player; record 3 (1036, dx 126 after its move)
         // is fended off, record 4 (dx 106) catches the player, record 5 is past the screen.
         {P(0x13b6, gm_01_13b6, 1, {1, "AX=0002", "none", "call 8822"}),
          P(0x13bf, gm_01_13bf, 1, {1, "none", "none", "call 8822"}),
          P(0x14c2, gm_01_14c2, 1, {1, "AX=040c SI=2c6d", "AX", "store ds:[si+2] word"}),
          P(0x14ca, gm_01_14ca, 1, {1, "SI=2c6d", "AX", "store ds:[si+2] word"}),
          P(0x14d7, gm_01_14d7, 1, {1, "SI=2c6d", "AX", "store ds:[si+2] word"}),
          P(0x14e9, gm_01_14e9, 1, {1, "AX=0042 SI=2c6d", "AX", "store ds:[si+4] word"}),
          P(0x14fc, gm_01_14fc, 1, {1, "SI=2c6d", "AX", "store ds:[si+4] word"}),
          P(0x1506, gm_01_1506, 1, {1, "ZF=0 SF=0 OF=0 SI=2c6d", "none", "store ds:[si+4] word"}),
          P(0x150f, gm_01_150f, 1, {1, "SI=2c6d", "none", "store ds:[si+4] word"}),
          P(0x151c, gm_01_151c, 1, {1, "SI=2c6d", "AX", "store ds:[si+10] word"}),
          P(0x151f, gm_01_151f, 1, {1, "AX=00c8 SI=2c6d", "AX", "store ds:[si+10] word"}),
          P(0x152a, gm_01_152a, 1, {1, "AX=007e SI=2c6d", "none", "store ds:[si+10] word"}),
          P(0x154d, gm_01_154d, 1, {1, "SI", "none", "store ds:[si+13] byte"}),
          P(0x156b, gm_01_156b, 1, {1, "SI=2c6d CX", "AX CX SI", "store ds:[si+23] word"}),
          P(0x156e, gm_01_156e, 1, {1, "SI=2c8e", "none", "call 8822"}),
          P(0x157f, gm_01_157f, 1, {1, "SI=2c8e", "none", "call 8822"}),
          P(0x158a, gm_01_158a, 1, {1, "none", "none", "call 8822"}),
          P(0x14ca, gm_01_14ca, 3, {1, "SI=2caf", "none", "store ds:[si] byte"})}},
        {[&] {
             base(100, 80, 30, 60, 0x20, 0xFF);
             put(2, 1037, 10, 10, 10, 10);
             // The scatter works only while the first channel runs, so the stream word must not be
             // 0.
             set16(rec(2) + 16, 0x2000);
             // The right edge is 90, 10 left of the player and within the 16 that start the walk.
             put(3, 1039, 70, 80, 20);
             put(4, 1041, 110, 80, 10);
             put(5, 1040);
             put(6, 1042, 90, 80, 20, 60);
             // Frame 60 is the one at which kind 1042 acts; with another frame the labels behind
             // that test would not be passed.
             set8(rec(6) + 1, 60);
         },
         // Record 2 (1037) scatters five spawns with its loop count pushed; record 3 (1039) is
         // in the player's reach, record 4 (1041) overlaps the player, record 5 (1040) follows
         // frame 0x20, record 6 (1042) shows frame 60 ten pixels from the player.
         {P(0x15bd, gm_01_15bd, 1, {1, "AX=040d SI=2c4c", "none", "push"}),
          P(0x15c2, gm_01_15c2, 1, {1, "SI=2c4c CX", "none", "push"}),
          P(0x15cb, gm_01_15cb, 1, {1, "CX", "none", "push"}),
          P(0x15cf, gm_01_15cf, 1, {2, "CX=0005", "AX BX", "call 788e"}),
          P(0x15f8, gm_01_15f8, 1, {2, "CX=0005 BX=132e", "AX CX", "call 788e"}),
          P(0x15f8, gm_01_15f8, 5, {2, "CX=0001 SI=2c4c", "AX CX SI", "store ds:[si+31] word"}),
          P(0x15fe, gm_01_15fe, 1, {1, "AX=040f SI=2c6d", "AX", "store ds:[si+10] word"}),
          P(0x161c, gm_01_161c, 1, {1, "SI=2c6d", "none", "store ds:[si+10] word"}),
          P(0x1625, gm_01_1625, 1, {1, "SI", "none", "store ds:[si+10] word"}),
          P(0x1647, gm_01_1647, 1, {1, "none", "none", "store ds:1a38 word"}),
          P(0x1673, gm_01_1673, 1, {1, "AX=0411 SI=2c8e", "AX", "call c4dc"}),
          P(0x1682, gm_01_1682, 1, {1, "SI=2c8e", "AX", "call c4dc"}),
          P(0x1691, gm_01_1691, 1, {1, "AX=0014 SI=2c8e", "AX", "call c4dc"}),
          P(0x169d, gm_01_169d, 1, {1, "none", "none", "call c4dc"}),
          P(0x16a3, gm_01_16a3, 1, {1, "AX=0410 SI", "AX BX DX", "store ds:[si+1] byte"}),
          P(0x16c8, gm_01_16c8, 1, {1, "AL=20 SI", "none", "store ds:[si+1] byte"}),
          P(0x16d2, gm_01_16d2, 1, {1, "AL=20 SI", "none", "store ds:[si+1] byte"}),
          P(0x16da, gm_01_16da, 1, {1, "BX SI", "none", "store ds:[si+2] word"}),
          P(0x16e8, gm_01_16e8, 1, {1, "DX SI", "none", "store ds:[si+4] word"}),
          P(0x16ee, gm_01_16ee, 1, {1, "AX=0412 SI=2cd0", "AX", "call 8822"}),
          P(0x16f6, gm_01_16f6, 1, {1, "SI=2cd0", "AX", "call 8822"}),
          P(0x16ff, gm_01_16ff, 1, {1, "SI=2cd0", "AX", "call 8822"}),
          P(0x1708, gm_01_1708, 1, {1, "AX=fff6 SI=2cd0", "AX", "call 8822"})}},
        {[&] {
             base(100, 80, 30, 60, 0x85, 0xFF);
             // State 3 has both low bits set, so the companion counts as hidden and the kind-1039
             // record takes the band instead of the walk.
             put(2, 0xFFFF, 0, 0, 1, 1, 3);
             put(3, 1039, 70, 80, 20);
             put(4, 1040);
         },
         // The companion's state 3 has bit 1: record 3 (1039) writes the block's x2; record 4
         // (1040) follows the mirrored frame 0x85.
         {P(0x15fe, gm_01_15fe, 1, {1, "AX=040f SI=2c6d", "AX", "store ds:18f9 word"}),
          P(0x1667, gm_01_1667, 1, {1, "AX=005a", "none", "store ds:18f9 word"}),
          P(0x16a3, gm_01_16a3, 1, {1, "AX=0410 SI", "AX BX DX", "store ds:[si+1] byte"}),
          P(0x16dc, gm_01_16dc, 1, {1, "BX DX SI", "none", "store ds:[si+1] byte"}),
          P(0x16e8, gm_01_16e8, 1, {1, "DX SI", "none", "store ds:[si+4] word"})}},
    };
    // One sequence for the five fixtures, rewound by `base`. It starts with 0, the number that
    // sets off the kind-1030 record of the first fixture.
    random = {0, 2, 1};
    stop_writes = false;
    stand_in();
    for (const Fixture& f : fixtures) {
        // Takes the fixture's builder and the full pass as the reference; check() then enters at
        // each listed label and compares the end with that run.
        EntryEquivalence eq(f.build, [&] { pass(); });
        eq.check(f.cases);
    }
}

}  // namespace
