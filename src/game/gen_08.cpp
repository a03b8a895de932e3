// Game code of the code segment's page 1:8000 to 1:8FFF, in offset order.
#include "bank_file.h"
#include "gm.h"
#include "host.h"  // host_log_once: what the drivers stop, and what the tick, the nearby list and the route builder cut

using namespace gm;

// ---------------------------------------------------------------------------------------------
// Sound Blaster: the playback's later blocks and its removal, the detection with its interrupt
// probe, and the DSP primitives. `sb_ports` (CS:7EEE reset, 7EF0 read data, 7EF2 write, 7EF4
// read status) hold the ports of the base the detection found; `sb_irq_vector` (CS:8243) the
// vector the card interrupted on; `sb_old_vector` (CS:8244 offset, CS:8246 segment) that
// vector's old handler; `sb_probe_vectors` (CS:8248) vectors 0Ah, 0Bh, 0Dh and 0Fh as they were
// before the probe.

// The play routine's body (gen_07.cpp): the entry 1:8000 lies in this page.
void sb_play_routine(u16 entry);

// 1:8000 the play routine at the start of a block of AX bytes (0: 65536), `sb_bytes_left`,
// `sb_dma_address` and `sb_dma_page` set, BL = the time constant
void gm_01_8000() { sb_play_routine(0x8000); }

// The four port words for a card at base.
static void sb_set_ports(u16 base) {
    WR16(cs(0x7EEE), base + 0x06);
    WR16(cs(0x7EF0), base + 0x0A);
    WR16(cs(0x7EF2), base + 0x0C);
    WR16(cs(0x7EF4), base + 0x0E);
}

// Timer channel 0 latched and read, low byte then high byte: AX = the count (it counts down).
static void sb_read_timer(u32 at) {
    AL = 0;
    rt_out8(0x43, AL, at);
    AL = rt_in8(0x40, at + 2);
    AH = AL;
    AL = rt_in8(0x40, at + 6);
    xchg(AH, AL);
}

// The probe's wait for its one-byte block counts 65536 reads of `sb_irq_vector`, as the game
// does. On a fast host (or a slow clock) those reads pass in less machine time than the card
// needs to play the byte, and the card would go unseen; so a wait that ran out goes on polling
// until the timer shows kProbeMinTicks since the wait began (10 ms, eighty times the byte's
// 1/8000 s), with at most kProbeGraceRounds x 65536 passes more for a clock that stands still.
constexpr u16 kProbeMinTicks = 11932;
constexpr int kProbeGraceRounds = 16;

// 1:8073 Sound Blaster detection (DS = the game's data segment): the first of the bases 220h,
// 230h, 240h, 250h, 260h and 210h whose DSP answers a reset is probed for its interrupt on
// vectors 0Ah, 0Bh, 0Dh and 0Fh; the vector that sees the card's interrupt gets the handler
// 1:82C6 and its IRQ is unmasked. CF = 0 found, CF = 1 not (nothing hooked, mask as it was).
// Changes AX, BX, CX, DX, ES; SI is 0 after the probe; DS the game's data segment on return.
static void sb_detect(u16 entry) {
    switch (entry) {
        case 0x8097: goto L8097;
        case 0x80bb: goto L80bb;
        case 0x8142: goto L8142;
        case 0x8240: goto L8240;
        default: break;
    }
    sb_set_ports(0x220);
    call_near(gm_01_8357, 0x8092);
    if (jae()) goto L8142;
    ENTRY(8097);  // no answer at 220h
    sb_set_ports(0x230);
    call_near(gm_01_8357, 0x80B6);
    if (jae()) goto L8142;
    ENTRY(80bb);  // no answer at 230h
    sb_set_ports(0x240);
    call_near(gm_01_8357, 0x80DA);
    if (jae()) goto L8142;
    sb_set_ports(0x250);
    call_near(gm_01_8357, 0x80F6);
    if (jae()) goto L8142;
    sb_set_ports(0x260);
    call_near(gm_01_8357, 0x8112);
    if (jae()) goto L8142;
    sb_set_ports(0x210);
    call_near(gm_01_8357, 0x812E);
    if (jae()) goto L8142;
    goto L8240;
    ENTRY(8142);  // the DSP at the base in `sb_ports` answered: find the card's interrupt
    AL = 0x40;
    call_near(gm_01_839f, 0x8147);
    AL = 0x83;  // time constant 83h: 8000 bytes a second
    call_near(gm_01_839f, 0x814C);
    push16(DS);
    DS = CS;
    {
        static constexpr struct {
            u8 vec;
            u16 handler;
        } kProbes[] = {{0x0A, 0x8258}, {0x0B, 0x826D}, {0x0D, 0x8282}, {0x0F, 0x8297}};
        // Four straight-line hook sequences in the game's code, one per vector.
        for (int i = 0; i < 4; ++i) {
            AL = kProbes[i].vec;
            AH = 0x35;
            rt_int(0x21, AT(0x8152 + 0x15 * i));
            WR16(cs(0x8248 + 4 * i), BX);
            WR16(cs(0x824A + 4 * i), ES);
            DX = kProbes[i].handler;
            AH = 0x25;
            rt_int(0x21, AT(0x8163 + 0x15 * i));
        }
    }
    DS = pop16();
    AL = rt_in8(0x21, AT(0x81A6));
    push16(AX);
    AL = and8(AL, 0x53);  // IRQ 2, 3, 5 and 7 enabled, the others as they were
    rt_out8(0x21, AL, AT(0x81AA));
    // A one-byte block from DS:0000: the card interrupts once it has played it.
    DX = 0;
    AX = 1;
    SI = 0;
    BL = 0x83;
    call_near(gm_01_7fb3, 0x81B9);
    WR8(cs(0x8351), 0);  // the probe handlers do not clear it
    sb_read_timer(AT(0x81C0));
    BX = AX;  // the timer at the start of the wait
    DX = 0;   // timer counts waited beyond it
    CX = 0;
wait:
    cmp8(RD8(cs(0x8243)), 0);
    if (loopz()) {
        POLL();
        goto wait;
    }
    if (RD8(cs(0x8243)) != 0) goto waited;
    for (int r = 0; r < kProbeGraceRounds; ++r) {
        CX = 0;
    grace:
        sb_read_timer(AT(0x81D4));
        DX = add16(DX, sub16(BX, AX));
        BX = AX;
        if (DX >= kProbeMinTicks) goto waited;
        cmp8(RD8(cs(0x8243)), 0);
        if (loopz()) {
            POLL();
            goto grace;
        }
        if (RD8(cs(0x8243)) != 0) goto waited;
        POLL();
    }
waited:
    AX = pop16();
    rt_out8(0x21, AL, AT(0x81E6));
    push16(DS);
    for (int i = 0; i < 4; ++i) {
        static constexpr u8 kVecs[] = {0x0A, 0x0B, 0x0D, 0x0F};
        DX = RD16(cs(0x8248 + 4 * i));
        DS = RD16(cs(0x824A + 4 * i));
        AX = 0x2500 | kVecs[i];
        rt_int(0x21, AT(0x81F2 + 0x0C * i));
    }
    DS = pop16();
    cmp8(RD8(cs(0x8243)), 0);
    if (je()) goto L8240;
    // The card interrupted on `sb_irq_vector`: the handler goes there, the old one is kept.
    AL = RD8(cs(0x8243));
    AH = 0x35;
    rt_int(0x21, AT(0x8211));
    WR16(cs(0x8244), BX);
    WR16(cs(0x8246), ES);
    push16(DS);
    DS = CS;
    DX = 0x82C6;
    AH = 0x25;
    rt_int(0x21, AT(0x8220));
    DS = pop16();
    CL = sub8(RD8(cs(0x8243)), 8);
    AH = rol8(0xFE, CL);  // only the found IRQ's bit clear
    AL = rt_in8(0x21, AT(0x822F));
    AL = and8(AL, AH);
    rt_out8(0x21, AL, AT(0x8233));
    AL = 0xD1;  // speaker on
    call_near(gm_01_839f, 0x823A);
    cpu.cf = 0;
    RET();
    ENTRY(8240);  // failure: DS = the game's data segment
    cpu.cf = 1;
    RET();
}
void gm_01_8073() { sb_detect(0x8073); }

// 1:8077 lies inside the first instruction of the detection; nothing transfers here
void gm_01_8077() { rt_fell_off(AT(0x8077)); }

// 1:8084 lies inside the third port word's instruction: its bytes decode to a REPNE-prefixed
// conditional jump and a HLT before the code runs off; nothing transfers here
void gm_01_8084() {
    rt_unimpl(AT(0x8084), "repne jle");
    rt_unimpl(AT(0x808B), "hlt inside an instruction");
    rt_fell_off(AT(0x808C));
}

void gm_01_8097() { sb_detect(0x8097); }
void gm_01_80bb() { sb_detect(0x80bb); }

// 1:80C5 lies inside the 240h block's port words; nothing transfers here
void gm_01_80c5() { rt_bad_code(AT(0x80C5)); }

void gm_01_8142() { sb_detect(0x8142); }
void gm_01_8240() { sb_detect(0x8240); }

// 1:8258, 1:826D, 1:8282, 1:8297 the probe handlers of vectors 0Ah, 0Bh, 0Dh and 0Fh: each
// acknowledges the card (a read of the read-status port), records its vector in
// `sb_irq_vector` and ends the interrupt. They chain to nothing. Keep every register.
static void sb_probe_handler(u16 at, u8 vec) {
    push16(AX);
    push16(DX);
    DX = RD16(cs(0x7EF4));
    AL = rt_in8(DX, AT(at + 7));
    WR8(cs(0x8243), vec);
    AL = 0x20;
    rt_out8(0x20, AL, AT(at + 0x10));
    DX = pop16();
    AX = pop16();
    IRET();
}
// 1:8257 the high byte of the saved vector 0Fh's segment (F0h, a LOCK prefix, for a vector at
// F000h): it runs on into the handler 1:8258
void gm_01_8257() { sb_probe_handler(0x8258, 0x0A); }
void gm_01_8258() { sb_probe_handler(0x8258, 0x0A); }
void gm_01_826d() { sb_probe_handler(0x826D, 0x0B); }
void gm_01_8282() { sb_probe_handler(0x8282, 0x0D); }
void gm_01_8297() { sb_probe_handler(0x8297, 0x0F); }

// 1:82AC remove the Sound Blaster at shutdown: speaker off, DMA halted, `sb_old_vector` back on
// `sb_irq_vector`. Keeps DS; AX and DX change.
void gm_01_82ac() {
    push16(DS);
    AL = 0xD3;
    call_near(gm_01_839f, 0x82B2);
    AL = 0xD0;
    call_near(gm_01_839f, 0x82B7);
    AL = RD8(cs(0x8243));
    DX = RD16(cs(0x8244));
    DS = RD16(cs(0x8246));
    AH = 0x25;
    rt_int(0x21, AT(0x82C2));
    DS = pop16();
    RET();
}

// 1:82C6 the card's interrupt handler: acknowledges the card; with bytes left it starts the next
// block at address 0 of the next page (a whole page while the high word of `sb_bytes_left`
// lasts, then the rest), else it marks the card idle. Keeps every register.
static void sb_interrupt(u16 entry) {
    switch (entry) {
        case 0x82ed: goto L82ed;
        case 0x831c: goto L831c;
        case 0x833b: goto L833b;
        default: break;
    }
    push16(AX);
    push16(DX);
    push16(DS);
    AX = 0x1F41;
    DS = AX;
    DX = RD16(cs(0x7EF4));
    AL = rt_in8(DX, AT(0x82D3));
    AX = or16(RD16(cs(0x8353)), RD16(cs(0x8355)));
    if (jne()) goto L82ed;
    WR8(cs(0x8351), 0);
    goto eoi;
    ENTRY(82ed);  // bytes are left: the next block starts at address 0 of the next page
    AL = 0x05;
    rt_out8(0x0A, AL, AT(0x82EF));
    AL = 0x00;
    rt_out8(0x0C, AL, AT(0x82F3));
    rt_out8(0x02, AL, AT(0x82F5));
    rt_out8(0x02, AL, AT(0x82F7));
    WR8(cs(0x8352), inc8(RD8(cs(0x8352))));
    AL = RD8(cs(0x8352));
    rt_out8(0x83, AL, AT(0x8302));
    cmp16(RD16(cs(0x8355)), 0);
    if (je()) goto L831c;
    WR16(cs(0x8355), dec16(RD16(cs(0x8355))));
    DX = 0xFFFF;  // a whole page
    goto count;
    ENTRY(831c);  // the last block: the low word of `sb_bytes_left`
    DX = dec16(RD16(cs(0x8353)));
    WR16(cs(0x8353), 0);
count:
    AL = DL;
    rt_out8(0x03, AL, AT(0x8327));
    AL = DH;
    rt_out8(0x03, AL, AT(0x832B));
    AL = 0x01;
    rt_out8(0x0A, AL, AT(0x832F));
    cmp8(RD8(cs(0x8351)), 1);
    if (jne()) goto L833b;
    AL = 0x14;  // output
    goto command;
    ENTRY(833b);  // an input transfer goes on: DX = the block's count
    AL = 0x24;
command:
    call_near(gm_01_839f, 0x8340);
    AL = DL;
    call_near(gm_01_839f, 0x8345);
    AL = DH;
    call_near(gm_01_839f, 0x834A);
eoi:
    AL = 0x20;
    rt_out8(0x20, AL, AT(0x834E));
    DS = pop16();
    DX = pop16();
    AX = pop16();
    IRET();
}
void gm_01_82c6() { sb_interrupt(0x82c6); }
void gm_01_82ed() { sb_interrupt(0x82ed); }
void gm_01_831c() { sb_interrupt(0x831c); }
void gm_01_833b() { sb_interrupt(0x833b); }

// A read that times out resets the DSP and the reset reads the DSP: against a card whose read
// status never rises the two would call each other without end. Resets nest at most this deep;
// a read that times out inside the innermost one fails (CF = 1) instead of resetting again.
constexpr int kMaxNestedResets = 2;
static int sb_resets_running = 0;

// 1:8357 DSP reset: 1 and, after more than 3 timer counts, 0 to the reset port; the DSP must then
// answer 0AAh. CF = 0 it did, CF = 1 not. Keeps every register.
static void sb_dsp_reset(u16 entry) {
    if (entry == 0x839c) goto L839c;
    ++sb_resets_running;
    push16(AX);
    push16(DX);
    DX = RD16(cs(0x7EEE));
    AL = 0x01;
    rt_out8(DX, AL, AT(0x835F));
    push16(AX);
    push16(BX);
    push16(DX);
    sb_read_timer(AT(0x8363));
    BX = AX;
settle:
    sb_read_timer(AT(0x836F));
    DX = AX;
    AX = sub16(BX, DX);
    cmp16(AX, 3);
    if (jbe()) {
        POLL();
        goto settle;
    }
    DX = pop16();
    BX = pop16();
    AX = pop16();
    AL = 0x00;
    rt_out8(DX, AL, AT(0x8388));
    call_near(gm_01_83bf, 0x838C);
    if (jb()) goto L839c;
    cmp8(AL, 0xAA);
    if (jne()) goto L839c;
    cpu.cf = 0;
    DX = pop16();
    AX = pop16();
    --sb_resets_running;
    RET();
    ENTRY(839c);  // no answer: AX and DX of the caller on the stack
    cpu.cf = 1;
    DX = pop16();
    AX = pop16();
    if (sb_resets_running > 0) --sb_resets_running;
    RET();
}
void gm_01_8357() { sb_dsp_reset(0x8357); }
void gm_01_839c() { sb_dsp_reset(0x839c); }

// 1:839F DSP write of AL once the write port shows ready (at most 65536 status reads); a port
// that stays busy gets a reset instead and the byte is lost. CF = 0 written, else the reset's.
// Keeps AX, CX and DX.
static void sb_dsp_write(u16 entry) {
    if (entry == 0x83ba) goto L83ba;
    push16(AX);
    push16(CX);
    push16(DX);
    AH = AL;
    DX = RD16(cs(0x7EF2));
    CX = 0;
busy:
    AL = rt_in8(DX, AT(0x83AA));
    test8(AL, 0x80);
    if (loopnz()) {
        POLL();
        goto busy;
    }
    if (CX == 0) goto L83ba;
    AL = AH;
    rt_out8(DX, AL, AT(0x83B5));
    cpu.cf = 0;
    goto done;
    ENTRY(83ba);  // the write port stayed busy: AX, CX and DX of the caller on the stack
    call_near(gm_01_8357, 0x83BD);
done:
    DX = pop16();
    CX = pop16();
    AX = pop16();
    RET();
}
void gm_01_839f() { sb_dsp_write(0x839f); }
void gm_01_83ba() { sb_dsp_write(0x83ba); }

// 1:83BF DSP read: AL = the byte at the read-data port once the read status shows one (at most
// 65536 status reads), CF = 0. A read that times out resets the DSP (CF the reset's) and leaves
// the last status byte in AL. Keeps CX and DX.
static void sb_dsp_read(u16 entry) {
    if (entry == 0x83d9) goto L83d9;
    push16(CX);
    push16(DX);
    DX = RD16(cs(0x7EF4));
    CX = 0;
wait:
    AL = rt_in8(DX, AT(0x83C7));
    test8(AL, 0x80);
    if (loopz()) {
        POLL();
        goto wait;
    }
    if (CX == 0) goto L83d9;
    DX = RD16(cs(0x7EF0));
    AL = rt_in8(DX, AT(0x83D4));
    cpu.cf = 0;
    goto done;
    ENTRY(83d9);  // nothing to read: AL = the last status byte; CX and DX of the caller on the stack
    if (sb_resets_running >= kMaxNestedResets) {
        host_log_once(AT(0x83D9), "Sound Blaster DSP at %03x never answers: the reset is given up (1:83d9)",
                      static_cast<u16>(RD16(cs(0x7EEE))));
        cpu.cf = 1;
        goto done;
    }
    call_near(gm_01_8357, 0x83DC);
done:
    DX = pop16();
    CX = pop16();
    RET();
}
void gm_01_83bf() { sb_dsp_read(0x83bf); }
void gm_01_83d9() { sb_dsp_read(0x83d9); }

// ---------------------------------------------------------------------------------------------
// Joystick: a link in the timer interrupt chain samples the game port into `joy_buttons`
// (DS:99C3), `joy_x` (DS:99C4) and `joy_y` (DS:99C6) while `input_device` (DS:0AD5) is 2; the
// reading turns the last sample into directions against `joy_thresholds` (DS:99BA x low,
// 99BC x high, 99BE y low, 99C0 y high). The vector the link chains to, `joy_old_int8`, lives
// in the code segment (CS:8C94 offset, CS:8C96 segment).

// ---------------------------------------------------------------------------------------------
// 1:83DE to 1:8821: the object tick and its off-screen cull.
//
// Each `ObjectRecord` (33 bytes from DS:2C0A) holds three `AnimChannel`s {u16 stream, u8 index,
// u8 countdown, u8 period}: channel 0 at +16 runs a CommandStream, channels 1 (+21) and 2 (+26)
// the MotionStreams of x and y. A channel whose stream is set steps when its countdown, counted
// down once a tick, reaches 0 (or the carry is set at the decrement: the entries at the
// decrements take it from `cpu`); it then reloads the countdown and fetches bytes until one ends
// the step. In the tick SI is the record, CX the records left with this one, BX the stream, AL
// the byte fetched; the caller's DS lies on the stack until the cull pops it.

namespace {

constexpr u16 kTkGameDs = 0x0000;          // CS
constexpr u16 kTkDefaultBankSeg = 0x000E;  // CS
constexpr u16 kTkLoadedBankSeg = 0x0010;   // CS
constexpr u16 kTkRoomBankSeg = 0x4AEE;     // CS
constexpr u16 kTkObjectTable = 0x2C0A;
constexpr u16 kTkRecordSize = 33;
constexpr u16 kTkTableEnd = 0x3510;
constexpr u16 kTkRecords = 70;
constexpr u16 kTkFirstDynamicSlot = 0x3588;
constexpr u16 kTkPlayerBank = 0x358C;
constexpr u16 kTkWalkEnabled = 0x3594;
constexpr u16 kTkPanelEnabled = 0x3595;
constexpr u16 kTkZonesEnabled = 0x3596;
constexpr u16 kTkScreenShake = 0x0DEF;
constexpr u16 kTkDeltaAccumulator = 0x9972;
constexpr u16 kTkLoadedBank = 0x9974;
constexpr u16 kTkPendingExit = 0x9975;

// Fields of the record at SI: the channels' stream, index, countdown and period.
constexpr u16 kState = 0, kFrame = 1, kX = 2, kY = 4, kWidth = 6, kHeight = 8, kBankSegment = 31;
constexpr u16 kStream0 = 16, kIndex0 = 18, kCountdown0 = 19, kPeriod0 = 20;
constexpr u16 kStream1 = 21, kIndex1 = 23, kCountdown1 = 24, kPeriod1 = 25;
constexpr u16 kStream2 = 26, kIndex2 = 28, kCountdown2 = 29, kPeriod2 = 30;

constexpr BankFileSite kObjectBankFile{0x8585, 0x8595, 0x8599};

// A step fetches bytes until one ends it. Streams whose bytes loop back (80, 7F, 7E, 79) without
// such a byte would hold the tick for good: a step ends after this many fetches instead. No
// stream of the game comes near it.
constexpr int kStepFetches = 4096;
// An F7 draws until the frame differs from the current one; after this many draws the frame
// drawn last stays.
constexpr int kFrameDraws = 256;

u32 rec(u16 field) { return ds(SI + field); }

// The fetch of a channel step: AL := the byte at DS:(BX + index), index + 1 (an 8-bit count).
void tick_fetch(u16 index_field) {
    AL = RD8(rec(index_field));
    WR8(rec(index_field), inc8(AL));
    AL = RD8(ds(BX + AL));
}

// A step ended by the fetch budget: logged once per channel.
void step_cut(int channel) {
    host_log_once(AT(0x83DE),
                  "object stream at DS:%04x (channel %d) fetched %d bytes without ending its step: the step ends "
                  "(1:83de)",
                  static_cast<u16>(BX), channel, kStepFetches);
}

}  // namespace

// 1:83DE the object tick: every record of `object_table` whose `state` is not 0 steps its
// command channel and its two motion channels once; then the off-screen cull frees the dynamic
// records far off the screen and returns with the caller's DS
static void object_tick(u16 entry) {
    int fetches = 0;  // bytes fetched in the current step (the guard above)
    int draws = 0;    // draws of the current F7
    switch (entry) {
        case 0x83f2: goto L83f2;
        case 0x83fc: goto L83fc;
        case 0x8404: goto L8404;
        case 0x841b: goto L841b;
        case 0x8430: goto L8430;
        case 0x8449: goto L8449;
        case 0x8455: goto L8455;
        case 0x8469: goto L8469;
        case 0x847c: goto L847c;
        case 0x8486: goto L8486;
        case 0x84af: goto L84af;
        case 0x84b9: goto L84b9;
        case 0x84c3: goto L84c3;
        case 0x84d9: goto L84d9;
        case 0x84e5: goto L84e5;
        case 0x84f6: goto L84f6;
        case 0x8502: goto L8502;
        case 0x850e: goto L850e;
        case 0x8515: goto L8515;
        case 0x853d: goto L853d;
        case 0x855b: goto L855b;
        case 0x85a8: goto L85a8;
        case 0x85d0: goto L85d0;
        case 0x860a: goto L860a;
        case 0x8612: goto L8612;
        case 0x8630: goto L8630;
        case 0x863a: goto L863a;
        case 0x864f: goto L864f;
        case 0x8668: goto L8668;
        case 0x8673: goto L8673;
        case 0x8686: goto L8686;
        case 0x8699: goto L8699;
        case 0x86a4: goto L86a4;
        case 0x86ca: goto L86ca;
        case 0x86d5: goto L86d5;
        case 0x86e6: goto L86e6;
        case 0x86ee: goto L86ee;
        case 0x870c: goto L870c;
        case 0x8716: goto L8716;
        case 0x872b: goto L872b;
        case 0x8744: goto L8744;
        case 0x874f: goto L874f;
        case 0x8762: goto L8762;
        case 0x8775: goto L8775;
        case 0x8780: goto L8780;
        case 0x87a2: goto L87a2;
        case 0x87ad: goto L87ad;
        case 0x87ce: goto L87ce;
        case 0x87d1: goto L87d1;
        default: break;
    }
    push16(DS);
    DS = RD16(cs(kTkGameDs));
    SI = kTkObjectTable;
    CX = kTkRecords;
record_top:
    cmp8(RD8(rec(kState)), 0);
    if (je()) goto record_advance;
    ENTRY(83f2);  // an active record at SI
    BX = RD16(rec(kStream0));
    BX = or16(BX, BX);
    if (je()) goto motion_x;
    ENTRY(83fc);  // BX = the command stream: its countdown
    WR8(rec(kCountdown0), dec8(RD8(rec(kCountdown0))));
    if (!jbe()) goto motion_x;
    ENTRY(8404);  // the command step is due: BX = the stream
    WR8(rec(kCountdown0), RD8(rec(kPeriod0)));
    fetches = 0;

command_fetch:
    if (++fetches > kStepFetches) {
        step_cut(0);
        goto motion_x;
    }
    tick_fetch(kIndex0);
    cmp8(AL, 0x7F);  // loop
    if (jne()) goto L841b;
    WR8(rec(kIndex0), 0);
    POLL();
    goto command_fetch;
    ENTRY(841b);     // AL = the command byte, from the 7E test on
    cmp8(AL, 0x7E);  // jump to the stream at the word that follows
    if (jne()) goto L8430;
    BL = add8(BL, RD8(rec(kIndex0)));
    BH = adc8(BH, 0);
    BX = RD16(ds(BX));
    WR16(rec(kStream0), BX);
    WR8(rec(kIndex0), 0);
    POLL();
    goto command_fetch;
    ENTRY(8430);     // from the 7D test on
    cmp8(AL, 0x7D);  // remove the record
    if (jne()) goto L8449;
    WR8(rec(kState), 0);
    WR16(rec(kStream0), 0);
    WR16(rec(kStream1), 0);
    WR16(rec(kStream2), 0);
    goto record_advance;
    ENTRY(8449);     // from the 7C test on
    cmp8(AL, 0x7C);  // stop the channel
    if (jne()) goto L8455;
    WR16(rec(kStream0), 0);
    goto motion_x;
    ENTRY(8455);     // from the 7B test on
    cmp8(AL, 0x7B);  // wait n periods
    if (jne()) goto L8469;
    tick_fetch(kIndex0);
    mul8(RD8(rec(kPeriod0)));
    WR8(rec(kCountdown0), AL);
    goto motion_x;
    ENTRY(8469);     // from the 7A test on
    cmp8(AL, 0x7A);  // the period
    if (jne()) goto L847c;
    tick_fetch(kIndex0);
    WR8(rec(kPeriod0), AL);
    WR8(rec(kCountdown0), AL);
    POLL();
    goto command_fetch;
    ENTRY(847c);     // from the 79 test on
    cmp8(AL, 0x79);  // the byte before once more
    if (jne()) goto L8486;
    WR8(rec(kIndex0), sub8(RD8(rec(kIndex0)), 2));
    POLL();
    goto command_fetch;
    ENTRY(8486);     // from the 78 test on
    cmp8(AL, 0x78);  // a random pause of all three channels
    if (jne()) goto L84af;
    tick_fetch(kIndex0);
    AH = 0;
    call_near(gm_01_788e, 0x8496);
    DI = AX;
    tick_fetch(kIndex0);
    AH = 0;
    AX = add16(AX, DI);
    WR8(rec(kCountdown0), AL);
    WR8(rec(kCountdown1), AL);
    WR8(rec(kCountdown2), AL);
    goto record_advance;
    ENTRY(84af);     // from the FF test on
    cmp8(AL, 0xFF);  // shown in the lists of nearby objects again
    if (jne()) goto L84b9;
    WR8(rec(kState), and8(RD8(rec(kState)), 0xFD));
    goto motion_x;
    ENTRY(84b9);     // from the FE test on
    cmp8(AL, 0xFE);  // hidden from them
    if (jne()) goto L84c3;
    WR8(rec(kState), or8(RD8(rec(kState)), 0x02));
    goto motion_x;
    ENTRY(84c3);     // from the FD test on
    cmp8(AL, 0xFD);  // the player gets walking, the panel and the zones back
    if (jne()) goto L84d9;
    WR8(ds(kTkWalkEnabled), 1);
    WR8(ds(kTkPanelEnabled), 1);
    WR8(ds(kTkZonesEnabled), 1);
    POLL();
    goto command_fetch;
    ENTRY(84d9);     // from the FC test on
    cmp8(AL, 0xFC);  // the panel
    if (jne()) goto L84e5;
    WR8(ds(kTkPanelEnabled), 1);
    POLL();
    goto command_fetch;
    ENTRY(84e5);     // from the FB test on
    cmp8(AL, 0xFB);  // a sound effect for the record
    if (jne()) goto L84f6;
    tick_fetch(kIndex0);
    call_near(gm_01_5288, 0x84F3);
    POLL();
    goto command_fetch;
    ENTRY(84f6);     // from the FA test on
    cmp8(AL, 0xFA);  // the screen shake on
    if (jne()) goto L8502;
    WR8(ds(kTkScreenShake), 1);
    POLL();
    goto command_fetch;
    ENTRY(8502);     // from the F9 test on
    cmp8(AL, 0xF9);  // and off
    if (jne()) goto L850e;
    WR8(ds(kTkScreenShake), 0);
    POLL();
    goto command_fetch;
    ENTRY(850e);     // from the F8 test on
    cmp8(AL, 0xF8);  // the sprite bank
    if (jne()) goto L85a8;
    ENTRY(8515);  // F8: its bank number comes next
    tick_fetch(kIndex0);
    WR8(ds(kTkPlayerBank), AL);
    cmp8(AL, 0xFF);
    if (jne()) goto L853d;
    WR8(rec(kPeriod0), 1);  // the default bank, a step every tick
    WR8(rec(kCountdown0), 1);
    WR8(rec(kPeriod1), 1);
    WR8(rec(kPeriod2), 1);
    AX = RD16(cs(kTkDefaultBankSeg));
    WR16(rec(kBankSegment), AX);
    POLL();
    goto command_fetch;
    ENTRY(853d);  // AL = the bank number, not FF
    cmp8(AL, 0xFE);
    if (jne()) goto L855b;
    WR8(rec(kPeriod0), 2);  // the room bank, a step every second tick
    WR8(rec(kCountdown0), 2);
    WR8(rec(kPeriod1), 2);
    WR8(rec(kPeriod2), 2);
    AX = RD16(cs(kTkRoomBankSeg));
    WR16(rec(kBankSegment), AX);
    POLL();
    goto command_fetch;
    ENTRY(855b);  // AL = a bank file number
    WR8(rec(kPeriod0), 2);
    WR8(rec(kCountdown0), 2);
    WR8(rec(kPeriod1), 2);
    WR8(rec(kPeriod2), 2);
    cmp8(AL, RD8(ds(kTkLoadedBank)));
    if (je()) goto bank_block;  // the block holds it already
    bank_file_read(AL, kObjectBankFile);
bank_block:
    AX = RD16(cs(kTkLoadedBankSeg));
    WR16(rec(kBankSegment), AX);
    POLL();
    goto command_fetch;
    ENTRY(85a8);     // from the F7 test on
    cmp8(AL, 0xF7);  // a random frame other than the current one
    if (jne()) goto L85d0;
    draws = 0;
frame_draw:
    tick_fetch(kIndex0);
    AH = 0;
    call_near(gm_01_788e, 0x85B8);
    DI = AX;
    AL = RD8(rec(kIndex0));       // m, the byte behind n: read where the index stands ...
    WR8(rec(kIndex0), dec8(AL));  // ... which goes back to n for a draw again
    AL = RD8(ds(BX + AL));
    AL = add8(AL, DI);
    cmp8(AL, RD8(rec(kFrame)));
    if (je()) {
        // A range that holds only the current frame (n of 0 or 1) would draw for ever: the
        // frame stays. Other draws that keep meeting it end too.
        const bool only_frame = RD8(ds(BX + static_cast<u16>(RD8(rec(kIndex0))))) <= 1;
        if (!only_frame && ++draws < kFrameDraws) {
            POLL();
            goto frame_draw;
        }
        host_log_once(AT(0x85A8), "object at DS:%04x: F7 drew its frame %02x again: the frame stays (1:85a8)",
                      static_cast<u16>(SI), static_cast<u8>(AL));
    }
    WR8(rec(kIndex0), add8(RD8(rec(kIndex0)), 2));
    goto frame_set;
    ENTRY(85d0);     // from the F6 test on: F6 or a frame byte
    cmp8(AL, 0xF6);  // an exit for the frame loop, and the frame of its number
    if (jne()) goto frame_set;
    tick_fetch(kIndex0);
    WR8(ds(kTkPendingExit), AL);
frame_set:  // AL = the frame: its width and height from the record's bank
    WR8(rec(kFrame), AL);
    AH = 0;
    AX = and16(AX, 0x7F);
    DI = shl16(AX, 1);
    AX = RD16(rec(kBankSegment));
    ES = AX;
    AX = add16(AX, RD16(es(DI)));
    ES = AX;
    AX = RD16(es(0));
    WR16(rec(kWidth), AX);
    AX = RD16(es(2));
    WR16(rec(kHeight), AX);

motion_x:  // the x channel
    BX = RD16(rec(kStream1));
    BX = or16(BX, BX);
    if (je()) goto motion_y;
    ENTRY(860a);  // BX = the x stream: its countdown (a step at 0 or with CF set)
    WR8(rec(kCountdown1), dec8(RD8(rec(kCountdown1))));
    if (!jbe()) goto motion_y;
    ENTRY(8612);  // the x step is due
    AL = RD8(rec(kPeriod1));
    WR8(rec(kCountdown1), AL);
    WR16(ds(kTkDeltaAccumulator), 0);
    fetches = 0;
x_fetch:
    if (++fetches > kStepFetches) {
        step_cut(1);
        goto motion_y;
    }
    tick_fetch(kIndex1);
    cmp8(AL, 0x80);  // an escape: the step's delta grows by 100
    if (jne()) goto L8630;
    WR16(ds(kTkDeltaAccumulator), add16(RD16(ds(kTkDeltaAccumulator)), 100));
    POLL();
    goto x_fetch;
    ENTRY(8630);  // AL = an x byte other than 80
    cmp8(AL, 0x7F);
    if (jne()) goto L863a;
    WR8(rec(kIndex1), 0);
    POLL();
    goto x_fetch;
    ENTRY(863a);  // from the 7E test on
    cmp8(AL, 0x7E);
    if (jne()) goto L864f;
    BL = add8(BL, RD8(rec(kIndex1)));
    BH = adc8(BH, 0);
    BX = RD16(ds(BX));
    WR16(rec(kStream1), BX);
    WR8(rec(kIndex1), 0);
    POLL();
    goto x_fetch;
    ENTRY(864f);  // from the 7D test on
    cmp8(AL, 0x7D);
    if (jne()) goto L8668;
    WR8(rec(kState), 0);
    WR16(rec(kStream0), 0);
    WR16(rec(kStream1), 0);
    WR16(rec(kStream2), 0);
    goto record_advance;
    ENTRY(8668);  // from the 7C test on
    cmp8(AL, 0x7C);
    if (jne()) goto L8673;
    WR16(rec(kStream1), 0);
    goto motion_y;
    ENTRY(8673);  // from the 7B test on
    cmp8(AL, 0x7B);
    if (jne()) goto L8686;
    tick_fetch(kIndex1);
    mul8(RD8(rec(kPeriod1)));
    WR8(rec(kCountdown1), AL);
    goto motion_y;
    ENTRY(8686);  // from the 7A test on
    cmp8(AL, 0x7A);
    if (jne()) goto L8699;
    tick_fetch(kIndex1);
    WR8(rec(kPeriod1), AL);
    WR8(rec(kCountdown1), AL);
    POLL();
    goto x_fetch;
    ENTRY(8699);  // from the 79 test on
    cmp8(AL, 0x79);
    if (jne()) goto L86a4;
    WR8(rec(kIndex1), sub8(RD8(rec(kIndex1)), 2));
    POLL();
    goto x_fetch;
    ENTRY(86a4);     // from the 78 test on
    cmp8(AL, 0x78);  // a random pause of both motion channels
    if (jne()) goto L86ca;
    tick_fetch(kIndex1);
    AH = 0;
    call_near(gm_01_788e, 0x86B4);
    DI = AX;
    tick_fetch(kIndex1);
    AH = 0;
    AX = add16(AX, DI);
    WR8(rec(kCountdown1), AL);
    WR8(rec(kCountdown2), AL);
    goto record_advance;
    ENTRY(86ca);  // AL = an x delta
    cbw();
    AX = or16(AX, AX);
    if (jns()) goto L86d5;
    AX = sub16(AX, RD16(ds(kTkDeltaAccumulator)));
    goto move_x;
    ENTRY(86d5);  // AX = a delta of 0 or more: the escapes add to it
    AX = add16(AX, RD16(ds(kTkDeltaAccumulator)));
move_x:
    WR16(rec(kX), add16(RD16(rec(kX)), AX));

motion_y:  // the y channel
    BX = RD16(rec(kStream2));
    BX = or16(BX, BX);
    if (jne()) goto L86e6;
    goto record_advance;
    ENTRY(86e6);  // BX = the y stream: its countdown (a step at 0 or with CF set)
    WR8(rec(kCountdown2), dec8(RD8(rec(kCountdown2))));
    if (!jbe()) goto record_advance;
    ENTRY(86ee);  // the y step is due
    AL = RD8(rec(kPeriod2));
    WR8(rec(kCountdown2), AL);
    WR16(ds(kTkDeltaAccumulator), 0);
    fetches = 0;
y_fetch:
    if (++fetches > kStepFetches) {
        step_cut(2);
        goto record_advance;
    }
    tick_fetch(kIndex2);
    cmp8(AL, 0x80);
    if (jne()) goto L870c;
    WR16(ds(kTkDeltaAccumulator), add16(RD16(ds(kTkDeltaAccumulator)), 100));
    POLL();
    goto y_fetch;
    ENTRY(870c);  // AL = a y byte other than 80
    cmp8(AL, 0x7F);
    if (jne()) goto L8716;
    WR8(rec(kIndex2), 0);
    POLL();
    goto y_fetch;
    ENTRY(8716);  // from the 7E test on
    cmp8(AL, 0x7E);
    if (jne()) goto L872b;
    BL = add8(BL, RD8(rec(kIndex2)));
    BH = adc8(BH, 0);
    BX = RD16(ds(BX));
    WR16(rec(kStream2), BX);
    WR8(rec(kIndex2), 0);
    POLL();
    goto y_fetch;
    ENTRY(872b);  // from the 7D test on
    cmp8(AL, 0x7D);
    if (jne()) goto L8744;
    WR8(rec(kState), 0);
    WR16(rec(kStream0), 0);
    WR16(rec(kStream1), 0);
    WR16(rec(kStream2), 0);
    goto record_advance;
    ENTRY(8744);  // from the 7C test on
    cmp8(AL, 0x7C);
    if (jne()) goto L874f;
    WR16(rec(kStream2), 0);
    goto record_advance;
    ENTRY(874f);  // from the 7B test on
    cmp8(AL, 0x7B);
    if (jne()) goto L8762;
    tick_fetch(kIndex2);
    mul8(RD8(rec(kPeriod2)));
    WR8(rec(kCountdown2), AL);
    goto record_advance;
    ENTRY(8762);  // from the 7A test on
    cmp8(AL, 0x7A);
    if (jne()) goto L8775;
    tick_fetch(kIndex2);
    WR8(rec(kPeriod2), AL);
    WR8(rec(kCountdown2), AL);
    POLL();
    goto y_fetch;
    ENTRY(8775);  // from the 79 test on
    cmp8(AL, 0x79);
    if (jne()) goto L8780;
    WR8(rec(kIndex2), sub8(RD8(rec(kIndex2)), 2));
    POLL();
    goto y_fetch;
    ENTRY(8780);     // from the 78 test on
    cmp8(AL, 0x78);  // a random pause of the y channel
    if (jne()) goto L87a2;
    tick_fetch(kIndex2);
    AH = 0;
    call_near(gm_01_788e, 0x8790);
    DI = AX;
    tick_fetch(kIndex2);
    AH = 0;
    AX = add16(AX, DI);
    WR8(rec(kCountdown2), AL);
    goto record_advance;
    ENTRY(87a2);  // AL = a y delta
    cbw();
    AX = or16(AX, AX);
    if (jns()) goto L87ad;
    AX = sub16(AX, RD16(ds(kTkDeltaAccumulator)));
    goto move_y;
    ENTRY(87ad);  // AX = a delta of 0 or more
    AX = add16(AX, RD16(ds(kTkDeltaAccumulator)));
move_y:
    AX = add16(AX, RD16(rec(kY)));
    WR16(rec(kY), AX);
    // The game's own test after a y move: it frees the record only when y is 300 or more and
    // y + height wraps past 32767.
    cmp16(AX, 300);
    if (jl()) goto record_advance;
    AX = add16(AX, RD16(rec(kHeight)));
    cmp16(AX, 0xFF9C);  // -100
    if (jg()) goto record_advance;
    WR8(rec(kState), 0);

record_advance:
    SI = add16(SI, kTkRecordSize);
    if (loop()) goto L87ce;
    goto L87d1;
    ENTRY(87ce);  // SI = the next record, CX = the records left with it
    POLL();
    goto record_top;

    ENTRY(87d1);  // the cull: the dynamic records far off the screen are freed
    {
        // `first_dynamic_slot` of 70 or more: no dynamic record, none is looked at (the game's
        // count would start at 0 or below and run past the table).
        const u16 first = RD16(ds(kTkFirstDynamicSlot));
        if (first >= kTkRecords) {
            SI = kTkTableEnd;
            CX = 0;
            goto cull_end;
        }
    }
    AL = RD8(ds(kTkFirstDynamicSlot));
    BL = kTkRecordSize;
    mul8(BL);
    AX = add16(AX, kTkObjectTable);
    SI = AX;
    CX = kTkRecords;
    CX = sub16(CX, RD16(ds(kTkFirstDynamicSlot)));
cull_record:
    cmp8(RD8(rec(kState)), 0);
    if (je()) goto cull_next;
    AX = RD16(rec(kX));
    cmp16(AX, 384);  // 64 pixels or more right of the screen
    if (jge()) goto cull_free;
    AX = add16(AX, RD16(rec(kWidth)));
    cmp16(AX, 0xFFC0);  // its right edge more than 64 pixels left of it
    if (jl()) goto cull_free;
    AX = RD16(rec(kY));
    cmp16(AX, 250);  // 50 rows or more below it
    if (jge()) goto cull_free;
    AX = add16(AX, RD16(rec(kHeight)));
    cmp16(AX, 0xFFCE);  // its bottom more than 50 rows above it
    if (jge()) goto cull_next;
cull_free:
    WR8(rec(kState), 0);
    WR16(rec(kStream0), 0);
    WR16(rec(kStream1), 0);
    WR16(rec(kStream2), 0);
cull_next:
    SI = add16(SI, kTkRecordSize);
    if (loop()) {
        POLL();
        goto cull_record;
    }
cull_end:
    DS = pop16();
    RET();
}
void gm_01_83de() { object_tick(0x83de); }
void gm_01_83f2() { object_tick(0x83f2); }
void gm_01_83fc() { object_tick(0x83fc); }
void gm_01_8404() { object_tick(0x8404); }
void gm_01_841b() { object_tick(0x841b); }
void gm_01_8430() { object_tick(0x8430); }
void gm_01_8449() { object_tick(0x8449); }
void gm_01_8455() { object_tick(0x8455); }
void gm_01_8469() { object_tick(0x8469); }
void gm_01_847c() { object_tick(0x847c); }
void gm_01_8486() { object_tick(0x8486); }
void gm_01_84af() { object_tick(0x84af); }
void gm_01_84b9() { object_tick(0x84b9); }
void gm_01_84c3() { object_tick(0x84c3); }
void gm_01_84d9() { object_tick(0x84d9); }
void gm_01_84e5() { object_tick(0x84e5); }
void gm_01_84f6() { object_tick(0x84f6); }
void gm_01_8502() { object_tick(0x8502); }
void gm_01_850e() { object_tick(0x850e); }
void gm_01_8515() { object_tick(0x8515); }
void gm_01_853d() { object_tick(0x853d); }
void gm_01_855b() { object_tick(0x855b); }
void gm_01_85a8() { object_tick(0x85a8); }
void gm_01_85d0() { object_tick(0x85d0); }
void gm_01_860a() { object_tick(0x860a); }
void gm_01_8612() { object_tick(0x8612); }
void gm_01_8630() { object_tick(0x8630); }
void gm_01_863a() { object_tick(0x863a); }
void gm_01_864f() { object_tick(0x864f); }
void gm_01_8668() { object_tick(0x8668); }
void gm_01_8673() { object_tick(0x8673); }
void gm_01_8686() { object_tick(0x8686); }
void gm_01_8699() { object_tick(0x8699); }
void gm_01_86a4() { object_tick(0x86a4); }
void gm_01_86ca() { object_tick(0x86ca); }
void gm_01_86d5() { object_tick(0x86d5); }
void gm_01_86e6() { object_tick(0x86e6); }
void gm_01_86ee() { object_tick(0x86ee); }
void gm_01_870c() { object_tick(0x870c); }
void gm_01_8716() { object_tick(0x8716); }
void gm_01_872b() { object_tick(0x872b); }
void gm_01_8744() { object_tick(0x8744); }
void gm_01_874f() { object_tick(0x874f); }
void gm_01_8762() { object_tick(0x8762); }
void gm_01_8775() { object_tick(0x8775); }
void gm_01_8780() { object_tick(0x8780); }
void gm_01_87a2() { object_tick(0x87a2); }
void gm_01_87ad() { object_tick(0x87ad); }
void gm_01_87ce() { object_tick(0x87ce); }
void gm_01_87d1() { object_tick(0x87d1); }

// ---------------------------------------------------------------------------------------------
// 1:8822 to 1:8AA5: zone helpers: replies, inventory, nearby objects, routes.

namespace zone_helper_vars {

constexpr u16 kGameData = 0x1F41;
constexpr u16 kGameDs = 0x0000;       // CS: the game's data segment
constexpr u16 kZoneSegment = 0x0018;  // CS: the current room's zone block

// Data-segment variables.
constexpr u16 kArrivalAction = 0x0AD7;  // its first word: the stream of the player's arrival action
constexpr u16 kWalkAreaCount = 0x0DF2;
constexpr u16 kWalkAreaOffset = 0x0DF6;  // the WalkArea list inside the zone block
constexpr u16 kRouteTable = 0x0DF8;      // a word of the zone block, not of the data segment
constexpr u16 kWalkTarget = 0x0DFA;
constexpr u16 kScriptedTarget = 0x1A36;  // the Waypoint a handler walks the player to
constexpr u16 kPointerFrame = 0x2C0B;
constexpr u16 kPointerX = 0x2C0C;  // ... and y at 0x2C0E
constexpr u16 kPointerChannel0 = 0x2C1A;
constexpr u16 kPlayerX = 0x2C2D, kPlayerY = 0x2C2F, kPlayerWidth = 0x2C31, kPlayerHeight = 0x2C33;
constexpr u16 kPlayerChannels = 0x2C3B;  // three AnimChannels of 5 bytes: stream, index, countdown, period
constexpr u16 kFirstListed = 0x2C4C;     // record 2 of object_table; 33 bytes a record
constexpr u16 kRecordSize = 33;
constexpr u16 kListedRecords = 68;  // records 2 to 69
constexpr u16 kProximityDisabled = 0x3593;
constexpr u16 kWalkEnabled = 0x3594;
constexpr u16 kPanelEnabled = 0x3595;
constexpr u16 kZonesEnabled = 0x3596;
constexpr u16 kWalkSteps = 0x359A;
constexpr u16 kInventory = 0x5225;  // ten item words, packed, 0xFFFF empty
constexpr u16 kInventorySlots = 10;
constexpr u16 kObjectClasses = 0x524D;  // a word per object id: class bits, then the icon number
constexpr u16 kPointerResponseStream = 0x9976;
constexpr u16 kRouteBuffer = 0x9978;  // ten Waypoints {next, x, y}, up to DS:99B3
constexpr u16 kRoutePoints = 9;       // the intermediate points route_buffer has room for

// The nearby list's BP frame: the box around the player's feet and the words still free.
constexpr u16 kBoxLeft = 0xFFFE, kBoxRight = 0xFFFC, kBoxTop = 0xFFFA, kBoxBottom = 0xFFF8, kFreeWords = 0xFFF6;
u32 frame_word(u16 off) { return ss(BP + off); }

// The response the pointer figure shows: frame 1 accepted, 2 refused; its command stream starts
// over, 15 ticks late.
void pointer_response(u8 frame) {
    WR8(ds(kPointerFrame), frame);
    WR16(ds(kPointerChannel0), kPointerResponseStream);
    WR8(ds(kPointerChannel0 + 2), 0);
    WR8(ds(kPointerChannel0 + 3), 15);
    WR8(ds(kPointerChannel0 + 4), 1);
}

// MOVSW: the word at DS:SI to ES:DI, both moved on by the direction flag.
void movsw() {
    WR16(es(DI), RD16(ds(SI)));
    step_si(2);
    step_di(2);
}

}  // namespace zone_helper_vars

// 1:8822 stop the player: walking, the icon panel and the zone test off, the walk ended, and the
// player's three channels start over (index 0, countdown 1, period 2; streams kept). Keeps
// every register and flag.
void gm_01_8822() {
    using namespace zone_helper_vars;
    WR8(ds(kPanelEnabled), 0);
    WR8(ds(kWalkEnabled), 0);
    WR16(ds(kWalkSteps), 0);
    WR16(ds(kWalkTarget), 0);
    WR8(ds(kZonesEnabled), 0);
    for (u16 k = 0; k < 3; ++k) {
        const u16 ch = static_cast<u16>(kPlayerChannels + 5 * k);
        WR8(ds(ch + 2), 0);
        WR8(ds(ch + 3), 1);
        WR8(ds(ch + 4), 2);
    }
    RET();
}

// 1:886B the accept response: stop the player; with an arrival action pending, walk it to
// scripted_target (AX = the walk's step count); the pointer shows an accepted action. CF = 1,
// SI kept.
void gm_01_886b() {
    using namespace zone_helper_vars;
    push16(SI);
    call_near(gm_01_8822, 0x886F);
    AX = 1;
    cmp16(RD16(ds(kArrivalAction)), 0);
    if (jne()) {
        SI = kScriptedTarget;
        WR16(ds(kWalkTarget), SI);
        call_near(gm_01_0f5f, 0x8883);
    }
    pointer_response(1);
    SI = pop16();
    cpu.cf = 1;
    RET();
}

// 1:88A0 the refuse response: the pointer shows a refused action; the player walks on. CF = 1,
// nothing else changed.
void gm_01_88a0() {
    using namespace zone_helper_vars;
    pointer_response(2);
    cpu.cf = 1;
    RET();
}

// 1:88BC is item AX carried? CF = 0 and ZF = 1 when a slot of the inventory holds it, CF = 1
// and ZF = 0 when none does. Keeps every register.
static void inventory_find(u16 entry) {
    using namespace zone_helper_vars;
    if (entry == 0x88d4) goto L88D4;
    push16(CX);
    push16(DI);
    push16(ES);
    ES = DS;
    DI = kInventory;
    CX = kInventorySlots;
L_slot:
    cmp16(AX, RD16(ds(DI)));
    if (je()) goto L88D4;
    DI = inc16(DI);
    DI = inc16(DI);
    if (loop()) {
        POLL();
        goto L_slot;
    }
    cpu.cf = 1;
    ES = pop16();
    DI = pop16();
    CX = pop16();
    RET();
    ENTRY(88D4);  // found: ZF = 1 from the compare; CX, DI and ES saved
    cpu.cf = 0;
    ES = pop16();
    DI = pop16();
    CX = pop16();
    RET();
}
void gm_01_88bc() { inventory_find(0x88bc); }
void gm_01_88d4() { inventory_find(0x88d4); }

// 1:88D9 give item AX: into the first empty slot (CF = 0, ZF = 1); a full inventory stores
// nothing (CF = 1, ZF = 0). Nothing stops an item from standing twice.
static void inventory_add(u16 entry) {
    using namespace zone_helper_vars;
    if (entry == 0x88ed) goto L88ED;
    push16(CX);
    push16(DI);
    DI = kInventory;
    CX = kInventorySlots;
L_slot:
    cmp16(RD16(ds(DI)), 0xFFFF);
    if (je()) goto L88ED;
    DI = inc16(DI);
    DI = inc16(DI);
    if (loop()) {
        POLL();
        goto L_slot;
    }
    cpu.cf = 1;
    DI = pop16();
    CX = pop16();
    RET();
    ENTRY(88ED);  // DI = the first empty slot; CX and DI saved
    WR16(ds(DI), AX);
    cpu.cf = 0;
    DI = pop16();
    CX = pop16();
    RET();
}
void gm_01_88d9() { inventory_add(0x88d9); }
void gm_01_88ed() { inventory_add(0x88ed); }

// 1:88F3 take item AX: its first slot goes, the later slots move down and the last one empties
// (CF = 0); an item not carried changes nothing (CF = 1, ZF = 0). Needs DF = 0.
static void inventory_remove(u16 entry) {
    using namespace zone_helper_vars;
    if (entry == 0x890c) goto L890C;
    push16(CX);
    push16(SI);
    push16(DI);
    push16(ES);
    ES = DS;
    DI = kInventory;
    CX = kInventorySlots;
L_slot:
    cmp16(AX, RD16(ds(DI)));
    if (je()) goto L890C;
    DI = inc16(DI);
    DI = inc16(DI);
    if (loop()) {
        POLL();
        goto L_slot;
    }
    cpu.cf = 1;
    goto L_out;
    ENTRY(890C);     // found at DI, CX = 10 - its slot; CF = 0 from the compare; CX, SI, DI, ES saved
    CX = dec16(CX);  // the slots after it
    if (je()) goto L_last;
    SI = DI + 2;
    rt_rep_movs16(2, cpu.sbase[SR_DS]);
L_last:
    WR16(ds(DI), 0xFFFF);
L_out:
    ES = pop16();
    DI = pop16();
    SI = pop16();
    CX = pop16();
    RET();
}
void gm_01_88f3() { inventory_remove(0x88f3); }
void gm_01_890c() { inventory_remove(0x890c); }

// 1:891E list the objects near the player: the panel ids (kind + 26) of records 2 to 69 whose
// class bits meet the mask DL and whose box meets the player's feet widened by 5 columns and 4
// rows, in table order, into the CX words at DS:DI, the words left over 0xFFFF. With
// proximity_disabled set every object of the class is listed, wherever it stands. A record in
// use with bit 1 of its state set is hidden unless bit 2 is set too. ES = the game's data.
//
// The list holds CX words: objects past that are not listed (the game would write on into
// the variables behind the panel's slots and then fill the data segment with 0xFFFF). Kinds from
// 0x8000 up, which the game's signed test would let through as objects, are passed over.
void gm_01_891e() {
    using namespace zone_helper_vars;
    push16(BP);
    BP = SP;
    SP -= 10;
    WR16(frame_word(kFreeWords), CX);
    AX = kGameData;
    ES = AX;
    // The player's bottom four rows, grown by 5 columns and 4 rows on every side.
    AX = RD16(ds(kPlayerX));
    WR16(frame_word(kBoxLeft), static_cast<u16>(AX) - 5);
    AX += RD16(ds(kPlayerWidth));
    WR16(frame_word(kBoxRight), static_cast<u16>(AX) - 1 + 5);
    AX = RD16(ds(kPlayerY));
    AX += RD16(ds(kPlayerHeight));
    WR16(frame_word(kBoxTop), static_cast<u16>(AX) - 4 - 4);
    WR16(frame_word(kBoxBottom), static_cast<u16>(AX) - 1 + 4);
    SI = kFirstListed;
    CX = kListedRecords;
L_record:
    AL = RD8(ds(SI));  // state
    or8(AL, AL);
    if (je()) goto L_next;
    test8(AL, 0x04);
    if (jne()) goto L_kind;
    test8(AL, 0x02);
    if (jne()) goto L_next;
L_kind:
    BX = RD16(ds(SI + 14));
    cmp16(BX, 0xFFFF);
    if (je()) goto L_next;
    cmp16(BX, 1024);
    if (jae()) {
        if (static_cast<u16>(BX) >= 0x8000)
            host_log_once(AT(0x8966), "nearby list: object kind %04x at DS:%04x is no object id; not listed",
                          static_cast<u16>(BX), static_cast<u16>(SI));
        goto L_next;
    }
    BX = shl16(BX, 1);
    test8(RD8(ds(kObjectClasses + BX)), DL);
    if (je()) goto L_next;
    cmp8(RD8(ds(kProximityDisabled)), 0);
    if (jne()) goto L_list;
    AX = RD16(ds(SI + 2));  // x
    cmp16(AX, RD16(frame_word(kBoxRight)));
    if (jg()) goto L_next;
    AX = add16(AX, RD16(ds(SI + 6)));  // + width
    cmp16(AX, RD16(frame_word(kBoxLeft)));
    if (jle()) goto L_next;
    AX = sub16(RD16(ds(SI + 4)), RD16(ds(SI + 12)));  // y - reach
    cmp16(AX, RD16(frame_word(kBoxBottom)));
    if (jg()) goto L_next;
    AX = add16(AX, RD16(ds(SI + 8)));  // + height
    AX = add16(AX, RD16(ds(SI + 12)));
    AX = add16(AX, RD16(ds(SI + 12)));  // + reach twice
    cmp16(AX, RD16(frame_word(kBoxTop)));
    if (jle()) goto L_next;
L_list:
    if (RD16(frame_word(kFreeWords)) == 0) {
        host_log_once(AT(0x89C4), "nearby list: more objects than words in the list; the rest not listed");
        goto L_next;
    }
    AX = RD16(ds(SI + 14)) + 26;
    stosw();
    WR16(frame_word(kFreeWords), dec16(RD16(frame_word(kFreeWords))));
L_next:
    SI += kRecordSize;
    if (loop()) {
        POLL();
        goto L_record;
    }
    CX = RD16(frame_word(kFreeWords));
    if (static_cast<u16>(CX) != 0) {
        AX = 0xFFFF;
        rt_rep_stos16(2);
    }
    SP = BP;
    BP = pop16();
    RET();
}

// 1:89D9 lies on the byte before the route builder; no transfer of the game leads here
void gm_01_89d9() { rt_bad_code(AT(0x89D9)); }

// 1:89DA build the route of a click walk: Waypoints in route_buffer that end at the pointer's
// position, walk_target = their first. When the player's foot point and the pointer lie in two
// different WalkAreas of the room, the room's route table gives the points to pass on the way.
// AX = 0, BX = walk_area_count, SI = 0x2C10, DI past the last Waypoint; DS and ES kept.
//
// route_buffer holds ten Waypoints: a route table entry of more than nine points gets its
// first nine (the game would write on over next_object_ptr and joy_thresholds).
static void route_build(u16 entry) {
    using namespace zone_helper_vars;
    switch (entry) {
        case 0x89f4: goto L89F4;
        case 0x8a20: goto L8A20;
        case 0x8a2a: goto L8A2A;
        case 0x8a87: goto L8A87;
        default: break;
    }
    push16(DS);
    push16(ES);
    DS = RD16(cs(kGameDs));
    ES = RD16(cs(kGameDs));
    BX = RD16(ds(kWalkAreaCount));
    DI = kRouteBuffer;
    or16(BX, BX);
    if (jne()) goto L89F4;
    goto L_final;
    ENTRY(89F4);  // walk areas: which holds the player's foot point (x, y + height)
    CX = RD16(ds(kPlayerX));
    DX = RD16(ds(kPlayerY)) + RD16(ds(kPlayerHeight));
    SI = RD16(ds(kWalkAreaOffset));
    DS = RD16(cs(kZoneSegment));
    AX = 0;
L_start_area:  // area AX at DS:SI: x1 <= CX, y1 <= DX, CX <= x2, DX <= y2
    cmp16(RD16(ds(SI)), CX);
    if (jg()) goto L8A20;
    cmp16(RD16(ds(SI + 2)), DX);
    if (jg()) goto L8A20;
    cmp16(CX, RD16(ds(SI + 4)));
    if (jg()) goto L8A20;
    cmp16(DX, RD16(ds(SI + 6)));
    if (jg()) goto L8A20;
    goto L8A2A;
    ENTRY(8A20);  // area AX does not hold the foot point: the next, while any is left
    AX = inc16(AX);
    cmp16(AX, BX);
    if (jge()) goto L_final;
    SI += 8;
    POLL();
    goto L_start_area;
    ENTRY(8A2A);  // AX = the start area: which area holds the pointer
    DS = RD16(cs(kGameDs));
    push16(AX);
    CX = RD16(ds(kPointerX));
    DX = RD16(ds(kPointerX + 2));
    SI = RD16(ds(kWalkAreaOffset));
    DS = RD16(cs(kZoneSegment));
    AX = 0;
L_target_area:
    cmp16(RD16(ds(SI)), CX);
    if (jg()) goto L8A87;
    cmp16(RD16(ds(SI + 2)), DX);
    if (jg()) goto L8A87;
    cmp16(CX, RD16(ds(SI + 4)));
    if (jg()) goto L8A87;
    cmp16(DX, RD16(ds(SI + 6)));
    if (jg()) goto L8A87;
    SI = pop16();  // the start area
    cmp16(SI, AX);
    if (je()) goto L_final;
    // The RouteEntry of (start, target): n, then n points {x, y}.
    DS = RD16(cs(kZoneSegment));
    DX = RD16(ds(kRouteTable));
    SI = shl16(SI, 1);
    SI = RD16(ds(DX + SI));
    SI += DX;
    AX = shl16(AX, 1);
    SI = RD16(ds(SI + AX));
    SI += DX;
    CX = RD16(ds(SI));
    SI += 2;
    if (static_cast<u16>(CX) == 0) goto L_final;
    if (static_cast<u16>(CX) > kRoutePoints) {
        host_log_once(AT(0x8A68), "route: %u points at %04x:%04x, route_buffer holds %u; the rest left out",
                      static_cast<unsigned>(static_cast<u16>(CX)), static_cast<u16>(DS), static_cast<u16>(SI - 2),
                      static_cast<unsigned>(kRoutePoints));
        CX = kRoutePoints;
    }
L_point:  // a Waypoint linked to the one after it
    AX = DI + 6;
    stosw();
    movsw();
    movsw();
    if (loop()) {
        POLL();
        goto L_point;
    }
L_final:  // the last Waypoint: the pointer's position
    DS = RD16(cs(kGameDs));
    AX = 0;
    stosw();
    SI = kPointerX;
    movsw();
    movsw();
    WR16(ds(kWalkTarget), kRouteBuffer);
    ES = pop16();
    DS = pop16();
    RET();
    ENTRY(8A87);  // area AX does not hold the pointer: the next, while any is left
    AX = inc16(AX);
    cmp16(AX, BX);
    if (jge()) {
        AX = pop16();
        goto L_final;
    }
    SI += 8;
    POLL();
    goto L_target_area;
}
void gm_01_89da() { route_build(0x89da); }
void gm_01_89f4() { route_build(0x89f4); }
void gm_01_8a20() { route_build(0x8a20); }
void gm_01_8a2a() { route_build(0x8a2a); }
void gm_01_8a87() { route_build(0x8a87); }

// ---------------------------------------------------------------------------------------------
// 1:8AA6 to 1:8BFF: the room object reset and object spawning.
//
// An `ObjectTemplate` (9 bytes: flags, state, frame, x, y, MotionBlock) becomes a record; its
// `MotionBlock` (18 bytes: extra10, reach, kind, then per channel stream, countdown, period)
// gives the rest. A room's list in `room_template_lists` (DS:53B5, by room) holds templates that
// end with flags FF: flags 0 makes an `OverlaySprite` (12 bytes from DS:3510: x, y, width,
// height, the Sprite's segment and its paragraph in the room bank), any other value an object.

namespace {

constexpr u16 kRsGameDs = 0x0000;       // CS
constexpr u16 kRsRoomBankSeg = 0x4AEE;  // CS
constexpr u16 kRsOptionalObjects = 0x0AD6;
constexpr u16 kRsScrollColumn = 0x3597;
constexpr u16 kRsCurrentRoom = 0x8082;
constexpr u16 kRsTemplateLists = 0x53B5;
constexpr u16 kRsFirstRoomRecord = 0x2C4C;  // record 2
constexpr u16 kRsObjectTable = 0x2C0A;
constexpr u16 kRsTableEnd = 0x3510;
constexpr u16 kRsOverlays = 0x3510;
constexpr u16 kRsOverlaysEnd = 0x3588;  // room for 10
constexpr u16 kRsFirstDynamicSlot = 0x3588;
constexpr u16 kRsOverlayCount = 0x358A;
constexpr u16 kRsNextObject = 0x99B4;
constexpr u16 kRsNextOverlay = 0x99B6;
constexpr u16 kRsSpawnXOffset = 0x99B8;
constexpr u16 kRsRoomTimer = 0xADCE;

// A random-phase scan looks for the stream's 7F this far (the index of a channel is a byte).
constexpr u16 kPhaseScan = 256;

}  // namespace

// 1:8AA6 the room object reset for `current_room`: records 2 to 69 freed, then filled in list
// order from the room's templates, one `OverlaySprite` per overlay entry; template x is a world x,
// turned into a screen x by `scroll_column`. A list with more than 68 objects or 10 overlays has
// the rest of that kind skipped.
static void room_object_reset(u16 entry) {
    switch (entry) {
        case 0x8b22: goto L8b22;
        case 0x8b67: goto L8b67;
        default: break;
    }
    push16(DS);
    DS = RD16(cs(kRsGameDs));
    ES = RD16(cs(kRsGameDs));
    SI = kRsFirstRoomRecord;
    CX = 68;
clear:
    WR8(ds(SI), 0);
    SI = add16(SI, 33);
    if (loop()) {
        POLL();
        goto clear;
    }
    WR8(ds(kRsRoomTimer), 1);
    WR16(ds(kRsFirstDynamicSlot), 2);
    WR16(ds(kRsOverlayCount), 0);
    WR16(ds(kRsNextObject), kRsFirstRoomRecord);
    WR16(ds(kRsNextOverlay), kRsOverlays);
    AL = RD8(ds(kRsScrollColumn));
    AH = 0;
    CL = 5;
    AX = shl16(AX, CL);
    WR16(ds(kRsSpawnXOffset), AX);
    BX = RD16(ds(kRsCurrentRoom));
    BX = shl16(BX, 1);
    BX = RD16(ds(BX + kRsTemplateLists));
list_entry:
    AL = RD8(ds(BX));
    cmp8(AL, 0xFF);
    if (je()) goto L8b67;
    cmp8(AL, 0);
    if (je()) goto L8b22;
    cmp8(RD8(ds(kRsOptionalObjects)), 0);  // an optional object without them
    if (jne()) goto object;
    test8(AL, 0x80);
    if (jne()) goto list_next;
object:
    if (RD16(ds(kRsNextObject)) >= kRsTableEnd) {
        host_log_once(AT(0x8AA6), "room %u: more than 68 objects in its list: the rest are left out (1:8aa6)",
                      static_cast<u16>(RD16(ds(kRsCurrentRoom))));
        goto list_next;
    }
    WR16(ds(kRsFirstDynamicSlot), inc16(RD16(ds(kRsFirstDynamicSlot))));
    DI = RD16(ds(kRsNextObject));
    WR16(ds(kRsNextObject), add16(RD16(ds(kRsNextObject)), 33));
    call_near(gm_01_8ba0, 0x8B1D);
    goto list_next;
    ENTRY(8b22);  // BX = an overlay entry of the list
    if (RD16(ds(kRsNextOverlay)) >= kRsOverlaysEnd) {
        host_log_once(AT(0x8B22), "room %u: more than 10 overlays in its list: the rest are left out (1:8b22)",
                      static_cast<u16>(RD16(ds(kRsCurrentRoom))));
        goto list_next;
    }
    WR16(ds(kRsOverlayCount), inc16(RD16(ds(kRsOverlayCount))));
    DI = RD16(ds(kRsNextOverlay));
    WR16(ds(kRsNextOverlay), add16(RD16(ds(kRsNextOverlay)), 12));
    AX = RD16(ds(BX + 3));
    AX = sub16(AX, RD16(ds(kRsSpawnXOffset)));
    WR16(ds(DI), AX);
    AX = RD16(ds(BX + 5));
    WR16(ds(DI + 2), AX);
    AL = RD8(ds(BX + 2));  // the whole frame byte, as the game takes it for an overlay
    AH = 0;
    SI = shl16(AX, 1);
    push16(ES);
    ES = RD16(cs(kRsRoomBankSeg));
    AX = RD16(es(SI));
    WR16(ds(DI + 10), AX);
    AX = add16(AX, ES);
    ES = AX;
    WR16(ds(DI + 8), AX);
    AX = RD16(es(0));
    WR16(ds(DI + 4), AX);
    AX = RD16(es(2));
    WR16(ds(DI + 6), AX);
    ES = pop16();
list_next:
    BX = add16(BX, 9);
    POLL();
    goto list_entry;
    ENTRY(8b67);  // the list's end at BX
    WR16(ds(kRsSpawnXOffset), 0);
    DS = pop16();
    RET();
}
void gm_01_8aa6() { room_object_reset(0x8aa6); }
void gm_01_8b22() { room_object_reset(0x8b22); }
void gm_01_8b67() { room_object_reset(0x8b67); }

// 1:8B6F spawn the template at BX into the lowest free record from `first_dynamic_slot` on:
// CF = 0 and DI = the record, or CF = 1 for an optional template without optional objects or
// when no record is free (DI = DS:3510 then). Keeps BX, CX, DX, SI, BP, DS and ES. The fill
// 1:8BA0 fills the record at DI from the template at BX (the reset calls it on its own).
static void spawn(u16 entry) {
    switch (entry) {
        case 0x8b7d: goto L8b7d;
        case 0x8b9d: goto L8b9d;
        case 0x8ba0: goto L8ba0;
        default: break;
    }
    cmp8(RD8(ds(kRsOptionalObjects)), 0);
    if (jne()) goto L8b7d;
    test8(RD8(ds(BX)), 0x80);
    if (je()) goto L8b7d;
    cpu.cf = 1;
    RET();
    ENTRY(8b7d);  // the search for a free record (CX of the caller kept)
    push16(CX);
    // A `first_dynamic_slot` of 70 or more leaves no dynamic record: nothing is examined (the
    // game's count would wrap and the fill would write past the table).
    if (RD16(ds(kRsFirstDynamicSlot)) >= 70) {
        DI = kRsTableEnd;
        goto no_record;
    }
    AL = RD8(ds(kRsFirstDynamicSlot));
    AH = 33;
    mul8(AH);
    AX = add16(AX, kRsObjectTable);
    DI = AX;
    CX = 70;
    CX = sub16(CX, RD16(ds(kRsFirstDynamicSlot)));
search:
    cmp8(RD8(ds(DI)), 0);
    if (je()) goto L8b9d;
    DI = add16(DI, 33);
    if (loop()) {
        POLL();
        goto search;
    }
no_record:
    CX = pop16();
    cpu.cf = 1;
    RET();
    ENTRY(8b9d);  // DI = a free record, CX of the caller on the stack
    CX = pop16();
    ENTRY(8ba0);  // the fill: the record at DI from the template at BX
    push16(CX);
    push16(SI);
    push16(ES);
    push16(DI);
    ES = RD16(cs(kRsGameDs));
    WR8(es(DI), RD8(ds(BX + 1)));      // state
    WR8(es(DI + 1), RD8(ds(BX + 2)));  // frame
    WR16(es(DI + 2), sub16(RD16(ds(BX + 3)), RD16(ds(kRsSpawnXOffset))));
    WR16(es(DI + 4), RD16(ds(BX + 5)));
    // The size of the frame from the room bank, the mirror bit aside.
    AL = RD8(ds(BX + 2));
    AX = and16(AX, 0x7F);
    SI = shl16(AX, 1);
    push16(ES);
    ES = RD16(cs(kRsRoomBankSeg));
    AX = add16(ES, RD16(es(SI)));
    ES = AX;
    AX = RD16(es(0));
    CX = RD16(es(2));
    ES = pop16();
    WR16(es(DI + 6), AX);
    WR16(es(DI + 8), CX);
    SI = RD16(ds(BX + 7));                // the MotionBlock
    WR16(es(DI + 10), RD16(ds(SI)));      // extra10
    WR16(es(DI + 12), RD16(ds(SI + 2)));  // reach
    WR16(es(DI + 14), RD16(ds(SI + 4)));  // kind
    for (u16 ch = 0; ch < 3; ++ch) {
        WR16(es(DI + 16 + 5 * ch), RD16(ds(SI + 6 + 4 * ch)));
        WR8(es(DI + 18 + 5 * ch), 0);
        WR8(es(DI + 19 + 5 * ch), RD8(ds(SI + 8 + 4 * ch)));
        WR8(es(DI + 20 + 5 * ch), RD8(ds(SI + 9 + 4 * ch)));
    }
    WR16(es(DI + 31), RD16(cs(kRsRoomBankSeg)));
    DI = pop16();
    test8(RD8(ds(BX)), 0x02);  // a random phase: all three channels start at one random index
    if (je()) goto delay;
    SI = RD16(ds(DI + 16));
    CX = 0;
phase_scan:
    AL = RD8(ds(SI));
    SI = inc16(SI);
    CX = inc16(CX);
    cmp8(AL, 0x7F);
    if (je()) goto phase_draw;
    if (CX >= kPhaseScan) {  // no loop byte within the channel's reach
        host_log_once(AT(0x8BA0),
                      "template at DS:%04x: no 7F in the first %u bytes of its stream: the phase is drawn "
                      "from those (1:8ba0)",
                      static_cast<u16>(BX), kPhaseScan);
        goto phase_draw;
    }
    POLL();
    goto phase_scan;
phase_draw:
    AX = CX;
    call_near(gm_01_788e, 0x8C05);
    WR8(ds(DI + 18), AL);
    WR8(ds(DI + 23), AL);
    WR8(ds(DI + 28), AL);
delay:
    test8(RD8(ds(BX)), 0x04);  // a random delay below the command channel's period
    if (je()) goto filled;
    AL = RD8(ds(DI + 20));
    AH = 0;
    call_near(gm_01_788e, 0x8C19);
    WR8(ds(DI + 19), AL);
    WR8(ds(DI + 24), AL);
    WR8(ds(DI + 29), AL);
filled:
    ES = pop16();
    SI = pop16();
    CX = pop16();
    cpu.cf = 0;
    RET();
}
void gm_01_8b6f() { spawn(0x8b6f); }
void gm_01_8b7d() { spawn(0x8b7d); }
void gm_01_8b9d() { spawn(0x8b9d); }
void gm_01_8ba0() { spawn(0x8ba0); }

// 1:8C26 install the joystick link on vector 8, keeping the old vector in `joy_old_int8`
void gm_01_8c26() {
    push16(DS);
    AX = 0x3508;
    rt_int(0x21, AT(0x8C2A));
    WR16(cs(0x8C96), ES);
    WR16(cs(0x8C94), BX);
    DS = 0x1010;
    AX = 0x2508;
    DX = 0x8C51;
    rt_int(0x21, AT(0x8C40));
    DS = pop16();
    RET();
}

// 1:8C44 put vector 8 back from `joy_old_int8`
void gm_01_8c44() {
    push16(DS);
    DX = RD16(cs(0x8C94));
    DS = RD16(cs(0x8C96));
    AX = 0x2508;
    rt_int(0x21, AT(0x8C4D));
    DS = pop16();
    RET();
}

// 1:8C51 joystick link of the timer chain: sample the stick in joystick mode, then chain
// through `joy_old_int8` with the interrupt frame still on the stack
static void joy_link(u16 entry) {
    if (entry == 0x8c86) goto L8c86;
    push16(AX);
    push16(CX);
    push16(DX);
    push16(DS);
    DX = 0x1F41;
    DS = DX;
    cmp8(RD8(ds(0x0AD5)), 2);
    if (jne()) goto chain;
    call_near(gm_01_69be, 0x8C65);
    AL = shr8(AL, 4);
    WR8(ds(0x99C3), AL);  // stored before the timing, so a time-out still updates the buttons
    call_near(gm_01_69cd, 0x8C73);
    if (jb()) goto L8c86;
    WR16(ds(0x99C4), CX);
    WR16(ds(0x99C6), DX);
chain:
    DS = pop16();
    DX = pop16();
    CX = pop16();
    AX = pop16();
    rt_jump_far(RD16(cs(0x8C96)), RD16(cs(0x8C94)), AT(0x8C81));
    return;
    ENTRY(8c86);  // the timing timed out: the low thresholds stand in for the sample; DS = game data
    AX = RD16(ds(0x99BA));
    WR16(ds(0x99C4), AX);
    AX = RD16(ds(0x99BE));
    WR16(ds(0x99C6), AX);
    POLL();
    goto chain;
}
void gm_01_8c51() { joy_link(0x8c51); }
void gm_01_8c86() { joy_link(0x8c86); }

// 1:8C98 read the joystick: CX, DX = -1, 0 or +1 for x and y (strict signed tests, the low
// threshold first), BX = buttons newly pressed since the last call, AX = `joy_y`, CF = 0
static void joy_read(u16 entry) {
    switch (entry) {
        case 0x8cb4: goto L8cb4;
        case 0x8ccd: goto L8ccd;
        default: break;
    }
    push16(DS);
    AX = 0x1F41;
    DS = AX;
    AX = RD16(ds(0x99C4));
    cmp16(AX, RD16(ds(0x99BA)));
    if (jl()) goto L8cb4;
    CX = 0;
    cmp16(AX, RD16(ds(0x99BC)));
    if (jg()) CX = 1;
    goto test_y;
    ENTRY(8cb4);  // AX = `joy_x`, below the x low threshold
    CX = 0xFFFF;
test_y:
    AX = RD16(ds(0x99C6));
    cmp16(AX, RD16(ds(0x99BE)));
    if (jl()) goto L8ccd;
    DX = 0;
    cmp16(AX, RD16(ds(0x99C0)));
    if (jg()) DX = 1;
    goto buttons;
    ENTRY(8ccd);  // AX = `joy_y`, below the y low threshold; CX = the x direction
    DX = 0xFFFF;
buttons:
    BL = RD8(ds(0x99C3));
    BH = BL;
    {
        const u8 prev = static_cast<u8>(RD8(ds(0x99C2)));
        WR8(ds(0x99C2), BL);
        BL = prev;
    }
    BL = and8(BL ^ 0xFFu, BH);
    BH = 0;
    cpu.cf = 0;
    DS = pop16();
    RET();
}
void gm_01_8c98() { joy_read(0x8c98); }
void gm_01_8cb4() { joy_read(0x8cb4); }
void gm_01_8ccd() { joy_read(0x8ccd); }

// ---------------------------------------------------------------------------------------------
// AdLib music: a sequencer that the timer interrupt steps, playing the song's nine order lists
// on the OPL2's nine channels. All of its state and data lie in the code segment: nine
// `AdlibChannel` records of 17 bytes from CS:8CE2 (channel, step_count, note_length,
// pattern_ptr, pattern_start, instrument_ptr, order_ptr (FFFFh stopped), repeat_count and a
// byte, transpose, last_b0), `adlib_instrument_table` (CS:8D7B), `adlib_empty_pattern`
// (CS:8DAB), `adlib_song_table` (CS:8DAC), the step countdown and reload words (CS:8E5B,
// CS:8E5D) and `adlib_note_table` (CS:97D1). The songs themselves are data of the game image.

// 1:8DAD the second byte of `adlib_song_table`; no routine starts here
void gm_01_8dad() { rt_bad_code(AT(0x8DAD)); }

// 1:8DB0 start song AX: every channel gets its order list from the song's channel table and
// `adlib_empty_pattern`, so that its first step takes the first order-list entry. Keys nothing
// off. Out: AX = channel 8's order list, CX = 0, DL = 9, SI = the channel table + 18, DI =
// 0x8D7B; BX, DH, BP and the segment registers kept.
void gm_01_8db0() {
    AX = shl16(AX, 1);
    SI = AX;
    SI = RD16(cs(SI + 0x8DAC));
    DI = 0x8CE2;
    DL = 0;
    CX = 9;
record:
    AX = RD16(cs(SI));
    WR8(cs(DI), DL);
    WR16(cs(DI + 1), 0);  // step_count
    WR16(cs(DI + 3), 0);  // note_length
    WR16(cs(DI + 5), 0x8DAB);
    WR16(cs(DI + 7), 0x8DAB);
    WR16(cs(DI + 9), 0);  // instrument_ptr
    WR16(cs(DI + 11), AX);
    WR16(cs(DI + 13), 0);  // repeat_count and the byte after it
    WR8(cs(DI + 15), 0);   // transpose
    SI += 2;
    DI += 17;
    DL += 1;
    CX -= 1;
    if (CX != 0) {
        POLL();
        goto record;
    }
    RET();
}

// 1:8DFE AdLib music tick, at every timer interrupt while the AdLib plays the music: every
// `adlib_step_reload`-th call steps the nine channels. Keeps every register (DF ends clear).
void gm_01_8dfe() {
    push16(AX);
    push16(BX);
    push16(CX);
    push16(DX);
    push16(SI);
    push16(DI);
    push16(DS);
    push16(ES);
    push16(BP);
    cpu.df = 0;
    DS = CS;
    WR16(ds(0x8E5B), dec16(RD16(ds(0x8E5B))));
    if (jne()) goto done;
    AX = RD16(ds(0x8E5D));
    WR16(ds(0x8E5B), AX);
    // Nine straight-line calls in the game's code, one per record.
    for (u16 i = 0; i < 9; ++i) {
        DI = 0x8CE2 + 17 * i;
        call_near(gm_01_8e5f, static_cast<u16>(0x8E21 + 6 * i));
    }
done:
    BP = pop16();
    ES = pop16();
    DS = pop16();
    DI = pop16();
    SI = pop16();
    DX = pop16();
    CX = pop16();
    BX = pop16();
    AX = pop16();
    RET();
}

// 1:8E5B `adlib_step_countdown`; no routine starts here
void gm_01_8e5b() { rt_bad_code(AT(0x8E5B)); }

// A channel step reads pattern bytes and order words until it plays a note or a rest or its
// order list ends. Song data whose order list or patterns cycle without a note would keep it
// (and the timer interrupt it runs in) going for ever: after this many reads in one step the
// channel is stopped instead.
constexpr int kAdlibStepReads = 4096;

// 1:8E5F channel step for the record at DI (DS = CS; the step itself reads and writes through
// CS): counts the running note or rest, then
// reads the pattern (lengths, transposes, instruments, pattern ends with their repeats, order
// list entries) up to the next note (key off, key on) or rest (key off). Changes AX, BX, CX, SI;
// keeps DI.
static void adlib_step(u16 entry) {
    int reads = 0;
    switch (entry) {
        case 0x8e67: goto L8e67;
        case 0x8e77: goto L8e77;
        case 0x8e9e: goto L8e9e;
        case 0x8eba: goto L8eba;
        case 0x8ecf: goto L8ecf;
        case 0x8eed: goto L8eed;
        case 0x8ef9: goto L8ef9;
        case 0x8f04: goto L8f04;
        case 0x8f16: goto L8f16;
        case 0x8f33: goto L8f33;
        case 0x8f44: goto L8f44;
        default: break;
    }
    // A stopped channel returns at once (1:8E66).
    cmp16(RD16(cs(DI + 11)), 0xFFFF);
    if (je()) RET();
    ENTRY(8e67);  // an active channel: count the note or rest that sounds
    AX = inc16(RD16(cs(DI + 1)));
    cmp16(AX, RD16(cs(DI + 3)));
    if (jae()) goto L8e77;
    WR16(cs(DI + 1), AX);
    RET();
    ENTRY(8e77);  // the next event: from `pattern_ptr` (a pattern start or repeat jumps here)
    WR16(cs(DI + 1), 0);
    SI = RD16(cs(DI + 5));
read:
    if (++reads > kAdlibStepReads) goto stuck;
    BL = RD8(cs(SI));
    test8(BL, 0x80);
    if (jne()) goto L8eba;
    // A note (01-7F) or a rest (00): the channel is keyed off first either way.
    SI += 1;
    WR16(cs(DI + 5), SI);
    push16(BX);
    BL = RD8(cs(DI));
    AH = RD8(cs(DI + 16));
    call_near(gm_01_90c4, 0x8E98);
    BX = pop16();
    test8(BL, BL);
    if (jne()) goto L8e9e;
    RET();
    ENTRY(8e9e);  // BL = a note (not 0), DI = the record: transpose, look up, key on
    BL = add8(BL, RD8(cs(DI + 15)));
    BH = 0;
    BX = shl16(BX, 1);
    CX = RD16(cs(BX + 0x97D1));
    SI = RD16(cs(DI + 9));
    BL = RD8(cs(DI));
    WR8(cs(DI + 16), CH);
    call_near(gm_01_902e, 0x8EB9);
    RET();
    ENTRY(8eba);  // BL = a command byte (80-FF), SI at it
    cmp8(BL, 0xFF);
    if (jne()) goto L8f16;
    // The end of the pattern: again while repeats remain.
    WR8(cs(DI + 13), dec8(RD8(cs(DI + 13))));
    if (js()) goto L8ecf;
    AX = RD16(cs(DI + 7));
    WR16(cs(DI + 5), AX);
    POLL();
    goto L8e77;
    ENTRY(8ecf);  // the next order-list entry
    WR8(cs(DI + 13), 0);
    SI = RD16(cs(DI + 11));
order:
    if (++reads > kAdlibStepReads) goto stuck;
    AX = RD16(cs(SI));
    cmp16(AX, 0xFFFE);
    if (jne()) goto L8eed;
    // FFFE r: the next pattern plays (r mod 256) + 1 times, taken as a signed count.
    AX = RD16(cs(SI + 2));
    WR16(cs(DI + 13), AX);
    SI += 4;
    POLL();
    goto order;
    ENTRY(8eed);  // AX = an order word (not FFFE), SI at it
    cmp16(AX, 0xFFFF);
    if (jne()) goto L8ef9;
    WR16(cs(DI + 11), 0xFFFF);  // the end: the channel stops, its last note sounds on
    RET();
    ENTRY(8ef9);  // AX = an order word (not FFFE or FFFF), SI at it
    cmp16(AX, 0xFFFD);
    if (jne()) goto L8f04;
    SI = RD16(cs(SI + 2));
    POLL();
    goto order;
    ENTRY(8f04);  // AX = the offset of the next pattern, SI at its order word
    SI += 2;
    WR16(cs(DI + 11), SI);
    WR16(cs(DI + 7), AX);
    WR16(cs(DI + 5), AX);
    POLL();
    goto L8e77;
    ENTRY(8f16);  // BL = a command byte (80-FE), SI at it
    cmp8(BL, 0xFE);
    if (jne()) goto L8f33;
    BL = RD8(cs(SI + 1));
    BH = 0;
    BX = shl16(BX, 1);
    AX = add16(RD16(cs(BX + 0x8D7B)), 0x958F);  // instrument records counted from CS:958F
    WR16(cs(DI + 9), AX);
    SI += 2;
    POLL();
    goto read;
    ENTRY(8f33);  // BL = a command byte (80-FD), SI at it
    cmp8(BL, 0xFD);
    if (jne()) goto L8f44;
    AL = RD8(cs(SI + 1));
    WR8(cs(DI + 15), AL);
    SI += 1;
    SI += 1;
    POLL();
    goto read;
    ENTRY(8f44);  // BL = a length code (80-FC), SI at it
    BL = and8(BL, 0x7F);
    WR8(cs(DI + 3), BL);  // the low byte only
    SI += 1;
    POLL();
    goto read;
stuck:  // the song cycles without a note: stop the channel
    host_log_once(AT(0x8E5F), "AdLib channel %u stopped: its song cycles without a note (1:8e5f)",
                  static_cast<u8>(RD8(cs(DI))));
    WR16(cs(DI + 11), 0xFFFF);
    RET();
}
void gm_01_8e5f() { adlib_step(0x8e5f); }
void gm_01_8e67() { adlib_step(0x8e67); }
void gm_01_8e77() { adlib_step(0x8e77); }
void gm_01_8e9e() { adlib_step(0x8e9e); }
void gm_01_8eba() { adlib_step(0x8eba); }
void gm_01_8ecf() { adlib_step(0x8ecf); }
void gm_01_8eed() { adlib_step(0x8eed); }
void gm_01_8ef9() { adlib_step(0x8ef9); }
void gm_01_8f04() { adlib_step(0x8f04); }
void gm_01_8f16() { adlib_step(0x8f16); }
void gm_01_8f33() { adlib_step(0x8f33); }
void gm_01_8f44() { adlib_step(0x8f44); }

// 1:8F4F AdLib initialisation, at start-up and at shutdown: stops records 0 to 6 of the
// sequencer, sizes the delays of the OPL2 register write from 16 timings of a 255-pass loop
// against the timer and loads the chip from `adlib_init_table` (CS:9749). Variables:
// `adlib_port61_save` (CS:8FF5), `adlib_calib_sum` (CS:8FF6), `adlib_data_delay` (CS:8FF8, 1 to
// 255) and `adlib_index_delay` (CS:8FFA, 1 to 32). Keeps DS; CF = 0 always.
//
// The timings' average divides 20800; on a fast host 255 passes can take no timer count at all
// (or 16 long ones can add up to a multiple of 65536), so an average of 0 counts as 1, the
// shortest time the timer can show, instead of ending the program with a divide error.
static void adlib_init(u16 entry) {
    switch (entry) {
        case 0x8f73: goto L8f73;
        case 0x8f79: goto L8f79;
        case 0x8f7d: goto L8f7d;
        default: break;
    }
    push16(DS);
    BX = 0x8CED;  // `order_ptr` of record 0
    CX = 7;
stop:
    WR16(cs(BX), 0xFFFF);
    BX += 17;
    CX -= 1;
    if (CX != 0) {
        POLL();
        goto stop;
    }
    AL = rt_in8(0x61, AT(0x8F62));
    WR8(cs(0x8FF5), AL);
    AL = and8(AL, 0xFC);
    AL = or8(AL, 0x01);  // speaker data off, gate of PIT channel 2 on
    rt_out8(0x61, AL, AT(0x8F6B));
    AL = 0xB6;  // channel 2, low byte then high byte, mode 3
    rt_out8(0x43, AL, AT(0x8F6F));
    AL = 0;
    ENTRY(8f73);  // AL = 0: the first byte of channel 2's count
    rt_out8(0x42, AL, AT(0x8F73));
    ENTRY(8f79);  // the second byte of the count
    rt_out8(0x42, AL, AT(0x8F79));
    ENTRY(8f7d);  // channel 2 at count 65536: measure, size the delays, load the chip
    WR16(cs(0x8FF6), 0);
    CX = 16;
measure:
    call_near(gm_01_8fd1, 0x8F89);
    WR16(cs(0x8FF6), add16(RD16(cs(0x8FF6)), BX));
    CX -= 1;
    if (CX != 0) {
        POLL();
        goto measure;
    }
    BX = RD16(cs(0x8FF6));
    BX = shr16(BX, 1);
    BX = shr16(BX, 1);
    BX = shr16(BX, 1);
    BX = shr16(BX, 1);
    cmp16(BX, 0x0A28);
    if (jbe()) goto capped;
    BX = 0x0A28;
capped:
    if (BX == 0) BX = 1;
    AX = 0x5140;  // 20800
    DX = 0;
    div16(BX, AT(0x8FAD));
    AX = inc16(AX);
    AH = 0;  // the low byte of the quotient + 1 goes on
    WR16(cs(0x8FF8), AX);
    AX = shr16(AX, 1);
    AX = shr16(AX, 1);
    AX = shr16(AX, 1);
    AX = inc16(AX);
    WR16(cs(0x8FFA), AX);
    AL = RD8(cs(0x8FF5));
    rt_out8(0x61, AL, AT(0x8FC5));
    SI = 0x9749;
    call_near(gm_01_8ffc, 0x8FCB);
    DS = pop16();
    RET();
}
void gm_01_8f4f() { adlib_init(0x8f4f); }
void gm_01_8f73() { adlib_init(0x8f73); }
void gm_01_8f79() { adlib_init(0x8f79); }
void gm_01_8f7d() { adlib_init(0x8f7d); }

// 1:8FD1 one speed measurement: BX = the timer counts (channel 0, counting down) that 255
// passes of a LOOP took; DX = the second count, AL its high byte; keeps CX
static void adlib_measure(u16 entry) {
    if (entry == 0x8fd3) goto L8fd3;
    push16(CX);
    ENTRY(8fd3);  // CX saved on the stack
    AL = 0;
    rt_out8(0x43, AL, AT(0x8FD5));
    AL = rt_in8(0x40, AT(0x8FD7));
    BL = AL;
    AL = rt_in8(0x40, AT(0x8FDB));
    BH = AL;
    CX = 255;
spin:
    CX -= 1;
    if (CX != 0) {
        POLL();
        goto spin;
    }
    AL = 0;
    rt_out8(0x43, AL, AT(0x8FE4));
    AL = rt_in8(0x40, AT(0x8FE6));
    DL = AL;
    AL = rt_in8(0x40, AT(0x8FEA));
    DH = AL;
    BX = sub16(BX, DX);
    CX = pop16();
    RET();
}
void gm_01_8fd1() { adlib_measure(0x8fd1); }
void gm_01_8fd3() { adlib_measure(0x8fd3); }

// 1:8FFC load OPL2 registers from the word table at CS:SI (low byte register, high byte value)
// up to the word FFFFh. Out: DS = CS, SI past the end word, AX = FFFFh, ZF = 1. The routine
// runs on into gen_09.cpp's page (its entry 1:9007).
void adlib_table_load(u16 entry) {
    if (entry == 0x9007) goto L9007;
next:
    DS = CS;
    lodsw();
    cmp16(AX, 0xFFFF);
    if (je()) RET();
    ENTRY(9007);  // AX = a table word, SI past it, DS = CS
    call_near(gm_01_900c, 0x900A);
    POLL();
    goto next;
}
void gm_01_8ffc() { adlib_table_load(0x8ffc); }
