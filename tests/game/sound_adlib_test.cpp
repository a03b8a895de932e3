// The game's AdLib driver: the initialisation's speed measurement and the delays it derives
// (also under the real poll and clocks that run fast, slow or in real time), the register table
// load, the register write, key on and key off, and the sequencer that the timer interrupt
// steps through a song's order lists and patterns.
#include "entry_equivalence.h"
#include "host.h"
#include "sound_drivers.h"

using namespace sound_drivers;
using namespace gm;

namespace {

constexpr u16 kRecords = 0x8CE2;
constexpr u16 kCountdown = 0x8E5B, kReload = 0x8E5D;
constexpr u16 kDataDelay = 0x8FF8, kIndexDelay = 0x8FFA;
constexpr u16 kInitTable = 0x9749;
constexpr u16 kNoteTable = 0x97D1;
constexpr u16 kSongTable = 0x8DAC, kEmptyPattern = 0x8DAB;
constexpr u16 kInstrumentTable = 0x8D7B;
constexpr u16 kChannelTable = 0xA000, kStopped = 0xA1F0, kInstrument = 0xA300;
constexpr u8 kOperators[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};

u16 rec(int ch, int field) { return static_cast<u16>(kRecords + 17 * ch + field); }

// Timer channel 0 as the measurements see it: measurement m starts at a count and ends avg
// counts lower (reads of low and high bytes in turn).
struct Timings {
    u16 avg = 0;
    int reads = 0;
};
Timings g_timings;

bool timed_port40(u32 port, int out, u32* v) {
    if (port != 0x40 || out) return false;
    const int k = g_timings.reads++ % 4;
    const u16 start = 0xF000;
    const u16 count = k < 2 ? start : static_cast<u16>(start - g_timings.avg);
    *v = k % 2 ? count >> 8 : count & 0xFF;
    return true;
}

class Adlib : public Drivers {
protected:
    void SetUp() override {
        Drivers::SetUp();
        for (int i = 0; i < 9; ++i) set_cb(0x90BB + i, kOperators[i]);
        g_clock = 1.0;
        g_clock_step = 1e-6;
        dos_clock_hook = stepping_clock;
    }
    static void set_table(std::initializer_list<u16> words) {
        u16 off = kInitTable;
        for (u16 w : words) {
            set_cw(off, w);
            off += 2;
        }
    }
    // Registers written to the OPL2 since the last clear.
    static std::vector<PortWrite> opl_writes() { return g_opl; }

    // A song of nine order lists: channel 0 plays the given list, the others a lone FFFF.
    static void song(std::initializer_list<u16> order, std::initializer_list<u8> pattern) {
        set_cb(kEmptyPattern, 0xFF);
        set_cw(kSongTable + 2, kChannelTable);
        set_cw(kChannelTable, 0xA100);
        for (int ch = 1; ch < 9; ++ch) set_cw(kChannelTable + 2 * ch, kStopped);
        set_cw(kStopped, 0xFFFF);
        u16 off = 0xA100;
        for (u16 w : order) {
            set_cw(off, w);
            off += 2;
        }
        put_code(0xA200, pattern);
        // Instrument 0 at CS:A300: the table holds its offset counted from CS:958F.
        set_cw(kInstrumentTable, static_cast<u16>(kInstrument - 0x958F));
        put_code(kInstrument, {0, 0, 0, 0, 0x21, 0x10, 0xF2, 0x54, 0x01, 0x31, 0x00, 0xF3, 0x64, 0x02, 0x0E});
        set_cw(kCountdown, 1);
        set_cw(kReload, 1);
    }
    void start_song(u16 n) {
        AX = n;
        call(gm_01_8db0);
    }
    void tick() {
        use_data_segment();
        call(gm_01_8dfe);
    }
    // The key-ons among the OPL2 writes: (B0h + channel) with the key bit.
    static std::vector<u32> key_ons() {
        std::vector<u32> out;
        for (const auto& w : g_opl)
            if (w.port >= 0xB0 && w.port <= 0xB8 && (w.v & 0x20)) out.push_back(w.v);
        return out;
    }
    static std::vector<u32> regs(u32 r) {
        std::vector<u32> out;
        for (const auto& w : g_opl)
            if (w.port == r) out.push_back(w.v);
        return out;
    }
};

// The averages of the edge cases and the delays they give: 20800 / average + 1 in its low
// byte, capped at 2600 counts, wrapping below 82; a sum of 65536 or more wraps before the
// average is taken. An average of 0 (all timings too short to see, or a sum that wrapped to
// less than 16) is taken as 1 instead of dividing by zero.
TEST_F(Adlib, CalibrationDerivesTheDelays) {
    const struct {
        u16 avg;
        u16 data, index;
    } cases[] = {{3000, 9, 2},  {2600, 9, 2}, {100, 209, 27}, {82, 254, 32},  {81, 1, 1},
                 {32, 139, 18}, {1, 65, 9},   {0, 65, 9},     {4100, 81, 11}, {4096, 65, 9}};
    for (const auto& c : cases) {
        fresh();
        g_timings = Timings{c.avg, 0};
        g_ports.device = timed_port40;
        set_table({0xFFFF});
        EXPECT_EQ(test::exit_code_of([this] { call(gm_01_8f4f); }), -1) << c.avg;
        EXPECT_EQ(g_timings.reads, 64) << "16 measurements of two counts";
        EXPECT_EQ(cw(kDataDelay), c.data) << c.avg;
        EXPECT_EQ(cw(kIndexDelay), c.index) << c.avg;
    }
}

// The real poll and clocks that read real time or move by 1 ns (a host far faster than the
// game's PCs: a timing sees no count), 1 us or 1 ms a reading: no divide error, and delays in
// their ranges.
TEST_F(Adlib, CalibrationUnderRealAndOddClocks) {
    for (double step : {0.0, 1e-9, 1e-6, 1e-3}) {
        fresh();
        g_clock = 1.0;
        g_clock_step = step;
        dos_clock_hook = step == 0 ? nullptr : stepping_clock;
        set_table({0xFFFF});
        EXPECT_EQ(test::exit_code_of([this] { call(gm_01_8f4f); }), -1) << step;
        EXPECT_FALSE(log_text().find("divide error") != std::string::npos) << step;
        EXPECT_GE(cw(kDataDelay), 1) << step;
        EXPECT_LE(cw(kDataDelay), 255) << step;
        EXPECT_GE(cw(kIndexDelay), 1) << step;
        EXPECT_LE(cw(kIndexDelay), 32) << step;
    }
}

TEST_F(Adlib, InitialisationStopsSevenRecordsAndLoadsTheChip) {
    g_timings = Timings{100, 0};
    g_ports.device = [](u32 port, int out, u32* v) {
        if (port == 0x61 && !out) {
            *v = 0x4F;
            return true;
        }
        return timed_port40(port, out, v);
    };
    for (int ch = 0; ch < 9; ++ch) set_cw(rec(ch, 11), 0x1234);
    set_table({0x2001, 0x4008, 0x00BD, 0xFFFF});
    rt_load_seg(SR_DS, 0x0777);
    call(gm_01_8f4f);
    for (int ch = 0; ch < 9; ++ch) EXPECT_EQ(cw(rec(ch, 11)), ch < 7 ? 0xFFFF : 0x1234) << ch;
    EXPECT_EQ(opl_writes(), (std::vector<PortWrite>{{0x01, 0x20}, {0x08, 0x40}, {0xBD, 0x00}}));
    EXPECT_EQ(writes_to(0x61), (std::vector<u32>{0x4D, 0x4F}));
    EXPECT_EQ(writes_to(0x42), (std::vector<u32>{0x00, 0x00}));
    ASSERT_FALSE(writes_to(0x43).empty());
    EXPECT_EQ(writes_to(0x43).front(), 0xB6u);
    EXPECT_EQ(writes_to(0x43).size(), 33u) << "and a latch before each of the 32 counts";
    EXPECT_EQ(static_cast<u16>(AX), 0xFFFF);
    EXPECT_EQ(static_cast<u16>(BX), 100);
    EXPECT_EQ(static_cast<u16>(DX), 20800 % 100);
    EXPECT_EQ(static_cast<u16>(CX), 0);
    EXPECT_EQ(static_cast<u16>(SI), kInitTable + 8);
    EXPECT_EQ(static_cast<u16>(DS), 0x0777);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(cpu.zf, 1u);
}

TEST_F(Adlib, AnEmptyTableWritesNothing) {
    set_table({0xFFFF});
    SI = kInitTable;
    call(gm_01_8ffc);
    EXPECT_TRUE(opl_writes().empty());
    EXPECT_EQ(static_cast<u16>(SI), kInitTable + 2);
    EXPECT_EQ(static_cast<u16>(DS), test::kCode);
}

TEST_F(Adlib, RegisterWriteKeepsAxCxDxAndCarry) {
    set_cw(kIndexDelay, 3);
    set_cw(kDataDelay, 5);
    AX = 0x7FB0, CX = 0x1234, DX = 0x5678;
    cpu.cf = 1;
    call(gm_01_900c);
    EXPECT_EQ(writes_to(0x388), (std::vector<u32>{0xB0}));
    EXPECT_EQ(writes_to(0x389), (std::vector<u32>{0x7F}));
    EXPECT_EQ(opl_writes(), (std::vector<PortWrite>{{0xB0, 0x7F}}));
    EXPECT_EQ(static_cast<u16>(AX), 0x7FB0);
    EXPECT_EQ(static_cast<u16>(CX), 0x1234);
    EXPECT_EQ(static_cast<u16>(DX), 0x5678);
    EXPECT_EQ(cpu.cf, 1u);
}

// Key on of channel 4 with note word 0D81h: the instrument's registers at the modulator's
// offset 09h and the carrier's 0Ch, then A4h := 81h and B4h := 2Dh. Key off with AH = 2Dh.
TEST_F(Adlib, KeyOnAndKeyOff) {
    set_cw(kIndexDelay, 1);
    set_cw(kDataDelay, 1);
    put_data(0x4000, {0x81, 0x0D, 0, 0, 0x21, 0x10, 0xF2, 0x54, 0x01, 0x31, 0x00, 0xF3, 0x64, 0x02, 0x0E});
    const std::vector<PortWrite> instrument = {{0x29, 0x21}, {0x2C, 0x31}, {0x49, 0x10}, {0x4C, 0x00}, {0x69, 0xF2},
                                               {0x89, 0x54}, {0x6C, 0xF3}, {0x8C, 0x64}, {0xE9, 0x01}, {0xEC, 0x02},
                                               {0xC4, 0x0E}, {0xA4, 0x81}, {0xB4, 0x2D}};
    for (fn entry : {gm_01_902e, gm_01_902c}) {
        g_opl.clear();
        BX = 0xFF04;
        CX = entry == gm_01_902e ? 0x0D81 : 0x0000;
        DX = 0x5678;
        SI = 0x4000;
        call(entry);
        EXPECT_EQ(opl_writes(), instrument);
        EXPECT_EQ(static_cast<u16>(BX), 0x0409);
        EXPECT_EQ(static_cast<u16>(AX), 0x2DB4);
        EXPECT_EQ(static_cast<u16>(CX), 0x0D81);
        EXPECT_EQ(static_cast<u16>(DX), 0x5678);
        EXPECT_EQ(static_cast<u16>(SI), 0x4000);
    }
    g_opl.clear();
    BL = 3;
    AH = 0x2D;
    call(gm_01_90c4);
    EXPECT_EQ(opl_writes(), (std::vector<PortWrite>{{0xB3, 0x0D}}));
    EXPECT_EQ(static_cast<u8>(AL), 0xB3);
    EXPECT_EQ(static_cast<u8>(AH), 0x0D);
}

TEST_F(Adlib, StartSongSetsTheNineRecords) {
    song({0xFFFF}, {});
    for (int ch = 0; ch < 9; ++ch) set_cb(rec(ch, 16), 0x40 + ch);
    BX = 0xBBBB;
    DX = 0xDD00;
    BP = 0x1111;
    start_song(1);
    for (int ch = 0; ch < 9; ++ch) {
        EXPECT_EQ(cb(rec(ch, 0)), ch);
        EXPECT_EQ(cw(rec(ch, 1)), 0);
        EXPECT_EQ(cw(rec(ch, 3)), 0);
        EXPECT_EQ(cw(rec(ch, 5)), kEmptyPattern);
        EXPECT_EQ(cw(rec(ch, 7)), kEmptyPattern);
        EXPECT_EQ(cw(rec(ch, 9)), 0);
        EXPECT_EQ(cw(rec(ch, 11)), ch == 0 ? 0xA100 : kStopped);
        EXPECT_EQ(cw(rec(ch, 13)), 0);
        EXPECT_EQ(cb(rec(ch, 15)), 0);
        EXPECT_EQ(cb(rec(ch, 16)), 0x40 + ch) << "`last_b0` is kept";
    }
    EXPECT_EQ(static_cast<u16>(AX), kStopped);
    EXPECT_EQ(static_cast<u16>(CX), 0);
    EXPECT_EQ(static_cast<u16>(DX), 0xDD09);
    EXPECT_EQ(static_cast<u16>(SI), kChannelTable + 18);
    EXPECT_EQ(static_cast<u16>(DI), 0x8D7B);
    EXPECT_EQ(static_cast<u16>(BX), 0xBBBB);
    EXPECT_EQ(static_cast<u16>(BP), 0x1111);
}

// A minimal song: instrument 0, length 5, one note and a rest. With the game's tempo (a step
// every seventh tick) the first tick plays the note (a key off and thirteen writes), the rest
// follows five steps later (a key off) and lasts five steps as well, and the step after it ends
// the order list.
TEST_F(Adlib, AMinimalSongWritesItsNoteAtTheFirstTickAndStepsEveryPeriod) {
    song({0xA200, 0xFFFF}, {0xFE, 0x00, 0x85, 0x30, 0x00, 0xFF});
    set_cw(kNoteTable + 2 * 0x30, 0x1D45);
    set_cw(kReload, 7);
    set_cw(kIndexDelay, 1);
    set_cw(kDataDelay, 1);
    start_song(1);
    std::vector<int> writing_ticks;
    std::vector<PortWrite> first;
    for (int t = 1; t <= 80; ++t) {
        g_opl.clear();
        tick();
        if (!g_opl.empty()) writing_ticks.push_back(t);
        if (t == 1) first = g_opl;
        if (t == 36) {
            EXPECT_EQ(opl_writes(), (std::vector<PortWrite>{{0xB0, 0x1D}})) << "the rest keys the note off";
        }
        if (t == 70) {
            EXPECT_NE(cw(rec(0, 11)), 0xFFFF);
        }
        if (t == 71) {
            EXPECT_EQ(cw(rec(0, 11)), 0xFFFF) << "the order list ends at the eleventh step";
        }
    }
    EXPECT_EQ(writing_ticks, (std::vector<int>{1, 36}));
    const std::vector<PortWrite> note = {{0xB0, 0x00}, {0x20, 0x21}, {0x23, 0x31}, {0x40, 0x10}, {0x43, 0x00},
                                         {0x60, 0xF2}, {0x80, 0x54}, {0x63, 0xF3}, {0x83, 0x64}, {0xE0, 0x01},
                                         {0xE3, 0x02}, {0xC0, 0x0E}, {0xA0, 0x45}, {0xB0, 0x3D}};
    EXPECT_EQ(first, note);
    EXPECT_EQ(cb(rec(0, 16)), 0x1D);
    for (int ch = 1; ch < 9; ++ch) EXPECT_EQ(cw(rec(ch, 11)), 0xFFFF) << ch;
}

TEST_F(Adlib, TheTickKeepsEveryRegister) {
    song({0xA200, 0xFFFF}, {0x30, 0xFF});
    start_song(1);
    for (int t = 0; t < 3; ++t) {
        mark_registers();
        rt_load_seg(SR_DS, test::kData);
        rt_load_seg(SR_ES, 0x0555);
        cpu.df = 1;
        const u16 sp = SP;
        call(gm_01_8dfe);
        EXPECT_EQ(static_cast<u16>(SP), sp);
        EXPECT_EQ(static_cast<u16>(AX), 0xA0A0) << t;
        EXPECT_EQ(static_cast<u16>(BX), 0xB0B0);
        EXPECT_EQ(static_cast<u16>(CX), 0xC0C0);
        EXPECT_EQ(static_cast<u16>(DX), 0xD0D0);
        EXPECT_EQ(static_cast<u16>(SI), 0x5151);
        EXPECT_EQ(static_cast<u16>(DI), 0xD1D1);
        EXPECT_EQ(static_cast<u16>(BP), 0xB1B1);
        EXPECT_EQ(static_cast<u16>(DS), test::kData);
        EXPECT_EQ(static_cast<u16>(ES), 0x0555);
        EXPECT_EQ(cpu.df, 0u);
    }
}

// The order list and pattern cases of the format, one step per tick.
TEST_F(Adlib, OrderListsAndPatterns) {
    const struct {
        const char* what;
        std::vector<u16> order;
        std::vector<u8> pattern;
        int ticks;
        std::vector<u32> a0;  // the notes' F-number bytes, one per key on
    } cases[] = {
        {"FFFE 0102h plays the pattern three times",
         {0xFFFE, 0x0102, 0xA200, 0xFFFF},
         {0x81, 0x30, 0xFF},
         6,
         {0x30, 0x30, 0x30}},
        {"the count survives an FFFD jump", {0xFFFE, 0x0001, 0xFFFD, 0xA180}, {0x81, 0x30, 0xFF}, 6, {0x30, 0x30}},
        {"transpose F4h wraps within the table",
         {0xA200, 0xFFFF},
         {0x81, 0xFD, 0xF4, 0x30, 0x05, 0xFF},
         4,
         {0x24, 0xF9}},
        {"length 0 lasts one step like length 1",
         {0xA200, 0xFFFF},
         {0x80, 0x30, 0x31, 0x32, 0xFF},
         5,
         {0x30, 0x31, 0x32}},
        {"length 3 lasts three steps", {0xA200, 0xFFFF}, {0x83, 0x30, 0x31, 0xFF}, 5, {0x30, 0x31}},
        {"a lone FFFF keys nothing", {0xFFFF}, {}, 3, {}},
    };
    for (const auto& c : cases) {
        fresh();
        for (int i = 0; i < 9; ++i) set_cb(0x90BB + i, kOperators[i]);
        song({}, {});
        u16 off = 0xA100;
        for (u16 w : c.order) {
            set_cw(off, w);
            off += 2;
        }
        set_cw(0xA180, 0xA200);  // the FFFD case's target
        set_cw(0xA182, 0xFFFF);
        for (size_t i = 0; i < c.pattern.size(); ++i) set_cb(0xA200 + static_cast<u32>(i), c.pattern[i]);
        for (u32 n = 0; n < 256; ++n) set_cw(kNoteTable + 2 * n, n);  // F-number low byte = entry
        set_cw(kIndexDelay, 1);
        set_cw(kDataDelay, 1);
        start_song(1);
        for (int t = 0; t < c.ticks; ++t) tick();
        EXPECT_EQ(regs(0xA0), c.a0) << c.what;
        EXPECT_EQ(key_ons().size(), c.a0.size()) << c.what;
    }
}

// The byte after `repeat_count` keeps the high byte of FFFE's word; nothing reads it.
TEST_F(Adlib, RepeatWordHighByte) {
    song({0xFFFE, 0x0102, 0xA200, 0xFFFF}, {0x81, 0x30, 0xFF});
    start_song(1);
    tick();
    EXPECT_EQ(cb(rec(0, 13)), 0x02);
    EXPECT_EQ(cb(rec(0, 14)), 0x01);
}

// The last note of an order list that ends keeps sounding; a new song's first note keys it off
// with the `last_b0` the old song left. The countdown is not reset by the start.
TEST_F(Adlib, NotesSoundOnPastTheEndAndIntoANewSong) {
    song({0xA200, 0xFFFF}, {0x81, 0x30, 0xFF});
    set_cw(kNoteTable + 2 * 0x30, 0x1D45);
    set_cw(kNoteTable + 2 * 0x31, 0x1122);
    set_cw(kIndexDelay, 1);
    set_cw(kDataDelay, 1);
    start_song(1);
    tick();
    g_opl.clear();
    tick();
    tick();
    EXPECT_EQ(cw(rec(0, 11)), 0xFFFF);
    EXPECT_TRUE(regs(0xB0).empty()) << "no key off at the end of the list";
    set_cw(0xA100, 0xA210);
    put_code(0xA210, {0x81, 0x31, 0xFF});
    set_cw(kReload, 3);
    set_cw(kCountdown, 2);
    start_song(1);
    EXPECT_EQ(cw(kCountdown), 2);
    tick();
    EXPECT_TRUE(g_opl.empty());
    tick();
    EXPECT_EQ(regs(0xB0), (std::vector<u32>{0x1D, 0x31}));
}

// Song data that cycles without a note: an FFFD that jumps to itself, and a cycle of patterns
// that hold only their end. The step stops the channel instead of running for ever.
TEST_F(Adlib, ACycleWithoutANoteStopsTheChannel) {
    const struct {
        const char* what;
        std::vector<u16> order;
        std::vector<u8> pattern;
    } cases[] = {
        {"FFFD to itself", {0xFFFD, 0xA100}, {}},
        {"patterns without notes", {0xA200, 0xFFFD, 0xA100}, {0x85, 0xFD, 0x01, 0xFF}},
        {"a pattern repeated without a note", {0xFFFE, 0x007F, 0xA200, 0xFFFD, 0xA100}, {0xFF}},
    };
    for (const auto& c : cases) {
        fresh();
        song({}, {});
        u16 off = 0xA100;
        for (u16 w : c.order) {
            set_cw(off, w);
            off += 2;
        }
        for (size_t i = 0; i < c.pattern.size(); ++i) set_cb(0xA200 + static_cast<u32>(i), c.pattern[i]);
        start_song(1);
        tick();
        EXPECT_EQ(cw(rec(0, 11)), 0xFFFF) << c.what;
        EXPECT_TRUE(g_opl.empty()) << c.what;
        tick();
        EXPECT_TRUE(g_opl.empty()) << c.what;
        EXPECT_EQ(log_count("AdLib channel 0 stopped: its song cycles without a note (1:8e5f)"), 1) << c.what << "\n"
                                                                                                    << log_text();
        host_log_reset();
    }
}

// ---- every continuation entry of the driver against its routine's run from the head ----

class AdlibEntries : public Adlib {
protected:
    void check(const std::function<void()>& more, fn head, const std::vector<test::EntryCase>& cases) {
        test::EntryEquivalence eq(
            [&] {
                fresh_models();
                for (int i = 0; i < 9; ++i) set_cb(0x90BB + i, kOperators[i]);
                g_clock = 1.0;
                g_clock_step = 1e-6;
                dos_clock_hook = stepping_clock;
                g_timings = Timings{100, 0};
                g_ports.device = timed_port40;
                set_cw(kIndexDelay, 1);
                set_cw(kDataDelay, 1);
                more();
            },
            [&] { call(head); });
        eq.check(cases);
    }
    // A case with its place.
    static test::EntryCase at(u16 label, fn entry, int pass, test::Place place) {
        return {label, entry, pass, nullptr, place};
    }
};

// The initialisation with a table of two registers, one measurement, the table load.
TEST_F(AdlibEntries, InitialisationMeasurementAndTable) {
    check(
        [] {
            set_table({0x2001, 0x00BD, 0xFFFF});
        },
        gm_01_8f4f,
        {at(0x8f73, gm_01_8f73, 1, {1, "AL=00", "none", "out 42=00, out 42=00, store cs:8ff6 word=0000"}),
         at(0x8f79, gm_01_8f79, 1, {1, "AL=00", "none", "out 42=00, store cs:8ff6 word=0000"}),
         at(0x8f7d, gm_01_8f7d, 1,
            {1, "none", test::not_stated("the ENTRY comment gives the measure, no register for the sum it zeroes"),
             "store cs:8ff6 word"})});
    check([] {}, gm_01_8fd1, {at(0x8fd3, gm_01_8fd3, 1, {1, "none", "AL", "out 43=00"})});
    check(
        [] {
            set_table({0x2001, 0x00BD, 0xFFFF});
            SI = kInitTable;
        },
        gm_01_8ffc,
        {at(0x9007, gm_01_9007, 1, {0, "AX=2001 SI=974b", "none", "call 900c"}),
         at(0x9007, gm_01_9007, 2, {0, "AX=00bd SI=974d", "none", "call 900c"})});
}

// Key on from the record's own note word.
TEST_F(AdlibEntries, KeyOn) {
    check(
        [] {
            put_data(0x4000, {0x81, 0x0D, 0, 0, 0x21, 0x10, 0xF2, 0x54, 0x01, 0x31, 0x00, 0xF3, 0x64, 0x02, 0x0E});
            BX = 0x0004;
            SI = 0x4000;
        },
        gm_01_902c, {at(0x902e, gm_01_902e, 1, {0, "BL=04 CX=0d81 SI=4000", "AX BX", "call 900c"})});
}

// One step of channel 0 whose note has ended: a pattern of an instrument, a transpose and a
// length, its end without repeats, then the order list's repeat word, a jump and the next
// pattern, whose note keys on; and a step that meets the order list's end.
TEST_F(AdlibEntries, ChannelStep) {
    // The step is called with DI the record and pushes nothing at its entries; the comments name
    // no register for the loads of a command's operand and of the note's index.
    const test::NotStated sum = test::not_stated("the comments give the instrument's offset, no register for its sum");
    const test::NotStated move = test::not_stated("the comments give the pattern's byte, no register on its way");
    const auto record = [](u16 order) {
        set_cb(rec(0, 0), 0);
        set_cw(rec(0, 1), 5);  // step_count
        set_cw(rec(0, 3), 6);  // note_length: this step ends the note
        set_cw(rec(0, 5), 0xA200);
        set_cw(rec(0, 7), 0xA200);
        set_cw(rec(0, 11), order);
        set_cb(rec(0, 13), 0);
        set_cw(kInstrumentTable, static_cast<u16>(kInstrument - 0x958F));
        put_code(kInstrument, {0, 0, 0, 0, 0x21, 0x10, 0xF2, 0x54, 0x01, 0x31, 0x00, 0xF3, 0x64, 0x02, 0x0E});
        put_code(0xA200, {0xFE, 0x00, 0xFD, 0x02, 0x85, 0xFF});
        put_code(0xA220, {0x30});
        for (u16 w : {0xFFFE, 0x0001, 0xFFFD, 0xA110}) {
            set_cw(order, w);
            order += 2;
        }
        set_cw(0xA110, 0xA220);
        set_cw(0xA112, 0xFFFF);
        rt_load_seg(SR_DS, test::kCode);
        DI = rec(0, 0);
    };
    check([&] { record(0xA100); }, gm_01_8e5f,
          {at(0x8e67, gm_01_8e67, 1, {0, "DI=8ce2", "AX", "store ds:[di+1] word"}),
           at(0x8e77, gm_01_8e77, 1, {0, "DI=8ce2", "none", "store ds:[di+1] word"}),
           at(0x8e77, gm_01_8e77, 2, {0, "DI=8ce2", "none", "store ds:[di+1] word"}),
           at(0x8eba, gm_01_8eba, 1, {0, "BL=fe SI=a200 DI=8ce2", sum, "store ds:[di+9] word"}),
           at(0x8f16, gm_01_8f16, 1, {0, "BL=fe SI=a200 DI=8ce2", sum, "store ds:[di+9] word"}),
           at(0x8f33, gm_01_8f33, 1, {0, "BL=fd SI=a202 DI=8ce2", move, "store ds:[di+f] byte"}),
           at(0x8f44, gm_01_8f44, 1, {0, "BL=85 SI=a204 DI=8ce2", move, "store ds:[di+3] byte"}),
           at(0x8ecf, gm_01_8ecf, 1, {0, "DI=8ce2", "none", "store ds:[di+d] byte"}),
           at(0x8eed, gm_01_8eed, 1, {0, "AX=fffd SI=a104 DI=8ce2", "AX SI", "store ds:[di+b] word"}),
           at(0x8ef9, gm_01_8ef9, 1, {0, "AX=fffd SI=a104 DI=8ce2", "AX SI", "store ds:[di+b] word"}),
           at(0x8f04, gm_01_8f04, 1, {0, "AX=a220 SI=a110 DI=8ce2", "SI", "store ds:[di+b] word"}),
           at(0x8e9e, gm_01_8e9e, 1, {0, "BL=30 DI=8ce2", move, "store ds:[di+10] byte"})});
    check([&] { record(0xA112); }, gm_01_8e5f,
          {at(0x8ecf, gm_01_8ecf, 1, {0, "DI=8ce2", "none", "store ds:[di+d] byte"}),
           at(0x8eed, gm_01_8eed, 1, {0, "AX=ffff SI=a112 DI=8ce2", "none", "store ds:[di+b] word"})});
}

}  // namespace
