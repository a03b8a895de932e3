// The zone test 1:254A: the player's foot band against the blocking rectangle and the room's
// zone records, the exit conditions and actions, with its registers on return; and each of its
// 87 entries against the routine run from its head to that point.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "entry_equivalence.h"
#include "game_fixture.h"

using namespace test;
using namespace gm;

namespace {

constexpr u32 kZoneSegment = code_lin(0x0018);
constexpr u32 kRng = code_lin(0x78DE);
constexpr u32 kZoneCount = data_lin(0x0DF0);
constexpr u32 kZoneHitId = data_lin(0x18F0);
constexpr u32 kBlockRect = data_lin(0x18F4);
constexpr u32 kInventory = data_lin(0x5225);
constexpr u32 kPlayerChannels = data_lin(0x2C3B);
constexpr u32 kEnables = data_lin(0x3594);  // walk, panel, zones
constexpr u32 kWalkSteps = data_lin(0x359A);
constexpr u32 kWalkTarget = data_lin(0x0DFA);

constexpr u16 object_field(u16 record, u16 field) { return static_cast<u16>(0x2C0A + 33 * record + field); }

struct Zone {
    u8 type, id;
    s16 x1, y1, x2, y2;
};
// A byte or a word of the data segment that a case sets.
struct Poke {
    u16 off;
    u16 value;
    bool word = false;
};
struct Band {
    s16 left, top, right, bottom;
};
constexpr Band kBand{100, 100, 120, 120};

// A zone that the default band touches.
Zone touching(u8 type, u8 id) { return {type, id, 90, 90, 130, 130}; }

class ZoneTest : public GameMachine {
protected:
    // A fresh machine with the zone block, game state, rectangle and band of a case; the caller's
    // DS and ES are 0x1234 and 0x2345, SI and DI marked.
    void prepare(const std::vector<Zone>& zones, const std::vector<Poke>& pokes = {}, Band b = kBand, int count = -1) {
        fresh();
        WR16(code_lin(0x0000), kData);  // game_ds
        // The game's state the conditions read, 0 unless a case pokes it: the records, the
        // variables from DS:3580 on and the exits' bytes.
        fill(data_lin(0x2C0A), 70 * 33, 0);
        fill(data_lin(0x3580), 0x80, 0);
        fill(data_lin(0x4B2C), 0x30, 0);
        zone_seg_ = alloc(0x100);
        WR16(kZoneSegment, zone_seg_);
        for (size_t i = 0; i < zones.size(); ++i) {
            const u32 at = lin(zone_seg_, static_cast<u32>(10 * i));
            const Zone& z = zones[i];
            WR8(at, z.type);
            WR8(at + 1, z.id);
            WR16(at + 2, static_cast<u16>(z.x1));
            WR16(at + 4, static_cast<u16>(z.y1));
            WR16(at + 6, static_cast<u16>(z.x2));
            WR16(at + 8, static_cast<u16>(z.y2));
        }
        WR16(kZoneCount, count < 0 ? static_cast<u16>(zones.size()) : static_cast<u16>(count));
        set_block_rect(0x77, 1000, 1000, 1001, 1001);  // far away unless a case moves it
        for (int i = 0; i < 10; ++i) WR16(kInventory + 2 * i, 0xFFFF);
        for (const Poke& p : pokes) p.word ? WR16(data_lin(p.off), p.value) : WR8(data_lin(p.off), p.value);
        for (int i = 0; i < 4; ++i) WR16(kRng + 2 * i, 0);
        AX = static_cast<u16>(b.left);
        BX = static_cast<u16>(b.top);
        CX = static_cast<u16>(b.right);
        DX = static_cast<u16>(b.bottom);
        SI = 0x5151;
        DI = 0x6161;
        BP = 0x7171;
        rt_load_seg(SR_DS, 0x1234);
        rt_load_seg(SR_ES, 0x2345);
    }
    static void set_block_rect(u8 id, s16 x1, s16 y1, s16 x2, s16 y2) {
        WR8(kBlockRect, id);
        WR16(kBlockRect + 1, static_cast<u16>(x1));
        WR16(kBlockRect + 3, static_cast<u16>(y1));
        WR16(kBlockRect + 5, static_cast<u16>(x2));
        WR16(kBlockRect + 7, static_cast<u16>(y2));
    }

    struct Result {
        u16 ax, bx, cx, dx, si, di, bp, sp, ds, es;
    };
    // Runs the zone test as the frame loop calls it.
    Result run() {
        const u16 sp = SP;
        call(gm_01_254a, 0x0ABD);
        EXPECT_EQ(static_cast<u16>(SP), sp) << "SP on return";
        return {AX, BX, CX, DX, SI, DI, BP, SP, DS, ES};
    }

    u16 zone_seg_ = 0;
};

// What a case's run must give: AX, BL (-1: the caller's, unchanged) and SI.
struct Expect {
    u16 ax;
    int bl;
    u16 si;
};

struct ZoneCase {
    std::string name;
    std::vector<Zone> zones;
    std::vector<Poke> pokes;
    Expect want;
    Band band = kBand;
    int count = -1;
};

std::vector<ZoneCase> zone_cases() {
    std::vector<ZoneCase> c = {
        // Edges touch; one past them does not.
        {"right on x1", {{0, 7, 120, 90, 200, 130}}, {}, {1, 7, 10}},
        {"left on x2", {{0, 7, 0, 90, 100, 130}}, {}, {1, 7, 10}},
        {"bottom on y1", {{0, 7, 90, 120, 130, 200}}, {}, {1, 7, 10}},
        {"top on y2", {{0, 7, 90, 0, 130, 100}}, {}, {1, 7, 10}},
        {"right before x1", {{0, 7, 121, 90, 200, 130}}, {}, {0, -1, 10}},
        {"left past x2", {{0, 7, 0, 90, 99, 130}}, {}, {0, -1, 10}},
        {"bottom above y1", {{0, 7, 90, 121, 130, 200}}, {}, {0, -1, 10}},
        {"top below y2", {{0, 7, 90, 0, 130, 99}}, {}, {0, -1, 10}},
        // Signed spans: negative records, and 0x8000 and above as negative numbers.
        {"negative x span", {{0, 9, -20, 90, -1, 130}}, {}, {1, 9, 10}, {-5, 100, 10, 120}},
        {"x2 of 0x9000 is negative", {{0, 9, 0, 90, static_cast<s16>(0x9000), 130}}, {}, {0, -1, 10}},
        {"y1 of 0x8000 is negative", {{0, 9, 90, static_cast<s16>(0x8000), 130, 101}}, {}, {1, 9, 10}},
        // Plain zones: the last one noted wins, also over the rectangle.
        {"last plain zone wins", {touching(0, 3), {0, 4, 0, 0, 500, 500}, {0, 5, 0, 0, 10, 10}}, {}, {1, 4, 30}},
        // A deciding record ends the scan; what was noted before it is not reported.
        {"plain zone, then an end zone", {touching(0, 3), touching(1, 6)}, {}, {4, 6, 10}},
        {"end zone, then a plain zone", {touching(1, 6), touching(0, 3)}, {}, {4, 6, 0}},
        {"exit ends the scan", {touching(2, 5), touching(1, 6)}, {}, {2, 5, 0}},
        {"failed exit, then an event zone", {touching(2, 0), touching(3, 3)}, {}, {8, 3, 10}},
        {"types 4 and 255 passed over", {touching(4, 1), touching(0xFF, 2)}, {}, {0, -1, 20}},
        // Exits without a condition or an action are taken under their own number.
        {"exit 5", {touching(2, 5)}, {}, {2, 5, 0}},
        {"exit 255", {touching(2, 255)}, {}, {2, 255, 0}},
        // Exit 107 needs item 0xA1, else it is exit 108 (and no draw is made).
        {"exit 107 with item 0xA1", {touching(2, 107)}, {{0x5227, 0x00A1, true}}, {2, 107, 0}},
        {"exit 107 without it", {touching(2, 107)}, {{0x5227, 0x00A2, true}}, {2, 108, 0}},
        // The record count: 0 tests nothing, 1 one record, 0x8000 and above record 0 only.
        {"count 0", {touching(0, 3)}, {}, {0, -1, 0}, kBand, 0},
        {"count 1", {touching(0, 3), touching(1, 6)}, {}, {1, 3, 10}, kBand, 1},
        {"count 0x8000", {touching(0, 3), touching(1, 6)}, {}, {1, 3, 10}, kBand, 0x8000},
        {"count 0xFFFF", {touching(0, 3), touching(1, 6)}, {}, {1, 3, 10}, kBand, 0xFFFF},
        {"count 0x8000, record 0 decides", {touching(1, 6), touching(0, 3)}, {}, {4, 6, 0}, kBand, 0x8000},
        // An id 0xFF noted reads as nothing.
        {"plain zone of id 0xFF", {touching(0, 0xFF)}, {}, {0, -1, 10}},
    };
    // Event zones: ids 0 to 4 and 9 to 11 count, 5 to 8 and 12 are passed over.
    for (int id = 0; id <= 12; ++id) {
        const bool counts = id <= 4 || (id >= 9 && id <= 11);
        c.push_back({"event zone " + std::to_string(id),
                     {touching(3, static_cast<u8>(id))},
                     {},
                     counts ? Expect{8, id, 0} : Expect{0, -1, 10}});
    }
    // The 22 exit conditions, each held and failed.
    struct Condition {
        u8 exit;
        std::vector<Poke> held, failed;
    };
    const std::vector<Condition> conditions = {
        {0, {{object_field(5, 1), 0x10}}, {{object_field(5, 1), 0x11}}},
        {17, {{object_field(2, 1), 0x0D}}, {{object_field(2, 1), 0x0C}}},
        {35, {{object_field(2, 0), 0}}, {{object_field(2, 0), 1}}},
        {35, {{object_field(2, 0), 2}}, {{object_field(2, 0), 1}}},
        {36, {{0x35C9, 0xFB}}, {{0x35C9, 0x04}}},
        {38, {{object_field(2, 0), 2}}, {{object_field(2, 0), 1}}},
        {63, {{0x358C, 0xFF}}, {{0x358C, 0xFE}}},
        {66, {{object_field(6, 0), 1}}, {{object_field(6, 0), 2}}},
        {68, {{object_field(3, 0), 1}}, {{object_field(3, 0), 0}}},
        {69, {{object_field(4, 2), 0x0127, true}}, {{object_field(4, 2), 0x1127, true}}},
        {72, {{object_field(25, 1), 0x44}}, {{object_field(25, 1), 0x45}}},
        {74, {{object_field(4, 0), 1}}, {{object_field(4, 0), 0}}},
        {83, {{object_field(3, 0), 0}}, {{object_field(3, 0), 1}}},
        {84, {{object_field(8, 4), 0x001E, true}}, {{object_field(8, 4), 0x011E, true}}},
        {91, {{0x4B2C, 1}}, {{0x4B2C, 2}}},
        {93, {{0x4B35, 1}}, {{0x4B35, 0}}},
        {95, {{0x4B3E, 1}}, {{0x4B3E, 0}}},
        {97, {{0x4B47, 1}}, {{0x4B47, 0}}},
        {99, {{0x4B50, 1}}, {{0x4B50, 0}}},
        {101, {{0x4B59, 1}}, {{0x4B59, 0}}},
        {103, {{0x358C, 0x18}}, {{0x358C, 0x14}}},
        {116,
         {{object_field(6, 1), 0x15}, {object_field(2, 0), 0}},
         {{object_field(6, 1), 0x15}, {object_field(2, 0), 1}}},
        {116,
         {{object_field(6, 1), 0x15}, {object_field(2, 0), 0}},
         {{object_field(6, 1), 0x16}, {object_field(2, 0), 0}}},
        {124,
         {{object_field(3, 2), 0x0100, true}, {0x3591, 0xFF9B, true}},
         {{object_field(3, 2), 0x0100, true}, {0x3591, 0xFF9C, true}}},
    };
    for (const Condition& k : conditions) {
        const std::string n = "exit " + std::to_string(k.exit);
        // A failed exit is passed over: an overlapping end zone behind it decides.
        c.push_back({n + " held", {touching(2, k.exit), touching(1, 200)}, k.held, {2, k.exit, 0}});
        c.push_back({n + " failed", {touching(2, k.exit), touching(1, 200)}, k.failed, {4, 200, 10}});
    }
    return c;
}

TEST_F(ZoneTest, Outcomes) {
    for (const ZoneCase& k : zone_cases()) {
        prepare(k.zones, k.pokes, k.band, k.count);
        const u16 bx = BX, cx = CX, dx = DX, ax = AX;
        const Result r = run();
        EXPECT_EQ(r.ax, k.want.ax) << k.name;
        EXPECT_EQ(r.bx & 0xFF, k.want.bl < 0 ? bx & 0xFF : k.want.bl) << k.name;
        EXPECT_EQ(r.si, k.want.si) << k.name;
        EXPECT_EQ(r.bx >> 8, bx >> 8) << k.name << ": BH";
        EXPECT_EQ(r.cx, cx) << k.name;
        EXPECT_EQ(r.dx, dx) << k.name;
        EXPECT_EQ(r.di, ax) << k.name << ": DI = the left edge";
        EXPECT_EQ(r.bp, 0x7171) << k.name;
        EXPECT_EQ(r.ds, 0x1234) << k.name;
        EXPECT_EQ(r.es, 0x2345) << k.name;
    }
}

// The blocking rectangle is tested whatever it holds: a cleared one is the point (0, 0) with
// id 0; its id is noted before the records, and a plain zone replaces it.
TEST_F(ZoneTest, BlockingRectangle) {
    const struct {
        const char* name;
        Band band;
        std::vector<Zone> zones;
        Expect want;
    } cases[] = {
        {"cleared, band over (0, 0)", {-3, -2, 3, 0}, {}, {1, 0, 0}},
        {"cleared, band beside (0, 0)", {1, -2, 5, 0}, {}, {0, -1, 0}},
        {"cleared, a plain zone after it", {-3, -2, 3, 0}, {{0, 9, -10, -10, 10, 10}}, {1, 9, 10}},
        {"cleared, an end zone after it", {-3, -2, 3, 0}, {{1, 4, -10, -10, 10, 10}}, {4, 4, 0}},
        {"cleared, a refused exit after it", {-3, -2, 3, 0}, {{2, 56, -10, -10, 10, 10}}, {0, -1, 0}},
    };
    for (const auto& k : cases) {
        prepare(k.zones, {}, k.band);
        set_block_rect(0, 0, 0, 0, 0);
        const u16 bx = BX;
        const Result r = run();
        EXPECT_EQ(r.ax, k.want.ax) << k.name;
        EXPECT_EQ(r.bx & 0xFF, k.want.bl < 0 ? bx & 0xFF : k.want.bl) << k.name;
        EXPECT_EQ(r.si, k.want.si) << k.name;
    }
    // The rectangle's edges, each compare on its own, and an id 0xFF that reads as nothing.
    const struct {
        s16 x1, y1, x2, y2;
        u8 id;
        u16 ax;
    } rects[] = {
        {120, 120, 200, 200, 3, 1}, {0, 0, 100, 100, 3, 1}, {121, 0, 200, 200, 3, 0},  {0, 121, 200, 200, 3, 0},
        {0, 0, 99, 200, 3, 0},      {0, 0, 200, 99, 3, 0},  {0, 0, 200, 200, 0xFF, 0},
    };
    for (const auto& k : rects) {
        prepare({});
        set_block_rect(k.id, k.x1, k.y1, k.x2, k.y2);
        const Result r = run();
        EXPECT_EQ(r.ax, k.ax) << k.x1 << " " << k.y1 << " " << k.x2 << " " << k.y2;
        if (k.ax == 1) {
            EXPECT_EQ(r.bx & 0xFF, k.id);
        }
        EXPECT_EQ(RD8(kZoneHitId), k.ax == 1 || k.id == 0xFF ? k.id : 0xFFu);
    }
}

// Exits 56, 76, 78 and 80 are refused: the player's channels get the walk-off streams and
// control is taken; the result is 0 even over a noted plain zone.
TEST_F(ZoneTest, WalkOffs) {
    const struct {
        u8 exit;
        u16 stream;
    } cases[] = {{56, 0x18FD}, {76, 0x1907}, {78, 0x1911}, {80, 0x191B}};
    for (const auto& k : cases) {
        prepare({touching(0, 3), touching(2, k.exit)});
        for (u32 i = 0; i < 15; ++i) WR8(kPlayerChannels + i, 0xEE);
        for (u32 i = 0; i < 3; ++i) WR8(kEnables + i, 1);
        WR16(kWalkSteps, 9);
        WR16(kWalkTarget, 0x9978);
        const u16 bx = BX;
        const Result r = run();
        EXPECT_EQ(r.ax, 0) << int(k.exit);
        EXPECT_EQ(r.bx, bx) << int(k.exit);
        EXPECT_EQ(r.si, 10) << int(k.exit);
        const std::vector<u8> want = {static_cast<u8>(k.stream),
                                      static_cast<u8>(k.stream >> 8),
                                      0,
                                      1,
                                      1,
                                      0x25,
                                      0x19,
                                      0,
                                      1,
                                      1,
                                      0x2E,
                                      0x19,
                                      0,
                                      1,
                                      1};
        EXPECT_EQ(get(kPlayerChannels, 15), want) << int(k.exit);
        EXPECT_EQ(get(kEnables, 3), (std::vector<u8>{0, 0, 0})) << int(k.exit);
        EXPECT_EQ(RD16(kWalkSteps), 0u);
        EXPECT_EQ(RD16(kWalkTarget), 0u);
    }
}

// Exits 70, 105 and 108 take another exit when the draw below 2 gives 1. From the all-zero
// rng_state the draw is 1 and the state becomes {FFF9, FFFF, FFF9, FFFF}, from which it is 0;
// the state moves on by exactly one step, and only for these exits.
TEST_F(ZoneTest, RandomExits) {
    const std::vector<u16> after_zero = {0xFFF9, 0xFFFF, 0xFFF9, 0xFFFF};
    const std::vector<u16> after_second = {0xFFC8, 0x0008, 0x0031, 0xFFF7};
    const struct { u8 exit, redirected; } cases[] = {{70, 52}, {105, 106}, {108, 109}};
    auto rng = [] {
        std::vector<u16> s;
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<u16>(RD16(kRng + 2 * i)));
        return s;
    };
    for (const auto& k : cases) {
        prepare({touching(2, k.exit)});
        Result r = run();
        EXPECT_EQ(r.ax, 2);
        EXPECT_EQ(r.bx & 0xFF, k.redirected) << "draw 1 for exit " << int(k.exit);
        EXPECT_EQ(rng(), after_zero);
        prepare({touching(2, k.exit)});
        for (int i = 0; i < 4; ++i) WR16(kRng + 2 * i, after_zero[static_cast<size_t>(i)]);
        r = run();
        EXPECT_EQ(r.bx & 0xFF, k.exit) << "draw 0 for exit " << int(k.exit);
        EXPECT_EQ(rng(), after_second);
    }
    for (u8 exit : {5, 107, 69}) {
        prepare({touching(2, exit)}, {{object_field(4, 2), 0x0127, true}});
        run();
        EXPECT_EQ(rng(), (std::vector<u16>{0, 0, 0, 0})) << int(exit);
    }
}

// ---- every entry against the head's run ----

// A fixture: a zone list, the state it needs, and the entries whose labels its run passes.
struct EntryFixture {
    std::string name;
    std::vector<Zone> zones;
    std::vector<Poke> pokes;
    std::vector<EntryCase> entries;
    int count = -1;
    bool block_hit = false;
};

// The exit conditions' held labels and the state that holds each.
struct Held {
    u8 exit;
    u16 label;
    fn entry;
    std::vector<Poke> pokes;
    Place place;
};

TEST_F(ZoneTest, EveryEntryEndsAsTheHeadsRun) {
    // During the scan the stack holds the caller's DS and ES, DS the zone block, ES the game's
    // data; the band is DI, BX, CX, DX (100, 100, 120, 120) and SI the current record's offset.
    constexpr const char* kNext = "store es:18f1 word";  // zones_left, the step to the next record
    auto next_record = [&](const char* takes, const char* sets = "SI") { return Place{2, takes, sets, kNext}; };
    // The ways out that store nothing: the result in AX and BL, ES and DS popped.
    auto leaves = [](const char* takes) { return Place{2, takes, "AX BL ES", "none"}; };
    auto at = [](u16 label, fn entry, int pass, Place p) { return EntryCase{label, entry, pass, nullptr, p}; };
    const std::vector<Held> held = {
        {0, 0x25E8, gm_01_25e8, {{object_field(5, 1), 0x10}}, leaves("AL=00")},
        {17, 0x25FA, gm_01_25fa, {{object_field(2, 1), 0x0D}}, leaves("AL=11")},
        {35, 0x260C, gm_01_260c, {}, leaves("AL=23")},
        {36, 0x261E, gm_01_261e, {}, leaves("AL=24")},
        {38, 0x2630, gm_01_2630, {}, leaves("AL=26")},
        {63, 0x2642, gm_01_2642, {{0x358C, 0xFF}}, leaves("AL=3f")},
        {66, 0x2654, gm_01_2654, {{object_field(6, 0), 1}}, leaves("AL=42")},
        {68, 0x2666, gm_01_2666, {{object_field(3, 0), 1}}, leaves("AL=44")},
        {69, 0x2679, gm_01_2679, {{object_field(4, 2), 0x0127, true}}, leaves("AL=45")},
        {72, 0x268B, gm_01_268b, {{object_field(25, 1), 0x44}}, leaves("AL=48")},
        {74, 0x269D, gm_01_269d, {{object_field(4, 0), 1}}, leaves("AL=4a")},
        {83, 0x26AF, gm_01_26af, {}, leaves("AL=53")},
        {84, 0x26C1, gm_01_26c1, {{object_field(8, 4), 0x001E, true}}, leaves("AL=54")},
        {91, 0x26D3, gm_01_26d3, {{0x4B2C, 1}}, leaves("AL=5b")},
        {93, 0x26E5, gm_01_26e5, {{0x4B35, 1}}, leaves("AL=5d")},
        {95, 0x26F7, gm_01_26f7, {{0x4B3E, 1}}, leaves("AL=5f")},
        {97, 0x2708, gm_01_2708, {{0x4B47, 1}}, leaves("AL=61")},
        {99, 0x2719, gm_01_2719, {{0x4B50, 1}}, leaves("AL=63")},
        {101, 0x272A, gm_01_272a, {{0x4B59, 1}}, leaves("AL=65")},
        {103, 0x273B, gm_01_273b, {{0x358C, 0x18}}, leaves("AL=67")},
        {116, 0x2757, gm_01_2757, {}, leaves("AL=74")},
        {124, 0x2770, gm_01_2770, {{object_field(3, 2), 0x0100, true}, {0x3591, 0xFF9B, true}}, leaves("AL=7c")},
    };
    std::vector<EntryFixture> fixtures = {
        // The rectangle hit, then records that fail each compare, every type passed over, and
        // exits whose conditions fail at each kind of step, then an exit without a condition.
        {"long scan",
         {
             touching(0, 1),             // noted
             {0, 2, 0, 0, 50, 130},      // left past x2
             {0, 2, 90, 0, 130, 50},     // top below y2
             {0, 2, 200, 90, 300, 130},  // right before x1
             {0, 2, 90, 200, 130, 300},  // bottom above y1
             touching(4, 2),             // type 4
             touching(3, 5),             // event ids passed over
             touching(3, 12),            //
             touching(2, 0),             // exit 0: frame not 0x10
             touching(2, 63),            // player_bank not 0xFF
             touching(2, 66),            // record 6's state not 1
             touching(2, 68),            // record 3's state not 1
             touching(2, 69),            // record 4's x not 0x0127
             touching(2, 83),            // record 3's state not 0
             touching(2, 99),            // byte not 1
             touching(2, 116),           // the companion's state not 0
             touching(2, 124),           // the sum not 0x009B
             touching(2, 5),             // no condition: taken
         },
         {{object_field(3, 0), 2}, {object_field(2, 0), 1}},
         {at(0x254B, gm_01_254b, 1, {1, "AX BX CX DX", "none", "push"}),
          // The rectangle (110, 110, 111, 111) is hit: its id goes to zone_hit_id.
          at(0x2561, gm_01_2561, 1, {2, "DI BX=0064 CX=0078 DX=0078", "AL", "store ds:18f0 byte"}),
          at(0x2571, gm_01_2571, 1, {2, "SF=0 OF=0", "AL", "store ds:18f0 byte"}),
          at(0x2585, gm_01_2585, 1, {2, "SI DI BX CX DX", "none", "store ds:18f1 word"}),
          // The tests from y2 on meet record 3 (right before x1), record 6 (event id 5) and
          // record 8 (exit 0, its condition failing).
          at(0x2599, gm_01_2599, 3, next_record("SI=001e BX=0064 CX=0078 ES=1f41")),
          at(0x25A1, gm_01_25a1, 2, next_record("SI=001e CX=0078 ES=1f41")),
          at(0x25A9, gm_01_25a9, 4, next_record("SI=003c DX=0078 ES=1f41", "AX SI")),
          at(0x25B1, gm_01_25b1, 5, next_record("SI=0050 ES=1f41", "AX SI")),
          at(0x25C2, gm_01_25c2, 2, next_record("AX=0305 SI ES=1f41")),
          at(0x25CF, gm_01_25cf, 1, next_record("SI ES=1f41")),
          at(0x25D2, gm_01_25d2, 1, {2, "AL ES=1f41", "none", "store es:18f0 byte"}),
          // The chain from each id on, entered with the id of the exit record at hand: every
          // condition fails but that of exit 5, which has none; exit 124's test pushes AX.
          at(0x25D9, gm_01_25d9, 3, next_record("AL=42 SI ES=1f41")),
          at(0x25EB, gm_01_25eb, 2, next_record("AL=42 SI ES=1f41")),
          at(0x25FD, gm_01_25fd, 1, next_record("AL=3f SI ES=1f41")),
          at(0x260F, gm_01_260f, 3, next_record("AL=44 SI ES=1f41")),
          at(0x2621, gm_01_2621, 1, next_record("AL=3f SI ES=1f41")),
          at(0x2633, gm_01_2633, 2, next_record("AL=42 SI ES=1f41")),
          at(0x263F, gm_01_263f, 1, next_record("SI ES=1f41")),
          at(0x2645, gm_01_2645, 3, next_record("AL=45 SI ES=1f41")),
          at(0x2647, gm_01_2647, 1, next_record("ZF=1 SI ES=1f41")),
          at(0x2657, gm_01_2657, 1, next_record("AL=44 SI ES=1f41")),
          at(0x2663, gm_01_2663, 1, next_record("SI ES=1f41")),
          at(0x2669, gm_01_2669, 2, next_record("AL=53 SI ES=1f41")),
          at(0x266D, gm_01_266d, 1, next_record("SI ES=1f41")),
          at(0x267C, gm_01_267c, 1, next_record("AL=53 SI ES=1f41")),
          at(0x268E, gm_01_268e, 3, next_record("AL=74 SI ES=1f41")),
          at(0x26A0, gm_01_26a0, 1, next_record("AL=53 SI ES=1f41")),
          at(0x26AC, gm_01_26ac, 1, next_record("SI ES=1f41")),
          at(0x26B2, gm_01_26b2, 4, leaves("AL=05")),
          at(0x26C4, gm_01_26c4, 1, next_record("AL=63 SI ES=1f41")),
          at(0x26D6, gm_01_26d6, 2, next_record("AL=74 SI ES=1f41")),
          at(0x26E8, gm_01_26e8, 1, next_record("AL=63 SI ES=1f41")),
          at(0x26F9, gm_01_26f9, 3, {2, "AL=7c", "none", "push"}),
          at(0x270A, gm_01_270a, 1, next_record("AL=63 SI ES=1f41")),
          at(0x2714, gm_01_2714, 1, next_record("ZF=0 SI ES=1f41")),
          at(0x271B, gm_01_271b, 3, leaves("AL=05")),
          at(0x272C, gm_01_272c, 1, next_record("AL=74 SI ES=1f41")),
          at(0x273D, gm_01_273d, 2, {2, "AL=7c", "none", "push"}),
          at(0x274C, gm_01_274c, 1, next_record("SI ES=1f41")),
          at(0x2752, gm_01_2752, 1, next_record("ZF=0 SI ES=1f41")),
          at(0x2759, gm_01_2759, 1, {2, "AL=7c", "none", "push"}),
          at(0x275E, gm_01_275e, 1, {3, "SI ES=1f41", "AX SI", kNext}),
          at(0x2770, gm_01_2770, 1, leaves("AL=05")),
          at(0x2772, gm_01_2772, 1, leaves("AL=05")),
          at(0x277F, gm_01_277f, 1, leaves("AL=05")),
          at(0x278C, gm_01_278c, 1, leaves("AL=05")),
          at(0x2799, gm_01_2799, 1, leaves("AL=05")),
          at(0x279B, gm_01_279b, 1, leaves("ZF=0 AL=05")),
          at(0x27A6, gm_01_27a6, 1, leaves("AL=05")),
          at(0x27BA, gm_01_27ba, 1, {2, "AL=05 BL", "AX ES", "none"}),
          at(0x27CC, gm_01_27cc, 1, {2, "AL=05 BL", "AX ES", "none"}),
          at(0x27F3, gm_01_27f3, 1, {2, "BL", "AX ES", "none"}),
          // Records 6 and 7: event ids 5 and 12, passed over.
          at(0x2868, gm_01_2868, 2, next_record("AL=0c SI ES=1f41")),
          at(0x287C, gm_01_287c, 2, next_record("AL=0c SI ES=1f41")),
          at(0x2882, gm_01_2882, 1, next_record("ZF=0 AL=05 SI ES=1f41")),
          at(0x2891, gm_01_2891, 10, next_record("SI ES=1f41"))},
         -1,
         true},
        {"walk-off 0x38",
         {touching(2, 0x38)},
         {},
         {at(0x277D, gm_01_277d, 1, {2, "ES=1f41", "none", "store es:3594 byte"}),
          at(0x27F9, gm_01_27f9, 1, {2, "ES=1f41", "none", "store es:3594 byte"}),
          at(0x2805, gm_01_2805, 1, {2, "ES=1f41", "none", "store es:3596 byte"})}},
        {"walk-off 0x50",
         {touching(2, 0x50)},
         {},
         {at(0x279B, gm_01_279b, 1, {2, "ZF=1 ES=1f41", "none", "store es:2c3b word"}),
          at(0x27A4, gm_01_27a4, 1, {2, "ES=1f41", "none", "store es:3594 byte"})}},
        // AX = the draw: any value but 0 takes exit 0x34.
        {"exit 0x46", {touching(2, 0x46)}, {}, {at(0x27B2, gm_01_27b2, 1, leaves("AX BL"))}},
        {"exit 0x6C", {touching(2, 0x6C)}, {}, {at(0x27E5, gm_01_27e5, 1, {2, "BL", "AX", "call 788e"})}},
        {"exit 0x6B without the item",
         {touching(2, 0x6B)},
         {},
         {at(0x27CC, gm_01_27cc, 1, {2, "AL=6b BL", "none", "push"}),
          at(0x27F3, gm_01_27f3, 1, {2, "BL", "AX ES", "none"})}},
        {"end zone", {touching(0, 1), touching(1, 7)}, {}, {at(0x2861, gm_01_2861, 1, leaves("AL"))}},
        {"event zone",
         {touching(3, 3)},
         {},
         {at(0x2868, gm_01_2868, 1, leaves("AL=03")), at(0x288A, gm_01_288a, 1, leaves("AL"))}},
        {"event zone 10",
         {touching(3, 10)},
         {},
         {at(0x2882, gm_01_2882, 1, leaves("ZF=1 AL")), at(0x288A, gm_01_288a, 1, leaves("AL"))}},
        {"whole scan",
         {touching(0, 1), touching(4, 1)},
         {},
         {at(0x2891, gm_01_2891, 2, next_record("SI ES=1f41")), at(0x289E, gm_01_289e, 1, leaves("ES=1f41"))}},
        {"no records", {}, {}, {at(0x289E, gm_01_289e, 1, leaves("ES=1f41"))}, 0, true},
    };
    for (const Held& h : held)
        fixtures.push_back(
            {"exit " + std::to_string(h.exit) + " held", {touching(2, h.exit)}, h.pokes, {{h.label, h.entry, 1, nullptr, h.place}}});

    std::set<u16> covered;
    for (const EntryFixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        EntryEquivalence eq(
            [&] {
                prepare(f.zones, f.pokes, kBand, f.count);
                if (f.block_hit) set_block_rect(2, 110, 110, 111, 111);
            },
            [&] { call(gm_01_254a, 0x0ABD); });
        eq.check(f.entries);
        for (const EntryCase& e : f.entries) covered.insert(e.label);
    }
    covered.insert(0x254A);  // the head itself
    std::set<u16> all;
    for (int i = 0; i < gm_nfuncs; ++i) {
        const u16 off = static_cast<u16>(gm_functab[i].addr);
        if (off >= 0x254A && off < 0x28B2) all.insert(off);
    }
    EXPECT_EQ(all.size(), 87u);
    EXPECT_EQ(covered, all);
}

}  // namespace
