// The interaction handlers 1:419E to 1:4A1D: item 84, the pairs with object 76, object 79 in
// room 25, item 165, object 172, the stage handlers with their placement loop, the room-72
// handlers, objects 174 and 176 and the pair (177, 175); and their entries.
#include <functional>
#include <set>

#include "dosrt.h"
#include "interaction_fixture.h"

using namespace test;
using namespace gm;

namespace {

using Items = std::vector<u16>;

// Pads the expected list with 0xFFFF to the ten slots of the inventory, so a comparison with
// inventory() also proves the slots behind the last item are empty: items({3, 5}) is 3, 5 and
// eight times 0xFFFF. More than ten values would be cut off.
Items items(std::initializer_list<u16> v) {
    Items r(v);
    r.resize(10, 0xFFFF);
    return r;
}

// Base of the tests here. A test prepares memory, calls run() and reads the outcome from memory
// and from ended_in(), the address of the last neighbour routine the handler reached. In these
// tests 0x886b is the ending of an accepted request and 0x88a0 that of a refused one.
class Handler : public InteractionMachine {
protected:
    // The handler h entered as its chain row leaves it: AX the object, BX the first object.
    u32 run(fn h, u16 ax = 0, u16 bx = 0xFFFF) {
        // Without this, ended_in() could report a neighbour reached by an earlier run in a test
        // that calls run() several times.
        Neighbours::reached.clear();
        AX = ax;
        BX = bx;
        // Gives every run the same zero flag, so that no result hangs on what the previous call
        // left in it.
        cpu.zf = 1;
        call(h, 0xDE2D);
        // Carry is 1 after a refusal and after an accepted request alike, so the callers tell the
        // two apart by ended_in().
        return cpu.cf;
    }
    // Returns 0 when the handler reached no neighbour, which matches neither of the two endings.
    u16 ended_in() const { return Neighbours::reached.empty() ? 0 : Neighbours::reached.back().at; }
    // A refusal that writes nothing (the pointer's answer aside).
    void expect_refused(fn h, const std::string& what) {
        // The run happens inside writes_of, which gathers the addresses written meanwhile; an
        // empty list means the refusal left memory alone. What the test prepared stays in place,
        // so the caller can still check the inventory or AL afterwards.
        EXPECT_TRUE(writes_of([&] { EXPECT_EQ(run(h), 1u) << what; }).empty()) << what;
        EXPECT_EQ(ended_in(), 0x88a0) << what;
    }
    // One prepared state of memory with the entries that are to be checked from it. Several are
    // needed where no single run of the head takes every branch.
    struct Fixture {
        std::function<void()> prepare;
        std::vector<Pin> labels;
    };
    // Each fixture's head run, and every entry between lo and hi checked in one of them.
    void check_entries(fn head, u16 lo, u16 hi, const std::vector<Fixture>& fixtures) {
        // Gathered over all fixtures, so an entry counts as checked if any one of them lists it.
        std::set<u16> covered;
        for (const Fixture& f : fixtures) {
            // Both lambdas run later and maybe more than once, so the first resets the machine
            // before it prepares; otherwise one run would start from the results of another.
            EntryEquivalence eq(
                [&] {
                    reset();
                    f.prepare();
                },
                [&] { run(head); });
            std::vector<EntryCase> cases;
            for (const Pin& p : f.labels) {
                cases.push_back({p.label, find_fn(p.label), 1, {}, p.place});
                covered.insert(p.label);
            }
            eq.check(cases);
        }
        // Guards against gaps: each function of the table inside the range must have had a label
        // in some fixture. An entry added to the program therefore fails here until a test covers
        // it.
        for (int i = 0; i < gm_nfuncs; ++i) {
            const u16 at = static_cast<u16>(gm_functab[i].addr);
            // The range leaves out lo, which is the head itself, and takes in hi, the last entry
            // to be checked.
            if (at > lo && at <= hi) {
                EXPECT_TRUE(covered.count(at)) << "entry 1:" << std::hex << at << " unchecked";
            }
        }
    }
};

// ---- item 84 ----

TEST_F(Handler, Item84ByFrameWithThePlayersOwnBank) {
    // Any of these banks refuses the request although item 84 is held; the accepted runs below use
    // 255.
    for (u8 bank : {254, 20, 0}) {
        reset();
        w8(dv::player_bank, bank);
        set_inventory({84});
        expect_refused(gm_01_419e, "bank " + std::to_string(bank));
    }
    struct Case {
        u8 frame;
        u16 s0, s1;
    };
    // Frames 18 to 26 choose the streams 1A69 and 1A77, and the cases sit on both edges: 17 and 27
    // fall outside. 0x92 is 18 with bit 7 set and also falls outside, so the frame must be
    // compared as a whole byte, without masking that bit.
    for (const Case& c : {Case{17, 0x1A4E, 0x1A5C}, Case{18, 0x1A69, 0x1A77}, Case{22, 0x1A69, 0x1A77},
                          Case{26, 0x1A69, 0x1A77}, Case{27, 0x1A4E, 0x1A5C}, Case{0x92, 0x1A4E, 0x1A5C}}) {
        // Holding the item is no condition: without it the removal changes nothing and the rest of
        // the handler runs the same.
        for (bool held : {true, false}) {
            reset();
            w8(dv::player_bank, 255);
            w8(dv::record(1) + 1, c.frame);
            set_inventory(held ? Items{3, 84, 5} : Items{3, 5});
            // The stream 0x3333 must survive while the three values behind it become 0, 1, 2:
            // channel 2 is restarted on the stream it already has, unlike channels 0 and 1, which
            // get new ones.
            set_channel(1, 2, {0x3333, 3, 3, 3});
            EXPECT_EQ(run(gm_01_419e, 84), 1u);
            EXPECT_EQ(ended_in(), 0x886b);
            EXPECT_EQ(inventory(), items({3, 5}));
            EXPECT_EQ(channel(1, 0), (Channel{c.s0, 0, 1, 2})) << int(c.frame);
            EXPECT_EQ(channel(1, 1), (Channel{c.s1, 0, 1, 2})) << int(c.frame);
            EXPECT_EQ(channel(1, 2), (Channel{0x3333, 0, 1, 2}));
            EXPECT_EQ(r16(dv::walk_target), 0) << "no walk";
        }
    }
}

TEST_F(Handler, Pair83With76HoldsItem84Once) {
    // Item 84 ends up once at the end of the list in every case. With 84, 3, 5 held the result is
    // 3, 5, 84, so an item already held is moved and not doubled.
    for (const auto& [before, after] :
         {std::pair<Items, Items>{{84, 3, 5}, items({3, 5, 84})}, {{3}, items({3, 84})}, {{84}, items({84})}}) {
        reset();
        set_inventory(before);
        EXPECT_EQ(run(gm_01_41da, 83, 76), 1u);
        EXPECT_EQ(ended_in(), 0x886b);
        EXPECT_EQ(inventory(), after);
        EXPECT_EQ(r16(dv::target_x), 150);
        EXPECT_EQ(r16(dv::target_y), 120);
        EXPECT_EQ(r16(dv::arrival0), 0x96DE);
        EXPECT_EQ(r16(dv::arrival1), 0x96E7);
        EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(2), 0x0209, 0x224C, 0, 0}));
        // A record word of 0 ends the cue list, so this shows that exactly one cue was written.
        EXPECT_EQ(cue(1)[0], 0);
        // BX is left at cue 0. A cue takes five words, ten bytes, which puts cue 0 at 009C, cue 1
        // at 00A6 and cue 2 at 00B0; the same addresses come back in later checks of BX and SI.
        EXPECT_EQ(static_cast<u16>(BX), 0x009C);
    }
    // Ten other items: no room for item 84, so the request is refused with nothing changed
    // (the game would walk the player and play the reaction without the item).
    const Items full = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    set_inventory(full);
    expect_refused(gm_01_41da, "a full inventory");
    EXPECT_EQ(inventory(), full);
}

// ---- the pairs with object 76 ----

TEST_F(Handler, Pair81With76ChoosesOneOfFiveStreamSets) {
    // b holds the three streams of record 2's cue and s those of record 4's.
    struct Case {
        u8 flags;
        u16 b[3], s[3];
    };
    // Bit 0 decides first: when it is clear, bits 1 and 2 do not matter, so 0x06 behaves as 0x00.
    // With it set, bits 1 and 2 choose among four sets. Bits 3 to 7 are ignored, as 0xF9 against
    // 0x01 and 0xFF against 0x07 show. Flags 3 and 5 share record 2's streams and differ in record
    // 4's.
    const Case cases[] = {
        {0x00, {0x20EB, 0x2129, 0x2156}, {0x2183, 0x2194, 0x21A2}},
        {0x06, {0x20EB, 0x2129, 0x2156}, {0x2183, 0x2194, 0x21A2}},
        {0x01, {0x2072, 0x20A3, 0x20C7}, {0x21B0, 0x21C1, 0x21CF}},
        {0xF9, {0x2072, 0x20A3, 0x20C7}, {0x21B0, 0x21C1, 0x21CF}},
        {0x03, {0x2018, 0x203C, 0x2057}, {0x21DD, 0x21EE, 0x21FC}},
        {0x05, {0x2018, 0x203C, 0x2057}, {0x221F, 0x2230, 0x223E}},
        {0x07, {0x1FDD, 0x1FF4, 0x2006}, {0x220A, 0x2211, 0x2218}},
        {0xFF, {0x1FDD, 0x1FF4, 0x2006}, {0x220A, 0x2211, 0x2218}},
    };
    for (const Case& c : cases) {
        reset();
        w8(dv::story_flags, c.flags);
        EXPECT_EQ(run(gm_01_420f, 81, 76), 1u);
        EXPECT_EQ(ended_in(), 0x886b);
        EXPECT_EQ(r16(dv::target_x), 199);
        EXPECT_EQ(r16(dv::target_y), 159);
        EXPECT_EQ(r16(dv::arrival2), 0x1B6F);
        EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(2), 0x0219, c.b[0], c.b[1], c.b[2]})) << int(c.flags);
        EXPECT_EQ(cue(1), (std::vector<u16>{dv::record(4), 0x022F, c.s[0], c.s[1], c.s[2]})) << int(c.flags);
        // The flags are only read; choosing a set must not change the story.
        EXPECT_EQ(r8(dv::story_flags), c.flags);
    }
    // A block entered by itself writes through the BX and SI it finds.
    reset();
    AX = 0;
    // Addresses away from the cue table, so that a block which wrote to the fixed table instead of
    // through its registers would be caught by the check of cue 0 below.
    BX = 0x4000;
    SI = 0x4100;
    call(gm_01_42ee, 0xDE2D);
    // The streams start four bytes into a cue, behind the record and the timing. 4004 is therefore
    // the first stream of the entry at BX, and 4108 the third stream of the entry at SI.
    EXPECT_EQ(r16(0x4004), 0x1FDD);
    EXPECT_EQ(r16(0x4108), 0x2218);
    EXPECT_EQ(cue(0)[0], 0);
}

// 1:4261 tests bit 1 of the flags itself: the zero flag and AL it is entered with choose
// nothing (AL = 3 and ZF = 1 are what would send the head's step before it to 1:42EE).
TEST_F(Handler, Entry4261TestsBit1Itself) {
    struct Case {
        u8 flags;
        u16 s[3];  // record 4's streams: 1:42AC's with bit 1 set, 1:42CD's without
    };
    for (const Case& c : {Case{0x03, {0x21DD, 0x21EE, 0x21FC}}, Case{0x05, {0x221F, 0x2230, 0x223E}}}) {
        // Both values of the zero flag must give the same streams, because the entry makes its own
        // test.
        for (u8 zf : {0, 1}) {
            reset();
            w8(dv::story_flags, c.flags);
            AX = 3;
            BX = 0x009C;
            SI = 0x00A6;
            cpu.zf = zf;
            call(gm_01_4261, 0xDE2D);
            // Record and timing stay 0: the head writes those two words before it gets here, and
            // this entry adds only the streams.
            EXPECT_EQ(cue(1), (std::vector<u16>{0, 0, c.s[0], c.s[1], c.s[2]}))
                << "flags " << int(c.flags) << ", ZF " << int(zf);
        }
    }
}

// Each stream-set block entered by itself writes its row through the BX and SI it is given.
TEST_F(Handler, Pair81BlockEntriesWriteTheirRows) {
    struct Case {
        fn block;
        u16 b[3], s[3];
    };
    const Case cases[] = {
        {gm_01_426a, {0x20EB, 0x2129, 0x2156}, {0x2183, 0x2194, 0x21A2}},
        {gm_01_428b, {0x2072, 0x20A3, 0x20C7}, {0x21B0, 0x21C1, 0x21CF}},
        {gm_01_42ac, {0x2018, 0x203C, 0x2057}, {0x21DD, 0x21EE, 0x21FC}},
        {gm_01_42cd, {0x2018, 0x203C, 0x2057}, {0x221F, 0x2230, 0x223E}},
        {gm_01_42ee, {0x1FDD, 0x1FF4, 0x2006}, {0x220A, 0x2211, 0x2218}},
    };
    for (const Case& c : cases) {
        reset();
        // Clears the 0x200 bytes that hold both rows, so that streams written by the block before
        // cannot satisfy the checks of this one.
        fill(data_lin(0x4000), 0x200, 0);
        BX = 0x4000;
        SI = 0x4100;
        call(c.block, 0xDE2D);
        // The three streams lie in consecutive words from offset 4 of each row.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r16(static_cast<u16>(0x4004 + 2 * i)), c.b[i]) << "block of " << std::hex << c.b[0];
            EXPECT_EQ(r16(static_cast<u16>(0x4104 + 2 * i)), c.s[i]) << "block of " << std::hex << c.s[0];
        }
        EXPECT_EQ(ended_in(), 0x886b);
    }
}

// Item 84 is removed before the roads are decided, so it is gone even when the request is then
// refused.
TEST_F(Handler, Pair77With76TakesItem84OnEveryRoad) {
    struct Case {
        u8 flags, byte_402e;
        int road;  // 0: refused
    };
    // With bit 0 clear road 1 is taken, whatever the other bits and DS:402E hold. Bits 0 to 2 all
    // set give road 2, even with DS:402E at 1. Bit 0 set and bit 1 clear give road 3 unless
    // DS:402E is exactly 1: flags 5 pass with 2 there and are refused with 1. 0x0B has bits 0 and
    // 1 without bit 2 and is refused.
    const Case cases[] = {{0, 0, 1},    {2, 0, 1}, {4, 1, 1}, {6, 0, 1},    {0xF8, 0, 1}, {7, 1, 2},
                          {0x0B, 0, 0}, {1, 0, 3}, {5, 2, 3}, {0xF9, 0, 3}, {1, 1, 0},    {5, 1, 0}};
    // Arrival streams indexed by road; row 0 is empty because a refused request sets none.
    const u16 sets[4][3] = {{}, {0x1DEF, 0x1E20, 0x1E4E}, {0x1EF7, 0x1F28, 0x1F56}, {0x1E7E, 0x1EA7, 0x1ECF}};
    // The bytes that road 3 sets to 1. They are filled with 9 before the run, so a write on any
    // other road shows.
    const u16 road3_ones[] = {0x4025, 0x4066, 0x4083, 0x40D6, 0x418E, 0x41E1, 0x41FE, 0x4236, 0x42DC};
    for (const Case& c : cases) {
        reset();
        set_inventory({84, 9});
        w8(dv::story_flags, c.flags);
        w8(0x402E, c.byte_402e);
        w8(0x41EC, 7);
        w8(0x41F5, 7);
        for (u16 a : road3_ones) w8(a, 9);
        // Thirty bytes into the table is the record word of cue 3. The marker must survive on
        // roads 1 and 2, which write three cues, and be replaced on road 3, which writes a fourth.
        w16(dv::cues + 30, 0x7777);
        if (c.road == 0) {
            // expect_refused does not fit here, since the removal of item 84 does write. The
            // writes are collected instead, and each must lie within the twenty bytes of the ten
            // inventory slots.
            const std::vector<u16> w = writes_of([&] { run(gm_01_43b4, 77, 76); });
            EXPECT_EQ(ended_in(), 0x88a0) << int(c.flags);
            EXPECT_EQ(inventory(), items({9})) << "refused, but item 84 is gone";
            for (u16 a : w) EXPECT_TRUE(a >= dv::inventory && a < dv::inventory + 20) << std::hex << a;
            continue;
        }
        EXPECT_EQ(run(gm_01_43b4, 77, 76), 1u);
        EXPECT_EQ(ended_in(), 0x886b) << int(c.flags);
        EXPECT_EQ(inventory(), items({9}));
        EXPECT_EQ(r16(dv::arrival0), sets[c.road][0]) << int(c.flags);
        EXPECT_EQ(r16(dv::arrival2), sets[c.road][2]) << int(c.flags);
        EXPECT_EQ(r16(dv::target_x), 142);
        EXPECT_EQ(r16(dv::target_y), 143);
        EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(2), 0x022F, 0x1F84, 0, 0}));
        EXPECT_EQ(cue(1), (std::vector<u16>{dv::record(3), 0x0233, 0x1F90, 0, 0}));
        EXPECT_EQ(cue(2), (std::vector<u16>{dv::record(4), 0x0234, 0x1F90, 0, 0}));
        EXPECT_EQ(r16(dv::score), 5);
        // BX ends at cue 2 on all three roads, also on road 3 where a fourth cue was written.
        EXPECT_EQ(static_cast<u16>(BX), 0x00B0);
        const bool r3 = c.road == 3;
        EXPECT_EQ(cue(3), r3 ? (std::vector<u16>{dv::record(5), 0x023D, 0x1A2C, 0, 0})
                             : (std::vector<u16>{0x7777, 0, 0, 0, 0}));
        // Road 3 leaves 1 here, which is the value that blocks it the next time; the other roads
        // keep what they found.
        EXPECT_EQ(r8(0x402E), r3 ? 1 : c.byte_402e);
        EXPECT_EQ(r8(0x41EC), r3 ? 0 : 7);
        EXPECT_EQ(r8(0x41F5), r3 ? 0 : 7);
        for (u16 a : road3_ones) EXPECT_EQ(r8(a), r3 ? 1 : 9) << std::hex << a;
    }
    // Road 3 twice: the second time DS:402E is 1 and the request is refused.
    reset();
    w8(dv::story_flags, 1);
    run(gm_01_43b4, 77, 76);
    EXPECT_EQ(ended_in(), 0x886b);
    run(gm_01_43b4, 77, 76);
    EXPECT_EQ(ended_in(), 0x88a0);
}

TEST_F(Handler, Pair78With76OnceWhileRecord3IsInState3) {
    // Only state 3 is accepted. 0x83 shows that the whole byte counts and not its low bits, and 7
    // is the state the handler itself leaves behind.
    for (u8 state : {2, 7, 0x83, 0}) {
        reset();
        w8(dv::record(3), state);
        expect_refused(gm_01_44ab, "state " + std::to_string(state));
    }
    // Bit 2 of DS:41F5 is set and the others are kept: 0x81 becomes 0x85, and 0x04, which has the
    // bit already, stays 0x04. Adding or flipping the bit would fail the second case.
    for (auto [b, want] : {std::pair<u8, u8>{0x81, 0x85}, {0x04, 0x04}}) {
        reset();
        w8(dv::record(3), 3);
        w8(0x41F5, b);
        w16(dv::record(2) + 2, 100);
        w16(dv::record(2) + 4, 120);
        w16(dv::record(2) + 8, 40);
        EXPECT_EQ(run(gm_01_44ab, 78, 76), 1u);
        EXPECT_EQ(r8(dv::record(3)), 7);
        EXPECT_EQ(r8(0x41F5), want);
        EXPECT_EQ(r16(0x41F2), 0x1F9E);
        EXPECT_EQ(r16(dv::target_x), 116);
        EXPECT_EQ(r16(dv::target_y), 165);
        EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(2), 0x0207, 0x1FB0, 0, 0}));
        EXPECT_EQ(r16(dv::score), 5);
        // The first run moved record 3 from state 3 to 7, so the same request no longer passes.
        run(gm_01_44ab, 78, 76);
        EXPECT_EQ(ended_in(), 0x88a0) << "the second try";
    }
}

// ---- object 79, item 165, object 172 ----

TEST_F(Handler, Object79InRoom25TimesThreeRecordsFromTheWalk) {
    // The rooms on both sides of 25: the item is held, and the room alone causes the refusal.
    for (u16 room : {24, 26}) {
        reset();
        w16(dv::current_room, room);
        set_inventory({79});
        expect_refused(gm_01_430f, "room " + std::to_string(room));
    }
    struct Case {
        int walk;
        u8 r3, r4, r2;
    };
    // The expected counts are the walk value plus 14, 72 and 82, kept to a byte. A walk of 1 gives
    // 15, 73 and 83; a walk of 200 gives 214, then 272 - 256 = 16 and 282 - 256 = 26. A walk of 0
    // counts as 1.
    for (const Case& c : {Case{1, 15, 73, 83}, Case{200, 214, 16, 26}, Case{0, 15, 73, 83}}) {
        reset();
        w16(dv::current_room, 25);
        set_inventory({79, 2});
        // From 0x00FF the word must reach 0x0101, a difference of 2 that carries into the high
        // byte. An addition to the low byte alone would leave 0x0001.
        w16(0x4231, 0x00FF);
        for (int r = 2; r <= 4; ++r)
            for (int ch = 0; ch < 3; ++ch) set_channel(r, ch, {0x0F0F, 9, 9, 9});
        Neighbours::walk = c.walk;
        EXPECT_EQ(run(gm_01_430f, 79), 1u);
        EXPECT_EQ(inventory(), items({2}));
        EXPECT_EQ(r8(0x422D), 1);
        EXPECT_EQ(r16(0x4231), 0x0101);
        EXPECT_EQ(r8(0x421B), 1);
        EXPECT_EQ(r8(0x421C), 13);
        EXPECT_EQ(r16(dv::target_x), 176);
        EXPECT_EQ(r16(dv::target_y), 157);
        EXPECT_EQ(channel(3, 0), (Channel{0x1FC7, 0, c.r3, 2})) << c.walk;
        EXPECT_EQ(channel(4, 0), (Channel{0x1FCB, 0, c.r4, 2})) << c.walk;
        EXPECT_EQ(channel(4, 2), (Channel{0x1FD1, 0, c.r4, 2})) << c.walk;
        EXPECT_EQ(channel(2, 0), (Channel{0x1FD7, 0, c.r2, 2})) << c.walk;
        // Channel 1 of records 3 and 4 still has its marker, so the handler restarted just the
        // channels it gives a stream.
        EXPECT_EQ(channel(4, 1), (Channel{0x0F0F, 9, 9, 9}));
        EXPECT_EQ(channel(3, 1), (Channel{0x0F0F, 9, 9, 9}));
        EXPECT_EQ(r16(dv::record(3) + 2), 136);
        EXPECT_EQ(r16(dv::record(3) + 4), 137);
        EXPECT_EQ(r16(dv::score), 5);
        // AL is left with the last count computed, that of record 2.
        EXPECT_EQ(static_cast<u8>(AL), c.r2);
    }
}

TEST_F(Handler, Item165AndObject172) {
    set_inventory({165});
    run(gm_01_4502, 165, 8);
    EXPECT_EQ(inventory(), items({}));
    EXPECT_EQ(channel(1, 0).stream, 0x2714);
    EXPECT_EQ(channel(2, 0), (Channel{0x2742, 0, 9, 8}));
    EXPECT_EQ(channel(2, 1), (Channel{0x2752, 0, 9, 8}));
    EXPECT_EQ(channel(2, 2), (Channel{0x2758, 0, 9, 8}));
    EXPECT_EQ(r16(dv::score), 5);
    run(gm_01_4502, 165, 8);
    EXPECT_EQ(r16(dv::score), 10) << "the item not held: the same all the same";

    // The stage is the number in bits 3 to 5, and this handler wants 2. The refused states hold 1,
    // 3 and 0, and AL comes back with that number.
    for (u8 state : {0x08, 0x18, 0x00}) {
        reset();
        w8(dv::story_state, state);
        expect_refused(gm_01_4605, "story state " + std::to_string(state));
        EXPECT_EQ(static_cast<u8>(AL), (state >> 3) & 7);
    }
    // Stage 2 becomes 3 and the bits around it stay: 0x17 turns into 0x1F with its low bits kept,
    // 0x90 into 0x98 with bit 7 kept.
    for (auto [state, after, scroll] : {std::tuple<u8, u8, u16>{0x10, 0x18, 0}, {0x17, 0x1F, 128}, {0x90, 0x98, 0}}) {
        reset();
        w8(dv::story_state, state);
        w16(dv::scroll_x, scroll);
        // Chosen to wrap: 0xFFF8 plus 16 passes 0xFFFF and gives 8.
        w16(0x4EA2, 0xFFF8);
        EXPECT_EQ(run(gm_01_4605, 172), 1u);
        EXPECT_EQ(r8(dv::story_state), after);
        EXPECT_EQ(r8(0x512D), 1);
        // The target is in screen coordinates, world x 440 less the scroll: with a scroll of 128
        // the player walks to 312.
        EXPECT_EQ(r16(dv::target_x), 440 - scroll);
        EXPECT_EQ(r16(dv::target_y), 159);
        EXPECT_EQ(r8(0x4E9F), 26);
        EXPECT_EQ(r16(0x4EA2), 8);
        EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(2), 0x0201, 0x281D, 0x2846, 0x2861}));
        EXPECT_EQ(cue(1), (std::vector<u16>{dv::record(7), 0x0207, 0x287C, 0, 0x287F}));
        EXPECT_EQ(static_cast<u16>(BX), 0x00A6);
        // The stage now reads 3, so the handler refuses by the same test that let it through
        // before.
        run(gm_01_4605, 172);
        EXPECT_EQ(ended_in(), 0x88a0) << "the second try";
    }
}

// ---- the stage handlers ----

struct Stage {
    fn head;
    u16 item;
    // before is the stage the handler requires, and mask the bits that differ between it and the
    // next. From 3 to 4 all three bits change, 011 to 100, which shifted by three is 0x38; from 4
    // to 5 only the lowest does, giving 0x08.
    u8 before, mask;
    // The walk target, with x in world coordinates; the handler subtracts the scroll.
    u16 x, y;
    u16 arrival[3];
    u16 cue0[4];  // timing, three streams
    u16 cue1[5];  // record, timing, three streams (0: not written)
    // The address of the placement rows, eight bytes each, their number, and the timing of the
    // cues for the records placed. A count of 0 means that the handler has neither placement rows
    // nor a second cue.
    u16 rows, count, placed_timing;
};
// These four handlers take the stage from 1 to 2, 3 to 4, 4 to 5 and 5 to 6. The step from 2 to 3
// is missing because it belongs to object 172, whose handler 1:4605 has its own test.
const Stage kStages[] = {
    {gm_01_4555,
     168,
     1,
     0x18,
     312,
     178,
     {0x27B9, 0x27CB, 0x27D8},
     {0x0201, 0x277D, 0x2792, 0x279B},
     {dv::record(6), 0x020D, 0x27A4, 0x27AB, 0x27B2},
     0x27E5,
     4,
     0x012F},
    {gm_01_4680,
     170,
     3,
     0x38,
     78,
     177,
     {0x2904, 0x2920, 0x2938},
     {0x0201, 0x2882, 0x28AE, 0x28CF},
     {dv::record(4), 0x0221, 0x28F0, 0, 0x28FB},
     0x2950,
     5,
     0x0155},
    {gm_01_4730,
     173,
     4,
     0x08,
     167,
     165,
     {0x29CD, 0x29D8, 0x29DE},
     {0x0205, 0x2996, 0x299F, 0x29A1},
     {dv::record(5), 0x1203, 0x1A32, 0, 0},
     0x29E4,
     7,
     0x0113},
    {gm_01_47d6, 169, 5, 0x18, 312, 143, {0x2A1C, 0x2A2B, 0x2A34}, {0x0209, 0x2A3D, 0x2A4D, 0x2A59}, {}, 0, 0, 0},
};

// Adds to Handler the state that the stage handlers share: the stage, the held item, a record
// table with a chosen number of free slots, and placement rows with values that can be told apart.
class StageHandler : public Handler {
protected:
    // The stage field in bits 3 to 5 at `field`, the others from `others`; the template DS:275E
    // with a MotionBlock at DS:4000, the cue rows (world x 100 + 10 i, y 50 + i, streams).
    void prepare(const Stage& s, u8 field, u8 others = 0, int free = 20) {
        reset();
        // 0xC7 clears bits 3 to 5 of others before the stage goes in. Stage 1 with others 0xC1
        // gives 0xC1 | 0x08 = 0xC9.
        w8(dv::story_state, static_cast<u8>((others & 0xC7) | field << 3));
        set_inventory({s.item, 2});
        w16(dv::scroll_x, 32);
        w16(dv::first_dynamic_slot, 20);
        // A first byte of 0 marks a record as free. The first `free` records from 20 on are free
        // and those up to 69 are taken, so 2 leaves just records 20 and 21, and 0 makes the table
        // full.
        for (int r = 20; r <= 69; ++r) w8(dv::record(r), r < 20 + free ? 0 : 1);
        // The last two bytes are the address 4000, low byte first.
        put(data_lin(0x275E), {0x01, 1, 4, 0, 0, 0, 0, 0x00, 0x40});
        for (u16 i = 0; i < s.count; ++i) {
            const u16 row = static_cast<u16>(s.rows + 8 * i);
            // Each row differs in all four words, so a cue or position made from the wrong row
            // shows up.
            w16(row, static_cast<u16>(100 + 10 * i));
            w16(row + 2, static_cast<u16>(50 + i));
            w16(row + 4, static_cast<u16>(0x3000 + i));
            w16(row + 6, static_cast<u16>(0x3100 + i));
        }
    }
};

TEST_F(StageHandler, EachAdvancesItsStageOnce) {
    for (const Stage& s : kStages) {
        // Tries all eight values of the three-bit field; each but the required one must be
        // refused.
        for (u8 field = 0; field < 8; ++field) {
            if (field == s.before) continue;
            prepare(s, field, 0xC1);
            expect_refused(s.head, "item " + std::to_string(s.item) + " at stage " + std::to_string(field));
            // The handler has loaded the stage into AL by the time it refuses.
            EXPECT_EQ(static_cast<u8>(AL), field);
            // A refusal at the wrong stage must not use up the item, which is still in the first
            // slot.
            EXPECT_EQ(inventory()[0], s.item);
        }
        // Static, so that the hook below can count without capturing anything. It keeps its value
        // from one stage to the next and is therefore set to 0 before each run.
        static int clock_reads = 0;
        prepare(s, s.before, 0xC1);
        irq_poll();  // the machine's first frame, so that the handler's polls only read the clock
        clock_reads = 0;
        // The clock stands still at 0 while the handler runs, and each reading of it counts as one
        // poll.
        dos_clock_hook = [] {
            ++clock_reads;
            return 0.0;
        };
        EXPECT_EQ(run(s.head, s.item), 1u);
        // Taken out at once, so that the next stage's preparation and first poll run without it.
        dos_clock_hook = nullptr;
        const std::string what = "item " + std::to_string(s.item);
        EXPECT_EQ(ended_in(), 0x886b) << what;
        EXPECT_EQ(r8(dv::story_state), static_cast<u8>((0xC1 & 0xC7) | (s.before + 1) << 3)) << what;
        // The exclusive or of the new and the old state leaves the bits that changed, which must
        // be those of the mask and no others.
        EXPECT_EQ(r8(dv::story_state) ^ static_cast<u8>((0xC1 & 0xC7) | s.before << 3), s.mask) << what;
        EXPECT_EQ(inventory(), items({2})) << what;
        EXPECT_EQ(r8(0x512D), s.item == 170 ? 3 : 0) << what;
        EXPECT_EQ(r16(dv::target_x), static_cast<u16>(s.x - 32)) << what;
        EXPECT_EQ(r16(dv::target_y), s.y) << what;
        EXPECT_EQ(r16(dv::arrival0), s.arrival[0]) << what;
        EXPECT_EQ(r16(dv::arrival2), s.arrival[2]) << what;
        EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(2), s.cue0[0], s.cue0[1], s.cue0[2], s.cue0[3]})) << what;
        EXPECT_EQ(r16(dv::score), 5) << what;
        // Four rows make three polls, since there is none behind the last row; a handler without
        // rows makes none.
        EXPECT_EQ(clock_reads, s.count ? s.count - 1 : 0) << what << ": one poll between rows";
        if (!s.count) {
            EXPECT_EQ(cue(1)[0], 0) << what;
            continue;
        }
        EXPECT_EQ(cue(1), (std::vector<u16>(s.cue1, s.cue1 + 5))) << what;
        for (u16 i = 0; i < s.count; ++i) {
            const int r = 20 + i;
            // The rows take the free records in order, row i getting record 20 + i. The first
            // stream is the same for all of them, and the other two come from the row.
            EXPECT_EQ(cue(2 + i), (std::vector<u16>{dv::record(r), s.placed_timing, 0x2779,
                                                    static_cast<u16>(0x3000 + i), static_cast<u16>(0x3100 + i)}))
                << what << " row " << i;
            // The row's world x less the scroll of 32: row 3 is at 130 and its record at 98.
            EXPECT_EQ(r16(dv::record(r) + 2), 100 + 10 * i - 32) << what << " row " << i;
            EXPECT_EQ(r16(dv::record(r) + 4), 50 + i);
        }
        EXPECT_EQ(cue(2 + s.count)[0], 0) << what << ": the list ends behind the last placed";
        // 2761 is three bytes into the template at 275E. The handler writes each row's screen x
        // there, so the last one remains.
        EXPECT_EQ(r16(0x2761), static_cast<u16>(100 + 10 * (s.count - 1) - 32)) << "the template keeps the last row";
    }
}

// Bits 0 to 2 and 6 to 7 survive the step: 0xC9 (stage 1) becomes 0xD1.
TEST_F(StageHandler, OtherBitsSurvive) {
    prepare(kStages[0], 1, 0xC1);
    EXPECT_EQ(r8(dv::story_state), 0xC9);
    run(gm_01_4555, 168);
    EXPECT_EQ(r8(dv::story_state), 0xD1);
    prepare(kStages[0], 1);
    // Set after prepare, which resets the machine and sets a scroll of 32. World x 312 then lies
    // left of the screen, at -88, and is expected as the 16-bit word 0xFFA8.
    w16(dv::scroll_x, 400);
    run(gm_01_4555, 168);
    EXPECT_EQ(r16(dv::target_x), static_cast<u16>(312 - 400)) << "a negative screen x";
}

// A placement that makes no record names none: the row gets no cue and the list stays
// contiguous. The game would cue the stale DI, or DS:3510 past the table when it was full.
TEST_F(StageHandler, RowsWithoutARecordGetNoCue) {
    for (bool di_past : {false, true}) {
        prepare(kStages[0], 1, 0, 2);  // records 20 and 21 free: two of the four rows placed
        Neighbours::spawn_di_past = di_past;
        // The address of a record that is really placed, so a handler that cued DI without
        // checking would name record 21 again for the rows that found no slot.
        DI = dv::record(21);
        run(gm_01_4555, 168);
        EXPECT_EQ(cue(2)[0], dv::record(20));
        EXPECT_EQ(cue(3)[0], dv::record(21));
        EXPECT_EQ(cue(4)[0], 0) << (di_past ? "DI past the table" : "DI stale");
        EXPECT_EQ(cue(5)[0], 0);
    }
    // The whole table full: only the two fixed cues.
    prepare(kStages[1], 3, 0, 0);
    // An address that belongs to no row's record; had the handler used it, it would appear as cue
    // 2.
    DI = 0x1234;
    run(gm_01_4680, 170);
    EXPECT_EQ(cue(1)[0], dv::record(4));
    EXPECT_EQ(cue(2)[0], 0);
    // A spawn that reports a record below `first_dynamic_slot` (stale DI with CF = 0): no cue.
    prepare(kStages[2], 4, 0, 0);
    rt_standin = [](fn f) {
        if (f != gm_01_8b6f) return Neighbours::standin(f);
        // Record 3 lies below first_dynamic_slot, which is 20. The cleared carry reports success,
        // so the handler has to look at the record itself to reject it.
        DI = dv::record(3);
        cpu.cf = 0;
        ret_near();
        return true;
    };
    run(gm_01_4730, 173);
    EXPECT_EQ(cue(2)[0], 0);
}

TEST_F(StageHandler, EntriesEndAsTheHeadRun) {
    for (const Stage& s : kStages) {
        // The continuation, 18 bytes behind the head: the field passed its test; it reads no
        // register and stores the field's next value first.
        const u16 cont = static_cast<u16>(offset_of(s.head) + 18);
        // The strings of a pin name the registers the entry takes from its caller, those it loads
        // itself, and its first store or call.
        const Pin pin{cont, {0, "none", "none", "store ds:35ca byte"}};
        check_entries(s.head, offset_of(s.head), cont, {{[&] { prepare(s, s.before); }, {pin}}});
    }
    // 1:4617: the stage field passed its test; its flip is the first store.
    check_entries(gm_01_4605, 0x4605, 0x4617,
                  {{[&] { w8(dv::story_state, 0x10); }, {{0x4617, {0, "none", "none", "store ds:35ca byte"}}}}});
}

// ---- room 72 ----

TEST_F(Handler, Room72Handlers) {
    struct Case {
        fn head;
        u8 field;
    };
    // The field in bits 6 and 7 that each handler requires: 0, 1 and 2.
    const Case cases[] = {{gm_01_4925, 0}, {gm_01_4953, 1}, {gm_01_49da, 2}};
    for (const Case& c : cases) {
        for (u8 field = 0; field < 4; ++field) {
            for (u16 room : {72, 71}) {
                // Skips the one combination that is accepted; the wrong field in room 72 and any
                // field in room 71 must be refused.
                if (field == c.field && room == 72) continue;
                reset();
                w16(dv::current_room, room);
                // 0x15 fills some of the lower bits, so a test that took in more than bits 6 and 7
                // would give a wrong answer.
                w8(dv::story_state, static_cast<u8>(field << 6 | 0x15));
                expect_refused(c.head, "room " + std::to_string(room) + " field " + std::to_string(field));
                // AL is checked in room 72 alone, because the room is tested first and the field
                // is loaded only when it passes.
                if (room == 72) {
                    EXPECT_EQ(static_cast<u8>(AL), field);
                }
            }
        }
    }
    reset();
    w16(dv::current_room, 72);
    // Field 0 with all six lower bits set: they must neither stop the handler nor change.
    w8(dv::story_state, 0x3F);
    run(gm_01_4925, 171);
    // This handler does not advance the field, so it is accepted again and the score goes up by 5
    // a second time.
    run(gm_01_4925, 171);
    EXPECT_EQ(r16(dv::score), 10);
    EXPECT_EQ(channel(1, 0), (Channel{0x2B61, 0, 1, 2}));
    EXPECT_EQ(channel(1, 1).stream, 0x2B65);
    EXPECT_EQ(r8(dv::story_state), 0x3F);

    reset();
    w16(dv::current_room, 72);
    // The field goes from 1 to 2, bits 01 to 10, while the six bits below stay: 0x7F becomes 0xBF.
    w8(dv::story_state, 0x7F);
    run(gm_01_4953, 164);
    EXPECT_EQ(r8(dv::story_state), 0xBF);
    EXPECT_EQ(channel(1, 0).stream, 0x2B79);
    EXPECT_EQ(channel(1, 1).stream, 0x2B85);
    EXPECT_EQ(channel(10, 0), (Channel{0x1A2F, 0, 3, 22}));
    EXPECT_EQ(channel(11, 0), (Channel{0x2B8C, 0, 9, 2}));
    EXPECT_EQ(channel(11, 1), (Channel{0x2B98, 0, 9, 2}));
    EXPECT_EQ(channel(11, 2), (Channel{0x2BA0, 0, 9, 2}));
    EXPECT_EQ(r16(dv::score), 5);
    // There is no reset before this run. It relies on field 2 left by 1:4953, and its 5 points
    // come on top of the 5 already scored.
    run(gm_01_49da, 124);
    EXPECT_EQ(channel(1, 0).stream, 0x2B67);
    EXPECT_EQ(channel(1, 1).stream, 0x2B6C);
    EXPECT_EQ(channel(9, 0), (Channel{0x2B6F, 0, 3, 1}));
    EXPECT_EQ(r16(dv::score), 10);
    EXPECT_EQ(r8(dv::story_state), 0xBF);
}

TEST_F(Handler, Room72EntriesEndAsTheHeadRun) {
    struct Case {
        fn head;
        u8 field;
    };
    // The step-2 entry (the room passed) loads the field into AL itself; the step-3 entry (the
    // field passed) takes nothing. Both then write the handler's first store: the player's
    // channel 0 stream, or for object 164 the field's step from 1 to 2.
    for (const Case& c : {Case{gm_01_4925, 0}, Case{gm_01_4953, 1}, Case{gm_01_49da, 2}}) {
        // Both entries lie at fixed distances from their head, 10 bytes behind the room test and
        // 26 behind the field test. For 1:4925 that is 492F and 493F.
        const u16 at = offset_of(c.head);
        // Only the handler with field 1 changes the state, and it does so before anything else it
        // stores.
        const char* first = c.field == 1 ? "store ds:35ca byte" : "store ds:2c3b word";
        check_entries(c.head, at, static_cast<u16>(at + 26),
                      {{[&] {
                            w16(dv::current_room, 72);
                            w8(dv::story_state, static_cast<u8>(c.field << 6));
                        },
                        {{static_cast<u16>(at + 10), {0, "none", "AL", first}},
                         {static_cast<u16>(at + 26), {0, "none", "none", first}}}}});
    }
}

// ---- objects 174 and 176, the pair (177, 175) ----

TEST_F(Handler, Objects174And176) {
    // World x 180 less this scroll gives the target x of 80.
    w16(dv::scroll_x, 100);
    run(gm_01_4838, 174);
    EXPECT_EQ(r16(dv::target_x), 80);
    EXPECT_EQ(r16(dv::target_y), 171);
    EXPECT_EQ(r16(dv::arrival1), 0x2A9B);
    EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(2), 0x0207, 0x2AFB, 0, 0x2B01}));
    EXPECT_EQ(cue(1), (std::vector<u16>{dv::record(3), 0x0253, 0, 0, 0x2B1A}));
    EXPECT_EQ(cue(2), (std::vector<u16>{dv::record(4), 0x0243, 0x2B05, 0, 0x2B10}));
    EXPECT_EQ(cue(3), (std::vector<u16>{dv::record(5), 0x024B, 0, 0, 0x2B1A}));
    EXPECT_EQ(cue(4)[0], 0);
    EXPECT_EQ(r16(dv::score), 5);

    // The refusal depends on the world position: screen x plus scroll is 188 each time. At a
    // scroll of 300 the screen x is -112, so the sum must be right for negative values too.
    for (u16 scroll : {0, 87, 300}) {
        reset();
        w16(dv::scroll_x, scroll);
        w16(dv::record(3) + 2, static_cast<u16>(188 - scroll));
        expect_refused(gm_01_48b0, "record 3 at world x 188");
    }
    // The detour begins at a player y of 132, with 131 just below it. The case of -5 requires a
    // signed comparison, as 0xFFFB without a sign would be far above 132.
    for (auto [scroll, y, route] :
         {std::tuple<u16, s16, bool>{0, 131, false}, {40, 132, true}, {40, 200, true}, {0, -5, false}}) {
        reset();
        w16(dv::scroll_x, scroll);
        // World x 187, one less than the position refused above, is accepted.
        w16(dv::record(3) + 2, static_cast<u16>(187 - scroll));
        w16(dv::record(1) + 4, static_cast<u16>(y));
        EXPECT_EQ(run(gm_01_48b0, 176), 1u);
        EXPECT_EQ(ended_in(), 0x886b);
        EXPECT_EQ(r16(dv::target_x), 142 - scroll);
        EXPECT_EQ(r16(dv::target_y), route ? 179 : 159) << y;
        // On the detour the player first goes to y 179, and target_next points to a second stop at
        // 1A3C, whose x and y follow in the next two words. With a scroll of 40 the stops are
        // (102, 179) and (102, 159). Otherwise there is one target, y 159, and no next stop.
        EXPECT_EQ(r16(dv::target_next), route ? 0x1A3C : 0) << y;
        EXPECT_EQ(r16(0x1A3E), route ? 142 - scroll : 0);
        EXPECT_EQ(r16(0x1A40), route ? 159 : 0);
        EXPECT_EQ(r16(dv::arrival0), 0x2B24);
        EXPECT_EQ(r16(dv::arrival2), 0);
        EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(2), 0x010B, 0x1A2C, 0, 0}));
        EXPECT_EQ(cue(1), (std::vector<u16>{dv::record(3), 0x020F, 0x2B3D, 0x2B40, 0}));
        // Unlike object 174, this object brings no points.
        EXPECT_EQ(r16(dv::score), 0);
    }
}

TEST_F(Handler, Pair177With175RestartsThePlayerAndTheCompanion) {
    // Fills the player's channels with other values, so that each expected stream and restart
    // value must come from the handler.
    for (int c = 0; c < 3; ++c) set_channel(1, c, {0x1111, 5, 5, 5});
    EXPECT_EQ(run(gm_01_4a1d, 177, 175), 1u);
    EXPECT_EQ(channel(1, 0), (Channel{0x2BA8, 0, 1, 2}));
    EXPECT_EQ(channel(1, 1), (Channel{0x2BC0, 0, 1, 2}));
    EXPECT_EQ(channel(1, 2), (Channel{0x2BD2, 0, 1, 2}));
    EXPECT_EQ(channel(2, 0), (Channel{0x2BE7, 0, 17, 2}));
    EXPECT_EQ(channel(2, 1), (Channel{0x2BF4, 0, 17, 2}));
    EXPECT_EQ(channel(2, 2), (Channel{0x2BFF, 0, 17, 2}));
    EXPECT_EQ(r16(dv::score), 5);
    EXPECT_EQ(r16(dv::walk_target), 0) << "no walk";
}

TEST_F(Handler, EntriesEndAsTheHeadRun) {
    // No handler pushes a word before its entries. The entries after a passed test load what
    // the step they enter loads (item 84 or 79 in AX for the removal) or write its first store.
    const Place removal{0, "none", "AX", "call 88f3"};
    // The player's bank of 255 passes the first test, and frame 30 lies above the range 18 to 26
    // that chooses the other streams.
    check_entries(gm_01_419e, 0x419e, 0x41cb,
                  {{[&] {
                        w8(dv::player_bank, 255);
                        w8(dv::record(1) + 1, 30);
                    },
                    {{0x41a8, removal}, {0x41cb, {0, "none", "none", "store ds:2c3b word"}}}}});
    // The stream-set blocks and the head's last decision take the two cue entries in BX and SI
    // and write the first entry's channel 0 stream first.
    const Place block_place{0, "BX=009c SI=00a6", "none", "store ds:[bx+4] word"};
    std::vector<Fixture> f420f;
    // One value of the flags for each of the five blocks, since a run of the head ends in just one
    // of them.
    for (u8 flags : {0, 1, 3, 5, 7}) {
        const u16 block = flags == 0   ? 0x426a
                          : flags == 1 ? 0x428b
                          : flags == 3 ? 0x42ac
                          : flags == 5 ? 0x42cd
                                       : 0x42ee;
        std::vector<Pin> labels = {{block, block_place}};
        // The decision at 1:4261 is left only for flags 3 and 5; 0, 1 and 7 have found their block
        // before it.
        if (flags == 3 || flags == 5) labels.push_back({0x4261, block_place});
        // flags is captured by value because the lambda runs in check_entries, after this loop has
        // ended.
        f420f.push_back({[&, flags] { w8(dv::story_flags, flags); }, labels});
    }
    check_entries(gm_01_420f, 0x420f, 0x42ee, f420f);
    check_entries(gm_01_430f, 0x430f, 0x4319, {{[&] { w16(dv::current_room, 25); }, {{0x4319, removal}}}});
    // 1:43B4 with bit 0 set and bit 1 clear takes road 3, whose first store is DS:402E; with bits
    // 0 to 2 set road 2, whose first store is its arrival stream.
    const Place road_3{0, "none", "none", "store ds:402e byte"}, road_2{0, "none", "none", "store ds:0ad7 word"};
    // Two fixtures, as no run takes both roads: flags 1 lead to the entries of road 3 and flags 7
    // to those of road 2.
    check_entries(gm_01_43b4, 0x43b4, 0x4452,
                  {{[&] { w8(dv::story_flags, 1); }, {{0x43d6, road_3}, {0x43e7, road_3}}},
                   {[&] { w8(dv::story_flags, 7); }, {{0x4448, road_2}, {0x4452, road_2}}}});
    check_entries(gm_01_44ab, 0x44ab, 0x44b5,
                  {{[&] { w8(dv::record(3), 3); }, {{0x44b5, {0, "none", "none", "store ds:2c6d byte"}}}}});
    // 187 is the world x here, the scroll being unset, and it passes the position test in front of
    // this entry.
    check_entries(gm_01_48b0, 0x48b0, 0x48bf,
                  {{[&] { w16(dv::record(3) + 2, 187); }, {{0x48bf, {0, "none", "none", "store ds:1a38 word"}}}}});
}

}  // namespace
