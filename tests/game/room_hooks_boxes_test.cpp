// The hooks 1:C5E0 to 1:CFBE: blocking boxes on figures, the item-gated and the companion's
// starts, the entrance and spawner, the frame-2 box, the drift with its wrap, the take-overs,
// the joint animation, the entry streams, the scroll stop, the group wrap and the clamp; each
// routine's entries against its head's run.
#include <algorithm>
#include <functional>
#include <string>

#include "room_hooks_fixture.h"

using namespace test;
using namespace gm;

namespace {

using hk::rec;

// Fixture for the hooks whose outcome turns on carried items, figures' positions or frames. It
// adds inventory helpers to the machine of HookMachine, where a test writes memory first, runs a
// hook from its head with pass or from an inner entry with enter, and then reads the memory back.
class Boxes : public HookMachine {
protected:
    // Fills the ten inventory words with 0xFFFF, the value that the tests below expect in a slot
    // without an item.
    void empty_inventory() {
        for (int i = 0; i < 10; ++i) set16(static_cast<u16>(hk::inventory + 2 * i), 0xFFFF);
    }
    // Empties the slots first, so what an earlier call left cannot count as carried, then fills
    // them from the front in list order. An empty list leaves ten empty slots. The list must hold
    // ten items at most, since nothing here stops at the last slot.
    void carry(std::initializer_list<u16> items) {
        empty_inventory();
        u16 at = hk::inventory;
        // The comma keeps the write and the step in one loop body; as two statements without
        // braces, the step would run once after the loop and each item would land in the first
        // slot.
        for (u16 i : items) set16(at, i), at += 2;
    }
    // Returns the ten words in slot order, empty ones included, so a comparison also notices a
    // changed order or a gap left between items.
    std::vector<u16> inventory() const {
        std::vector<u16> v;
        for (int i = 0; i < 10; ++i) v.push_back(w16(static_cast<u16>(hk::inventory + 2 * i)));
        return v;
    }
};

// ---- 1:C5E0, 1:C714, 1:C737 ----

TEST_F(Boxes, ItemGateBoxesByPlayerSideAndRecord3) {
    // One state of the three figures that can give a box. s2, s3 and s4 are the state bytes of the
    // companion, record 3 and record 4; of the values used here, 1 makes a figure count, while 0
    // and 2 do not.
    struct Case {
        const char* what;
        s16 world_x;
        u8 s2, s3, s4;
        s16 y3;  // record 3's y: its foot line y + 30 against the player's y 100 + 5 + height 40
        // The corners come as x1, y1, x2, y2 in world coordinates. The companion gives 40 + 64 =
        // 104 to 104 + 30 = 134, with its bottom at 50 + 40 = 90. Record 3 gives 10 + 64 = 74; its
        // wide box ends at 74 + 16 = 90, its narrow one at 74 + 4 = 78.
        std::vector<u16> rect;
    };
    // scroll_x 64; the companion at (40, 50) 30 x 40, record 4 at (60, 70) 20 x 30, record 3 at
    // x 10, 16 x 30.
    const Case cases[] = {
        {"companion, world x 250", 250, 1, 0, 1, 0, {104, 0, 134, 90}},
        {"record 4, world x 251", 251, 1, 0, 1, 0, {124, 85, 144, 100}},
        {"neither active", 250, 2, 0, 1, 0, {0, 0, 0, 0}},
        {"record 3 level with the player: the narrow box", 250, 1, 1, 0, 115, {74, 0, 78, 144}},
        {"record 3 one lower: its whole width to the bottom", 250, 0, 1, 0, 116, {74, 136, 90, 199}},
        {"the narrow box keeps record 4's y1", 300, 0, 1, 1, 115, {74, 85, 78, 144}},
    };
    // Record 3 comes last and writes over the box of the other two. Its narrow form leaves y1 as
    // it was, which is why the last case shows record 4's 85 together with record 3's x1, x2 and
    // y2.
    for (const Case& c : cases) {
        image();
        set16(hk::scroll_x, 64);
        // Column 9 is the first one at which the item gate stays shut, as the next test shows, so
        // these cases exercise the boxes alone.
        set8(hk::scroll_column, 9);
        // The hook works in world x, so the screen x stored for the player is the case's value
        // less the scroll of 64: world 250 becomes 186.
        put(hk::player, static_cast<s16>(c.world_x - 64), 100, 20, 40);
        set8(hk::companion, c.s2);
        put(hk::companion, 40, 50, 30, 40);
        set8(rec(4), c.s4);
        put(rec(4), 60, 70, 20, 30);
        set8(rec(3), c.s3);
        put(rec(3), 10, c.y3, 16, 30);
        pass(gm_01_c5e0, 0xc5e0);
        EXPECT_EQ(rect(), c.rect) << c.what;
    }
}

// The gate opens with all four items in whatever order and a scroll column of 8 or less. It then
// starts the three channels of record 3 but leaves the record's state byte at 0.
TEST_F(Boxes, ItemGateStartsRecord3WithFourItems) {
    struct Case {
        u8 column;
        std::vector<u16> items;
        bool starts;
    };
    // The column is taken as a signed byte: 0x80 is -128 and so lies below 9. The third case lacks
    // 0x73, the fourth has all the items but is one column too far.
    const Case cases[] = {{8, {0x73, 0x78, 0x77, 0x79}, true},
                          {0x80, {0x79, 0x77, 0x78, 0x73}, true},
                          {8, {0x79, 0x77, 0x78}, false},
                          {9, {0x79, 0x77, 0x78, 0x73}, false}};
    for (const Case& c : cases) {
        image();
        set8(hk::scroll_column, c.column);
        empty_inventory();
        for (size_t i = 0; i < c.items.size(); ++i) set16(static_cast<u16>(hk::inventory + 2 * i), c.items[i]);
        pass(gm_01_c5e0, 0xc5e0);
        // The whole channel is compared, not just its stream word, so a start with other counters
        // would count as no start.
        EXPECT_EQ(ch(rec(3) + hk::ch0) == (Ch{0xB181, 0, 1, 2}), c.starts) << int(c.column);
        if (c.starts) {
            EXPECT_EQ(ch(rec(3) + hk::ch1), (Ch{0xB18D, 0, 1, 2}));
            EXPECT_EQ(ch(rec(3) + hk::ch2), (Ch{0xB197, 0, 1, 2}));
            EXPECT_EQ(b8(rec(3)), 0);  // its state is not written
        }
    }
    // The item entries test from their item on; 1:C675 starts without a test.
    struct Entry {
        // An inner entry of the item chain, and whether it starts record 3 when 0x73 is the one
        // item carried.
        fn f;
        bool starts;
    };
    // The chain asks for 0x73 last. Entered at 1:C66A, that item alone is enough; entered one test
    // earlier, at 1:C65F, the run still wants an item that is not there and ends without a start.
    for (const Entry& e : {Entry{gm_01_c66a, true}, Entry{gm_01_c65f, false}, Entry{gm_01_c675, true}}) {
        image();
        carry({0x73});
        enter(e.f);
        EXPECT_EQ(w16(rec(3) + hk::ch0) == 0xB181, e.starts);
    }
}

// The frame byte is compared whole: 0x93 is 19 with the top bit set and still gets the box. With
// scroll 32 the box runs from 40 + 32 = 72 to 72 + 30 = 102 and down to 50 + 40 = 90.
TEST_F(Boxes, CompanionBoxUnlessFrame19) {
    for (u8 frame : {u8{19}, u8{0x93}, u8{4}}) {
        image();
        set16(hk::scroll_x, 32);
        set8(hk::companion + hk::frame, frame);
        put(hk::companion, 40, 50, 30, 40);
        pass(gm_01_c714, 0xc714);
        EXPECT_EQ(rect(), frame == 19 ? (std::vector<u16>{0, 0, 0, 0}) : (std::vector<u16>{72, 0, 102, 90}))
            << int(frame);
    }
}

// The area is x 65 to 200, both included, and y from 110 on, and the companion's channel 0 must be
// idle.
TEST_F(Boxes, CompanionStartInItsArea) {
    struct Case {
        s16 x, y;
        u16 stream;
        bool starts;
    };
    // Each x limit appears with its neighbour just outside. As an unsigned word -3 is 65533, above
    // 110, so that case starts. The last case is well inside the area and fails only on the stream
    // 0x4000 already running in channel 0.
    const Case cases[] = {{65, 110, 0, true},   {200, 110, 0, true},      {64, 110, 0, false},
                          {201, 110, 0, false}, {100, 109, 0, false},     {-5, 150, 0, false},
                          {100, -3, 0, true},   {100, 150, 0x4000, false}};  // y unsigned: -3 is large
    for (const Case& c : cases) {
        image();
        put(hk::player, c.x, c.y, 20, 40);
        set16(hk::companion + hk::ch0, c.stream);
        pass(gm_01_c737, 0xc737);
        EXPECT_EQ(w16(hk::companion + hk::ch0) == 0xB19C, c.starts) << c.x << "," << c.y;
        if (c.starts) {
            EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0xB19C, 0, 1, 1}));
            EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{0xB1A8, 0, 1, 1}));
            EXPECT_EQ(ch(hk::companion + hk::ch2), (Ch{0xB1B2, 0, 1, 1}));
        }
    }
}

// ---- 1:C794 the entrance and the spawner ----

TEST_F(Boxes, EntranceFromTheSideAwayFromThePlayer) {
    // The entrance needs the companion's state at 0, item 0x6F or 0x70 in the inventory, and a
    // player left of world x 320 or at 600 and beyond. Either item works on either side.
    struct Case {
        const char* what;
        s16 world_x;
        u8 state;
        std::vector<u16> items;
        int side;  // 0 none, -1 left (player left), 1 right
    };
    // The limits are tried one apart: 319 enters and 320 does not, 599 does not and 600 does.
    // World x -4 is 65532 unsigned, so it counts as past 600 and gives the right-hand side.
    const Case cases[] = {
        {"world x 319", 319, 0, {0x6F}, -1},
        {"world x 320", 320, 0, {0x6F}, 0},
        {"world x 599", 599, 0, {0x70}, 0},
        {"world x 600", 600, 0, {0x70}, 1},
        {"negative: large unsigned", -4, 0, {0x6F}, 1},
        {"both items", 100, 0, {0x70, 0x6F, 5}, -1},
        {"no item", 100, 0, {5}, 0},
        {"the companion present", 100, 3, {0x6F}, 0},
    };
    for (const Case& c : cases) {
        image();
        set16(hk::scroll_x, 64);
        put(hk::player, static_cast<s16>(c.world_x - 64), 90, 20, 40);
        set8(hk::companion, c.state);
        carry({});
        // Written slot by slot because carry takes an initializer list and the case holds a
        // vector; the carry call before has emptied the slots behind these.
        for (size_t i = 0; i < c.items.size(); ++i) set16(static_cast<u16>(hk::inventory + 2 * i), c.items[i]);
        // Taken before the pass, so that a refused entrance can be shown to use up no item.
        const std::vector<u16> before = inventory();
        // The script supplies the results of the random draws, while draws records the range asked
        // for each time. The first result, 1, picks the second height, hence the range of 30 in
        // the fourth draw.
        script = {1, 2, 0, 7};
        pass(gm_01_c794, 0xc794);
        // This holds for refused and successful entrances alike, because the spawner runs in the
        // same pass after either outcome.
        EXPECT_EQ(draws, (std::vector<u16>{3, 3, 280, 30})) << c.what;
        if (!c.side) {
            EXPECT_EQ(inventory(), before) << c.what;
            EXPECT_EQ(b8(hk::companion), c.state) << c.what;
            continue;
        }
        // Builds the inventory expected afterwards: both entrance items go, even if one would have
        // done, and the rest close up to the front. {0x70, 0x6F, 5} becomes 5 followed by nine
        // empty slots.
        std::vector<u16> left;
        for (u16 i : c.items)
            if (i != 0x6F && i != 0x70) left.push_back(i);
        left.resize(10, 0xFFFF);
        EXPECT_EQ(inventory(), left) << c.what;
        EXPECT_EQ(b8(hk::companion), 3);
        // The positions are the two world limits less the scroll of 64: 320 - 64 = 256 when the
        // player is on the left, 600 - 64 = 536 when on the right.
        EXPECT_EQ(w16(hk::companion + hk::x), c.side < 0 ? 256 : 536) << c.what;
        EXPECT_EQ(w16(hk::companion + hk::y), 120);
        EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{static_cast<u16>(c.side < 0 ? 0xB227 : 0xB1BC), 0, 1, 1}));
        EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{static_cast<u16>(c.side < 0 ? 0xB245 : 0xB1DA), 0, 1, 1}));
        EXPECT_EQ(ch(hk::companion + hk::ch2), (Ch{0xB201, 0, 1, 1}));
        EXPECT_EQ(b8(0x461F), 1);
        // The two sides differ in the top bit of this byte: 0x1F with 0x80 added is 0x9F.
        EXPECT_EQ(b8(0x4620), c.side < 0 ? 0x9F : 0x1F);
        EXPECT_EQ(w16(0x4621), c.side < 0 ? 449 : 471);
        EXPECT_EQ(w16(0x4623), 126);
    }
}

// Four draws shape a spawn: r below 3, s below 3, x below 280, and y below a height that depends
// on r.
TEST_F(Boxes, SpawnerEveryPass) {
    struct Case {
        u16 r, s, x, y;
        u16 tmpl;
        u8 frame;
        s16 sx, sy;
        u16 h;
    };
    // scroll_x 64: the template's x is the world x 40 + draw less 64.
    const Case cases[] = {{0, 0, 0, 0, 0xB26C, 51, -24, -15, 15},
                          {1, 2, 279, 29, 0xB275, 56, 255, -1, 30},
                          {2, 1, 10, 0, 0xB27E, 58, -14, -45, 45}};
    for (const Case& c : cases) {
        image();
        // With the companion present the entrance is refused, so the pass shows the spawner by
        // itself.
        set8(hk::companion, 1);
        set16(hk::scroll_x, 64);
        script = {c.r, c.s, c.x, c.y};
        pass(gm_01_c794, 0xc794);
        EXPECT_EQ(draws, (std::vector<u16>{3, 3, 280, c.h}));
        // ASSERT rather than EXPECT, because the checks that follow index spawns[0], which must
        // exist.
        ASSERT_EQ(spawns.size(), 1u);
        EXPECT_EQ(spawns[0].tmpl, c.tmpl);
        EXPECT_EQ(spawns[0].frame, c.frame);
        EXPECT_EQ(static_cast<s16>(spawns[0].x), c.sx);
        EXPECT_EQ(static_cast<s16>(spawns[0].y), c.sy);
    }
    // A refused spawn: the template is written and the four numbers drawn all the same.
    image();
    set8(hk::companion, 1);
    // Occupies the records, so the spawner finds no free one. The draws are still made, which
    // keeps the sequence of random numbers the same whether or not a spawn succeeds.
    fill_records();
    pass(gm_01_c794, 0xc794);
    EXPECT_EQ(draws.size(), 4u);
    EXPECT_EQ(spawns_made(), 0);
}

// ---- 1:C8B1 the frame-2 box ----

TEST_F(Boxes, FrameTwoBox) {
    // f2 is the companion's frame and f3 record 3's. Both at 2 give one fixed box, just one of
    // them at 2 gives another, whichever it is.
    struct Case {
        u8 f2, f3;
        std::vector<u16> rect;
    };
    // 0x82 is frame 2 with the top bit set; it does not count as 2, since the whole byte is
    // compared.
    const Case cases[] = {{2, 2, {151, 159, 186, 165}},
                          {2, 5, {154, 135, 182, 159}},
                          {5, 2, {154, 135, 182, 159}},
                          {0x82, 0x82, {0, 0, 0, 0}},
                          {0, 1, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        image();
        set8(hk::companion + hk::frame, c.f2);
        set8(rec(3) + hk::frame, c.f3);
        pass(gm_01_c8b1, 0xc8b1);
        EXPECT_EQ(rect(), c.rect) << int(c.f2) << " " << int(c.f3);
        EXPECT_EQ(b8(hk::block_id), 0);
    }
}

// ---- 1:C8F9 the drift ----

class Drift : public HookMachine {
protected:
    // Sets up a pass of the drift. The history word at offset 18 steers the player and the one at
    // offset 4 steers records 3 to 6, so a test can move one and hold the other still with 150.
    // The remaining values are those under which a strong enough pull stops the player.
    void drift(s16 old_x, s16 recent_x) {
        image();
        set16(hk::history + 18, static_cast<u16>(old_x));
        set16(hk::history + 4, static_cast<u16>(recent_x));
        set8(hk::player_bank, 0xFF);
        put(hk::player, 150, 100, 20, 40);
        set16(hk::walk_steps, 5);
        set16(hk::walk_target, 0x1A36);
        // Non-zero streams, so that a stop, which clears all three, can be told from channels that
        // were idle from the start.
        for (u16 c : {hk::ch0, hk::ch1, hk::ch2}) set16(hk::player + c, 0x3000);
        for (int r = 3; r <= 6; ++r) set16(rec(r) + hk::x, 100);
    }
    void drift_pass() { pass(gm_01_c8f9, 0xc8f9); }
    // drift() starts these two words at 5 and 0x3000, so both read 0 only if the pass has cleared
    // them.
    static bool stopped() { return w16(hk::walk_steps) == 0 && w16(hk::player + hk::ch1) == 0; }
};

// The player moves against the old word by a tenth of its distance from 150, cut toward zero: 190
// gives 40 / 10 = 4 and x 146, 189 gives 3 and x 147, and 141 or 159 give 0.
TEST_F(Drift, ThePlayersPullAndItsStop) {
    struct Case {
        s16 old_x;
        u8 frame, bank;
        u16 stream;
        s16 x_after;
        bool stop;
        u8 frame_after;
    };
    // The move happens in all cases; the stop needs more. A pull of 4 must meet a frame without
    // the top bit, a pull of -4 one with it. Frame 9, bank 20 or stream 0x9808 prevents the stop.
    // The new frame is 0 with the old top bit kept, so 0x85 becomes 0x80.
    const Case cases[] = {
        {190, 5, 0xFF, 0x3000, 146, true, 0},  {189, 5, 0xFF, 0x3000, 147, false, 5},
        {190, 9, 0xFF, 0x3000, 146, false, 9}, {110, 0x85, 0xFF, 0x3000, 154, true, 0x80},
        {110, 5, 0xFF, 0x3000, 154, false, 5}, {190, 0x85, 0xFF, 0x3000, 146, false, 0x85},
        {190, 5, 20, 0x3000, 146, false, 5},   {190, 5, 0xFF, 0x9808, 146, false, 5},
        {141, 5, 0xFF, 0x3000, 150, false, 5}, {159, 5, 0xFF, 0x3000, 150, false, 5},
    };
    for (const Case& c : cases) {
        drift(c.old_x, 150);
        set8(hk::player + hk::frame, c.frame);
        set8(hk::player_bank, c.bank);
        // This must follow drift(), which gives channel 0 its usual 0x3000.
        set16(hk::player + hk::ch0, c.stream);
        drift_pass();
        EXPECT_EQ(s16at(hk::player + hk::x), c.x_after) << c.old_x << " " << int(c.frame);
        EXPECT_EQ(stopped(), c.stop) << c.old_x << " " << int(c.frame);
        EXPECT_EQ(b8(hk::player + hk::frame), c.frame_after) << c.old_x << " " << int(c.frame);
        if (c.stop) {
            EXPECT_EQ(w16(hk::walk_target), 0);
            EXPECT_EQ(w16(hk::player + hk::ch0), 0);
            EXPECT_EQ(w16(hk::player + hk::ch2), 0);
        }
    }
}

// With the recent word at 150 there is no pull: 481 wraps to -119 and -160 to 440, 480 and -159
// stay; a wrapped record gets a new frame, y in its strip and x motion.
TEST_F(Drift, RecordsWrapOutsideTheBand) {
    drift(150, 150);
    // Two values just outside the band and the two on its edges. A wrap shifts by 600: 481 - 600 =
    // -119 and -160 + 600 = 440.
    const s16 xs[4] = {481, -160, 480, -159};
    for (int r = 3; r <= 6; ++r) {
        set16(rec(r) + hk::x, static_cast<u16>(xs[r - 3]));
        // 77 and 777 lie outside what a wrap can produce, so records 5 and 6 show that they were
        // left alone.
        set8(rec(r) + hk::frame, 77);
        set16(rec(r) + hk::y, 777);
    }
    // A wrapped record draws three numbers, below 3, 50 and 2. Record 3 gets frame 4 + 2 = 6, y -5
    // + 49 = 44 and stream 0xB2E0 + 2 * 1; record 4 draws zeros and gets frame 4, y 45 and 0xB2E0.
    // Records that stay draw nothing, so six numbers are enough.
    script = {2, 49, 1, 0, 0, 0};
    drift_pass();
    EXPECT_EQ(s16at(rec(3) + hk::x), -119);
    EXPECT_EQ(s16at(rec(4) + hk::x), 440);
    EXPECT_EQ(s16at(rec(5) + hk::x), 480);
    EXPECT_EQ(s16at(rec(6) + hk::x), -159);
    EXPECT_EQ(draws, (std::vector<u16>{3, 50, 2, 3, 50, 2}));
    EXPECT_EQ(b8(rec(3) + hk::frame), 6);
    EXPECT_EQ(s16at(rec(3) + hk::y), 44);
    EXPECT_EQ(ch(rec(3) + hk::ch1), (Ch{0xB2E2, 0, 1, 1}));
    EXPECT_EQ(b8(rec(4) + hk::frame), 4);
    EXPECT_EQ(s16at(rec(4) + hk::y), 45);
    EXPECT_EQ(ch(rec(4) + hk::ch1), (Ch{0xB2E0, 0, 1, 1}));
    for (int r : {5, 6}) {
        EXPECT_EQ(b8(rec(r) + hk::frame), 77);
        EXPECT_EQ(w16(rec(r) + hk::y), 777);
    }
}

// The same tenth of the distance applies here: (250 - 150) / 10 = 10 takes x from 100 to 90, and
// (60 - 150) / 10 = -9 takes it to 109. The player stays at 150 because the old word is 150.
TEST_F(Drift, RecordsMoveByTheRecentWord) {
    drift(150, 250);  // pull 10
    drift_pass();
    for (int r = 3; r <= 6; ++r) EXPECT_EQ(w16(rec(r) + hk::x), 90) << r;
    EXPECT_EQ(w16(hk::player + hk::x), 150);
    drift(150, 60);  // pull -9
    drift_pass();
    for (int r = 3; r <= 6; ++r) EXPECT_EQ(w16(rec(r) + hk::x), 109) << r;
    // The strips: y base -5, 45, 95, 145; 1:CA50 wraps record 5 from its subtraction on.
    drift(150, 150);
    set16(rec(5) + hk::x, 500);
    set16(rec(6) + hk::x, 700);
    // Three numbers for record 5 and three for record 6, giving y 95 + 0 = 95 and 145 + 49 = 194.
    // Record 3 is passed over by this entry and keeps x 100.
    script = {0, 0, 0, 1, 49, 1};
    enter(gm_01_ca50);
    EXPECT_EQ(s16at(rec(5) + hk::x), -100);
    EXPECT_EQ(s16at(rec(5) + hk::y), 95);
    EXPECT_EQ(s16at(rec(6) + hk::x), 100);
    EXPECT_EQ(s16at(rec(6) + hk::y), 194);
    EXPECT_EQ(w16(rec(3) + hk::x), 100);
}

// ---- 1:CAE1 and 1:CBD0 the take-overs ----

class TakeOver : public HookMachine {
protected:
    // Puts the player in full control, with a walk under way, so that a take-over shows in each of
    // the words it clears.
    void player_at(s16 x, s16 y) {
        image();
        put(hk::player, x, y, 20, 40);
        set8(hk::walk_enabled, 1);
        set8(hk::panel_enabled, 1);
        set8(hk::zones_enabled, 1);
        set16(hk::walk_steps, 3);
        set16(hk::walk_target, 0x1A36);
        // Below -70 record 3 gives no slanted box, so tests that do not raise this y see the
        // take-over without it.
        set16(rec(3) + hk::y, static_cast<u16>(-100));
    }
    // Relies on player_at having set the byte to 1; a test that clears it by hand must look at the
    // streams instead.
    static bool taken() { return b8(hk::walk_enabled) == 0; }
};

// Record 3 must have y -70 or more for the box to exist. The box is 50 wide and spans the
// picture's height, and its x1 follows the player's y: 92 at 127, 91 at 126.
TEST_F(TakeOver, SlantedBandBoxFollowsThePlayersY) {
    struct Case {
        s16 y3, py;
        std::vector<u16> rect;
    };
    const Case cases[] = {{-70, 127, {92, 0, 142, 199}}, {-71, 127, {0, 0, 0, 0}}, {0, 126, {91, 0, 141, 199}}};
    for (const Case& c : cases) {
        player_at(10, c.py);
        // Without control the band's lines are not tested, so these cases see just the box.
        set8(hk::walk_enabled, 0);
        set16(rec(3) + hk::y, static_cast<u16>(c.y3));
        pass(gm_01_cae1, 0xcae1);
        EXPECT_EQ(rect(), c.rect) << c.y3 << " " << c.py;
    }
}

TEST_F(TakeOver, SlantedBandTakesControlBetweenItsLines) {
    struct Case {
        s16 x, y;
        bool take;
        u16 ch1;
    };
    // L = 72 at y 101, 27 at y 53; R = 246 at y 151, 177 at y 102.
    const Case cases[] = {{72, 101, true, 0x0E36}, {71, 101, false, 0},      {27, 53, true, 0x0E36},
                          {26, 53, false, 0},      {159, 101, true, 0x0E36}, {246, 151, true, 0x0E26},
                          {247, 151, false, 0},    {160, 102, true, 0x0E26}, {177, 102, true, 0x0E26},
                          {178, 102, false, 0}};
    for (const Case& c : cases) {
        player_at(c.x, c.y);
        pass(gm_01_cae1, 0xcae1);
        EXPECT_EQ(taken(), c.take) << c.x << "," << c.y;
        if (!c.take) {
            EXPECT_EQ(w16(hk::walk_steps), 3);
            continue;
        }
        EXPECT_EQ(b8(hk::panel_enabled), 0);
        EXPECT_EQ(b8(hk::zones_enabled), 0);
        EXPECT_EQ(w16(hk::walk_steps), 0);
        EXPECT_EQ(w16(hk::walk_target), 0);
        EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0xB2E4, 0, 1, 1}));
        EXPECT_EQ(ch(hk::player + hk::ch1), (Ch{c.ch1, 0, 1, 1}));
        EXPECT_EQ(ch(hk::player + hk::ch2), (Ch{0x0E46, 0, 1, 1}));
    }
    // Without control the lines are not tested, unless entered at 1:CB0C.
    player_at(100, 101);
    set8(hk::walk_enabled, 0);
    pass(gm_01_cae1, 0xcae1);
    EXPECT_EQ(w16(hk::player + hk::ch0), 0);
    cpu.sf = cpu.of = 0;  // the flags of a compare that found x 160 or more: 1:CB0C makes its own
    enter(gm_01_cb0c);
    EXPECT_EQ(w16(hk::player + hk::ch0), 0xB2E4);
    EXPECT_EQ(w16(hk::player + hk::ch1), 0x0E36);  // the left-hand line's stream
    // 1:CB35 tests the right-hand line whatever the player's x.
    player_at(100, 102);
    // From the head, x 100 would go to the left-hand line and get 0x0E36; entering here skips that
    // choice.
    enter(gm_01_cb35);
    EXPECT_EQ(w16(hk::player + hk::ch1), 0x0E26);
}

// A player y far below the picture: the right-hand line's quotient would pass 16 bits (the
// machine faults there); it is clamped and logged once, so such a player is taken over.
TEST_F(TakeOver, ASlantedLinePast16BitsIsClamped) {
    // Called once before the loop, since the log is counted over all three passes: each of them
    // clamps, yet one message is expected.
    player_at(300, 30000);
    for (s16 y : {s16{30000}, s16{32000}, s16{-30000}}) {
        put(hk::player, 300, y, 20, 40);
        // A take-over clears this byte, so without setting it again the next y would not be tested
        // against the line.
        set8(hk::walk_enabled, 1);
        EXPECT_EQ(exit_code_of([&] { pass(gm_01_cae1, 0xcae1); }), -1) << y;
        EXPECT_EQ(taken(), y > 0) << y;  // the line at x 32767 far below, at -32768 far above
    }
    const std::vector<std::string> lines = log_lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         std::string("slanted line past the 16-bit range: the quotient is clamped (1:cb43)")),
              1)
        << log_text();
}

// Record 3 and record 9 both qualify for a box here, so the player's x alone decides: 159 still
// gets the slanted box of y 127, 160 gets record 9's fixed one.
TEST_F(TakeOver, Record9BoxRightOfX160) {
    for (s16 x : {s16{159}, s16{160}}) {
        player_at(x, 127);
        set8(hk::walk_enabled, 0);
        set16(rec(3) + hk::y, 0);
        set8(rec(9), 1);
        pass(gm_01_cae1, 0xcae1);
        EXPECT_EQ(rect(), x < 160 ? (std::vector<u16>{92, 0, 142, 199}) : (std::vector<u16>{259, 163, 319, 175}));
    }
}

// The player is taken at world x 160 to 170 and y 72 to 100, limits included, with the companion
// in state 1 and control on. The other cases each break one of these conditions.
TEST_F(TakeOver, PositionTakeOverNearWorldX165) {
    struct Case {
        s16 world_x, y;
        u8 state, walk;
        bool take;
    };
    const Case cases[] = {{160, 80, 1, 1, true},  {170, 80, 1, 1, true},   {159, 80, 1, 1, false},
                          {171, 80, 1, 1, false}, {165, 72, 1, 1, true},   {165, 100, 1, 1, true},
                          {165, 71, 1, 1, false}, {165, 101, 1, 1, false}, {165, -5, 1, 1, false},
                          {165, 80, 2, 1, false}, {165, 80, 1, 0, false}};
    for (const Case& c : cases) {
        player_at(static_cast<s16>(c.world_x - 96), c.y);
        set16(hk::scroll_x, 96);
        set8(hk::companion, c.state);
        set8(hk::walk_enabled, c.walk);
        // Distinct counters 5, 6 and 7 show that the take-over clears just the stream word of
        // channel 1 and leaves the rest of the channel as it was.
        channel(hk::player + hk::ch1, 0x3000, 5, 6, 7);
        pass(gm_01_cbd0, 0xcbd0);
        EXPECT_EQ(w16(hk::player + hk::ch0) == 0xB2FC, c.take) << c.world_x << "," << c.y;
        if (!c.take) continue;
        EXPECT_TRUE(taken());
        EXPECT_EQ(b8(hk::panel_enabled), 0);
        EXPECT_EQ(b8(hk::zones_enabled), 0);
        EXPECT_EQ(w16(hk::walk_steps), 0);
        EXPECT_EQ(w16(hk::walk_target), 0);
        EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0xB2FC, 0, 1, 1}));
        EXPECT_EQ(ch(hk::player + hk::ch1), (Ch{0, 5, 6, 7}));
        EXPECT_EQ(ch(hk::player + hk::ch2), (Ch{0xB30F, 0, 1, 1}));
    }
}

// ---- 1:CC4B and 1:CDA6 ----

TEST_F(Boxes, JointAnimationRestartsTheCompanionNearThePlayer) {
    // The companion restarts at frame 17 if d lies between -99 and 139, its state is not 0 and bit
    // 7 of the story flags is clear.
    struct Case {
        s16 d;  // player x - companion x
        u8 flags, state, frame;
        bool restart;
    };
    const Case cases[] = {{20, 0, 1, 17, true},  {139, 0, 1, 17, true},   {140, 0, 1, 17, false},
                          {-99, 0, 1, 17, true}, {-100, 0, 1, 17, false}, {20, 0x80, 1, 17, false},
                          {20, 0, 0, 17, false}, {20, 0, 1, 18, false},   {20, 0, 2, 17, true}};
    for (const Case& c : cases) {
        image();
        put(hk::companion, 100, 100, 30, 40);
        put(hk::player, static_cast<s16>(100 + c.d), 100, 20, 40);
        set8(hk::story_flags, c.flags);
        set8(hk::companion, c.state);
        set8(hk::companion + hk::frame, c.frame);
        pass(gm_01_cc4b, 0xcc4b);
        EXPECT_EQ(w16(hk::companion + hk::ch0) == 0xB32A, c.restart) << c.d;
        if (c.restart) {
            EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{0xB338, 0, 1, 2}));
            EXPECT_EQ(ch(hk::companion + hk::ch2), (Ch{0xB33C, 0, 1, 2}));
        }
        // State 2 still restarts the animation but gives no box; the box belongs to state 1.
        if (c.state != 1) {
            EXPECT_EQ(rect(), (std::vector<u16>{0, 0, 0, 0})) << c.d;
        }
    }
}

// Three things must coincide: record 3 on frame 39, the player on frame 28 and the player's
// channel 0 idle. The step then starts the player, record 3 and record 4 together.
TEST_F(Boxes, JointAnimationOfThePlayerAndRecords3And4) {
    struct Case {
        u8 frame3, pframe;
        u16 pstream;
        bool starts;
    };
    const Case cases[] = {{39, 28, 0, true}, {39, 28, 0x3000, false}, {39, 27, 0, false}, {38, 28, 0, false}};
    for (const Case& c : cases) {
        image();
        set8(rec(3) + hk::frame, c.frame3);
        set8(hk::player + hk::frame, c.pframe);
        // The 9s are replaced by 0 and 2 at the start, while the last value, 7, survives, so the
        // step does not write that byte for the player.
        channel(hk::player + hk::ch0, c.pstream, 9, 9, 7);
        channel(hk::player + hk::ch1, 0, 9, 9, 7);
        pass(gm_01_cc4b, 0xcc4b);
        EXPECT_EQ(w16(rec(4) + hk::ch0) == 0x1A2C, c.starts) << int(c.frame3) << " " << int(c.pframe);
        if (!c.starts) continue;
        EXPECT_EQ(ch(hk::player + hk::ch0), (Ch{0xB321, 0, 2, 7}));
        EXPECT_EQ(ch(hk::player + hk::ch1), (Ch{0xB327, 0, 2, 7}));
        EXPECT_EQ(ch(rec(3) + hk::ch0), (Ch{0xB344, 0, 2, 2}));
        EXPECT_EQ(ch(rec(3) + hk::ch1), (Ch{0xB352, 0, 2, 2}));
        EXPECT_EQ(ch(rec(3) + hk::ch2), (Ch{0xB35E, 0, 2, 2}));
        EXPECT_EQ(ch(rec(4) + hk::ch0), (Ch{0x1A2C, 0, 2, 2}));
    }
    // 1:CCBC runs the step whatever record 3 shows.
    image();
    set8(hk::player + hk::frame, 28);
    enter(gm_01_ccbc);
    EXPECT_EQ(w16(rec(4) + hk::ch0), 0x1A2C);
}

// With scroll 8 the box has x1 100 + 8 = 108 and x2 108 + 30 - 8 = 130. Its bottom is normally
// 138; on frame 17 it is 132 unless the companion runs stream 0xB32A.
TEST_F(Boxes, JointAnimationBoxOnTheCompanion) {
    struct Case {
        u8 frame;
        u16 stream;
        std::vector<u16> rect;
    };
    // The companion at (100, 100) 30 x 40, scroll_x 8, the player far away.
    const Case cases[] = {
        {5, 0, {108, 122, 130, 138}}, {17, 0x3000, {108, 122, 130, 132}}, {17, 0xB32A, {108, 122, 130, 138}}};
    for (const Case& c : cases) {
        image();
        set16(hk::scroll_x, 8);
        set8(hk::companion, 1);
        put(hk::companion, 100, 100, 30, 40);
        // A distance of 900 prevents the restart, which would write 0xB32A into the very channel
        // that the second case holds at 0x3000.
        put(hk::player, 1000, 0, 20, 40);
        set8(hk::companion + hk::frame, c.frame);
        set16(hk::companion + hk::ch0, c.stream);
        pass(gm_01_cc4b, 0xcc4b);
        EXPECT_EQ(rect(), c.rect) << int(c.frame) << " " << c.stream;
    }
}

// Up to world x 900 record 5 gives the box if its state is 1; beyond that the companion gives a
// band if its own state is 1. World x -5 counts as beyond, being 65531 unsigned.
TEST_F(Boxes, Record5BoxAndTheCompanionBand) {
    struct Case {
        s16 world_x;
        u8 s5, f5, s2;
        std::vector<u16> rect;
    };
    // scroll_x 10; record 5 at (50, 60) 20 x 30; the companion at (200, 0) 25 wide; record 3 15.
    const Case cases[] = {{900, 1, 36, 0, {60, 84, 80, 90}},    {900, 1, 35, 0, {60, 66, 76, 90}},
                          {900, 2, 36, 1, {0, 0, 0, 0}},        {901, 1, 36, 1, {210, 142, 250, 165}},
                          {-5, 1, 36, 1, {210, 142, 250, 165}}, {901, 1, 36, 3, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        image();
        set16(hk::scroll_x, 10);
        put(hk::player, static_cast<s16>(c.world_x - 10), 0, 20, 40);
        set8(rec(5), c.s5);
        set8(rec(5) + hk::frame, c.f5);
        put(rec(5), 50, 60, 20, 30);
        set8(hk::companion, c.s2);
        put(hk::companion, 200, 0, 25, 40);
        // Record 3's width enters the band although its position does not: x1 is 200 + 10 = 210
        // and x2 is 210 + 25 + 15 = 250.
        set16(rec(3) + hk::width, 15);
        pass(gm_01_cda6, 0xcda6);
        EXPECT_EQ(rect(), c.rect) << c.world_x << " " << int(c.f5);
    }
}

// ---- 1:CE35 the entry streams ----

TEST_F(Boxes, EntryStreamsOnceTheCompanionIsOnScreen) {
    // The companion must lie wholly on the screen: x from 0 on and x + w at most 320. So 0 + 320
    // passes and 300 + 21 = 321 fails. Bit 0 of the story state marks the streams as already
    // started.
    struct Case {
        s16 x;
        u16 w;
        u8 flag, state;
        bool streams;
    };
    const Case cases[] = {{-1, 10, 0, 1, false}, {0, 320, 0, 1, true}, {300, 21, 0, 1, false},
                          {40, 30, 1, 1, false}, {40, 30, 0, 0, true}, {40, 30, 0, 3, true}};
    for (const Case& c : cases) {
        image();
        // The two high bits are there to show that setting bit 0 leaves its neighbours alone: 0xC0
        // becomes 0xC1.
        set8(hk::story_state, static_cast<u8>(0xC0 | c.flag));
        set8(hk::companion, c.state);
        put(hk::companion, c.x, 100, c.w, 50);
        pass(gm_01_ce35, 0xce35);
        EXPECT_EQ(b8(hk::story_state), c.streams ? 0xC1 : 0xC0 | c.flag) << c.x;
        EXPECT_EQ(w16(hk::companion + hk::ch0) == 0xB36A, c.streams) << c.x;
        if (c.streams) {
            EXPECT_EQ(ch(hk::companion + hk::ch0), (Ch{0xB36A, 0, 10, 2}));
            EXPECT_EQ(ch(hk::companion + hk::ch1), (Ch{0xB377, 0, 10, 2}));
            EXPECT_EQ(ch(hk::companion + hk::ch2), (Ch{0xB381, 0, 10, 2}));
            EXPECT_EQ(ch(rec(4) + hk::ch0), (Ch{0xB38B, 0, 12, 2}));
            EXPECT_EQ(ch(rec(4) + hk::ch1), (Ch{0xB390, 0, 12, 2}));
            EXPECT_EQ(ch(rec(4) + hk::ch2), (Ch{0xB393, 0, 12, 2}));
        }
        // The box does not depend on the streams: it is written for state 1 even when they do not
        // start, and not for states 0 and 3 even when they do.
        EXPECT_EQ(w16(hk::x2) != 0, c.state == 1) << c.x;
    }
}

TEST_F(Boxes, EntryStreamsBoxByFrame) {
    struct Case {
        u8 frame;
        std::vector<u16> rect;
    };
    // With scroll 96 the companion spans 136 to 166. Frame 32 gives x2 166 - 12 = 154 and the
    // higher top 116; other frames give 166 - 8 = 158 and 138. 0xA0 is 32 with the top bit set and
    // counts as another frame.
    const Case cases[] = {{5, {136, 138, 158, 150}}, {32, {136, 116, 154, 150}}, {0xA0, {136, 138, 158, 150}}};
    for (const Case& c : cases) {
        image();
        // Bit 0 already set keeps the entry streams from starting, although the companion is on
        // the screen.
        set8(hk::story_state, 1);
        set16(hk::scroll_x, 96);
        set8(hk::companion, 1);
        set8(hk::companion + hk::frame, c.frame);
        put(hk::companion, 40, 100, 30, 50);
        pass(gm_01_ce35, 0xce35);
        EXPECT_EQ(rect(), c.rect) << int(c.frame);
    }
}

// ---- 1:CF26, 1:CF34, 1:CFA9 ----

TEST_F(Boxes, ScrollStopOnFrame34) {
    // 0xA2 is 34 with the top bit set and leaves the limit alone, since the frame byte is compared
    // whole.
    for (u8 frame : {u8{34}, u8{0xA2}, u8{33}}) {
        image();
        set16(hk::right_limit, 0x1234);
        set8(rec(6) + hk::frame, frame);
        pass(gm_01_cf26, 0xcf26);
        EXPECT_EQ(w16(hk::right_limit), frame == 34 ? 0 : 0x1234) << int(frame);
    }
}

TEST_F(Boxes, GroupWrapOnceRecord12ReachesX600) {
    // The compare is signed: -50 would be 65486 unsigned and would wrap, but it stays.
    for (s16 x : {s16{599}, s16{600}, s16{-50}}) {
        image();
        set16(rec(12) + hk::x, static_cast<u16>(x));
        for (int r = 9; r <= 12; ++r) {
            set16(rec(r) + hk::y, 0x7777);
            // Three different values tell the parts of a channel apart: a wrap sets the 9 to 0 and
            // keeps the stream, the 8 and the 7.
            for (u16 c : {hk::ch0, hk::ch1, hk::ch2}) channel(static_cast<u16>(rec(r) + c), 0x3000, 9, 8, 7);
        }
        pass(gm_01_cf34, 0xcf34);
        const bool wrap = x == 600;
        // The wrapped records are set out again left of the picture, each 10 behind the one
        // before, from -20 for record 9 to -50 for record 12.
        const s16 xs[4] = {-20, -30, -40, -50};
        const u16 ys[4] = {152, 153, 155, 157};
        for (int r = 9; r <= 12; ++r) {
            EXPECT_EQ(w16(rec(r) + hk::y), wrap ? ys[r - 9] : 0x7777) << x << " " << r;
            if (wrap) {
                EXPECT_EQ(s16at(rec(r) + hk::x), xs[r - 9]);
            }
            for (u16 c : {hk::ch0, hk::ch1, hk::ch2})
                EXPECT_EQ(ch(static_cast<u16>(rec(r) + c)), (Ch{0x3000, static_cast<u8>(wrap ? 0 : 9), 8, 7}));
        }
    }
}

// y is held within 30 to 89 as a signed number, so -5 becomes 30. Channel 2 is stopped only when
// the clamp changes y; on the limits themselves it runs on, and channel 0 runs on in all cases.
TEST_F(Boxes, VerticalClampOfRecord8) {
    struct Case {
        s16 y, after;
        bool stopped;
    };
    const Case cases[] = {{29, 30, true}, {30, 30, false}, {89, 89, false}, {90, 89, true}, {-5, 30, true}};
    for (const Case& c : cases) {
        image();
        set16(rec(8) + hk::y, static_cast<u16>(c.y));
        channel(rec(8) + hk::ch0, 0x3000, 1, 1, 1);
        channel(rec(8) + hk::ch2, 0x3001, 1, 1, 1);
        pass(gm_01_cfa9, 0xcfa9);
        EXPECT_EQ(s16at(rec(8) + hk::y), c.after) << c.y;
        EXPECT_EQ(w16(rec(8) + hk::ch2), c.stopped ? 0 : 0x3001) << c.y;
        EXPECT_EQ(w16(rec(8) + hk::ch0), 0x3000);
    }
}

// ---- entries ----

// Every entry from where its hook puts it. None of the hooks pushes a word: every entry lies at
// depth 0; the hooks work their sums in AX.
TEST_F(Boxes, EntriesEndAsTheirRuns) {
    // Fills in what these entries share, so that a row names just the label, the function, the
    // registers it takes and sets, and the first event it must produce.
    auto at = [](u16 label, fn entry, RegList takes, RegList sets, FirstEvent first) {
        return EntryCase{label, entry, 1, nullptr, Place{0, takes, sets, first}};
    };
    const char* const kX1 = "store ds:18f5 word";
    const char* const kFind = "call 88bc";
    // Each fixture pairs a set-up with a hook's head and the entries inside it. The set-up must
    // send the run from the head through the listed labels, because that run is what the entries
    // are compared with.
    const std::vector<EntryFixture> fixtures = {
        // Record 3 inactive, so that record 4's box is the only one written.
        {[] {
             put(hk::player, 300, 100, 20, 40);
             set8(rec(4), 1);
         },
         gm_01_c5e0,
         0xc5e0,
         {at(0xc610, gm_01_c610, "none", "AX", kX1)}},
        {[this] {
             put(hk::player, 300, 100, 20, 40);
             set8(rec(4), 1);
             set8(rec(3), 1);
             put(rec(3), 10, 116, 16, 30);
         },
         gm_01_c5e0,
         0xc5e0,
         {at(0xc6b6, gm_01_c6b6, "none", "AX", kX1), at(0xc6ef, gm_01_c6ef, "none", "AX", kX1)}},
        {[this] {
             // All four items are needed here: with one missing the chain would end early and the
             // run would not reach the later labels.
             carry({0x79, 0x77, 0x78, 0x73});
         },
         gm_01_c5e0,
         0xc5e0,
         {at(0xc649, gm_01_c649, "none", "AX", kFind), at(0xc654, gm_01_c654, "none", "AX", kFind),
          at(0xc65f, gm_01_c65f, "none", "AX", kFind), at(0xc66a, gm_01_c66a, "none", "AX", kFind),
          at(0xc675, gm_01_c675, "none", "none", "store ds:2c7d word")}},
        {[this] {
             carry({0x6F});
             // x 700 selects the right-hand entrance, so the run passes that side's writes of the
             // companion's position.
             put(hk::player, 700, 90, 20, 40);
         },
         gm_01_c794,
         0xc794,
         // The right-hand side: record 2's x first.
         {at(0xc79e, gm_01_c79e, "none", "AX", kFind), at(0xc7b1, gm_01_c7b1, "none", "AX", "store ds:2c4e word"),
          at(0xc7c5, gm_01_c7c5, "none", "AX", "store ds:2c4e word")}},
        {[this] { carry({0x70}); },
         gm_01_c794,
         0xc794,
         {at(0xc79e, gm_01_c79e, "none", "AX", kFind), at(0xc7ec, gm_01_c7ec, "none", "AX", "store ds:2c4e word")}},
        {[] { set8(rec(3) + hk::frame, 2); }, gm_01_c8b1, 0xc8b1, {at(0xc8d9, gm_01_c8d9, "none", "none", kX1)}},
        {[] {
             // All four lie above 480, so each record wraps and each of the four subtractions is
             // reached. The stores lie 33 bytes apart, the distance from one record to the next.
             const s16 xs[4] = {500, 481, 600, 1000};
             for (int r = 3; r <= 6; ++r) set16(rec(r) + hk::x, static_cast<u16>(xs[r - 3]));
         },
         gm_01_c8f9,
         0xc8f9,
         // Each at the write of its record's x - 600.
         {at(0xc9aa, gm_01_c9aa, "none", "none", "store ds:2c6f word"),
          at(0xc9fd, gm_01_c9fd, "none", "none", "store ds:2c90 word"),
          at(0xca50, gm_01_ca50, "none", "none", "store ds:2cb1 word"),
          at(0xcaa3, gm_01_caa3, "none", "none", "store ds:2cd2 word")}},
        {[] {
             // At y 151 the right-hand line is at 246, so x 200 is past 160 and inside the line,
             // and the run ends in a take-over.
             put(hk::player, 200, 151, 20, 40);
             set8(hk::walk_enabled, 1);
         },
         gm_01_cae1,
         0xcae1,
         // Inside the right-hand line: the stream of the player's channel 1 first.
         {at(0xcb0c, gm_01_cb0c, "none", not_stated("the comments give the lines' arithmetic, not its registers"),
             "store ds:2c40 word"),
          at(0xcb35, gm_01_cb35, "none", not_stated("the comments give the lines' arithmetic, not its registers"),
             "store ds:2c40 word")}},
        {[] {
             set8(rec(3) + hk::frame, 39);
             // Together with record 3 on frame 39 this starts the joint step, while the companion
             // in state 1 makes the same run write a box.
             set8(hk::player + hk::frame, 28);
             set8(hk::companion, 1);
         },
         gm_01_cc4b,
         0xcc4b,
         {at(0xccbc, gm_01_ccbc, "none", "none", "store ds:2c3b word"), at(0xcd7d, gm_01_cd7d, "none", "AX", kX1),
          at(0xcda5, gm_01_cda5, "none", "none", "none")}},
        {[] {
             set8(rec(5), 1);
             set8(rec(5) + hk::frame, 3);
         },
         gm_01_cda6,
         0xcda6,
         {at(0xcde3, gm_01_cde3, "none", "AX", kX1)}},
        {[] {
             // x 1000 is past the limit of 900, so the run goes to the companion's band instead of
             // record 5's box.
             put(hk::player, 1000, 0, 20, 40);
             set8(hk::companion, 1);
         },
         gm_01_cda6,
         0xcda6,
         {at(0xce0c, gm_01_ce0c, "none", "AX", kX1)}},
        {[] {
             set8(hk::companion, 1);
             set8(hk::companion + hk::frame, 32);
             // These numbers fix the register values stated below: x 40 is 0x28 at 1:CE49, and x +
             // width = 40 + 30 = 70 is 0x46 at 1:CF0C.
             put(hk::companion, 40, 100, 30, 50);
         },
         gm_01_ce35,
         0xce35,
         // The companion wholly on the screen: the flag bit first; frame 32's box from its x2.
         {at(0xce3f, gm_01_ce3f, "none", "AX", "store ds:35ca byte"),
          at(0xce49, gm_01_ce49, "AX=0028", "AX", "store ds:35ca byte"),
          at(0xce55, gm_01_ce55, "none", "none", "store ds:35ca byte"),
          at(0xcf0c, gm_01_cf0c, "AX=0046", "AX", "store ds:18f9 word")}},
        {[] { set16(rec(8) + hk::y, 100); },
         gm_01_cfa9,
         0xcfa9,
         {at(0xcfbe, gm_01_cfbe, "none", "none", "store ds:2d16 word")}},
    };
    // The set-ups run from here, not where the table is built, so none of them can rely on what an
    // earlier row appears to have written.
    check_entries(fixtures);
}

}  // namespace
