// The game's sound-effect dispatcher: the on-screen test of the object's box, the back end by
// `effects_device` (device bytes without a back end included), the global and room tables of the
// PC speaker, Sound Blaster and MPU-401 back ends, the priorities of a busy speaker or card, and
// sample banks and entries that are missing or do not fit their bank.
#include "entry_equivalence.h"
#include "sound_drivers.h"

using namespace sound_drivers;
using namespace gm;

namespace {

constexpr u16 kObject = 0x2C2B;
constexpr u16 kEffectsDevice = 0x0AD4, kCurrentRoom = 0x8082;
constexpr u16 kSpeakerPtr = 0x9920, kSpeakerBusy = 0x9924, kSpeakerPriority = 0x5306;
constexpr u16 kGlobalBank = 0x5284, kRoomBank = 0x5286;
constexpr u16 kBlockPlaying = 0x8351, kSbPriority = 0x5375, kDmaAddress = 0x806F, kDmaCount = 0x8071;
constexpr u16 kMidiValue = 0x92EC;

// A bank of samples: the word table of offsets, then each sample's length word and bytes.
struct Sample {
    u16 length;       // the length word
    u16 bytes;        // bytes actually stored behind it
    int offset = -1;  // an offset word of its own instead of the sample's place
};
std::vector<u8> bank_bytes(const std::vector<Sample>& samples) {
    std::vector<u8> b(2 * samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        u16 off = static_cast<u16>(b.size());
        if (samples[i].offset >= 0) {
            off = static_cast<u16>(samples[i].offset);
        } else {
            b.push_back(samples[i].length & 0xFF);
            b.push_back(samples[i].length >> 8);
            for (u16 k = 0; k < samples[i].bytes; ++k) b.push_back(static_cast<u8>(0x80 + i * 16 + k));
        }
        b[2 * i] = off & 0xFF;
        b[2 * i + 1] = off >> 8;
    }
    return b;
}

// An MPU-401 that acknowledges every command, so that the effect's data byte goes out.
struct AckingMpu {
    bool pending = false;
    std::vector<u8> commands, data;
};
AckingMpu g_mpu;
bool acking_mpu(u32 port, int out, u32* v) {
    if (port == 0x331 && !out) {
        *v = g_mpu.pending ? 0x00 : 0x80;
    } else if (port == 0x330 && !out) {
        *v = 0xFE;
        g_mpu.pending = false;
    } else if (port == 0x331) {
        g_mpu.commands.push_back(static_cast<u8>(*v));
        g_mpu.pending = true;
    } else if (port == 0x330) {
        g_mpu.data.push_back(static_cast<u8>(*v));
    } else {
        return false;
    }
    return true;
}

class Dispatch : public Drivers {
protected:
    void SetUp() override {
        Drivers::SetUp();
        setup();
    }
    void TearDown() override {
        g_mpu = AckingMpu{};
        Drivers::TearDown();
    }
    void again() {
        fresh();
        setup();
    }
    // The game image's tables and a room of sound class 2.
    void setup() {
        g_mpu = AckingMpu{};
        g_ports.device = acking_mpu;
        const u16 dispatch[] = {0x52BD, 0x52BF, 0x52BD, 0x5307, 0x5376};
        for (int i = 0; i < 5; ++i) set_cw(0x52B2 + 2 * i, dispatch[i]);
        box(100, 100, 20, 20);
        set_dw(kCurrentRoom, 0x0107);  // the low byte counts
        set_db(0x9048 + 7, 2);
        // PC speaker: global effects 3 (priority 5), 4 (none), 5 (priority 0); room effects 15
        // (priority 1) and 17 (priority 9) in class 2's array.
        speaker_entry(0x8E14 + 3 * 3, 5, 0x5000);
        speaker_entry(0x8E14 + 3 * 4, 7, 0x0000);
        speaker_entry(0x8E14 + 3 * 5, 0, 0x50C0);
        set_dw(0x8E41 + 2 * 2, 0x5100);
        speaker_entry(0x5100 + 3 * 0, 1, 0x5040);
        speaker_entry(0x5100 + 3 * 2, 9, 0x5080);
        // Sound Blaster at 220h: global effects 3 (priority 5, sample 1, trim 10h) and 6 to 10
        // (bad entries), room effect 17 (priority 7, sample 0 of the room's bank).
        set_cw(0x7EEE, 0x226);
        set_cw(0x7EF0, 0x22A);
        set_cw(0x7EF2, 0x22C);
        set_cw(0x7EF4, 0x22E);
        sample_entry(0x8FD3 + 5 * 3, 5, 0x83, 0x0010, 1);
        sample_entry(0x8FD3 + 5 * 6, 1, 0x83, 0x0021, 0);     // trim above the length
        sample_entry(0x8FD3 + 5 * 7, 1, 0x83, 0x0020, 0);     // trim = length
        sample_entry(0x8FD3 + 5 * 8, 1, 0x83, 0x0000, 2);     // length 0
        sample_entry(0x8FD3 + 5 * 9, 1, 0x83, 0x0000, 3);     // offset outside the bank
        sample_entry(0x8FD3 + 5 * 10, 1, 0x83, 0x0000, 4);    // length beyond the bank
        sample_entry(0x8FD3 + 5 * 11, 1, 0x83, 0x0000, 200);  // offset word outside the bank
        set_dw(0x901E + 2 * 2, 0x5200);
        sample_entry(0x5200 + 5 * 2, 7, 0xA6, 0x0000, 0);
        shrink_program_block();
        global_bank = bank({{0x20, 0x20}, {0x40, 0x40}, {0, 0}, {0x10, 0, 0x400}, {0x100, 0x10}});
        room_bank = bank({{0x30, 0x30}});
        set_cw(kGlobalBank, global_bank);
        set_cw(kRoomBank, room_bank);
        // MPU-401: global effects 3 (42h) and 4 (FFh, none), room effect 17 (43h).
        put_data(0x92E9, {0x02, 0xE7, 0x11, 0x00, 0xFF});
        set_db(0x92EF + 3, 0x42);
        set_db(0x92EF + 4, 0xFF);
        set_dw(0x92FE + 2 * 2, 0x5300);
        set_db(0x5300 + 2, 0x43);
        put_data(0x8C90, {0x00, 0x15, 0xFF});
    }
    static void box(s16 x, s16 y, s16 w, s16 h) {
        set_dw(kObject + 2, static_cast<u16>(x));
        set_dw(kObject + 4, static_cast<u16>(y));
        set_dw(kObject + 6, static_cast<u16>(w));
        set_dw(kObject + 8, static_cast<u16>(h));
    }
    static void speaker_entry(u16 at, u8 priority, u16 effect) {
        set_db(at, priority);
        set_dw(at + 1, effect);
    }
    static void sample_entry(u16 at, u8 priority, u8 tc, u16 trim, u8 n) {
        set_db(at, priority);
        set_db(at + 1, tc);
        set_dw(at + 2, trim);
        set_db(at + 4, n);
    }
    // The program's block down to its code, data and stack, as the start-up leaves it.
    static void shrink_program_block() {
        rt_load_seg(SR_ES, test::kPsp);
        AH = 0x4A;
        BX = 0x2000;
        rt_int(0x21, 0);
        EXPECT_EQ(cpu.cf, 0u);
    }
    // A DOS block holding the bank, as the game's loaders make one.
    u16 bank(const std::vector<Sample>& samples) {
        const std::vector<u8> b = bank_bytes(samples);
        AH = 0x48;
        BX = static_cast<u16>((b.size() + 15) / 16);
        rt_int(0x21, 0);
        EXPECT_EQ(cpu.cf, 0u);
        const u16 seg = AX;
        for (size_t i = 0; i < b.size(); ++i) WR8((static_cast<u32>(seg) << 4) + static_cast<u32>(i), b[i]);
        use_data_segment();
        return seg;
    }
    void effect(u8 n) {
        use_data_segment();
        AL = n;
        SI = kObject;
        call(gm_01_5288);
    }
    u16 global_bank = 0, room_bank = 0;
};

// x = 319 and any width of at least 1 plays, x = 320 not; x = -10 needs a width of 11; the same
// for y with 199 and the height. The sums are exact: a wide box from x = 300 is on screen, one
// from x = -32768 that ends at -1 is not.
TEST_F(Dispatch, OnlyAnObjectOnScreenIsHeard) {
    const struct {
        s16 x, y, w, h;
        bool plays;
    } cases[] = {
        {319, 100, 1, 1, true},         {320, 100, 1, 1, false},     {-10, 100, 10, 1, false},
        {-10, 100, 11, 1, true},        {100, 199, 1, 1, true},      {100, 200, 1, 1, false},
        {100, -10, 1, 10, false},       {100, -10, 1, 11, true},     {300, 100, 0x7FFF, 1, true},
        {-32768, 100, 32767, 1, false}, {100, 150, 1, 0x7FFF, true}, {100, -32768, 1, -1, false},
    };
    for (const auto& c : cases) {
        again();
        set_db(kEffectsDevice, 1);
        box(c.x, c.y, c.w, c.h);
        effect(3);
        EXPECT_EQ(dw(kSpeakerPtr), c.plays ? 0x5000 : 0) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    // Off screen nothing goes to the MPU-401 either, the stop included.
    set_db(kEffectsDevice, 4);
    box(400, 100, 10, 10);
    effect(0xFF);
    EXPECT_TRUE(g_mpu.commands.empty());
}

// The back end by device byte; bytes without one (0, 2, and anything above 4, which GLOAM.CFG
// may hold) play nothing. BX and SI come back on every path, CX too.
TEST_F(Dispatch, TheDeviceChoosesTheBackEnd) {
    const struct {
        u8 device;
        bool speaker, sb, mpu;
    } cases[] = {{0, false, false, false},    {1, true, false, false},    {2, false, false, false},
                 {3, false, true, false},     {4, false, false, true},    {5, false, false, false},
                 {0x80, false, false, false}, {0xFF, false, false, false}};
    for (const auto& c : cases) {
        again();
        set_db(kEffectsDevice, c.device);
        BX = 0xB0B0;
        CX = 0xC0C0;
        EXPECT_EQ(test::exit_code_of([this] { effect(3); }), -1) << int(c.device);
        EXPECT_EQ(dw(kSpeakerPtr) == 0x5000, c.speaker) << int(c.device);
        EXPECT_EQ(cb(kBlockPlaying) == 1, c.sb) << int(c.device);
        EXPECT_EQ(!g_mpu.commands.empty(), c.mpu) << int(c.device);
        EXPECT_EQ(static_cast<u16>(BX), 0xB0B0) << int(c.device);
        EXPECT_EQ(static_cast<u16>(SI), kObject) << int(c.device);
        EXPECT_EQ(static_cast<u16>(CX), 0xC0C0) << int(c.device);
        EXPECT_EQ(static_cast<u16>(DS), test::kData);
    }
    for (u32 device : {5, 0x80, 0xFF}) {
        const std::string line =
            "GLOAM.CFG effects device " + std::to_string(device) + " has no driver: no effect plays (1:52ad)";
        EXPECT_EQ(log_count(line), 1) << log_text();
    }
}

// A busy speaker takes a new effect only with a higher priority (unsigned) than the playing
// one's; an idle one takes any, 0 included. Effect 255 and entries without an effect do nothing.
TEST_F(Dispatch, SpeakerPriorities) {
    const struct {
        u8 busy, playing, effect;
        u16 plays;  // the `SpeakerEffect` started, 0 none
        u8 stored;  // `speaker_effect_priority` afterwards
    } cases[] = {{0, 200, 5, 0x50C0, 0}, {1, 5, 3, 0, 5},       {1, 4, 3, 0x5000, 5}, {1, 9, 17, 0, 9},
                 {1, 8, 17, 0x5080, 9},  {0, 0, 15, 0x5040, 1}, {1, 0, 0xFF, 0, 0},   {0, 3, 0xFF, 0, 3},
                 {0, 0, 4, 0, 0},        {1, 0x7F, 17, 0, 0x7F}};
    for (const auto& c : cases) {
        again();
        set_db(kEffectsDevice, 1);
        set_db(kSpeakerBusy, c.busy);
        set_cb(kSpeakerPriority, c.playing);
        effect(c.effect);
        EXPECT_EQ(dw(kSpeakerPtr), c.plays) << int(c.busy) << " " << int(c.playing) << " " << int(c.effect);
        if (c.plays) {
            EXPECT_EQ(db(kSpeakerBusy), 1);
        }
        EXPECT_EQ(cb(kSpeakerPriority), c.stored) << int(c.effect);
    }
}

// Sound Blaster effects: the sample's bytes without the trim, from the bank of the effect's
// kind, at the entry's time constant; a busy card and its priorities as for the speaker; and
// nothing at all (no DSP byte, the priority kept) for a missing bank or a bad entry.
TEST_F(Dispatch, SoundBlasterEffects) {
    const struct {
        const char* what;
        u8 effect;
        u8 busy, playing;
        bool no_global, no_room;
        int sample;  // -1 nothing; 0 room sample 0; 1 global sample 1
    } cases[] = {
        {"global effect", 3, 0, 0, false, false, 1},
        {"room effect", 17, 0, 0, false, false, 0},
        {"busy, same priority", 3, 1, 5, false, false, -1},
        {"busy, lower priority", 3, 1, 4, false, false, 1},
        {"idle, whatever the last priority", 3, 0, 0xFF, false, false, 1},
        {"stop on a busy card", 0xFF, 1, 0, false, false, -1},
        {"no room bank: room effect", 17, 0, 0, false, true, -1},
        {"no room bank: global effect", 3, 0, 0, false, true, 1},
        {"no global bank", 3, 0, 0, true, false, -1},
        {"trim above the length", 6, 0, 0, false, false, -1},
        {"trim equal to the length", 7, 0, 0, false, false, -1},
        {"a sample of length 0", 8, 0, 0, false, false, -1},
        {"an offset outside the bank", 9, 0, 0, false, false, -1},
        {"a length beyond the bank", 10, 0, 0, false, false, -1},
        {"an offset word outside the bank", 11, 0, 0, false, false, -1},
    };
    for (const auto& c : cases) {
        again();
        set_db(kEffectsDevice, 3);
        set_cb(kBlockPlaying, c.busy);
        set_cb(kSbPriority, c.playing);
        if (c.no_global) set_cw(kGlobalBank, 0);
        if (c.no_room) set_cw(kRoomBank, 0);
        DX = 0xD0D0;
        effect(c.effect);
        EXPECT_EQ(static_cast<u16>(DX), 0xD0D0) << c.what;
        EXPECT_EQ(static_cast<u16>(DS), test::kData) << c.what;
        if (c.sample < 0) {
            EXPECT_TRUE(writes_to(0x22C).empty()) << c.what;
            EXPECT_EQ(cb(kSbPriority), c.playing) << c.what;
            continue;
        }
        const u16 seg = c.sample == 1 ? global_bank : room_bank;
        const u16 off = c.sample == 1 ? 0x2E : 0x04;  // the sample's bytes, behind its length
        const u16 bytes = c.sample == 1 ? 0x40 - 0x10 : 0x30;
        const u8 tc = c.sample == 1 ? 0x83 : 0xA6;
        EXPECT_EQ(writes_to(0x22C), (std::vector<u32>{0xD0, 0x40, tc, 0x14, static_cast<u32>((bytes - 1) & 0xFF),
                                                      static_cast<u32>((bytes - 1) >> 8)}))
            << c.what;
        EXPECT_EQ(cw(kDmaAddress), static_cast<u16>((seg << 4) + off)) << c.what;
        EXPECT_EQ(cw(kDmaCount), bytes - 1) << c.what;
        EXPECT_EQ(cb(kSbPriority), c.sample == 1 ? 5 : 7) << c.what;
    }
    // Each bad entry once (every case starts the machine afresh).
    EXPECT_EQ(log_count("lies outside its block: not played (1:5307)"), 3) << log_text();
    EXPECT_EQ(log_count("leaves nothing to play (1:5307)"), 3) << log_text();
}

// MPU-401 effects: the value goes into `midi_effect_string` and the string out, with no
// priority; FFh sends nothing and leaves the string; 255 sends `midi_stop_string`.
TEST_F(Dispatch, MpuEffects) {
    set_db(kEffectsDevice, 4);
    effect(3);
    EXPECT_EQ(g_mpu.commands, (std::vector<u8>{0xE7}));
    EXPECT_EQ(g_mpu.data, (std::vector<u8>{0x11, 0x42}));
    EXPECT_EQ(db(kMidiValue), 0x42);
    g_mpu = AckingMpu{};
    effect(4);
    EXPECT_TRUE(g_mpu.commands.empty());
    EXPECT_EQ(db(kMidiValue), 0x42) << "the last value stays";
    effect(17);
    EXPECT_EQ(g_mpu.data, (std::vector<u8>{0x11, 0x43}));
    g_mpu = AckingMpu{};
    effect(0xFF);
    EXPECT_EQ(g_mpu.commands, (std::vector<u8>{0x15}));
    EXPECT_EQ(static_cast<u16>(SI), kObject);
}

// The PC speaker's way through the dispatcher to the timer tick: the effect plays its steps.
TEST_F(Dispatch, ASpeakerEffectPlaysAtTheTicks) {
    set_db(kEffectsDevice, 1);
    set_dw(0x5000, 2);
    set_dw(0x5002, 0x0A9B);
    set_dw(0x5004, 0);
    effect(3);
    for (int i = 0; i < 3; ++i) call(gm_01_7ac6);
    EXPECT_EQ(writes_to(0x42), (std::vector<u32>{0x9B, 0x0A}));
    EXPECT_EQ(db(kSpeakerBusy), 0);
}

// Every continuation entry against the dispatcher's run from its head: a global and a room
// effect on each back end, and no device.
TEST_F(Dispatch, EveryEntryEndsAsTheHeadsRun) {
    // The head keeps BX on the stack for the back ends; each back end saves SI (the Sound Blaster's
    // DX, SI and DS) first. The comments name no register for the look-up of an entry.
    const auto at = [](u16 label, fn entry, test::Place place) {
        return test::EntryCase{label, entry, 1, nullptr, place};
    };
    const test::NotStated entry =
        test::not_stated("the comments name no register for the look-up of the effect's entry");
    const struct {
        u8 device, effect;
        std::vector<test::EntryCase> cases;
    } fixtures[] = {
        {0, 3, {at(0x52bd, gm_01_52bd, {1, "none", "BX", "none"})}},
        {1, 3, {at(0x52bf, gm_01_52bf, {1, "AL=03", "none", "push"})}},
        {1,
         17,
         {at(0x52bf, gm_01_52bf, {1, "AL=11", "none", "push"}),
          at(0x52cd, gm_01_52cd, {2, "AL=11", entry, "store cs:5306 byte"})}},
        {3, 3, {at(0x5307, gm_01_5307, {1, "AL=03", "none", "push"})}},
        {3,
         17,
         {at(0x5307, gm_01_5307, {1, "AL=11", "none", "push"}),
          at(0x531e, gm_01_531e,
             {4, "AL=11", entry, test::not_stated("the room bank's look-up may use the stack on the way")})}},
        {4,
         3,
         {at(0x5376, gm_01_5376, {1, "AL=03", "none", "push"}),
          at(0x5383, gm_01_5383, {2, "AL=03", entry, "store ds:92ec byte"})}},
        {4,
         17,
         {at(0x5376, gm_01_5376, {1, "AL=11", "none", "push"}),
          at(0x5383, gm_01_5383, {2, "AL=11", entry, "store ds:92ec byte"}),
          at(0x538c, gm_01_538c, {2, "AL=11", entry, "store ds:92ec byte"})}},
    };
    for (const auto& f : fixtures) {
        test::EntryEquivalence eq(
            [&] {
                fresh_models();
                setup();
                set_db(kEffectsDevice, f.device);
                // Both back ends idle, their last priorities 0: the effect plays.
                set_db(kSpeakerBusy, 0);
                set_cb(kBlockPlaying, 0);
                set_cb(kSpeakerPriority, 0);
                set_cb(kSbPriority, 0);
                use_data_segment();
                AL = f.effect;
                SI = kObject;
            },
            [&] { call(gm_01_5288); });
        eq.check(f.cases);
    }
}

}  // namespace
