// The game's entry 1:001A on the synthetic game: configuration, video mode, mouse, directory,
// interrupt hooks, timer rate, the start-up data and the sound devices' order; the shutdown
// from its entries.
#include <cmath>

#include "entry_equivalence.h"
#include "game_run.h"
#include "host.h"
#include "standins.h"
#include "vga.h"

using namespace test;
using namespace gm;

namespace {

u16 vec_off(int n) { return static_cast<u16>(RD16(static_cast<u32>(n) * 4)); }
u16 vec_seg(int n) { return static_cast<u16>(RD16(static_cast<u32>(n) * 4 + 2)); }
u16 w(u32 lin) { return static_cast<u16>(RD16(lin)); }
u32 lin(u16 seg) { return static_cast<u32>(seg) << 4; }

class StartUp : public GameRun {};

TEST_F(StartUp, RunsIntoTheFirstTitleWithEverythingInPlace) {
    std::vector<u8> cfg = {1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 1, 0};
    write_game_file("GLOAM.CFG", cfg);
    EXPECT_EQ(run(gm_01_001a, 40), 0);
    EXPECT_TRUE(log_has("test run done: 40 frames"));
    EXPECT_TRUE(log_has("timer set to 70.29 Hz"));

    EXPECT_EQ(w(var::game_ds), kData);
    EXPECT_EQ(w(var::game_cs), kCode);
    EXPECT_EQ(w(var::game_psp), kPsp);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w(var::joy_thresholds + 2 * i), i + 1);
    EXPECT_EQ(RD8(var::music_device), 0u);
    EXPECT_EQ(RD8(var::effects_device), 0u);
    EXPECT_EQ(RD8(var::input_device), 1u);
    EXPECT_EQ(RD8(var::optional_objects), 0u);
    // The runtime's mouse driver answers the reset.
    EXPECT_EQ(RD8(var::mouse_present), 1u);
    EXPECT_EQ(RD8(var::pointer_state), 1u);

    // Unchained 256 colours with 448-pixel rows, the display on the first title's page.
    EXPECT_EQ(vga_mode, 0x13);
    EXPECT_EQ(vga_get_start(), 0x0010u);
    // The block of the program ends 0x40 paragraphs past the stack segment.
    EXPECT_EQ(blk[0].seg, kPsp);
    EXPECT_EQ(blk[0].size, kStackSeg + 0x40 - kPsp);

    // Timer chain: the handler in front of the joystick link in front of the BIOS tick.
    EXPECT_EQ(vec_seg(8), kCode);
    EXPECT_EQ(vec_off(8), 0x0238);
    EXPECT_EQ(w(var::old_int8), 0x8C51);
    EXPECT_EQ(w(var::old_int8 + 2), kCode);
    EXPECT_EQ(w(code_lin(0x8C94)), 0x0008);
    EXPECT_EQ(w(code_lin(0x8C96)), 0xF000);
    EXPECT_NEAR(timer_period, 16976.0 / PIT_HZ, 1e-12);
    EXPECT_EQ(vec_seg(9), kCode);
    EXPECT_EQ(vec_off(9), 0x6A8C);

    // The start-up data: five blocks, the banks whole, the panel picture unpacked.
    for (u32 v : {var::panel_picture_seg, var::panel_save_seg, var::box_save_seg, var::icon_bank_seg,
                  var::font_bank_seg, var::strip_buffer_seg, var::loaded_bank_seg})
        ASSERT_NE(block(w(v)), nullptr) << std::hex << v;
    EXPECT_EQ(block(w(var::panel_picture_seg))->size, 0x281);
    EXPECT_EQ(block(w(var::box_save_seg))->size, 0x460);
    EXPECT_EQ(block(w(var::strip_buffer_seg))->size, 0x191);
    EXPECT_EQ(block(w(var::loaded_bank_seg))->size, 0xB17);
    const auto icons = data_file("ICONS.BNK"), font = data_file("FONT.BNK");
    EXPECT_EQ(bytes(lin(w(var::icon_bank_seg)), static_cast<u32>(icons.size())), icons);
    EXPECT_EQ(bytes(lin(w(var::font_bank_seg)), static_cast<u32>(font.size())), font);
    EXPECT_EQ(block(w(var::icon_bank_seg))->size, (icons.size() + 15) / 16);
    const auto panel = bytes(lin(w(var::panel_picture_seg)), 320 * 32);
    EXPECT_EQ(panel[0], 4);
    EXPECT_EQ(panel[2 * 320 + 1], 1);

    // The player and pointer banks, the default bank, no sample bank without a Sound Blaster.
    const auto man = data_file("MAN.BNK"), point = data_file("POINT.BNK");
    EXPECT_EQ(bytes(lin(w(var::player_bank)), static_cast<u32>(man.size())), man);
    EXPECT_EQ(bytes(lin(w(var::pointer_bank)), static_cast<u32>(point.size())), point);
    EXPECT_EQ(w(var::default_bank_seg), w(var::player_bank));
    EXPECT_EQ(w(var::sample_bank_seg), 0);

    // The first title: its colours in the DAC and its pixels on the screen.
    EXPECT_EQ(std::vector<u8>(vga_dac(), vga_dac() + 768), synthetic::title_palette(1));
    std::vector<u8> shown(320 * 200);
    vga_frame_idx(shown.data());
    EXPECT_EQ(shown, synthetic::title_pixels(1));
    EXPECT_EQ(w(var::draw_page), 0xA001);
}

TEST_F(StartUp, ConfigurationFileMissingOrShort) {
    struct Case {
        const char* what;
        std::vector<u8> cfg;  // empty: no file
        u16 thresholds[4];
        u8 devices[4];
    };
    const Case cases[] = {
        {"missing", {}, {40, 80, 40, 80}, {0, 0, 0, 1}},
        {"10 bytes", {9, 0, 8, 0, 7, 0, 6, 0, 0, 0}, {9, 8, 7, 6}, {0, 0, 0, 1}},
        {"14 bytes", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 5, 5}, {0, 0, 0, 0}, {0, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(game_dir() / "GLOAM.CFG");
        if (!c.cfg.empty()) write_game_file("GLOAM.CFG", c.cfg);
        load_image();
        EXPECT_EQ(run(gm_01_001a, 3), 0) << c.what;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(w(var::joy_thresholds + 2 * i), c.thresholds[i]) << c.what;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(RD8(var::music_device + i), c.devices[i]) << c.what << " byte " << i;
    }
}

TEST_F(StartUp, MouseDriverPresentAbsentOrAnIret) {
    struct Case {
        const char* what;
        u16 seg, off;  // the INT 33h vector; seg 0xFFFF: the runtime's own
        u8 input, input_after, pointer_after;
    };
    const Case cases[] = {
        {"driver, mouse", 0xFFFF, 0, 1, 1, 1},    {"driver, joystick", 0xFFFF, 0, 2, 2, 1},
        {"no vector, mouse", 0, 0, 1, 0, 0},      {"no vector, joystick", 0, 0, 2, 2, 0},
        {"iret, mouse", 0x0050, 0x0010, 1, 0, 0}, {"no vector, keyboard", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        write_game_file("GLOAM.CFG", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, c.input, 1});
        load_image();
        if (c.seg != 0xFFFF) {
            WR16(0x33 * 4, c.off);
            WR16(0x33 * 4 + 2, c.seg);
            WR8((static_cast<u32>(c.seg) << 4) + c.off, 0xCF);
        }
        EXPECT_EQ(run(gm_01_001a, 3), 0) << c.what;
        EXPECT_EQ(RD8(var::input_device), c.input_after) << c.what;
        EXPECT_EQ(RD8(var::pointer_state), c.pointer_after) << c.what;
        EXPECT_EQ(RD8(var::mouse_present), c.pointer_after) << c.what;
    }
}

// The port writes of a run, with the timer and keyboard vectors as they stood at the first write
// of a sound driver; a driver shows by its first write: the speaker stop's gate write, the AdLib
// initialisation's gate write followed by channel 2's set-up, the Sound Blaster reset or (at
// the shutdown) its speaker-off command, the MPU-401 reset.
struct SoundPorts {
    struct Write {
        u32 port, v;
    };
    std::vector<Write> writes;
    int first_sound = -1;
    u16 vec8 = 0, vec9 = 0;
};
SoundPorts g_sound;
int sound_port_hook(u32 port, int out, u32* v) {
    if (!out) return 0;
    if (g_sound.first_sound < 0 && (port == 0x61 || port == 0x226 || port == 0x22C || port == 0x331)) {
        g_sound.first_sound = static_cast<int>(g_sound.writes.size());
        g_sound.vec8 = vec_off(8);
        g_sound.vec9 = vec_off(9);
    }
    g_sound.writes.push_back({port, *v & 0xFF});
    return 0;
}
struct WatchSoundPorts {
    WatchSoundPorts() {
        g_sound = SoundPorts{};
        dos_port_hook = sound_port_hook;
    }
    ~WatchSoundPorts() { dos_port_hook = nullptr; }
};
std::vector<std::string> sound_order() {
    std::vector<std::string> order;
    bool sb = false, mpu = false, adlib_restore = false;
    const auto& w = g_sound.writes;
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i].port == 0x61 && adlib_restore) {
            adlib_restore = false;  // the AdLib initialisation puts the gate back at its end
        } else if (w[i].port == 0x61 && i + 1 < w.size() && w[i + 1].port == 0x43 && w[i + 1].v == 0xB6) {
            order.push_back("adlib");
            adlib_restore = true;
        } else if (w[i].port == 0x61) {
            order.push_back("speaker");
        }
        if (!sb && (w[i].port == 0x226 || (w[i].port == 0x22C && w[i].v == 0xD3))) {
            order.push_back("sb");
            sb = true;
        }
        if (!mpu && w[i].port == 0x331) {
            order.push_back("mpu");
            mpu = true;
        }
    }
    return order;
}

// Frames enough for the sound set-ups under the test clock, which moves 10 us at every reading:
// the MPU-401 set-up's 65536 polls alone take 46 frames.
constexpr int kSoundFrames = 100;

// The sound set-ups run in a fixed order, after the keyboard handler is in and before the timer
// handler is; a failed one clears its device byte (the machine's MPU-401 never answers).
TEST_F(StartUp, SoundDevicesAreStartedInOrder) {
    struct Case {
        u8 music, effects;
        std::vector<std::string> order;
        u8 music_after, effects_after;
    };
    const Case cases[] = {{2, 1, {"speaker", "adlib"}, 2, 1}, {2, 0, {"adlib"}, 2, 0},         {0, 3, {"sb"}, 0, 3},
                          {2, 3, {"adlib", "sb"}, 2, 3},      {4, 0, {"mpu"}, 0, 0},           {0, 4, {"mpu"}, 0, 0},
                          {4, 3, {"sb", "mpu"}, 0, 3},        {4, 1, {"speaker", "mpu"}, 0, 1}};
    for (const Case& c : cases) {
        write_game_file("GLOAM.CFG", {0, 0, 0, 0, 0, 0, 0, 0, c.music, c.effects, 1, 1});
        load_image();
        WatchSoundPorts watch;
        EXPECT_EQ(run(gm_01_001a, kSoundFrames), 0);
        const std::string what = std::to_string(c.music) + "/" + std::to_string(c.effects);
        EXPECT_EQ(sound_order(), c.order) << what;
        EXPECT_EQ(RD8(var::music_device), c.music_after) << what;
        EXPECT_EQ(RD8(var::effects_device), c.effects_after) << what;
        EXPECT_EQ(g_sound.vec9, 0x6A8C) << what;  // the keyboard handler is in before any sound set-up
        EXPECT_EQ(g_sound.vec8, 0x8C51) << what;  // the timer handler only after them
        EXPECT_EQ(vec_off(8), 0x0238) << what;
    }
}

// 1:01C3 on: the shutdown, entered at 1:01CC with the game's DS pushed, after a start-up.
TEST_F(StartUp, ShutdownPutsTheMachineBackAndExitsWithZero) {
    ASSERT_EQ(run(gm_01_001a, 3), 0);
    host.max_frames = 0;
    cpu.r[R_SP] = 0x0300;
    rt_load_seg(SR_DS, kData);
    push16(kData);
    EXPECT_EQ(exit_code_of([] { rt_run(gm_01_01cc); }), 0);
    EXPECT_TRUE(log_has("game exit, code 0"));
    EXPECT_TRUE(log_has("timer set to 18.21 Hz"));
    EXPECT_EQ(vec_seg(8), 0xF000);
    EXPECT_EQ(vec_off(8), 0x0008);
    EXPECT_EQ(vec_seg(9), 0xF000);
    EXPECT_EQ(vec_off(9), 0x0009);
    EXPECT_EQ(vga_mode, 3);
}

// The shutdown takes the timer handler out and then stops the devices of the device bytes: the
// speaker, the AdLib (its initialisation again silences the chip), the Sound Blaster (speaker
// off, DMA halted, its vector back) and the MPU-401 (its vector back). With the machine's
// MPU-401 the start-up has switched that device off; the bytes are set to 4 again here, with
// the vector the shutdown puts back marked.
TEST_F(StartUp, ShutdownStopsTheSelectedDevicesFirst) {
    struct Case {
        u8 music, effects;
        std::vector<std::string> order;
    };
    const Case cases[] = {{2, 1, {"speaker", "adlib"}},
                          {2, 0, {"adlib"}},
                          {0, 3, {"sb"}},
                          {2, 3, {"adlib", "sb"}},
                          {4, 0, {}},
                          {0, 4, {}},
                          {4, 3, {"sb"}},
                          {0, 0, {}}};
    for (const Case& c : cases) {
        write_game_file("GLOAM.CFG", {0, 0, 0, 0, 0, 0, 0, 0, c.music, c.effects, 1, 1});
        load_image();
        ASSERT_EQ(run(gm_01_001a, kSoundFrames), 0);
        const bool mpu = c.music == 4 || c.effects == 4;
        WR8(var::music_device, c.music);
        WR8(var::effects_device, c.effects);
        WR16(code_lin(0x7DF5), 0x5678);  // `mpu_old_vector`, for vector `mpu_irq_vector` (0)
        WR16(code_lin(0x7DF7), 0x1234);
        const u32 vec0 = RD32(0);
        host.max_frames = 0;
        cpu.r[R_SP] = 0x0300;
        rt_load_seg(SR_DS, kData);
        push16(kData);
        WatchSoundPorts watch;
        EXPECT_EQ(exit_code_of([] { rt_run(gm_01_01cc); }), 0);
        const std::string what = std::to_string(c.music) + "/" + std::to_string(c.effects);
        EXPECT_EQ(sound_order(), c.order) << what;
        if (!c.order.empty()) {
            EXPECT_EQ(g_sound.vec8, 0x8C51) << what;  // the timer handler is out before the sound stops
        }
        EXPECT_EQ(RD32(0), mpu ? 0x12345678u : vec0) << what;
        if (c.effects == 3) {
            EXPECT_EQ(RD32(0x0D * 4), 0xF000000Du) << what;
        }
        EXPECT_EQ(vec_off(8), 0x0008) << what;
    }
}

}  // namespace

// ---- every continuation entry of the start-up against its head's run ----

class StartUpEntries : public StartUp {
protected:
    void TearDown() override {
        set_standins({});
        StartUp::TearDown();
    }
    // A start-up whose main routine returns at once, so that the shutdown follows, with the
    // device bytes and sound set-ups given.
    void check(const std::vector<u8>& cfg, bool no_mouse_vector, std::vector<StandIn> standins,
               const std::vector<EntryCase>& cases) {
        write_game_file("GLOAM.CFG", cfg);
        standins.push_back({gm_01_0276});
        EntryEquivalence eq(
            [&] {
                load_image();
                if (no_mouse_vector) WR32(0x33 * 4, 0);
                set_standins(standins);
            },
            [&] {
                host.max_frames = kSoundFrames;
                call(gm_01_001a);
            });
        eq.check(cases);
    }
};

TEST_F(StartUpEntries, EveryEntryEndsAsTheHeadsRun) {
    // The mouse driver answers; the AdLib's set-up fails; the MPU-401 (effects) fails.
    // The places: nothing pushed but DS from 1:0189 to the pop at 1:01BF and again from 1:01C3 to
    // 1:01E4. The mouse reset's answer first shows in `mouse_present`; the delay jumps of the
    // timer's rate pass on to the next port write; with every sound device failed the shutdown's
    // next call is the keyboard's restore; its last steps make DOS and BIOS calls alone.
    const Place mouse_present{0, "none", "none", "store ds:0ad2 byte"};
    const Place reset{0, "none", "AX BX", "store ds:0ad2 byte"};
    const Place low_byte{1, "none", "AX", "out 40=50"};
    const Place high_byte{1, "AH=42", "AL", "out 40=42"};
    // The directory, the text mode and the end are DOS and BIOS calls alone: no store, port
    // access or call of the game's comes after them.
    const FirstEvent dos_and_bios_alone = "none";
    const Place main_routine{1, "none", "DS", "call 0276"};
    const Place standard_rate{1, "none", "AL", "out 40=00"};
    const Place divisor_high{1, "AL=00", "none", "out 40=00"};
    const Place handler_out{1, "none", "AX DX DS", "call 6a77"};
    const Place devices_stopped{0, "none", "none", "call 6a77"};
    const Place devices_branch{0, "ZF=0", "none", "call 6a77"};
    const Place dos_calls{0, "none", "AX", dos_and_bios_alone};
    check({0, 0, 0, 0, 0, 0, 0, 0, 2, 4, 1, 1}, false, {{gm_01_8f4f, carry_set}},
          {{0x010b, gm_01_010b, 1, {}, reset},
           {0x010d, gm_01_010d, 1, {}, Place{0, "AX=0000", "AX BX", "store ds:0ad2 byte"}},
           {0x010f, gm_01_010f, 1, {}, Place{0, "AX=ffff", "none", "store ds:0ad2 byte"}},
           {0x0111, gm_01_0111, 1, {}, Place{0, "ZF=0", "none", "store ds:0ad2 byte"}},
           {0x0113, gm_01_0113, 1, {}, mouse_present},
           {0x0118, gm_01_0118, 1, {}, Place{0, "none", "none", "store ds:2c0a byte"}},
           {0x012d, gm_01_012d, 1, {}, Place{0, "AX=0305 BX=031f", "none", "call 6a4e"}},
           {0x012f, gm_01_012f, 1, {}, Place{0, "none", "none", "call 6a4e"}},
           {0x0148, gm_01_0148, 1, {}, Place{0, "none", "none", "store ds:0ad3 byte"}},
           // Past the branch the test of `effects_device` picks the first event: the head's run has the
           // file's 4 there (its store), a cold entry the image's byte (the push that follows).
           {0x0176, gm_01_0176, 1, {}, Place{0, "ZF=0", "none", not_stated("the device byte read next decides")}},
           {0x01ac, gm_01_01ac, 1, {}, low_byte},
           {0x01ae, gm_01_01ae, 1, {}, low_byte},
           {0x01b5, gm_01_01b5, 1, {}, high_byte},
           {0x01b7, gm_01_01b7, 1, {}, high_byte},
           {0x01bd, gm_01_01bd, 1, {}, main_routine},
           {0x01bf, gm_01_01bf, 1, {}, main_routine},
           {0x01c0, gm_01_01c0, 1, {}, Place{0, "none", "none", "call 0276"}},
           {0x01ca, gm_01_01ca, 1, {}, standard_rate},
           {0x01cc, gm_01_01cc, 1, {}, standard_rate},
           {0x01d2, gm_01_01d2, 1, {}, divisor_high},
           {0x01d4, gm_01_01d4, 1, {}, divisor_high},
           {0x01d8, gm_01_01d8, 1, {}, handler_out},
           {0x01da, gm_01_01da, 1, {}, handler_out},
           {0x01df, gm_01_01df, 1, {}, Place{1, "DX=8c51", "AX DS", "call 6a77"}},
           {0x01f4, gm_01_01f4, 1, {}, devices_branch},
           {0x0203, gm_01_0203, 1, {}, devices_stopped},
           {0x020f, gm_01_020f, 1, {}, devices_branch},
           {0x021a, gm_01_021a, 1, {}, Place{0, "AX=0305", "BX", "call 8c44"}},
           {0x0229, gm_01_0229, 1, {}, Place{0, "AX=3b41", "AX DX", dos_and_bios_alone}},
           {0x022c, gm_01_022c, 1, {}, Place{0, "AX=3b41 DX=0088", "AX", dos_and_bios_alone}},
           {0x022e, gm_01_022e, 1, {}, dos_calls},
           {0x0231, gm_01_0231, 1, {}, Place{0, "AX=0003", "AX", dos_and_bios_alone}},
           {0x0233, gm_01_0233, 1, {}, dos_calls},
           {0x0236, gm_01_0236, 1, {}, Place{0, "AX=4c00", "none", dos_and_bios_alone}}});
    // No mouse driver with the mouse chosen; an MPU-401 that answers (music), stopped at the end.
    check({0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 1, 1}, true, {{gm_01_7b2e, carry_clear}, {gm_01_7cf3}},
          {{0x0104, gm_01_0104, 1, {}, Place{0, "none", "none", "store ds:0ad5 byte"}},
           {0x0109, gm_01_0109, 1, {}, Place{0, "none", "AH DX", "call 8c26"}},
           {0x0211, gm_01_0211, 1, {}, Place{0, "none", "none", "call 7cf3"}}});
}

// The exit's last steps make DOS and BIOS calls that no store, port access or call shows: each
// entry, entered with the registers its step has, changes to `exit_dir_name`, sets text mode 3
// and ends with code 0, as far as its step reaches. The registers an entry loads itself come in
// with values that would show a skipped load or a call made twice: DX off the name, AX the
// game's mode 13h where the mode is set next, mode 12h where the end comes next.
TEST_F(StartUpEntries, TheExitsLastStepsMakeTheirCalls) {
    const struct {
        u16 label;
        fn entry;
        u16 ax, dx;
        bool changes_dir, sets_text_mode;
    } cases[] = {
        {0x0229, gm_01_0229, 0x3B41, 0x0000, true, true},  {0x022c, gm_01_022c, 0x3B41, 0x0088, true, true},
        {0x022e, gm_01_022e, 0x0013, 0x0000, false, true}, {0x0231, gm_01_0231, 0x0003, 0x0000, false, true},
        {0x0233, gm_01_0233, 0x0012, 0x0000, false, false}, {0x0236, gm_01_0236, 0x4C00, 0x0000, false, false},
    };
    constexpr u16 kProbe = 0x0100;  // a file name to open after the exit, at DS:0100
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        load_image();
        write_file(game_dir() / "EXITDIR" / "MARK", {1});
        put_string(lin(kData) + 0x0088, "\\EXITDIR");
        put_string(lin(kData) + kProbe, "MARK");
        vga_set_mode(0x13);
        rt_load_seg(SR_DS, kData);
        AX = c.ax;
        DX = c.dx;
        EXPECT_EQ(exit_code_of([&] { rt_run(c.entry); }), 0);
        EXPECT_EQ(vga_mode, c.sets_text_mode ? 3 : 0x13);
        // A name without a path opens in the current directory.
        rt_load_seg(SR_DS, kData);
        AX = 0x3D00;
        DX = kProbe;
        rt_int(0x21, AT(0));
        EXPECT_EQ(cpu.cf, c.changes_dir ? 0 : 1);
    }
}
