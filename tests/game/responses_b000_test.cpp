// The responses 1:B000 to 1:B73F: room 39's items, the pair (123, 3), items 0x84 and 0x7D; the
// routed walks round the companion and record 5 with their detours, item 0x86's tail; item 0x83
// in room 44 and the four-step sequence; and their entries.
#include "response_fixture.h"

using namespace test;
using namespace gm;

namespace {

using Items = std::vector<u16>;

// Pads the list to ten entries with 0xFFFF so it compares equal to a whole inventory() read. A
// test therefore checks the empty slots as well as the items, and their order too: items({9})
// wants 9 in the first slot and 0xFFFF in the other nine.
Items items(std::initializer_list<u16> v) {
    Items r(v);
    r.resize(10, 0xFFFF);
    return r;
}

// Adds nothing to ResponseMachine; it gives these tests their own suite name and is the base that
// RoutedWalks extends.
class RoomResponses : public ResponseMachine {};

// ---- 1:B000 to 1:B227 ----

TEST_F(RoomResponses, Room39Items) {
    struct Case {
        fn head;
        int rec;  // the record tested
        // Byte offset into the record: 0 is the state byte, 4 the y word.
        u16 field;
        u16 good;  // the value that passes
        u16 item;
    };
    // Each row holds what its response needs in order to pass, so a loop pass can break one
    // condition at a time and leave the others met.
    const Case cases[] = {{gm_01_b000, 6, 0, 1, 0x77}, {gm_01_b101, 7, 0, 1, 0x73}, {gm_01_b0a9, 3, 4, 5, 0x79}};
    for (const Case& c : cases) {
        const std::string name = c.head == gm_01_b000 ? "1:B000" : c.head == gm_01_b101 ? "1:B101" : "1:B0A9";
        // 38 and 40 are the neighbours of room 39. 0x0127 is 256 + 39, so its low byte alone
        // equals 39: a response that compared only a byte of the room would accept it and fail
        // here.
        for (u16 room : {38, 40, 0x0127}) {
            reset();
            w16(dv::current_room, room);
            // The record is given its passing value, so the refusal can only come from the room.
            w8(dv::record(c.rec) + c.field, static_cast<u8>(c.good));
            set_inventory({c.item});
            expect_refused(c.head, name + " in room " + std::to_string(room));
        }
        // The record's test: another state, or record 3 at y 0.
        reset();
        // Now the room is right and the record is wrong. State 3 stands for any state other than
        // the passing 1; record 3 fails on a y of 0 instead.
        w16(dv::current_room, 39);
        if (c.field == 4)
            w16(dv::record(3) + 4, 0);
        else
            w8(dv::record(c.rec), 3);
        set_inventory({c.item});
        expect_refused(c.head, name + ", the record's test failing");
    }
    // The stores.
    reset();
    pattern();
    w16(dv::current_room, 39);
    w8(dv::record(6), 1);
    set_inventory({0x77});
    // The score is read after pattern() has run and the expected value is built from it, so the
    // test does not depend on the starting score. The cast keeps the sum a 16-bit word, as the
    // stored score is.
    u16 score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_b000, "1:B000"); },
                  cat({T(39, 155),
                       A(0xA447, 0xA450),
                       Q(dv::cues, 6, 0x0107, 0x1A2E),
                       Q(dv::cues + 10, 5, 0x0107, 0x1A2C),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:B000");
    // Item 0x77 was the only one carried, so its removal leaves ten empty slots.
    EXPECT_EQ(inventory(), items({}));
    reset();
    pattern();
    w16(dv::current_room, 39);
    // 0x8000 is negative as a signed word and its low byte is 0. Accepting it shows that the y
    // test is for a nonzero word, not for a positive value or a nonzero low byte.
    w16(dv::record(3) + 4, 0x8000);
    score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_b0a9, "1:B0A9"); },
                  cat({T(103, 177),
                       A(0xA46D, 0xA47A),
                       Q(dv::cues, 7, 0x0207, 0xA5B6, 0xA5C1, 0xA5CA),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:B0A9");
    reset();
    pattern();
    w16(dv::current_room, 39);
    w8(dv::record(7), 1);
    score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_b101, "1:B101"); },
                  cat({T(112, 171),
                       A(0xA482, 0xA498, 0xA4B9),
                       Q(dv::cues, 8, 0x0205, 0xA5E5, 0xA5ED),
                       Q(dv::cues + 10, 7, 0x010F, 0xA5D3, 0xA5D6),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:B101");
}

// 1:B032 tests record 6's state again: entered with another state it stores no cue and no score.
TEST_F(RoomResponses, Item77EnteredAtTheSecondStateTest) {
    // States 0 and 3 both differ from the passing state 1, one below it and one above.
    for (u8 st : {0, 3}) {
        reset();
        pattern();
        w8(dv::record(6), st);
        // The empty list is the point: the response is still accepted although nothing is stored.
        // The room and inventory are left unset because this entry lies past the head's own tests.
        expect_stores([&] { expect_accepted(gm_01_b032, "state " + std::to_string(st)); }, {},
                      "state " + std::to_string(st));
    }
}

TEST_F(RoomResponses, Item7AAndThePair123With3) {
    pattern();
    u16 score = r16(dv::score);
    // The id is the item number in decimal: 122 is 0x7A. The first cue is listed word by word
    // because only its words at offsets 0, 2 and 8 are expected; the words at 4 and 6 are not in
    // the list.
    expect_stores([&] { expect_accepted(gm_01_b065, "1:B065", 122); },
                  cat({T(22, 155),
                       A(0xA456, 0xA467),
                       {W(dv::cues, dv::record(3)), W(dv::cues + 2, 0x010D)},
                       {W(dv::cues + 8, 0xA565)},
                       Q(dv::cues + 10, 2, 0x010D, 0xA4EC),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:B065");
    for (bool carried : {true, false}) {
        reset();
        pattern();
        // 0x41 has bits 0 and 6 set, so the expected 0x43 shows bit 1 being added and the others
        // kept.
        w8(dv::story_flags, 0x41);
        // Both runs must end with item 9 alone. When carried, 3 and 0x63 are both taken away; when
        // not, the response is accepted all the same and its stores do not change.
        set_inventory(carried ? Items{3, 0x63, 9} : Items{9});
        score = r16(dv::score);
        expect_stores(
            [&] { expect_accepted(gm_01_b16d, "1:B16D", 3, 123); },
            cat({{B(dv::story_flags, 0x43), B(0x402E, 0), B(0x41EC, 3), B(0x41F5, 3), B(0x4025, 0), B(0x4066, 0),
                  B(0x4083, 0), B(0x40D6, 0), B(0x418E, 0), B(0x41E1, 0), B(0x41FE, 0), B(0x4236, 0), B(0x42DC, 0)},
                 T(264, 166),
                 A(0xA4CA, 0xA4DF),
                 Q(dv::cues, 4, 0x0115, 0xA5F0, 0xA5F4, 0xA5FF),
                 {W(dv::score, static_cast<u16>(score + 5))}}),
            carried ? "1:B16D" : "1:B16D with nothing carried");
        // In the carried run 9 starts in the third slot and must end in the first, so removal
        // closes the gaps and does not merely blank a slot.
        EXPECT_EQ(inventory(), items({9}));
    }
}

TEST_F(RoomResponses, Item84AndItem7D) {
    pattern();
    w16(dv::arrival0, 0);
    // From 0x01 to the expected 0x81 the response adds bit 7 and keeps bit 0. Bit 7 is the one
    // 1:B265 requires before it accepts the pair (128, 126).
    w8(dv::story_flags, 0x01);
    set_inventory({0x84});
    u16 score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_b1f8, "1:B1F8", 132); },
                  cat({{B(dv::story_flags, 0x81)},
                       C(1, 0, 0xA60A),
                       C(1, 1, 0xA626),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:B1F8");
    // No walk may be started here, unlike most responses in this range; the channel check that
    // follows depends on that, as there is no arrival to wait for.
    EXPECT_TRUE(Scripted::walks.empty());
    EXPECT_EQ(channel(1, 0), (Channel{0xA60A, 0, 1, 2})) << "the streams start at once";
    // The rooms on either side of 41, the one room where this response is accepted.
    for (u16 room : {40, 42}) {
        reset();
        w16(dv::current_room, room);
        expect_refused(gm_01_b217, "room " + std::to_string(room), 125);
    }
    // The walk's x is 274 less the scroll. Scroll 200 gives 74; scroll 300 gives -26, which wraps
    // to 0xFFE6, so the second pass checks that the subtraction is neither clamped nor refused.
    for (u16 scroll : {200, 300}) {
        reset();
        pattern();
        w16(dv::current_room, 41);
        w16(dv::scroll_x, scroll);
        set_inventory({0x7D});
        score = r16(dv::score);
        // These two words are moved by -6 and +7 from whatever they held, not set outright, so
        // their old values must be read before the run.
        const u16 a = r16(0x48B5), b = r16(0x48B7);
        expect_stores([&] { expect_accepted(gm_01_b217, "1:B217", 125); },
                      cat({{B(0x48B4, 52), W(0x48B5, static_cast<u16>(a - 6)), W(0x48B7, static_cast<u16>(b + 7)),
                            W(0x48B9, 0xA683), B(0x48BC, 1)},
                           T(static_cast<u16>(274 - scroll), 143),
                           A(0xA639, 0xA63D),
                           {W(dv::score, static_cast<u16>(score + 5))}}),
                      "scroll " + std::to_string(scroll));
    }
}

// ---- the routed walks ----

class RoutedWalks : public RoomResponses {
protected:
    // The Waypoint chain from `scripted_target` as the frame loop walks it: its points.
    static std::vector<std::pair<u16, u16>> route() {
        // Each Waypoint is three words: the next pointer at 0, x at 2 and y at 4. A next of 0 ends
        // the chain. The loop stops after four points so that a chain linked to itself cannot hang
        // the test; the longest expected route has three, so a fourth point shows up as a
        // mismatch.
        std::vector<std::pair<u16, u16>> pts;
        u16 at = dv::target_next;
        for (int n = 0; n < 4; ++n) {
            pts.emplace_back(r16(at + 2), r16(at + 4));
            at = r16(at);
            if (at == 0) break;
        }
        return pts;
    }
    // The panel's opening: the three next words 0.
    static void panel_opened() {
        // The responses write a next word only when another point follows, so the last point's 0
        // has to be there already. Call this after pattern(), so that the zeros are what the
        // response finds; without them route() could run on past the last point.
        w16(0x1A36, 0);
        w16(0x1A3C, 0);
        w16(0x1A42, 0);
    }
};

using Route = std::vector<std::pair<u16, u16>>;

TEST_F(RoutedWalks, Objects126And128) {
    reset();
    // Every bit but 7 is set, and the frame is the passing 17, so bit 7 alone causes the refusal.
    w8(dv::story_flags, 0x7F);
    w8(dv::record(2) + 1, 17);
    expect_refused(gm_01_b265, "bit 7 clear", 128, 126);
    reset();
    w8(dv::story_flags, 0x80);
    // 0x91 is 0x80 + 17. Refusing it shows that the whole frame byte is compared, with its top bit
    // included.
    w8(dv::record(2) + 1, 0x91);
    expect_refused(gm_01_b265, "frame 0x91", 128, 126);
    // The companion at (200, 100), 40 x 60: its foot line less 8 at 152; the player 16 x 30.
    struct Case {
        const char* name;
        u16 px, py;
        Route want;
    };
    // D is 152 less the player's y, set against the player's height of 30. At y 123 it is 29 and
    // the walk is straight; at 122 it is 30 and a detour is needed. The side then depends on x:
    // 100 + 16 is short of 200, so the player is left of the companion; 184 + 16 = 200 already
    // counts as over it; 240 = 200 + 40 counts as past it. Only the middle case needs three
    // points, going to x 184 first.
    const Case cases[] = {
        {"D one less than the height: straight", 100, 123, {{224, 171}}},
        {"D equal to the height, left of it", 100, 122, {{100, 171}, {224, 171}}},
        {"the right edge on its x", 184, 122, {{184, 169}, {184, 171}, {224, 171}}},
        {"over it", 220, 122, {{184, 169}, {184, 171}, {224, 171}}},
        {"at its right edge", 240, 122, {{240, 171}, {224, 171}}},
    };
    for (const Case& c : cases) {
        reset();
        pattern();
        panel_opened();
        // The two conditions refused above are now both met: bit 7 set and frame 17.
        w8(dv::story_flags, 0x80);
        w8(dv::record(2) + 1, 17);
        place(2, 200, 100, 40, 60);
        place(1, c.px, c.py, 16, 30);
        set_inventory({0x80});
        const u16 score = r16(dv::score);
        std::vector<Store> stores = cat({{B(0x48AA, 0), B(0x48C5, 1)},
                                         A(0xA640, 0xA64B),
                                         Q(dv::cues, 2, 0x0205, 0xA653, 0xA669, 0xA676),
                                         Q(dv::cues + 10, 5, 0x0205, 0x1A2C),
                                         {W(dv::score, static_cast<u16>(score + 5))}});
        // The next words of the three Waypoints, six bytes apart, each followed by its x and y.
        const u16 chain[3] = {0x1A36, 0x1A3C, 0x1A42};
        // Turns the wanted route into the stores that build it. For {100, 171}, {224, 171} that is
        // 0x1A38 = 100, 0x1A3A = 171, 0x1A36 = 0x1A3C, then 0x1A3E = 224 and 0x1A40 = 171. The
        // last point adds no next word, since panel_opened() has already made it 0.
        for (size_t i = 0; i < c.want.size(); ++i) {
            stores.push_back(W(chain[i] + 2, c.want[i].first));
            stores.push_back(W(chain[i] + 4, c.want[i].second));
            if (i + 1 < c.want.size()) stores.push_back(W(chain[i], chain[i + 1]));
        }
        if (c.want.size() == 3) stores.push_back(W(0x1A40, 171));  // the second point's y, then rewritten
        expect_stores([&] { expect_accepted(gm_01_b265, c.name, 128, 126); }, stores, c.name);
        // Follows the links from the start, so it also proves that the points are joined in the
        // right order and that the chain ends, which the single stores do not show.
        EXPECT_EQ(route(), c.want) << c.name;
        EXPECT_EQ(inventory(), items({})) << c.name;
    }
}

TEST_F(RoutedWalks, Item7FInRoom42) {
    reset();
    w16(dv::current_room, 41);
    expect_refused(gm_01_b350, "room 41", 127);
    // Record 5 at (300, 100), 40 x 50; the player 16 x 30; scroll 100 (the target at 450).
    struct Case {
        const char* name;
        u16 px, py;
        Route want;
    };
    // Two limits decide on a straight walk: x 340 is 300 + 40, just past record 5, and y 120 puts
    // the player's foot at 150, level with record 5's. One pixel higher, at y 119, the detour is
    // taken. It first goes to y 151, one below that foot line, unless the player's right edge is
    // short of x 300: from x 200 it is 216, and the first point is then 40 left of the target, at
    // 410.
    const Case cases[] = {
        {"x - record 5 x at its width: straight", 340, 100, {{450, 166}}},
        {"below its foot line: straight", 310, 120, {{450, 166}}},
        {"the right edge on its x: above", 284, 100, {{450, 151}, {450, 166}}},
        {"left of it: 40 left", 200, 100, {{410, 166}, {450, 166}}},
        {"inside it", 310, 119, {{450, 151}, {450, 166}}},
    };
    for (const Case& c : cases) {
        reset();
        pattern();
        panel_opened();
        w16(dv::current_room, 42);
        // The target's x is a room position less the scroll: 550 - 100 = 450.
        w16(dv::scroll_x, 100);
        place(5, 300, 100, 40, 50);
        place(1, c.px, c.py, 16, 30);
        set_inventory({0x7F});
        const u16 score = r16(dv::score), a = r16(0x493E), b = r16(0x4940);
        std::vector<Store> stores = cat({A(0xA695, 0xA6B3),
                                         {B(0x492A, 0), B(0x4933, 1), B(0x493C, 1), B(0x493D, 25),
                                          W(0x493E, static_cast<u16>(a + 8)), W(0x4940, static_cast<u16>(b - 3))},
                                         Q(dv::cues, 5, 0x0833, 0xA6CB, 0xA6EE, 0xA703),
                                         Q(dv::cues + 10, 7, 0x021B, 0xA718, 0xA77F, 0xA783),
                                         Q(dv::cues + 20, 6, 0x014B, 0x1A2C),
                                         {W(dv::score, static_cast<u16>(score + 5))},
                                         T(c.want[0].first, c.want[0].second)});
        // A detour puts its own point in the first Waypoint and moves the target (450, 166) to the
        // second, linked from the first.
        if (c.want.size() == 2) stores = cat({stores, {W(0x1A36, 0x1A3C), W(0x1A3E, 450), W(0x1A40, 166)}});
        expect_stores([&] { expect_accepted(gm_01_b350, c.name, 127); }, stores, c.name);
        EXPECT_EQ(route(), c.want) << c.name;
        // BX is left at the third cue: cues are ten bytes each and start at 0x009C, so 0x009C + 20
        // = 0x00B0.
        EXPECT_EQ(static_cast<u16>(BX), 0x00B0) << c.name;
    }
}

TEST_F(RoutedWalks, Item86InRoom43) {
    reset();
    w16(dv::current_room, 44);
    expect_refused(gm_01_b432, "room 44", 134);
    // The companion at (200, 100), 40 x 50; scroll 60 (the target at 521).
    struct Case {
        const char* name;
        u16 px, py;
        Route want;
    };
    // The companion's x decides first: at x 200 the walk is straight whatever the y, at 201 it is
    // not. The detour goes round the right edge, 200 + 40 = 240, and y picks the side: 99 is above
    // the companion's y of 100 and gives 150 - 10 = 140, while 100 gives 150 + 4 = 154.
    const Case cases[] = {
        {"at the companion's x: straight", 200, 0, {{521, 147}}},
        {"above it: 10 above its foot line", 201, 99, {{240, 140}, {521, 147}}},
        {"at its y: 4 below its foot line", 201, 100, {{240, 154}, {521, 147}}},
        {"below it", 300, 180, {{240, 154}, {521, 147}}},
    };
    for (const Case& c : cases) {
        reset();
        pattern();
        panel_opened();
        w16(dv::current_room, 43);
        w16(dv::scroll_x, 60);
        place(2, 200, 100, 40, 50);
        place(1, c.px, c.py, 16, 30);
        set_inventory({0x86});
        // 1:6323: item 0x83 carried, DS:490F 0 and DS:4948 not 0x13: DS:484E := 1.
        set_inventory({0x86, 0x83});
        w8(0x490F, 0);
        // Any value but 0x13 serves here; the response itself then leaves 32 in this byte.
        w8(0x4948, 5);
        const u16 score = r16(dv::score), a = r16(0x4949), b = r16(0x494B);
        // Records 3 and 4 are placed by room position less the scroll of 60: 616 - 60 = 556 and
        // 501 - 60 = 441. The entry cases for 1:B490 and 1:B4EE, which set no scroll, expect 616
        // and 501 themselves.
        std::vector<Store> stores = cat(
            {{W(0x358F, 128), B(0x484E, 1)},
             A(0xA795, 0xA7AE, 0xA7C3),
             {W(dv::record(2) + 10, 2), B(0x4948, 32), W(0x4949, static_cast<u16>(a - 215)),
              W(0x494B, static_cast<u16>(b + 43))},
             {W(dv::record(3) + 2, 556), W(dv::record(3) + 4, 108), B(dv::record(3), 3), W(dv::record(3) + 10, 200)},
             {W(dv::record(4) + 2, 441), W(dv::record(4) + 4, 140), B(dv::record(4), 3), B(dv::record(4) + 1, 13)},
             Q(dv::cues, 2, 0x0213, 0xA7ED, 0xA81A, 0xA838),
             Q(dv::cues + 10, 3, 0x010B, 0xA7D8, 0xA7E1, 0xA7E7),
             Q(dv::cues + 20, 4, 0x0147, 0xA856, 0xA86C, 0xA880),
             {W(dv::score, static_cast<u16>(score + 5))},
             T(c.want[0].first, c.want[0].second)});
        if (c.want.size() == 2) stores = cat({stores, {W(0x1A36, 0x1A3C), W(0x1A3E, 521), W(0x1A40, 147)}});
        expect_stores([&] { expect_accepted(gm_01_b432, c.name, 134); }, stores, c.name);
        EXPECT_EQ(route(), c.want) << c.name;
        // Only 0x86 is used up; 0x83 stays and moves from the second slot to the first.
        EXPECT_EQ(inventory(), items({0x83})) << c.name;
    }
}

// ---- 1:B579 to 1:B73F ----

TEST_F(RoomResponses, PanelId161AndItem83InRoom44) {
    pattern();
    w16(dv::scroll_x, 11);
    u16 score = r16(dv::score);
    // This response adds 2 to the score, where the others that score in these tests add 5.
    expect_stores([&] { expect_accepted(gm_01_b579, "1:B579", 135); },
                  cat({T(80, 180),
                       A(0xA912, 0xA943, 0xA96B),
                       Q(dv::cues, 2, 0x020F, 0xA8AB, 0xA8C6, 0xA8DD),
                       Q(dv::cues + 10, 3, 0x0215, 0xA8F4, -1, 0xA906),
                       {W(dv::score, static_cast<u16>(score + 2))}}),
                  "1:B579");
    // The neighbours of room 44, and 0x012C = 256 + 44, which matches 44 in its low byte only.
    for (u16 room : {43, 45, 0x012C}) {
        reset();
        w16(dv::current_room, room);
        set_inventory({0x83});
        expect_refused(gm_01_b5d4, "room " + std::to_string(room), 131);
        // A refusal must not cost the player the item.
        EXPECT_EQ(inventory(), items({0x83}));
    }
    reset();
    pattern();
    w16(dv::current_room, 44);
    // With scroll 200 the walk's x is 102 - 200 = -98, stored as the word 0xFF9E. The item is used
    // up and all five cues, ten bytes apart, are written.
    w16(dv::scroll_x, 200);
    set_inventory({0x83});
    score = r16(dv::score);
    expect_stores([&] { expect_accepted(gm_01_b5d4, "1:B5D4", 131); },
                  cat({{W(dv::scroll_left_limit, 0), W(0x358F, 500)},
                       T(static_cast<u16>(102 - 200), 177),
                       A(0xA993, 0xA9B5, 0xA9D7),
                       Q(dv::cues, 4, 0x022B, 0xA9F7, 0xAA29, 0xAA41),
                       Q(dv::cues + 10, 5, 0x0215, 0xA8F4, -1, 0xA906),
                       Q(dv::cues + 20, 6, 0x0231, 0xAA59, 0xAA6C, 0xAA83),
                       Q(dv::cues + 30, 7, 0x021B, 0xA8F4, -1, 0xA906),
                       Q(dv::cues + 40, 8, 0x2E33, 0x1A32),
                       {W(dv::score, static_cast<u16>(score + 5))}}),
                  "1:B5D4");
    EXPECT_EQ(inventory(), items({}));
}

TEST_F(RoomResponses, TheFourStepSequence) {
    struct Step {
        fn head;
        int rec;
        u16 arrival;
    };
    const Step steps[4] = {
        {gm_01_b68d, 5, 0xAAFA}, {gm_01_b6a0, 6, 0xAB03}, {gm_01_b6c4, 7, 0xAB0C}, {gm_01_b6e3, 8, 0xAB15}};
    // The count after each id, from each count.
    const int next[4][4] = {{1, 0, 0, 0}, {1, 2, 0, 0}, {1, 0, 3, 0}, {1, 0, 0, 3}};
    for (int seq = 0; seq < 4; ++seq)
        for (int id = 0; id < 4; ++id)
            for (u8 others : {0x00, 0xF9, 0x81}) {
                reset();
                pattern();
                // The count sits in bits 1 and 2. None of the three values of others uses those
                // bits, so any change in the rest is caught: 0xF9 at count 2 is 0xFD, and after id
                // 162 it must be 0xFB.
                const u8 before = static_cast<u8>(others | seq << 1);
                w8(dv::story_state, before);
                // The walk goes to the record's x plus 7. An x of 0xFFFC is -4, so the sum wraps
                // to 3, which proves 16-bit arithmetic at the screen's left edge.
                place(steps[id].rec, 0xFFFC, 0);
                const u16 score = r16(dv::score);
                const u8 after = static_cast<u8>(others | next[seq][id] << 1);
                std::vector<Store> stores = cat({{B(dv::story_state, after)}, T(3, 145), A(steps[id].arrival, 0x96E7)});
                // Of the sixteen pairs of id and count, only 165 at count 3 writes cues; the other
                // fifteen must store nothing but the count and the walk.
                const bool cues = id == 3 && seq == 3;
                if (cues)
                    stores = cat({stores, Q(dv::cues, 2, 0x0109, 0xAA98, -1, 0xAA9C),
                                  Q(dv::cues + 10, 3, 0x0109, -1, -1, 0xAACB)});
                const std::string what = "id " + std::to_string(162 + id) + " at count " + std::to_string(seq) +
                                         ", other bits " + std::to_string(others);
                expect_stores([&] { expect_accepted(steps[id].head, what, static_cast<u16>(136 + id)); }, stores, what);
                // No step of the sequence scores, not even the one that completes it.
                EXPECT_EQ(r16(dv::score), score) << what;
            }
    // 162, 162, 163, 164, 165 reaches the cues; 165 again writes them again.
    reset();
    // The count goes 1, 1, 2, 3: the second 162 restarts at 1 and does no harm. A count of 3 in
    // bits 1 and 2 reads as 6.
    for (fn h : {gm_01_b68d, gm_01_b68d, gm_01_b6a0, gm_01_b6c4}) run(h);
    EXPECT_EQ(r8(dv::story_state), 6);
    run(gm_01_b6e3);
    EXPECT_EQ(cue(0), (std::vector<u16>{dv::record(2), 0x0109, 0xAA98, 0, 0xAA9C}));
    // Clears the first cue's record word, so that finding record 2 there again proves the second
    // 165 wrote it and it is not left over from the first.
    w16(dv::cues, 0);
    run(gm_01_b6e3);
    EXPECT_EQ(cue(0)[0], dv::record(2));
    EXPECT_EQ(r8(dv::story_state), 6);
}

// ---- entries ----

TEST_F(RoomResponses, EntriesTakeTheRegistersTheyAreGiven) {
    struct Case {
        const char* name;
        fn entry;
        u16 ax, bx, si, di;
        std::vector<Store> stores;
    };
    // Each case enters a response part way through, with register values that differ from those of
    // a normal run where that tells something. BX = 0x00B0 in place of 0x009C shows that the cues
    // are addressed from BX: the next two then land at 0x00BA and 0x00C4. Likewise AX = 300 at
    // 1:B490 must give a y of 290.
    const Case cases[] = {
        {"1:B390 AX = 130", gm_01_b390, 130, 0, 0, 0, {W(0x1A36, 0x1A3C), W(dv::target_y, 151)}},
        {"1:B3EA BX = 0x00B0",
         gm_01_b3ea,
         0,
         0x00B0,
         0,
         0,
         {W(0x00B2, 0x0833), W(0x00B4, 0xA6CB), W(0x00BA, dv::record(7)), W(0x00C4, dv::record(6)), W(0x00C8, 0x1A2C)}},
        {"1:B40A BX = 0x00B0", gm_01_b40a, 0, 0x00B0, 0, 0, {W(0x00B4, 0xA718), W(0x00BA, dv::record(6))}},
        {"1:B419 BX = 0x00B0", gm_01_b419, 0, 0x00B0, 0, 0, {W(0x00BA, dv::record(6)), W(0x00BE, 0x1A2C)}},
        {"1:B490 AX = 300", gm_01_b490, 300, 0, 0, 0, {W(dv::target_y, 290), W(dv::record(3) + 2, 616)}},
        {"1:B4EE AX = 700", gm_01_b4ee, 700, 0, 0, 0, {W(dv::record(3) + 2, 700), W(dv::record(4) + 2, 501)}},
        {"1:B523 BX = 0x00B0",
         gm_01_b523,
         0,
         0x00B0,
         0,
         0,
         {W(0x00B0, dv::record(2)), W(0x00BA, dv::record(3)), W(0x00C4, dv::record(4)), W(0x00CC, 0xA880)}},
        {"1:B531 BX = 0x00B0",
         gm_01_b531,
         0,
         0x00B0,
         0,
         0,
         {W(0x00B6, 0xA81A), W(0x00B8, 0xA838), W(0x00BA, dv::record(3))}},
        {"1:B5F7 AX = 0x0999", gm_01_b5f7, 0x0999, 0, 0, 0, {W(dv::target_x, 0x0999), W(dv::arrival0, 0xA993)}},
        {"1:B6BD SI = record 9, DI = 0x1234",
         gm_01_b6bd,
         0,
         0,
         dv::record(9),
         0x1234,
         {W(dv::target_x, 57), W(dv::arrival0, 0x1234), B(dv::story_state, 0x01)}},
        {"1:B724 SI = record 10, DI = 0x4321",
         gm_01_b724,
         0,
         0,
         dv::record(10),
         0x4321,
         {W(dv::target_x, 7), W(dv::arrival0, 0x4321), W(dv::arrival1, 0x96E7)}},
    };
    for (const Case& c : cases) {
        reset();
        // One starting state serves every case. Record 9 at x 50 gives 1:B6BD its 57, record 5
        // with its foot at 150 gives 1:B390 its 151, and story_state 0x07 must become 0x01, the
        // count cleared and bit 0 kept.
        w16(dv::record(9) + 2, 50);
        w8(dv::story_state, 0x07);
        w16(dv::target_y, 166);
        place(5, 0, 100, 0, 50);
        place(1, 0, 0, 0, 0);
        AX = c.ax;
        BX = c.bx;
        SI = c.si;
        DI = c.di;
        call(c.entry, 0xDE2D);
        // The stack must be back at its top: an entry reached directly still has to return with
        // nothing left pushed.
        EXPECT_EQ(static_cast<u16>(SP), kStackTop) << c.name;
        EXPECT_EQ(reply(), 0x886b) << c.name;
        // Compares the final value at each listed address only, as a byte or a word by its width,
        // so a case lists just the stores that depend on its registers or mark its path.
        for (const Store& s : c.stores)
            EXPECT_EQ(s.width == 1 ? r8(s.at) : r16(s.at), s.value) << c.name << ": DS:" << std::hex << s.at;
    }
}

TEST_F(RoomResponses, EntriesEndAsTheHeadRun) {
    // A response runs in the panel's call and pushes nothing before its entries; a removal loads AX
    // with its item. 1:B265 here takes detour B, 1:B350 its detour (AX = 100 + 30 at 1:B390) and
    // 1:B432 detour A (AX = 100 + 50 at 1:B490).
    auto P = [](u16 label, const char* takes, RegList sets, const char* first) {
        // Every pin built here has 0 in its first place, in keeping with responses that push
        // nothing before their entries.
        return Pin{label, {0, takes, sets, first}};
    };
    // These three take the place of a register list in pins where the register used is not on
    // record, each with its reason.
    const NotStated sum = not_stated("the comments give the target, not a register its sum is made in");
    const NotStated seq =
        not_stated("the ENTRY comments give the count cleared, no register for the AND that clears it");
    const NotStated copy =
        not_stated("the ENTRY comments give the points, no register for the copy of the target into the next");
    // The setup has to steer the run from the head through every label pinned with it. Here that
    // means room 39 and record 6 in state 1; otherwise the head refuses before reaching them.
    check_entries(gm_01_b000, {{[&] {
                                    w16(dv::current_room, 39);
                                    w8(dv::record(6), 1);
                                },
                                {P(0xb00a, "none", "AX", "call 88f3"), P(0xb014, "none", "AX", "call 88f3"),
                                 P(0xb032, "none", "none", "store ds:009c word")}}});
    check_entries(gm_01_b065, {{[] {}, {P(0xb071, "none", "none", "store ds:0ad7 word")}}});
    check_entries(gm_01_b0a9, {{[&] {
                                    w16(dv::current_room, 39);
                                    w16(dv::record(3) + 4, 9);
                                },
                                {P(0xb0b3, "none", "AX", "call 88f3"), P(0xb0bd, "none", "AX", "call 88f3"),
                                 P(0xb0ed, "none", "none", "store ds:00a2 word")}}});
    check_entries(gm_01_b101, {{[&] {
                                    w16(dv::current_room, 39);
                                    w8(dv::record(7), 1);
                                },
                                {P(0xb10b, "none", "AX", "call 88f3"), P(0xb115, "none", "AX", "call 88f3")}}});
    // 1:B16D's entries inside its run of stores: each stores its byte first.
    check_entries(gm_01_b16d, {{[] {},
                                {{0xb18d, {0, "none", "none", "store ds:4025 byte"}},
                                 {0xb197, {0, "none", "none", "store ds:4083 byte"}},
                                 {0xb19c, {0, "none", "none", "store ds:40d6 byte"}}}}});
    check_entries(gm_01_b217,
                  {{[&] { w16(dv::current_room, 41); },
                    {P(0xb221, "none", "AX", "call 88f3"), P(0xb227, "none", "none", "store ds:48b4 byte")}}});
    check_entries(gm_01_b265,
                  {{[&] {
                        w8(dv::story_flags, 0x80);
                        w8(dv::record(2) + 1, 17);
                        place(2, 200, 100, 40, 60);
                        // The "over it" position, the one that gives three points; only that route
                        // reaches 1:B2D0, which fills the third Waypoint.
                        place(1, 220, 122, 16, 30);
                    },
                    {P(0xb26f, "none", sum, "store ds:1a38 word"), P(0xb279, "none", sum, "store ds:1a38 word"),
                     P(0xb2d0, "none", copy, "store ds:1a44 word")}}});
    check_entries(
        gm_01_b350,
        {{[&] {
              w16(dv::current_room, 42);
              place(5, 300, 100, 40, 50);
              // Inside record 5's span with the foot at 100 + 30 = 130, above 150, so the detour
              // at 1:B390 is taken with AX = 0x82.
              place(1, 310, 100, 16, 30);
          },
          {P(0xb35a, "none", "AX", "call 88f3"), P(0xb36a, "none", "none", "store ds:1a3a word"),
           P(0xb390, "AX=0082", "AX", "store ds:1a36 word"), P(0xb3c0, "none", "none", "store ds:492a byte"),
           P(0xb3ea, "BX=009c", "none", "store ds:[bx+2] word"), P(0xb40a, "BX=00a6", "none", "store ds:[bx+4] word"),
           P(0xb419, "BX=00a6", "BX", "store ds:00b0 word")}}});
    check_entries(gm_01_b432,
                  {{[&] {
                        w16(dv::current_room, 43);
                        place(2, 200, 100, 40, 50);
                        place(1, 201, 99, 16, 30);
                    },
                    {P(0xb43c, "none", "none", "call 6323"), P(0xb445, "none", "none", "store ds:358f word"),
                     P(0xb479, "none", copy, "store ds:1a40 word"), P(0xb490, "AX=0096", "AX", "store ds:1a3a word")}},
                   {[&] {
                        w16(dv::current_room, 43);
                        place(2, 200, 100, 40, 50);
                        place(1, 201, 100, 16, 30);
                    },
                    {P(0xb498, "none", "none", "store ds:1a36 word")}}});
    check_entries(
        gm_01_b4c3,
        {{[] {},
          {P(0xb4ee, "AX=0268", "AX", "store ds:2c6f word"), P(0xb520, "none", "BX", "store ds:009c word"),
           P(0xb523, "BX=009c", "none", "store ds:[bx] word"), P(0xb531, "BX=009c", "none", "store ds:[bx+6] word")}}});
    // The second run sets no room, so it takes the refusal at 1:B5DB, which the accepted run in
    // room 44 passes by.
    check_entries(gm_01_b5d4, {{[&] { w16(dv::current_room, 44); },
                                {P(0xb5de, "none", "AX", "call 88f3"), P(0xb5e4, "none", "none", "store ds:358d word"),
                                 P(0xb5f7, "AX=0066", "none", "store ds:1a38 word"),
                                 P(0xb60c, "none", "none", "store ds:0ae1 word")}},
                               {[] {}, {P(0xb5db, "none", "none", "call 88a0")}}});
    // With no setup the count is not the one this id follows, so this run and the next two take
    // the path that clears it. SI holds the step's record and DI its arrival, as in the table of
    // the sequence test; the records lie 0x21 bytes apart.
    check_entries(gm_01_b6a0, {{[] {}, {P(0xb6bd, "SI=2cd0 DI=ab03", seq, "store ds:35ca byte")}}});
    check_entries(gm_01_b6c4, {{[] {}, {P(0xb6dc, "SI=2cf1 DI=ab0c", seq, "store ds:35ca byte")}}});
    check_entries(gm_01_b6e3, {{[] {}, {P(0xb71d, "SI=2d12 DI=ab15", seq, "store ds:35ca byte")}}});
    // The addresses listed are the heads used by the tests above. 1:B724 is the exception: it is
    // run only from the table of register cases.
    expect_entries_covered(0xB000, 0xB73F,
                           {0xb000, 0xb065, 0xb0a9, 0xb101, 0xb16d, 0xb1f8, 0xb217, 0xb265, 0xb350, 0xb432, 0xb4c3,
                            0xb579, 0xb5d4, 0xb68d, 0xb6a0, 0xb6c4, 0xb6e3, 0xb724});
}

}  // namespace
