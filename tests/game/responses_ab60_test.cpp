// The responses 1:AB60 to 1:AFF2: record 7's box, item 0x6C's regions, the item twins 0x75 and
// 0x76 with their two boxes and the fallback, item 0x78 in room 39; and their entries.
#include <algorithm>

#include "response_fixture.h"

using namespace test;
using namespace gm;

namespace {

using Items = std::vector<u16>;

// Fills the expected list up to ten slots with 0xFFFF, the form in which inventory() returns it.
// The anonymous namespace keeps this helper private to the file, so the same name can exist in
// another test.
Items items(std::initializer_list<u16> v) {
    Items r(v);
    r.resize(10, 0xFFFF);
    return r;
}

// Class flags take two bytes per item, so these are 0x5337 and 0x5339. The entry pins at the end
// name the same two addresses as text and have to change along with them.
constexpr u16 kClass75 = 0x524D + 2 * 0x75, kClass76 = 0x524D + 2 * 0x76;

class BoxResponses : public ResponseMachine {};

TEST_F(BoxResponses, Objects69And71OutsideRecord7sBox) {
    // Record 7 at (300, 100), 40 x 50; the player 16 x 30. Only the right and bottom edges count.
    struct Case {
        // Both fields are measured from record 7's left and top edge. The player is outside, and
        // accepted, when dx reaches the width of 40 or dy reaches the height of 50. Being far to
        // the left or above does not count as outside.
        int dx;  // player x + 8 - record 7 x
        int dy;  // the player's feet - record 7 y
        bool accepted;
    };
    for (const Case& c : {Case{40, 0, true}, Case{39, 0, false}, Case{39, 50, true}, Case{39, 49, false},
                          Case{-200, -100, false}, Case{-200, 50, true}}) {
        reset();
        pattern();
        place(7, 300, 100, 40, 50);
        // Places the player so that the distances come out as given: dx 40 gives x 332, and dy 50
        // gives a height of 80 with the feet at 150. For dy -100 the height is -70 as a 16-bit
        // word, and 70 plus that wraps to feet at 0, which is 100 above record 7's top.
        place(1, static_cast<u16>(300 + c.dx - 8), 70, 16, static_cast<u16>(30 + c.dy));
        w16(dv::scroll_x, 2);
        set_inventory({0x69});
        const std::string what = "dx " + std::to_string(c.dx) + ", dy " + std::to_string(c.dy);
        if (!c.accepted) {
            expect_refused(gm_01_ab60, what);
            continue;
        }
        // The word at 0x462C is raised by 7 from its old value, so it is read before the run along
        // with the score.
        const u16 score = r16(dv::score), w = r16(0x462C);
        expect_stores([&] { expect_accepted(gm_01_ab60, what); },
                      cat({{B(0x4628, 1), B(0x4629, 0x47), W(0x462C, static_cast<u16>(w + 7))},
                           T(750, 172),
                           A(0xA362, 0xA370),
                           Q(dv::cues, 3, 0x0209, 0xA34F, -1, 0xA355),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      what);
        EXPECT_EQ(inventory(), items({}));
    }
}

TEST_F(BoxResponses, Item6CByRegion) {
    // Only state 1 of record 3 lets the response go on. The place (740, 130) satisfies the
    // position tests, so the state alone causes these refusals.
    for (u8 st : {0, 2, 3}) {
        reset();
        w8(dv::record(3), st);
        place(1, 740, 130);
        expect_refused(gm_01_abd5, "state " + std::to_string(st));
    }
    // Record 7 at (300, 50), 40 wide; the right edge at 340.
    struct Case {
        u16 px, py;
        bool accepted;
    };
    // A player 40 or more to the right of record 7's x passes at whatever height, as (340, 0)
    // does. Nearer than that it must be at y 123 or lower and no more than 10 left of record 7:
    // 290 passes and 289 does not. For x 0x8000 the distance is a 16-bit word, 0x8000 - 300 =
    // 0x7ED4, which is positive and far beyond 40.
    const Case cases[] = {{735, 123, true}, {734, 123, true},  {740, 122, true},   {330, 122, false},
                          {330, 123, true}, {290, 123, true},  {290, 122, false},  {289, 200, false},
                          {340, 0, true},   {100, 200, false}, {0x8000, 200, true}};
    for (const Case& c : cases) {
        reset();
        pattern();
        w8(dv::record(3), 1);
        place(7, 300, 50, 40, 10);
        place(1, c.px, c.py);
        w16(dv::scroll_x, 0);
        set_inventory({0x6C});
        const std::string what = "player at " + std::to_string(c.px) + ", " + std::to_string(c.py);
        if (!c.accepted) {
            expect_refused(gm_01_abd5, what);
            continue;
        }
        const u16 score = r16(dv::score);
        // Item 0x6C is exchanged for item 0x6A, which the inventory check below confirms for each
        // accepted place.
        expect_stores([&] { expect_accepted(gm_01_abd5, what); },
                      cat({{B(0x4628, 0)},
                           T(752, 172),
                           A(0xA379, 0xA390),
                           Q(dv::cues, 3, 0x023B, 0xA359, -1, 0xA35F),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      what);
        EXPECT_EQ(inventory(), items({0x6A})) << what;
    }
    // World x 735 counts with the scroll.
    reset();
    w8(dv::record(3), 1);
    place(7, 300, 50, 40, 10);
    place(1, 635, 130);
    w16(dv::scroll_x, 100);
    expect_accepted(gm_01_abd5, "scrolled");
}

TEST_F(BoxResponses, Objects63And74) {
    pattern();
    w16(dv::scroll_x, 10);
    set_inventory({0x63});
    // There is no score in the list of stores, and the item is still carried afterwards.
    expect_stores([&] { expect_accepted(gm_01_ac5e, "1:AC5E"); },
                  cat({T(900, 140), A(0xA3A2, 0xA3B8), Q(dv::cues, 6, 0x0109, 0x1A2C)}), "1:AC5E");
    EXPECT_EQ(inventory(), items({0x63}));
}

// ---- the twins ----

struct Twin {
    // Describes one twin, so that a single test body can run both. `head` is the entry that looks
    // for `item` first and turns to `other` when it is missing.
    fn head;
    u16 item, other;
    // `own_class` and `other_class` are addresses of flag bytes. `bytes` is the address of a small
    // group that holds a byte, then an x word at offset 1, a y word at offset 3 and, for the first
    // box, a further word at offset 5.
    u16 own_class, other_class, bytes;
    // The record that is moved to where the item ends up.
    int rec;
};
// The two entries mirror each other: item and class addresses change places, while the byte groups
// lie nine bytes apart and the records are 2 and 3.
const Twin k75 = {gm_01_ac8f, 0x75, 0x76, kClass75, kClass76, 0x46E8, 2};
const Twin k76 = {gm_01_ae29, 0x76, 0x75, kClass76, kClass75, 0x46F1, 3};

class Twins : public BoxResponses {
protected:
    // The player at (x, y), w x h; the other item's class bit 1 set or not.
    void stand(u16 x, u16 y, u16 w = 16, u16 h = 30) { place(1, x, y, w, h); }
};

TEST_F(Twins, WhichTwinTakesWhichItem) {
    struct Case {
        fn head;
        Items carried;
        // Names the twin whose data the run must change, which need not be the twin whose head was
        // called.
        const Twin* ran;  // nullptr: refused
    };
    // With both items carried, each head takes its own. With one item, both heads end up with that
    // item's twin, so each can hand over to the other. With neither item the response is refused.
    const Case cases[] = {{gm_01_ac8f, {0x75, 0x76}, &k75}, {gm_01_ae29, {0x75, 0x76}, &k76},
                          {gm_01_ac8f, {0x76}, &k76},       {gm_01_ae29, {0x75}, &k75},
                          {gm_01_ac8f, {0x75}, &k75},       {gm_01_ae29, {0x76}, &k76},
                          {gm_01_ac8f, {1}, nullptr},       {gm_01_ae29, {}, nullptr}};
    for (const Case& c : cases) {
        reset();
        set_inventory(c.carried);
        // (20, 20) lies outside both boxes, so the run ends in the fallback whatever the class
        // flags are. The record's new x then tells which twin ran.
        stand(20, 20);
        const std::string what = std::string(c.head == gm_01_ac8f ? "1:AC8F" : "1:AE29") + " with " +
                                 std::to_string(c.carried.size()) + " items";
        if (!c.ran) {
            expect_refused(c.head, what);
            continue;
        }
        expect_accepted(c.head, what);
        Items left = c.carried;
        // Builds the expected inventory the way a removal works: take out the item, close the gap,
        // then fill up with 0xFFFF to ten slots.
        left.erase(std::find(left.begin(), left.end(), c.ran->item));
        left.resize(10, 0xFFFF);
        EXPECT_EQ(inventory(), left) << what;
        // The fallback beside the player moved the twin's record.
        EXPECT_EQ(r16(dv::record(c.ran->rec) + 2), static_cast<u16>(20 - 29)) << what;
        EXPECT_EQ(r16(c.ran->bytes + 1), static_cast<u16>(20 - 29)) << what;
        // The other twin's record must still be at x 0, which shows that a handover changes one
        // twin only.
        const int other_rec = c.ran == &k75 ? 3 : 2;
        EXPECT_EQ(r16(dv::record(other_rec) + 2), 0) << what;
    }
}

TEST_F(Twins, FirstBoxSecondBoxAndFallback) {
    for (const Twin* t : {&k75, &k76}) {
        struct Case {
            // The other item's flag chooses which box is tested at all: set means the first box,
            // clear means the second.
            bool other_bit;
            u16 x, y;
            int outcome;  // 1 first box, 2 second box, 0 fallback
        };
        // Both boxes include their edges and share the y range 90 to 100. The first spans x 119 to
        // 139, the second x 146 to 166. At (150, 95) with the bit set and at (130, 95) with it
        // clear, the player stands in the box that is not tested and gets the fallback.
        const Case cases[] = {{true, 119, 90, 1},   {true, 139, 100, 1}, {true, 118, 95, 0},  {true, 140, 95, 0},
                              {true, 130, 89, 0},   {true, 130, 101, 0}, {true, 150, 95, 0},  {false, 146, 90, 2},
                              {false, 166, 100, 2}, {false, 145, 95, 0}, {false, 167, 95, 0}, {false, 150, 89, 0},
                              {false, 150, 101, 0}, {false, 130, 95, 0}};
        for (const Case& c : cases) {
            reset();
            pattern();
            w16(dv::arrival0, 0);  // the last arrival's
            set_inventory({t->item});
            // 0x43 and 0x41 differ only in bit 1, so the other bits cannot be what decides between
            // the boxes.
            w8(t->other_class, c.other_bit ? 0x43 : 0x41);
            // Starts with bit 1 set, so that clearing it is visible: both boxes turn 0x47 into
            // 0x45, and the fallback leaves the byte as it is.
            w8(t->own_class, 0x47);
            // The targets expected below depend on this size. For 20 x 31 the first box gives 123
            // + 10 - 1 = 132 and 94 + 31 - 1 = 124, the second 156 + 10 - 1 = 165 and 91 + 31 - 1
            // = 121.
            stand(c.x, c.y, 20, 31);
            const u16 score = r16(dv::score);
            const int R = t->rec;
            std::vector<Store> stores;
            if (c.outcome == 1)
                stores = cat({{B(t->own_class, 0x45), W(t->bytes + 5, 0xA3FE), B(t->bytes, 9), W(t->bytes + 1, 131),
                               W(t->bytes + 3, 156)},
                              T(132, 124),
                              A(0xA3C7, 0xA3CD, 0xA3D0),
                              {W(dv::record(R) + 10, 0xFE70), W(dv::record(R) + 2, 130), W(dv::record(R) + 4, 113)},
                              Q(dv::cues, R, 0x0201, 0xA3DF, 0xA3E5, 0xA3E9)});
            else if (c.outcome == 2)
                stores = cat({{B(t->own_class, 0x45), B(t->bytes, 10), W(t->bytes + 1, 160), W(t->bytes + 3, 132)},
                              T(165, 121),
                              A(0xA3D3, 0xA3D9, 0xA3DC),
                              {W(dv::record(R) + 2, 161), W(dv::record(R) + 4, 92)},
                              Q(dv::cues, R, 0x0201, 0xA3ED, 0xA3F4, 0xA3F9)});
            else
                stores = cat(
                    {C(1, 0, 0xA422),
                     C(1, 1, 0xA42A),
                     C(1, 2, 0xA42F),
                     {W(dv::record(R) + 2, static_cast<u16>(c.x - 29)), W(t->bytes + 1, static_cast<u16>(c.x - 29)),
                      W(dv::record(R) + 4, static_cast<u16>(c.y + 68)), W(t->bytes + 3, static_cast<u16>(c.y + 68))},
                     C(R, 0, 0xA434, 0, 3, 2)});
            const std::string what = std::string(t == &k75 ? "item 0x75" : "item 0x76") + " at " + std::to_string(c.x) +
                                     ", " + std::to_string(c.y) + (c.other_bit ? "" : ", the other's bit clear");
            expect_stores([&] { expect_accepted(t->head, what); }, stores, what);
            EXPECT_EQ(r16(dv::score), score) << "no score";
            // The boxes start exactly one walk. The fallback starts none and places the record
            // relative to where the player stands.
            EXPECT_EQ(Scripted::walks.size(), c.outcome ? 1u : 0u) << what;
        }
    }
}

TEST_F(Twins, TheBoxesPlaceThePlayerWhateverItsSize) {
    // On arrival the foot goes to (x - width / 2 + 1, y - height + 1): (123, 94) and (156, 91).
    for (u16 w : {16, 17, 30}) {
        for (u16 h : {20, 33}) {
            for (bool second : {false, true}) {
                reset();
                set_inventory({0x75});
                // The flag of the other item picks the box, so it has to agree with the position
                // set on the next line; otherwise the run would end in the fallback and no target
                // would be set.
                w8(kClass76, second ? 0 : 2);
                stand(second ? 150 : 125, 95, w, h);
                run(gm_01_ac8f);
                const u16 tx = r16(dv::target_x), ty = r16(dv::target_y);
                EXPECT_EQ(tx - w / 2 + 1, second ? 156 : 123) << w << " x " << h;
                EXPECT_EQ(ty - h + 1, second ? 91 : 94) << w << " x " << h;
            }
        }
    }
}

TEST_F(BoxResponses, Item78InRoom39) {
    // 0x0127 has 39 as its low byte, so its refusal shows that the whole word is compared.
    for (u16 room : {38, 40, 0x0127}) {
        reset();
        w16(dv::current_room, room);
        set_inventory({0x78});
        expect_refused(gm_01_afbe, "room " + std::to_string(room));
    }
    // Only the room is a condition. Without item 0x78 the response is accepted all the same,
    // scores, and leaves the other items alone.
    for (bool carried : {true, false}) {
        reset();
        pattern();
        w16(dv::current_room, 39);
        set_inventory(carried ? Items{0x78} : Items{4});
        const u16 score = r16(dv::score);
        expect_stores([&] { expect_accepted(gm_01_afbe, "room 39"); },
                      cat({T(39, 155),
                           A(0xA438, 0xA441),
                           Q(dv::cues, 6, 0x0107, 0x1A2C),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      "room 39");
        EXPECT_EQ(inventory(), carried ? items({}) : items({4}));
    }
}

// ---- entries ----

TEST_F(BoxResponses, EntriesTakeTheRegistersAndFlagsTheyAreGiven) {
    // 1:AB63: AX in place of the player's x.
    for (const auto& [ax, reply_at] : {std::pair<u16, u16>{332, 0x886b}, {331, 0x88a0}}) {
        reset();
        place(7, 300, 100, 40, 50);
        place(1, 0, 70, 16, 30);
        AX = ax;
        call(gm_01_ab63, 0xDE2D);
        EXPECT_EQ(reply(), reply_at) << ax;
    }
    // 1:ABE9 branches on the flags it is given; the player below y 123, far from record 7.
    for (const auto& [sf, of, reply_at] : {std::tuple<u32, u32, u16>{0, 0, 0x886b}, {1, 0, 0x88a0}, {1, 1, 0x886b}}) {
        // The player at x 100 is more than 10 left of record 7, so the later tests would refuse
        // it. What is accepted here is accepted on SF = OF alone.
        reset();
        w8(dv::record(3), 1);
        place(7, 300, 50, 40, 10);
        place(1, 100, 200);
        cpu.sf = sf;
        cpu.of = of;
        call(gm_01_abe9, 0xDE2D);
        EXPECT_EQ(reply(), reply_at) << sf << of;
    }
    // 1:ACB0 by CF: 1 hands over to 1:AE29 (item 0x76 taken), 0 goes on with item 0x75's box.
    for (u32 cf : {0u, 1u}) {
        reset();
        // Only item 0x76 is carried, so the inventory shows which road was taken: with CF = 0 item
        // 0x75's road runs on, finds nothing of its own to remove and moves record 2.
        set_inventory({0x76});
        place(1, 20, 20);
        cpu.cf = cf;
        call(gm_01_acb0, 0xDE2D);
        EXPECT_EQ(inventory(), cf ? items({}) : items({0x76}));
        EXPECT_EQ(r16(dv::record(cf ? 3 : 2) + 2), static_cast<u16>(20 - 29));
    }
    // 1:AE6E by SF and OF: at or above goes to the bottom test, below to the fallback.
    for (const auto& [sf, of, first_box] : {std::tuple<u32, u32, bool>{0, 0, true}, {1, 0, false}}) {
        reset();
        // The place is inside the first box, so the flags alone decide: the box puts record 3 at x
        // 130, the fallback at 130 - 29 = 101.
        place(1, 130, 95);
        cpu.sf = sf;
        cpu.of = of;
        call(gm_01_ae6e, 0xDE2D);
        EXPECT_EQ(r16(dv::record(3) + 2), first_box ? 130 : 101);
    }
}

TEST_F(BoxResponses, EntriesEndAsTheHeadRun) {
    // A response runs in the panel's call and pushes nothing before its entries. The box tests
    // compare the player's fields with constants; a removal loads AX with its item. 1:ABE9 enters
    // at the branch of x + scroll_x - 735 = 330 - 735.
    auto P = [](u16 label, const char* takes, RegList sets, const char* first) {
        // Shorthand for a pin with nothing pushed, which holds for each entry of these responses.
        return Pin{label, {0, takes, sets, first}};
    };
    const NotStated pos = not_stated("the comments of 1:ABD5 give its position tests, no register for their sums");
    // The AX of 0064 is the player's x of 100 from the setup, so the two must change together.
    check_entries(gm_01_ab60, {{[&] { place(1, 100, 100); },
                                {P(0xab63, "AX=0064", "AX", "call 88f3"), P(0xab84, "none", "AX", "call 88f3")}}});
    check_entries(gm_01_abd5, {{[&] {
                                    w8(dv::record(3), 1);
                                    place(7, 300, 50, 40, 10);
                                    place(1, 330, 130);
                                },
                                {P(0xabdf, "none", pos, "call 88f3"), P(0xabe9, "SF=1 OF=0", pos, "call 88f3"),
                                 P(0xac07, "none", "AX", "call 88f3"), P(0xac11, "none", "AX", "call 88f3"),
                                 P(0xac38, "none", "none", "store ds:0adc word"),
                                 P(0xac50, "none", "none", "store ds:00a4 word")}},
                               // Right of world x 735 and low, record 7 far to the right: step 2
                               // passes on the player's own x; an x below 735 in its place goes to
                               // step 3, which refuses.
                               {[&] {
                                    // Record 7 at x 1000 puts the player 260 to its left, which
                                    // the last test would refuse. The pinned call with AX=006c,
                                    // the removal of item 0x6C, is therefore reached only through
                                    // the test against 735.
                                    w8(dv::record(3), 1);
                                    place(7, 1000, 50, 40, 10);
                                    place(1, 740, 130);
                                },
                                {P(0xabdf, "none", pos, "call 88f3 AX=006c")}}});
    // The first setup carries item 0x75 with the other's bit set and stands in the first box, so
    // the run passes the chain of box tests down to the first store, the one at 0x5337. The second
    // carries neither item, which is the way to the refusal at 1:ACA2.
    check_entries(gm_01_ac8f,
                  {{[&] {
                        set_inventory({0x75});
                        w8(kClass76, 2);
                        place(1, 130, 95);
                    },
                    {P(0xaca5, "none", "AX", "call 88f3"), P(0xacb0, "CF=0", "none", "store ds:5337 byte"),
                     P(0xacb5, "none", "none", "store ds:5337 byte"), P(0xacbf, "none", "none", "store ds:5337 byte"),
                     P(0xacc9, "none", "none", "store ds:5337 byte"), P(0xacd4, "none", "none", "store ds:5337 byte"),
                     P(0xacde, "none", "none", "store ds:5337 byte"), P(0xace8, "none", "none", "store ds:5337 byte")}},
                   {[] {}, {P(0xaca2, "none", "none", "call 88a0")}}});
    // This head is the second box of item 0x75, entered directly, so the setup needs only a place
    // inside that box.
    check_entries(
        gm_01_ad5d,
        {{[&] { place(1, 150, 95); },
          {P(0xad68, "none", "none", "store ds:5337 byte"), P(0xad77, "none", "none", "store ds:5337 byte"),
           P(0xada8, "none", "none", "store ds:0ad7 word"), P(0xadc0, "none", "none", "store ds:2c50 word")}}});
    // The mirror of the run for 1:AC8F, with the items exchanged and the first store at 0x5339.
    // 1:AE6E takes the flags of a comparison; they are clear here because the player is inside the
    // box.
    check_entries(
        gm_01_ae29,
        {{[&] {
              set_inventory({0x76});
              w8(kClass75, 2);
              place(1, 130, 95);
          },
          {P(0xae3f, "none", "AX", "call 88f3"), P(0xae4a, "none", "none", "store ds:5339 byte"),
           P(0xae54, "none", "none", "store ds:5339 byte"), P(0xae5e, "none", "none", "store ds:5339 byte"),
           P(0xae69, "none", "none", "store ds:5339 byte"), P(0xae6e, "SF=0 OF=0", "none", "store ds:5339 byte"),
           P(0xae73, "none", "none", "store ds:5339 byte"), P(0xae7d, "none", "none", "store ds:5339 byte")}},
         {[] {}, {P(0xae3c, "none", "none", "call 88a0")}}});
    check_entries(gm_01_aef2, {{[&] { place(1, 150, 95); }, {P(0xaefd, "none", "none", "store ds:5339 byte")}}});
    check_entries(gm_01_afbe, {{[&] { w16(dv::current_room, 39); },
                                {P(0xafc8, "none", "AX", "call 88f3"), P(0xafec, "none", "none", "store ds:009e word"),
                                 P(0xaff2, "none", "none", "store ds:00a0 word")}}});
    // 1:AC5E, 1:ADE7 and 1:AF7C are listed as heads without pins of their own above.
    expect_entries_covered(0xAB60, 0xAFFF,
                           {0xab60, 0xabd5, 0xac5e, 0xac8f, 0xad5d, 0xade7, 0xae29, 0xaef2, 0xaf7c, 0xafbe});
}

}  // namespace
