// The intro on the synthetic game: a whole run's starts, pictures and retraces, the skips at
// each skip test, the skip test's answers, the timer interrupt inside a status read, and the
// intro with a refused buffer and with missing, forged and bad files.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "intro_run.h"

using namespace test;
using namespace gm;

namespace {

// One write of the start address high byte in a whole run: the value, the slot whose picture
// lies at that place, and the retrace starts until the next write (the fixed holds; -1 where
// picture loads come between, at_least then bounds them from below).
struct Shown {
    u8 value;
    int slot;
    int retraces;
    int at_least = 0;
};

std::vector<Shown> whole_run_starts() {
    std::vector<Shown> v;
    v.push_back({0x00, 0, 1});  // slot 0 black, one wait, then the palette
    for (int pass = 1; pass <= 39; ++pass)
        v.push_back({static_cast<u8>(0x40 * pass), pass % 4, pass < 39 ? 8 : -1, 32});
    v.push_back({0x00, 4, 1});
    const u8 cycle2[3] = {0x00, 0x40, 0x80};
    const int slots2[3] = {4, 5, 6};
    for (int pass = 1; pass <= 29; ++pass) v.push_back({cycle2[pass % 3], slots2[pass % 3], pass < 29 ? 10 : -1});
    v.push_back({0x00, 7, 8});
    v.push_back({0x40, 8, -1, 32});  // slot 9's load, the fade
    v.push_back({0x80, 9, -1, 70});  // the palette, three loads, 70 waits
    v.push_back({0xC0, 10, 9});
    v.push_back({0x00, 11, 9});
    v.push_back({0x40, 12, -1, 9});  // 9, then three loads
    v.push_back({0x80, 13, 9});
    v.push_back({0x40, 12, 9});
    v.push_back({0xC0, 14, 9});
    v.push_back({0x00, 15, 141});  // then the end's fade
    return v;
}

class Intro : public IntroRun {};

// A whole run, started with the menu's key still in key_last: 80 starts in the order of the three
// routines, each place showing its slot for the retraces the routines give, and the end.
TEST_F(Intro, WholeRunShowsTheSixteenPicturesInTurn) {
    present_frames_ = true;
    watch_frames_ = true;
    prepare();
    WR8(var::key_last, 0x1C);  // Enter chose the new game: no skip
    const int code = run_intro();
    expect_intro_end(code, "whole run");
    EXPECT_EQ(loads_, 16);
    const std::vector<Shown> want = whole_run_starts();
    const std::vector<CrtcWrite> got = start_writes();
    ASSERT_EQ(got.size(), want.size());
    ASSERT_EQ(fade_retraces_.size(), 4u);  // the title's, slot 3's, slot 8's and the end's
    for (size_t i = 0; i < want.size(); ++i) {
        const std::string at = "start " + std::to_string(i);
        EXPECT_EQ(got[i].value, want[i].value) << at;
        EXPECT_FALSE(got[i].in_retrace) << at << ": written during a retrace";
        const u64 next = i + 1 < got.size() ? got[i + 1].retraces : fade_retraces_.back();
        const int held = static_cast<int>(next - got[i].retraces);
        if (want[i].retraces >= 0) {
            EXPECT_EQ(held, want[i].retraces) << at;
        } else {
            EXPECT_GE(held, want[i].at_least) << at;
        }
        // Every frame presented while this start holds shows the slot's picture.
        int frames = 0;
        for (const FrameShown& f : frames_)
            if (f.writes == i + 1 && f.retraces < next) {
                EXPECT_EQ(f.slot, want[i].slot) << at;
                ++frames;
            }
        if (want[i].retraces >= 0) {
            EXPECT_GE(frames, want[i].retraces - 1) << at;
            EXPECT_LE(frames, want[i].retraces + 1) << at;
        }
    }
}

// A skip at each of the eight skip tests, by a key, a new mouse button (input_device 1) or a new
// joystick button (input_device 2): the intro leaves through its end at once, with the starts
// and the picture loads of the way so far.
TEST_F(Intro, SkipAtEachSkipTestEndsThroughTheEnd) {
    struct Site {
        u16 site;
        int pass;
        size_t starts;  // starts written before the skip
        int loads;
    };
    const Site sites[] = {{0x28CB, 1, 0, 0},   {0x295A, 5, 5, 4},   {0x2AA1, 3, 43, 7},  {0x2C87, 1, 72, 9},
                          {0x2CDC, 1, 73, 10}, {0x2D83, 1, 75, 13}, {0x2DE8, 1, 76, 13}, {0x2E0B, 1, 76, 16}};
    const struct {
        SkipBy by;
        u8 input;
        const char* name;
    } ways[] = {{SkipBy::key, 0, "key"}, {SkipBy::mouse, 1, "mouse"}, {SkipBy::joystick, 2, "joystick"}};
    for (const auto& way : ways)
        for (const Site& c : sites) {
            char what[64];
            std::snprintf(what, sizeof what, "%s at 1:%04x pass %d", way.name, c.site, c.pass);
            prepare(way.input);
            at_skip_test_ = [&](u16 site, int pass) {
                if (site == c.site && pass == c.pass) press(way.by);
            };
            const int code = run_intro();
            expect_intro_end(code, what);
            EXPECT_EQ(start_writes().size(), c.starts) << what;
            EXPECT_EQ(loads_, c.loads) << what;
            ASSERT_FALSE(skip_calls_.empty()) << what;
            EXPECT_EQ(skip_calls_.back(), c.site) << what;
            EXPECT_EQ(std::count(skip_calls_.begin(), skip_calls_.end(), c.site), c.pass) << what;
        }
}

// A mouse button held since the title's click is no skip; released and pressed again, it is.
// Mouse and joystick buttons count only with their input device; keys always.
TEST_F(Intro, HeldAndForeignButtonsDoNotSkip) {
    prepare(1);
    dos_mouse_button(0, 1);
    call(gm_01_6adc);  // the menu's read saw the click
    at_skip_test_ = [](u16 site, int pass) {
        if (site == 0x295A && pass == 3) dos_mouse_button(0, 0);  // seen released at this test
        if (site == 0x295A && pass == 4) dos_mouse_button(0, 1);  // and pressed again
    };
    expect_intro_end(run_intro(), "held mouse button");
    EXPECT_EQ(start_writes().size(), 4u);  // the skip at the fourth pass's test

    struct Case {
        u8 input;
        SkipBy by;
    };
    for (const Case c : {Case{0, SkipBy::mouse}, Case{0, SkipBy::joystick}, Case{2, SkipBy::mouse},
                         Case{1, SkipBy::joystick}, Case{3, SkipBy::joystick}}) {
        prepare(c.input);
        at_skip_test_ = [&](u16 site, int) {
            if (site == 0x28CB) press(c.by);
        };
        expect_intro_end(run_intro(), "input " + std::to_string(c.input));
        EXPECT_EQ(start_writes().size(), 80u) << "input " << int(c.input);  // played to its end
    }
}

// A skip at 1:2C84 ends the intro before the third palette is read: its file is never opened.
TEST_F(Intro, SkipBeforeTheThirdPaletteNeverOpensIt) {
    remove_data(synthetic::intro_palette_file(3));
    const std::string opened = "open failed: " + (game_dir() / "DATA" / synthetic::intro_palette_file(3)).string();
    for (u16 at : {0x2C87, 0x2CDC}) {
        host_log_reset();
        std::filesystem::remove(dir() / "brackwold.log");
        prepare(0);
        at_skip_test_ = [&](u16 site, int) {
            if (site == at) press(SkipBy::key);
        };
        expect_intro_end(run_intro(), "skip");
        EXPECT_EQ(log_has(opened), at == 0x2CDC) << std::hex << at << "\n" << log_text();
        EXPECT_EQ(bytes(var::palette, 768), synthetic::intro_palette(2)) << std::hex << at;
    }
}

// The skip test called directly: its answer for each input device and each kind of press, the
// registers it keeps, and one press answered once.
TEST_F(Intro, SkipTestAnswers) {
    enum Press { nothing, key, mouse_new, mouse_right, mouse_held, joy_new, joy_second, joy_held };
    struct Case {
        u8 input;
        Press press;
        bool skip;
    };
    const Case cases[] = {
        {0, nothing, false},    {0, key, true},        {0, mouse_new, false}, {0, joy_new, false},
        {1, nothing, false},    {1, key, true},        {1, mouse_new, true},  {1, mouse_right, true},
        {1, mouse_held, false}, {1, joy_new, false},   {2, nothing, false},   {2, key, true},
        {2, joy_new, true},     {2, joy_second, true}, {2, joy_held, false},  {2, mouse_new, false},
        {3, key, true},         {3, mouse_new, false}, {3, joy_new, false},
    };
    for (const Case& c : cases) {
        const std::string what = "input " + std::to_string(c.input) + ", press " + std::to_string(c.press);
        prepare(c.input);
        switch (c.press) {
            case nothing: break;
            case key: WR8(var::key_last, 0x1C); break;
            case mouse_new: dos_mouse_button(0, 1); break;
            case mouse_right: dos_mouse_button(1, 1); break;
            case mouse_held:
                dos_mouse_button(0, 1);
                WR16(intro::mouse_buttons_prev, 1);
                break;
            case joy_new: WR8(intro::joy_buttons, 1); break;
            case joy_second: WR8(intro::joy_buttons, 2); break;
            case joy_held:
                WR8(intro::joy_buttons, 1);
                WR8(intro::joy_buttons_prev, 1);
                break;
        }
        AX = 0x1111;
        CX = 0x2222;
        DX = 0x3333;
        BX = 0x4444;
        rt_load_seg(SR_DS, 0x0555);
        const u16 sp = SP;
        call(gm_01_2f8e, 0x1234);
        EXPECT_EQ(cpu.cf, c.skip ? 1u : 0u) << what;
        EXPECT_EQ(RD8(var::key_last), c.press == key && !c.skip ? 0x1Cu : 0xFFu) << what;
        EXPECT_EQ(static_cast<u16>(SP), sp) << what;
        EXPECT_EQ(static_cast<u16>(BX), 0x4444) << what;
        EXPECT_EQ(static_cast<u16>(CX), 0x2222) << what;
        EXPECT_EQ(static_cast<u16>(DS), 0x0555) << what;
        // Only the joystick's read changes AX (to its y reading); only a device read changes DX.
        const bool joystick_read = c.input == 2 && c.press != key,
                   device_read = joystick_read || (c.input == 1 && c.press != key);
        EXPECT_EQ(static_cast<u16>(AX), joystick_read ? RD16(data_lin(0x99C6)) : 0x1111) << what;
        if (!device_read) {
            EXPECT_EQ(static_cast<u16>(DX), 0x3333) << what;
        }
        if (c.skip) {  // the press is taken: the next test asks for nothing
            call(gm_01_2f8e, 0x1234);
            EXPECT_EQ(cpu.cf, 0u) << what << ", asked again";
        }
    }
}

// The skip test's later entries, each with the test's frame pushed (the caller's BX, CX and DS
// over its return offset) and other values in the registers: 1:2FAD reads the joystick only
// with input_device 2, 1:2FBD answers no, 1:2FC2 answers yes and forgets the key.
TEST_F(Intro, SkipTestEntriesTakeTheirFrame) {
    struct Case {
        fn entry;
        u8 input;
        bool joystick_pressed;
        bool skip;
    };
    const Case cases[] = {{gm_01_2fad, 1, true, false}, {gm_01_2fad, 0, true, false}, {gm_01_2fad, 2, false, false},
                          {gm_01_2fad, 2, true, true},  {gm_01_2fbd, 2, true, false}, {gm_01_2fc2, 0, false, true},
                          {gm_01_2fc2, 2, true, true}};
    for (const Case& c : cases) {
        const std::string what = "entry " + std::to_string(&c - cases) + " input " + std::to_string(c.input);
        prepare(c.input);
        if (c.joystick_pressed) WR8(intro::joy_buttons, 1);
        const u16 sp = SP;
        push16(0x1234);
        push16(0x4444);  // BX
        push16(0x2222);  // CX
        push16(0x0555);  // DS
        AX = 0x1111;
        BX = 0;
        CX = 0;
        DX = 0x3333;
        cpu.cf = c.skip ? 0 : 1;
        rt_run(c.entry);
        EXPECT_EQ(cpu.cf, c.skip ? 1u : 0u) << what;
        EXPECT_EQ(static_cast<u16>(SP), sp) << what;  // the frame and the return offset: SP + 8
        EXPECT_EQ(static_cast<u16>(BX), 0x4444) << what;
        EXPECT_EQ(static_cast<u16>(CX), 0x2222) << what;
        EXPECT_EQ(static_cast<u16>(DS), 0x0555) << what;
        EXPECT_EQ(RD8(var::key_last), 0xFFu) << what;
        // The joystick is read only on input_device 2: its press is then taken, and AX holds its
        // y reading.
        const bool joystick_read = c.entry == gm_01_2fad && c.input == 2;
        EXPECT_EQ(RD8(intro::joy_buttons_prev), joystick_read && c.joystick_pressed ? 1u : 0u) << what;
        EXPECT_EQ(static_cast<u16>(AX), joystick_read ? RD16(data_lin(0x99C6)) : 0x1111) << what;
    }
}

// A PaletteFile byte of 0x80 or more (no six-bit value) fades without a divide error: the
// whole intro plays with such a first palette, its bytes reaching the DAC as their low six bits.
TEST_F(Intro, PaletteBytesAboveSixBitsFade) {
    std::vector<u8> pal = synthetic::intro_palette(1);
    for (size_t i = 0; i < pal.size(); i += 7) pal[i] = static_cast<u8>(0x80 | i);
    write_data(synthetic::intro_palette_file(1), pal);
    prepare();
    bool seen = false;
    at_skip_test_ = [&](u16 site, int pass) {
        if (site != 0x295A || pass != 1) return;
        for (size_t i = 0; i < 768; ++i) ASSERT_EQ(vga_dac()[i], pal[i] & 0x3F) << i;
        seen = true;
    };
    expect_intro_end(run_intro(), "palette above six bits");
    EXPECT_TRUE(seen);
    EXPECT_EQ(start_writes().size(), 80u);
    EXPECT_FALSE(log_text().find("divide error") != std::string::npos) << log_text();
}

// The 320 x 200 picture at a place of video memory (80-byte rows).
std::vector<u8> place_pixels(u32 place) {
    Planes pl = read_planes();
    std::vector<u8> v(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) v[static_cast<size_t>(y * 320 + x)] = pixel(pl, place, 320, x, y);
    return v;
}

// A picture file that is missing, or whose header claims 100,000 bytes unpacked and more
// packed bytes than the file holds: nothing is unpacked, the place gets the buffer as it
// stands, and the intro goes on to its end. A missing file logs its failed open, a forged one
// the decoder's refusal.
TEST_F(Intro, MissingAndForgedPicturesLeaveTheBufferAsItStands) {
    const std::vector<u8> good = data_file(synthetic::intro_picture_file(1));
    std::vector<u8> forged = good;
    forged[4] = 0x00, forged[5] = 0x01, forged[6] = 0x86, forged[7] = 0xA0;    // 100000 unpacked
    forged[8] = 0x00, forged[9] = 0x00, forged[10] = 0xFF, forged[11] = 0xF0;  // past the file's end
    for (bool missing : {true, false}) {
        const std::string what = missing ? "missing" : "forged";
        if (missing)
            remove_data(synthetic::intro_picture_file(1));
        else
            write_data(synthetic::intro_picture_file(1), forged);
        prepare();
        host_log_reset();
        std::filesystem::remove(dir() / "brackwold.log");
        ASSERT_TRUE(run_to(0x2938)) << what;  // the four pictures loaded
        // Slot 1's load found slot 0's pixels in the buffer; the forged file was read over
        // their start.
        std::vector<u8> want = synthetic::intro_pixels(0);
        if (!missing) std::copy(forged.begin(), forged.end(), want.begin());
        EXPECT_EQ(place_pixels(0x4000), want) << what;
        EXPECT_EQ(place_pixels(0x0000), synthetic::intro_pixels(0)) << what;
        EXPECT_EQ(place_pixels(0x8000), synthetic::intro_pixels(2)) << what;
        const std::vector<std::string> lines = log_lines();
        if (missing) {
            ASSERT_EQ(lines.size(), 1u) << what << "\n" << log_text();
            EXPECT_EQ(lines[0], "open failed: " + (game_dir() / "DATA" / synthetic::intro_picture_file(1)).string());
        } else {
            // The decoder refuses the claim and says so once.
            ASSERT_EQ(lines.size(), 1u) << what << "\n" << log_text();
            EXPECT_NE(lines[0].find("100000 unpacked bytes do not fit"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("(1:67bc)"), std::string::npos) << lines[0];
        }
        expect_intro_end(enter(gm_01_2938), what);
        EXPECT_EQ(start_writes().size(), 80u) << what;
    }
}

// A failed open's error code becomes the loader's handle: 2 (no such file), 3 (a refused name)
// or 4 (no free handle). No open file has a handle below 5, so the read fails and writes
// nothing, and the close closes nothing: the buffer's bytes go to the place, and the files the
// game holds open stay open.
TEST_F(Intro, FailedOpenCodeAsHandleReadsAndClosesNothing) {
    const std::vector<u8> picture = data_file(synthetic::intro_picture_file(0));
    struct Case {
        const char* what;
        const char* name;
        int held;  // files held open before the load
        u16 code;  // the open's error code
    };
    const Case cases[] = {{"missing file", "NOSUCH.PIC", 1, 2},
                          {"refused name", "..\\..\\OUTSIDE.PIC", 1, 3},
                          {"no free handle", "INTRO00.PIC", 27, 4}};
    for (const Case& c : cases) {
        prepare();
        // The buffer as the intro allocates it, with bytes that are no packed block.
        AH = 0x48;
        BX = 0x1001;
        rt_int(0x21, AT(0));
        const u16 buffer = AX;
        WR16(var::picture_buffer_seg, buffer);
        std::vector<u8> pattern(64000);
        for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<u8>(i * 13 + i / 320);
        for (size_t i = 0; i < pattern.size(); ++i) WR8((u32{buffer} << 4) + static_cast<u32>(i), pattern[i]);
        std::vector<u16> handles;
        put_string(data_lin(0xF000), "INTRO01.PIC");
        for (int i = 0; i < c.held; ++i) {
            AX = 0x3D00;
            DX = 0xF000;
            rt_int(0x21, AT(0));
            ASSERT_EQ(cpu.cf, 0u) << c.what;
            handles.push_back(AX);
        }
        // The open's answer, as the loader gets it.
        put_string(data_lin(0xF100), c.name);
        AX = 0x3D00;
        DX = 0xF100;
        rt_int(0x21, AT(0));
        ASSERT_EQ(cpu.cf, 1u) << c.what;
        ASSERT_EQ(static_cast<u16>(AX), c.code) << c.what;

        DX = 0xF100;
        DI = 0x4000;
        call(gm_01_2f50, 0x1234);
        EXPECT_EQ(bytes(u32{buffer} << 4, 64000), pattern) << c.what;
        EXPECT_EQ(place_pixels(0x4000), pattern) << c.what;
        for (u16 h : handles) {  // each still open: it reads the file's first bytes
            AH = 0x42;
            AL = 0;
            BX = h;
            CX = 0;
            DX = 0;
            rt_int(0x21, AT(0));
            AH = 0x3F;
            CX = 4;
            DX = 0xF200;
            rt_int(0x21, AT(0));
            ASSERT_EQ(cpu.cf, 0u) << c.what << ", handle " << h;
            ASSERT_EQ(bytes(data_lin(0xF200), 4), std::vector<u8>(picture.begin(), picture.begin() + 4))
                << c.what << ", handle " << h;
        }
    }
}

// A missing second palette leaves the first one in `palette` and the DAC; a short one replaces
// only the bytes it holds.
TEST_F(Intro, MissingAndShortPalettesKeepTheColoursBefore) {
    const std::vector<u8> first = synthetic::intro_palette(1), second = synthetic::intro_palette(2);
    for (bool missing : {true, false}) {
        const std::string what = missing ? "missing" : "short";
        if (missing)
            remove_data(synthetic::intro_palette_file(2));
        else
            write_data(synthetic::intro_palette_file(2), std::vector<u8>(second.begin(), second.begin() + 300));
        prepare();
        ASSERT_TRUE(run_to(0x2a9b)) << what;  // the second palette read and loaded
        std::vector<u8> want = first;
        if (!missing) std::copy(second.begin(), second.begin() + 300, want.begin());
        EXPECT_EQ(bytes(var::palette, 768), want) << what;
        EXPECT_EQ(std::vector<u8>(vga_dac(), vga_dac() + 768), want) << what;
        expect_intro_end(enter(gm_01_2a9b), what);
    }
}

// No room for the picture buffer: the intro's head takes the fatal-error exit before it shows
// or loads anything, and the program ends when a key is pressed.
TEST_F(Intro, RefusedBufferEndsThroughTheFatalExit) {
    present_frames_ = true;
    prepare();
    AH = 0x48;
    BX = 0xFFFF;
    rt_int(0x21, AT(0));
    const u16 largest = BX;
    AH = 0x48;
    BX = largest - 0x1000;
    rt_int(0x21, AT(0));
    ASSERT_EQ(cpu.cf, 0u);
    use_data_segment();
    key_at(80, 0x1C);
    EXPECT_EQ(run_intro(400), 5);
    const std::vector<std::string> lines = log_lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("fatal error: ", 0) == 0;
    })) << log_text();
    EXPECT_TRUE(log_has("game exit, code 0")) << log_text();
    EXPECT_EQ(RD16(var::picture_buffer_seg), 0u);
    EXPECT_EQ(loads_, 0);
    EXPECT_TRUE(skip_calls_.empty());
    for (const CrtcWrite& c : crtc_) EXPECT_NE(c.reg, 0x13);  // the play layout's rows stay
}

// A timer interrupt delivered inside a status read of a retrace wait, with the start-up's
// timer handler in place, runs below the wait's saved pair and leaves it and the registers as
// they were.
TEST_F(Intro, TimerInterruptInsideAStatusReadKeepsTheSavedPair) {
    install_timer_handler();
    ASSERT_TRUE(run_to(0x2b05, 3));  // the fourth wait's first read, the pass's pair pushed
    const CPU before = cpu;
    const u16 sp = SP;
    const u16 pair[2] = {static_cast<u16>(RD16(ss(sp))), static_cast<u16>(RD16(ss(sp + 2)))};
    const u8 ticks = static_cast<u8>(RD8(var::timer_ticks));
    next_timer = game_time();  // due at the read's poll
    static u16 handler_sp = 0;
    handler_sp = 0;
    rt_standin = [](fn f) {
        if (f == gm_01_0238) handler_sp = static_cast<u16>(SP);
        return false;
    };
    static CPU at_next;
    rt_entry_hook = [](u32 at) {
        if (at == AT(0x2b10)) {
            at_next = cpu;
            throw 1;
        }
    };
    try {
        rt_run(gm_01_2b05);
    } catch (int) {
    }
    rt_entry_hook = nullptr;
    rt_next = nullptr;
    EXPECT_EQ(handler_sp, static_cast<u16>(sp - 6));  // its frame below the pair
    EXPECT_EQ(static_cast<u8>(RD8(var::timer_ticks)), static_cast<u8>(ticks + 1));
    EXPECT_EQ(RD16(ss(sp)), pair[0]);
    EXPECT_EQ(RD16(ss(sp + 2)), pair[1]);
    for (int r : {R_CX, R_DX, R_BX, R_SP, R_BP, R_SI, R_DI}) EXPECT_EQ(at_next.r[r], before.r[r]) << "register " << r;
    EXPECT_EQ(at_next.r[R_AX] & 0xFF00, before.r[R_AX] & 0xFF00);  // AH; AL holds the status
    for (int i = 0; i < 6; ++i) EXPECT_EQ(at_next.sreg[i], before.sreg[i]);
}

}  // namespace
