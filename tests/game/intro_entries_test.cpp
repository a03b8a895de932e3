// The intro's continuation entries: every entry of the three routines and of the skip test ends
// as the run from the head does, and every entry, started with the state its place has (or with
// the retrace bit, ZF, CX or the time changed as the routines allow), waits for the retraces
// that place still has before the next CRTC write.
#include "entry_equivalence.h"
#include "intro_run.h"

using namespace test;
using namespace gm;

namespace {

class IntroEntries : public IntroRun {
protected:
    // The entry-equivalence check on runs of the intro from its head; with cut_after, a key is
    // pressed once the head's run has passed that label (its pass-th time), and the next skip
    // test ends the intro there, so the check's many runs stay short.
    EntryEquivalence intro_equivalence(bool stall, u16 cut_after = 0, int pass = 1) {
        u64 key_at = 0;
        if (cut_after) {
            prepare();
            stall_after_start_ = stall;
            EXPECT_TRUE(run_to(cut_after, pass));
            key_at = retraces_ + 1;
        }
        return EntryEquivalence(
            [this, stall, key_at] {
                prepare();
                stall_after_start_ = stall;
                key_at_retrace_ = key_at;
            },
            [this] { call(gm_01_28b2, intro::kReturn); });
    }
};

// Every entry of 1:28B2, 1:2A27 and 1:2BA1, at the first pass over its label and at the last
// pass of its loop where the routine leaves the loop there: one table, in groups that share a
// fixture. The places: the intro frame (the caller's DS) is the one word above the routine's
// frame between the passes; inside a pass the saved pair lies on it (3 words), and between the
// push of AX and the push of DX of a reload only the start word (2); each entry of a wait reads
// the status port or tests what it read first, each reload pushes first. Each group's runs are cut short by a key
// pressed after the group's last label, which the next skip test takes; 1:2ACB, 1:2D33 and 1:2D75 are passed only when
// a retrace is already under way at the wait's first read, which the stalling host gives.
TEST_F(IntroEntries, EveryEntryEndsAsTheHeadsRun) {
    struct Group {
        bool stall;
        u16 cut_after;  // 0: the whole intro
        int pass;
        std::vector<EntryCase> cases;
    };
    const Group table[] = {
        {false,
         0x2a24,
         38,
         {{0x28c4, gm_01_28c4, 1, {}, Place{1, "AX", "none", "store cs:0016 word"}},
          {0x28d0, gm_01_28d0, 1, {}, Place{1, "none", "AX BX SI", "call 77e4"}},
          {0x2920, gm_01_2920, 1, {}, Place{3, "ZF DX=03da", "none", "in 3da"}},
          {0x2938, gm_01_2938, 1, {}, Place{1, "BX", "AX CX DX SI", "call 787e"}},
          {0x295f, gm_01_295f, 1, {}, Place{1, "BX CX", "DX", "in 3da"}},
          {0x295f, gm_01_295f, 38, {}, Place{1, "BX=800c CX=0002", "DX", "in 3da"}},
          {0x2996, gm_01_2996, 1, {}, Place{3, "AL DX=03da", "none", "in 3da"}},
          {0x29a1, gm_01_29a1, 1, {}, Place{3, "DX=03da", "none", "in 3da"}},
          {0x29cd, gm_01_29cd, 2, {}, Place{3, "DX=03da", "none", "in 3da"}},
          {0x29d8, gm_01_29d8, 1, {}, Place{3, "AL DX=03da", "none", "in 3da"}},
          {0x29de, gm_01_29de, 1, {}, Place{1, "AX DX", "DX", "push"}},
          {0x29e4, gm_01_29e4, 38, {}, Place{3, "AL DX=03da", "none", "in 3da"}},
          {0x2a1c, gm_01_2a1c, 1, {}, Place{3, "ZF=1 DX=03da", "none", "in 3da"}},
          {0x2a24, gm_01_2a24, 1, {}, Place{1, "BX CX", "none", "call 2f8e"}},
          {0x2a24, gm_01_2a24, 38, {}, Place{1, "BX=c00c CX=0001", "none", "call 2f8e"}}}},
        {false,
         0x2c6d,
         1,
         {{0x295f, gm_01_295f, 39, {}, Place{1, "BX=c00c CX=0001", "DX", "in 3da"}},
          {0x2a27, gm_01_2a27, 1, {}, Place{1, "none", "DX DI", "call 2f50"}},
          {0x2a4d, gm_01_2a4d, 1, {}, Place{1, "none", "DX", "in 3da"}},
          {0x2a65, gm_01_2a65, 1, {}, Place{3, "AL DX=03da", "none", "in 3da"}},
          {0x2a9b, gm_01_2a9b, 1, {}, Place{1, "BX=400c", "CX", "call 2f8e"}},
          {0x2aa6, gm_01_2aa6, 1, {}, Place{1, "BX CX", "DX", "in 3da"}},
          {0x2aa6, gm_01_2aa6, 29, {}, Place{1, "BX=800c CX=0001", "DX", "in 3da"}},
          {0x2b01, gm_01_2b01, 2, {}, Place{2, "DX=03d4 BX CX", "DX", "push"}},
          {0x2b05, gm_01_2b05, 1, {}, Place{3, "DX=03da BX CX", "none", "in 3da"}},
          {0x2b10, gm_01_2b10, 1, {}, Place{3, "AL DX=03da BX CX", "none", "in 3da"}},
          {0x2b34, gm_01_2b34, 1, {}, Place{3, "ZF DX=03da BX CX", "none", "in 3da"}},
          {0x2b40, gm_01_2b40, 29, {}, Place{3, "BX CX", "AX DX", "push"}},
          {0x2b65, gm_01_2b65, 1, {}, Place{3, "ZF DX=03da BX CX", "none", "in 3da"}},
          {0x2b67, gm_01_2b67, 1, {}, Place{3, "DX=03da BX CX", "none", "in 3da"}},
          {0x2b6c, gm_01_2b6c, 1, {}, Place{3, "BX CX", "AX DX", "push"}},
          {0x2b6f, gm_01_2b6f, 1, {}, Place{2, "DX=03d4 BX CX", "DX", "push"}},
          {0x2b79, gm_01_2b79, 1, {}, Place{3, "AL DX=03da BX CX", "none", "in 3da"}},
          {0x2b85, gm_01_2b85, 1, {}, Place{2, "DX=03d4 BX CX", "DX", "push"}},
          {0x2b8c, gm_01_2b8c, 1, {}, Place{3, "ZF DX=03da BX CX", "none", "in 3da"}},
          {0x2b98, gm_01_2b98, 1, {}, Place{3, "CX=001d BX", "AX DX CX", "call 2f8e"}},
          {0x2b98, gm_01_2b98, 29, {}, Place{3, "CX=0001 BX=000c", "AX DX CX DI", "call 2f50"}},
          {0x2b9e, gm_01_2b9e, 1, {}, Place{1, "CX BX", "none", "call 2f8e"}},
          {0x2b9e, gm_01_2b9e, 28, {}, Place{1, "CX=0001 BX=800c", "none", "call 2f8e"}},
          {0x2ba1, gm_01_2ba1, 1, {}, Place{1, "BX=000c", "DX DI", "call 2f50"}},
          {0x2bc0, gm_01_2bc0, 1, {}, Place{1, "BX", "BH", "push"}},
          {0x2bd2, gm_01_2bd2, 1, {}, Place{3, "DX=03da", "none", "in 3da"}},
          {0x2bf4, gm_01_2bf4, 1, {}, Place{3, "DX=03da", "none", "in 3da"}},
          {0x2bff, gm_01_2bff, 1, {}, Place{3, "AL DX=03da", "none", "in 3da"}},
          {0x2c0a, gm_01_2c0a, 1, {}, Place{3, "DX=03da", "none", "in 3da"}},
          {0x2c2b, gm_01_2c2b, 1, {}, Place{3, "AL DX=03da", "none", "in 3da"}},
          {0x2c3b, gm_01_2c3b, 1, {}, Place{3, "DX=03da", "none", "in 3da"}},
          {0x2c4c, gm_01_2c4c, 1, {}, Place{3, "DX=03da BX=400c", "none", "in 3da"}},
          {0x2c6d, gm_01_2c6d, 1, {}, Place{3, "AL DX=03da BX=400c", "none", "in 3da"}}}},
        {false,
         0x2df9,
         1,
         {{0x2c8c, gm_01_2c8c, 1, {}, Place{1, "BX=800c", "DX DI", "call 2f50"}},
          {0x2cd0, gm_01_2cd0, 1, {}, Place{2, "SI=0aef", "AL CX", "call 787e"}},
          {0x2ce1, gm_01_2ce1, 1, {}, Place{1, "BX=c00c", "DX DI", "call 2f50"}},
          {0x2d88, gm_01_2d88, 1, {}, Place{1, "BX=400c", "CX", "push"}},
          {0x2d96, gm_01_2d96, 1, {}, Place{3, "AL DX=03da BX=400c CX=0008", "none", "in 3da"}},
          {0x2dd8, gm_01_2dd8, 1, {}, Place{3, "AL DX=03da BX=800c CX=0008", "none", "in 3da"}},
          // DX among what 1:2DED takes only because the high byte of the name's offset 1A06h is
          // DH's sentinel under the second fill, which the check would take for a register not
          // loaded.
          {0x2ded, gm_01_2ded, 1, {}, Place{1, "BX=800c DX", "DX DI", "call 2f50"}},
          {0x2df9, gm_01_2df9, 1, {}, Place{1, "DX=1a13 BX=800c", "DI", "call 2f50"}}}},
        {false,
         0,
         1,
         {{0x2e10, gm_01_2e10, 1, {}, Place{1, "BX=800c", "DX", "in 3da"}},
          {0x2e33, gm_01_2e33, 1, {}, Place{3, "ZF=1 DX=03da BX=400c", "none", "in 3da"}},
          {0x2e3b, gm_01_2e3b, 1, {}, Place{2, "DX=03d4 CX=0008 BX=400c", "DX", "push"}},
          {0x2e3b, gm_01_2e3b, 8, {}, Place{2, "DX=03d4 CX=0001 BX=400c", "DX", "push"}},
          {0x2e7d, gm_01_2e7d, 1, {}, Place{2, "DX=03d4 CX=0008 BX=c00c", "DX", "push"}},
          {0x2ebf, gm_01_2ebf, 1, {}, Place{2, "DX=03d4 CX=0008 BX=000c", "DX", "push"}}}},
        {true,
         0x2acb,
         696,
         {{0x2acb, gm_01_2acb, 1, {}, Place{3, "ZF DX=03da BX CX", "none", "in 3da"}},
          {0x2acb, gm_01_2acb, 696, {}, Place{3, "ZF DX=03da BX CX", "none", "in 3da"}}}},
        {true,
         0,
         1,
         {{0x2d33, gm_01_2d33, 1, {}, Place{3, "AL DX=03da BX=000c", "none", "in 3da"}},
          {0x2d75, gm_01_2d75, 1, {}, Place{3, "AL DX=03da BX=400c", "none", "in 3da"}}}},
    };
    for (const Group& g : table) intro_equivalence(g.stall, g.cut_after, g.pass).check(g.cases);
}

// The skip test's entries: 1:2FAD and 1:2FBD with the joystick chosen and nothing pressed,
// 1:2FAD and 1:2FC2 with a new joystick button, 1:2FC2 with a key.
TEST_F(IntroEntries, SkipTestEntriesEndAsItsHeadsRun) {
    enum Press { nothing, joystick, key };
    auto skip_test = [this](Press press) {
        return EntryEquivalence(
            [this, press] {
                prepare(press == key ? 0 : 2);
                if (press == joystick) WR8(intro::joy_buttons, 1);
                if (press == key) WR8(var::key_last, 0x1C);
                BX = 0x4444;
                CX = 0x2222;
            },
            [this] { call(gm_01_2f8e, 0x295A); });
    };
    // Inside the test its three pushes lie on the stack; the joystick's test at 1:2FAD calls its
    // routine first, the ways out pop BX and CX, and a skip first forgets the key.
    const Place joystick_test{3, "none", "none", "call 8c98"};
    const Place nothing_pressed{3, "none", "BX CX", "none"};
    const Place skip{3, "none", "none", "store ds:988c byte"};
    skip_test(nothing).check(
        {{0x2fad, gm_01_2fad, 1, {}, joystick_test}, {0x2fbd, gm_01_2fbd, 1, {}, nothing_pressed}});
    skip_test(joystick).check({{0x2fad, gm_01_2fad, 1, {}, joystick_test}, {0x2fc2, gm_01_2fc2, 1, {}, skip}});
    skip_test(key).check({{0x2fc2, gm_01_2fc2, 1, {}, skip}});
}

// What a case changes in the state at the label before the entry runs.
enum Change : unsigned {
    kAsIs = 0,
    kAlSet = 1,          // AL bit 3 set: the last status read saw a retrace
    kAlClear = 2,        // ... saw none
    kZfSet = 4,          // ZF = 1: the last test saw no retrace
    kZfClear = 8,        // ZF = 0: it saw one
    kCxOne = 16,         // CX = 1: the loop's last pass
    kCxOther = 32,       // CX = 0x1234, which the entry must replace
    kIntoRetrace = 64,   // the host stalls into a retrace
    kOutOfRetrace = 128  // the host stalls to the middle of a period
};

// How many retraces begin after the entry before the next CRTC write (or before the skip test
// is next called, where that comes first and the write only after picture loads).
struct Timing {
    u16 label;
    fn entry;
    int pass;
    unsigned change;
    int retraces;
    bool at_least = false;  // picture loads or a fade (whose steps take time of their own) come
                            // between: at least that many
    bool stall = false;     // the stalling host (the label is passed only there)
    bool to_skip_test = false;
    int looks_to_call = -1;  // clock looks before the first skip test or picture load, when given
};

TEST_F(IntroEntries, EachEntryWaitsTheRetracesItsPlaceHas) {
    // The head's CRTC writes, which every entry's run must end with.
    prepare();
    expect_intro_end(run_intro(), "head");
    std::vector<std::pair<u8, u8>> head;
    for (const CrtcWrite& c : crtc_) head.emplace_back(c.reg, c.value);

    const Timing cases[] = {
        {0x28c4, gm_01_28c4, 1, kAsIs, 32, true},  // the fade, then the rows of 80 bytes
        {0x28d0, gm_01_28d0, 1, kAsIs, 32, true},
        {0x2920, gm_01_2920, 1, kAsIs, 1},
        {0x2920, gm_01_2920, 1, kIntoRetrace, 0},  // ZF = 1: no wait for the retrace's end
        {0x2920, gm_01_2920, 1, kIntoRetrace | kZfClear, 1},
        {0x2938, gm_01_2938, 1, kAsIs, 0},
        {0x295f, gm_01_295f, 1, kAsIs, 0},
        {0x2996, gm_01_2996, 1, kAsIs, 7},
        {0x2996, gm_01_2996, 1, kAlSet, 6},
        {0x29a1, gm_01_29a1, 1, kAsIs, 6},
        {0x29cd, gm_01_29cd, 1, kAsIs, 4},
        {0x29d8, gm_01_29d8, 1, kAsIs, 4},
        {0x29d8, gm_01_29d8, 1, kAlSet, 3},
        {0x29de, gm_01_29de, 1, kAsIs, 3},
        {0x29e4, gm_01_29e4, 1, kAsIs, 3},
        {0x29e4, gm_01_29e4, 1, kAlClear, 2},
        {0x2a1c, gm_01_2a1c, 1, kAsIs, 1},
        {0x2a1c, gm_01_2a1c, 1, kZfClear, 0},
        {0x2a24, gm_01_2a24, 38, kAsIs, 0},
        {0x2a27, gm_01_2a27, 1, kAsIs, 32, true},
        {0x2a4d, gm_01_2a4d, 1, kAsIs, 0},
        {0x2a4d, gm_01_2a4d, 1, kIntoRetrace, 0},
        {0x2a65, gm_01_2a65, 1, kAsIs, 1},
        {0x2a65, gm_01_2a65, 1, kAlSet, 1},
        {0x2a9b, gm_01_2a9b, 1, kCxOther, 0, false, false, true, 0},  // no poll before the skip test
        {0x2aa6, gm_01_2aa6, 29, kAsIs, 0},
        {0x2acb, gm_01_2acb, 1, kAsIs, 10, false, true},
        {0x2acb, gm_01_2acb, 1, kZfSet, 9, false, true},
        {0x2b01, gm_01_2b01, 1, kAsIs, 7},
        {0x2b05, gm_01_2b05, 1, kAsIs, 7},
        {0x2b10, gm_01_2b10, 1, kAsIs, 7},
        {0x2b10, gm_01_2b10, 1, kAlSet, 6},
        {0x2b34, gm_01_2b34, 1, kAsIs, 5},
        {0x2b34, gm_01_2b34, 1, kZfSet, 4},
        {0x2b40, gm_01_2b40, 1, kAsIs, 4},
        {0x2b65, gm_01_2b65, 1, kAsIs, 3},
        {0x2b65, gm_01_2b65, 1, kZfSet, 2},
        {0x2b67, gm_01_2b67, 1, kAsIs, 3},
        {0x2b6c, gm_01_2b6c, 1, kAsIs, 2},
        {0x2b6f, gm_01_2b6f, 1, kAsIs, 2},
        {0x2b79, gm_01_2b79, 1, kAsIs, 2},
        {0x2b79, gm_01_2b79, 1, kAlClear, 1},
        {0x2b85, gm_01_2b85, 1, kAsIs, 1},
        {0x2b8c, gm_01_2b8c, 1, kAsIs, 1},
        {0x2b8c, gm_01_2b8c, 1, kZfSet, 0},
        {0x2b98, gm_01_2b98, 1, kAsIs, 0},
        {0x2b98, gm_01_2b98, 2, kCxOne, 0, true, false, false, 0},  // on to 1:2BA1 with no poll
        {0x2b9e, gm_01_2b9e, 28, kAsIs, 0, false, false, true, 1},  // one poll, then the skip test
        {0x2ba1, gm_01_2ba1, 1, kAsIs, 0, true},
        {0x2bc0, gm_01_2bc0, 1, kAsIs, 8},
        {0x2bc0, gm_01_2bc0, 1, kIntoRetrace, 8},  // the retrace under way is not counted
        {0x2bd2, gm_01_2bd2, 1, kAsIs, 8},
        {0x2bf4, gm_01_2bf4, 1, kAsIs, 6},
        {0x2bff, gm_01_2bff, 1, kAsIs, 6},
        {0x2bff, gm_01_2bff, 1, kAlSet, 5},
        {0x2c0a, gm_01_2c0a, 1, kAsIs, 5},
        {0x2c2b, gm_01_2c2b, 1, kAsIs, 4},
        {0x2c2b, gm_01_2c2b, 1, kAlSet, 3},
        {0x2c3b, gm_01_2c3b, 1, kAsIs, 3},
        {0x2c3b, gm_01_2c3b, 1, kOutOfRetrace, 3},
        {0x2c4c, gm_01_2c4c, 1, kAsIs, 2},
        {0x2c6d, gm_01_2c6d, 1, kAsIs, 1},
        {0x2c6d, gm_01_2c6d, 1, kAlSet, 0},
        {0x2c8c, gm_01_2c8c, 1, kAsIs, 32, true},
        {0x2cd0, gm_01_2cd0, 1, kAsIs, 70, true},
        {0x2ce1, gm_01_2ce1, 1, kAsIs, 70, true},
        {0x2d33, gm_01_2d33, 1, kAsIs, 9, false, true},
        {0x2d33, gm_01_2d33, 1, kAlClear, 8, false, true},
        {0x2d75, gm_01_2d75, 1, kAsIs, 9, false, true},
        {0x2d75, gm_01_2d75, 1, kAlClear, 8, false, true},
        {0x2d88, gm_01_2d88, 1, kAsIs, 8},
        {0x2d96, gm_01_2d96, 1, kAsIs, 8},
        {0x2d96, gm_01_2d96, 1, kAlClear, 7},
        {0x2d96, gm_01_2d96, 1, kCxOne, 1},
        {0x2dd8, gm_01_2dd8, 1, kAsIs, 8, false, false, true},
        {0x2dd8, gm_01_2dd8, 1, kCxOne, 1, false, false, true},
        {0x2ded, gm_01_2ded, 1, kAsIs, 0, true},
        {0x2df9, gm_01_2df9, 1, kAsIs, 0, true},
        {0x2e10, gm_01_2e10, 1, kAsIs, 0},
        {0x2e33, gm_01_2e33, 1, kAsIs, 9},
        {0x2e33, gm_01_2e33, 1, kZfClear, 8},
        {0x2e3b, gm_01_2e3b, 1, kAsIs, 8},
        {0x2e3b, gm_01_2e3b, 1, kCxOne, 1},
        {0x2e7d, gm_01_2e7d, 1, kAsIs, 8},
        {0x2ebf, gm_01_2ebf, 1, kAsIs, 8},
        {0x2ebf, gm_01_2ebf, 8, kAsIs, 1},
        // Not run: CX = 0 in a counted wait (1:2D96, 1:2DD8, 1:2E3B) gives 65536 waits, about
        // 15 minutes; CX = 0 at the end of a pass (1:2B98) 65535 further passes.
    };
    for (const Timing& c : cases) {
        char what[64];
        std::snprintf(what, sizeof what, "1:%04x pass %d change %u", c.label, c.pass, c.change);
        prepare();
        stall_after_start_ = c.stall;
        ASSERT_TRUE(run_to(c.label, c.pass)) << what;
        if (c.change & kIntoRetrace) clock_to_phase(0.95);
        if (c.change & kOutOfRetrace) clock_to_phase(0.5);
        if (c.change & kAlSet) AL = AL | 8;
        if (c.change & kAlClear) AL = AL & ~8u;
        if (c.change & kZfSet) cpu.zf = 1;
        if (c.change & kZfClear) cpu.zf = 0;
        if (c.change & kCxOne) CX = 1;
        if (c.change & kCxOther) CX = 0x1234;
        const size_t writes = crtc_.size(), skips = skip_calls_.size();
        const u64 retraces = retraces_, looks = looks_;
        first_call_looks_ = -1;
        const int code = enter(c.entry);
        expect_intro_end(code, what);
        // Where the count ends, and the retraces until then.
        u64 until = 0;
        if (c.to_skip_test) {
            ASSERT_GT(skip_retraces_.size(), skips) << what;
            until = skip_retraces_[skips];
        } else {
            ASSERT_GT(crtc_.size(), writes) << what;
            until = crtc_[writes].retraces;
            if (crtc_[writes].reg == 0x0C) {
                EXPECT_FALSE(crtc_[writes].in_retrace) << what << ": written in a retrace";
            }
        }
        const int waited = static_cast<int>(until - retraces);
        if (c.at_least) {
            EXPECT_GE(waited, c.retraces) << what;
        } else {
            EXPECT_EQ(waited, c.retraces) << what;
        }
        if (c.looks_to_call >= 0) {
            EXPECT_EQ(first_call_looks_ - static_cast<s64>(looks), c.looks_to_call) << what;
        }
        // The writes of the entry's run are the last ones of the head's run.
        const size_t after = crtc_.size() - writes;
        ASSERT_LE(after, head.size()) << what;
        for (size_t i = 0; i < after; ++i) {
            ASSERT_EQ(crtc_[writes + i].reg, head[head.size() - after + i].first) << what << ", write " << i;
            ASSERT_EQ(crtc_[writes + i].value, head[head.size() - after + i].second) << what << ", write " << i;
        }
    }
}

}  // namespace
