// The object groups 1:9F39 to 1:A07D (three counters, twelve objects, item 0x37 for the last)
// and the companion's responses 1:A07E and 1:A0DB; and their entries.
#include "response_fixture.h"

using namespace test;
using namespace gm;

namespace {

// Three signed bytes in a row, one for each group. A use lowers its group's counter, and the new
// value is also the number of the object to remove.
constexpr u16 kCounters = 0x35CB;
// The state byte of the template of object n of group g (0 to 2), and its record.
constexpr u16 template_state(int g, int n) { return static_cast<u16>(0x3D8F + 36 * g + 9 * n); }
// Four records for each group without gaps: 3 to 6, 7 to 10 and 11 to 14.
constexpr int group_record(int g, int n) { return 3 + 4 * g + n; }

// The responses and the items that go with them share an index: group g is used through kGroups[g]
// with kGroupItems[g].
const fn kGroups[3] = {gm_01_9f39, gm_01_9f85, gm_01_9fcd};
const u16 kGroupItems[3] = {27, 28, 29};

// Fixture for the three groups and the companion. objects() sets up a full stage with chosen
// counters, and use() plays one response and checks what each use has in common, so that the tests
// look only at what differs.
class GroupResponses : public ResponseMachine {
protected:
    // The twelve objects in use and present in their templates; the counters; the companion at
    // (200, 120).
    void objects(s8 c1, s8 c2, s8 c3) {
        // An object's state is kept twice, in its template and in its record. Both start at 1,
        // since a removal has to clear both.
        for (int g = 0; g < 3; ++g)
            for (int n = 0; n < 4; ++n) {
                w8(template_state(g, n), 1);
                w8(dv::record(group_record(g, n)), 1);
            }
        w8(kCounters, static_cast<u8>(c1));
        w8(kCounters + 1, static_cast<u8>(c2));
        w8(kCounters + 2, static_cast<u8>(c3));
        // The companion's place decides the target that use() expects: 200 - 10 = 190 and 120 + 34
        // = 154.
        place(2, 200, 120);
    }
    std::vector<s8> counters() const {
        // Read back as signed bytes, so that a counter lowered past 0 compares as -1 and not as
        // 255.
        return {static_cast<s8>(r8(kCounters)), static_cast<s8>(r8(kCounters + 1)), static_cast<s8>(r8(kCounters + 2))};
    }
    // One use of group g's item; true when it played the reward (1:A00A).
    bool use(int g) {
        // The item is given again for every use, because the response takes it away. This also
        // replaces whatever the last use left in the inventory, the reward included.
        set_inventory({kGroupItems[g]});
        EXPECT_EQ(run(kGroups[g], 54, kGroupItems[g]), 1u);
        EXPECT_EQ(reply(), 0x886b);
        EXPECT_EQ(r16(dv::target_x), 190);
        EXPECT_EQ(r16(dv::target_y), 154);
        EXPECT_EQ(cue(0)[0], dv::record(2));
        EXPECT_EQ(cue(0)[1], 0x0203);
        // The two tails store different arrivals, 0x9EFD for the reward and 0x9EE2 otherwise, so
        // this word tells which one ran.
        return r16(dv::arrival0) == 0x9EFD;
    }
};

TEST_F(GroupResponses, TwelveUsesFromFourEachGiveItem37AtTheLast) {
    objects(4, 4, 4);
    for (int k = 0; k < 12; ++k) {
        // The groups take turns while the object number falls every third use: uses 0 to 2 remove
        // object 3 of each group, uses 9 to 11 object 0. Use 11 therefore empties the last group.
        const int g = k % 3, n = 3 - k / 3;
        const bool reward = use(g);
        EXPECT_EQ(reward, k == 11) << "use " << k;
        EXPECT_EQ(r8(template_state(g, n)), 0) << "use " << k;
        EXPECT_EQ(state(group_record(g, n)), 0) << "use " << k;
        if (n > 0) {
            // The next object in line must still be there, so that a use which cleared more than
            // one would be caught.
            EXPECT_EQ(r8(template_state(g, n - 1)), 1) << "use " << k;
            EXPECT_EQ(state(group_record(g, n - 1)), 1) << "use " << k;
        }
        // At the last use the reward lands in the first slot, because the group's own item has
        // been taken out before.
        EXPECT_EQ(inventory()[0], k == 11 ? 0x37 : 0xFFFF) << "use " << k;
        EXPECT_EQ(r16(dv::score), 5 * (k + 1));
        EXPECT_EQ(r16(dv::arrival0), reward ? 0x9EFD : 0x9EE2);
        EXPECT_EQ(r16(dv::arrival1), reward ? 0x9F0A : 0x9EEF);
        EXPECT_EQ(cue(0)[2], reward ? 0x9F10 : 0x9EF5);
    }
    // A thirteenth use: the counter goes on to -1, nothing is removed, no second item 0x37.
    const std::vector<u8> templates = get(data_lin(template_state(0, 0)), 36 * 3);
    EXPECT_FALSE(use(1));
    EXPECT_EQ(counters(), (std::vector<s8>{0, -1, 0}));
    EXPECT_EQ(get(data_lin(template_state(0, 0)), 36 * 3), templates);
    EXPECT_EQ(inventory()[0], 0xFFFF);
    // The use that removes nothing scores all the same: 13 * 5 = 65.
    EXPECT_EQ(r16(dv::score), 65);
}

TEST_F(GroupResponses, CounterCases) {
    struct Case {
        s8 c[3];
        int group;
        s8 after;
        bool reward;
        int removed;  // the object removed, -1 for none
    };
    // The counter is lowered first; from 0 up the new value names the object to remove. In these
    // cases the reward comes only where all three counters then stand at 0. Lowering -128 gives
    // 127 with a signed overflow, so SF and OF differ and the result still counts as below 0.
    const Case cases[] = {
        {{0, 0, 1}, 2, 0, true, 0},         // the last object of all
        {{0, 1, 0}, 1, 0, true, 0},         //
        {{1, 0, 0}, 1, -1, false, -1},      // group 2 already empty: below 0
        {{0, 0, 0}, 0, -1, false, -1},      // all empty: no item 0x37 again
        {{-1, 0, 0}, 0, -2, false, -1},     //
        {{-128, 0, 0}, 0, 127, false, -1},  // the wrap to 127 counts as below
        {{2, 4, 0}, 0, 1, false, 1},        //
        {{0, 0, 4}, 2, 3, false, 3},        //
    };
    for (const Case& c : cases) {
        reset();
        objects(c.c[0], c.c[1], c.c[2]);
        const std::string what = "counters " + std::to_string(c.c[0]) + " " + std::to_string(c.c[1]) + " " +
                                 std::to_string(c.c[2]) + ", group " + std::to_string(c.group + 1);
        const std::vector<u8> records = get(data_lin(dv::record(3)), 33 * 12);
        EXPECT_EQ(use(c.group), c.reward) << what;
        EXPECT_EQ(counters()[static_cast<size_t>(c.group)], c.after) << what;
        for (int g = 0; g < 3; ++g)
            for (int n = 0; n < 4; ++n) {
                // At most one object may be gone, the one the lowered counter names; the other
                // eleven are checked to be untouched in both places.
                const bool gone = g == c.group && n == c.removed;
                EXPECT_EQ(r8(template_state(g, n)), gone ? 0 : 1) << what << ": template " << g << "." << n;
                EXPECT_EQ(state(group_record(g, n)), gone ? 0 : 1) << what << ": record " << g << "." << n;
            }
        EXPECT_EQ(r16(dv::score), 5) << what;
    }
}

TEST_F(GroupResponses, ItemsNotCarriedOrNoRoomForTheReward) {
    // Counters 0, 0, 1 make this use of group 3 the last of all, so the reward is due.
    objects(0, 0, 1);
    // All ten slots are taken and item 29 is not among them, so its removal frees nothing and item
    // 0x37 finds no room. The response must still play and score.
    set_inventory({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    run(gm_01_9fcd, 54, 29);
    EXPECT_EQ(r16(dv::arrival0), 0x9EFD) << "the reward plays";
    EXPECT_EQ(inventory(), (std::vector<u16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "item 29 was not carried; no room";
    EXPECT_EQ(r16(dv::score), 5);
}

// A counter from the image or a save above 4 names no object of its group: nothing is removed
// (the game would clear the next group's template and record states, or game state behind them).
TEST_F(GroupResponses, CountersAboveFourRemoveNothing) {
    struct Case {
        int group;
        s8 start;
    };
    // An object number runs from 0 to 3. A counter of 5 is lowered to 4, the first number outside
    // the group, and 127 to 126 is far outside.
    for (const Case& c : {Case{0, 5}, Case{1, 5}, Case{2, 5}, Case{0, 127}, Case{2, 127}}) {
        reset();
        pattern();
        objects(1, 1, 1);
        // Set after objects(), which writes all three counters.
        w8(static_cast<u16>(kCounters + c.group), static_cast<u8>(c.start));
        const u16 score = r16(dv::score);
        const std::string what = "group " + std::to_string(c.group + 1) + " from " + std::to_string(c.start);
        // The counter is the only store that belongs to a group: no template and no record state
        // appears in the list.
        expect_stores([&] { EXPECT_FALSE(use(c.group)) << what; },
                      cat({{B(static_cast<u16>(kCounters + c.group), static_cast<u8>(c.start - 1))},
                           T(190, 154),
                           A(0x9EE2, 0x9EEF),
                           Q(dv::cues, 2, 0x0203, 0x9EF5),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      what);
        const char* fmt = "group counter DS:%04x is %d: no object of its group of four; none removed";
        char line[128];
        // The message gives the counter after it was lowered, so a start of 5 in group 1 is logged
        // as DS:35cb with 4.
        std::snprintf(line, sizeof line, fmt, kCounters + c.group, c.start - 1);
        EXPECT_TRUE(log_has(line)) << what;
    }
    // Logged once for one counter and value.
    reset();
    objects(1, 1, 6);
    use(2);
    // The first use left the counter at 5. Setting it back to 6 makes the second use arrive at the
    // same value, which must not be logged again.
    w8(kCounters + 2, 6);
    use(2);
    int n = 0;
    for (const std::string& l : log_lines()) n += l.find("group counter DS:35cd is 5") != std::string::npos;
    EXPECT_EQ(n, 1);
}

TEST_F(GroupResponses, TailStores) {
    for (fn tail : {gm_01_a047, gm_01_a00a}) {
        reset();
        pattern();
        // Both sums wrap: x is 5 - 10 = -5, stored as 0xFFFB, and y is 0xFFF0 + 34 = 0x10012,
        // stored as 0x0012.
        place(2, 5, 0xFFF0);
        const bool reward = tail == gm_01_a00a;
        // One item is carried, so the reward tail must put 0x37 in the second slot, while the
        // plain tail leaves that slot empty.
        set_inventory({1});
        const u16 score = r16(dv::score);
        expect_stores([&] { expect_accepted(tail, reward ? "1:A00A" : "1:A047"); },
                      cat({T(static_cast<u16>(5 - 10), static_cast<u16>(0xFFF0 + 34)),
                           reward ? A(0x9EFD, 0x9F0A) : A(0x9EE2, 0x9EEF),
                           Q(dv::cues, 2, 0x0203, reward ? 0x9F10 : 0x9EF5),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      reward ? "1:A00A" : "1:A047");
        EXPECT_EQ(inventory()[1], reward ? 0x37 : 0xFFFF);
    }
}

// ---- the companion's responses ----

TEST_F(GroupResponses, Items56And58) {
    pattern();
    w16(dv::arrival0, 0);  // as the last arrival leaves it: no walk
    set_inventory({0x38});
    // DS:3E81 holds an address, and the response writes 10 to the word it points to. It is read
    // before the run to know where that store is expected.
    const u16 block = r16(0x3E81);
    const u16 score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_a07e, "1:A07E", 58, 56); },
                  cat({{B(0x3593, 0)},
                       C(1, 0, 0x9F1D),
                       C(1, 1, 0x9F25),
                       C(1, 2, 0x9F42),
                       {B(0x3E7C, 6), W(0x3E7D, 124), W(0x3E7F, 121), W(dv::record(2) + 2, 124),
                        W(dv::record(2) + 4, 121), W(dv::record(2) + 10, 10), W(block, 10)},
                       C(2, 0, 0x9F5F, 0, 58, 1),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:A07E");
    EXPECT_TRUE(Scripted::walks.empty()) << "the player plays where it stands";
    // The store list gives only the streams for the player. This checks the whole channel, which
    // starts at its first byte with a countdown of 1.
    EXPECT_EQ(channel(1, 0), (Channel{0x9F1D, 0, 1, 2}));
    EXPECT_EQ(inventory()[0], 0xFFFF);
    // Without the item it plays all the same.
    reset();
    // Carrying item 0x38 is no condition: without it the response plays and scores, and the
    // removal leaves the other item alone.
    set_inventory({3});
    expect_accepted(gm_01_a07e, "no item 0x38");
    EXPECT_EQ(r16(dv::score), 5);
    EXPECT_EQ(inventory()[0], 3);
}

// Adds beside(), which puts the player and the companion at a chosen distance for the tests of
// 1:A0DB.
class Object61 : public GroupResponses {
protected:
    // The companion at (100, 100), 20 x 30, frame 6; the player dx right of it and its feet de
    // below the companion's.
    void beside(int dx, int de, u8 frame = 6) {
        w8(dv::record(2) + 1, frame);
        place(2, 100, 100, 20, 30);
        // The feet are y plus height. The companion's are at 100 + 30 = 130 and the player's at 90
        // + 40 + de = 130 + de, so the height alone sets the difference while both y values stay
        // fixed.
        place(1, static_cast<u16>(100 + dx), 90, 16, static_cast<u16>(40 + de));
        set_inventory({0x3D});
    }
};

TEST_F(Object61, DistanceTests) {
    struct Case {
        int dx, de;
        bool accepted;
    };
    // Both limits are inclusive and hold in either direction: up to 60 sideways and up to 5
    // between the feet. The pairs on either side of a limit pin it exactly, and (-61, 5) shows
    // that one failed test is enough.
    const Case cases[] = {{60, 0, true}, {61, 0, false}, {-60, 0, true}, {-61, 0, false}, {0, 5, true}, {0, 6, false},
                          {0, -5, true}, {0, -6, false}, {60, -5, true}, {-61, 5, false}, {30, 2, true}};
    for (const Case& c : cases) {
        reset();
        beside(c.dx, c.de);
        const std::string what = "dx " + std::to_string(c.dx) + ", feet " + std::to_string(c.de);
        if (!c.accepted) {
            expect_refused(gm_01_a0db, what, 61);
            // A refusal leaves the item in the inventory; it is used up only when the response is
            // accepted.
            EXPECT_EQ(inventory()[0], 0x3D);
            continue;
        }
        EXPECT_EQ(run(gm_01_a0db, 61), 1u) << what;
        EXPECT_EQ(reply(), 0x886b) << what;
        EXPECT_EQ(inventory()[0], 0xFFFF) << what;
    }
    // The distance is 0 in both directions here, so the frame alone causes the refusal. 0x86 is 6
    // with the top bit set and does not count as 6.
    for (u8 f : {5, 0x86}) {
        reset();
        beside(0, 0, f);
        expect_refused(gm_01_a0db, "frame " + std::to_string(f), 61);
        EXPECT_EQ(inventory()[0], 0x3D);
    }
}

TEST_F(Object61, StoresAndWrappedCountdowns) {
    // Record 4 waits for the walk plus 8 and the companion for 18 more, both in 8 bits. 10 gives
    // 18 and 36; 230 gives 238 and 256, so 0; 248 gives 256, so 0, and then 18.
    for (const auto& [walk, c4, c2] : {std::tuple<int, u8, u8>{10, 18, 36}, {230, 238, 0}, {248, 0, 18}}) {
        reset();
        pattern();
        beside(-20, 3);
        // 0x41 is to become 0x43: the response sets bit 1 and must keep the other bits of the
        // byte.
        w8(dv::class_flags + 2 * 57, 0x41);
        Scripted::walk = walk;
        const u16 score = r16(dv::score);
        expect_stores([&] { EXPECT_EQ(run(gm_01_a0db, 61), 1u); },
                      cat({{B(dv::class_flags + 2 * 57, 0x43)},
                           T(99, 139),
                           {W(dv::record(4) + 2, 105), W(dv::record(4) + 4, 104), W(dv::record(2) + 10, 180)},
                           C(4, 0, 0x9FA1, 0, c4, 1),
                           C(4, 1, 0x9FA8, 0, c4, 1),
                           C(4, 2, 0x9FBC, 0, c4, 1),
                           C(2, 0, 0x9FD0, 0, c2, 1),
                           C(2, 1, 0x9FD2, 0, c2, 1),
                           C(2, 2, 0x9FD4, 0, c2, 1),
                           A(0x9F64, 0x9F7D, 0x9F8F),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      "walk " + std::to_string(walk));
        EXPECT_EQ(reply(), 0x886b);
    }
}

// ---- entries ----

TEST_F(Object61, EntriesTakeTheRegistersAndFlagsTheyAreGiven) {
    // 1:A0AF: the companion's y from AX.
    reset();
    AX = 0x0345;
    call(gm_01_a0af, 0xDE2D);
    EXPECT_EQ(r16(dv::record(2) + 4), 0x0345);
    // The entry runs on to the end of the response, so a store further down is expected too.
    EXPECT_EQ(r16(dv::record(2) + 10), 10);
    // 1:A107: AX negated when SF differs from OF, then against 5.
    struct Case {
        u16 ax;
        u32 sf, of;
        u16 reply;
    };
    // With SF and OF different AX is negated, and the result is compared as a signed number. -5
    // becomes 5 and passes, -6 becomes 6 and fails. With equal flags -6 stays as it is and passes,
    // and 6 with OF alone set becomes -6 and passes.
    for (const Case& c : {Case{static_cast<u16>(-5), 1, 0, 0x886b}, Case{static_cast<u16>(-6), 1, 0, 0x88a0},
                          Case{static_cast<u16>(-6), 1, 1, 0x886b}, Case{5, 0, 0, 0x886b}, Case{6, 0, 0, 0x88a0},
                          Case{6, 0, 1, 0x886b}}) {
        reset();
        beside(0, 0);
        AX = c.ax;
        // The flags are set right before the call, since the entry decides on them and not on the
        // sign of AX.
        cpu.sf = c.sf;
        cpu.of = c.of;
        call(gm_01_a107, 0xDE2D);
        EXPECT_EQ(reply(), c.reply) << std::hex << c.ax << " " << c.sf << c.of;
    }
    // 1:A136: record 4's y from AX - 35.
    reset();
    AX = 30;
    call(gm_01_a136, 0xDE2D);
    // 30 - 35 = -5, stored as 0xFFFB.
    EXPECT_EQ(r16(dv::record(4) + 4), static_cast<u16>(30 - 35));
}

TEST_F(GroupResponses, EntriesTakeTheRegistersAndFlagsTheyAreGiven) {
    // For the entries that take AX as a distance into the records, it is 33 for each object: 33
    // with BX at record 3 clears record 4, 66 with BX at record 6 clears record 8, and 99 at
    // 1:9FA8 clears record 10.
    struct Case {
        const char* name;
        fn entry;
        u16 ax, bx;
        u32 sf, of, zf;
        std::vector<Store> stores;
        u8 group2 = 0;  // group 2's counter
    };
    // Counters 2, 0, 2 and every object present: a clear at n = 1 of group 1 is record 4.
    const Case cases[] = {
        {"1:9F42 below 0", gm_01_9f42, 0, 0, 1, 0, 0, cat({T(190, 154), A(0x9EE2, 0x9EEF)})},
        {"1:9F42 at or above", gm_01_9f42, 0, 0, 1, 1, 0,
         cat({{B(template_state(0, 2), 0), B(dv::record(5), 0)}, A(0x9EE2, 0x9EEF)})},
        {"1:9F5F AX = 33, BX = record 3", gm_01_9f5f, 33, dv::record(3), 0, 0, 0,
         cat({{B(dv::record(4), 0)}, A(0x9EE2, 0x9EEF)})},
        {"1:9F5F AX = 66, BX = record 6", gm_01_9f5f, 66, dv::record(6), 0, 0, 0,
         cat({{B(dv::record(8), 0)}, A(0x9EE2, 0x9EEF)})},
        {"1:9F7D less or equal", gm_01_9f7d, 0, 0, 0, 0, 1, cat({A(0x9EFD, 0x9F0A)})},
        {"1:9F7D greater", gm_01_9f7d, 0, 0, 0, 0, 0, cat({A(0x9EE2, 0x9EEF)})},
        // 1:9F93 reads group 2's counter itself, whatever flags it comes with; one above 3 names
        // no object.
        {"1:9F93 counter 0, flags of below 0", gm_01_9f93, 0, 0, 1, 0, 0,
         cat({{B(template_state(1, 0), 0), B(dv::record(7), 0)}, A(0x9EE2, 0x9EEF)})},
        {"1:9F93 counter 2", gm_01_9f93, 0, 0, 0, 0, 0,
         cat({{B(template_state(1, 2), 0), B(dv::record(9), 0)}, A(0x9EE2, 0x9EEF)}), 2},
        {"1:9F93 counter 5", gm_01_9f93, 0, 0, 0, 0, 0, cat({A(0x9EE2, 0x9EEF)}), 5},
        {"1:9FA8 AX = 99", gm_01_9fa8, 99, 0, 0, 0, 0, cat({{B(dv::record(10), 0)}, A(0x9EE2, 0x9EEF)})},
        {"1:9FD6 below 0", gm_01_9fd6, 0, 0, 0, 1, 0, cat({A(0x9EE2, 0x9EEF)})},
        {"1:9FE3 BX = template 2 of group 3", gm_01_9fe3, 0, static_cast<u16>(template_state(2, 2) - 1), 0, 0, 0,
         cat({{B(template_state(2, 2), 0), B(dv::record(group_record(2, 2)), 0)}, A(0x9EE2, 0x9EEF)})},
        {"1:9FED AX = 0", gm_01_9fed, 0, 0, 0, 0, 0, cat({{B(dv::record(11), 0)}, A(0x9EE2, 0x9EEF)})},
        {"1:A016 AX = 0x1234", gm_01_a016, 0x1234, 0, 0, 0, 0, cat({{W(dv::target_x, 0x1234)}, A(0x9EFD, 0x9F0A)})},
        {"1:A035 BX = 0x00B0", gm_01_a035, 0, 0x00B0, 0, 0, 0, cat({{W(0x00B2, 0x0203), W(0x00B4, 0x9F10)}})},
        {"1:A04D AX = 0xFFFE", gm_01_a04d, 0xFFFE, 0, 0, 0, 0, cat({{W(dv::target_x, 0xFFFE)}, A(0x9EE2, 0x9EEF)})},
    };
    for (const Case& c : cases) {
        reset();
        objects(2, 0, 2);
        // Replaces the 0 from objects() for the cases in which 1:9F93 has to read another value.
        w8(kCounters + 1, c.group2);
        w8(kCounters + 2, 2);
        // 1:9FE3 reads group 3's counter again for its record: 2.
        cpu.sf = c.sf;
        // Flags and registers are loaded after the memory has been set up, so that the entry meets
        // them exactly as the case gives them.
        cpu.of = c.of;
        cpu.zf = c.zf;
        AX = c.ax;
        BX = c.bx;
        // Empties the log of replies, so that the one checked below comes from this call.
        Scripted::replies.clear();
        call(c.entry, 0xDE2D);
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << c.name;
        EXPECT_EQ(reply(), 0x886b) << c.name;
        // Compares the memory after the call and not the sequence of stores. A store that is not
        // listed goes unnoticed here, which is why the object states are checked separately below.
        for (const Store& s : c.stores)
            EXPECT_EQ(s.width == 1 ? r8(s.at) : r16(s.at), s.value) << c.name << ": DS:" << std::hex << s.at;
        // No object is cleared but those named.
        for (int g = 0; g < 3; ++g)
            for (int n = 0; n < 4; ++n) {
                bool named = false;
                for (const Store& s : c.stores)
                    named |= s.at == template_state(g, n) || s.at == dv::record(group_record(g, n));
                // An object counts as named if either its template or its record is listed, and
                // then neither is checked here. At 1:9F5F only record 4 is listed, because the
                // entry starts behind the store to the template.
                if (!named) {
                    EXPECT_EQ(r8(template_state(g, n)), 1) << c.name << ": template " << g << "." << n;
                    EXPECT_EQ(state(group_record(g, n)), 1) << c.name << ": record " << g << "." << n;
                }
            }
    }
}

TEST_F(GroupResponses, EntriesEndAsTheHeadRun) {
    // A response runs in the panel's call and pushes nothing before its entries; a jump to a shared
    // tail enters it as a function. Group 1 takes counters 2, 0, 0 to object 1 (AX = 33, record 4),
    // group 3 counters 0, 0, 3 to object 2. 1:A0DB: the foot lines differ by 128 - 130 = -2.
    auto P = [](u16 label, RegList takes, RegList sets, FirstEvent first) {
        // The register lists can be given as text or as one of the reasons below, for labels whose
        // registers the comments do not state.
        return Pin{label, {0, takes, sets, first}};
    };
    const NotStated n =
        not_stated("the ENTRY comment names the object by the counter, not the registers it is worked out in");
    // The template store's address comes from the counter, which the head has lowered before these
    // labels and a cold entry from the set-up finds as it was: the two name different templates.
    const NotStated t = not_stated("the template follows from the counter in memory, not from the entry");
    // For the labels of the sideways test ahead of 1:A107, whose registers are not part of what
    // the comments promise.
    const NotStated d = not_stated("the ENTRY comments name AX only for the feet's distance (1:A107)");
    const NotStated y4 =
        not_stated("the ENTRY comment gives AX = the target y, not the register record 4's y = AX - 35 is made in");
    // Group 1 over its roads: an object removed and others left, the last of all, below 0.
    check_entries(gm_01_9f39,
                  {{[&] { objects(2, 0, 0); },
                    {P(0x9f42, "SF=0 OF=0", n, t), P(0x9f47, "none", n, t),
                     P(0x9f5f, "AX=0021 BX=2c6d", "BX", "store ds:2c8e byte"), P(0x9f64, "none", "none", "call a047")},
                    54,
                    27},
                   {[&] { objects(1, 1, 0); }, {P(0x9f6e, "none", "none", "call a047")}, 54, 27},
                   {[&] { objects(1, 0, 0); },
                    {P(0x9f78, "none", "none", "call a00a"), P(0x9f7d, "ZF=1 SF=0 OF=0", "none", "call a00a"),
                     P(0x9f82, "none", "none", "call a00a")},
                    54,
                    27}});
    // Group 2 goes from 1 to 0, so object 0 is removed: AX is 0 and the store hits record 7 at
    // DS:2CF1. Group 3 still has one, so the way leads to 1:A047 and not to the reward.
    check_entries(gm_01_9f85, {{[&] { objects(0, 1, 1); },
                                {P(0x9f93, "none", n, t), P(0x9fa8, "AX=0000", "BX", "store ds:2cf1 byte"),
                                 P(0x9fba, "none", "none", "call a047"), P(0x9fc4, "none", "none", "call a047")},
                                54,
                                28}});
    // Group 3 goes from 3 to 2. Its template 2 starts at 0x3D8E + 72 + 18 = 0x3DE8, the pinned BX,
    // and the record lies 2 * 33 = 66 = 0x42 bytes behind record 11, at DS:2DB7.
    check_entries(gm_01_9fcd, {{[&] { objects(0, 0, 3); },
                                {P(0x9fd2, "none", "none", "store ds:35cd byte"), P(0x9fd6, "SF=0 OF=0", n, t),
                                 P(0x9fe3, "BX=3de8", "none", "store ds:[bx+1] byte"),
                                 P(0x9fed, "AX=0042", "BX", "store ds:2db7 byte")},
                                54,
                                29}});
    // The pinned AX is the target x, taken from the companion's 40: 40 - 10 = 30 = 0x1E. 1:A047
    // works it out in the same way.
    check_entries(
        gm_01_a00a,
        {{[&] { place(2, 40, 50); },
          {P(0xa016, "AX=001e", "none", "store ds:1a38 word"), P(0xa035, "BX=009c", "none", "store ds:[bx+2] word")}}});
    check_entries(gm_01_a047, {{[&] { place(2, 40, 50); }, {P(0xa04d, "AX=001e", "none", "store ds:1a38 word")}}});
    // The pinned AX, 0x79, is 121, the y that the response gives the companion.
    check_entries(gm_01_a07e, {{[&] { set_inventory({0x38}); }, {P(0xa0af, "AX=0079", "none", "store ds:2c50 word")}}});
    check_entries(
        gm_01_a0db,
        {{[&] {
              w8(dv::record(2) + 1, 6);
              place(2, 100, 100, 20, 30);
              // 10 to the right and with feet 2 above the companion's, the player is within both
              // limits, so the run gets past every test to the last label. A negative distance
              // also makes the pin at 1:A107 show SF set.
              place(1, 110, 90, 16, 38);
              Scripted::walk = 12;
          },
          {P(0xa0e5, "none", d, "call 88f3"), P(0xa0f8, "none", d, "call 88f3"),
           P(0xa107, "AX=fffe SF=1 OF=0", "AX", "call 88f3"), P(0xa113, "none", "AX", "call 88f3"),
           P(0xa136, "AX=008b", y4, "store ds:2c92 word"), P(0xa152, "none", "none", "store ds:2ca5 byte"),
           P(0xa1a2, "none", "none", "store ds:0ad7 word"), P(0xa1ae, "none", "none", "store ds:0ae1 word")}}});
    // The two shared tails, 1:A00A and 1:A047, count as heads of their own, since the group
    // responses enter them as functions.
    expect_entries_covered(0x9F39, 0xA1D3, {0x9f39, 0x9f85, 0x9fcd, 0xa00a, 0xa047, 0xa07e, 0xa0db});
}

}  // namespace
