// The special-action click handler 1:32DE with its rooms: action 0 in rooms 0, 37 and 40,
// action 1 by room (3, 22, 24, 26, 29, 31, 32, 41, 42), action 2, and the routine's entries.
#include <set>

#include "interaction_fixture.h"

using namespace test;
using namespace gm;

namespace {

// Expected contents of Neighbours::sounds: a sound number paired with record 1. The tests compare
// the whole list with one such entry, so a second sound, a missing one or one tied to another
// record fails.
constexpr std::pair<u8, u16> kSound0{0, dv::record(1)}, kSound1{1, dv::record(1)}, kSound19{19, dv::record(1)};
// What action 1 starts in channel 0 of the record that reacts: stream 0x1A2F with countdown 1.
// Rooms 31 and 42 react differently, and their tests list their own values.
const Channel kReaction{0x1A2F, 0, 1, 40};

// Fixture that puts a special action into panel slot 2 and clicks it. A panel id is the action
// number plus 23, so actions 0 to 2 are ids 23 to 25. The handler branches on the room as well,
// which is why both helpers store current_room before the click.
class SpecialAction : public InteractionMachine {
protected:
    // Special action `number` chosen in room `room` (slot 2).
    u32 choose(u16 number, u16 room) {
        w16(dv::current_room, room);
        // Slot ids are words, so slot 2 lies at slot_ids + 4. The sum is cut to 16 bits: action 1
        // becomes id 24, and number 0xFFE9 wraps to id 0.
        w16(dv::slot_ids + 4, static_cast<u16>(number + 23));
        return click_in_place(gm_01_32de, 2);
    }
    // The writes of a choice (the pointer's record aside).
    std::vector<u16> writes(u16 number, u16 room) {
        w16(dv::current_room, room);
        w16(dv::slot_ids + 4, static_cast<u16>(number + 23));
        // The return value is checked inside the measured run, so a test that expects an empty
        // list also learns that the click was still answered with 1.
        return writes_of([&] { EXPECT_EQ(click_in_place(gm_01_32de, 2), 1u); });
    }
    using Sounds = std::vector<std::pair<u8, u16>>;
};

TEST_F(SpecialAction, Action0InRoom0PlaysOnce) {
    // Byte 0x3607 arms the reaction. The first choice clears it, and that is what reduces a later
    // choice in room 0 to its sound.
    w8(0x3607, 1);
    w8(0x3622, 7);
    set_channel(1, 0, {0x1111, 4, 4, 4});
    // The nines show which fields are written: record 8's channels come out with a new stream, a
    // zero and a new countdown, while the fourth field keeps its 9.
    for (int c = 0; c < 3; ++c) set_channel(8, c, {0x2222, 9, 9, 9});
    EXPECT_EQ(choose(0, 0), 1u);
    EXPECT_EQ(channel(1, 0), (Channel{0x241A, 0, 1, 2})) << "restarted by the accept response";
    EXPECT_EQ(channel(8, 0), (Channel{0x2495, 0, 1, 9}));
    EXPECT_EQ(channel(8, 1), (Channel{0x24DC, 0, 42, 9}));
    EXPECT_EQ(channel(8, 2), (Channel{0x24F7, 0, 42, 9}));
    EXPECT_EQ(channel(5, 0), (Channel{0x2512, 0, 40, 0}));
    EXPECT_EQ(channel(5, 1), (Channel{0x2521, 0, 40, 0}));
    EXPECT_EQ(channel(11, 0), (Channel{0x252C, 0, 84, 0}));
    EXPECT_EQ(channel(11, 1), (Channel{0x2537, 0, 86, 0}));
    EXPECT_EQ(channel(11, 2), (Channel{0x254B, 0, 86, 0}));
    EXPECT_EQ(r8(0x3607), 0);
    EXPECT_EQ(r8(0x3622), 0);
    EXPECT_EQ(r16(dv::walk_target), 0) << "no walk";
    EXPECT_TRUE(Neighbours::sounds.empty());
    // The second time only the sound; the same in a room with nothing to do.
    for (u16 room : {0, 1, 38}) {
        // Cleared for each room because the comparison below wants the sound of one choice. By now
        // 0x3607 is 0, so room 0 behaves like rooms 1 and 38.
        Neighbours::sounds.clear();
        EXPECT_TRUE(writes(0, room).empty()) << room;
        EXPECT_EQ(Neighbours::sounds, Sounds{kSound0}) << room;
    }
}

TEST_F(SpecialAction, Action0InRoom37) {
    // Record 15 has to be in state 3 exactly; its neighbours 2 and 4 are refused. The refusal goes
    // to the response at 0x88a0 without a write.
    for (u8 state : {0, 1, 2, 4}) {
        reset();
        w8(dv::record(15), state);
        EXPECT_TRUE(writes(0, 37).empty()) << int(state);
        ASSERT_FALSE(Neighbours::reached.empty());
        EXPECT_EQ(Neighbours::reached.back().at, 0x88a0);
    }
    struct Case {
        int walk;
        u8 n;
    };
    // `walk` is the step count the walk reports and `n` the base of the countdowns. A walk of 0
    // steps counts as 1, and 250 is large enough to make the byte sums wrap.
    for (const Case& c : {Case{0, 1}, Case{30, 30}, Case{250, 250}}) {
        reset();
        w8(dv::record(15), 3);
        // Fourteen bytes nine apart, the last at 0x471F + 117 = 0x4794. They start as 9 so that
        // the thirteen zeros and the final 1 must come from the handler.
        for (int k = 0; k <= 13; ++k) w8(static_cast<u16>(0x471F + 9 * k), 9);
        // Records 2 to 14 receive just a stream and a countdown, so their other two fields keep
        // the 7. Record 15's channel 0 is rewritten whole.
        for (int r = 2; r <= 15; ++r) set_channel(r, 0, {0x0101, 7, 7, 7});
        Neighbours::walk = c.walk;
        EXPECT_EQ(choose(0, 37), 1u);
        EXPECT_EQ(r16(dv::target_x), 159);
        EXPECT_EQ(r16(dv::target_y), 176);
        EXPECT_EQ(r16(dv::arrival0), 0x262E);
        EXPECT_EQ(r16(dv::arrival1), 0x263F);
        EXPECT_EQ(channel(1, 0).stream, 0);
        for (int k = 0; k <= 12; ++k) EXPECT_EQ(r8(static_cast<u16>(0x471F + 9 * k)), 0) << k;
        EXPECT_EQ(r8(0x4794), 1);
        const u8 n = c.n;
        // Countdowns are bytes. With n = 30, cd(9) is 39 and cd(14) is 44; with n = 250 they wrap
        // to 3 and 8.
        auto cd = [&](int k) { return static_cast<u8>(n + k); };
        EXPECT_EQ(channel(15, 0), (Channel{0x1A2C, 0, cd(9), 1}));
        const u16 s0[] = {0x2647, 0x1A2E, 0x2647, 0x2647, 0x1A2E, 0x2647, 0x1A2E,
                          0x1A2E, 0x2647, 0x1A2E, 0x1A2E, 0x1A2E, 0x2647};
        const int k0[] = {14, 13, 14, 10, 12, 10, 12, 10, 9, 9, 9, 9, 9};
        for (int r = 2; r <= 14; ++r)
            EXPECT_EQ(channel(r, 0), (Channel{s0[r - 2], 7, cd(k0[r - 2]), 7})) << "walk " << c.walk << " record " << r;
        const u16 s2[] = {0x2658, 0x2658, 0x2658, 0x2663, 0x266D, 0x2663, 0x266D, 0x2663};
        // Channel 2 uses the offset 4, smaller than the 10 to 14 that channel 0 of these records
        // gets. Record 10 bounds the group: it has a stream in channel 0 but none here.
        for (int r = 2; r <= 9; ++r) EXPECT_EQ(channel(r, 2), (Channel{s2[r - 2], 0, cd(4), 0})) << r;
        EXPECT_EQ(channel(10, 2).stream, 0);
    }
}

TEST_F(SpecialAction, Action0InRoom40) {
    struct Case {
        s16 y, world_x;
        u16 scroll;
        bool reacts;
    };
    // Both limits are inclusive, y up to 72 and world x up to 240, and signed, since -5 and -100
    // pass. World x 241 at scroll 32 is screen x 209 and still refused, which shows that the
    // scroll is added before the test.
    for (const Case& c : {Case{72, 240, 0, true}, Case{72, 240, 32, true}, Case{-5, -100, 0, true},
                          Case{73, 240, 0, false}, Case{72, 241, 0, false}, Case{72, 241, 32, false}}) {
        reset();
        // Items 101 and 70 stand on either side of item 3. The reaction removes both, so 3 moves
        // to the front and the end mark 0xFFFF follows it.
        set_inventory({101, 3, 70});
        w16(dv::scroll_left_limit, 64);
        w16(dv::scroll_x, c.scroll);
        // A record holds screen x, so the scroll is taken off: world x 240 at scroll 32 is stored
        // as 208.
        w16(dv::record(1) + 2, static_cast<u16>(c.world_x - c.scroll));
        w16(dv::record(1) + 4, static_cast<u16>(c.y));
        if (!c.reacts) {
            EXPECT_TRUE(writes(0, 40).empty()) << c.y << " " << c.world_x;
            EXPECT_EQ(Neighbours::sounds, Sounds{kSound0});
            continue;
        }
        EXPECT_EQ(choose(0, 40), 1u);
        EXPECT_TRUE(Neighbours::sounds.empty());
        EXPECT_EQ(r16(dv::scroll_left_limit), 0);
        EXPECT_EQ(inventory()[0], 3);
        EXPECT_EQ(inventory()[1], 0xFFFF);
        // The walk's goal is world x 165, stored as screen x: 165 at scroll 0 and 133 at scroll
        // 32.
        EXPECT_EQ(r16(dv::target_x), static_cast<u16>(165 - c.scroll));
        EXPECT_EQ(r16(dv::target_y), 114);
        EXPECT_EQ(r16(dv::arrival2), 0x269C);
        // A cue is five words, the first being the address of the record it belongs to.
        EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(5), 0x080B, 0x26AC, 0x26D7, 0x26E5}));
        EXPECT_EQ(r16(dv::walk_target), dv::target_next);
    }
    // Neither item carried: the same reaction.
    reset();
    w16(dv::record(1) + 4, 10);
    choose(0, 40);
    EXPECT_EQ(r16(dv::scroll_left_limit), 0);
    EXPECT_EQ(r16(dv::target_y), 114);
}

TEST_F(SpecialAction, Action1ByRoom) {
    struct Case {
        const char* what;
        u16 room;
        std::function<void(SpecialAction&)> set;
        int record;  // the record that reacts, 0: none
    };
    // Captures by value, because the returned function runs in the loop below, when these
    // parameters no longer exist.
    auto xs = [](s16 player, int rec, s16 x) {
        return [=](SpecialAction& t) {
            t.w16(dv::record(1) + 2, static_cast<u16>(player));
            t.w16(dv::record(rec) + 2, static_cast<u16>(x));
        };
    };
    // Record 2 is the companion. Its state is byte 0, its frame byte 1 and its x the word at 2.
    auto companion = [](u8 state, u8 frame, s16 player, s16 x) {
        return [=](SpecialAction& t) {
            t.w8(dv::record(2), state);
            t.w8(dv::record(2) + 1, frame);
            t.w16(dv::record(1) + 2, static_cast<u16>(player));
            t.w16(dv::record(2) + 2, static_cast<u16>(x));
        };
    };
    // The cases sit on the limits. Room 3 wants a distance below 64, while rooms 32 and 41 still
    // accept 64. The companion's state must equal 1: state 3 shares bit 0 with it and is refused.
    // Room 41 compares the whole frame byte, 0x91 being 17 with bit 7 set, and takes the distance
    // as unsigned, so 0x8000 is too far.
    const Case cases[] = {
        {"room 3, 63 apart", 3, xs(100, 7, 163), 13},
        {"room 3, 63 apart the other way", 3, xs(163, 7, 100), 13},
        {"room 3, 64 apart", 3, xs(100, 7, 164), 0},
        {"room 22, companion active", 22, companion(1, 0, 0, 0), 6},
        {"room 22, companion state 0", 22, companion(0, 0, 0, 0), 0},
        {"room 24, companion active", 24, companion(1, 0, 0, 0), 5},
        {"room 24, companion state 3", 24, companion(3, 0, 0, 0), 0},
        {"room 26", 26, xs(0, 7, 1000), 3},
        {"room 29", 29, xs(0, 7, 1000), 3},
        {"room 32, 64 above", 32, companion(1, 0, 100, 164), 8},
        {"room 32, 64 below", 32, companion(1, 0, 100, 36), 8},
        {"room 32, 65 apart", 32, companion(1, 0, 100, 165), 0},
        {"room 32, companion inactive", 32, companion(2, 0, 100, 100), 0},
        {"room 41, frame 17 and close", 41, companion(1, 17, 100, 164), 6},
        {"room 41, frame 0x91", 41, companion(1, 0x91, 100, 100), 0},
        {"room 41, 65 apart", 41, companion(1, 17, 100, 35), 0},
        {"room 41, 32768 apart (no sign)", 41, companion(1, 17, -32768, 0), 0},
        {"room 1", 1, xs(0, 7, 0), 0},
        {"room 43", 43, companion(1, 17, 0, 0), 0},
    };
    for (const Case& c : cases) {
        reset();
        c.set(*this);
        // A case without a reaction names no record, so record 13, the one room 3 uses, is watched
        // instead.
        const Channel before = channel(c.record ? c.record : 13, 0);
        EXPECT_EQ(choose(1, c.room), 1u) << c.what;
        EXPECT_EQ(Neighbours::sounds, Sounds{kSound1}) << c.what;
        // These are the reacting records of the whole table, so a reaction started for the wrong
        // room shows up here.
        for (int r : {3, 5, 6, 8, 13})
            if (r != c.record) {
                EXPECT_EQ(channel(r, 0).stream, 0) << c.what << ": record " << r;
            }
        if (c.record) {
            EXPECT_EQ(channel(c.record, 0), kReaction) << c.what;
        } else {
            EXPECT_EQ(channel(13, 0), before) << c.what;
        }
        EXPECT_TRUE(Neighbours::reached.empty()) << c.what << ": no response";
    }
}

TEST_F(SpecialAction, Action1InRoom42) {
    struct Case {
        const char* what;
        u8 flag;
        s16 player, companion;
        bool reacts;
    };
    // The flag must be set and the distance at most 64. The comparison is signed here: 0x8000
    // stays negative when negated in 16 bits, counts as below 64 and reacts, although room 41
    // refuses the same distance.
    for (const Case& c : {Case{"flag clear", 0, 100, 100, false}, Case{"close", 1, 100, 164, true},
                          Case{"65 apart", 1, 100, 165, false}, Case{"32768 apart (signed)", 1, -32768, 0, true}}) {
        reset();
        w8(0x490F, c.flag);
        // Set to 5 so that the clearing by the reaction is visible.
        w8(0x4918, 5);
        w8(0x4948, 0);
        set_inventory({0x83});
        w16(dv::record(1) + 2, static_cast<u16>(c.player));
        w16(dv::record(2) + 2, static_cast<u16>(c.companion));
        set_channel(2, 0, {0x4444, 4, 4, 4});
        EXPECT_EQ(choose(1, 42), 1u) << c.what;
        EXPECT_EQ(Neighbours::sounds, Sounds{kSound1}) << c.what;
        if (!c.reacts) {
            EXPECT_EQ(r8(0x490F), c.flag) << c.what;
            EXPECT_EQ(channel(2, 0), (Channel{0x4444, 4, 4, 4})) << c.what;
            EXPECT_EQ(r8(0x484E), 0) << c.what;
            continue;
        }
        EXPECT_EQ(r8(0x490F), 0);
        EXPECT_EQ(r8(0x4918), 0);
        EXPECT_EQ(channel(2, 0), (Channel{0x26F3, 0, 7, 2}));
        EXPECT_EQ(channel(2, 2), (Channel{0x2702, 0, 7, 2}));
        // This byte depends on the order of steps: the flag has to be cleared before 1:6323 looks
        // for the item.
        EXPECT_EQ(r8(0x484E), 1) << "1:6323 finds item 0x83 with DS:490F cleared";
    }
}

TEST_F(SpecialAction, Action1InRoom31) {
    for (bool first : {true, false}) {
        reset();
        // Bit 0 of this byte separates the first choice from later ones. Bit 6 is set beforehand
        // to show that it survives: 0x40 becomes 0x41.
        w8(dv::story_flags, first ? 0x40 : 0x41);
        EXPECT_EQ(choose(1, 31), 1u);
        EXPECT_TRUE(Neighbours::sounds.empty()) << "no sound in room 31";
        ASSERT_FALSE(Neighbours::reached.empty());
        EXPECT_EQ(Neighbours::reached.back().at, 0x886b);
        EXPECT_EQ(r8(dv::story_flags), 0x41);
        EXPECT_EQ(r8(0x41EC), first ? 3 : 0);
        EXPECT_EQ(r8(0x41F5), first ? 3 : 0);
        EXPECT_EQ(r16(dv::target_x), 123);
        EXPECT_EQ(r16(dv::target_y), 186);
        EXPECT_EQ(r16(dv::arrival0), 0x241D);
        EXPECT_EQ(r16(dv::arrival1), first ? 0x2442 : 0x247A);
        EXPECT_EQ(r16(dv::arrival2), 0x245D);
        // A running index, because the extra cue of the first choice moves the others back by one:
        // eight cues then, seven later.
        int i = 0;
        if (first) {
            EXPECT_EQ(cue(i++), (std::vector<u16>{dv::record(3), 0x1E0B, 0x256C, 0, 0}));
        }
        EXPECT_EQ(cue(i++), (std::vector<u16>{dv::record(2), 0x010B, 0x2571, 0, 0}));
        // Records 4 to 8 differ in their last two words by steps of 12; record 5, for example,
        // gets 0x25F2 and 0x25F8.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(cue(i++), (std::vector<u16>{dv::record(4 + k), 0x0247, 0x25E0, static_cast<u16>(0x25E6 + 12 * k),
                                                  static_cast<u16>(0x25EC + 12 * k)}));
        // Record 9 continues those steps, 0x25E6 + 60 = 0x2622, but carries a different second
        // word, so it stands outside the loop.
        EXPECT_EQ(cue(i++), (std::vector<u16>{dv::record(9), 0x0273, 0x25E0, 0x2622, 0x2628}));
        EXPECT_EQ(cue(i)[0], 0) << "the entry behind the list is not touched";
        // The additional cue leaves BX ten bytes higher, the size of one five-word entry: 0xE2 -
        // 0xD8 = 10.
        EXPECT_EQ(static_cast<u16>(BX), first ? 0x00E2 : 0x00D8);
    }
}

TEST_F(SpecialAction, Action2AndOthers) {
    // The word holds 2 beforehand so that its change to 0xFFFF can be seen.
    w16(dv::extra_items + 4, 2);
    w8(dv::record(24), 0);
    EXPECT_EQ(choose(2, 5), 1u);
    EXPECT_EQ(r16(dv::extra_items + 4), 0xFFFF);
    EXPECT_EQ(channel(24, 0), (Channel{0x1A2C, 0, 5, 1}));
    EXPECT_EQ(channel(25, 0), (Channel{0x2561, 0, 1, 4}));
    EXPECT_EQ(Neighbours::sounds, Sounds{kSound19});
    // Number 3 gives id 26, the first id above the special actions, and 0xFFE9 gives id 0. Such
    // ids still return 1 but write nothing and play no sound.
    for (u16 n : {3, 4, 200, 0xFFE9}) {
        reset();
        EXPECT_TRUE(writes(n, 3).empty()) << n;
        EXPECT_TRUE(Neighbours::sounds.empty()) << n;
    }
}

TEST_F(SpecialAction, EntriesEndAsTheHeadRun) {
    // One run of the head: the action, the room and the preparation that lead it through `labels`.
    // Each label is then entered directly and has to end as that run does.
    struct Fixture {
        u16 number, room;
        std::function<void(SpecialAction&)> set;
        std::vector<Pin> labels;
    };
    // The handler runs in the panel's call and pushes nothing: every entry lies at depth 0. A
    // test of a room or a byte takes no register; a distance test loads AX itself.
    auto row = [](u16 label, const char* takes, const char* sets, const char* first) {
        return Pin{label, {0, takes, sets, first}};
    };
    // The preparation decides which entries a run passes. Action 0 in room 0 is listed twice,
    // because byte 0x3607 sends it either through the reaction or to the sound.
    const std::vector<Fixture> fixtures = {
        {0,
         0,
         [](SpecialAction& t) { t.w8(0x3607, 1); },
         {row(0x32ef, "none", "none", "store ds:2c3b word"), row(0x32f9, "none", "none", "store ds:2c3b word"),
          row(0x3303, "none", "none", "store ds:2c3b word")}},
        {0,
         0,
         [](SpecialAction& t) { t.w8(0x3607, 0); },
         {row(0x3545, "none", "AL SI", "call 5288"), row(0x3848, "none", "none", "none")}},
        {0,
         37,
         [](SpecialAction& t) { t.w8(dv::record(15), 3); },
         {row(0x337d, "none", "none", "store ds:1a38 word"), row(0x3387, "none", "none", "store ds:1a38 word"),
          row(0x3391, "none", "none", "store ds:1a38 word")}},
        {0,
         40,
         [](SpecialAction& t) { t.w16(dv::record(1) + 4, 10); },
         {row(0x34d9, "none", "AX", "store ds:358d word"), row(0x3508, "AX=00a5", "AX", "store ds:1a38 word"),
          row(0x350f, "none", "none", "store ds:1a3a word"), row(0x3533, "BX=009c", "none", "store ds:[bx+4] word")}},
        {1,
         3,
         [](SpecialAction&) {},
         {row(0x3550, "AX=0001", "AX", "store ds:2dc7 word"), row(0x3558, "none", "AX", "store ds:2dc7 word"),
          row(0x3572, "none", "none", "store ds:2dc7 word"), row(0x37ff, "none", "AL SI", "call 5288")}},
        {1,
         22,
         [](SpecialAction& t) { t.w8(dv::record(2), 1); },
         {row(0x358a, "none", "none", "store ds:2ce0 word"), row(0x359b, "none", "none", "store ds:2ce0 word")}},
        {1,
         24,
         [](SpecialAction& t) { t.w8(dv::record(2), 1); },
         {row(0x35b3, "none", "none", "store ds:2cbf word"), row(0x35c4, "none", "none", "store ds:2cbf word")}},
        {1, 26, [](SpecialAction&) {}, {row(0x35dc, "none", "none", "store ds:2c7d word")}},
        {1, 29, [](SpecialAction&) {}, {row(0x35fb, "none", "none", "store ds:2c7d word")}},
        // Room 31 the first time: the flag's bit is set first.
        {1,
         31,
         [](SpecialAction&) {},
         {row(0x361a, "none", "none", "store ds:35c9 byte"), row(0x3624, "none", "none", "store ds:35c9 byte"),
          row(0x3636, "none", "none", "store ds:35c9 byte")}},
        {1,
         32,
         [](SpecialAction& t) { t.w8(dv::record(2), 1); },
         {row(0x372a, "none", "AX", "store ds:2d22 word"), row(0x373b, "none", "AX", "store ds:2d22 word"),
          row(0x374e, "none", "none", "store ds:2d22 word")}},
        {1,
         41,
         [](SpecialAction& t) {
             // State 1 and frame 17 are both needed, or the run leaves room 41's tests before it
             // reaches the reaction's writes.
             t.w8(dv::record(2), 1);
             t.w8(dv::record(2) + 1, 17);
         },
         {row(0x3766, "none", "AX", "store ds:2ce0 word"), row(0x3777, "none", "AX", "store ds:2ce0 word"),
          row(0x3781, "none", "AX", "store ds:2ce0 word")}},
        {1, 42, [](SpecialAction& t) { t.w8(0x490F, 1); }, {row(0x37a8, "none", "AX", "store ds:490f byte")}},
        {2, 0, [](SpecialAction&) {}, {row(0x3809, "AX=0002", "none", "store ds:523d word")}},
    };
    std::set<u16> covered;
    for (const Fixture& f : fixtures) {
        EntryEquivalence eq(
            [&] {
                reset();
                f.set(*this);
                w16(dv::current_room, f.room);
                w16(dv::slot_ids + 4, static_cast<u16>(f.number + 23));
                // The handler expects the slot number in BX, and here it is called without the
                // click helper, so the test supplies it.
                cpu.r[R_BX] = 2;
            },
            [&] { call(gm_01_32de, 0xDE2D); });
        std::vector<EntryCase> cases;
        for (const Pin& p : f.labels) {
            cases.push_back({p.label, find_fn(p.label), 1, {}, p.place});
            covered.insert(p.label);
        }
        eq.check(cases);
    }
    // Each table entry after the head, up to and including 0x3848, must have a row above. An entry
    // added to the routine fails here until a fixture leads through it.
    for (int i = 0; i < gm_nfuncs; ++i) {
        const u16 at = static_cast<u16>(gm_functab[i].addr);
        if (at > 0x32de && at <= 0x3848) {
            EXPECT_TRUE(covered.count(at)) << "entry 1:" << std::hex << at << " unchecked";
        }
    }
}

}  // namespace
