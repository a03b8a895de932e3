// The whole-file loads of the main routine and the start-up data loader, the fatal-error exit,
// the exit-time frees and a continuation entry of the main routine, on the synthetic game.
#include "entry_equivalence.h"
#include "game_run.h"
#include "host.h"
#include "standins.h"
#include "vga.h"

using namespace test;
using namespace gm;

namespace {

u16 w(u32 lin) { return static_cast<u16>(RD16(lin)); }
u32 lin(u16 seg) { return static_cast<u32>(seg) << 4; }
u16 vec_off(int n) { return static_cast<u16>(RD16(static_cast<u32>(n) * 4)); }
u16 vec_seg(int n) { return static_cast<u16>(RD16(static_cast<u32>(n) * 4 + 2)); }

std::vector<u8> pattern(size_t n) {
    std::vector<u8> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<u8>(i * 7 + i / 251 + 3);
    return v;
}

class MainRoutine : public GameRun {
protected:
    // The start-up's resize of the program's block, so that the rest of memory is free, and
    // its change into the data folder.
    static void resize() {
        rt_load_seg(SR_ES, kPsp);
        BX = kStackSeg + 0x40 - kPsp;
        AH = 0x4A;
        rt_int(0x21, AT(0));
        rt_load_seg(SR_DS, kData);
        AH = 0x3B;
        DX = 0x0083;
        rt_int(0x21, AT(0));
    }
    // The game's keyboard handler and joystick link, which the fatal-error exit takes out.
    void hooks() {
        use_data_segment();
        call(gm_01_8c26);
        call(gm_01_6a4e);
    }
    // Takes all free memory but `leave` paragraphs.
    static void fill_memory(u16 leave) {
        AH = 0x48;
        BX = 0xFFFF;
        rt_int(0x21, AT(0));
        const u16 largest = BX;
        AH = 0x48;
        BX = largest - leave;
        rt_int(0x21, AT(0));
    }
};

TEST_F(MainRoutine, WholeFileLoadBySize) {
    struct Case {
        const char* what;
        long size;  // -1: no file
    };
    const Case cases[] = {{"missing", -1},  {"empty", 0},       {"one byte", 1},       {"32 KB", 32768},
                          {"64 KB", 65536}, {"100000", 100000}, {"too large", 0xFFFF1}};
    for (const Case& c : cases) {
        remove_data("MAN.BNK");
        const std::vector<u8> file = pattern(c.size < 0 ? 0 : static_cast<size_t>(c.size));
        if (c.size >= 0) write_data("MAN.BNK", file);
        host_log_reset();  // closed first: Windows removes no open file
        std::filesystem::remove(dir() / "brackwold.log");
        load_image();
        EXPECT_EQ(run(gm_01_001a, 60), 0) << c.what;
        const u16 seg = w(var::player_bank);
        EXPECT_EQ(w(var::default_bank_seg), seg) << c.what;
        EXPECT_NE(w(var::pointer_bank), 0) << c.what;  // the next load runs either way
        if (c.size < 0 || c.size >= 0xFFFF1) {
            EXPECT_EQ(seg, 0) << c.what;
            EXPECT_TRUE(log_has(c.size < 0
                                    ? "data file MAN.BNK missing (1:02a9)"
                                    : "data file MAN.BNK refused: 1048561 bytes do not fit a DOS block (1:02d5)"))
                << c.what << "\n"
                << log_text();
            continue;
        }
        ASSERT_NE(block(seg), nullptr) << c.what << "\n" << log_text();
        EXPECT_EQ(block(seg)->size, (c.size + 15) / 16) << c.what;
        EXPECT_EQ(bytes(lin(seg), static_cast<u32>(file.size())), file) << c.what;
    }
}

TEST_F(MainRoutine, LoaderPassesOverMissingBanksAndKeepsDs) {
    remove_data("ICONS.BNK");
    remove_data("FONT.BNK");
    resize();
    WR16(var::icon_bank_seg, 0x1234);
    WR16(var::font_bank_seg, 0x2345);
    rt_load_seg(SR_DS, 0x0555);
    call(gm_01_d717);
    EXPECT_EQ(static_cast<u16>(DS), 0x0555);
    EXPECT_EQ(static_cast<u16>(ES), w(var::panel_picture_seg));
    EXPECT_EQ(w(var::icon_bank_seg), 0x1234);
    EXPECT_EQ(w(var::font_bank_seg), 0x2345);
    EXPECT_TRUE(log_has("data file ICONS.BNK missing (1:d755)"));
    EXPECT_TRUE(log_has("data file FONT.BNK missing (1:d7c6)"));
    const auto panel = bytes(lin(w(var::panel_picture_seg)), 320 * 32);
    EXPECT_EQ(panel[0], 4);            // unpacked in place
    EXPECT_EQ(panel[2 * 320 + 1], 1);  // a slot frame
}

TEST_F(MainRoutine, ExitTimeFreesFourOfTheFiveBlocks) {
    resize();
    use_data_segment();
    call(gm_01_d717);
    const u16 segs[5] = {w(var::font_bank_seg), w(var::icon_bank_seg), w(var::panel_picture_seg), w(var::box_save_seg),
                         w(var::panel_save_seg)};
    for (u16 s : segs) ASSERT_NE(block(s), nullptr);
    call(gm_01_d855);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(block(segs[i]), nullptr) << i;
    EXPECT_NE(block(segs[4]), nullptr);  // the panel save block stays
    EXPECT_EQ(static_cast<u16>(ES), segs[3]);
}

// A refused fixed-size block: the fatal exit shows its message and waits for a key (or the
// input device's button), then takes out INT 9 and INT 8 and ends: DOS code 0, process exit code 5.
TEST_F(MainRoutine, RefusedLoaderBlockEndsThroughTheFatalExit) {
    struct Case {
        const char* what;
        u8 input;
        int event;  // 0 key, 1 left click, 2 none
        bool ends;
    };
    const Case cases[] = {{"key", 0, 0, true},
                          {"click, mouse", 1, 1, true},
                          {"click, keyboard only", 0, 1, false},
                          {"nothing", 1, 2, false}};
    for (const Case& c : cases) {
        host_log_reset();  // closed first: Windows removes no open file
        std::filesystem::remove(dir() / "brackwold.log");
        host_reset();
        load_image();
        resize();
        hooks();
        WR8(var::input_device, c.input);
        fill_memory(2 * 0x281 + 0x10);  // the message-box save block does not fit
        if (c.event == 0) key_at(120, 0x1C);
        if (c.event == 1) click_at(120);
        EXPECT_EQ(run(gm_01_d717, 400), c.ends ? 5 : 0) << c.what;  // 0: the frame limit
        EXPECT_TRUE(log_has("fatal error: CANNOT GO ON.")) << c.what;
        EXPECT_EQ(log_has("game exit, code 0"), c.ends) << c.what;
        EXPECT_NE(w(var::panel_save_seg), 0) << c.what;
        EXPECT_EQ(w(var::box_save_seg), 0) << c.what;  // the refused block's word is not written
        EXPECT_EQ(vga_get_start(), 0u) << c.what;
        EXPECT_EQ(std::vector<u8>(vga_dac(), vga_dac() + 768), bytes(var::palette, 768)) << c.what;
        if (c.ends) {
            EXPECT_EQ(vec_seg(9), 0xF000) << c.what;
            EXPECT_EQ(vec_seg(8), 0xF000) << c.what;
            EXPECT_EQ(vec_off(8), 0x0008) << c.what;
        }
    }
}

// The title's picture buffer: the game stores the allocation's AX untested; a refusal takes
// the fatal exit with a log line instead.
TEST_F(MainRoutine, RefusedTitleBufferTakesTheFatalExit) {
    hooks();  // no resize: the program's block holds all memory
    push16(0x01C3);
    cpu.zf = 0;  // music_device is not 4
    key_at(60, 0x1C);
    EXPECT_EQ(run(gm_01_0403, 400), 5);
    EXPECT_TRUE(log_has("title picture buffer: DOS refused 0fa1 paragraphs (1:0492)"));
    EXPECT_TRUE(log_has("fatal error: CANNOT GO ON."));
    EXPECT_TRUE(log_has("game exit, code 0"));
    EXPECT_EQ(w(var::picture_buffer_seg), 0);
}

// 1:0281: the rest of the routine without the loader.
TEST_F(MainRoutine, Entry0281RunsTheRestWithoutTheLoader) {
    resize();
    use_data_segment();
    push16(0x01C3);
    EXPECT_EQ(run(gm_01_0281, 60), 0);
    EXPECT_EQ(w(var::icon_bank_seg), 0);
    EXPECT_NE(w(var::strip_buffer_seg), 0);
    EXPECT_NE(w(var::player_bank), 0);
    EXPECT_EQ(std::vector<u8>(vga_dac(), vga_dac() + 768), synthetic::title_palette(1));
}

// ---- every continuation entry of the main routine against its head's run ----

// The banks long enough for the 32 KB chunk loops, the sample bank and the title music loaded
// (Sound Blaster effects, MPU-401 music, whose strings a stand-in takes), the joystick as the
// input device, so that the title waits and the menu take its branches. `keys` end the titles;
// the run ends at the frame limit.
class MainRoutineEntries : public MainRoutine {
protected:
    void TearDown() override {
        set_standins({});
        MainRoutine::TearDown();
    }
    void check(int frames, const std::vector<int>& keys, const std::vector<EntryCase>& cases) {
        write_data("MAN.BNK", pattern(100000));
        write_data("SFX.SMP", pattern(70000));
        EntryEquivalence eq(
            [&] {
                load_image();
                resize();
                hooks();
                WR8(var::music_device, 4);
                WR8(var::effects_device, 3);
                WR8(var::input_device, 2);
                set_standins({{gm_01_7d6a}});
                for (int k : keys) key_at(k, 0x1C, 12);
            },
            [&] {
                host.max_frames = frames;
                call(gm_01_0276);
            });
        eq.check(cases);
    }
};

TEST_F(MainRoutineEntries, LoadsEndAsTheHeadsRun) {
    // Depth 1 inside a load (its saved DS), 2 from the push of the size's low word to its pop.
    // MAN.BNK and SFX.SMP each fill two 32 KB chunks before the last read; TITLE.MID is missing,
    // so its find ends its load at the tail: the saved DS popped, the track's offset stored as 0.
    // Each load pops the DS it saved before it goes on. The entries inside the
    // paragraph count (1:0331, 1:0339, 1:03B9) have no stated registers: the count's steps carry
    // the size through AX, BX and CF shift by shift, and the rows pin them by the store of its
    // result. The open's entries leave what they set open: the handle's copy to BX and the push
    // of SI come one after the other, and the rows pin the push.
    const NotStated count =
        not_stated("the count's steps carry the size through AX, BX and CF; the rows pin its result");
    const NotStated handle =
        not_stated("the handle's copy to BX and the push of SI come one after the other; the rows pin the push");
    check(
        30, {},
        {{0x0281, gm_01_0281, 1, {}, Place{0, "none", "AX BX", "store cs:0012 word"}},
         {0x028d, gm_01_028d, 1, {}, Place{0, "AX", "none", "store cs:0012 word"}},
         {0x029d, gm_01_029d, 1, {}, Place{0, "AX", "none", "store cs:0010 word"}},
         {0x02f0, gm_01_02f0, 1, {}, Place{2, "SI BX DX=0000 DI=0002", "AX CX SI DI DS", "store cs:000e word"}},
         {0x02f0, gm_01_02f0, 2, {}, Place{2, "SI BX DX=0000 DI=0001", "AX CX SI DI DS", "store cs:000e word"}},
         {0x0300, gm_01_0300, 1, {}, Place{2, "ZF=0 CF=0 SI BX DX=0000 DI=0001", "AX CX SI DI DS", "store cs:000e word"}},
         {0x0300, gm_01_0300, 2, {}, Place{2, "ZF=1 CF=0 SI BX DX=0000", "AX CX DS", "store cs:000e word"}},
         {0x0305, gm_01_0305, 1, {}, Place{1, "BX CX DX=0000 DS", "AX DS", "store cs:000e word"}},
         {0x031f, gm_01_031f, 1, {}, Place{1, "AH=4e CX=0000 DX=08e0", "AX BX SI DI ES", "store ds:2c29 word"}},
         {0x0325, gm_01_0325, 1, {}, Place{1, "AH=2f DX=08e0", "AX BX SI DI ES", "store ds:2c29 word"}},
         {0x0331, gm_01_0331, 1, {}, Place{1, count, count, "store ds:2c29 word"}},
         {0x0339, gm_01_0339, 1, {}, Place{1, count, count, "store ds:2c29 word"}},
         {0x0381, gm_01_0381, 1, {}, Place{1, "BX SP+0", "AH DS", "push"}},
         {0x038e, gm_01_038e, 1, {}, Place{1, "none", "AX BX CX DX SI DI ES", "store cs:5284 word"}},
         {0x0391, gm_01_0391, 1, {}, Place{1, "DX=0e11", "AX BX CX SI DI ES", "store cs:5284 word"}},
         {0x03b9, gm_01_03b9, 1, {}, Place{1, count, count, "store cs:5284 word"}},
         {0x03c5, gm_01_03c5, 1, {}, Place{1, "AX", "none", "store cs:5284 word"}},
         {0x03c9, gm_01_03c9, 1, {}, Place{1, "DX=0e11", handle, "push"}},
         {0x03cc, gm_01_03cc, 1, {}, Place{1, "AX=3d00 DX=0e11", handle, "push"}},
         {0x03ce, gm_01_03ce, 1, {}, Place{1, "CF=0 AX", handle, "push"}},
         {0x03da, gm_01_03da, 1, {}, Place{2, "SI BX DX=0000 DI=0001 SP+2", "AX CX SI DI", "push"}},
         {0x03e7, gm_01_03e7, 1, {}, Place{2, "CF=0 SI BX DX=0000 DI=0002 SP+2", "AX CX SI DI DS", "push"}},
         {0x03e7, gm_01_03e7, 2, {}, Place{2, "CF=0 SI BX DX=0000 DI=0001 SP+2", "AX CX SI DI DS", "push"}},
         {0x03fd, gm_01_03fd, 1, {}, Place{1, "SP+0", "DS", "push"}},
         {0x0403, gm_01_0403, 1, {}, Place{0, "ZF=1", "none", "push"}},
         {0x040b, gm_01_040b, 1, {}, Place{1, "AH=4e DX=0e07 DS", "AX CX DS", "store ds:9926 word=0000"}},
         {0x040d, gm_01_040d, 1, {}, Place{1, "AH=4e CX=0000 DX=0e07 DS", "AX DS", "store ds:9926 word=0000"}}});
}

// Keys end both titles; the menu's key starts a new game, which the frame limit cuts short.
TEST_F(MainRoutineEntries, TitlesAndMenuEndAsTheHeadsRun) {
    // The title wait's joystick branch: one byte lies between its test and the call at 1:054D.
    const Place joystick{
        0, "CX", "none",
        not_stated("the ENTRY comment gives DS and CX, no event: the joystick branch saves CX before its call")};
    check(400, {40, 150, 300},
          {{0x0545, gm_01_0545, 1, {}, joystick},
           {0x0545, gm_01_0545, 20, {}, joystick},
           {0x056c, gm_01_056c, 1, {}, Place{0, "none", "AX BX CX DI ES", "call 7714"}},
           {0x0638, gm_01_0638, 1, {}, Place{0, "none", "none", "call 8c98"}},
           {0x0638, gm_01_0638, 100, {}, Place{0, "none", "none", "call 8c98"}}});
}

// The start-up data loader's entries after each fixed allocation, and the fatal exit's joystick
// test of its wait (a key ends the wait).
TEST_F(MainRoutineEntries, LoaderAndFatalExitEndAsTheHeadsRun) {
    EntryEquivalence loader(
        [&] {
            load_image();
            resize();
            use_data_segment();
        },
        [&] {
            host.max_frames = 100;  // a run sent into the fatal exit's wait ends
            call(gm_01_d717);
        });
    // The caller's DS lies on the stack; AX is the block just allocated.
    loader.check({{0xd729, gm_01_d729, 1, {}, Place{1, "AX", "none", "store cs:d580 word"}},
                  {0xd739, gm_01_d739, 1, {}, Place{1, "AX", "none", "store cs:d584 word"}},
                  {0xd749, gm_01_d749, 1, {}, Place{1, "AX", "none", "store cs:d586 word"}}});
    EntryEquivalence fatal(
        [&] {
            load_image();
            resize();
            hooks();
            host.max_frames = 100;
            call(gm_01_d717);
            WR8(var::input_device, 2);
            key_at(40, 0x1C);
        },
        [&] {
            host.max_frames = 100;
            call(gm_01_d598_fatal);
        });
    const Place joystick_test{0, "none", "none", "call 8c98"};
    fatal.check({{0xd603, gm_01_d603, 1, {}, joystick_test}, {0xd603, gm_01_d603, 50, {}, joystick_test}});
}

}  // namespace
