// The responses 1:9900 to 1:9BA7: records 4 and 9 at record 4's frame 3, record 5's cue, items 6
// and 7 in room 3, record 3's start, items 0x11 and 0x12; and their entries.
#include "response_fixture.h"

using namespace test;
using namespace gm;

namespace {

using Items = std::vector<u16>;

// Pads the expected list to ten slots with 0xFFFF, the empty mark, so that a comparison with
// inventory() also covers the slots behind the last item. items({6, 7}) is 6, 7 and eight times
// 0xFFFF. A list longer than ten would be cut by the resize.
Items items(std::initializer_list<u16> v) {
    Items r(v);
    r.resize(10, 0xFFFF);
    return r;
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class FirstResponses : public ResponseMachine {};

TEST_F(FirstResponses, Record4AtFrame3) {
    // Frames 2 and 4 are the neighbours of 3. 0x83 is 3 with the top bit set, so a comparison that
    // masked that bit would wrongly accept it.
    for (u8 f : {0, 2, 4, 0x83}) {
        reset();
        w8(dv::record(4) + 1, f);
        expect_refused(gm_01_9900, "frame " + std::to_string(f));
    }
    reset();
    pattern();
    w8(dv::record(4) + 1, 3);
    // Both words are read before the run, so that the expected stores can be sums on whatever the
    // memory holds by then. The casts keep those sums at 16 bits, as a word in memory wraps.
    const u16 w = r16(0x35E7), score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_9900, "frame 3"); },
                  cat({C(4, 0, 0x9A59, -1, 10),
                       C(4, 2, 0x9A64, -1, 10),
                       {B(0x35E4, 10)},
                       {W(0x35E7, static_cast<u16>(w + 27)), B(0x3611, 42), B(dv::record(9), 1)},
                       T(210, 157),
                       A(0x9A14, 0x9A26),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:9900");
    EXPECT_EQ(Scripted::walks, (std::vector<u16>{dv::target_next})) << "the walk to scripted_target";
    // A second use adds again.
    expect_accepted(gm_01_9900, "again");
    // Two uses add 27 each, which makes 54. The frame is not set again in between, so this also
    // shows that the first use leaves the condition for the second one standing.
    EXPECT_EQ(r16(0x35E7), static_cast<u16>(w + 54));
    EXPECT_EQ(r16(dv::score), static_cast<u16>(score + 10));
}

TEST_F(FirstResponses, CueForRecord5) {
    pattern();
    const u16 w = r16(0x35EE), score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_9954, "1:9954"); },
                  cat({{B(0x35ED, 16), W(0x35EE, static_cast<u16>(w + 17))},
                       T(55, 156),
                       A(0x9A2C, 0x9A46),
                       Q(dv::cues, 5, 0x0215, 0x9A6C, 0x9A73),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:9954");
    // BX is part of the result here: the response leaves the address of the cue in it, and the pin
    // for 1:9976 below lists BX among the registers set.
    EXPECT_EQ(static_cast<u16>(BX), dv::cues) << "the cue written through BX";
    expect_accepted(gm_01_9954, "again");
    EXPECT_EQ(r16(0x35EE), static_cast<u16>(w + 34));
}

TEST_F(FirstResponses, Items6And7InRoom3) {
    // 0x0103 has 3 in its low byte, so it is refused only if the room is compared as a whole word.
    // Rooms 2 and 4 are the neighbours on both sides.
    for (u16 room : {2, 4, 0x0103}) {
        reset();
        w16(dv::current_room, room);
        // Both items are carried, so that the room alone can be the cause of the refusal.
        set_inventory({6, 7});
        expect_refused(gm_01_9994, "room " + std::to_string(room));
        EXPECT_EQ(inventory(), items({6, 7}));
    }
    reset();
    pattern();
    w16(dv::current_room, 3);
    // The two items stand apart, with others before and between them. Their removal must close
    // both gaps and keep the order of the rest: 5, 6, 8, 7 becomes 5, 8.
    set_inventory({5, 6, 8, 7});
    // The player's position is expected again in record 2, x at +2 and y at +4. Two unusual words
    // make a swapped or constant value show.
    place(1, 0x1234, 0x00AB);
    const u16 score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_9994, "room 3"); },
                  cat({{W(dv::record(2) + 2, 0x1234), W(dv::record(2) + 4, 0x00AB)},
                       C(2, 0, 0x9A91, 0, 7, 2),
                       C(2, 1, 0x9A95, 0, 7, 2),
                       C(2, 2, 0x9A9B, 0, 7, 2),
                       C(19, 0, 0x9BC8, 0, 7, 2),
                       C(19, 1, 0x9BCC, 0, 7, 2),
                       C(19, 2, 0x9BCE, 0, 7, 2),
                       C(1, 0, 0x9A78),
                       C(1, 1, 0x9A87),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:9994");
    EXPECT_EQ(inventory(), items({5, 8}));
    // The accept response starts the player's new streams from their first byte.
    EXPECT_EQ(channel(1, 0), (Channel{0x9A78, 0, 1, 2}));
}

TEST_F(FirstResponses, Record3Starts) {
    reset();
    expect_refused(gm_01_9a48, "state 0");
    // Any state but 0 will do. 0x80 is negative as a signed byte and 3 is not 1, so neither a sign
    // test nor a comparison with 1 would pass all three rounds.
    for (u8 st : {1, 3, 0x80}) {
        reset();
        pattern();
        w8(dv::record(3), st);
        // Chosen so that both target sums wrap at 16 bits: x is 10 - 16 = -6, stored as 0xFFFA,
        // and y is 0xFFF0 + 24 = 0x10008, stored as 8.
        place(3, 10, 0xFFF0);
        const u16 score = r16(dv::score);
        expect_stores([&] { expect_accepted(gm_01_9a48, "state " + std::to_string(st)); },
                      cat({C(3, 0, 0x9B21, 0, 15),
                           C(3, 1, 0x9B26, 0, 15),
                           C(3, 2, 0x9B2B, 0, 15),
                           T(static_cast<u16>(10 - 16), static_cast<u16>(0xFFF0 + 24)),
                           A(0x9AA1, 0x9AB2),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      "1:9A48");
    }
}

TEST_F(FirstResponses, Item11) {
    pattern();
    set_inventory({0x11, 0x12});
    // The target comes from record 7's position: 300 + 12 = 312 and 100 + 52 = 152.
    place(7, 300, 100);
    const u16 score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_9aa8, "1:9AA8"); },
                  cat({{B(dv::record(12), 1)},
                       C(12, 0, 0x9B35, 0, 1, 2),
                       C(12, 1, 0x9B50, 0, 1, 1),
                       C(9, 0, 0x1A2E, 0, 58, 1),
                       C(10, 0, 0x1A2E, 0, 50, 1),
                       {B(dv::record(13), 0)},
                       C(7, 1, 0x9B85, 0, 50, 1),
                       C(7, 2, 0x9B8F, 0, 50, 1),
                       C(8, 1, 0x9B85, 8, 64, 1),
                       C(8, 2, 0x9B8F, 8, 64, 1),
                       T(312, 152),
                       A(0x9ABC, 0x9AD6),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:9AA8");
    EXPECT_EQ(inventory(), items({0x12}));
}

TEST_F(FirstResponses, Item12) {
    pattern();
    set_inventory({0x12});
    // The x is -16 as a signed word, so -16 + 38 gives the target 22 through a 16-bit wrap. The y
    // is 20 + 40 = 60.
    place(16, 0xFFF0, 20);
    const u16 score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_9b86, "1:9B86"); },
                  cat({{W(dv::scroll_left_limit, 160), W(dv::record(12) + 14, 0x040B)},
                       T(22, 60),
                       A(0x99C8),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:9B86");
    EXPECT_EQ(inventory(), items({}));
}

// Entries that take a register: each stores what it is given.
TEST_F(FirstResponses, EntriesStoreTheRegistersTheyAreGiven) {
    struct Case {
        fn entry;
        u16 ax;
        std::vector<Store> stores;
    };
    // The values in AX are ones the heads would not work out from a reset position, so finding
    // them in target_y shows that the entry took the register. No store of target_x is listed,
    // since both entries start behind it.
    const Case cases[] = {
        {gm_01_9a91, 0x4321, cat({{W(dv::target_y, 0x4321)}, A(0x9AA1, 0x9AB2)})},
        {gm_01_9ba7, 0x0777, cat({{W(dv::target_y, 0x0777)}, A(0x99C8)})},
    };
    for (const Case& c : cases) {
        reset();
        pattern();
        const u16 score = r16(dv::score);
        std::vector<Store> st = c.stores;
        // The score is only known once the memory has been filled for this round, so its store is
        // added here to a copy of the case's list.
        st.push_back(W(dv::score, static_cast<u16>(score + 5)));
        expect_stores([&] { expect_accepted(c.entry, "entry", c.ax); }, st, "entry");
    }
}

TEST_F(FirstResponses, EntriesEndAsTheHeadRun) {
    // A response runs in the panel's call and pushes nothing before its entries.
    auto P = [](u16 label, const char* takes, const char* sets, const char* first) {
        // Builds the pin for one label: the registers it takes with their values, the registers it
        // sets, and the first store or call expected from there on.
        return Pin{label, {0, takes, sets, first}};
    };
    check_entries(gm_01_9900, {{[&] { w8(dv::record(4) + 1, 3); }, {P(0x990a, "none", "none", "store ds:2c9e word")}}});
    check_entries(
        gm_01_9954,
        {{[] {}, {P(0x995e, "none", "none", "store ds:1a38 word"), P(0x9976, "none", "BX", "store ds:009c word")}}});
    check_entries(gm_01_9994,
                  {{[&] {
                        w16(dv::current_room, 3);
                        set_inventory({6, 9, 7});
                        place(1, 50, 60);
                    },
                    {P(0x999e, "none", "AX", "call 88f3 AX=0006"), P(0x99cb, "none", "none", "store ds:2c61 word")}}});
    check_entries(gm_01_9a48,
                  {{[&] {
                        // The state must not be 0 or the response is refused before it reaches its
                        // labels. Record 3's y of 120 gives the AX pinned at 1:9A91: 120 + 24 =
                        // 144 = 0x90.
                        w8(dv::record(3), 1);
                        place(3, 100, 120);
                    },
                    {P(0x9a52, "none", "none", "store ds:2c7d word"), P(0x9a78, "none", "none", "store ds:2c89 byte"),
                     P(0x9a91, "AX=0090", "none", "store ds:1a3a word")}}});
    check_entries(
        gm_01_9aa8,
        {{[&] { set_inventory({0x11}); },
          {P(0x9b12, "none", "none", "store ds:2d08 byte"), P(0x9b21, "none", "none", "store ds:2d0b word")}}});
    // Record 16's y of 80 gives the pinned AX: 80 + 40 = 120 = 0x78.
    check_entries(gm_01_9b86, {{[&] { place(16, 70, 80); }, {P(0x9ba7, "AX=0078", "none", "store ds:1a3a word")}}});
    // The list holds the six heads run above, not the labels pinned inside them.
    expect_entries_covered(0x9900, 0x9BB7, {0x9900, 0x9954, 0x9994, 0x9a48, 0x9aa8, 0x9b86});
}

}  // namespace
