// The game's MPU-401 driver: the set-up against the machine's status port (which fails cleanly)
// and against a test interface that interrupts, the shutdown, the command-string sender with
// its acknowledge waits, and the message handler that answers track-data requests, clock
// messages and the end of a song.
#include <deque>

#include "entry_equivalence.h"
#include "sound_drivers.h"

using namespace sound_drivers;
using namespace gm;

namespace {

constexpr u16 kPlaying = 0x994A, kReceiveOn = 0x9952, kClock = 0x9954, kStopRequest = 0x9955;
constexpr u16 kIrqVector = 0x9953, kTracks = 0x9926, kReceivePtr = 0x9946;
constexpr u16 kRunningStatus = 0x7EED, kOldVector = 0x7DF5;

// An interface in intelligent mode as far as the driver needs one: a command is answered with
// FEh, bytes for the host wait at 0x330 (status bit 7 clear while one waits), it is always
// ready to take a byte. With `interrupts` on, each waiting byte raises the interface's
// interrupt on vector 0Dh through the card interrupt the machine delivers there.
struct FakeMpu {
    std::deque<u8> to_host;
    std::vector<u8> commands, data;
    std::vector<u8> after_command;  // bytes the interface sends before a command's FEh
    bool interrupts = false;
};
FakeMpu g_mpu;

bool fake_mpu(u32 port, int out, u32* v) {
    if (port == 0x331 && !out) {
        *v = g_mpu.to_host.empty() ? 0x80 : 0x00;
    } else if (port == 0x330 && !out) {
        *v = 0xFF;
        if (!g_mpu.to_host.empty()) {
            *v = g_mpu.to_host.front();
            g_mpu.to_host.pop_front();
        }
    } else if (port == 0x331) {
        g_mpu.commands.push_back(static_cast<u8>(*v));
        for (u8 b : g_mpu.after_command) g_mpu.to_host.push_back(b);
        g_mpu.after_command.clear();
        g_mpu.to_host.push_back(0xFE);
    } else if (port == 0x330) {
        g_mpu.data.push_back(static_cast<u8>(*v));
    } else {
        return false;
    }
    return true;
}

double mpu_clock() {
    if (g_mpu.interrupts && !g_mpu.to_host.empty() && sb_irq_due == 0) sb_irq_due = g_clock;
    return g_clock += 1e-6;
}

class Mpu : public Drivers {
protected:
    void SetUp() override {
        Drivers::SetUp();
        g_mpu = FakeMpu{};
        g_clock = 1.0;
        dos_clock_hook = mpu_clock;
        set_cw(0x7B2C, test::kData);  // `mpu_ds`, as the set-up stores it
        // The game's strings: the set-up, the end of all tracks, the clock cue and end.
        put_data(0x9956, {0x00, 0x3F, 0xFF});
        put_data(0x995B, {0x00, 0x15, 0xFF});
        put_data(0x995E, {0xF8, 0xFC});
        put_data(0x9961, {0x01, 0xE7, 0x04, 0xFF});
        put_data(0x9966, {0x00, 0x94, 0xFF});
    }
    void TearDown() override {
        g_mpu = FakeMpu{};
        Drivers::TearDown();
    }
    void use_fake() { g_ports.device = fake_mpu; }
    static void set_track(int t, u16 seg, u16 off) {
        set_dw(kTracks + 4 * t, off);
        set_dw(kTracks + 4 * t + 2, seg);
    }
    void message(u8 b) {
        use_data_segment();
        AL = b;
        call(gm_01_7df9);
    }
    static std::vector<u8> sent() {
        std::vector<u8> d = g_mpu.data;
        g_mpu.data.clear();
        return d;
    }
    static void set_probe_vectors() {
        for (u32 v = 0x0A; v <= 0x0F; ++v) set_vector(v, 0x1234, static_cast<u16>(v * 0x0101));
    }
    static void expect_probe_vectors_back(const char* what) {
        for (u32 v = 0x0A; v <= 0x0F; ++v) EXPECT_EQ(vector(v), 0x12340000u | (v * 0x0101)) << what << " " << v;
    }
};

// The machine's model of the PC: the status reads 80h (ready, nothing to read) and no interrupt
// comes on vectors 0Ah to 0Fh. The first wait passes at once, IRQ 2 to 7 are opened, the reset
// goes out, the wait for a stub runs out after 65536 polls, and the mask and vectors come back.
TEST_F(Mpu, SetUpFailsCleanlyWithTheMachinesStatusPort) {
    set_probe_vectors();
    g_ports.device = [](u32 port, int out, u32* v) {
        if (port != 0x21 || out) return false;
        *v = 0xB8;
        return true;
    };
    int polls = 0;
    static int* counter = nullptr;
    counter = &polls;
    dos_clock_hook = [] {
        ++*counter;
        return g_clock += 1e-6;
    };
    set_cw(0x7B2C, 0);
    rt_load_seg(SR_DS, 0x0777);
    rt_load_seg(SR_ES, 0x0888);
    call(gm_01_7b2e);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(writes_to(0x21), (std::vector<u32>{0x00, 0xB8})) << "IRQ 2 to 7 open, then the mask back";
    EXPECT_EQ(writes_to(0x331), (std::vector<u32>{0xFF}));
    EXPECT_TRUE(log_has("port out 331 (ff)"));
    expect_probe_vectors_back("failed set-up");
    EXPECT_EQ(static_cast<u16>(DS), 0x0777);
    EXPECT_EQ(static_cast<u16>(ES), 0x0888);
    EXPECT_EQ(cw(0x7B2C), test::kData);
    EXPECT_GE(polls, 65535);
    EXPECT_LT(polls, 65600);
}

TEST_F(Mpu, SetUpFailsWhenTheInterfaceNeverShowsReady) {
    for (u8 status : {0x40, 0xFF}) {
        fresh();
        set_probe_vectors();
        g_ports.keep_reads = true;
        g_ports.device = [status](u32 port, int out, u32* v) {
            if (port != 0x331 || out) return false;
            *v = status;
            return true;
        };
        call(gm_01_7b2e);
        EXPECT_EQ(cpu.cf, 1u) << int(status);
        EXPECT_EQ(reads_of(0x331), 65536u) << int(status);
        EXPECT_TRUE(writes_to(0x21).empty());
        EXPECT_TRUE(writes_to(0x331).empty());
        expect_probe_vectors_back("never ready");
    }
}

// 1:7BD3 entered as the set-up leaves it after a wait that ran out: the six stubs on their
// vectors, the old handlers in the stubs' slots, DS = the code segment, the caller's DS and ES on
// the stack. The failure exit puts the six vectors back, leaves the mask alone and returns CF = 1
// with DS and ES popped.
TEST_F(Mpu, NeverReadyEntryRestoresTheProbeVectors) {
    for (u16 v = 0x0A; v <= 0x0F; ++v) {
        const u16 stub = static_cast<u16>(0x7C75 + 21 * (v - 0x0A));
        set_cw(stub + 0x11, v * 0x0101);
        set_cw(stub + 0x13, 0x1234);
        set_vector(v, test::kCode, stub);
    }
    rt_load_seg(SR_DS, test::kCode);
    const u16 sp = static_cast<u16>(cpu.r[R_SP]);
    push16(0xFFFF);  // the caller's return offset, below the set-up's saves
    push16(0x0777);
    push16(0x0888);
    cpu.cf = 0;
    rt_run(gm_01_7bd3);
    expect_probe_vectors_back("1:7BD3");
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(static_cast<u16>(DS), 0x0777);
    EXPECT_EQ(static_cast<u16>(ES), 0x0888);
    EXPECT_TRUE(g_ports.writes.empty()) << "no mask and no command";
    EXPECT_EQ(static_cast<u16>(cpu.r[R_SP]), sp) << "the return";
}

// An interrupt during the wait for a stub (the interface's answer to the reset, on IRQ 5 here):
// the stub records vector 0Dh and passes the interrupt on; the set-up restores the six vectors,
// puts 1:7DBF on 0Dh with the stub's previous owner kept, opens only IRQ 5, sends the set-up
// string and clears the state bytes.
TEST_F(Mpu, SetUpFindsTheInterfacesInterrupt) {
    use_fake();
    set_probe_vectors();
    set_vector(0x0D, 0xF000, 0x000D);
    g_mpu.interrupts = true;
    for (u16 off = kPlaying; off <= kReceiveOn; ++off) set_db(off, 0x55);
    call(gm_01_7b2e);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(db(kIrqVector), 0x0D);
    EXPECT_EQ(vector(0x0D), 0x10107DBFu);
    EXPECT_EQ(RD32(code_lin(kOldVector)), 0xF000000Du);
    for (u32 v : {0x0Au, 0x0Bu, 0x0Cu, 0x0Eu, 0x0Fu}) EXPECT_EQ(vector(v), 0x12340000u | (v * 0x0101));
    EXPECT_EQ(writes_to(0x21), (std::vector<u32>{0x00, 0x00, 0x00}));
    EXPECT_EQ(g_mpu.commands, (std::vector<u8>{0xFF, 0x3F})) << "the reset, then the set-up string's command";
    for (u16 off = kPlaying; off <= kReceiveOn; ++off) EXPECT_EQ(db(off), 0) << std::hex << off;
}

// The found IRQ alone is unmasked: vector 0Ah clears bit 2, 0Dh bit 5, 0Fh bit 7.
u8 g_raise = 0;
double raising_clock() {
    if (g_raise && !in_irq && !g_mpu.commands.empty()) {
        const u8 v = g_raise;
        g_raise = 0;
        raise_irq(v);
    }
    return g_clock += 1e-6;
}
TEST_F(Mpu, SetUpUnmasksOnlyTheFoundIrq) {
    const struct { u8 vec, mask; } cases[] = {{0x0A, 0xFB}, {0x0D, 0xDF}, {0x0F, 0x7F}};
    for (const auto& c : cases) {
        fresh();
        set_cw(0x7B2C, test::kData);
        put_data(0x9956, {0xFF});
        g_mpu = FakeMpu{};
        g_ports.device = [](u32 port, int out, u32* v) {
            if (port == 0x21 && !out) {
                *v = 0xFF;
                return true;
            }
            return fake_mpu(port, out, v);
        };
        g_raise = c.vec;
        dos_clock_hook = raising_clock;
        call(gm_01_7b2e);
        EXPECT_EQ(cpu.cf, 0u) << int(c.vec);
        EXPECT_EQ(db(kIrqVector), c.vec);
        EXPECT_EQ(vector(c.vec), 0x10107DBFu);
        EXPECT_EQ(writes_to(0x21), (std::vector<u32>{0x03, 0xFF, c.mask})) << int(c.vec);
    }
}

TEST_F(Mpu, ShutdownWithoutASongOnlyRestoresTheVector) {
    set_db(kIrqVector, 0x0D);
    set_vector(0x0D, 0x1010, 0x7DBF);
    set_cw(kOldVector, 0x5678);
    set_cw(kOldVector + 2, 0x1234);
    rt_load_seg(SR_DS, 0x0777);
    call(gm_01_7cf3);
    EXPECT_EQ(vector(0x0D), 0x12345678u);
    EXPECT_EQ(db(kStopRequest), 0);
    EXPECT_EQ(static_cast<u16>(DS), 0x0777);
}

// A song plays: the shutdown asks it to stop and waits; the interface's next track-data request
// gets the stop reply, then it reports the end of all tracks, and the shutdown returns.
TEST_F(Mpu, ShutdownStopsAPlayingSong) {
    use_fake();
    set_db(kIrqVector, 0x0D);
    set_vector(0x0D, 0x1010, 0x7DBF);
    set_cw(kOldVector, 0x000D);
    set_cw(kOldVector + 2, 0xF000);
    set_db(kPlaying, 1);
    set_track(0, 0x5000, 0x0000);
    g_mpu.interrupts = true;
    g_mpu.to_host = {0xF0, 0xFC};
    call(gm_01_7cf3);
    EXPECT_EQ(db(kPlaying), 0);
    EXPECT_EQ(db(kStopRequest), 0);
    EXPECT_EQ(sent(), (std::vector<u8>{0xF8, 0xFC})) << "the stop reply";
    EXPECT_EQ(g_mpu.commands, (std::vector<u8>{0x15})) << "`midi_all_end_string`";
    EXPECT_EQ(dw(kTracks), 0) << "the track does not move";
    EXPECT_EQ(vector(0x0D), 0xF000000Du);
}

// Events of a track, one per request: their bytes go out as they stand, the status byte is
// remembered for running status, and the track pointer moves on by the event's length.
TEST_F(Mpu, TrackDataRequestsSendOneEventEach) {
    use_fake();
    const std::vector<u8> stream = {0xF8, 0x00, 0xF9, 0x10, 0x90, 0x3C, 0x40, 0x05, 0x3E, 0x40,
                                    0x00, 0xC3, 0x05, 0x00, 0x07, 0x00, 0xE1, 0x00, 0x40};
    for (size_t i = 0; i < stream.size(); ++i) WR8(0x50100 + static_cast<u32>(i), stream[i]);
    set_track(0, 0x5000, 0x0100);
    const struct {
        std::vector<u8> bytes;
        u8 running;
    } events[] = {{{0xF8}, 0x00},
                  {{0x00, 0xF9}, 0x00},
                  {{0x10, 0x90, 0x3C, 0x40}, 0x90},
                  {{0x05, 0x3E, 0x40}, 0x90},
                  {{0x00, 0xC3, 0x05}, 0xC3},
                  {{0x00, 0x07}, 0xC3},
                  {{0x00, 0xE1, 0x00, 0x40}, 0xE1}};
    u16 at = 0x0100;
    for (const auto& e : events) {
        message(0xF0);
        at += static_cast<u16>(e.bytes.size());
        EXPECT_EQ(sent(), e.bytes);
        EXPECT_EQ(cb(kRunningStatus), e.running);
        EXPECT_EQ(dw(kTracks), at);
        EXPECT_EQ(dw(kTracks + 2), 0x5000) << "only the offset word is written";
        EXPECT_EQ(db(kPlaying), 1);
        EXPECT_EQ(static_cast<u16>(DS), test::kData);
    }
}

// The running status is one byte for all tracks; a jump event moves the track and the byte
// found there is sent as it is, also FFh.
TEST_F(Mpu, RunningStatusIsSharedAndJumpsMoveTheTrack) {
    use_fake();
    put_data(0x6000, {0x00, 0xC3, 0x05});
    put_data(0x6010, {0x00, 0x07, 0x09});
    set_track(1, test::kData, 0x6000);
    set_track(2, test::kData, 0x6010);
    message(0xF1);
    EXPECT_EQ(sent(), (std::vector<u8>{0x00, 0xC3, 0x05}));
    message(0xF2);
    EXPECT_EQ(sent(), (std::vector<u8>{0x00, 0x07})) << "a C0h-class status takes one data byte";

    put_data(0x6020, {0xFF, 0x34, 0x12});
    put_data(0x1234, {0x10, 0x90, 0x3C, 0x40});
    put_data(0x1300, {0xFF, 0x34, 0x12});
    set_track(3, test::kData, 0x6020);
    message(0xF3);
    EXPECT_EQ(sent(), (std::vector<u8>{0x10, 0x90, 0x3C, 0x40}));
    EXPECT_EQ(dw(kTracks + 12), 0x1238);
    put_data(0x6030, {0xFF, 0x00, 0x13});
    set_track(4, test::kData, 0x6030);
    message(0xF4);
    EXPECT_EQ(sent(), (std::vector<u8>{0xFF})) << "FFh at the target is a timing byte";
    EXPECT_EQ(dw(kTracks + 16), 0x1301);
}

TEST_F(Mpu, AStopRequestIsAnsweredAtTheNextRequest) {
    use_fake();
    set_track(0, 0x5000, 0x0100);
    mark_registers();
    cpu.cf = 1;
    call(gm_01_7d5d);
    EXPECT_EQ(db(kStopRequest), 1);
    EXPECT_EQ(static_cast<u16>(AX), 0xA0A0);
    EXPECT_EQ(cpu.cf, 1u);
    message(0xF5);
    EXPECT_EQ(sent(), (std::vector<u8>{0xF8, 0xFC}));
    EXPECT_EQ(db(kStopRequest), 0);
    EXPECT_EQ(db(kPlaying), 1);
    EXPECT_EQ(dw(kTracks), 0x0100);
    message(0xFC);
    EXPECT_EQ(db(kPlaying), 0);
    EXPECT_EQ(g_mpu.commands, (std::vector<u8>{0x15}));
}

// Clock messages step the count down: at 18 the cue string goes out, from 1 or less (down to
// -128, which steps to 127) the end string, which also starts receiving.
TEST_F(Mpu, ClockMessagesStepTheCountdown) {
    const struct {
        u8 count, after;
        bool cue, end;
    } cases[] = {{18, 17, true, false},  {19, 18, false, false},    {2, 1, false, false},      {1, 0, false, true},
                 {0, 0xFF, false, true}, {0x80, 0x7F, false, true}, {0x7F, 0x7E, false, false}};
    for (const auto& c : cases) {
        g_mpu.commands.clear();
        use_fake();
        set_db(kClock, c.count);
        set_db(kReceiveOn, 0);
        message(0xFD);
        EXPECT_EQ(db(kClock), c.after) << int(c.count);
        std::vector<u8> want;
        if (c.cue) want.push_back(0xE7);
        if (c.end) want.push_back(0x94);
        EXPECT_EQ(g_mpu.commands, want) << int(c.count);
        EXPECT_EQ(db(kReceiveOn), c.end ? 1 : 0) << int(c.count);
        if (c.cue) {
            EXPECT_EQ(sent(), (std::vector<u8>{0x04}));
        }
        sent();
    }
}

TEST_F(Mpu, ReceivingRecordsOtherBytes) {
    use_fake();
    set_dw(kReceivePtr, 0xFFFF);
    set_dw(kReceivePtr + 2, 0x6000);
    set_db(kReceiveOn, 1);
    for (u8 b : {0xFE, 0x3C, 0xFD, 0xF0}) message(b);
    EXPECT_EQ(RD8(0x6FFFF), 0xFEu);
    EXPECT_EQ(RD8(0x60000), 0x3Cu) << "the offset wraps within the segment";
    EXPECT_EQ(dw(kReceivePtr), 0x0001);
    EXPECT_EQ(dw(kReceivePtr + 2), 0x6000);
    message(0xFC);
    EXPECT_EQ(db(kReceiveOn), 0);
    message(0x11);
    EXPECT_EQ(dw(kReceivePtr), 0x0001) << "off again: dropped";
}

// The string sender: items until a count of FFh; a count of 0 or 80h and above sends only the
// command (with 80h the byte after the command is the next count).
TEST_F(Mpu, StringsAndTheirItems) {
    const struct {
        const char* what;
        std::vector<u8> string;
        std::vector<u8> commands, data;
        u16 end;
    } cases[] = {
        {"an empty string", {0xFF}, {}, {}, 1},
        {"count 0", {0x00, 0xE0, 0xFF}, {0xE0}, {}, 3},
        {"count 2", {0x02, 0xE7, 0x11, 0x22, 0xFF}, {0xE7}, {0x11, 0x22}, 5},
        {"count 80h", {0x80, 0xE0, 0x00, 0x3F, 0xFF}, {0xE0, 0x3F}, {}, 5},
    };
    for (const auto& c : cases) {
        g_mpu = FakeMpu{};
        use_fake();
        for (size_t i = 0; i < c.string.size(); ++i) set_db(0x7000 + static_cast<u32>(i), c.string[i]);
        mark_registers();
        SI = 0x7000;
        call(gm_01_7d6a);
        EXPECT_EQ(g_mpu.commands, c.commands) << c.what;
        EXPECT_EQ(g_mpu.data, c.data) << c.what;
        EXPECT_EQ(static_cast<u16>(SI), 0x7000 + c.end) << c.what;
        EXPECT_EQ(static_cast<u16>(AX), 0xA0A0) << c.what;
        EXPECT_EQ(static_cast<u16>(CX), 0xC0C0) << c.what;
        EXPECT_EQ(static_cast<u16>(DX), 0xD0D0) << c.what;
        EXPECT_EQ(cpu.cf, 0u);
        EXPECT_EQ(cpu.zf, 1u);
    }
}

// A track-data request that arrives while an item waits for its acknowledge is answered there;
// the wait goes on and the item's data follow.
TEST_F(Mpu, ARequestDuringTheAcknowledgeWait) {
    use_fake();
    put_data(0x6000, {0x00, 0xF9});
    set_track(0, test::kData, 0x6000);
    put_data(0x7000, {0x01, 0xE7, 0x33, 0xFF});
    g_mpu.after_command = {0xF0};
    SI = 0x7000;
    call(gm_01_7d6a);
    EXPECT_EQ(sent(), (std::vector<u8>{0x00, 0xF9, 0x33}));
    EXPECT_EQ(dw(kTracks), 0x6002);
}

// With the machine's status port an item's command goes out and its acknowledge never comes:
// 65536 reads, CF = 1, the data not sent and SI at the first data byte.
TEST_F(Mpu, AnItemTimesOutWithTheMachinesStatusPort) {
    put_data(0x7000, {0xE7, 0x33});
    g_ports.keep_reads = true;
    AH = 1;
    SI = 0x7000;
    call(gm_01_7d7d);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(writes_to(0x331), (std::vector<u32>{0xE7}));
    EXPECT_TRUE(writes_to(0x330).empty());
    EXPECT_EQ(reads_of(0x331), 65537u) << "one read for ready, 65536 for the acknowledge";
    EXPECT_EQ(static_cast<u16>(SI), 0x7001);
}

// The interrupt handler: without a byte for the host the interrupt is another device's and goes
// on to the old vector without an end of interrupt; with one, the byte is handled and the
// interrupt ended. Every register comes back.
TEST_F(Mpu, TheInterruptHandler) {
    set_cw(kOldVector, 0x000D);
    set_cw(kOldVector + 2, 0xF000);
    for (bool with_byte : {false, true}) {
        clear_ports();
        if (with_byte) {
            use_fake();
            g_mpu.to_host = {0xFC};
        }
        mark_registers();
        rt_load_seg(SR_DS, 0x0777);
        const u16 sp = SP;
        push_irq_frame();
        rt_run(gm_01_7dbf);
        EXPECT_EQ(static_cast<u16>(SP), sp) << with_byte;
        EXPECT_EQ(static_cast<u16>(AX), 0xA0A0) << with_byte;
        EXPECT_EQ(static_cast<u16>(BX), 0xB0B0);
        EXPECT_EQ(static_cast<u16>(SI), 0x5151);
        EXPECT_EQ(static_cast<u16>(DI), 0xD1D1);
        EXPECT_EQ(static_cast<u16>(DS), 0x0777);
        EXPECT_EQ(writes_to(0x20), with_byte ? std::vector<u32>{0x20} : std::vector<u32>{}) << with_byte;
    }
    EXPECT_EQ(g_mpu.commands, (std::vector<u8>{0x15})) << "FCh: `midi_all_end_string`";
}

// ---- every continuation entry of the driver against its routine's run from the head ----

class MpuEntries : public Mpu {
protected:
    // The machine, the models and the test interface as the fixture's set-up leaves them.
    void again(bool fake) {
        fresh_models();
        g_mpu = FakeMpu{};
        g_clock = 1.0;
        dos_clock_hook = mpu_clock;
        set_cw(0x7B2C, test::kData);
        put_data(0x9956, {0x00, 0x3F, 0xFF});
        put_data(0x995B, {0x00, 0x15, 0xFF});
        put_data(0x995E, {0xF8, 0xFC});
        put_data(0x9961, {0x01, 0xE7, 0x04, 0xFF});
        put_data(0x9966, {0x00, 0x94, 0xFF});
        set_cw(kOldVector, 0x000D);
        set_cw(kOldVector + 2, 0xF000);
        // The driver idle: nothing playing or received, no stop asked for, the clock at 0, no
        // interrupt found by the probe.
        for (u16 b : {kPlaying, kReceiveOn, kClock, kStopRequest, u16{0x9953}}) set_db(b, 0);
        if (fake) use_fake();
    }
    void check(bool fake, const std::function<void()>& more, fn head, const std::vector<test::EntryCase>& cases) {
        test::EntryEquivalence eq(
            [&] {
                again(fake);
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

// The set-up: an interface that never shows ready; the machine's status port (no interrupt
// comes); an interface that interrupts.
TEST_F(MpuEntries, SetUp) {
    // DS and ES lie on the stack at every entry, the mask above them once it is saved; restoring
    // the vectors goes through DOS alone.
    const test::NotStated vectors =
        test::not_stated("the ENTRY comment gives the vectors restored, not the registers of the restore");
    const test::NotStated mask =
        test::not_stated("the ENTRY comment gives the mask restored, not the register it comes back in");
    const test::EntryCase exit = at(0x7c72, gm_01_7c72, 1, {2, "none", "none", "none"});
    check(true,
          [] { g_ports.device = [](u32 port, int out, u32* v) { return port == 0x331 && !out && (*v = 0x40, true); }; },
          gm_01_7b2e, {at(0x7bd3, gm_01_7bd3, 1, {2, "none", vectors, "none"}), exit});
    check(false, [] {}, gm_01_7b2e,
          {at(0x7bd6, gm_01_7bd6, 1, {2, "none", "none", "in 21"}),
           at(0x7bf3, gm_01_7bf3, 1, {3, "none", mask, "out 21"}), exit});
    check(true, [] { g_mpu.interrupts = true; }, gm_01_7b2e,
          {at(0x7bd6, gm_01_7bd6, 1, {2, "none", "none", "in 21"}),
           at(0x7bf6, gm_01_7bf6, 1, {3, "none", mask, "out 21"})});
}

// A string, an item with data bytes that goes out whole, and one whose acknowledge never comes.
TEST_F(MpuEntries, StringsAndItems) {
    // The item's data loop counts AH down and starts its wait's counter (CX, the one other register
    // the item changes) before it reads the status.
    check(true,
          [] {
              put_data(0x7000, {0x00, 0xE0, 0xFF}), SI = 0x7000;
          },
          gm_01_7d6a, {at(0x7d79, gm_01_7d79, 1, {3, "none", "AX CX DX", "none"})});
    check(true,
          [] {
              put_data(0x7000, {0xE7, 0x11, 0x22});
              AH = 2;
              SI = 0x7000;
          },
          gm_01_7d7d,
          {at(0x7da7, gm_01_7da7, 1, {0, "AH=02 DX=0331 SI=7001", "AH CX", "in 331"}),
           at(0x7da7, gm_01_7da7, 2, {0, "AH=01 DX=0331 SI=7002", "AH CX", "in 331"}),
           at(0x7dbb, gm_01_7dbb, 1, {0, "none", "none", "none"})});
    check(false,
          [] {
              put_data(0x7000, {0xE7, 0x33});
              AH = 1;
              SI = 0x7000;
          },
          gm_01_7d7d, {at(0x7dbd, gm_01_7dbd, 1, {0, "none", "none", "none"})});
}

// The interrupt handler without a byte for the host: another device's interrupt.
TEST_F(MpuEntries, InterruptHandler) {
    check(false, [] { push_irq_frame(); }, gm_01_7dbf,
          {at(0x7de8, gm_01_7de8, 1, {8, "none", "AX BX CX DX SI DI ES", "none"})});
}

// The message handler: the clock's end, a track event under running status, a stop request, and
// another byte recorded while receiving is on.
TEST_F(MpuEntries, Messages) {
    // The receive path stores through the far pointer it loads itself.
    const test::NotStated far = test::not_stated("the comments give the receive pointer, not its registers");
    check(true,
          [] {
              set_db(kClock, 1);
              AL = 0xFD;
          },
          gm_01_7df9, {at(0x7e13, gm_01_7e13, 1, {0, "none", "SI", "call 7d6a"})});
    check(true,
          [] {
              put_data(0x6000, {0x05, 0x3E, 0x40});
              set_track(2, test::kData, 0x6000);
              set_cb(kRunningStatus, 0x90);
              AL = 0xF2;
          },
          gm_01_7df9,
          {at(0x7e21, gm_01_7e21, 1, {0, "AL=f2", "none", "store ds:994a byte"}),
           at(0x7e28, gm_01_7e28, 1, {0, "AL=f2", "none", "store ds:994a byte"}),
           at(0x7e2f, gm_01_7e2f, 1, {0, "AL=f2", "none", "store ds:994a byte"}),
           at(0x7e86, gm_01_7e86, 1,
              {1, "DX=0331 SI=6002", test::not_stated("the comments give the status read, not the register it goes to"),
               "in 331"})});
    check(true,
          [] {
              set_db(kStopRequest, 1);
              AL = 0xF0;
          },
          gm_01_7df9, {at(0x7ea5, gm_01_7ea5, 1, {0, "none", "none", "store ds:9955 byte"})});
    check(true,
          [] {
              set_dw(kReceivePtr, 0x0010);
              set_dw(kReceivePtr + 2, 0x6000);
              set_db(kReceiveOn, 1);
              AL = 0x11;
          },
          gm_01_7df9,
          {at(0x7ec4, gm_01_7ec4, 1, {0, "AL=11", far, far}), at(0x7eda, gm_01_7eda, 1, {0, "AL=11", far, far})});
}

}  // namespace
