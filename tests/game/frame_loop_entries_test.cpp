// The frame loop's 35 entries against the loop's own run: each entry function, entered with the
// state the loop has at the entry's label, ends as the loop does (cpu, all of MEM, the VGA, the
// DOS blocks) after the same calls and stores, and lies where its place says (the registers it
// takes and loads, its first store or call, entered at the label and cold). Two runs of the loop, each through many passes, between
// them pass every label: one steered by the mouse with the zones on (panels, click walks along
// a chain of Waypoints, an arrival with a cue, an event zone, an exit, a posted exit, a nudge
// up and both restores, the end zone), one from the keyboard to the joystick and back (the
// keyboard and the joystick's panel calls, the message box, the pause, the device keys).
#include <memory>
#include <optional>
#include <set>

#include "entry_equivalence.h"
#include "frame_loop.h"

using namespace test;
using namespace gm;

namespace {

class FrameLoopEntries : public FrameLoop {
protected:
    using ZoneResultSeq = std::vector<std::pair<u16, u8>>;

    // The mouse's run: what each pass finds at its screen update, and the zone test's results
    // in the order the tests come.
    void mouse_run() {
        prepare();
        set_b(fl::input_device, 1);
        set_b(fl::mouse_present, 1);
        set_b(fl::walk_enabled, 1);
        set_b(fl::panel_enabled, 1);
        set_b(fl::zones_enabled, 1);
        set_w(fl::scroll_x, 64);
        quit_pass = 0;
        max_passes = 20;
        auto zone = std::make_shared<size_t>(0);
        at_pass = [this](int n) {
            if (n == 1) key(fl::Esc);
            if (n == 4) {  // the walk of this click ends in an arrival with a cue
                set_w(fl::arrival_action, 0x1234);
                put(data_lin(fl::arrival_cues), {0x12, 0x2D, 0x05, 0x28, 0x2F, 0x1A, 0, 0, 0, 0});
            }
        };
        act[kMouseButtons] = [this] {
            if (passes == 2) BX = 2;                 // the right button: the panel
            if (passes == 3 || passes == 4) BX = 1;  // the left button: a walk
        };
        act[kPanel] = [this] {
            if (passes == 1) set_b(fl::pointer_frame, 1);
        };
        act[kRoute] = [this] {
            if (passes != 4) return;
            put(data_lin(fl::route_buffer), {0x7E, 0x99, 110, 0, 80, 0, 0, 0, 120, 0, 90, 0});
        };
        act[kLeg] = [] {
            set_w(fl::walk_steps, 1);
            set_w(fl::walk_x_step_int, 1);
            set_w(fl::walk_y_step_frac, 0x8000);
        };
        act[kObjectTick] = [this] {
            if (passes == 6) {  // a diagonal move into a blocking zone
                set_w(fl::player_x, static_cast<u16>(dw(fl::player_x) + 1));
                set_w(fl::player_y, static_cast<u16>(dw(fl::player_y) + 1));
            }
            if (passes == 7) set_b(fl::pending_exit, 12);
        };
        act[kZoneTest] = [this, zone] {
            // pass 3: nothing; 4: an event zone; 5: an exit; 6: blocked (id 2, a nudge up), blocked
            // (the y back), blocked (the x back), free; 8: the end zone.
            static const ZoneResultSeq kResults = {{0, 0}, {8, 0}, {2, 3}, {1, 2}, {1, 1}, {1, 5}, {0, 0}, {4, 1}};
            const auto r = *zone < kResults.size() ? kResults[*zone] : std::pair<u16, u8>{0, 0};
            ++*zone;
            AX = r.first;
            BL = r.second;
        };
    }

    // The keyboard's run: the keyboard form of Esc, the message box, a pause stepped by Space,
    // the joystick's directions and its panel, then the mouse and the keyboard again.
    void keyboard_run() {
        prepare();
        set_b(fl::input_device, 0);
        set_b(fl::mouse_present, 1);
        set_b(fl::joystick_allowed, 1);
        set_b(fl::walk_enabled, 1);
        set_b(fl::panel_enabled, 1);
        quit_pass = 9;
        auto paused_polls = std::make_shared<int>(0);
        at_pass = [this](int n) {
            if (n == 1) key(fl::Esc);
            if (n == 2) key(fl::P), key(fl::Left);
            if (n == 3) key(fl::S), key(fl::Space), key(fl::Left, false);
            if (n == 5) key(fl::J);
            if (n == 7) key(fl::M);
            if (n == 8) key(fl::K);
        };
        at_poll = [this, paused_polls] {
            if (!db(fl::pause_flag)) return;
            ++*paused_polls;
            if (*paused_polls == 20) key(fl::Space, false);
            if (*paused_polls == 60) key(fl::S);
        };
        act[kPanel] = [this] {
            if (passes == 1) set_b(fl::pointer_frame, 1);
        };
        act[kJoystick] = [this] {
            if (passes == 5) CX = 0xFFFF, DX = 1;
            if (passes == 6) BX = 1;
        };
    }

    // An entry of the loop and its place: the pass of its label at which the place is checked
    // (one whose state leads the entry to the first event it has from the set-up's state);
    // nullopt where another run's row pins the entry and no pass of this run fits.
    struct Row {
        Row(u16 l, fn e, int p, Place pl) : label(l), entry(e), place_pass(p), place(pl) {}
        Row(u16 l, fn e, int p, std::nullopt_t) : label(l), entry(e), place_pass(p) {}
        u16 label;
        fn entry;
        int place_pass;
        std::optional<Place> place;
    };

    // Each label's first, second and last pass in the run, entered and compared, and its place
    // at the row's pass.
    void check_all(const std::function<void()>& setup, const std::vector<Row>& rows) {
        EntryEquivalence eq(setup, [this] { call(gm_01_0b82, 0x01C3); });
        const auto passed = eq.labels_passed();
        std::vector<EntryCase> cases;
        std::set<u16> seen;  // a label with two rows (two places at two passes) gets its passes once
        for (const Row& r : rows) {
            int n = 0;
            for (const auto& [at, count] : passed)
                if (at == r.label) n = count;
            EXPECT_GT(n, 0) << "the run does not pass 1:" << std::hex << r.label;
            bool placed = false;
            const bool first_row = seen.insert(r.label).second;
            for (int p : {1, 2, n}) {
                if (!first_row || p > n || (p == n && n <= 2)) continue;
                EntryCase c{r.label, r.entry, p};
                if (p == r.place_pass) c.place = r.place, placed = true;
                cases.push_back(c);
            }
            if (!placed && r.place) cases.push_back({r.label, r.entry, r.place_pass, {}, r.place});
        }
        eq.check(cases);
    }
};

// The loop runs at the main routine's level: no entry has a word of its own on the stack. Each
// row states the registers whose values lead the entry to its first event (BX = key_down for the
// key tests, the zone test's outcome bits, the button bits) and the registers it loads on the way.
TEST_F(FrameLoopEntries, MouseRunWithTheZones) {
    check_all([this] { mouse_run(); },
              {
                  // The key tests with no key down, the mouse read of the mouse form.
                  {0x0706, gm_01_0706, 2, {0, "BX=988d", "BX", "call 6adc"}},
                  {0x0788, gm_01_0788, 1, {0, "BX=988d", "BX", "call 6adc"}},
                  {0x0834, gm_01_0834, 1, {0, "BX=988d ZF=0", "none", "call 6adc"}},
                  // A new left press: the route to the pointer.
                  {0x08c2, gm_01_08c2, 1, {0, "BX=0001", "none", "call 89da"}},
                  // No steps and no target left: the walk step goes on to the object tick.
                  {0x08df, gm_01_08df, 4, {0, "none", "SI", "call 83de"}},
                  {0x099a, gm_01_099a, 4, {0, "none", "SI", "call 83de"}},
                  // The next Waypoint or the end of the chain: walk_target written either way.
                  {0x09a5, gm_01_09a5, 1, {0, "SI", "SI", "store ds:0dfa word"}},
                  {0x09b5, gm_01_09b5, 1, {0, "none", "SI", "store ds:0dfa word"}},
                  // The arrival: the player's x on the Waypoint first.
                  {0x09c9, gm_01_09c9, 1, {0, "SI", "AX", "store ds:2c2d word"}},
                  {0x0a54, gm_01_0a54, 1, {0, "none", "SI", "call 0bf8"}},
                  // The zones on: zone_test_y, then the nudge armed.
                  {0x0a6e, gm_01_0a6e, 1, {0, "none", "AX", "store ds:0aea word"}},
                  {0x0a78, gm_01_0a78, 1, {0, "none", "AX", "store ds:0aea word"}},
                  {0x0a7e, gm_01_0a7e, 1, {0, "none", "none", "store cs:0bf6 byte"}},
                  // The foot box, each entry from its step on, then the zone test.
                  {0x0aa0, gm_01_0aa0, 1, {0, "AX BX CX DX", "AX BX CX DX SI DI", "call 254a"}},
                  {0x0ab4, gm_01_0ab4, 1, {0, "AX BX CX DX SI DI", "AX BX CX", "call 254a"}},
                  {0x0ab6, gm_01_0ab6, 1, {0, "AX BX CX DX SI DI", "BX CX", "call 254a"}},
                  {0x0ab8, gm_01_0ab8, 1, {0, "AX BX CX DX SI DI", "BX", "call 254a"}},
                  {0x0aba, gm_01_0aba, 1, {0, "AX BX CX DX", "none", "call 254a"}},
                  // The outcomes: an event zone (bit 3, or ZF clear after its test), an exit (bit
                  // 1), the end zone's fade with AX steps, a blocking zone (bit 0).
                  {0x0ac4, gm_01_0ac4, 1, {0, "AX=0008 BL", "none", "call 53b4"}},
                  {0x0ac6, gm_01_0ac6, 1, {0, "AX BL ZF=0", "none", "call 53b4"}},
                  {0x0ac6, gm_01_0ac6, 2, {0, "AX=0002 BL ZF=1", "AL BH", "call 4af0"}},
                  {0x0ace, gm_01_0ace, 1, {0, "AX=0002 BL", "AL BH", "call 4af0"}},
                  {0x0ad5, gm_01_0ad5, 1, {0, "AX", "BX SI", "call 77e4"}},
                  {0x0ae1, gm_01_0ae1, 1, {0, "AX=0002 BL", "AL BH", "call 4af0"}},
                  // Blocked with the nudge used up: the pass's vertical move taken back.
                  {0x0aef, gm_01_0aef, 2, {0, "AX=0001 BL", "AX", "store ds:35a4 word"}},
                  {0x0af6, gm_01_0af6, 2, {0, "BL", "AX", "store ds:35a4 word"}},
                  // Zone 2 nudges the player up: zone_test_y first.
                  {0x0b1f, gm_01_0b1f, 1, {0, "BL=02", "none", "store ds:0aea word"}},
                  {0x0b3a, gm_01_0b3a, 1, {0, "none", "AX", "store ds:35a4 word"}},
                  {0x0b5b, gm_01_0b5b, 1, {0, "none", "AX", "store ds:35a0 word"}},
                  // The stuck-walk test writes walk_stall_count on every road.
                  {0x0b82, gm_01_0b82, 1, {0, "none", "AX", "store ds:359c word"}},
                  {0x0bc7, gm_01_0bc7, 1, {0, "none", "none", "call 525f"}},
              });
    // The run went the way it was written: the walks, the arrival and the outcomes.
    mouse_run();
    EXPECT_EQ(run(gm_01_0b82), -1);
    EXPECT_EQ(passes, 8);
    EXPECT_EQ(calls_of(0x53B4).size(), 1u);
    EXPECT_EQ(calls_of(0x4AF0).size(), 2u);
    EXPECT_EQ(calls_of(0x77E4).size(), 1u);
    EXPECT_EQ(calls_of(0x0F5F).size(), 3u);
    EXPECT_EQ(dw(0x2D12 + 16), 0x1A2F);  // the cue
}

// The label 1:08DF is a jump to the walk step, whatever the input device: entered cold from a
// set-up with the joystick as the device (the mouse's run, the mouse chosen at its first pass's
// screen update), it goes on to the object tick and reads no joystick.
TEST_F(FrameLoopEntries, WalkStepJumpReadsNoJoystick) {
    EntryEquivalence eq(
        [this] {
            mouse_run();
            set_b(fl::input_device, 2);
            at_pass = [this, mouse_input = at_pass](int n) {
                if (n == 1) set_b(fl::input_device, 1);
                mouse_input(n);
            };
        },
        [this] { call(gm_01_0b82, 0x01C3); });
    eq.check({{0x08df, gm_01_08df, 4, {}, Place{0, "none", "SI", "call 83de"}}});
}

TEST_F(FrameLoopEntries, KeyboardAndJoystickRun) {
    check_all([this] { keyboard_run(); },
              {
                  // Every pass of this run has a key or the pause at 1:0706 and 1:0788, which the
                  // set-up's state has not: the mouse run's rows pin them.
                  {0x0706, gm_01_0706, 1, std::nullopt},
                  {0x0752, gm_01_0752, 1, {0, "none", "none", "store ds:2c0a byte"}},
                  {0x0788, gm_01_0788, 1, std::nullopt},
                  // No key down under keyboard control: the arrow keys' direction.
                  {0x0834, gm_01_0834, 3, {0, "BX=988d ZF=0", "SI", "call 0bf8"}},
                  // No new button, no steps, no target: on to the object tick.
                  {0x08c2, gm_01_08c2, 1, {0, "BX=0000", "SI", "call 83de"}},
                  {0x08df, gm_01_08df, 1, {0, "none", "SI", "call 83de"}},
                  {0x08e2, gm_01_08e2, 1, {0, "none", "SI", "call 83de"}},
                  {0x08ec, gm_01_08ec, 1, {0, "none", "none", "call 8c98"}},
                  {0x090f, gm_01_090f, 1, {0, "none", "none", "call dae2"}},
                  {0x093b, gm_01_093b, 1, {0, "CX DX", "SI", "call 0bf8"}},
                  {0x099a, gm_01_099a, 1, {0, "none", "SI", "call 83de"}},
                  // The zones off: the x history moved down a word, its oldest word first.
                  {0x0a6e, gm_01_0a6e, 1, {0, "none", "CX SI DI ES", "store ds:35c5 word"}},
                  {0x0b82, gm_01_0b82, 1, {0, "none", "AX", "store ds:359c word"}},
                  {0x0bc7, gm_01_0bc7, 1, {0, "none", "none", "call 525f"}},
              });
    keyboard_run();
    EXPECT_EQ(run(gm_01_0b82), -1);
    EXPECT_EQ(passes, 9);
    EXPECT_EQ(calls_of(0xD623).size(), 1u);
    EXPECT_EQ(calls_of(0xDAE2).size(), 2u);
    EXPECT_EQ(calls_of(0x8C98).size(), 2u);  // passes 5 and 6; from pass 7 on the mouse
    EXPECT_EQ(db(fl::input_device), 0);
    EXPECT_EQ(db(fl::pause_flag), 0);
}

}  // namespace
