// The responses timed by the walk, 1:9BB8 to 1:9F10, and the spawn-list service 1:9F11: the
// countdowns counted from the walk's step count (8-bit sums), the groups spawned around records
// 3 to 6 in room 9 with their polls, tables too full for them and an optional template; and
// the entries.
#include "response_fixture.h"

using namespace test;
using namespace gm;

namespace {

// An entry takes 8 bytes, so seven of them fill 56 bytes and the second list starts right behind
// the first: 0x9E6A + 0x38 = 0x9EA2. Tests below rely on this when SI runs on from one list into
// the other.
constexpr u16 kTemplate = 0x9E3E, kBlock = 0x9E4A, kList7 = 0x9E6A, kList8 = 0x9EA2;
// Record 4 is at DS:2C8E and a record takes 33 bytes, so record 70 would start at 0x2C8E + 66 * 33
// = 0x3510. A write through a DI just past the table lands here.
constexpr u16 kOverlays = 0x3510;  // the `OverlaySprite` table behind the records

// One list entry in memory order: the offset from the reference record, then the streams for
// channels 1 and 2 of the object spawned.
struct Entry {
    s16 dx, dy;
    u16 sx, sy;
};
// The seven entries at DS:9E6A, then the eight at DS:9EA2.
Entry list_entry(int k) {
    // Each k gives other values, so an entry used twice or skipped shows. Entry 0 is (-10, -4)
    // with streams 0x8000 and 0x8100, entry 14 is (32, 10) with 0x801C and 0x811C; the offsets
    // thus have both signs.
    return {static_cast<s16>(3 * k - 10), static_cast<s16>(k - 4), static_cast<u16>(0x8000 + 2 * k),
            static_cast<u16>(0x8100 + 2 * k)};
}

// Fixture for the responses that wait for the walk and for those that spawn groups. groups() lays
// out the template, its block, the lists and the record table; room9() adds the conditions under
// which 1:9E21 accepts.
class TimedResponses : public ResponseMachine {
protected:
    // The group template DS:9E3E (flags, state 1, frame 2) with its MotionBlock DS:9E4A (kind
    // 0x0123, channel 0 stream 0x7000 with countdown 9, channels 1 and 2 countdown 5), the fifteen
    // list entries; records from `first` on free, `free` of them.
    void groups(u8 flags, int first, int free) {
        // The zeros are x at +3 and y at +5, which the spawn code fills in for each entry. The
        // block's address follows at +7, low byte first.
        put(data_lin(kTemplate), {flags, 1, 2, 0, 0, 0, 0, static_cast<u8>(kBlock), static_cast<u8>(kBlock >> 8)});
        // The zero words at +10 and +14 are the streams of channels 1 and 2, overwritten for each
        // entry. Channel 0's countdown of 9 at +8 differs from those the tests expect in spawned
        // records, so a countdown that was not replaced would show.
        put(data_lin(kBlock), {0x11, 0, 0x22, 0, 0x23, 0x01, 0x00, 0x70, 9, 1, 0, 0, 5, 1, 0, 0, 5, 1});
        for (int k = 0; k < 15; ++k) {
            const Entry e = list_entry(k);
            const u16 at = static_cast<u16>(kList7 + 8 * k);
            w16(at, static_cast<u16>(e.dx));
            w16(at + 2, static_cast<u16>(e.dy));
            w16(at + 4, e.sx);
            w16(at + 6, e.sy);
        }
        w16(dv::first_dynamic_slot, static_cast<u16>(first));
        // Every record from 7 to 69 outside the free run is in use. With first 20 and free 31,
        // records 20 to 50 are free and 51 is taken, so one spawn too many finds no place.
        for (int r = 7; r <= 69; ++r) w8(dv::record(r), r >= first && r < first + free ? 0 : 1);
        // The reference records stand at (300, 43), (400, 44), (500, 45) and (600, 46), far enough
        // apart to tell from an object's position which record it was placed around.
        for (int r = 3; r <= 6; ++r) place(r, static_cast<u16>(100 * r), static_cast<u16>(40 + r));
    }
    // Room 9, the companion away, item 0x2F carried first, groups as above.
    void room9(u8 flags, int first, int free) {
        w16(dv::current_room, 9);
        w8(dv::record(2), 0);
        // Item 3 stands behind 0x2F, so that it has to move to the front when 0x2F is used up.
        set_inventory({0x2F, 3});
        groups(flags, first, free);
    }
};

// ---- the responses that count from the walk ----

TEST_F(TimedResponses, Items17And1TimeRecords18And14ByWalkSteps) {
    // The low byte of `walk_steps` + 14, read after the accept response.
    for (const auto& [walk, cd] : {std::pair<int, u8>{20, 34}, {0x1F0, 0xFE}, {250, 8}, {0, 14}}) {
        reset();
        pattern();
        Scripted::walk = walk;
        set_inventory({0x17, 4, 1});
        // Both positions follow from record 18 at (200, 100): the target is 68 right and 30 down,
        // at (268, 130), and record 14 goes 61 right and 8 down, to (261, 108).
        place(18, 200, 100);
        const u16 score = r16(dv::score);
        expect_stores([&] { EXPECT_EQ(run(gm_01_9bb8), 1u); },
                      cat({{W(dv::record(18) + 10, 100)},
                           C(18, 0, 0x9B99, 0, cd, 2),
                           C(18, 2, 0x9BA0, 0, cd, 2),
                           {B(dv::record(14), 3), W(dv::record(14) + 10, 100)},
                           C(14, 0, 0x9BA7, 0, cd, 2),
                           C(14, 1, 0x9BB2, 0, cd, 2),
                           C(14, 2, 0x9BBD, 0, cd, 2),
                           T(268, 130),
                           {W(dv::record(14) + 2, 261), W(dv::record(14) + 4, 108)},
                           A(0x9AEB, 0x9B03, 0x9B12),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      "walk " + std::to_string(walk));
        EXPECT_EQ(reply(), 0x886b) << "called, then its own return";
        // Items 0x17 and 1 are both used up although 4 lies between them; 4 moves to the front and
        // the slot behind it is empty.
        EXPECT_EQ(inventory()[0], 4);
        EXPECT_EQ(inventory()[1], 0xFFFF);
    }
}

TEST_F(TimedResponses, Item3FTimesRecord10) {
    // For a walk that is not 0 the countdown is the count plus 36 in 8 bits: 10 gives 46, 220
    // gives 256 and so 0, 255 gives 291 and so 35.
    for (const auto& [walk, cd] : {std::pair<int, u8>{10, 46}, {220, 0}, {0, 37}, {255, 35}}) {
        reset();
        pattern();
        Scripted::walk = walk;
        set_inventory({0x3F});
        // The y is -8 as a signed word, so the target's y is -8 + 15 = 7 after a 16-bit wrap. The
        // x is taken over as it is.
        place(8, 0x0500, 0xFFF8);
        const u16 score = r16(dv::score);
        expect_stores([&] { EXPECT_EQ(run(gm_01_9c73), 1u); },
                      cat({{B(0x3AE2, 1)},
                           C(10, 0, 0x1A2C, 0, cd, 1),
                           T(0x0500, 7),
                           A(0x9BD6, 0x9C0C, 0x9C2F),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      "walk " + std::to_string(walk));
        EXPECT_EQ(inventory()[0], 0xFFFF);
    }
}

TEST_F(TimedResponses, Item35InRoom6) {
    // 0x0106 has 6 in its low byte; it is refused only when the whole word is compared.
    for (u16 room : {5, 7, 0x0106}) {
        reset();
        w16(dv::current_room, room);
        set_inventory({0x35});
        expect_refused(gm_01_9cbe, "room " + std::to_string(room));
    }
    // World x 820 on the screen; a walk of 10: records 7 at 18, 10 at 50, 8 and 9 at 60.
    for (const auto& [scroll, x] : {std::pair<u16, u16>{320, 500}, {900, 0xFFB0}}) {
        reset();
        pattern();
        w16(dv::current_room, 6);
        w16(dv::scroll_x, scroll);
        // The countdowns build on one another: 10 + 8 = 18 for record 7, + 32 = 50 for record 10,
        // + 10 = 60 for records 8 and 9.
        Scripted::walk = 10;
        const u16 score = r16(dv::score);
        expect_stores([&] { EXPECT_EQ(run(gm_01_9cbe), 1u); },
                      cat({T(x, 160),
                           A(0x9C4B, 0x9C8D, 0x9CC2),
                           C(7, 0, 0x9CF7, 0, 18, 2),
                           C(7, 1, 0x9D02, 0, 18, 2),
                           C(7, 2, 0x9D2B, 0, 18, 2),
                           C(10, 0, 0x1A2C, 0, 50, 1),
                           C(10, 1, 0x9D54, 0, 50, 1),
                           C(10, 2, 0x9D67, 0, 50, 1),
                           C(8, 0, 0x1A2C, 0, 60, 1),
                           C(8, 1, 0x9D83, 0, 60, 1),
                           C(8, 2, 0x9D7B, 0, 60, 1),
                           C(9, 0, 0x1A2C, 0, 60, 1),
                           C(9, 1, 0x9D8A, 0, 60, 1),
                           C(9, 2, 0x9D7B, 0, 60, 1),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      "scroll " + std::to_string(scroll));
    }
    // 8-bit sums: a walk of 210 gives 218, 250 (and 4, 4 after the wraps).
    reset();
    w16(dv::current_room, 6);
    Scripted::walk = 210;
    run(gm_01_9cbe);
    // The same chain from 210: 210 + 8 = 218, 218 + 32 = 250, and 250 + 10 = 260, of which a byte
    // keeps 4.
    EXPECT_EQ(countdowns(7), (std::vector<u8>{218, 218, 218}));
    EXPECT_EQ(countdowns(10), (std::vector<u8>{250, 250, 250}));
    EXPECT_EQ(countdowns(8), (std::vector<u8>{4, 4, 4}));
    EXPECT_EQ(countdowns(9), (std::vector<u8>{4, 4, 4}));
}

TEST_F(TimedResponses, CompanionAtFrame6) {
    for (u8 f : {5, 7, 0x86}) {
        reset();
        w8(dv::record(2) + 1, f);
        expect_refused(gm_01_9de4, "frame " + std::to_string(f));
    }
    // The count plus 12 in 8 bits: 30 gives 42, and 250 gives 262, which wraps to 6.
    for (const auto& [walk, cd] : {std::pair<int, u8>{30, 42}, {250, 6}}) {
        reset();
        pattern();
        w8(dv::record(2) + 1, 6);
        // The target is taken from record 3: 40 - 15 = 25 and 100 + 33 = 133.
        place(3, 40, 100);
        Scripted::walk = walk;
        const u16 score = r16(dv::score);
        expect_stores(
            [&] { EXPECT_EQ(run(gm_01_9de4), 1u); },
            cat({C(2, 0, 0x9DC0, -1, cd), T(25, 133), A(0x9D91, 0x9DB2), {W(dv::score, static_cast<u16>(score + 5))}}),
            "walk " + std::to_string(walk));
    }
}

// ---- the groups of 1:9E21 ----

TEST_F(TimedResponses, Item2FInRoom9RefusedElsewhereOrWithTheCompanion) {
    reset();
    room9(0x01, 20, 31);
    w16(dv::current_room, 8);
    expect_refused(gm_01_9e21, "room 8");
    reset();
    // The whole set-up is made again with the right room, so that the companion's state is the
    // only thing left to refuse for.
    room9(0x01, 20, 31);
    w8(dv::record(2), 1);
    expect_refused(gm_01_9e21, "the companion in state 1");
}

TEST_F(TimedResponses, Item2FSpawnsFourGroupsOf31) {
    room9(0x01, 20, 31);
    // Cleared first, so that the 1 checked below must come from the response.
    w8(0x3593, 0);
    // Countdowns from a walk of 10: record 3 at 10 + 8 = 18, its objects at 18 + 17 = 35, then
    // record 4 and its objects at 35 + 32 = 67, record 5's at 79 and record 6's at 91, 12 apart.
    Scripted::walk = 10;
    const u16 score = r16(dv::score);
    const int polls = polls_of([&] { EXPECT_EQ(run(gm_01_9e21), 1u); });
    // A list of n entries polls n - 1 times: 6 for the seven around record 3, and 7 for each of
    // the three lists of eight, 6 + 21 = 27.
    EXPECT_EQ(polls, 27) << "one poll between two entries of a list";
    EXPECT_EQ(reply(), 0x886b);
    EXPECT_EQ(inventory()[0], 3);
    EXPECT_EQ(r8(0x3593), 1);
    EXPECT_EQ(r16(dv::score), static_cast<u16>(score + 5));
    EXPECT_EQ(target(), (std::vector<u16>{118, 167}));
    EXPECT_EQ(r16(dv::arrival0), 0x9DCE);
    EXPECT_EQ(r16(dv::arrival1), 0x9DE5);
    EXPECT_EQ(channel(3, 0), (Channel{0x9DF6, 0, 18, 1}));
    EXPECT_EQ(channel(3, 1), (Channel{0x9E18, 0, 18, 1}));
    EXPECT_EQ(channel(3, 2), (Channel{0x9E2B, 0, 18, 1}));
    EXPECT_EQ(channel(4, 0), (Channel{0x1A2C, 0, 67, 2}));
    EXPECT_EQ(channel(5, 0), (Channel{0x1A2C, 0, 79, 2}));
    EXPECT_EQ(channel(6, 0), (Channel{0x1A2C, 0, 91, 2}));
    // Records 20 to 26 around record 3, then eight each around records 4, 5 and 6.
    ASSERT_EQ(Scripted::spawns.size(), 31u);
    for (int i = 0; i < 31; ++i) {
        const int r = 20 + i;
        // Maps the running number to its reference record: 0 to 6 belong to record 3, 7 to 14 to
        // record 4, 15 to 22 to record 5, 23 to 30 to record 6.
        const int ref = i < 7 ? 3 : 4 + (i - 7) / 8;
        // The first group uses the list of seven; the other three groups all go through the same
        // list of eight, entries 7 to 14.
        const Entry e = list_entry(i < 7 ? i : 7 + (i - 7) % 8);
        const u8 cd = ref == 3 ? 35 : ref == 4 ? 67 : ref == 5 ? 79 : 91;
        EXPECT_EQ(Scripted::spawns[static_cast<size_t>(i)], dv::record(r));
        EXPECT_EQ(state(r), 1) << r;
        EXPECT_EQ(r16(dv::record(r) + 2), static_cast<u16>(100 * ref + e.dx)) << r;
        EXPECT_EQ(r16(dv::record(r) + 4), static_cast<u16>(40 + ref + e.dy)) << r;
        // The stream is the block's own, but the countdown is the group's and no longer the 9 of
        // the template. The two channels below are the other way round: stream from the entry,
        // countdown 5 from the block.
        EXPECT_EQ(channel(r, 0), (Channel{0x7000, 0, cd, 1})) << r;
        EXPECT_EQ(channel(r, 1), (Channel{e.sx, 0, 5, 1})) << r;
        EXPECT_EQ(channel(r, 2), (Channel{e.sy, 0, 5, 1})) << r;
    }
    EXPECT_EQ(state(51), 1) << "taken before";
    // The template and its block keep the last entry's values.
    const Entry last = list_entry(14);
    // The last object is entry 14 around record 6, so x is 600 + 32 = 632 and y is 46 + 10 = 56.
    EXPECT_EQ(r16(kTemplate + 3), static_cast<u16>(600 + last.dx));
    EXPECT_EQ(r16(kTemplate + 5), static_cast<u16>(46 + last.dy));
    EXPECT_EQ(r16(kBlock + 10), last.sx);
    EXPECT_EQ(r16(kBlock + 14), last.sy);
}

TEST_F(TimedResponses, Item2FWithTenFreeRecordsFillsThemAndWritesNothingBehindTheTable) {
    // Run for both settings of what DI holds after a spawn that found no record. Neither may lead
    // to a write outside the records.
    for (bool di_past : {true, false}) {
        reset();
        room9(0x01, 60, 10);
        Scripted::full_table_di = di_past;
        Scripted::walk = 10;
        // Snapshot of the bytes right behind record 69, where stores through a DI past the table
        // would end up.
        const std::vector<u8> overlays = get(data_lin(kOverlays), 0x70);
        const std::vector<u8> block = get(data_lin(kBlock), 18);
        EXPECT_EQ(run(gm_01_9e21), 1u);
        int made = 0;
        // A refused spawn is logged as 0, so only the others count as made.
        for (u16 s : Scripted::spawns) made += s != 0;
        EXPECT_EQ(made, 10);
        // The ten free records are used up in list order: seven go to record 3's group with
        // countdown 35, and the last three to the start of record 4's group with 67.
        for (int r = 60; r <= 66; ++r) EXPECT_EQ(channel(r, 0).countdown, 35) << r;
        for (int r = 67; r <= 69; ++r) EXPECT_EQ(channel(r, 0).countdown, 67) << r;
        EXPECT_EQ(get(data_lin(kOverlays), 0x70), overlays) << "DI past the table: " << di_past;
        std::vector<u8> now = get(data_lin(kBlock), 18);
        // Bytes 10, 11, 14 and 15 are the two stream words that each entry rewrites. They are put
        // back, so that the comparison covers the rest of the block.
        for (int i : {10, 11, 14, 15}) now[static_cast<size_t>(i)] = block[static_cast<size_t>(i)];
        EXPECT_EQ(now, block) << "the MotionBlock gets only the streams; DI past the table: " << di_past;
        EXPECT_EQ(r16(dv::score), 5);
        // Record 6 belongs to the last group. Its countdown shows that the response went through
        // to the end although 21 of the 31 spawns were refused.
        EXPECT_EQ(channel(6, 0).countdown, 91);
    }
}

TEST_F(TimedResponses, Item2FWithAFullTableOrAnOptionalTemplateSpawnsNothing) {
    struct Case {
        u8 flags;
        u8 optional;
        int free;
        bool di_past;
    };
    // Two cases have no free record. The third has 31 free, but the template has bit 7 of its
    // flags set while optional_objects is 0, so the refusal comes from the template.
    for (const Case& c : {Case{0x01, 1, 0, true}, Case{0x01, 1, 0, false}, Case{0x81, 0, 31, true}}) {
        reset();
        room9(c.flags, 20, c.free);
        w8(dv::optional_objects, c.optional);
        Scripted::full_table_di = c.di_past;
        // Records 7 to 69, 63 of them at 33 bytes each, must stay as they were byte for byte.
        const std::vector<u8> records = get(data_lin(dv::record(7)), 33 * 63);
        const std::vector<u8> overlays = get(data_lin(kOverlays), 0x70);
        const std::vector<u8> block = get(data_lin(kBlock), 18);
        EXPECT_EQ(run(gm_01_9e21), 1u);
        // All 31 entries are still tried; a refusal does not end a list.
        EXPECT_EQ(Scripted::spawns.size(), 31u);
        for (u16 s : Scripted::spawns) EXPECT_EQ(s, 0);
        EXPECT_EQ(get(data_lin(dv::record(7)), 33 * 63), records);
        EXPECT_EQ(get(data_lin(kOverlays), 0x70), overlays);
        std::vector<u8> now = get(data_lin(kBlock), 18);
        for (int i : {10, 11, 14, 15}) now[static_cast<size_t>(i)] = block[static_cast<size_t>(i)];
        EXPECT_EQ(now, block);
        EXPECT_EQ(r16(dv::score), 5) << "the response goes on and scores";
        // Record 3 waits for the walk plus 8. No walk is set in this test, and 9 is what a single
        // step gives.
        EXPECT_EQ(channel(3, 0).countdown, 9);
    }
}

// ---- the spawn-list service ----

TEST_F(TimedResponses, SpawnListRegistersAndOneEntry) {
    groups(0x01, 20, 10);
    place(4, 1000, 500);
    // AL is the countdown, 0x17. The 0xAB in AH, like the 0x55 in DH, is a marker that has to come
    // through the call unchanged.
    cpu.r[R_AX] = 0xAB17;
    cpu.r[R_CX] = 1;
    cpu.r[R_DX] = 0x5500;
    cpu.r[R_BX] = kTemplate;
    // Starts at the second entry, offset (-7, -3), so the object must appear at (993, 497). SI
    // afterwards stands one entry, 8 bytes, further on.
    cpu.r[R_SI] = kList7 + 8;
    cpu.r[R_DI] = dv::record(4);
    cpu.r[R_BP] = 0x4242;
    const int polls = polls_of([&] { call(gm_01_9f11, 0x1234); });
    EXPECT_EQ(polls, 0) << "no poll after the last entry";
    EXPECT_EQ(static_cast<u16>(AX), 0xAB17);
    EXPECT_EQ(static_cast<u16>(BX), kTemplate);
    EXPECT_EQ(static_cast<u16>(CX), 0);
    EXPECT_EQ(static_cast<u16>(DX), 0x5517) << "DL = AL, DH kept";
    EXPECT_EQ(static_cast<u16>(SI), kList7 + 16);
    EXPECT_EQ(static_cast<u16>(DI), dv::record(4));
    EXPECT_EQ(static_cast<u16>(BP), 0x4242);
    // Checks that the service leaves the stack balanced.
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);
    const Entry e = list_entry(1);
    EXPECT_EQ(r16(dv::record(20) + 2), static_cast<u16>(1000 + e.dx));
    EXPECT_EQ(r16(dv::record(20) + 4), static_cast<u16>(500 + e.dy));
    EXPECT_EQ(channel(20, 0), (Channel{0x7000, 0, 0x17, 1}));
    EXPECT_EQ(state(21), 0) << "one object";
}

TEST_F(TimedResponses, SpawnListCallsFollowOnAndStagger) {
    groups(0x01, 20, 40);
    // Makes the sums wrap both ways: entry 14 gives x = 0xFFF0 + 32, stored as 0x0010, and entry 0
    // gives y = 2 - 4, stored as 0xFFFE.
    place(5, 0xFFF0, 2);
    // Seven from DS:9E6A with countdown 3, then eight from where SI stopped with countdown 40.
    cpu.r[R_AX] = 3;
    cpu.r[R_CX] = 7;
    cpu.r[R_BX] = kTemplate;
    cpu.r[R_SI] = kList7;
    cpu.r[R_DI] = dv::record(5);
    EXPECT_EQ(polls_of([&] { call(gm_01_9f11); }), 6);
    EXPECT_EQ(static_cast<u16>(SI), kList8);
    // Only the countdown and the count are loaded again. The template in BX, the record in DI and
    // the advanced SI must all have survived the first call, or these eight objects go wrong.
    cpu.r[R_AX] = 40;
    cpu.r[R_CX] = 8;
    EXPECT_EQ(polls_of([&] { call(gm_01_9f11); }), 7);
    EXPECT_EQ(static_cast<u16>(SI), kList8 + 64);
    for (int k = 0; k < 15; ++k) {
        const int r = 20 + k;
        const Entry e = list_entry(k);
        EXPECT_EQ(r16(dv::record(r) + 2), static_cast<u16>(0xFFF0 + e.dx)) << r << " (16-bit sums)";
        EXPECT_EQ(r16(dv::record(r) + 4), static_cast<u16>(2 + e.dy)) << r;
        EXPECT_EQ(channel(r, 0).countdown, k < 7 ? 3 : 40) << r;
    }
}

TEST_F(TimedResponses, SpawnListDropsEntriesWithoutARecord) {
    // Three free records for eight entries: the first three are made, the rest get nothing.
    for (bool di_past : {true, false}) {
        reset();
        // Leaves only records 67 to 69 free, so that the table runs full in the middle of the
        // list.
        groups(0x01, 67, 3);
        Scripted::full_table_di = di_past;
        const std::vector<u8> after_table = get(data_lin(kOverlays), 0x40);
        // 0x20 bytes reach from the block up to the first list, so a write shortly behind the
        // block is noticed too.
        const std::vector<u8> block = get(data_lin(kBlock), 0x20);
        cpu.r[R_AX] = 0x33;
        cpu.r[R_CX] = 8;
        cpu.r[R_BX] = kTemplate;
        cpu.r[R_SI] = kList8;
        cpu.r[R_DI] = dv::record(6);
        // A refused entry polls like any other: eight entries give seven polls although five of
        // them made nothing.
        EXPECT_EQ(polls_of([&] { call(gm_01_9f11); }), 7);
        for (int r = 67; r <= 69; ++r) EXPECT_EQ(channel(r, 0).countdown, 0x33) << r;
        EXPECT_EQ(get(data_lin(kOverlays), 0x40), after_table);
        std::vector<u8> now = get(data_lin(kBlock), 0x20);
        for (int i : {10, 11, 14, 15}) now[static_cast<size_t>(i)] = block[static_cast<size_t>(i)];
        EXPECT_EQ(now, block) << "nothing written through a stale DI";
        EXPECT_EQ(static_cast<u16>(DI), dv::record(6));
        // The carry from the last spawn is still set on return, so the flag tells only about the
        // last entry and not about those before it.
        EXPECT_EQ(cpu.cf, 1u) << "the last spawn's refusal";
    }
}

// ---- entries ----

TEST_F(TimedResponses, EntriesStoreTheRegistersTheyAreGiven) {
    // 1:9DC0 and 1:9DCE write the AL they are given.
    reset();
    pattern();
    // Record 10 gets AL as given and records 8 and 9 get it plus 10: 0x77 + 10 = 0x81. The -1 in
    // the store list stands for a channel field that is not written; only countdowns are.
    AL = 0x77;
    const u16 score = r16(dv::score);
    expect_stores([&] { call(gm_01_9dc0); },
                  cat({C(10, 0, -1, -1, 0x77),
                       C(10, 1, -1, -1, 0x77),
                       C(10, 2, -1, -1, 0x77),
                       C(8, 0, -1, -1, 0x81),
                       C(8, 1, -1, -1, 0x81),
                       C(8, 2, -1, -1, 0x81),
                       C(9, 0, -1, -1, 0x81),
                       C(9, 1, -1, -1, 0x81),
                       C(9, 2, -1, -1, 0x81),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:9DC0");
    reset();
    pattern();
    // This entry adds nothing to AL, so 0xF0 arrives unchanged. It starts behind the store for
    // record 8's channel 0, which is why that channel is absent from the list.
    AL = 0xF0;
    const u16 score2 = r16(dv::score);
    expect_stores([&] { call(gm_01_9dce); },
                  cat({C(8, 1, -1, -1, 0xF0),
                       C(8, 2, -1, -1, 0xF0),
                       C(9, 0, -1, -1, 0xF0),
                       C(9, 1, -1, -1, 0xF0),
                       C(9, 2, -1, -1, 0xF0),
                       {W(dv::score, static_cast<u16>(score2 + 5))}}),
                  "1:9DCE");
    // 1:9EE2 spawns eight around the record in DI from the list at SI with the AL it is given,
    // then the groups of records 5 and 6.
    reset();
    // Exactly enough free records for the three groups of eight that this entry spawns.
    groups(0x01, 20, 24);
    AL = 100;
    BX = kTemplate;
    SI = kList8;
    // Record 3 stands here in place of the record 4 that the head passes, to show that the group
    // follows DI. Its first object has x = 300 + 11 = 311.
    DI = dv::record(3);
    call(gm_01_9ee2);
    for (int r = 20; r < 28; ++r) EXPECT_EQ(channel(r, 0).countdown, 100) << r;
    EXPECT_EQ(r16(dv::record(20) + 2), static_cast<u16>(300 + list_entry(7).dx));
    // The later groups count on from the AL given, 12 apart: 100, 112, 124.
    EXPECT_EQ(channel(5, 0).countdown, 112);
    EXPECT_EQ(channel(6, 0).countdown, 124);
    // 1:9F10 returns at once with everything as it came.
    reset();
    cpu.cf = 0;
    AX = 0x1357;
    // Takes the whole 64 KB data segment, so that a single changed byte anywhere in it fails the
    // test.
    const std::vector<u8> before = get(data_lin(0), 0x10000);
    call(gm_01_9f10, 0x1111);
    EXPECT_EQ(get(data_lin(0), 0x10000), before);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(static_cast<u16>(AX), 0x1357);
    EXPECT_EQ(static_cast<u16>(SP), kStackTop);
}

TEST_F(TimedResponses, EntriesEndAsTheHeadRun) {
    // A response runs in the panel's call and pushes nothing before its entries. The countdowns
    // count from the walk's length: 7 steps in room 6 (AL 7 + 8 + 32, then + 10), 3 in room 9
    // (AL 3 + 8 + 17 + 32 at the third group).
    auto P = [](u16 label, const char* takes, const char* sets, const char* first) {
        return Pin{label, {0, takes, sets, first}};
    };
    // In the pins the sums stand in hex: 7 + 8 + 32 = 47 = 0x2F at 1:9DC0, and 10 more, 57 = 0x39,
    // at 1:9DCE.
    check_entries(gm_01_9cbe,
                  {{[&] {
                        w16(dv::current_room, 6);
                        Scripted::walk = 7;
                    },
                    {P(0x9cc8, "none", "AX", "call 88f3"), P(0x9d2b, "none", "none", "store ds:2d68 byte"),
                     P(0x9d7b, "none", "none", "store ds:2d30 byte"), P(0x9dc0, "AL=2f", "none", "store ds:2d67 byte"),
                     P(0x9dce, "AL=39", "none", "store ds:2d2a byte")}}});
    check_entries(gm_01_9de4, {{[&] { w8(dv::record(2) + 1, 6); }, {P(0x9dee, "none", "none", "store ds:2c5c word")}}});
    // At 1:9EE2 the pinned registers are those of the spawn around record 4: AL = 60 = 0x3C, the
    // template in BX, the list of eight in SI and record 4 in DI. CX, the count, is set by the
    // entry itself.
    check_entries(gm_01_9e21, {{[&] {
                                    room9(0x01, 40, 20);
                                    Scripted::walk = 3;
                                },
                                {P(0x9e2b, "none", "AX", "call 88f3"), P(0x9e35, "none", "AX", "call 88f3"),
                                 P(0x9ee2, "AL=3c BX=9e3e SI=9ea2 DI=2c8e", "CX", "call 9f11"),
                                 P(0x9f0a, "none", "none", "store ds:35c7 word"), P(0x9f10, "none", "none", "none")}}});
    // 1:9F11 is listed as a head too, although it is a service that the responses call; the
    // spawn-list tests above call it directly.
    expect_entries_covered(0x9BB8, 0x9F11, {0x9bb8, 0x9c73, 0x9cbe, 0x9de4, 0x9e21, 0x9f11});
}

}  // namespace
