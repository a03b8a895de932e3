// Game code of the code segment's page 1:0000 to 1:0FFF, in offset order.
#include <cstdio>
#include <string>

#include "file_load.h"
#include "gm.h"
#include "host.h"  // host_log: the loads log what the game passes over in silence

using namespace gm;

namespace {

// Words of the game's code segment.
constexpr u16 kGameDs = 0x0000;            // the game's data segment
constexpr u16 kGameCs = 0x0002;            // the game's code segment
constexpr u16 kDisplayStart = 0x0004;      // paragraph offset of the shown page from 0xA000
constexpr u16 kDrawPage = 0x0008;          // segment of the page being drawn
constexpr u16 kDefaultBankSeg = 0x000E;    // the default player SpriteBank
constexpr u16 kLoadedBankSeg = 0x0010;     // block for the banks loaded on request
constexpr u16 kStripBufferSeg = 0x0012;    // one unpacked PictureStrip
constexpr u16 kPictureBufferSeg = 0x0016;  // the packed title pictures
constexpr u16 kTimerChainAcc = 0x026F;
constexpr u16 kOldInt8 = 0x0271;  // offset, then segment at 0x0273
constexpr u16 kTimerTicks = 0x0275;
constexpr u16 kRecordDirty = 0x0BF7;
constexpr u16 kSampleBankSeg = 0x5284;  // `global_sample_bank_seg`

// Bytes and words of the game's data segment.
constexpr u16 kGamePsp = 0x0081;
constexpr u16 kGameDirName = 0x0083;
constexpr u16 kExitDirName = 0x0088;
constexpr u16 kMousePresent = 0x0AD2;
constexpr u16 kMusicDevice = 0x0AD3;    // 0 none, 2 AdLib, 4 MPU-401
constexpr u16 kEffectsDevice = 0x0AD4;  // 0 none, 1 PC speaker, 3 Sound Blaster, 4 MPU-401
constexpr u16 kInputDevice = 0x0AD5;    // 1 mouse, 2 joystick, other keyboard
constexpr u16 kOptionalObjects = 0x0AD6;
constexpr u16 kPalette = 0x0AEF;        // 256 x R, G, B
constexpr u16 kSpriteColours = 0x0D2F;  // colour 192 of `palette`
constexpr u16 kConfigFileName = 0x0DFD;
constexpr u16 kTitleMidiStart = 0x0E19;
constexpr u16 kPointerState = 0x2C0A;  // `pointer_object`: state, frame, x, y
constexpr u16 kPointerX = 0x2C0C;
constexpr u16 kPointerY = 0x2C0E;
constexpr u16 kPlayerBankSeg = 0x2C4A;  // `player_object` bank_segment
constexpr u16 kMidiTrack0 = 0x9926;     // offset, then segment at 0x9928
constexpr u16 kKeyLast = 0x988C;
constexpr u16 kKeyDown = 0x988D;
constexpr u16 kJoyThresholds = 0x99BA;

// File names of the main routine (DS offsets).
constexpr u16 kSpritePaletteName = 0x08D4;
constexpr u16 kTitle2PaletteName = 0x08F2;
constexpr u16 kTitle2PictureName = 0x08FC;
constexpr u16 kTitle1PaletteName = 0x0906;
constexpr u16 kTitle1PictureName = 0x090F;

// The four whole-file loads of the main routine, with the routine's entries into each.
constexpr LoadEntry kPlayerBankEntries[] = {
    {LoadResume::chunk, 0x02F0}, {LoadResume::loop_test, 0x0300}, {LoadResume::rest, 0x0305}};
constexpr LoadEntry kPointerBankEntries[] = {{LoadResume::find, 0x031F},
                                             {LoadResume::dta, 0x0325},
                                             {LoadResume::size, 0x0331},
                                             {LoadResume::shift, 0x0339},
                                             {LoadResume::close, 0x0381}};
constexpr LoadEntry kSampleBankEntries[] = {{LoadResume::name, 0x038E},       {LoadResume::find_ah, 0x0391},
                                            {LoadResume::third_rcr, 0x03B9},  {LoadResume::store, 0x03C5},
                                            {LoadResume::open, 0x03C9},       {LoadResume::open_int, 0x03CC},
                                            {LoadResume::open_test, 0x03CE},  {LoadResume::chunks, 0x03DA},
                                            {LoadResume::chunk_test, 0x03E7}, {LoadResume::pop_ds, 0x03FD}};
constexpr LoadEntry kTitleMusicEntries[] = {{LoadResume::find_cx, 0x040B}, {LoadResume::find, 0x040D}};
constexpr WholeFileLoad kPlayerBank{0x08EA, false,  kPlayerBankSeg,     false, 0x02A9, 0x02AF, 0x02D5, 0x02DF, 0x02F7,
                                    0x0307, 0x030D, kPlayerBankEntries, 3};
constexpr WholeFileLoad kPointerBank{
    0x08E0, false, 0x2C29, false, 0x031F, 0x0325, 0x034B, 0x0355, 0x036D, 0x037D, 0x0383, kPointerBankEntries, 5};
constexpr WholeFileLoad kSampleBank{0x0E11, true,   kSampleBankSeg,     true, 0x0395, 0x039B, 0x03C1, 0x03CC, 0x03E5,
                                    0x03F5, 0x03FB, kSampleBankEntries, 10};
constexpr WholeFileLoad kTitleMusic{0x0E07, false,  kMidiTrack0 + 2,    true, 0x040D, 0x0413, 0x0439, 0x0443, 0x045B,
                                    0x046B, 0x0471, kTitleMusicEntries, 2};

// A zero-terminated name of the game's data segment, for the log: printable characters only,
// at most 64 of them.
std::string game_name(u16 off) {
    std::string s;
    for (u16 i = 0; i < 64; ++i) {
        const u8 c = static_cast<u8>(RD8(ds(off + i)));
        if (c == 0) break;
        s += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return s;
}

u32 dest_word(const WholeFileLoad& s) { return s.dest_in_cs ? cs(s.dest) : ds(s.dest); }

// The ENTRY label of the sequence's point `at`: the hook with the offset of the routine's entry
// there, when the copy has one.
void load_entry(const WholeFileLoad& s, LoadResume at) {
    if (rt_entry_hook == nullptr) [[likely]]
        return;
    for (int i = 0; i < s.n_entries; ++i)
        if (s.entries[i].from == at) rt_entry_hook(AT(s.entries[i].offset));
}

// One VGA register changed in place: index to the index port, the data port read, the new
// value written back.
void vga_modify(u16 port, u8 index, u8 and_mask, u8 or_mask, u16 at_out, u16 at_in, u16 at_back) {
    DX = port;
    AL = index;
    rt_out8(DX, AL, AT(at_out));
    DX += 1;
    AL = rt_in8(DX, AT(at_in));
    if (and_mask != 0xFF) AL = and8(AL, and_mask);
    if (or_mask) AL = or8(AL, or_mask);
    rt_out8(DX, AL, AT(at_back));
    DX -= 1;
}

}  // namespace

// The sequence of file_load.h; one copy's offsets and words in `s`.
void whole_file_load(const WholeFileLoad& s, LoadResume from) {
    switch (from) {
        case LoadResume::push_ds: break;
        case LoadResume::name: goto name;
        case LoadResume::find_ah: goto find_ah;
        case LoadResume::find_cx: goto find_cx;
        case LoadResume::find: goto find;
        case LoadResume::dta: goto dta;
        case LoadResume::size: goto size;
        case LoadResume::shift: goto shift;
        case LoadResume::third_rcr: goto third_rcr;
        case LoadResume::store: goto store;
        case LoadResume::open: goto open;
        case LoadResume::open_int: goto open_int;
        case LoadResume::open_test: goto open_test;
        case LoadResume::chunks: goto chunks;
        case LoadResume::chunk: goto chunk;
        case LoadResume::chunk_test: goto chunk_test;
        case LoadResume::loop_test: goto loop_test;
        case LoadResume::rest: goto rest;
        case LoadResume::close: goto close;
        case LoadResume::pop_ds: goto pop_ds;
    }
    push16(DS);
name:
    load_entry(s, LoadResume::name);
    if (s.dx_first) DX = s.name;
find_ah:
    load_entry(s, LoadResume::find_ah);
    AH = 0x4E;
find_cx:
    load_entry(s, LoadResume::find_cx);
    CX = xor16(CX, CX);  // normal files only
    if (!s.dx_first) DX = s.name;
find:
    load_entry(s, LoadResume::find);
    rt_int(0x21, AT(s.at_find));
    if (jb()) {
        host_log_once(AT(s.at_find), "data file %s missing (1:%04x)", game_name(s.name).c_str(), s.at_find);
        goto pop_ds;
    }
    AH = 0x2F;
dta:
    load_entry(s, LoadResume::dta);
    rt_int(0x21, AT(s.at_dta));
    SI = RD16(es(BX + 0x1A));  // the size's low word ...
    DI = RD16(es(BX + 0x1C));  // ... and its high word
    BX = SI;
size:
    load_entry(s, LoadResume::size);
    AX = DI;
    BX = add16(BX, 0x000F);
    AX = adc16(AX, 0);
shift:
    load_entry(s, LoadResume::shift);
    AX = shr16(AX, 1);
    BX = rcr16(BX, 1);
    AX = shr16(AX, 1);
    BX = rcr16(BX, 1);
    AX = shr16(AX, 1);
third_rcr:
    load_entry(s, LoadResume::third_rcr);
    BX = rcr16(BX, 1);
    AX = shr16(AX, 1);
    BX = rcr16(BX, 1);
    // The paragraph count is 16 bits wide: from 0xFFFF1 bytes on it wraps and the block would be
    // smaller than the reads that fill it. Such a file is refused like a failed allocation.
    {
        const u32 bytes = static_cast<u32>(static_cast<u16>(DI)) << 16 | static_cast<u16>(SI);
        if (bytes >= 0xFFFF1) {
            host_log_once(AT(s.at_alloc), "data file %s refused: %u bytes do not fit a DOS block (1:%04x)",
                          game_name(s.name).c_str(), bytes, s.at_alloc);
            cpu.cf = 1;
            goto pop_ds;
        }
    }
    AH = 0x48;
    rt_int(0x21, AT(s.at_alloc));
    if (jb()) goto pop_ds;
store:
    load_entry(s, LoadResume::store);
    WR16(dest_word(s), AX);
open:
    load_entry(s, LoadResume::open);
    AX = 0x3D00;
open_int:
    load_entry(s, LoadResume::open_int);
    rt_int(0x21, AT(s.at_open));
open_test:
    load_entry(s, LoadResume::open_test);
    if (jb()) goto pop_ds;
    BX = AX;
    push16(SI);
    SI = RD16(dest_word(s));
    DX = xor16(DX, DX);
chunks:
    load_entry(s, LoadResume::chunks);
    DI = shl16(DI, 1);  // 32 KB chunks: two per 64 KB of the size's high word
    if (je()) goto last;
chunk:
    load_entry(s, LoadResume::chunk);
    DS = SI;
    AH = 0x3F;
    CX = 0x8000;
    rt_int(0x21, AT(s.at_chunk));
chunk_test:
    load_entry(s, LoadResume::chunk_test);
    if (jb()) {
        SP += 2;  // the size's low word is dropped
        goto pop_ds;
    }
    SI = add16(SI, 0x0800);
    DI = dec16(DI);
loop_test:
    load_entry(s, LoadResume::loop_test);
    if (ja()) {
        POLL();
        goto chunk;
    }
last:
    CX = pop16();
    DS = SI;
rest:
    load_entry(s, LoadResume::rest);
    AH = 0x3F;
    rt_int(0x21, AT(s.at_last));
    if (jb()) goto pop_ds;
close:
    load_entry(s, LoadResume::close);
    AH = 0x3E;
    rt_int(0x21, AT(s.at_close));
pop_ds:
    load_entry(s, LoadResume::pop_ds);
    DS = pop16();
}

// 1:001A game entry and start-up: memory block, configuration file, video mode, mouse,
// directory, interrupt hooks, sound devices, timer; then the main routine and, when it
// returns, the shutdown from 1:01C3
static void start_up(u16 entry) {
    switch (entry) {
        case 0x0104: goto L0104;
        case 0x0109: goto L0109;
        case 0x010b: goto L010b;
        case 0x010d: goto L010d;
        case 0x010f: goto L010f;
        case 0x0111: goto L0111;
        case 0x0113: goto L0113;
        case 0x0118: goto L0118;
        case 0x012d: goto L012d;
        case 0x012f: goto L012f;
        case 0x0148: goto L0148;
        case 0x0176: goto L0176;
        case 0x01ac: goto L01ac;
        case 0x01ae: goto L01ae;
        case 0x01b5: goto L01b5;
        case 0x01b7: goto L01b7;
        case 0x01bd: goto L01bd;
        case 0x01bf: goto L01bf;
        case 0x01c0: goto L01c0;
        case 0x01ca: goto L01ca;
        case 0x01cc: goto L01cc;
        case 0x01d2: goto L01d2;
        case 0x01d4: goto L01d4;
        case 0x01d8: goto L01d8;
        case 0x01da: goto L01da;
        case 0x01df: goto L01df;
        case 0x01f4: goto L01f4;
        case 0x0203: goto L0203;
        case 0x020f: goto L020f;
        case 0x0211: goto L0211;
        case 0x021a: goto L021a;
        case 0x0229: goto L0229;
        case 0x022c: goto L022c;
        case 0x022e: goto L022e;
        case 0x0231: goto L0231;
        case 0x0233: goto L0233;
        case 0x0236: goto L0236;
        default: break;
    }
    // The game's block: from the PSP to 0x40 paragraphs past the start of the stack.
    BX = SS;
    BX = add16(BX, 0x40);
    AX = ES;
    BX = sub16(BX, AX);
    AH = 0x4A;
    rt_int(0x21, AT(0x0025));

    WR16(cs(kGameDs), 0x1F41);
    WR16(cs(kGameCs), 0x1010);
    AX = 0x1F41;
    DS = AX;
    WR16(ds(kGamePsp), ES);

    // GLOAM.CFG: the joystick thresholds in one read, the four device bytes one by one.
    AX = 0x3D00;
    DX = kConfigFileName;
    rt_int(0x21, AT(0x0042));
    if (jb()) goto L007e;
    BX = AX;
    AH = 0x3F;
    CX = 8;
    DX = kJoyThresholds;
    rt_int(0x21, AT(0x0050));
    AH = 0x3F;
    CX = 1;
    DX = kMusicDevice;
    rt_int(0x21, AT(0x005A));
    AH = 0x3F;
    DX = kEffectsDevice;
    rt_int(0x21, AT(0x0064));
    AH = 0x3F;
    DX = kInputDevice;
    rt_int(0x21, AT(0x006E));
    AH = 0x3F;
    DX = kOptionalObjects;
    rt_int(0x21, AT(0x0078));
    AH = 0x3E;
    rt_int(0x21, AT(0x007C));
L007e:
    call_near(gm_01_7957, 0x0081);

    // Mode 13h, then unchained: planes apart, byte addressing, 448-pixel rows.
    AX = 0x0013;
    rt_int(0x10, AT(0x0084));
    vga_modify(0x3C4, 0x04, 0xF7, 0x04, 0x008B, 0x008D, 0x0092);  // chain-4 off, odd/even off
    vga_modify(0x3CE, 0x05, 0xEF, 0x00, 0x0098, 0x009A, 0x009D);  // host odd/even off
    vga_modify(0x3CE, 0x06, 0xFD, 0x00, 0x00A1, 0x00A3, 0x00A6);  // chain odd/even off
    DX = 0x3C4;
    AX = 0x0F02;  // map mask: all four planes
    rt_out16(DX, AX, AT(0x00AD));
    ES = 0xA000;
    DI = 0;
    AX = 0;
    CX = 0x8000;
    rt_rep_stos16(2);
    vga_modify(0x3D4, 0x14, 0xBF, 0x00, 0x00C1, 0x00C3, 0x00C6);  // doubleword addressing off
    vga_modify(0x3D4, 0x17, 0xFF, 0x40, 0x00CA, 0x00CC, 0x00CF);  // byte addressing
    DX = 0x3D4;
    AX = 0x3813;  // offset: 56 words, 112 bytes a row and plane
    rt_out16(DX, AX, AT(0x00D4));
    BX = shl16(RD16(cs(kDisplayStart)), 4);
    AL = 0x0C;
    AH = BH;
    rt_out16(DX, AX, AT(0x00E6));
    AL = 0x0D;
    AH = BL;
    rt_out16(DX, AX, AT(0x00EB));

    // Mouse: no driver when the INT 33h vector is 0 or points at an IRET.
    AX = 0x3533;
    rt_int(0x21, AT(0x00EF));
    AX = ES;
    AX = or16(AX, AX);
    if (je()) goto no_driver;
    cmp8(RD8(es(BX)), 0xCF);
    if (jne()) goto L010b;
no_driver:
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto L0109;
    ENTRY(0104);  // no mouse driver and the mouse chosen: the keyboard instead
    WR8(ds(kInputDevice), 0);
    ENTRY(0109);  // the end of the no-driver branch
    goto L011d;
    ENTRY(010b);  // a driver: reset it
    AX = xor16(AX, AX);
    ENTRY(010d);  // INT 33h with AX as found
    rt_int(0x33, AT(0x010D));
    ENTRY(010f);  // AX = the reset's answer
    AX = or16(AX, AX);
    ENTRY(0111);  // ZF = 1: the reset found no mouse
    if (je()) goto L011d;
    ENTRY(0113);  // the mouse answered: pointer figure on
    WR8(ds(kMousePresent), 1);
    ENTRY(0118);  // mouse_present set: the pointer figure on
    WR8(ds(kPointerState), 1);
L011d:
    AH = 0x3B;
    DX = kGameDirName;
    rt_int(0x21, AT(0x0122));
    call_near(gm_01_8c26, 0x0127);
    AX = 0x0305;  // slowest key repeat
    BX = 0x031F;
    ENTRY(012d);  // INT 16h with AX and BX as found
    rt_int(0x16, AT(0x012D));
    ENTRY(012f);  // the repeat rate set: the keyboard handler's install next
    call_near(gm_01_6a4e, 0x0132);

    // Sound devices; a device whose set-up fails is switched off.
    cmp8(RD8(ds(kEffectsDevice)), 1);
    if (jne()) goto L013c;
    call_near(gm_01_7a61, 0x013C);
L013c:
    cmp8(RD8(ds(kMusicDevice)), 2);
    if (jne()) goto L014d;
    call_near(gm_01_8f4f, 0x0146);
    if (jae()) goto L014d;
    ENTRY(0148);  // the AdLib set-up failed
    WR8(ds(kMusicDevice), 0);
L014d:
    cmp8(RD8(ds(kEffectsDevice)), 3);
    if (jne()) goto L015e;
    call_near(gm_01_8073, 0x0157);
    if (jae()) goto L015e;
    WR8(ds(kEffectsDevice), 0);
L015e:
    cmp8(RD8(ds(kMusicDevice)), 4);
    if (je()) goto mpu;
    cmp8(RD8(ds(kEffectsDevice)), 4);
    if (jne()) goto L0189;
mpu:
    call_near(gm_01_7b2e, 0x016F);
    if (jae()) goto L0189;
    cmp8(RD8(ds(kMusicDevice)), 4);
    ENTRY(0176);  // the MPU-401 set-up failed; ZF = 1: it was the music device
    if (jne()) goto mpu_effects;
    WR8(ds(kMusicDevice), 0);
mpu_effects:
    cmp8(RD8(ds(kEffectsDevice)), 4);
    if (jne()) goto L0189;
    WR8(ds(kEffectsDevice), 0);
L0189:
    // The timer handler in front of the joystick link.
    push16(DS);
    AX = 0x3508;
    rt_int(0x21, AT(0x018D));
    WR16(cs(kOldInt8), BX);
    WR16(cs(kOldInt8 + 2), ES);
    DS = RD16(cs(kGameCs));
    AX = 0x2508;
    DX = 0x0238;
    rt_int(0x21, AT(0x01A4));
    // PIT channel 0: mode 3, divisor 0x4250 (70.29 Hz).
    AL = 0x36;
    rt_out8(0x43, AL, AT(0x01A8));
    ENTRY(01ac);  // the second delay jump after the mode byte
    ENTRY(01ae);  // the divisor's low byte next
    AX = 0x4250;
    rt_out8(0x40, AL, AT(0x01B1));
    ENTRY(01b5);  // the second delay jump after the low byte
    ENTRY(01b7);  // the high byte from AH
    AL = AH;
    rt_out8(0x40, AL, AT(0x01B9));
    ENTRY(01bd);  // the second delay jump after the high byte
    ENTRY(01bf);  // the divisor written; DS on the stack
    DS = pop16();
    ENTRY(01c0);  // the main routine; it returns when the player quits
    call_near(gm_01_0276, 0x01C3);

    // 1:01C3 shutdown: timer rate, timer handler, sound, keyboard, repeat rate, joystick link,
    // directory, text mode, exit.
    push16(DS);
    AL = 0x36;
    rt_out8(0x43, AL, AT(0x01C6));
    ENTRY(01ca);  // the second delay jump after the mode byte
    ENTRY(01cc);  // divisor 0 (65536)
    AL = 0;
    rt_out8(0x40, AL, AT(0x01CE));
    ENTRY(01d2);  // the second delay jump after the low byte
    ENTRY(01d4);  // the high divisor byte from AL
    rt_out8(0x40, AL, AT(0x01D4));
    ENTRY(01d8);  // the second delay jump after the high byte
    ENTRY(01da);  // the timer at 18.2 Hz again: the old INT 8 vector next
    DX = RD16(cs(kOldInt8));
    DS = RD16(cs(kOldInt8 + 2));
    ENTRY(01df);  // INT 8 := DS:DX
    AX = 0x2508;
    rt_int(0x21, AT(0x01E2));
    DS = pop16();
    cmp8(RD8(ds(kEffectsDevice)), 1);
    if (jne()) goto L01ef;
    call_near(gm_01_7a61, 0x01EF);
L01ef:
    cmp8(RD8(ds(kMusicDevice)), 2);
    ENTRY(01f4);  // ZF = 1: the AdLib driver silences the music
    if (jne()) goto L01f9;
    call_near(gm_01_8f4f, 0x01F9);
L01f9:
    cmp8(RD8(ds(kEffectsDevice)), 3);
    if (jne()) goto L0203;
    call_near(gm_01_82ac, 0x0203);
    ENTRY(0203);  // the Sound Blaster stopped or not chosen: MIDI next
    cmp8(RD8(ds(kMusicDevice)), 4);
    if (je()) goto L0211;
    cmp8(RD8(ds(kEffectsDevice)), 4);
    ENTRY(020f);  // ZF = 1: MIDI is stopped
    if (jne()) goto L0214;
    ENTRY(0211);  // an MPU-401 chosen: stop its music
    call_near(gm_01_7cf3, 0x0214);
L0214:
    call_near(gm_01_6a77, 0x0217);
    AX = 0x0305;
    ENTRY(021a);  // the standard repeat rate with AX as found
    BX = 0x000F;
    rt_int(0x16, AT(0x021D));
    call_near(gm_01_8c44, 0x0222);
    AX = 0x1F41;
    DS = AX;
    AH = 0x3B;
    ENTRY(0229);  // the exit directory, with AX and DS as found
    DX = kExitDirName;
    ENTRY(022c);  // INT 21h with AH = 3Bh and DS:DX as found
    rt_int(0x21, AT(0x022C));
    ENTRY(022e);  // the directory changed: text mode next
    AX = 0x0003;
    ENTRY(0231);  // INT 10h with AX as found
    rt_int(0x10, AT(0x0231));
    ENTRY(0233);  // text mode set: the exit next
    AX = 0x4C00;
    ENTRY(0236);  // INT 21h with AX as found: the end of the program
    rt_int(0x21, AT(0x0236));
}
void gm_01_001a() { start_up(0x001a); }
void gm_01_0104() { start_up(0x0104); }
void gm_01_0109() { start_up(0x0109); }
void gm_01_010b() { start_up(0x010b); }
void gm_01_010d() { start_up(0x010d); }
void gm_01_010f() { start_up(0x010f); }
void gm_01_0111() { start_up(0x0111); }
void gm_01_0113() { start_up(0x0113); }
void gm_01_0118() { start_up(0x0118); }
void gm_01_012d() { start_up(0x012d); }
void gm_01_012f() { start_up(0x012f); }
void gm_01_0148() { start_up(0x0148); }
void gm_01_0176() { start_up(0x0176); }
void gm_01_01ac() { start_up(0x01ac); }
void gm_01_01ae() { start_up(0x01ae); }
void gm_01_01b5() { start_up(0x01b5); }
void gm_01_01b7() { start_up(0x01b7); }
void gm_01_01bd() { start_up(0x01bd); }
void gm_01_01bf() { start_up(0x01bf); }
void gm_01_01c0() { start_up(0x01c0); }
void gm_01_01ca() { start_up(0x01ca); }
void gm_01_01cc() { start_up(0x01cc); }
void gm_01_01d2() { start_up(0x01d2); }
void gm_01_01d4() { start_up(0x01d4); }
void gm_01_01d8() { start_up(0x01d8); }
void gm_01_01da() { start_up(0x01da); }
void gm_01_01df() { start_up(0x01df); }
void gm_01_01f4() { start_up(0x01f4); }
void gm_01_0203() { start_up(0x0203); }
void gm_01_020f() { start_up(0x020f); }
void gm_01_0211() { start_up(0x0211); }
void gm_01_021a() { start_up(0x021a); }
void gm_01_0229() { start_up(0x0229); }
void gm_01_022c() { start_up(0x022c); }
void gm_01_022e() { start_up(0x022e); }
void gm_01_0231() { start_up(0x0231); }
void gm_01_0233() { start_up(0x0233); }
void gm_01_0236() { start_up(0x0236); }

// 1:0238 timer interrupt handler (INT 8, 70.29 Hz): speaker effect and AdLib music ticks,
// `timer_ticks` + 1, and on 16976 of every 65536 runs the previous INT 8 owner
static void timer_irq(u16 entry) {
    switch (entry) {
        case 0x023a: goto L023a;
        case 0x023b: goto L023b;
        case 0x0240: goto L0240;
        case 0x0245: goto L0245;
        case 0x0247: goto L0247;
        case 0x024a: goto L024a;
        case 0x025a: goto L025a;
        case 0x0269: goto L0269;
        case 0x026e: goto L026e;
        default: break;
    }
    // 1:0238 is a one-byte instruction without effect.
    push16(AX);
    ENTRY(023a);  // AX pushed
    push16(DS);
    ENTRY(023b);  // AX and DS pushed
    DS = RD16(cs(kGameDs));
    ENTRY(0240);  // DS = the game data segment, AX and DS pushed
    cmp8(RD8(ds(kEffectsDevice)), 1);
    ENTRY(0245);  // ZF = 1: the PC speaker effect steps
    if (jne()) goto L024a;
    ENTRY(0247);  // the PC speaker chosen: its effect steps
    call_near(gm_01_7ac6, 0x024A);
    ENTRY(024a);  // the speaker done: the AdLib music tick next
    cmp8(RD8(ds(kMusicDevice)), 2);
    if (jne()) goto L0254;
    call_near(gm_01_8dfe, 0x0254);
L0254:
    DS = pop16();
    WR8(cs(kTimerTicks), inc8(RD8(cs(kTimerTicks))));
    ENTRY(025a);  // DS popped, AX still on the stack
    WR16(cs(kTimerChainAcc), add16(RD16(cs(kTimerChainAcc)), 0x4250));
    if (jae()) goto L0269;
    AX = pop16();
    rt_jump_far(RD16(cs(kOldInt8 + 2)), RD16(cs(kOldInt8)), AT(0x0264));
    return;
    ENTRY(0269);  // AX on the stack above the interrupt frame
    AL = 0x20;
    rt_out8(0x20, AL, AT(0x026B));
    AX = pop16();
    ENTRY(026e);  // the interrupt frame on the stack
    IRET();
}
void gm_01_0238() { timer_irq(0x0238); }
void gm_01_023a() { timer_irq(0x023a); }
void gm_01_023b() { timer_irq(0x023b); }
void gm_01_0240() { timer_irq(0x0240); }
void gm_01_0245() { timer_irq(0x0245); }
void gm_01_0247() { timer_irq(0x0247); }
void gm_01_024a() { timer_irq(0x024a); }
void gm_01_025a() { timer_irq(0x025a); }
void gm_01_0269() { timer_irq(0x0269); }
void gm_01_026e() { timer_irq(0x026e); }

// 1:0276 main routine: start-up data, the banks, sample bank and title music, the two title
// pictures and the title menu, a new game or a restored one; then the frame loop from 1:06E5
static void main_routine(u16 entry) {
    switch (entry) {
        case 0x0281: goto L0281;
        case 0x028d: goto L028d;
        case 0x029d: goto L029d;
        case 0x02f0: whole_file_load(kPlayerBank, LoadResume::chunk); goto L0310;
        case 0x0300: whole_file_load(kPlayerBank, LoadResume::loop_test); goto L0310;
        case 0x0305: whole_file_load(kPlayerBank, LoadResume::rest); goto L0310;
        case 0x031f: whole_file_load(kPointerBank, LoadResume::find); goto L0386;
        case 0x0325: whole_file_load(kPointerBank, LoadResume::dta); goto L0386;
        case 0x0331: whole_file_load(kPointerBank, LoadResume::size); goto L0386;
        case 0x0339: whole_file_load(kPointerBank, LoadResume::shift); goto L0386;
        case 0x0381: whole_file_load(kPointerBank, LoadResume::close); goto L0386;
        case 0x038e: whole_file_load(kSampleBank, LoadResume::name); goto L03fe;
        case 0x0391: whole_file_load(kSampleBank, LoadResume::find_ah); goto L03fe;
        case 0x03b9: whole_file_load(kSampleBank, LoadResume::third_rcr); goto L03fe;
        case 0x03c5: whole_file_load(kSampleBank, LoadResume::store); goto L03fe;
        case 0x03c9: whole_file_load(kSampleBank, LoadResume::open); goto L03fe;
        case 0x03cc: whole_file_load(kSampleBank, LoadResume::open_int); goto L03fe;
        case 0x03ce: whole_file_load(kSampleBank, LoadResume::open_test); goto L03fe;
        case 0x03da: whole_file_load(kSampleBank, LoadResume::chunks); goto L03fe;
        case 0x03e7: whole_file_load(kSampleBank, LoadResume::chunk_test); goto L03fe;
        case 0x03fd: whole_file_load(kSampleBank, LoadResume::pop_ds); goto L03fe;
        case 0x0403: goto L0403;
        case 0x040b: whole_file_load(kTitleMusic, LoadResume::find_cx); goto L0474;
        case 0x040d: whole_file_load(kTitleMusic, LoadResume::find); goto L0474;
        case 0x0545: goto L0545;
        case 0x056c: goto L056c;
        case 0x0638: goto L0638;
        default: break;
    }
    DS = RD16(cs(kGameDs));
    call_near(gm_01_d717, 0x027E);
    call_near(gm_01_4a76, 0x0281);
    ENTRY(0281);  // DS = the game's data segment
    AH = 0x48;
    BX = 0x0191;
    rt_int(0x21, AT(0x0286));
    if (jb()) JUMP(gm_01_d598_fatal);
    ENTRY(028d);  // AX = the strip buffer just allocated
    WR16(cs(kStripBufferSeg), AX);
    AH = 0x48;
    BX = 0x0B17;
    rt_int(0x21, AT(0x0296));
    if (jb()) JUMP(gm_01_d598_fatal);
    ENTRY(029d);  // AX = the bank block just allocated
    WR16(cs(kLoadedBankSeg), AX);
    whole_file_load(kPlayerBank);
L0310:
    AX = RD16(ds(kPlayerBankSeg));
    WR16(cs(kDefaultBankSeg), AX);
    whole_file_load(kPointerBank);
L0386:
    cmp8(RD8(ds(kEffectsDevice)), 3);
    if (jne()) goto L03fe;
    whole_file_load(kSampleBank);
L03fe:
    cmp8(RD8(ds(kMusicDevice)), 4);
    ENTRY(0403);  // ZF = 1: the MPU-401 plays the title music
    if (jne()) goto L0480;
    whole_file_load(kTitleMusic);
L0474:
    WR16(ds(kMidiTrack0), 0);
    SI = kTitleMidiStart;
    call_near(gm_01_7d6a, 0x0480);
L0480:
    cmp8(RD8(ds(kMusicDevice)), 2);
    if (jne()) goto L048d;
    AX = 1;
    call_near(gm_01_8db0, 0x048D);
L048d:
    // First title. The game stores the allocation's AX without a test; a refusal would make the
    // error code the picture's segment and the reads overwrite the interrupt table, so it takes
    // the fatal-error exit as the other fixed allocations do.
    AH = 0x48;
    BX = 0x0FA1;
    rt_int(0x21, AT(0x0492));
    if (jb()) {
        host_log_once(AT(0x0492), "title picture buffer: DOS refused 0fa1 paragraphs (1:0492)");
        JUMP(gm_01_d598_fatal);
    }
    WR16(cs(kPictureBufferSeg), AX);
    AX = 0x3D00;
    DX = kTitle1PaletteName;
    rt_int(0x21, AT(0x049E));
    BX = AX;
    AH = 0x3F;
    CX = 0x0300;
    DX = kPalette;
    rt_int(0x21, AT(0x04AA));
    AH = 0x3E;
    rt_int(0x21, AT(0x04AE));
    AX = 0x3D00;
    DX = kTitle1PictureName;
    rt_int(0x21, AT(0x04B6));
    BX = AX;
    CX = 0xFA00;
    DS = RD16(cs(kPictureBufferSeg));
    AH = 0x3F;
    DX = 0;
    rt_int(0x21, AT(0x04C6));
    AH = 0x3E;
    rt_int(0x21, AT(0x04CA));
    ES = RD16(cs(kPictureBufferSeg));
    call_near(gm_01_64e0, 0x04D4);
    DS = RD16(cs(kPictureBufferSeg));
    ES = RD16(cs(kDrawPage));
    DI = 0;
    AX = 0x0140;
    BX = 0x00C8;
    CX = 0x01C0;
    call_near(gm_01_7636, 0x04EC);
    DX = 0x3D4;
    BX = shl16(RD16(cs(kDrawPage)), 4);
    AL = 0x0C;
    AH = BH;
    rt_out16(DX, AX, AT(0x0500));
    AL = 0x0D;
    AH = BL;
    rt_out16(DX, AX, AT(0x0505));
    DS = RD16(cs(kGameDs));
    AL = 0;
    CX = 0x0100;
    SI = kPalette;
    call_near(gm_01_787e, 0x0516);

    // The title wait: one pass per retrace, at most 2100 of them.
    WR8(ds(kKeyLast), 0xFF);
    CX = 0x0834;
L051e:
    push16(AX);
    push16(DX);
    DX = 0x3DA;
    AL = rt_in8(DX, AT(0x0523));
    test8(AL, 8);
    if (jne()) {
        for (;;) {  // the end of the retrace under way
            AL = rt_in8(DX, AT(0x0528));
            test8(AL, 8);
            if (je()) break;
            POLL();
        }
    }
    for (;;) {  // the start of the next one
        AL = rt_in8(DX, AT(0x052D));
        test8(AL, 8);
        if (jne()) break;
        POLL();
    }
    DX = pop16();
    AX = pop16();
    // The mouse and joystick reads change CX; the pass count is kept across them, so the wait
    // ends after at most 2100 passes in every input mode.
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto L0545;
    push16(CX);
    call_near(gm_01_6adc, 0x053F);
    CX = pop16();
    test8(BL, BL);
    if (jne()) goto L055b;
    goto L0554;
    ENTRY(0545);  // DS = the game's data segment, CX = the passes left
    cmp8(RD8(ds(kInputDevice)), 2);
    if (jne()) goto L0554;
    push16(CX);
    call_near(gm_01_8c98, 0x0550);
    CX = pop16();
    test8(BL, BL);
    if (jne()) goto L055b;
L0554:
    cmp8(RD8(ds(kKeyLast)), 0xFF);
    if (jne()) goto L055b;
    if (loop()) {
        POLL();
        goto L051e;
    }
L055b:
    WR8(ds(kKeyLast), 0xFF);
    AX = 0x0020;
    BX = 0x0100;
    SI = kPalette;
    call_near(gm_01_77e4, 0x056C);

    ENTRY(056c);  // second title: the draw page cleared while the screen is black
    ES = RD16(cs(kDrawPage));
    DI = 0;
    AX = 0x0140;
    BX = 0x00C8;
    CX = 0x01C0;
    call_near(gm_01_7714, 0x057F);
    DS = RD16(cs(kGameDs));
    AX = 0x3D00;
    DX = kTitle2PaletteName;
    rt_int(0x21, AT(0x058A));
    BX = AX;
    AH = 0x3F;
    CX = 0x0300;
    DX = kPalette;
    rt_int(0x21, AT(0x0596));
    AH = 0x3E;
    rt_int(0x21, AT(0x059A));
    AX = 0x3D00;
    DX = kTitle2PictureName;
    rt_int(0x21, AT(0x05A2));
    BX = AX;
    CX = 0xFA00;
    DS = RD16(cs(kPictureBufferSeg));
    AH = 0x3F;
    DX = 0;
    rt_int(0x21, AT(0x05B2));
    AH = 0x3E;
    rt_int(0x21, AT(0x05B6));
    ES = RD16(cs(kPictureBufferSeg));
    call_near(gm_01_64e0, 0x05C0);
    DS = RD16(cs(kPictureBufferSeg));
    ES = RD16(cs(kDrawPage));
    DI = 0;
    AX = 0x0140;
    BX = 0x00C8;
    CX = 0x01C0;
    call_near(gm_01_7636, 0x05D8);
    ES = RD16(cs(kPictureBufferSeg));
    AH = 0x49;
    rt_int(0x21, AT(0x05DF));
    BX = shl16(RD16(cs(kDrawPage)), 4);
    DX = 0x3D4;
    AL = 0x0C;
    AH = BH;
    rt_out16(DX, AX, AT(0x05F5));
    AL = 0x0D;
    AH = BL;
    rt_out16(DX, AX, AT(0x05FA));
    WR16(cs(kDrawPage), xor16(RD16(cs(kDrawPage)), 0x0586));
    DS = RD16(cs(kGameDs));
    SI = kPalette;
    CX = 0x0100;
    AL = 0;
    call_near(gm_01_787e, 0x0612);
    WR8(ds(kKeyLast), 0xFF);
    WR8(cs(kRecordDirty), 0);

    // The title menu: left click, joystick button 1 or a key but Esc starts a new game; right
    // click, joystick button 2 or Esc opens the restore panel.
L061d:
    AX = 0x1F41;
    DS = AX;
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto L0638;
    call_near(gm_01_6adc, 0x062C);
    test8(BL, 1);
    if (jne()) goto L0671;
    test8(BL, 2);
    if (jne()) goto L0664;
    goto menu_key;
    ENTRY(0638);  // DS = the game's data segment
    cmp8(RD8(ds(kInputDevice)), 2);
    if (jne()) goto menu_key;
    call_near(gm_01_8c98, 0x0642);
    test8(BL, 1);
    if (jne()) goto L0671;
    test8(BL, 2);
    if (jne()) goto L0664;
menu_key:
    cmp8(RD8(ds(kKeyLast)), 0xFF);
    if (je()) {
        POLL();
        goto L061d;
    }
    AL = RD8(ds(kKeyLast));
    AH = 0;
    BX = AX;
    WR8(ds(kKeyDown + BX), 0);  // the key is taken
    cmp16(BX, 1);
    if (jne()) goto L0671;
L0664:  // restore a saved game
    call_near(gm_01_e19f, 0x0667);
    WR8(cs(kRecordDirty), 1);
    AX = or16(AX, AX);
    if (jne()) goto L06ba;
L0671:  // new game: the intro, the sprite colours, the first room
    call_near(gm_01_28b2, 0x0674);
    DS = RD16(cs(kGameDs));
    AX = 0x3D00;
    DX = kSpritePaletteName;
    rt_int(0x21, AT(0x067F));
    BX = AX;
    AX = 0x4201;
    CX = 0;
    DX = 0x0240;
    rt_int(0x21, AT(0x068C));
    AH = 0x3F;
    CX = 0x00C0;
    DX = kSpriteColours;
    rt_int(0x21, AT(0x0696));
    AH = 0x3E;
    rt_int(0x21, AT(0x069A));
    DS = RD16(cs(kGameDs));
    AL = 0;
    CX = 0x0100;
    SI = kPalette;
    call_near(gm_01_787e, 0x06AC);
    WR8(cs(kRecordDirty), 1);
    AL = 0;
    BX = 0xFFFF;
    call_near(gm_01_4af0, 0x06BA);
L06ba:  // into play: the pointer figure is on with the mouse only
    DS = RD16(cs(kGameDs));
    WR8(ds(kPointerState), 0);
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto L06e5;
    WR8(ds(kPointerState), 1);
    WR16(ds(kPointerX), 152);
    WR16(ds(kPointerY), 92);
    CX = 152;
    DX = 92;
    call_near(gm_01_6b46, 0x06E5);
L06e5:
    // The frame loop's top: not built yet.
    rt_pending_fall(0x06e5);
}
void gm_01_0276() { main_routine(0x0276); }
void gm_01_0281() { main_routine(0x0281); }
void gm_01_028d() { main_routine(0x028d); }
void gm_01_029d() { main_routine(0x029d); }
void gm_01_02f0() { main_routine(0x02f0); }
void gm_01_0300() { main_routine(0x0300); }
void gm_01_0305() { main_routine(0x0305); }
void gm_01_031f() { main_routine(0x031f); }
void gm_01_0325() { main_routine(0x0325); }
void gm_01_0331() { main_routine(0x0331); }
void gm_01_0339() { main_routine(0x0339); }
void gm_01_0381() { main_routine(0x0381); }
void gm_01_038e() { main_routine(0x038e); }
void gm_01_0391() { main_routine(0x0391); }
void gm_01_03b9() { main_routine(0x03b9); }
void gm_01_03c5() { main_routine(0x03c5); }
void gm_01_03c9() { main_routine(0x03c9); }
void gm_01_03cc() { main_routine(0x03cc); }
void gm_01_03ce() { main_routine(0x03ce); }
void gm_01_03da() { main_routine(0x03da); }
void gm_01_03e7() { main_routine(0x03e7); }
void gm_01_03fd() { main_routine(0x03fd); }
void gm_01_0403() { main_routine(0x0403); }
void gm_01_040b() { main_routine(0x040b); }
void gm_01_040d() { main_routine(0x040d); }
void gm_01_0545() { main_routine(0x0545); }
void gm_01_056c() { main_routine(0x056c); }
void gm_01_0638() { main_routine(0x0638); }
