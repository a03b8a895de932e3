// The event-zone handler 1:53B4: every id's event, the frame sets of ids 9 and 10, the ids
// without an event, and the routine's entries.
#include <set>

#include "interaction_fixture.h"

using namespace test;
using namespace gm;

namespace {

// Runs the event handler with a chosen id and checks the words, flags and animation channels it
// leaves in the data segment. The fixture seeds the state with marker values before a run, so an
// untouched field can be told from one written with a default. Walking, stopping and idle ids are
// driven through the handler's head, while the later tests also enter the routine at inner
// offsets. The last test compares such entries with a run from the head and then walks the
// function table, so that an inner entry without a case fails.
class EventZone : public InteractionMachine {
protected:
    void prepare() {
        reset();
        w8(dv::walk_enabled, 1);
        w8(dv::panel_enabled, 1);
        w8(dv::zones_enabled, 1);
        // The sixes are markers: a stop turns them into 0, 1, 2 and keeps stream 0x1111, while an
        // entry that only stores streams leaves them at 6.
        for (int c = 0; c < 3; ++c) set_channel(1, c, {0x1111, 6, 6, 6});
        w16(dv::record(1) + 2, 100);  // the player on the screen
        w16(dv::record(1) + 4, 100);
        w16(dv::record(1) + 6, 16);
        w16(dv::record(1) + 8, 32);
        w16(dv::record(2) + 2, 60);
        w16(dv::record(2) + 4, 70);
        set_channel(0, 0, {0x5555, 5, 5, 5});
        // A non-zero frame, so that a test expecting 0 proves the event wrote it.
        w8(dv::record(0) + 1, 9);
    }
    void event(u8 id) {
        // The high byte is deliberately non-zero: the event must be chosen by BL alone, as id 3
        // arrives here as 0x1203.
        BX = 0x1200 | id;
        call(gm_01_53b4, 0x0ACB);
    }
    using Sounds = std::vector<std::pair<u8, u16>>;
};

TEST_F(EventZone, WalkingEvents) {
    struct Case {
        u8 id;
        u16 x, y, a0, a1, a2;
    };
    for (const Case& c : {Case{0, 100, 122, 0x93DC, 0x944D, 0x94B9}, Case{1, 183, 96, 0x9525, 0x9584, 0x95DC},
                          Case{2, 4, 190, 0x93A0, 0x0A0A, 0x0A0A}, Case{4, 80, 120, 0x93A4, 0x93AE, 0x93B7}}) {
        prepare();
        // Seeds the two later arrival words with a marker. Event 2 expects 0x0A0A back in both,
        // which shows that it sets only the first one.
        w16(dv::arrival1, 0x0A0A);
        w16(dv::arrival2, 0x0A0A);
        event(c.id);
        EXPECT_EQ(r16(dv::target_x), c.x) << int(c.id);
        EXPECT_EQ(r16(dv::target_y), c.y) << int(c.id);
        EXPECT_EQ(r16(dv::arrival0), c.a0) << int(c.id);
        EXPECT_EQ(r16(dv::arrival1), c.a1) << int(c.id);
        EXPECT_EQ(r16(dv::arrival2), c.a2) << int(c.id);
        EXPECT_EQ(r16(dv::walk_target), dv::target_next) << "the accept response walks";
        EXPECT_EQ(r8(dv::zones_enabled), 0);
        EXPECT_EQ(r8(dv::record(0) + 1), 0) << "the pointer's frame";
        EXPECT_EQ(channel(0, 0).stream, 0) << "the pointer's channel idle";
        EXPECT_EQ(channel(1, 0), (Channel{0x1111, 0, 1, 2})) << "stopped by the accept response";
        // Only event 4 makes a sound, number 7 with the player's record; the other walking events
        // must leave the list empty.
        EXPECT_EQ(Neighbours::sounds, (c.id == 4 ? Sounds{{7, dv::record(1)}} : Sounds{})) << int(c.id);
        EXPECT_EQ(r8(dv::record(2) + 1), c.id == 4 ? 19 : 0);
        // Event 2 also starts streams on records 2 and 3, which the shared checks above do not
        // look at.
        if (c.id == 2) {
            EXPECT_EQ(channel(2, 0), (Channel{0x96B5, 0, 1, 2}));
            EXPECT_EQ(channel(2, 1), (Channel{0x96BC, 0, 1, 2}));
            EXPECT_EQ(channel(3, 0), (Channel{0x1A2E, 0, 1, 1}));
        }
    }
}

TEST_F(EventZone, StoppingEvents) {
    prepare();
    event(3);
    EXPECT_EQ(channel(1, 0), (Channel{0x93C0, 0, 1, 1}));
    EXPECT_EQ(channel(1, 1), (Channel{0x93CA, 0, 1, 1}));
    EXPECT_EQ(channel(1, 2), (Channel{0x93D3, 0, 1, 1}));
    EXPECT_EQ(r8(dv::zones_enabled), 0);
    EXPECT_EQ(r16(dv::walk_target), 0);
    EXPECT_EQ(channel(0, 0), (Channel{0x5555, 5, 5, 5})) << "no response's pointer: event 3 reaches no later event";
    EXPECT_TRUE(Neighbours::reached.empty());

    struct Case {
        u8 frame;
        u16 s[3];
    };
    // Frames sit on both edges of each band: 0 to 8, 9 to 17, 18 to 26, and 27 upwards. The last
    // two check that the comparison is unsigned and keeps bit 7: 0x92 is 146 and takes the fourth
    // set, where a signed reading would take the first and a masked one (18) the third.
    const Case sets[] = {
        {0, {0x9634, 0x963D, 0x9641}},  {8, {0x9634, 0x963D, 0x9641}},    {9, {0x9656, 0x965F, 0x9663}},
        {17, {0x9656, 0x965F, 0x9663}}, {18, {0x9667, 0x9670, 0x9674}},   {26, {0x9667, 0x9670, 0x9674}},
        {27, {0x9645, 0x964E, 0x9652}}, {0x92, {0x9645, 0x964E, 0x9652}}, {0x88, {0x9645, 0x964E, 0x9652}}};
    for (u8 id : {9, 10}) {
        for (const Case& c : sets) {
            prepare();
            w8(dv::record(1) + 1, c.frame);
            event(id);
            // Event 9 writes period 8 along with its streams. Event 10 writes none, so the 2 left
            // by stopping the player remains.
            const u8 period = id == 9 ? 8 : 2;
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_EQ(channel(1, ch), (Channel{c.s[ch], 0, 1, period}))
                    << "id " << int(id) << " frame " << int(c.frame);
            EXPECT_EQ(r8(dv::panel_enabled), 0);
        }
    }
    prepare();
    // Fills the channel with twos so that event 11 is seen to replace the stream, the counters and
    // the period, which becomes 50.
    set_channel(2, 0, {0x2222, 2, 2, 2});
    event(11);
    EXPECT_EQ(channel(1, 0), (Channel{0x9678, 0, 1, 2}));
    EXPECT_EQ(channel(1, 1), (Channel{0x968C, 0, 1, 2}));
    EXPECT_EQ(channel(1, 2), (Channel{0x9697, 0, 1, 2}));
    EXPECT_EQ(channel(2, 0), (Channel{0x1A2F, 0, 1, 50}));
    EXPECT_EQ(r8(dv::walk_enabled), 0);
}

// The entries inside events 9 and 10 read the player's frame themselves (or write the fourth
// set without a test) and neither stop the player nor touch the periods event 10 leaves.
TEST_F(EventZone, FrameSetEntriesWriteTheirSets) {
    const u16 sets[4][3] = {
        {0x9634, 0x963D, 0x9641}, {0x9656, 0x965F, 0x9663}, {0x9667, 0x9670, 0x9674}, {0x9645, 0x964E, 0x9652}};
    struct Case {
        fn entry;
        u8 frame;
        int set;
        u8 period;
    };
    // An entry skips the tests before it, so a low frame gets the first set still ahead: frame 0
    // gives set 1 at 5525, set 2 at 5550 and set 3 at 557b. Period 6 in the second group is the
    // seeded marker, left unwritten.
    const Case cases[] = {
        {gm_01_5525, 0, 1, 8},   {gm_01_5525, 18, 2, 8}, {gm_01_5525, 27, 3, 8}, {gm_01_5550, 0, 2, 8},
        {gm_01_5550, 27, 3, 8},  {gm_01_557b, 0, 3, 8},  {gm_01_55c1, 0, 1, 6},  {gm_01_55c1, 18, 2, 6},
        {gm_01_55c1, 27, 3, 6},  {gm_01_55dc, 0, 2, 6},  {gm_01_55dc, 27, 3, 6}, {gm_01_55f7, 0, 3, 6},
    };
    for (const Case& c : cases) {
        prepare();
        w8(dv::record(1) + 1, c.frame);
        // AL holds a stale 0xFF. An entry that trusted it instead of reading the record would pick
        // set 3 even for frame 0.
        AX = 0x00FF;
        call(c.entry, 0x0ACB);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(channel(1, ch), (Channel{sets[c.set][ch], 6, 6, c.period}))
                << "entry 1:" << std::hex << offset_of(c.entry) << " frame " << std::dec << int(c.frame);
        EXPECT_EQ(r8(dv::zones_enabled), 1);
    }
}

TEST_F(EventZone, IdsWithoutAnEventDoNothing) {
    // Covers the gap between the handled ids 4 and 9, the first ids above 11, and the largest
    // byte.
    for (int id : {5, 6, 7, 8, 12, 13, 100, 255}) {
        prepare();
        // Cleared after the preparation, so that only calls made by the event itself can fail the
        // check below.
        Neighbours::calls.clear();
        EXPECT_TRUE(writes_of([&] { event(static_cast<u8>(id)); }).empty()) << id;
        EXPECT_TRUE(Neighbours::calls.empty()) << id;
        EXPECT_EQ(r8(dv::zones_enabled), 1) << id;
    }
}

TEST_F(EventZone, EntriesEndAsTheHeadRun) {
    struct Fixture {
        u8 id, frame;
        std::vector<Pin> labels;
    };
    // Events 9 and 10 with the player at frame 30: each test of the frame re-reads it, and the
    // last set's first stream word is the first store.
    const Place reread{0, "none", "AL", "store ds:2c3b word"}, last_set{0, "none", "none", "store ds:2c3b word"};
    // The entries at a test take the id in AL: ids 1 and 2 set their walk or the companion's
    // streams first, id 3 stops the player; with id 3 the later tests fall through to the return.
    const Place passed{0, "AL=03", "none", "none"};
    // Frame 30 is past the last limit of 27, so the head run of events 9 and 10 goes through every
    // frame test and reaches the last set; a frame such as 0 would leave at the first set and
    // never pass the later labels.
    const std::vector<Fixture> fixtures = {
        {1, 0, {{0x53e9, {0, "AL=01", "none", "store ds:1a38 word"}}}},
        {2, 0, {{0x541c, {0, "AL=02", "none", "store ds:2c5c word"}}}},
        {3, 0, {{0x5482, {0, "AL=03", "none", "call 8822"}}, {0x54f0, passed}, {0x559f, passed}, {0x560b, passed}}},
        {9, 30, {{0x54f7, {0, "none", "none", "call 8822"}}, {0x5525, reread}, {0x5550, reread}, {0x557b, last_set}}},
        {10, 30, {{0x55c1, reread}, {0x55dc, reread}, {0x55f7, last_set}}},
        // Id 11 reaches its own test: the entry there stops the player, where the return
        // before it would make no call.
        {11, 0, {{0x560b, {0, "AL=0b", "none", "call 8822"}}}},
    };
    // A set, because 560b is pinned twice, for ids 3 and 11.
    std::set<u16> covered;
    for (const Fixture& f : fixtures) {
        EntryEquivalence eq(
            [&] {
                prepare();
                w8(dv::record(1) + 1, f.frame);
                BX = f.id;
            },
            [&] { call(gm_01_53b4, 0x0ACB); });
        std::vector<EntryCase> cases;
        for (const Pin& p : f.labels) {
            cases.push_back({p.label, find_fn(p.label), 1, {}, p.place});
            covered.insert(p.label);
        }
        eq.check(cases);
    }
    for (int i = 0; i < gm_nfuncs; ++i) {
        const u16 at = static_cast<u16>(gm_functab[i].addr);
        // The head itself is excluded and 560b included. A function added to the table inside this
        // range needs a pin above, or this check fails.
        if (at > 0x53b4 && at <= 0x560b) {
            EXPECT_TRUE(covered.count(at)) << "entry 1:" << std::hex << at << " unchecked";
        }
    }
}

}  // namespace
