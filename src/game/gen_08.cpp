// Game code of the code segment's page 1:8000 to 1:8FFF, in offset order.
#include "gm.h"
#include "host.h"  // host_log_once: what the drivers stop, and what the nearby list and the route builder cut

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
