// The game's Sound Blaster driver against the machine's card (base 220h, IRQ 5, DMA channel 1):
// detection with its interrupt probe under the real poll and clocks that run fast, slow or in
// real time, cards elsewhere or missing, the DSP primitives and their time-outs, playback cut
// at 64 KB pages with the interrupt handler's further blocks, and the removal.
#include "entry_equivalence.h"
#include "sound_drivers.h"

using namespace sound_drivers;
using namespace gm;

namespace {

constexpr u16 kBlockPlaying = 0x8351, kPage = 0x8352, kLeftLo = 0x8353, kLeftHi = 0x8355;
constexpr u16 kIrqVector = 0x8243, kOldVector = 0x8244;
constexpr u8 kTimeConstant = 0x83;  // 8000 bytes a second

struct Block {
    u32 page, address, count;
    bool operator==(const Block& o) const { return page == o.page && address == o.address && count == o.count; }
};
std::ostream& operator<<(std::ostream& o, const Block& b) {
    return o << std::hex << "{page " << b.page << ", address " << b.address << ", count " << b.count << "}" << std::dec;
}

class SbDriver : public Drivers {
protected:
    void SetUp() override {
        Drivers::SetUp();
        g_clock = 1.0;
        g_clock_step = 1e-6;
        dos_clock_hook = stepping_clock;
    }
    static void set_ports(u16 base) {
        set_cw(0x7EEE, base + 6);
        set_cw(0x7EF0, base + 0x0A);
        set_cw(0x7EF2, base + 0x0C);
        set_cw(0x7EF4, base + 0x0E);
    }
    // The test's interrupt controller: the mask register reads `mask`.
    static void mask_reads(u8 mask) {
        g_ports.device = [mask](u32 port, int out, u32* v) {
            if (port != 0x21 || out) return false;
            *v = mask;
            return true;
        };
    }
    // The driver as the detection leaves it with the machine's card.
    void installed() {
        set_ports(0x220);
        set_cb(kIrqVector, 0x0D);
        set_vector(0x0D, 0x1010, 0x82C6);
    }
    // The DMA blocks programmed since the last clear: each ends with the unmask (0Ah := 01h).
    static std::vector<Block> blocks() {
        std::vector<Block> out;
        Block b{};
        int addr_n = 0, count_n = 0;
        for (const auto& w : g_ports.writes) {
            if (w.port == 0x02) b.address = addr_n++ % 2 ? (b.address & 0xFF) | w.v << 8 : w.v;
            if (w.port == 0x03) b.count = count_n++ % 2 ? (b.count & 0xFF) | w.v << 8 : w.v;
            if (w.port == 0x83) b.page = w.v;
            if (w.port == 0x0A && w.v == 0x01) out.push_back(b);
        }
        return out;
    }
    static void play(u16 seg, u16 off, u32 bytes) {
        DS = seg;
        SI = off;
        DX = bytes >> 16;
        AX = bytes & 0xFFFF;
        BL = kTimeConstant;
    }
    // Polls until the card is idle, at most n times; returns the interrupts the handler ended.
    static int poll_until_idle(int n) {
        const size_t before = writes_to(0x20).size();
        for (int i = 0; i < n && cb(kBlockPlaying) != 0; ++i) irq_poll();
        return static_cast<int>(writes_to(0x20).size() - before);
    }
};

// The detection against the machine's card: the reset at 220h answers, the probe's one byte
// interrupts on vector 0Dh, which then holds the handler 1:82C6; the other probed vectors and
// the rest of the mask byte are as before. The clock reads real time or moves by 1 ns (a host
// far faster than the game's PCs), 1 us or 1 ms (a slow one) at every reading.
TEST_F(SbDriver, DetectsTheCardAtBase220OnIrq5) {
    const struct {
        const char* what;
        double step;
    } clocks[] = {{"real time", 0}, {"1 ns a reading", 1e-9}, {"1 us a reading", 1e-6}, {"1 ms a reading", 1e-3}};
    for (const auto& clock : clocks) {
        fresh();
        g_clock = 1.0;
        g_clock_step = clock.step;
        dos_clock_hook = clock.step == 0 ? nullptr : stepping_clock;
        set_vector(0x0A, 0x1234, 0x0A0A);
        set_vector(0x0B, 0x1234, 0x0B0B);
        set_vector(0x0F, 0x1234, 0x0F0F);
        mask_reads(0xFC);
        call(gm_01_8073);
        const char* what = clock.what;
        EXPECT_EQ(cpu.cf, 0u) << what;
        EXPECT_EQ(cw(0x7EEE), 0x226) << what;
        EXPECT_EQ(cw(0x7EF0), 0x22A);
        EXPECT_EQ(cw(0x7EF2), 0x22C);
        EXPECT_EQ(cw(0x7EF4), 0x22E);
        EXPECT_EQ(cb(kIrqVector), 0x0D) << what;
        EXPECT_EQ(vector(0x0D), 0x101082C6u) << what;
        EXPECT_EQ(RD32(code_lin(kOldVector)), 0xF000000Du) << "the vector's default handler is kept";
        EXPECT_EQ(vector(0x0A), 0x12340A0Au);
        EXPECT_EQ(vector(0x0B), 0x12340B0Bu);
        EXPECT_EQ(vector(0x0F), 0x12340F0Fu);
        EXPECT_EQ(writes_to(0x21), (std::vector<u32>{0x50, 0xFC, 0xDC})) << "IRQ 2, 3, 5, 7 open; back; IRQ 5 open";
        EXPECT_EQ(writes_to(0x226), (std::vector<u32>{0x01, 0x00}));
        EXPECT_EQ(writes_to(0x22C), (std::vector<u32>{0x40, 0x83, 0xD0, 0x40, 0x83, 0x14, 0x00, 0x00, 0xD1})) << what;
        EXPECT_EQ(cb(kBlockPlaying), 0);
        EXPECT_EQ(static_cast<u16>(DS), test::kData);
        EXPECT_EQ(static_cast<u16>(SI), 0);
    }
}

// No card: every port of the bases reads FFh, so each reset reads FFh in place of AAh. After
// 210h the detection fails with the 210h ports kept; nothing is hooked, the mask not touched.
TEST_F(SbDriver, NoCardFailsAfterTheSixBases) {
    g_ports.device = [](u32 port, int out, u32* v) {
        if (port < 0x210 || port > 0x26F) return false;
        if (!out) *v = 0xFF;
        return true;
    };
    set_vector(0x0D, 0x1234, 0x0D0D);
    call(gm_01_8073);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(cw(0x7EEE), 0x216);
    EXPECT_EQ(cw(0x7EF0), 0x21A);
    EXPECT_EQ(cw(0x7EF2), 0x21C);
    EXPECT_EQ(cw(0x7EF4), 0x21E);
    EXPECT_EQ(vector(0x0D), 0x12340D0Du);
    EXPECT_TRUE(writes_to(0x21).empty());
    std::vector<u32> resets;
    for (const auto& w : g_ports.writes)
        if ((w.port & 0x0F) == 6) resets.push_back(w.port);
    EXPECT_EQ(resets,
              (std::vector<u32>{0x226, 0x226, 0x236, 0x236, 0x246, 0x246, 0x256, 0x256, 0x266, 0x266, 0x216, 0x216}));
}

// The machine's card seen at 240h: the resets at 220h and 230h fail, the probe runs on 240h.
TEST_F(SbDriver, FindsACardAt240) {
    g_ports.device = [](u32 port, int out, u32* v) {
        if (port >= 0x240 && port <= 0x24F) {
            int b = 0;
            if (out)
                sb_out(port - 0x20, static_cast<int>(*v));
            else if (sb_in(port - 0x20, &b))
                *v = static_cast<u32>(b);
            return true;
        }
        if (port < 0x210 || port > 0x26F) return false;
        if (!out) *v = 0xFF;
        return true;
    };
    call(gm_01_8073);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(cw(0x7EEE), 0x246);
    EXPECT_EQ(cw(0x7EF4), 0x24E);
    EXPECT_EQ(cb(kIrqVector), 0x0D);
    EXPECT_EQ(writes_to(0x24C), (std::vector<u32>{0x40, 0x83, 0xD0, 0x40, 0x83, 0x14, 0x00, 0x00, 0xD1}));
}

// The card interrupts on IRQ 7 instead: vector 0Fh gets the handler, only bit 7 is cleared.
bool g_irq7 = false;
double irq7_clock() {
    if (g_irq7 && sb_irq_due != 0 && !in_irq) {
        sb_irq_due = 0;
        raise_irq(0x0F);
    }
    return g_clock += g_clock_step;
}
TEST_F(SbDriver, ACardOnIrq7) {
    g_irq7 = true;
    dos_clock_hook = irq7_clock;
    mask_reads(0x00);
    call(gm_01_8073);
    g_irq7 = false;
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(cb(kIrqVector), 0x0F);
    EXPECT_EQ(vector(0x0F), 0x101082C6u);
    EXPECT_EQ(vector(0x0D), 0xF000000Du);
    EXPECT_EQ(writes_to(0x21), (std::vector<u32>{0x00, 0x00, 0x00}));
    mask_reads(0xFF);
    clear_ports();
    set_cb(kIrqVector, 0);
    g_irq7 = true;
    call(gm_01_8073);
    g_irq7 = false;
    EXPECT_EQ(writes_to(0x21), (std::vector<u32>{0x53, 0xFF, 0x7F}));
}

// A card that answers the reset but whose interrupt never comes: the mask and the vectors come
// back and the detection fails, also with a clock so slow that the wait's 65536 reads take
// 65 us and its further passes run to their bound.
double silent_clock() {
    sb_irq_due = 0;
    return g_clock += g_clock_step;
}
TEST_F(SbDriver, NoInterruptFailsWithMaskAndVectorsBack) {
    for (double step : {1e-6, 1e-9}) {
        fresh();
        g_clock = 1.0;
        g_clock_step = step;
        dos_clock_hook = silent_clock;
        mask_reads(0xB8);
        set_vector(0x0A, 0x1234, 0x0A0A);
        call(gm_01_8073);
        EXPECT_EQ(cpu.cf, 1u) << step;
        EXPECT_EQ(cb(kIrqVector), 0);
        EXPECT_EQ(vector(0x0A), 0x12340A0Au);
        EXPECT_EQ(vector(0x0D), 0xF000000Du);
        EXPECT_EQ(writes_to(0x21), (std::vector<u32>{0x10, 0xB8})) << step;
        EXPECT_EQ(static_cast<u16>(DS), test::kData);
        EXPECT_EQ(cw(0x7EEE), 0x226) << "the base that answered stays";
    }
}

TEST_F(SbDriver, ResetKeepsTheRegisters) {
    set_ports(0x220);
    mark_registers();
    call(gm_01_8357);
    EXPECT_EQ(cpu.cf, 0u);
    EXPECT_EQ(static_cast<u16>(AX), 0xA0A0) << "the AAh read is compared and dropped";
    EXPECT_EQ(static_cast<u16>(BX), 0xB0B0);
    EXPECT_EQ(static_cast<u16>(CX), 0xC0C0);
    EXPECT_EQ(static_cast<u16>(DX), 0xD0D0);
    EXPECT_EQ(writes_to(0x226), (std::vector<u32>{0x01, 0x00}));
}

// A write port that stays busy: 65536 status reads, then a reset (which the card answers), and
// the byte is lost.
TEST_F(SbDriver, BusyWritePortResetsInsteadOfWriting) {
    set_ports(0x220);
    g_ports.keep_reads = true;
    g_ports.device = [](u32 port, int out, u32* v) {
        if (port != 0x22C || out) return false;
        *v = 0xFF;
        return true;
    };
    mark_registers();
    AL = 0x40;
    call(gm_01_839f);
    EXPECT_EQ(cpu.cf, 0u) << "the reset's result";
    EXPECT_EQ(reads_of(0x22C), 65536u);
    EXPECT_TRUE(writes_to(0x22C).empty());
    EXPECT_EQ(writes_to(0x226), (std::vector<u32>{0x01, 0x00}));
    EXPECT_EQ(static_cast<u16>(AX), 0xA040);
    EXPECT_EQ(static_cast<u16>(CX), 0xC0C0);
    EXPECT_EQ(static_cast<u16>(DX), 0xD0D0);
}

// A card whose read status never shows a byte: the read times out and resets, and that reset's
// read times out again; the nesting stops there with CF = 1 (two resets, 2 x 65536 status
// reads), and a second reset behaves the same.
TEST_F(SbDriver, ReadAndResetNestOnlyOnce) {
    set_ports(0x220);
    g_ports.keep_reads = true;
    g_ports.device = [](u32 port, int out, u32* v) {
        if (port != 0x22E || out) return false;
        *v = 0x00;
        return true;
    };
    for (int round = 0; round < 2; ++round) {
        clear_ports();
        mark_registers();
        call(gm_01_8357);
        EXPECT_EQ(cpu.cf, 1u) << round;
        EXPECT_EQ(reads_of(0x22E), 131072u) << round;
        EXPECT_EQ(writes_to(0x226), (std::vector<u32>{0x01, 0x00, 0x01, 0x00})) << round;
        EXPECT_EQ(static_cast<u16>(AX), 0xA0A0);
        EXPECT_EQ(static_cast<u16>(DX), 0xD0D0);
    }
    // A write that times out on such a card ends as well.
    g_ports.device = [](u32 port, int out, u32* v) {
        if (out || (port != 0x22E && port != 0x22C)) return false;
        *v = port == 0x22C ? 0xFF : 0x00;
        return true;
    };
    clear_ports();
    AL = 0x14;
    call(gm_01_839f);
    EXPECT_EQ(cpu.cf, 1u);
    EXPECT_EQ(reads_of(0x22C), 65536u);
    EXPECT_EQ(reads_of(0x22E), 131072u);
    EXPECT_EQ(log_count("Sound Blaster DSP at 226 never answers: the reset is given up (1:83d9)"), 1) << log_text();
}

// Playback of a sample longer than a page: the first block runs to the end of its 64 KB page, the
// interrupt handler starts each further one at address 0 of the next page (a whole page while
// the high word of the count lasts), and the card goes idle at the interrupt after the last.
TEST_F(SbDriver, BlocksAreCutAtPageEnds) {
    const struct {
        const char* what;
        u16 seg, off;
        u32 bytes;
        std::vector<Block> blocks;
    } cases[] = {
        {"one byte", 0x5000, 0x0000, 1, {{5, 0x0000, 0x0000}}},
        {"the last byte ends its page", 0x5F00, 0x0000, 0x1000, {{5, 0xF000, 0x0FFF}}},
        {"3000h from 1F000h", 0x1F00, 0x0000, 0x3000, {{1, 0xF000, 0x0FFF}, {2, 0x0000, 0x1FFF}}},
        {"25000h from 1F000h",
         0x1EFF,
         0x0010,
         0x25000,
         {{1, 0xF000, 0x0FFF}, {2, 0x0000, 0xFFFF}, {3, 0x0000, 0xFFFF}, {4, 0x0000, 0x3FFF}}},
        {"a whole page from its start", 0x3000, 0x0000, 0x10000, {{3, 0x0000, 0xFFFF}}},
    };
    for (const auto& c : cases) {
        fresh();
        g_clock = 1.0;
        g_clock_step = 1e-3;
        installed();
        play(c.seg, c.off, c.bytes);
        call(gm_01_7fb3);
        EXPECT_EQ(cb(kBlockPlaying), 1) << c.what;
        ASSERT_EQ(blocks().size(), 1u) << c.what;
        EXPECT_EQ(blocks()[0], c.blocks[0]) << c.what;
        const u32 first = c.blocks[0].count + 1;
        EXPECT_EQ(RD32(code_lin(kLeftLo)), c.bytes - first) << c.what;
        EXPECT_EQ(writes_to(0x22C),
                  (std::vector<u32>{0xD0, 0x40, kTimeConstant, 0x14, c.blocks[0].count & 0xFF, c.blocks[0].count >> 8}))
            << c.what;
        if (c.bytes == 0x25000) {
            EXPECT_EQ(cw(kLeftHi), 2);
        }
        clear_ports();
        const int interrupts = poll_until_idle(200000);
        EXPECT_EQ(interrupts, static_cast<int>(c.blocks.size())) << c.what;
        EXPECT_EQ(cb(kBlockPlaying), 0) << c.what;
        const std::vector<Block> later(c.blocks.begin() + 1, c.blocks.end());
        EXPECT_EQ(blocks(), later) << c.what;
        // Each further block: the output command and its count, no new time constant.
        std::vector<u32> dsp;
        for (const auto& b : later) dsp.insert(dsp.end(), {0x14, b.count & 0xFF, b.count >> 8});
        EXPECT_EQ(writes_to(0x22C), dsp) << c.what;
        EXPECT_EQ(RD32(code_lin(kLeftLo)), 0u);
        EXPECT_EQ(cb(kPage), c.blocks.back().page);
    }
}

// The card plays the bytes the blocks name: a sample across a page boundary arrives whole, in
// order, and the machine's log shows both transfers.
TEST_F(SbDriver, TheCardPlaysTheSampleAcrossThePageBoundary) {
    g_clock_step = 1e-3;
    installed();
    for (u32 i = 0; i < 0x1000; ++i) MEM[0x5F800 + i] = static_cast<u8>(i * 7 + 3);
    play(0x5F80, 0x0000, 0x1000);
    call(gm_01_7fb3);
    poll_until_idle(100000);
    std::vector<u8> got(0x1000);
    ASSERT_EQ(sb_pull(got.data(), 0x1000), 0x1000);
    for (u32 i = 0; i < 0x1000; ++i) ASSERT_EQ(got[i], static_cast<u8>(i * 7 + 3)) << i;
    EXPECT_TRUE(log_has("sb dma 2048 bytes at 5f800 rate 8000")) << log_text();
    EXPECT_TRUE(log_has("sb dma 2048 bytes at 60000 rate 8000")) << log_text();
}

// A play while a block plays halts it and starts the new sample; the rest of the old one never
// plays. A length of 0 plays nothing and leaves the running block alone.
TEST_F(SbDriver, ANewSampleReplacesTheRunningOne) {
    g_clock_step = 1e-3;
    installed();
    play(0x1F00, 0x0000, 0x3000);
    call(gm_01_7fb3);
    clear_ports();
    play(0x5000, 0x0010, 0);
    call(gm_01_7fb3);
    EXPECT_TRUE(g_ports.writes.empty()) << "a length of 0";
    EXPECT_TRUE(log_has("Sound Blaster: a sample of 0 bytes at 5000:0010 is not played (1:7fb3)")) << log_text();
    EXPECT_EQ(RD32(code_lin(kLeftLo)), 0x2000u);
    play(0x5000, 0x0010, 1);
    call(gm_01_7fb3);
    EXPECT_EQ(writes_to(0x22C), (std::vector<u32>{0xD0, 0x40, kTimeConstant, 0x14, 0x00, 0x00}));
    EXPECT_EQ(blocks(), (std::vector<Block>{{5, 0x0010, 0x0000}}));
    clear_ports();
    poll_until_idle(100000);
    EXPECT_TRUE(blocks().empty());
    EXPECT_EQ(cb(kBlockPlaying), 0);
}

TEST_F(SbDriver, TheHandlerContinuesAnInputTransferAndKeepsTheRegisters) {
    installed();
    set_cb(kBlockPlaying, 2);
    set_cb(kPage, 3);
    WR32(code_lin(kLeftLo), 0x100);
    mark_registers();
    rt_load_seg(SR_DS, 0x0777);
    const u16 sp = SP;
    push_irq_frame();
    rt_run(gm_01_82c6);
    EXPECT_EQ(static_cast<u16>(SP), sp);
    EXPECT_EQ(static_cast<u16>(AX), 0xA0A0);
    EXPECT_EQ(static_cast<u16>(DX), 0xD0D0);
    EXPECT_EQ(static_cast<u16>(DS), 0x0777);
    EXPECT_EQ(writes_to(0x22C), (std::vector<u32>{0x24, 0xFF, 0x00}));
    EXPECT_EQ(blocks(), (std::vector<Block>{{4, 0x0000, 0x00FF}}));
    EXPECT_EQ(cb(kBlockPlaying), 2);
    EXPECT_EQ(writes_to(0x20), (std::vector<u32>{0x20}));
}

TEST_F(SbDriver, RemoveSilencesAndGivesTheVectorBack) {
    installed();
    set_cw(kOldVector, 0x5678);
    set_cw(kOldVector + 2, 0x1234);
    rt_load_seg(SR_DS, 0x0777);
    call(gm_01_82ac);
    EXPECT_EQ(writes_to(0x22C), (std::vector<u32>{0xD3, 0xD0}));
    EXPECT_EQ(vector(0x0D), 0x12345678u);
    EXPECT_EQ(static_cast<u16>(DS), 0x0777);
}

// ---- every continuation entry of the driver against its routine's run from the head ----

class SbEntries : public SbDriver {
protected:
    void check(const std::function<void()>& more, const std::function<void()>& head,
               const std::vector<test::EntryCase>& cases) {
        test::EntryEquivalence eq(
            [&] {
                fresh_models();
                g_clock = 1.0;
                g_clock_step = 1e-6;
                dos_clock_hook = stepping_clock;
                more();
            },
            head);
        eq.check(cases);
    }
    // A case with its place.
    static test::EntryCase at(u16 label, fn entry, int pass, test::Place place) {
        return {label, entry, pass, nullptr, place};
    }
    static void no_card() {
        g_ports.device = [](u32 port, int out, u32* v) {
            if (port < 0x210 || port > 0x26F) return false;
            if (!out) *v = 0xFF;
            return true;
        };
    }
};

// The detection without a card (every base fails) and with the machine's card at 220h.
TEST_F(SbEntries, Detection) {
    // The detection pushes nothing at its entries; a base's four port words are written first.
    const test::NotStated ports =
        test::not_stated("the comments give the base's port words, no register for their sums");
    check(no_card, [&] { call(gm_01_8073); },
          {at(0x8097, gm_01_8097, 1, {0, "none", ports, "store cs:7eee word"}),
           at(0x80bb, gm_01_80bb, 1, {0, "none", ports, "store cs:7eee word"}),
           at(0x8240, gm_01_8240, 1, {0, "none", "none", "none"})});
    check([] { mask_reads(0xFC); }, [&] { call(gm_01_8073); },
          {at(0x8142, gm_01_8142, 1, {0, "none", "AL", "call 839f"})});
}

// A transfer that fits its page (the first block takes all of it) and one that crosses it.
TEST_F(SbEntries, Play) {
    for (u32 bytes : {0x100u, 0x12000u})
        check(
            [&] {
                installed();
                play(0x5000, 0x0100, bytes);
            },
            [&] { call(gm_01_7fb3); },
            bytes < 0x10000
                ? std::vector<test::EntryCase>{at(0x7ffc, gm_01_7ffc, 1, {0, "BL=83", "AX", "store cs:8071 word"}),
                                               at(0x8000, gm_01_8000, 1,
                                                  {0, "AX=0100 BL=83", "AX", "store cs:8071 word"})}
                : std::vector<test::EntryCase>{at(0x8000, gm_01_8000, 1,
                                                  {0, "AX=ff00 BL=83", "AX", "store cs:8071 word"})});
}

// The handler with whole pages left, with the last block left, and in an input transfer.
TEST_F(SbEntries, InterruptHandler) {
    // The handler's continuations lie behind its saving of AX, DX and DS.
    const struct {
        u8 playing;
        u32 left;
        std::vector<test::EntryCase> cases;
    } fixtures[] = {
        {1, 0x18000, {at(0x82ed, gm_01_82ed, 1, {3, "none", "AL", "out 0a=05"})}},
        {1,
         0x00100,
         {at(0x82ed, gm_01_82ed, 1, {3, "none", "AL", "out 0a=05"}),
          at(0x831c, gm_01_831c, 1,
             {3, "none",
              test::not_stated("the ENTRY comment gives the low word of sb_bytes_left, not the register of the count"),
              "store cs:8353 word"})}},
        {2, 0x00100, {at(0x833b, gm_01_833b, 1, {3, "none", "AL", "call 839f"})}}};
    for (const auto& f : fixtures)
        check(
            [&] {
                installed();
                set_cb(kBlockPlaying, f.playing);
                set_cb(kPage, 3);
                WR32(code_lin(kLeftLo), f.left);
                push_irq_frame();
            },
            [&] { rt_run(gm_01_82c6); }, f.cases);
}

// The DSP primitives' time-outs: a reset without an answer, a write port that stays busy, a
// read status that never shows a byte (its first time-out, in the read's own frame).
TEST_F(SbEntries, DspTimeOuts) {
    // The tails lie behind the primitive's saves: AX and DX (reset), AX, CX and DX (write), CX and
    // DX (read).
    check(
        [] {
            set_ports(0x220);
            no_card();
        },
        [&] { call(gm_01_8357); }, {at(0x839c, gm_01_839c, 1, {2, "none", "CF AX DX", "none"})});
    check(
        [] {
            set_ports(0x220);
            g_ports.device = [](u32 port, int out, u32* v) { return port == 0x22C && !out && (*v = 0xFF, true); };
            AL = 0x40;
        },
        [&] { call(gm_01_839f); }, {at(0x83ba, gm_01_83ba, 1, {3, "none", "none", "call 8357"})});
    check(
        [] {
            set_ports(0x220);
            g_ports.device = [](u32 port, int out, u32* v) { return port == 0x22E && !out && (*v = 0x00, true); };
        },
        [&] { call(gm_01_83bf); }, {at(0x83d9, gm_01_83d9, 1, {2, "none", "none", "call 8357"})});
}

}  // namespace
