// The responses 1:B740 to 1:BE26: the random three-frame draw with its outcome bytes and computed
// jump; the companion's frame and state responses, items 0x93 to 0x98, item 141 in rooms 52 and
// 55; the placements on records 6 to 9, the pair (149, 159), panel id 186, item 0x90 and the twins
// timed by `dwell_counter`; and their entries.
#include <algorithm>

#include "response_fixture.h"

using namespace test;
using namespace gm;

namespace {

using Items = std::vector<u16>;
using Bytes = std::vector<u8>;

// Pads the list to ten slots with 0xFFFF, the value of an empty slot, so that it compares equal to
// the whole of `inventory()`. Slot order counts: {5, 0x94} and {0x94, 5} are different
// expectations.
Items items(std::initializer_list<u16> v) {
    Items r(v);
    r.resize(10, 0xFFFF);
    return r;
}

// The fourteen outcome bytes, and those each pair value sets.
const u16 kOutcomes[14] = {0x4B2C, 0x4B35, 0x4B3E, 0x4B47, 0x4B50, 0x4B59, 0x4B6D,
                           0x4B76, 0x4B7F, 0x4B88, 0x4B91, 0x4BC9, 0x4BD2, 0x4BDB};
// Indexed by the pair value, 0 to 5. The six lists share no byte and together hold all fourteen of
// `kOutcomes`. The even values own seven (3 + 1 + 3) and the odd values own seven (2 + 3 + 2),
// which is what the triples tests build on.
const std::vector<u16> kPairBytes[6] = {{0x4B50, 0x4B88, 0x4BD2}, {0x4B3E, 0x4B76},         {0x4B2C},
                                        {0x4B59, 0x4B91, 0x4BDB}, {0x4B47, 0x4B7F, 0x4BC9}, {0x4B35, 0x4B6D}};
// In table order: the word for value v lies at CS:B7F7 + 2v, so value 3 reads the word at B7FD and
// goes to B829.
const u16 kCases[6] = {0xB803, 0xB815, 0xB822, 0xB829, 0xB83A, 0xB84B};

// The recording entries at the six case offsets: the offset a jump reached.
u16 g_case = 0;
template <u16 Off>
void record_case() {
    // The offset is a template argument because a table entry takes a plain function, which has no
    // other way to know where it was installed. The near return then hands control back as a real
    // case routine would, and the stack check after the call relies on it.
    g_case = Off;
    ret_near();
}

// Fixture for the draw of three values, 0 to 5, that become frames 1 to 6 of records 4, 5 and 6.
// If all three differ, no outcome byte is set. If exactly two agree, the shared value picks a case
// through the word table. If all three agree, the table is not used and the value's parity picks
// seven bytes. The helpers script the random numbers and read back the frames and the outcome
// bytes.
class DrawResponses : public ResponseMachine {
protected:
    // Item 0x8C carried, the outcome words at CS:B7F7, the scripted draws: r4, then t and (when t
    // is 50 or more) a new r5, then t and a new r6.
    void draw(std::initializer_list<u16> values) {
        // Call this after `reset()` and before changing a table word: it writes the item, the six
        // words and the script afresh.
        set_inventory({0x8C});
        for (int v = 0; v < 6; ++v) WR16(code_lin(0xB7F7 + 2 * v), kCases[v]);
        Scripted::draws = values;
        // Zero is no case offset, so a run that never jumps cannot pass on the offset left by the
        // run before.
        g_case = 0;
    }
    // The outcome bytes that hold 1.
    static std::vector<u16> set_bytes() {
        std::vector<u16> v;
        for (u16 b : kOutcomes)
            if (r8(b) == 1) v.push_back(b);
        return v;
    }
    // Takes its list by value, so callers can pass the constant tables. Joined pair lists are not
    // in address order, whereas `set_bytes()` follows `kOutcomes`, so both sides are sorted before
    // they are compared.
    static std::vector<u16> sorted(std::vector<u16> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    static Bytes frames() { return {frame(4), frame(5), frame(6)}; }
    // Every outcome byte set beforehand, so that the clearing shows.
    static void outcomes_set() {
        for (u16 b : kOutcomes) w8(b, 1);
    }
};

TEST_F(DrawResponses, AllDifferentValuesSetNothing) {
    outcomes_set();
    // Read as r4 = 0, then 60 (not below 50) and a new r5 = 2, then 70 and a new r6 = 4. The
    // frames are each value plus one: 1, 3, 5.
    draw({0, 60, 2, 70, 4});
    EXPECT_EQ(run(gm_01_b740, 140), 1u);
    EXPECT_EQ(reply(), 0x886b);
    EXPECT_EQ(frames(), (Bytes{1, 3, 5}));
    EXPECT_TRUE(set_bytes().empty());
    // The upper limits asked of the generator, in order. A road that copies a value skips one
    // request for 6, so five entries show that both later values were drawn anew.
    EXPECT_EQ(Scripted::bounds, (std::vector<u16>{6, 100, 6, 100, 6}));
    EXPECT_EQ(inventory(), items({}));
    EXPECT_EQ(r16(dv::score), 0) << "no score on any path";
}

TEST_F(DrawResponses, PairsJumpThroughTheOutcomeWords) {
    // Maps each case offset to a recorder, so the jump itself can be observed without running what
    // the case does.
    Table t;
    t.add(0xB803, record_case<0xB803>)
        .add(0xB815, record_case<0xB815>)
        .add(0xB822, record_case<0xB822>)
        .add(0xB829, record_case<0xB829>)
        .add(0xB83A, record_case<0xB83A>)
        .add(0xB84B, record_case<0xB84B>);
    for (u16 v = 0; v < 6; ++v) {
        // The odd value out. It differs from v for every v, wrapping at the end: v = 5 gives w =
        // 0, so f = 6 and g = 1.
        const u16 w = static_cast<u16>((v + 1) % 6);
        // One way for two of the three values to agree. `draws` is a view of its list, not a copy.
        // The lists live as long as `roads` because the array is initialised as an aggregate; a
        // constructor added to this struct would lose that.
        struct Road {
            const char* name;
            std::initializer_list<u16> draws;
            Bytes frames;
        };
        const u8 f = static_cast<u8>(v + 1), g = static_cast<u8>(w + 1);
        // The four roads cover both copies and both fresh draws. The 10s fall on the copying side
        // of the limit of 50, and the exact 50 in the last road pins the lowest number that draws
        // anew.
        const Road roads[] = {{"r5 copies r4", {v, 10, 60, w}, {f, f, g}},
                              {"r6 copies r4", {v, 60, w, 10}, {f, g, f}},
                              {"r6 drawn equal to r5", {w, 60, v, 60, v}, {g, f, f}},
                              {"r5 drawn equal to r4", {v, 50, v, 99, w}, {f, f, g}}};
        for (const Road& r : roads) {
            const std::string what = std::string(r.name) + ", value " + std::to_string(v);
            // Through a table of recording entries: the jump's target.
            reset();
            t.install();
            draw(r.draws);
            rt_standin = Scripted::standin;
            call(gm_01_b740, 0xDE2D);
            EXPECT_EQ(g_case, kCases[v]) << what;
            EXPECT_EQ(frames(), r.frames) << what;
            // BX still holds the table index in bytes, since the recorder leaves it alone: value 3
            // gives 6.
            EXPECT_EQ(static_cast<u16>(BX), 2 * v) << what;
            EXPECT_EQ(static_cast<u16>(SP), kStackTop) << what;
            // Puts the game's own table back before the second half. Without it the jump would
            // land in a recorder again and no outcome byte would be set.
            rt_install_functab(gm_functab, gm_nfuncs);
            // Through the game's own: the case's bytes, then the common end.
            reset();
            // With all fourteen bytes at 1 beforehand, the comparison below proves two things at
            // once: the pair's bytes are set, and the others were cleared.
            outcomes_set();
            draw(r.draws);
            EXPECT_EQ(run(gm_01_b740, 140), 1u) << what;
            EXPECT_EQ(reply(), 0x886b) << what;
            EXPECT_EQ(sorted(set_bytes()), sorted(kPairBytes[v])) << what;
            EXPECT_EQ(r8(0x4AA3), 1) << what;
        }
    }
}

TEST_F(DrawResponses, TriplesSetSevenBytesByParity) {
    for (u16 v = 0; v < 6; ++v) {
        // Three ways to a triple: two copies, two fresh draws, and one copy followed by a fresh
        // draw. The 49 is the highest number that still copies and the 50 the lowest that does
        // not.
        for (std::initializer_list<u16> d : {std::initializer_list<u16>{v, 0, 49}, {v, 99, v, 50, v}, {v, 10, 70, v}}) {
            reset();
            outcomes_set();
            draw(d);
            run(gm_01_b740, 140);
            std::vector<u16> want;
            // Collects the lists of all pair values with the same parity as v. For v = 3 that is k
            // = 1, 3, 5, giving 2 + 3 + 2 = 7 bytes.
            for (u16 k = v % 2; k < 6; k = static_cast<u16>(k + 2))
                want.insert(want.end(), kPairBytes[k].begin(), kPairBytes[k].end());
            EXPECT_EQ(sorted(set_bytes()), sorted(want)) << "value " << v;
            const u8 f = static_cast<u8>(v + 1);
            EXPECT_EQ(frames(), (Bytes{f, f, f}));
        }
    }
}

TEST_F(DrawResponses, TheCommonEnd) {
    pattern();
    // Three different values, 5, 1 and 3, so no case routine adds stores of its own and only the
    // shared part remains. They show up as frames 6, 2 and 4.
    draw({5, 60, 1, 60, 3});
    // Neither 0 nor 1, so a byte that is skipped shows as 0x77 and cannot be mistaken for a
    // cleared or a set one. It has to follow `pattern()`, which would overwrite it.
    for (u16 b : kOutcomes) w8(b, 0x77);
    std::vector<Store> stores = cat({{B(0x4AA3, 1), B(dv::record(2), 3)},
                                     T(232, 159),
                                     A(0xAB1E, 0xAB33),
                                     Q(dv::cues, 2, 0x0211, 0xAB41, 0xAB4E, 0xAB57),
                                     Q(dv::cues + 10, 3, 0x321F, 0x1A2F),
                                     Q(dv::cues + 20, 4, 0x321F, 0x1A2F),
                                     Q(dv::cues + 30, 5, 0x321F, 0x1A2F),
                                     Q(dv::cues + 40, 6, 0x321F, 0x1A2F),
                                     Q(dv::cues + 50, 8, 0x0111, 0xAB60, -1, 0xAB63),
                                     {B(dv::record(4) + 1, 6), B(dv::record(5) + 1, 2), B(dv::record(6) + 1, 4)}});
    for (u16 b : kOutcomes) stores.push_back(B(b, 0));
    // Read after `pattern()`, so the score is compared with whatever the pattern put there and not
    // with a zero that a stray clear would also give.
    const u16 score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_b740, "1:B740", 140); }, stores, "1:B740");
    EXPECT_EQ(r16(dv::score), score);
}

// A value past the six words (an entry's AL or DL) has no outcome routine: nothing is set and
// the common end follows (the game would jump through the bytes behind the table).
TEST_F(DrawResponses, ValuesPastTheTableSetNoOutcome) {
    // 6 is the first value past the six words and 255 the largest that AL can hold.
    for (u8 v : {6, 255}) {
        reset();
        draw({});
        // The bytes are still set at the end because this entry lies behind the clearing: the head
        // clears them before it gets here, and neither this stretch nor the common end does so.
        outcomes_set();
        AL = v;
        call(gm_01_b7e4, 0xDE2D);
        EXPECT_EQ(reply(), 0x886b) << int(v);
        EXPECT_EQ(set_bytes().size(), 14u) << "nothing set, nothing cleared";
        EXPECT_EQ(r8(0x4AA3), 1);
        EXPECT_EQ(static_cast<u16>(SP), kStackTop);
        char line[128];
        std::snprintf(line, sizeof line, "random draw: value %u has no outcome in the six words at CS:B7F7; none set",
                      v);
        EXPECT_TRUE(log_has(line)) << int(v);
    }
    // 1:B7E0 takes DL; 1:B7E8 with AL = DH goes to the triples (no table), else the pair.
    reset();
    draw({});
    DL = 9;
    call(gm_01_b7e0, 0xDE2D);
    EXPECT_TRUE(log_has("random draw: value 9 has no outcome in the six words at CS:B7F7; none set"));
    reset();
    draw({});
    // On the head's road this entry is reached once r6 equals r4, with r6 in AL and r5 in DH. AL =
    // DH therefore means that all three agree. 7 is odd, so the bytes of the pair values 1, 3 and
    // 5 are expected, although 7 itself is past the table.
    AL = 7;
    DH = 7;
    call(gm_01_b7e8, 0xDE2D);
    EXPECT_EQ(sorted(set_bytes()), sorted({0x4B3E, 0x4B76, 0x4B59, 0x4B91, 0x4BDB, 0x4B35, 0x4B6D}));
}

TEST_F(DrawResponses, AnOutcomeWordThatIsNoEntryEndsInTheMissingCodeReport) {
    draw({2, 10, 60, 3});
    // r4 = r5 = 2 makes the jump read the third word, at B7F7 + 4. The change must come after
    // `draw()`, which rewrites all six words. B804 is one past a real entry, so the lookup finds
    // nothing there.
    WR16(code_lin(0xB7F7 + 4), 0xB804);
    EXPECT_EQ(exit_code_of([&] { call(gm_01_b740, 0xDE2D); }), 3);
    EXPECT_NE(log_text().find("MISSING CODE: jump to 1010:b804 from 1:b7f2"), std::string::npos) << log_text();
}

// ---- 1:B93D to 1:BB8A ----

class CompanionResponses : public ResponseMachine {};

// Each of the three heads accepts one exact value in one byte of record 2. The frame test is tried
// with 0x89, which is 9 with the top bit set, to show that the whole byte is compared and no flag
// bit is masked off. A refusal must also leave the inventory as it was.
TEST_F(CompanionResponses, FrameAndStateTests) {
    struct Case {
        fn head;
        u16 field;  // of record 2
        u8 good, bad1, bad2;
    };
    for (const Case& c :
         {Case{gm_01_b93d, 1, 9, 0x89, 8}, Case{gm_01_ba1f, 0, 1, 0, 3}, Case{gm_01_ba76, 0, 0, 1, 3}}) {
        for (u8 bad : {c.bad1, c.bad2}) {
            reset();
            w8(dv::record(2) + c.field, bad);
            set_inventory({0x94});
            expect_refused(c.head, "value " + std::to_string(bad));
            EXPECT_EQ(inventory(), items({0x94}));
        }
    }
    reset();
    pattern();
    w8(dv::record(2) + 1, 9);
    expect_stores([&] { expect_accepted(gm_01_b93d, "frame 9"); }, cat({T(231, 182), A(0xAB9F, 0xABAA, 0xABB0)}),
                  "1:B93D");
    // The expected stores do not depend on `carried`: 1:BA1F accepts, and adds its 5 points, with
    // or without item 0x94.
    for (bool carried : {true, false}) {
        reset();
        pattern();
        w8(dv::record(2), 1);
        set_inventory(carried ? Items{0x94} : Items{});
        const u16 score = r16(dv::score);
        expect_stores([&] { expect_accepted(gm_01_ba1f, "state 1"); },
                      cat({{B(0x4B9C, 0)},
                           T(142, 165),
                           A(0xABD6, 0xABE1),
                           Q(dv::cues, 5, 0x2805, 0x1A32),
                           Q(dv::cues + 10, 2, 0x0211, 0xABE9),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      "1:BA1F");
    }
    reset();
    pattern();
    w8(dv::record(2), 0);
    const u16 score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_ba76, "state 0"); },
                  cat({T(171, 165), A(0xABFC, 0xAC0A, 0xAC13), {W(dv::score, static_cast<u16>(score + 5))}}), "1:BA76");
}

TEST_F(CompanionResponses, Pair142And151AndObject146) {
    pattern();
    set_inventory({3});
    u16 score = r16(dv::score);
    // The response adds 24 to this word instead of setting it, so the old value has to be read
    // after `pattern()` and before the run.
    const u16 w = r16(0x4B0C);
    expect_stores([&] { expect_accepted(gm_01_b968, "1:B968", 151, 142); },
                  cat({{B(0x4B00, 12), W(0x4B0C, static_cast<u16>(w + 24)), B(0x4B11, 7), B(0x4B1A, 7),
                        B(dv::record(4), 7), B(dv::record(5), 7)},
                       T(89, 180),
                       A(0x96DE, 0x96E7),
                       Q(dv::cues, 2, 0x0209, 0xABB6),
                       Q(dv::cues + 10, 3, 0x0209, -1, -1, 0xABC0),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:B968");
    // An unrelated item stays in its slot; this response takes nothing.
    EXPECT_EQ(inventory(), items({3}));
    reset();
    pattern();
    score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_b9ce, "1:B9CE", 146); },
                  cat({T(159, 164), A(0xABC4), Q(dv::cues, 3, 0x0203, 0xABCA)}), "1:B9CE");
    EXPECT_EQ(r16(dv::score), score) << "no score";
}

TEST_F(CompanionResponses, Items93And98Into94) {
    // Item 0x98 alone is not enough. The test is for 0x93, and 0x98 is merely removed as well when
    // it is there.
    set_inventory({0x98});
    expect_refused(gm_01_b9f4, "no item 0x93", 152, 147);
    EXPECT_EQ(inventory(), items({0x98}));
    // In the first pair both items go and 0x94 is left alone. In the second, 5 moves up into the
    // freed slot and 0x94 comes after it, so the removal happens before the addition.
    for (const auto& [before, after] :
         {std::pair<Items, Items>{{0x93, 0x98}, items({0x94})}, {{0x93, 5}, items({5, 0x94})}}) {
        reset();
        set_inventory(before);
        expect_accepted(gm_01_b9f4, "item 0x93", 152, 147);
        EXPECT_EQ(inventory(), after);
        // There is no `pattern()` in this loop, so the score starts at 0 and the 5 points can be
        // checked as a plain number.
        EXPECT_EQ(r16(dv::score), 5);
        EXPECT_EQ(channel(1, 0), (Channel{0x96DE, 0, 1, 2}));
        EXPECT_EQ(channel(1, 1).stream, 0x96E7);
    }
}

TEST_F(CompanionResponses, Item141InRooms52And55) {
    struct Case {
        u16 room;
        u8 state;
        u16 y;
        bool accepted;
    };
    // Accepted only in room 52 or 55, with record 2 in state 1 and at y = 89 exactly. 0x0159 has
    // 89 (0x59) as its low byte, so that case fails if only a byte of y is compared.
    for (const Case& c : {Case{52, 1, 89, true}, Case{55, 1, 89, true}, Case{53, 1, 89, false}, Case{52, 0, 89, false},
                          Case{55, 3, 89, false}, Case{52, 1, 90, false}, Case{55, 1, 0x0159, false}}) {
        reset();
        pattern();
        w16(dv::current_room, c.room);
        w8(dv::record(2), c.state);
        w16(dv::record(2) + 4, c.y);
        const std::string what =
            "room " + std::to_string(c.room) + ", state " + std::to_string(c.state) + ", y " + std::to_string(c.y);
        if (!c.accepted) {
            expect_refused(gm_01_baa6, what, 141);
            continue;
        }
        const bool r52 = c.room == 52;
        // Each room has a word of its own that grows by 62. The sum is cut to sixteen bits, as the
        // machine's add would wrap it.
        const u16 word = r52 ? 0x4C12 : 0x4C60, v = r16(word), score = r16(dv::score);
        // The two rooms share the channels, the first cue and the score. They differ in the word,
        // in the T pair and in the second cue's first stream.
        expect_stores([&] { expect_accepted(gm_01_baa6, what, 141); },
                      cat({{W(word, static_cast<u16>(v + 62))},
                           r52 ? T(141, 151) : T(157, 159),
                           A(0xAC1C, 0xAC2A, 0xAC31),
                           Q(dv::cues, 3, 0x0203, 0xAC38, -1, 0xAC3C),
                           Q(dv::cues + 10, 2, 0x0109, r52 ? 0xAC49 : 0xAC41, -1, 0xAC50),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      what);
    }
}

// ---- 1:BB8D to 1:BE26 ----

class PlacementResponses : public ResponseMachine {};

// Four items on each of four records. The stubs differ just in item, frame and record, so one
// expected list serves them all. A record in state 1 refuses and the item stays; states 0, 3 and 7
// accept.
TEST_F(PlacementResponses, TheSixteenPlacements) {
    struct Stub {
        fn head;
        u16 item;
        u8 frame;
        int rec;
    };
    const Stub stubs[] = {
        {gm_01_bb8d, 0x96, 30, 6}, {gm_01_bb98, 0x96, 30, 7}, {gm_01_bba3, 0x96, 30, 8}, {gm_01_bbae, 0x96, 30, 9},
        {gm_01_bbb8, 0x99, 27, 6}, {gm_01_bbc2, 0x99, 27, 7}, {gm_01_bbcc, 0x99, 27, 8}, {gm_01_bbd6, 0x99, 27, 9},
        {gm_01_bbe0, 0x9A, 34, 6}, {gm_01_bbea, 0x9A, 34, 7}, {gm_01_bbf4, 0x9A, 34, 8}, {gm_01_bbfe, 0x9A, 34, 9},
        {gm_01_bc08, 0x91, 14, 6}, {gm_01_bc12, 0x91, 14, 7}, {gm_01_bc1c, 0x91, 14, 8}, {gm_01_bc26, 0x91, 14, 9}};
    for (const Stub& s : stubs) {
        const std::string what = "item " + std::to_string(s.item) + " on record " + std::to_string(s.rec);
        reset();
        w8(dv::record(s.rec), 1);
        set_inventory({s.item});
        expect_refused(s.head, what + " in state 1");
        EXPECT_EQ(inventory(), items({s.item}));
        for (u8 st : {0, 3, 7}) {
            reset();
            pattern();
            w8(dv::record(s.rec), st);
            // The y of 0xFFFD is -3, chosen so that the sum wraps: the expected 4 is -3 + 7 in
            // sixteen bits. The x of 0x0100 is past a byte and has to come through whole.
            place(s.rec, 0x0100, 0xFFFD);
            set_inventory({s.item});
            // The third and fourth arguments are AX and BX on entry. 0xAB00 puts a mark in BH, and
            // as the stubs load only BL, the mark must still be there afterwards.
            expect_stores(
                [&] { expect_accepted(s.head, what, static_cast<u16>(149 + s.rec), 0xAB00); },
                cat({{W(dv::record(s.rec) + 14, s.item), B(dv::record(s.rec) + 1, s.frame), B(dv::record(s.rec), 3)},
                     T(0x0100, 4),
                     A(0x96CF, 0x96D8),
                     Q(dv::cues, s.rec, 0x0107, 0xACBE)}),
                what + " in state " + std::to_string(st));
            // The item's removal is not in the list of stores, so it is checked by itself.
            EXPECT_EQ(inventory(), items({})) << what;
            EXPECT_EQ(static_cast<u8>(BH), 0xAB) << "BH as the chain left it";
        }
    }
}

TEST_F(PlacementResponses, Pair149And159PanelId186AndItem90) {
    reset();
    w8(dv::record(12), 1);
    expect_refused(gm_01_bc71, "record 12 in use", 159, 149);
    reset();
    pattern();
    w8(dv::record(12), 0);
    u16 score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_bc71, "record 12 free", 159, 149); },
                  cat({T(251, 163),
                       A(0xAC5A, 0xAC76, 0xAC8B),
                       Q(dv::cues, 17, 0x080F, -1, -1, 0xACA0),
                       Q(dv::cues + 10, 18, 0x0403, 0xACA3, 0xACB0),
                       Q(dv::cues + 20, 19, 0x0403, 0xACB7),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:BC71");
    reset();
    pattern();
    // Set after `pattern()`, which would leave other values here. The steps and the target start
    // nonzero so that both clears show up as stores.
    w16(dv::arrival0, 0);
    w16(dv::walk_steps, 40);
    w16(dv::walk_target, 0x1A36);
    expect_stores(
        [&] { expect_accepted(gm_01_bcdf, "1:BCDF", 160); },
        cat({{W(dv::walk_steps, 0), W(dv::walk_target, 0)}, C(1, 0, 0xACC2), C(1, 1, 0xACD8), C(1, 2, 0xACE7)}),
        "1:BCDF");
    // The pending walk is dropped and no new one is begun.
    EXPECT_TRUE(Scripted::walks.empty());
    EXPECT_EQ(channel(1, 2), (Channel{0xACE7, 0, 1, 2}));
    // Both conditions are needed, bank 23 and frame 29. Each pair misses by one of them; 0x9D is
    // 29 with the top bit set, so again the whole byte counts.
    for (const auto& [bank, f] : {std::pair<u8, u8>{22, 29}, {23, 28}, {23, 0x9D}, {0xFF, 29}}) {
        reset();
        w8(dv::player_bank, bank);
        w8(dv::record(1) + 1, f);
        set_inventory({0x90});
        expect_refused(gm_01_bd00, "bank " + std::to_string(bank) + ", frame " + std::to_string(f), 144);
    }
    reset();
    pattern();
    w8(dv::player_bank, 23);
    w8(dv::record(1) + 1, 29);
    set_inventory({0x90});
    score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_bd00, "bank 23, frame 29", 144); },
                  cat({C(1, 0, 0xACF6),
                       C(1, 1, 0xAD0E),
                       C(1, 2, 0xAD21),
                       C(2, 0, 0xAD34, 0, 29, 1),
                       C(2, 1, 0xAD3A, 0, 29, 1),
                       C(2, 2, 0xAD45, 0, 29, 1),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:BD00");
    EXPECT_EQ(inventory(), items({}));
}

TEST_F(PlacementResponses, TheTwinsAgainstTheDwellCounter) {
    // What differs between the two responses: the item they use up and the cues they queue. The
    // remaining stores are the same.
    struct Twin {
        fn head;
        u16 item;
        std::vector<Store> cues;
    };
    const Twin twins[] = {
        {gm_01_bd73, 0xA2, Q(dv::cues, 4, 0x0107, 0x1A2C)},
        {gm_01_bdd8, 0xA1,
         cat({Q(dv::cues, 4, 0x0107, 0xAD77), Q(dv::cues + 10, 6, 0x012D, 0x1A2C), Q(dv::cues + 20, 3, 0x0211, 0xAD9E),
              Q(dv::cues + 30, 2, 0x0213, 0xADA8, 0xADB8, 0xADBC), Q(dv::cues + 40, 8, 0x022D, 0xADCA),
              Q(dv::cues + 50, 7, 0x022B, 0xADC0, 0xADC4, 0xADC7)})},
    };
    for (const Twin& t : twins) {
        // The counter is read as a signed word and has to be above zero: 0xFFEC is -20 and 0x8000
        // the lowest negative number. All three are refused outright.
        for (u16 counter : {0, 0xFFEC, 0x8000}) {
            reset();
            w16(0x35CE, counter);
            set_inventory({t.item});
            expect_refused(t.head, "counter " + std::to_string(counter));
        }
        // `dwell_counter` 10: the step count + 6 in AL alone against it.
        for (const auto& [walk, takes] :
             {std::pair<int, bool>{3, true}, {4, false}, {0xFA, true}, {0x100, false}, {0, true}, {0xFF, true}}) {
            reset();
            pattern();
            w16(0x35CE, 10);
            set_inventory({t.item});
            Scripted::walk = walk;
            const u16 score = r16(dv::score);
            // Stored on both roads.
            std::vector<Store> stores = cat({T(242, 163)});
            if (takes)
                stores = cat({stores, A(0xAD53, 0xAD61, 0xAD6C), t.cues, {W(dv::score, static_cast<u16>(score + 5))}});
            else
                stores = cat({stores, A(0xAD50, 0, 0)});
            // Running out of time is not a refusal: the response still returns 1 with the same
            // reply and has made its one walk, but it keeps the item, queues no cues and adds no
            // score.
            const std::string what = "walk " + std::to_string(walk);
            expect_stores([&] { EXPECT_EQ(run(t.head), 1u) << what; }, stores, what);
            EXPECT_EQ(reply(), 0x886b) << what;
            EXPECT_EQ(Scripted::walks.size(), 1u) << what;
            EXPECT_EQ(inventory(), takes ? items({}) : items({t.item})) << what;
        }
    }
}

// ---- entries ----

TEST_F(DrawResponses, EntriesTakeTheRegistersTheyAreGiven) {
    // 1:B7A8 and 1:B7C4 keep DL (and DH) as given.
    reset();
    // The 4 becomes r5, hence frame 5. The 10 is below 50, so r6 copies r4, which this entry finds
    // in DL: 2, hence frame 3.
    draw({4, 10});
    DL = 2;
    call(gm_01_b7a8, 0xDE2D);
    EXPECT_EQ(frames()[1], 5);
    EXPECT_EQ(frames()[2], 3) << "r6 copies DL";
    reset();
    draw({1});
    DL = 1;
    // DH differs from DL, so r6 = 1 matches r4 only, and the result is the pair for value 1 and
    // not a triple.
    DH = 3;
    call(gm_01_b7c4, 0xDE2D);
    EXPECT_EQ(frames()[2], 2);
    EXPECT_EQ(sorted(set_bytes()), sorted(kPairBytes[1]));
    // 1:B857 by AL's parity; 1:B880 the odd bytes whatever AL holds.
    for (const auto& [entry, al, odd] :
         {std::tuple<fn, u8, bool>{gm_01_b857, 4, false}, {gm_01_b857, 0xFF, true}, {gm_01_b880, 0, true}}) {
        reset();
        draw({});
        AL = al;
        call(entry, 0xDE2D);
        std::vector<u16> want;
        for (u16 k = odd ? 1 : 0; k < 6; k = static_cast<u16>(k + 2))
            want.insert(want.end(), kPairBytes[k].begin(), kPairBytes[k].end());
        EXPECT_EQ(sorted(set_bytes()), sorted(want));
    }
}

TEST_F(CompanionResponses, EntriesTakeTheRegistersTheyAreGiven) {
    // 1:BAE7 writes both cues from BX; 1:BB7B the second cue's streams at BX.
    reset();
    // An address away from the queue. If either entry used a fixed address instead of BX, the
    // cells read below would stay empty. A cue is ten bytes, so the second one starts at 0x00CA
    // and its first stream lies at 0x00CE.
    BX = 0x00C0;
    call(gm_01_bae7, 0xDE2D);
    EXPECT_EQ(r16(0x00C0), dv::record(3));
    EXPECT_EQ(r16(0x00CA), dv::record(2));
    EXPECT_EQ(r16(0x00CE), 0xAC49);
    EXPECT_EQ(r16(dv::cues), 0);
    reset();
    BX = 0x00C0;
    call(gm_01_bb7b, 0xDE2D);
    EXPECT_EQ(r16(0x00C4), 0xAC41);
    EXPECT_EQ(r16(0x00C8), 0xAC50);
    // The cue's first word, its record, is stored ahead of this entry and so stays 0 here.
    EXPECT_EQ(r16(0x00C0), 0);
}

TEST_F(PlacementResponses, EntriesTakeTheRegistersTheyAreGiven) {
    for (fn entry : {gm_01_bc10, gm_01_bc38}) {
        reset();
        w8(dv::record(12), entry == gm_01_bc10 ? 3 : 1);  // 1:BC38 does not test the state
        set_inventory({0x0123});
        // Item, frame and record match none of the sixteen stubs, so the shared body has to work
        // from AX, BL and SI alone.
        AX = 0x0123;
        BX = 0x0042;
        SI = dv::record(12);
        call(entry, 0xDE2D);
        EXPECT_EQ(reply(), 0x886b);
        EXPECT_EQ(r16(dv::record(12) + 14), 0x0123);
        EXPECT_EQ(frame(12), 0x42);
        EXPECT_EQ(state(12), 3);
        EXPECT_EQ(cue(0)[0], dv::record(12));
        EXPECT_EQ(inventory(), items({}));
    }
}

TEST_F(DrawResponses, EntriesEndAsTheHeadRun) {
    // The draws and the case that reaches each label. Nothing is pushed at any entry; DL, DH and AL
    // hold r4, r5 and r6, and a pair leaves through the table to its case routine.
    auto P = [](u16 label, const char* takes, RegList sets, const char* first) {
        return Pin{label, {0, takes, sets, first}};
    };
    // BX comes out as 2v by way of another register, whose content the comments do not state; this
    // marker stands in for the list of registers set.
    const NotStated v = not_stated(
        "the ENTRY comments give the value in DL or AL, not the register it is doubled in on the way to BX = 2v");
    check_entries(gm_01_b740,
                  {{[&] {
                        draw({0, 60, 2, 70, 4});
                    },
                    {P(0xb78c, "none", "AX", "call 788e"), P(0xb7a8, "DL=00", "AX", "call 788e"),
                     P(0xb7c4, "DL=00 DH=02", "AX", "call 788e")},
                    140},
                   {[&] {
                        draw({3, 10, 60, 1});
                    },
                    {P(0xb7e0, "DL=03", v, "call b829"), P(0xb7e4, "AL=03", v, "call b829"),
                     P(0xb829, "none", "none", "store ds:4b59 byte")},
                    140},
                   {[&] {
                        draw({2, 60, 1, 60, 1});
                    },
                    {P(0xb815, "none", "none", "store ds:4b3e byte")},
                    140},
                   {[&] {
                        draw({0, 10, 60, 4});
                    },
                    {P(0xb803, "none", "none", "store ds:4b50 byte")},
                    140},
                   {[&] {
                        // r4 = 2, r5 = 0, and 10 makes r6 copy r4. That is the road to B7E8, with
                        // r6 in AL and r5 in DH; they differ, so it goes on as the pair for value
                        // 2.
                        draw({2, 60, 0, 10});
                    },
                    {P(0xb7e8, "AL=02 DH=00", v, "call b822"), P(0xb822, "none", "none", "store ds:4b2c byte")},
                    140},
                   {[&] {
                        draw({4, 10, 60, 0});
                    },
                    {P(0xb83a, "none", "none", "store ds:4b47 byte")},
                    140},
                   {[&] {
                        draw({5, 10, 60, 0});
                    },
                    {P(0xb84b, "none", "none", "store ds:4b35 byte")},
                    140},
                   {[&] {
                        // Two copies of 2 make an even triple. The next case, with 3, is the odd
                        // one, which goes to B880 instead.
                        draw({2, 10, 10});
                    },
                    {P(0xb857, "AL=02", "none", "store ds:4b50 byte")},
                    140},
                   {[&] {
                        draw({3, 10, 10});
                    },
                    {P(0xb880, "none", "none", "store ds:4b3e byte")},
                    140}});
}

TEST_F(CompanionResponses, EntriesEndAsTheHeadRun) {
    // Nothing is pushed at any entry; a removal loads AX with its item.
    auto P = [](u16 label, const char* takes, RegList sets, const char* first) {
        return Pin{label, {0, takes, sets, first}};
    };
    check_entries(gm_01_b93d, {{[&] { w8(dv::record(2) + 1, 9); }, {P(0xb947, "none", "none", "store ds:1a38 word")}}});
    check_entries(gm_01_b9f4, {{[&] { set_inventory({0x93}); }, {P(0xb9ff, "none", "AX", "call 88f3")}}});
    check_entries(gm_01_ba1f, {{[&] { w8(dv::record(2), 1); }, {P(0xba29, "none", "AX", "call 88f3")}}});
    // No setup is needed: after a reset record 2 is already in state 0, which this head asks for.
    check_entries(gm_01_ba76, {{[] {}, {P(0xba80, "none", "none", "store ds:1a38 word")}}});
    const auto room = [&](u16 r) {
        // `r` is captured by value because the returned function runs after `room` has ended and
        // its parameter is gone.
        return [&, r] {
            w16(dv::current_room, r);
            w8(dv::record(2), 1);
            w16(dv::record(2) + 4, 89);
        };
    };
    // The cue queue starts at 9C. In room 52 the entry at BAE7 still has both cues to write; in
    // room 55 the one at BB7B is already at the second, ten bytes on, at A6.
    check_entries(gm_01_baa6,
                  {{room(52),
                    {P(0xbab7, "none", "none", "store ds:4c12 word"), P(0xbac1, "none", "none", "store ds:4c12 word"),
                     P(0xbae7, "BX=009c", "none", "store ds:[bx] word")},
                    141},
                   {room(55),
                    {P(0xbb18, "none", "none", "store ds:4c60 word"), P(0xbb22, "none", "none", "store ds:4c60 word"),
                     P(0xbb2c, "none", "none", "store ds:4c60 word"), P(0xbb36, "none", "none", "store ds:4c60 word"),
                     P(0xbb7b, "BX=00a6", "none", "store ds:[bx+4] word")},
                    141}});
}

TEST_F(PlacementResponses, EntriesEndAsTheHeadRun) {
    // Nothing is pushed at any entry; the placement's entries take the stub's AX, BL and SI.
    auto P = [](u16 label, const char* takes, RegList sets, const char* first) {
        return Pin{label, {0, takes, sets, first}};
    };
    check_entries(gm_01_bc08,
                  {{[&] { set_inventory({0x91}); }, {P(0xbc10, "AX=0091 BL=0e SI=2cd0", "none", "call bc30")}}});
    // The shared body is run as a head of its own, so the test has to supply what a stub would
    // load: SI before the run, and AX and BX as the last two values. Records are 33 bytes apart,
    // which puts record 7 at 2CF1 after record 6 at 2CD0.
    check_entries(gm_01_bc30,
                  {{[&] { SI = dv::record(7); }, {P(0xbc38, "AX=0096 BL=1e SI=2cf1", "none", "call 88f3")}, 0x96, 30}});
    check_entries(gm_01_bc71, {{[] {}, {P(0xbc7b, "none", "AX", "call 88f3")}}});
    check_entries(gm_01_bd00, {{[&] {
                                    w8(dv::player_bank, 23);
                                    w8(dv::record(1) + 1, 29);
                                },
                                {P(0xbd0a, "none", "AX", "call 88f3"), P(0xbd14, "none", "AX", "call 88f3")}}});
    check_entries(gm_01_bd73,
                  {{[&] {
                        w16(0x35CE, 10);
                        // 2 + 6 = 8 is below 10, so the run goes on to the item's removal, where
                        // the second entry lies. With a walk of 4 or more it would not be reached.
                        Scripted::walk = 2;
                    },
                    {P(0xbd7d, "none", "none", "store ds:1a38 word"), P(0xbdba, "none", "AX", "call 88f3")}}});
    check_entries(gm_01_bdd8,
                  {{[&] {
                        w16(0x35CE, 10);
                        Scripted::walk = 2;
                    },
                    {P(0xbde2, "none", "none", "store ds:1a38 word"), P(0xbe20, "none", "AX", "call 88f3")}}});
}

// Every entry of 1:B740 to 1:BE26 is a head or checked above; the table holds all 323 of them.
TEST_F(PlacementResponses, EveryEntryIsCovered) {
    // Heads are run from their start by the tests above; `entries` holds the labels inside them.
    // An entry newly added to the table in this range has to be put in one of the two sets, along
    // with a test.
    const std::set<u16> heads = {0xb740, 0xb93d, 0xb968, 0xb9ce, 0xb9f4, 0xba1f, 0xba76, 0xbaa6, 0xbb8d, 0xbb98,
                                 0xbba3, 0xbbae, 0xbbb8, 0xbbc2, 0xbbcc, 0xbbd6, 0xbbe0, 0xbbea, 0xbbf4, 0xbbfe,
                                 0xbc08, 0xbc12, 0xbc1c, 0xbc26, 0xbc30, 0xbc71, 0xbcdf, 0xbd00, 0xbd73, 0xbdd8};
    const std::set<u16> entries = {0xb78c, 0xb7a8, 0xb7c4, 0xb7e0, 0xb7e4, 0xb7e8, 0xb803, 0xb815, 0xb822,
                                   0xb829, 0xb83a, 0xb84b, 0xb857, 0xb880, 0xb947, 0xb9ff, 0xba29, 0xba80,
                                   0xbab7, 0xbac1, 0xbae7, 0xbb18, 0xbb22, 0xbb2c, 0xbb36, 0xbb7b, 0xbc10,
                                   0xbc38, 0xbc7b, 0xbd0a, 0xbd14, 0xbd7d, 0xbdba, 0xbde2, 0xbe20};
    int mine = 0;
    for (int i = 0; i < gm_nfuncs; ++i) {
        const u16 at = static_cast<u16>(gm_functab[i].addr);
        // The count covers a wider range than the check below, from 9900 on. It also catches an
        // entry that has vanished from the table, which the lookup in the sets cannot notice.
        if (at >= 0x9900 && at <= 0xBE26) ++mine;
        if (at < 0xB740 || at > 0xBE26) continue;
        EXPECT_TRUE(heads.count(at) || entries.count(at)) << "entry 1:" << std::hex << at;
    }
    EXPECT_EQ(mine, 323);
}

}  // namespace
