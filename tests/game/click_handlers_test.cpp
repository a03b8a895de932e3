// The click handlers of the inventory listing (1:2FCA), of the class-5 and class-1 nearby
// objects (1:3143, 1:384A): their compare chains, the reactions they hold, and their entries.
#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

#include "dosrt.h"
#include "interaction_fixture.h"

using namespace test;
using namespace gm;

namespace {

// Fixture for the three handlers. Tests click an id through a slot, enter a routine in the middle
// with enter_at, or hand fixtures to check_entries, which compares the inner entries with runs of
// the head. The panel id of an item or object is its number plus 26.
class ClickHandler : public InteractionMachine {
protected:
    // The routine at `at` entered directly with AX, BX; the routine it ended in.
    Reached enter_at(u16 at, u16 ax, u16 bx = 6) {
        // Emptied first, so that the last element read below can only stem from this call.
        Neighbours::reached.clear();
        AX = ax;
        BX = bx;
        call(find_fn(at), 0xDE2D);
        // A routine that ends without a response yields an empty Reached, whose `at` is 0; the
        // test of 1:3A76 relies on that.
        return Neighbours::reached.empty() ? Reached{} : Neighbours::reached.back();
    }
    // Checks every entry of the routine between lo and hi against the head's run of each
    // fixture (prepare, then the head).
    struct Fixture {
        // Runs after a reset, so it sets up just what its path needs. It must also leave the id
        // and BX in place, usually through pick.
        std::function<void()> prepare;
        std::vector<Pin> labels;
    };
    // `unreached`: entries that no run of the head passes (each checked on its own).
    void check_entries(fn head, u16 lo, u16 hi, const std::vector<Fixture>& fixtures,
                       const std::set<u16>& unreached = {}) {
        std::set<u16> covered;
        for (const Fixture& f : fixtures) {
            EntryEquivalence eq(
                [&] {
                    // The reset belongs to the preparation itself, so that nothing written by one
                    // run can reach the next.
                    reset();
                    f.prepare();
                },
                [&] { call(head, 0xDE2D); });
            std::vector<EntryCase> cases;
            for (const Pin& p : f.labels) {
                cases.push_back({p.label, find_fn(p.label), 1, {}, p.place});
                // Collected over the fixtures, since one run of the head passes only part of the
                // entries.
                covered.insert(p.label);
            }
            eq.check(cases);
        }
        for (int i = 0; i < gm_nfuncs; ++i) {
            const u16 at = static_cast<u16>(gm_functab[i].addr);
            // The range leaves out the head at lo and includes hi. An entry in it with neither a
            // fixture nor a place in `unreached` fails, so a new entry cannot go unnoticed.
            if (at > lo && at <= hi && !unreached.count(at)) {
                EXPECT_TRUE(covered.count(at)) << "entry 1:" << std::hex << at << " unchecked";
            }
        }
    }
    // Panel id `id` in slot 4, BX = 4, as the panel leaves them for the handler.
    void pick(u16 id) {
        // Ids are words, hence slot 4 at slot_ids + 8.
        w16(dv::slot_ids + 8, id);
        cpu.r[R_BX] = 4;
    }
};

// ---- 1:2FCA, the inventory items ----

TEST_F(ClickHandler, InventoryChainSendsEachItemToItsResponse) {
    // Each row holds the entry of a compare step, its item and the response it leads to. The rows
    // are in the order of the chain, which the direct entries at the end of this test depend on.
    const u16 rows[][3] = {{0x30d6, 86, 0xa46a},  {0x30de, 104, 0xa982}, {0x30e6, 134, 0xb432}, {0x30ee, 127, 0xb350},
                           {0x30f6, 141, 0xbaa6}, {0x30fe, 148, 0xba1f}, {0x3106, 161, 0xbdd8}, {0x310e, 165, 0x4502},
                           {0x3116, 168, 0x4555}, {0x311e, 173, 0x4730}, {0x3126, 169, 0x47d6}, {0x312e, 171, 0x4925},
                           {0x3136, 124, 0x49da}};
    // The test looks at where the chain hands over and with what registers, not at what the
    // response then does.
    Neighbours::record_targets = true;
    for (const auto& r : rows) {
        Neighbours::calls.clear();
        Neighbours::reached.clear();
        EXPECT_EQ(click(gm_01_2fca, 4, static_cast<u16>(r[1] + 26)), 1u);
        ASSERT_EQ(Neighbours::reached.size(), 1u) << r[1];
        // The response receives the item and twice the slot number, 8 for slot 4, at the stack
        // depth of the handler itself. The fourth value is 1 on a row's target and 0 on the
        // refusal below.
        EXPECT_EQ(Neighbours::reached[0], (Reached{r[2], r[1], 8, 1, handler_sp()})) << "item " << r[1];
    }
    // Items no row names, a value that matches a row in its low byte, an id below 26.
    for (u16 id : {26, 27, 40, 100, 0x0156 + 26, 0x0010}) {
        Neighbours::calls.clear();
        Neighbours::reached.clear();
        click(gm_01_2fca, 2, id);
        ASSERT_EQ(Neighbours::reached.size(), 1u);
        EXPECT_EQ(Neighbours::reached[0], (Reached{0x88a0, static_cast<u16>(id - 26), 4, 0, handler_sp()})) << id;
    }
    // A row entered directly skips the rows before it.
    for (const auto& r : rows) {
        Neighbours::calls.clear();
        Neighbours::reached.clear();
        // Item 86 belongs to the first row. Entered there it finds its response; entered at a
        // later row it has missed its compare and falls through to the refusal.
        AX = 86;
        BX = 0;
        call(find_fn(r[0]), 0xDE2D);
        ASSERT_EQ(Neighbours::reached.size(), 1u);
        EXPECT_EQ(Neighbours::reached[0].at, r[0] == 0x30d6 ? 0xa46a : 0x88a0) << std::hex << r[0];
    }
}

TEST_F(ClickHandler, Item23NeedsRecord15InState1) {
    for (u8 state : {0, 2, 3}) {
        reset();
        w8(dv::record(15), state);
        // A nonzero step count makes a stray stop of the walk visible: the refusal must not write,
        // while the accepted case below sets this word to 0.
        w16(dv::walk_steps, 12);
        w16(dv::slot_ids, 23 + 26);
        EXPECT_TRUE(writes_of([&] { click_in_place(gm_01_2fca, 0); }).empty()) << "state " << int(state);
        ASSERT_FALSE(Neighbours::reached.empty()) << int(state);
        EXPECT_EQ(Neighbours::reached.back().at, 0x88a0) << int(state);
        // The carry is set on a refusal too.
        EXPECT_EQ(cpu.cf, 1u);
    }
    reset();
    w8(dv::record(15), 1);
    // A walk in progress, with walking and the panel enabled and streams in the three channels, so
    // that the checks below see each of them being replaced or switched off.
    w16(dv::walk_steps, 12);
    w16(dv::walk_target, dv::target_next);
    w8(dv::walk_enabled, 1);
    w8(dv::panel_enabled, 1);
    for (int c = 0; c < 3; ++c) set_channel(1, c, {0x5555, 9, 9, 9});
    EXPECT_EQ(click(gm_01_2fca, 0, 23 + 26), 1u);
    EXPECT_EQ(r16(dv::walk_steps), 0);
    EXPECT_EQ(r16(dv::walk_target), 0);
    EXPECT_EQ(channel(1, 0), (Channel{0x1AB2, 0, 1, 2}));
    EXPECT_EQ(channel(1, 1), (Channel{0x1AC3, 0, 1, 2}));
    // Channel 2 gets stream 0, yet its countdown and last field are set like those of the other
    // two channels.
    EXPECT_EQ(channel(1, 2), (Channel{0, 0, 1, 2}));
    EXPECT_EQ(r8(dv::zones_enabled), 1);
    EXPECT_EQ(r8(dv::walk_enabled), 0);
    EXPECT_EQ(r8(dv::panel_enabled), 0);
}

// Fixture for item 75, whose reaction places up to forty objects in free records and derives their
// countdowns from the length of the walk. prepare controls both, along with the template's flags.
class Item75 : public ClickHandler {
protected:
    // Records from `first` on free up to `free` of them, the rest taken; the template DS:1DC0
    // with its MotionBlock at DS:1E00.
    void prepare(int free, int walk, u8 flags = 0x01) {
        reset();
        w16(dv::first_dynamic_slot, 16);
        // A state of 0 marks a record as free. With free = 50, records 16 to 65 are free and 66 to
        // 69 are taken.
        for (int r = 16; r <= 69; ++r) w8(dv::record(r), r < 16 + free ? 0 : 1);
        put(data_lin(0x1DC0), {flags, 1, 3, 0, 0, 0, 0, 0x00, 0x1E});
        put(data_lin(0x1E00), {0xF4, 0xFF, 0, 0, 0x42, 0, 0x30, 0x1E, 9, 1, 0x34, 0x1E, 9, 2, 0x38, 0x1E, 9, 3});
        w16(dv::record(2) + 2, 100);
        w16(dv::record(2) + 4, 60);
        // Bits 0 and 1 set; the reaction is expected to clear bit 1 and leave 0x01.
        w8(dv::record(4), 0x03);
        set_inventory({75, 3});
        w16(dv::score, 10);
        // The step count the walk will report, from which the reaction computes its countdowns.
        Neighbours::walk = walk;
    }
};

TEST_F(Item75, FortyObjectsStartAfterTheWalk) {
    prepare(50, 10);
    irq_poll();  // the machine's first frame, so that the polls below only read the clock
    // Static, so that the hook below can count without capturing anything. A static keeps its
    // value if the test is repeated, hence the separate assignment of 0.
    static int clock_reads = 0;
    clock_reads = 0;
    dos_clock_hook = [] {
        ++clock_reads;
        return 0.0;
    };
    EXPECT_EQ(click(gm_01_2fca, 0, 75 + 26), 1u);
    // Taken out before the checks, so that neither they nor later tests run with the counting
    // clock.
    dos_clock_hook = nullptr;
    // Forty spawns have 39 gaps: there is no poll before the first or after the last.
    EXPECT_EQ(clock_reads, 39) << "one poll between spawns";
    EXPECT_EQ(inventory()[0], 3);
    // The reaction adds 5 to the 10 points set by prepare.
    EXPECT_EQ(r16(dv::score), 15);
    EXPECT_EQ(r8(0x3FC0), 0);
    EXPECT_EQ(r8(0x3FC9), 0);
    EXPECT_EQ(r16(dv::record(4) + 2), 118);
    EXPECT_EQ(r16(dv::record(4) + 4), 64);
    EXPECT_EQ(r8(dv::record(4)), 0x01);
    EXPECT_EQ(r16(dv::target_x), 174);
    EXPECT_EQ(r16(dv::target_y), 85);
    EXPECT_EQ(r16(dv::arrival0), 0x1AFE);
    EXPECT_EQ(r16(dv::arrival1), 0x1B13);
    EXPECT_EQ(r16(dv::arrival2), 0x1B21);
    // The countdown is the walk plus 18, here 10 + 18 = 28, and the same in the three channels.
    EXPECT_EQ(channel(2, 0), (Channel{0x1DB4, 0, 28, 2}));
    EXPECT_EQ(channel(2, 1), (Channel{0x1DB8, 0, 28, 2}));
    EXPECT_EQ(channel(2, 2), (Channel{0x1DBC, 0, 28, 2}));
    int made = 0;
    for (int r = 16; r <= 69; ++r) {
        if (r >= 66) continue;  // taken before
        const bool placed = r8(dv::record(r)) == 1;
        // Spawns fill the free records from 16 upwards, so forty of them end at record 55, and
        // records 56 to 65 must still be free.
        EXPECT_EQ(placed, r < 56) << "record " << r;
        if (!placed) continue;
        ++made;
        const u16 x = r16(dv::record(r) + 2), y = r16(dv::record(r) + 4);
        // Positions vary from object to object, so the test accepts a band of 30 values for x and
        // 10 for y.
        EXPECT_TRUE(x >= 200 && x <= 229) << r << ": x " << x;
        EXPECT_TRUE(y >= 160 && y <= 169) << r << ": y " << y;
        const u8 c0 = channel(r, 0).countdown, c2 = channel(r, 2).countdown;
        EXPECT_EQ(c0, c2) << r;
        // Each object adds 0 to 9 to the companion's 28. Channels 0 and 2 share the sum, as
        // compared just above.
        EXPECT_TRUE(c0 >= 28 && c0 <= 37) << r << ": countdown " << int(c0);
        EXPECT_EQ(channel(r, 1).countdown, 9) << "channel 1 keeps its MotionBlock countdown";
    }
    EXPECT_EQ(made, 40);
}

TEST_F(Item75, SumsWrapAndRefusedSpawnsAreSkipped) {
    // A walk of 238 steps: 238 + 18 wraps to 0, the objects' countdowns to 0 + r.
    prepare(5, 238);
    click(gm_01_2fca, 0, 75 + 26);
    EXPECT_EQ(channel(2, 0).countdown, 0);
    // With the base wrapped to 0, only the added 0 to 9 remains. Five records are free, 16 to 20;
    // the other 35 spawns find no place, and the reaction still goes on to its score.
    for (int r = 16; r < 21; ++r) EXPECT_LE(channel(r, 0).countdown, 9) << r;
    EXPECT_EQ(r8(dv::record(21)), 1) << "taken before";
    EXPECT_EQ(r16(dv::score), 15);
    // An optional template with optional objects off: nothing placed, the rest as usual.
    prepare(50, 1, 0x81);
    // Flag 0x81 marks the template as optional, so with this switch at 0 its spawns are refused
    // even though fifty records are free.
    w8(dv::optional_objects, 0);
    click(gm_01_2fca, 0, 75 + 26);
    for (int r = 16; r < 66; ++r) EXPECT_EQ(r8(dv::record(r)), 0) << r;
    EXPECT_EQ(inventory()[0], 3);
    EXPECT_EQ(r16(dv::score), 15);
}

TEST_F(ClickHandler, InventoryEntriesEndAsTheHeadRun) {
    // The handler runs in the panel's call and pushes nothing. The chain's rows take AX, the item
    // (item 0 here: every row passes it on, and the chain's end refuses).
    auto pin = [](u16 label, const char* takes, const char* first) { return Pin{label, {0, takes, "none", first}}; };
    // Id 26 is item 0, which matches no row. Whichever row it enters by, it reaches the chain's
    // end, so one expectation fits them all.
    auto chain = [&](u16 label) { return pin(label, "AX=0000", "call 88a0"); };
    check_entries(gm_01_2fca, 0x2fca, 0x3141,
                  {{[&] {
                        // State 1 is what lets item 23 past its test; in another state the run
                        // would be refused before the first of these labels.
                        w8(dv::record(15), 1);
                        pick(23 + 26);
                    },
                    {pin(0x2fe2, "none", "store ds:359a word"), pin(0x3141, "none", "none")}},
                   {[&] {
                        w16(dv::first_dynamic_slot, 60);
                        // Item 75's run spawns from this template, so it has to be in memory here
                        // as well; this test does not use Item75::prepare.
                        put(data_lin(0x1DC0), {1, 1, 3, 0, 0, 0, 0, 0x00, 0x1E});
                        set_inventory({75});
                        pick(75 + 26);
                    },
                    {pin(0x300b, "AX=004b", "store ds:3fc0 byte"), pin(0x3013, "AX=004b", "store ds:3fc0 byte")}},
                   {[&] { pick(26); },
                    {chain(0x30d6), chain(0x30de), chain(0x30e6), chain(0x30ee), chain(0x30f6), chain(0x30fe),
                     chain(0x3106), chain(0x310e), chain(0x3116), chain(0x311e), chain(0x3126), chain(0x312e),
                     chain(0x3136), chain(0x313e)}}});
}

// ---- 1:3143, the class-5 nearby objects ----

TEST_F(ClickHandler, Class5ChainAndRefusals) {
    Neighbours::record_targets = true;
    const u16 rows[][2] = {{135, 0xb579}, {146, 0xba76}, {160, 0xbcdf}};
    for (const auto& r : rows) {
        Neighbours::calls.clear();
        Neighbours::reached.clear();
        // Slot 7 this time, so the response must see 14, twice the slot.
        click(gm_01_3143, 7, static_cast<u16>(r[0] + 26));
        ASSERT_EQ(Neighbours::reached.size(), 1u);
        EXPECT_EQ(Neighbours::reached[0], (Reached{r[1], r[0], 14, 1, handler_sp()}));
    }
    Neighbours::record_targets = false;
    // Each reaction's condition failing: the refuse response before any write.
    struct Case {
        const char* what;
        u16 object;
        std::function<void()> set;
    };
    // Each case misses its condition narrowly: frame 11 where 12 is wanted, items 56 and 71 next
    // to 57 and 70, world x one step outside 1561 to 1621. Object 92 is the opposite, as y 76 is
    // the one value refused between 75 and 77. Object 97 has no reaction in this class.
    const Case refusals[] = {
        {"object 24, record 17 frame 11", 24, [&] { w8(dv::record(17) + 1, 11); }},
        {"object 59 without items 57 and 70", 59,
         [&] {
             set_inventory({56, 71});
         }},
        {"object 60 with the player's bank 14", 60, [&] { w8(dv::player_bank, 14); }},
        {"object 92 with record 5 at y 76", 92, [&] { w16(dv::record(5) + 4, 76); }},
        {"object 96 at world x 1560", 96, [&] { w16(dv::record(1) + 2, 1560); }},
        {"object 96 at world x 1622", 96, [&] { w16(dv::record(1) + 2, 1622); }},
        {"object 97", 97, [] {}},
    };
    for (const Case& c : refusals) {
        reset();
        c.set();
        // Slot 1, whose id is the word at slot_ids + 2.
        w16(dv::slot_ids + 2, static_cast<u16>(c.object + 26));
        EXPECT_TRUE(writes_of([&] { click_in_place(gm_01_3143, 1); }).empty()) << c.what;
        ASSERT_FALSE(Neighbours::reached.empty()) << c.what;
        EXPECT_EQ(Neighbours::reached.back().at, 0x88a0) << c.what;
        EXPECT_EQ(cpu.cf, 1u);
    }
}

TEST_F(ClickHandler, Class5Reactions) {
    // Object 24: record 17 showing frame 12.
    w8(dv::record(17) + 1, 12);
    w16(dv::record(17) + 2, 40);
    w16(dv::record(17) + 4, 50);
    click(gm_01_3143, 0, 24 + 26);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(channel(17, c).countdown, 20);
    // Record 17 stands at (40, 50), so the expected goal lies 61 to the right and 21 below it.
    EXPECT_EQ(r16(dv::target_x), 101);
    EXPECT_EQ(r16(dv::target_y), 71);
    EXPECT_EQ(r16(dv::arrival0), 0x225B);
    EXPECT_EQ(r16(dv::arrival2), 0x2276);
    EXPECT_EQ(r16(dv::score), 5);
    EXPECT_EQ(r16(dv::walk_target), dv::target_next) << "the accept response walks";

    // Object 59 with item 57, or with item 70 alone; neither is taken.
    for (u16 item : {57, 70}) {
        reset();
        set_inventory({item});
        // 0x3E81 and 0x3E93 hold pointers. The reaction writes through them, so the values are
        // looked for at 0x4000 and 0x4010, as well as in word 10 of records 2 and 4.
        w16(0x3E81, 0x4000);
        w16(0x3E93, 0x4010);
        // Three bits set, of which the reaction clears bit 1: 0x07 becomes 0x05.
        w8(0x3E8D, 0x07);
        w16(dv::record(4) + 2, 300);
        w16(dv::record(4) + 4, 90);
        Neighbours::calls.clear();
        click(gm_01_3143, 0, 59 + 26);
        EXPECT_EQ(inventory()[0], item);
        const int finds = static_cast<int>(std::count(Neighbours::calls.begin(), Neighbours::calls.end(), 0x88bc));
        // 0x88bc is the search for an item. Item 57 is looked for first, so carrying 70 alone
        // costs a second call.
        EXPECT_EQ(finds, item == 57 ? 1 : 2) << "item 57 found first needs no look for 70";
        EXPECT_EQ(channel(1, 0).stream, 0x2280);
        EXPECT_EQ(channel(1, 2).stream, 0x2293);
        EXPECT_EQ(r8(0x3E7C), 7);
        EXPECT_EQ(r16(0x4000), 0xFFF4);
        EXPECT_EQ(r16(dv::record(2) + 10), 0xFFF4);
        EXPECT_EQ(r16(0x3E7D), 133);
        EXPECT_EQ(r16(0x3E7F), 110);
        EXPECT_EQ(r8(0x3E8E), 11);
        EXPECT_EQ(r8(0x3E8D), 0x05);
        EXPECT_EQ(r16(0x4010), 0xFFFC);
        EXPECT_EQ(r16(dv::record(4) + 10), 0xFFFC);
        // These two words take over record 4's position, 300 and 90 as set above.
        EXPECT_EQ(r16(0x3E8F), 300);
        EXPECT_EQ(r16(0x3E91), 90);
        EXPECT_EQ(r16(dv::score), 5);
        EXPECT_EQ(r16(dv::walk_target), 0) << "no arrival set: no walk";
    }

    // Object 60: beside the companion.
    reset();
    w16(dv::record(2) + 2, 10);
    w16(dv::record(2) + 4, 20);
    click(gm_01_3143, 0, 60 + 26);
    EXPECT_EQ(r16(dv::record(2) + 10), 0xFFEC);
    // 0xFFF8 is -8, that is 18 to the left of the companion's x of 10. A goal left of the screen
    // is kept as a negative word and not cut to 0.
    EXPECT_EQ(r16(dv::target_x), 0xFFF8);
    EXPECT_EQ(r16(dv::target_y), 203);
    EXPECT_EQ(r16(dv::arrival1), 0x22AB);
    EXPECT_EQ(r16(dv::score), 5);

    // Objects 92 and 96: world x to screen x; no score.
    for (u16 y : {75, 77}) {
        reset();
        w16(dv::record(5) + 4, y);
        w16(dv::scroll_x, 64);
        EXPECT_EQ(click(gm_01_3143, 0, 92 + 26), 1u);
        // World x 469 less the scroll of 64. The goal does not depend on which of the two accepted
        // y values record 5 has.
        EXPECT_EQ(r16(dv::target_x), 405);
        EXPECT_EQ(r16(dv::target_y), 112);
        EXPECT_EQ(r16(dv::arrival0), 0x22B8);
        EXPECT_EQ(r16(dv::score), 0);
    }
    // The centre and both ends of the accepted range, 30 to either side of 1591. At scroll 1400
    // they are screen x 161, 191 and 221, so the scroll has to be added before the test.
    for (u16 world : {1561, 1591, 1621}) {
        reset();
        w16(dv::scroll_x, 1400);
        w16(dv::record(1) + 2, static_cast<u16>(world - 1400));
        click(gm_01_3143, 0, 96 + 26);
        ASSERT_FALSE(Neighbours::reached.empty()) << world;
        EXPECT_EQ(Neighbours::reached.back().at, 0x886b) << world;
        // World x 1598 less the scroll of 1400.
        EXPECT_EQ(r16(dv::target_x), 198);
        EXPECT_EQ(r16(dv::target_y), 113);
        EXPECT_EQ(r16(dv::arrival1), 0x2356);
        EXPECT_EQ(r16(dv::score), 0);
    }
}

TEST_F(ClickHandler, Class5EntriesEndAsTheHeadRun) {
    // As the inventory's handler: nothing pushed; a test of the object takes AX, a reaction's step
    // takes nothing. Panel id 0 is object FFE6h, which no row names.
    auto pin = [](u16 label, const char* takes, const char* first) { return Pin{label, {0, takes, "none", first}}; };
    auto chain = [&](u16 label) { return pin(label, "AX=ffe6", "call 88a0"); };
    check_entries(
        gm_01_3143, 0x3143, 0x32dc,
        {{[&] {
              // Frame 12 is the one object 24 reacts to; with another frame the run is refused and
              // never passes 1:315B.
              w8(dv::record(17) + 1, 12);
              pick(24 + 26);
          },
          {pin(0x315b, "none", "store ds:2e4e byte")}},
         {[&] {
              set_inventory({70});
              pick(59 + 26);
          },
          {Pin{0x3196, {0, "AX=003b", "AX", "call 88bc"}}, pin(0x31ae, "none", "store ds:2c3b word")}},
         {[&] { pick(60 + 26); },
          {pin(0x320b, "AX=003c", "store ds:2c56 word"), pin(0x321a, "none", "store ds:2c56 word")}},
         {[&] { pick(92 + 26); },
          {pin(0x324c, "AX=005c", "store ds:1a38 word"), pin(0x325b, "none", "store ds:1a38 word")}},
         {[&] {
              // The middle of object 96's range, so that its distance test passes and the run
              // reaches both labels.
              w16(dv::record(1) + 2, 1591);
              pick(96 + 26);
          },
          {Pin{0x3280,
               {0, "AX=0060", not_stated("the ENTRY comment gives the distance test, no register for its difference D"),
                "store ds:1a38 word"}},
           pin(0x329c, "none", "store ds:1a38 word")}},
         {[&] { pick(0); }, {chain(0x32c1), chain(0x32c9), chain(0x32d1), chain(0x32d9)}}},
        {0x32dc});  // no road of the handler ends in 1:32DC
    // 1:32DC, the handler's unused return: CF = 1.
    cpu.cf = 0;
    call(gm_01_32dc);
    EXPECT_EQ(cpu.cf, 1u);
}

// ---- 1:384A, the class-1 nearby objects ----

TEST_F(ClickHandler, Class1ChainKeepsThePanelOpenForOtherObjects) {
    // Unlike the other two handlers, this one returns 0 for an object it does not know and calls
    // no refusal, which leaves the panel open. Id 25 is below 26 and wraps to object 0xFFFF.
    for (u16 id : {9 + 26, 144 + 26, 0 + 26, 25, 0x0020}) {
        reset();
        w16(dv::slot_ids + 6, id);
        EXPECT_TRUE(writes_of([&] { EXPECT_EQ(click_in_place(gm_01_384a, 3), 0u) << id; }).empty()) << id;
        EXPECT_TRUE(Neighbours::calls.empty());
    }
    Neighbours::record_targets = true;
    // Object 146 also has a row in the class-5 chain, but with another response, so the two
    // handlers' tables cannot share entries.
    for (auto [object, target] : {std::pair<u16, u16>{143, 0xb93d}, {146, 0xb9ce}}) {
        Neighbours::calls.clear();
        Neighbours::reached.clear();
        click(gm_01_384a, 2, static_cast<u16>(object + 26));
        ASSERT_EQ(Neighbours::reached.size(), 1u);
        EXPECT_EQ(Neighbours::reached[0], (Reached{target, object, 4, 1, handler_sp()}));
    }
    // 1:3A76 entered with object 8: the rows before it are skipped, the tail finds nothing.
    Neighbours::record_targets = false;
    // Starts from a fresh machine, with the recording of targets switched off again.
    reset();
    EXPECT_EQ(enter_at(0x3a76, 8).at, 0);
    EXPECT_EQ(cpu.cf, 0u);
}

TEST_F(ClickHandler, Class1ReactionsOf8And16QueueCues) {
    w16(dv::record(4) + 2, 120);
    w16(dv::record(4) + 4, 70);
    EXPECT_EQ(click(gm_01_384a, 0, 8 + 26), 1u);
    // The goal takes record 4's x as it is and lies 90 below its y of 70. For object 16 further
    // down it is 4 to the right at the same height.
    EXPECT_EQ(r16(dv::target_x), 120);
    EXPECT_EQ(r16(dv::target_y), 160);
    EXPECT_EQ(r16(dv::arrival0), 0x1AA1);
    EXPECT_EQ(r16(dv::arrival1), 0x1AAC);
    EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(4), 0x0209, 0x1BE0, 0x1BE9, 0x1BF1}));
    EXPECT_EQ(cue(1), (std::vector<u16>{dv::record(5), 0x0213, 0x1BD1, 0, 0}));
    EXPECT_EQ(r8(dv::zones_enabled), 0);

    reset();
    w16(dv::record(4) + 2, 120);
    w16(dv::record(4) + 4, 70);
    click(gm_01_384a, 0, 16 + 26);
    EXPECT_EQ(r16(dv::target_x), 124);
    EXPECT_EQ(r16(dv::target_y), 70);
    EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(5), 0x0207, 0x1BFA, 0, 0}));
    // Object 16 queues one cue; the second entry must still be empty after the reset.
    EXPECT_EQ(cue(1)[0], 0);
}

TEST_F(ClickHandler, Class1CompanionReactions) {
    auto prepare = [&] {
        reset();
        w16(dv::record(1) + 2, 150);
        w16(dv::record(1) + 4, 100);
        for (int r = 3; r <= 10; ++r) {
            // Every record gets a position of its own, (10r, 5r), so the goal reveals which record
            // the handler measured from.
            w16(dv::record(r) + 2, static_cast<u16>(10 * r));
            w16(dv::record(r) + 4, static_cast<u16>(5 * r));
        }
        set_channel(2, 0, {0x7777, 5, 5, 5});
        set_channel(2, 1, {0x6666, 5, 5, 5});
    };
    // The companion is put at the player's x and 30 above its y, 100 - 30 = 70. Its channel 0 is
    // restarted with the given stream, while channel 1 keeps what prepare stored.
    auto placed = [&](u16 stream) {
        EXPECT_EQ(r16(dv::record(2) + 2), 150);
        EXPECT_EQ(r16(dv::record(2) + 4), 70);
        EXPECT_EQ(channel(2, 0), (Channel{stream, 0, 1, 10}));
        EXPECT_EQ(channel(2, 1), (Channel{0x6666, 5, 5, 5}));
    };
    // Object 62: record 4 state 0 leaves the companion; any other state places it.
    prepare();
    click(gm_01_384a, 0, 62 + 26);
    // 49 and 57 are record 3's (30, 15) plus 19 and 42. Objects 65 to 67 use the same x offset
    // from records 7, 8 and 9.
    EXPECT_EQ(r16(dv::target_x), 49);
    EXPECT_EQ(r16(dv::target_y), 57);
    EXPECT_EQ(r8(dv::zones_enabled), 1);
    EXPECT_EQ(channel(2, 0).stream, 0x7777);
    EXPECT_EQ(cpu.cf, 1u);
    prepare();
    w8(dv::record(4), 0x02);
    click(gm_01_384a, 0, 62 + 26);
    placed(0x1DB0);
    // Placing the companion also sets bit 2 of record 4's state: 0x02 becomes 0x06.
    EXPECT_EQ(r8(dv::record(4)), 0x06);

    // Object 65: record 4's streams only with its bit 1; zones stay off.
    for (u8 state : {0x00, 0x02}) {
        prepare();
        w8(dv::record(4), state);
        for (int c = 0; c < 3; ++c) set_channel(4, c, {0x1234, 1, 1, 1});
        click(gm_01_384a, 0, 65 + 26);
        placed(0x1DA8);
        EXPECT_EQ(r16(dv::target_x), 89);
        EXPECT_EQ(r16(dv::arrival0), 0x1ACF);
        // Only the stream is exchanged; the ones in the remaining fields show that the countdown
        // is left alone.
        EXPECT_EQ(channel(4, 0), (Channel{static_cast<u16>(state ? 0x1CF6 : 0x1234), 1, 1, 1}));
        EXPECT_EQ(channel(4, 2).stream, state ? 0x1CB5 : 0x1234);
        EXPECT_EQ(r8(dv::zones_enabled), 0);
    }
    // Objects 66 and 67.
    for (auto [object, walk_rec, rec, s0] :
         {std::tuple<u16, int, int, u16>{66, 8, 3, 0x1C03}, std::tuple<u16, int, int, u16>{67, 9, 5, 0x1CF6}}) {
        // Both states have bit 0 set and differ in bit 1, which alone decides whether the record's
        // streams are written.
        for (u8 state : {0x01, 0x03}) {
            prepare();
            w8(dv::record(rec), state);
            click(gm_01_384a, 0, static_cast<u16>(object + 26));
            placed(0x1DA8);
            EXPECT_EQ(r16(dv::target_x), 10 * walk_rec + 19);
            EXPECT_EQ(r16(dv::target_y), 5 * walk_rec + 42);
            EXPECT_EQ(r8(dv::zones_enabled), 1);
            EXPECT_EQ(channel(rec, 0).stream, (state & 2) ? s0 : 0) << object;
            EXPECT_EQ(channel(rec, 2).stream, (state & 2) ? 0x1CB5 : 0) << object;
        }
    }
    // Object 68: records 3 to 5 tested for bit 1, then record 6 for bit 0.
    struct Case {
        u8 s3, s4, s5, s6;
        u16 stream;
    };
    // Stream 0x1DAC needs bit 1 clear in records 3, 4 and 5 and bit 0 set in record 6. The middle
    // cases show that one of the three records is enough to prevent it, and the last that a
    // nonzero state without bit 0 does not count.
    for (const Case& c : {Case{0, 0, 0, 0x01, 0x1DAC}, Case{0x02, 0, 0, 0x01, 0x1DA8}, Case{0, 0x02, 0, 0x01, 0x1DA8},
                          Case{0, 0, 0x02, 0x01, 0x1DA8}, Case{0, 0, 0, 0x04, 0x1DA8}}) {
        prepare();
        w8(dv::record(3), c.s3);
        w8(dv::record(4), c.s4);
        w8(dv::record(5), c.s5);
        w8(dv::record(6), c.s6);
        w8(dv::class_flags + 2 * 64, 0x04);
        click(gm_01_384a, 0, 68 + 26);
        placed(c.stream);
        // Measured from record 10 at (100, 50), with 4 added to x where the other objects add 19,
        // and the usual 42 to y.
        EXPECT_EQ(r16(dv::target_x), 104);
        EXPECT_EQ(r16(dv::target_y), 92);
        const bool marked = c.stream == 0x1DAC;
        // With 0x1DAC, bit 2 is added to record 6's state and bit 0 to the class flag; otherwise
        // both bytes stay as prepared.
        EXPECT_EQ(r8(dv::record(6)), marked ? 0x05 : c.s6);
        EXPECT_EQ(r8(dv::class_flags + 2 * 64), marked ? 0x05 : 0x04);
    }
}

TEST_F(ClickHandler, Class1Object97TimesRecord17FromTheWalk) {
    // The countdown is the walk plus 4: 10 gives 14, 252 wraps to 0, and a walk of 0 counts as 1
    // and gives 5. State 1 of record 24 is the case in which the extra item's word is 0xFFFF
    // instead of 2.
    for (auto [state, walk, words, countdown] :
         {std::tuple<u8, int, u16, u8>{0, 10, 2, 14}, {1, 10, 0xFFFF, 14}, {2, 252, 2, 0}, {0, 0, 2, 5}}) {
        reset();
        w8(dv::record(24), state);
        w16(dv::scroll_x, 2000);
        Neighbours::walk = walk;
        EXPECT_EQ(click(gm_01_384a, 0, 97 + 26), 1u);
        EXPECT_EQ(r16(dv::extra_items + 4), words);
        // World x 2080 less the scroll of 2000.
        EXPECT_EQ(r16(dv::target_x), 80);
        EXPECT_EQ(r16(dv::target_y), 113);
        EXPECT_EQ(r16(dv::arrival0), 0x270D);
        EXPECT_EQ(channel(17, 0), (Channel{0x1A2F, 0, countdown, 30})) << "walk " << walk;
    }
}

TEST_F(ClickHandler, Class1EntriesEndAsTheHeadRun) {
    auto with = [&](u16 object, std::function<void()> more) {
        // Object and preparation are captured by value, since the fixture runs long after `with`
        // has returned and its parameters are gone.
        return [this, object, more] {
            // State 0x03 has bits 0 and 1 set, so the runs of objects 65 to 67 also pass the step
            // that writes a record's streams.
            for (int r = 3; r <= 6; ++r) w8(dv::record(r), 0x03);
            more();
            pick(static_cast<u16>(object + 26));
        };
    };
    // The handler runs in the panel's call: no entry has a word of its own on the stack. A row
    // of the chain takes AX, the object; a reaction's step takes nothing and writes first what
    // its step writes first (the walk's target, the companion's x, a record's first stream).
    auto row = [](u16 label, const char* takes, const char* first) { return Pin{label, {0, takes, "none", first}}; };
    check_entries(gm_01_384a, 0x384a, 0x3b51,
                  {{with(16, [] {}), {row(0x389f, "AX=0010", "store ds:1a38 word")}},
                   {with(62, [] {}),
                    {row(0x38d3, "AX=003e", "store ds:1a38 word"), row(0x3908, "none", "store ds:2c4e word"),
                     row(0x3b51, "none", "none")}},
                   {with(65, [] {}),
                    {row(0x3934, "AX=0041", "store ds:2c4e word"), row(0x3985, "none", "store ds:2c9e word")}},
                   {with(66, [] {}),
                    {row(0x399a, "AX=0042", "store ds:2c4e word"), row(0x39f3, "none", "store ds:2c7d word")}},
                   {with(67, [] {}),
                    {row(0x3a08, "AX=0043", "store ds:2c4e word"), row(0x3a61, "none", "store ds:2cbf word")}},
                   {with(68, [] {}),
                    {row(0x3a76, "AX=0044", "store ds:2c4e word"), row(0x3a7e, "none", "store ds:2c4e word"),
                     row(0x3af5, "none", "store ds:2c5c word")}},
                   {with(97, [] {}), {row(0x3afd, "AX=0061", "store ds:523d word")}},
                   {with(9, [] {}),
                    {row(0x3b3f, "AX=0009", "none"), row(0x3b47, "AX=0009", "none"), row(0x3b4f, "none", "none")}}});
}

}  // namespace
