// Game code of the code segment's page 1:0000 to 1:0FFF, in offset order.
#include <cstdio>
#include <string>

#include "file_load.h"
#include "gm.h"
#include "host.h"  // host_log: the loads log what the game passes over in silence
#include "walking.h"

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
constexpr WholeFileLoad kDefaultBank{0x08EA, false,  kPlayerBankSeg,     false, 0x02A9, 0x02AF, 0x02D5, 0x02DF, 0x02F7,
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

namespace {

// The variables of the frame loop (the main routine from 1:06E5 on). The player's record, the
// walk and its switches are the walking code's (walking.h):
using walking::kPlayerBank, walking::kPlayerHeight, walking::kPlayerWidth, walking::kPlayerX, walking::kPlayerY;
using walking::kWalkEnabled, walking::kWalkStallCount, walking::kWalkSteps, walking::kWalkTarget;
using walking::kWalkStepX, walking::kWalkStepXFrac, walking::kWalkStepY, walking::kWalkStepYFrac;
using walking::kWalkX, walking::kWalkXFrac, walking::kWalkY, walking::kWalkYFrac;
// The others, in the data segment:
constexpr u16 kMessageBox = 0x008B;   // the P key's MessageBox
constexpr u16 kArrivalCues = 0x009C;  // ArrivalCue list: 70 entries of 10 bytes
constexpr u16 kArrivalCueCount = 70;
constexpr u16 kJoystickAllowed = 0x0AD1;
constexpr u16 kArrivalAction = 0x0AD7;  // three AnimChannel images, streams at +0, +5, +10
constexpr u16 kPassStartX = 0x0AE6;
constexpr u16 kPassStartY = 0x0AE8;
constexpr u16 kZoneTestY = 0x0AEA;  // the player's y before the pass's first zone test
constexpr u16 kPauseFlag = 0x0DFC;
constexpr u16 kPanelMarkStream = 0x1A2E;  // the CommandStream a marked pointer figure runs
constexpr u16 kPointerFrame = 0x2C0B;
constexpr u16 kPointerStream = 0x2C1A;   // pointer_object channel 0: stream, index, countdown, period
constexpr u16 kPointerBankSeg = 0x2C29;  // pointer_object bank_segment
constexpr u16 kPlayerChannels = 0x2C3B;  // the player's three AnimChannels, 15 bytes
constexpr u16 kPlayerYStream = 0x2C45;   // the stream word of the player's channel 2
constexpr u16 kScrollX = 0x3591;
constexpr u16 kPanelEnabled = 0x3595;
constexpr u16 kZonesEnabled = 0x3596;
constexpr u16 kXHistory = 0x35B3;     // the player's x of the last ten passes, newest first
constexpr u16 kPendingExit = 0x9975;  // 0xFF: no exit posted
// In the code segment:
constexpr u16 kLastFreedSeg = 0x0014;  // the twelfth block the quit path frees
constexpr u16 kNudgeArmed = 0x0BF6;    // 1 while the pass may still nudge the player

// Scan codes the loop reads as [BX + code] with BX = key_down.
constexpr u8 kScanEsc = 0x01, kScanP = 0x19, kScanCtrl = 0x1D, kScanS = 0x1F, kScanJ = 0x24, kScanK = 0x25;
constexpr u8 kScanC = 0x2E, kScanM = 0x32, kScanSpace = 0x39;
constexpr u8 kScanUp = 0x48, kScanLeft = 0x4B, kScanRight = 0x4D, kScanDown = 0x50;

// Words of the data segment at offsets that come from game data (a Waypoint, a cue's record):
// both bytes wrap inside the segment.
u16 data_word(u16 off) { return static_cast<u16>(RD8(ds(off)) | RD8(ds(off + 1)) << 8); }
void put_data_word(u16 off, u16 v) {
    WR8(ds(off), v);
    WR8(ds(off + 1), v >> 8);
}

// The mouse form of a panel call keeps the pointer figure on screen: its frame (in AL) and
// position are pushed before the panel ...
void panel_mouse_save() {
    AL = RD8(ds(kPointerFrame));
    push16(AX);
    push16(RD16(ds(kPointerX)));
    push16(RD16(ds(kPointerY)));
}
// ... and popped after it; the saved frame comes back only when the panel left frame 0. CX, DX
// = the figure's position, for the game pointer.
void panel_mouse_restore() {
    WR16(ds(kPointerY), pop16());
    WR16(ds(kPointerX), pop16());
    AX = pop16();
    cmp8(RD8(ds(kPointerFrame)), 0);
    if (je()) WR8(ds(kPointerFrame), AL);
    CX = RD16(ds(kPointerX));
    DX = RD16(ds(kPointerY));
}
// The keyboard form shows the figure only while the panel is open. A frame the panel left (an
// accepted or refused command) keeps it shown, its command channel on the mark stream.
void panel_keyboard_restore() {
    WR8(ds(kPointerState), 0);
    cmp8(RD8(ds(kPointerFrame)), 0);
    if (je()) return;
    WR8(ds(kPointerState), 1);
    WR16(ds(kPointerStream), kPanelMarkStream);
    WR8(ds(kPointerStream + 2), 0);     // index
    WR8(ds(kPointerStream + 3), 0x0F);  // countdown
    WR8(ds(kPointerStream + 4), 1);     // period
}

}  // namespace

// 1:0276 main routine: start-up data, the banks, sample bank and title music, the two title
// pictures and the title menu, a new game or a restored one; then the frame loop from 1:06E5,
// pass after pass, until its quit path returns at 1:0BF5
static void main_routine(u16 entry) {
    switch (entry) {
        case 0x0281: goto L0281;
        case 0x028d: goto L028d;
        case 0x029d: goto L029d;
        case 0x02f0: whole_file_load(kDefaultBank, LoadResume::chunk); goto L0310;
        case 0x0300: whole_file_load(kDefaultBank, LoadResume::loop_test); goto L0310;
        case 0x0305: whole_file_load(kDefaultBank, LoadResume::rest); goto L0310;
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
        case 0x0706: goto L0706;
        case 0x0752: goto L0752;
        case 0x0788: goto L0788;
        case 0x0834: goto L0834;
        case 0x08c2: goto L08c2;
        case 0x08df: goto L08df;
        case 0x08e2: goto L08e2;
        case 0x08ec: goto L08ec;
        case 0x090f: goto L090f;
        case 0x093b: goto L093b;
        case 0x099a: goto L099a;
        case 0x09a5: goto L09a5;
        case 0x09b5: goto L09b5;
        case 0x09c9: goto L09c9;
        case 0x0a54: goto L0a54;
        case 0x0a6e: goto L0a6e;
        case 0x0a78: goto L0a78;
        case 0x0a7e: goto L0a7e;
        case 0x0aa0: goto L0aa0;
        case 0x0ab4: goto L0ab4;
        case 0x0ab6: goto L0ab6;
        case 0x0ab8: goto L0ab8;
        case 0x0aba: goto L0aba;
        case 0x0ac4: goto L0ac4;
        case 0x0ac6: goto L0ac6;
        case 0x0ace: goto L0ace;
        case 0x0ad5: goto L0ad5;
        case 0x0ae1: goto L0ae1;
        case 0x0aef: goto L0aef;
        case 0x0af6: goto L0af6;
        case 0x0b1f: goto L0b1f;
        case 0x0b3a: goto L0b3a;
        case 0x0b5b: goto L0b5b;
        case 0x0b82: goto L0b82;
        case 0x0bc7: goto L0bc7;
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
    whole_file_load(kDefaultBank);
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

    // 1:06E5 the frame loop, one pass after the other until the quit path returns from the main
    // routine. DS = the game's data segment throughout; every jump back to the top polls.
L06e5:  // the top of a pass: the screen update (it waits for the pace), the pass's start position
    call_near(gm_01_ead5, 0x06E8);
    AX = RD16(ds(kPlayerX));
    WR16(ds(kPassStartX), AX);
    AX = RD16(ds(kPlayerY));
    WR16(ds(kPassStartY), AX);
    BX = kKeyDown;
    cmp8(RD8(ds(BX + kScanCtrl)), 0);
    if (je()) goto L0706;
    cmp8(RD8(ds(BX + kScanC)), 0);
    if (je()) goto L0706;
    goto L0bc7;   // Ctrl+C
    ENTRY(0706);  // BX = key_down: Esc opens the icon panel
    cmp8(RD8(ds(kPanelEnabled)), 0);
    if (je()) goto L0788;
    cmp8(RD8(ds(BX + kScanEsc)), 0);
    if (je()) goto L0788;
    WR8(ds(BX + kScanEsc), 0);
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto L0752;
    panel_mouse_save();
    WR8(ds(kPointerFrame), 0);
    call_near(gm_01_dae2, 0x0732);
    panel_mouse_restore();
    call_near(gm_01_6b46, 0x0750);
    POLL();
    goto L06e5;
    ENTRY(0752);  // the panel call of every input device but the mouse
    WR8(ds(kPointerState), 1);
    WR8(ds(kPointerFrame), 0);
    call_near(gm_01_dae2, 0x075F);
    panel_keyboard_restore();
    POLL();
    goto L06e5;

    ENTRY(0788);  // BX = key_down: the keyboard commands P, S (and Space), J, M, K
    cmp8(RD8(ds(BX + kScanP)), 0);
    if (je()) goto L0798;
    WR8(ds(BX + kScanP), 0);
    SI = kMessageBox;
    call_near(gm_01_d623, 0x0798);
L0798:
    BX = kKeyDown;  // the message box does not keep BX
    cmp8(RD8(ds(BX + kScanS)), 0);
    if (je()) goto pause_test;
pause_toggle:
    WR8(ds(kPauseFlag), neg8(RD8(ds(kPauseFlag))));
    WR8(ds(kPauseFlag), inc8(RD8(ds(kPauseFlag))));
    WR8(ds(BX + kScanS), 0);
pause_test:
    cmp8(RD8(ds(kPauseFlag)), 0);
    if (je()) goto key_j;
pause_wait:  // nothing else runs until S resumes or Space is pressed and released
    cmp8(RD8(ds(BX + kScanS)), 0);
    if (jne()) {
        POLL();
        goto pause_toggle;
    }
    cmp8(RD8(ds(BX + kScanSpace)), 0);
    if (je()) {
        POLL();
        goto pause_wait;
    }
space_held:  // one pass for each press of Space
    cmp8(RD8(ds(BX + kScanSpace)), 0);
    if (je()) goto key_j;
    POLL();
    goto space_held;
key_j:
    cmp8(RD8(ds(BX + kScanJ)), 0);
    if (je()) goto key_m;
    WR8(ds(BX + kScanJ), 0);
    cmp8(RD8(ds(kJoystickAllowed)), 1);
    if (jne()) goto key_m;
    WR8(ds(kInputDevice), 2);
    WR8(ds(kPointerState), 0);
key_m:
    cmp8(RD8(ds(BX + kScanM)), 0);
    if (je()) goto L081b;
    WR8(ds(BX + kScanM), 0);
    cmp8(RD8(ds(kMousePresent)), 0);
    if (je()) goto L081b;
    cmp8(RD8(ds(kInputDevice)), 1);
    if (je()) goto L081b;
    WR8(ds(kInputDevice), 1);
    WR8(ds(kPointerState), 1);
    WR8(ds(kPointerFrame), 0);
    WR16(ds(kPointerX), 0x0098);
    WR16(ds(kPointerY), 0x005C);
    CX = 0x0098;
    DX = 0x005C;
    call_near(gm_01_6b46, 0x081B);
L081b:
    cmp8(RD8(ds(BX + kScanK)), 0);
    if (je()) goto walk_test;
    WR8(ds(BX + kScanK), 0);
    WR8(ds(kInputDevice), 0);
    WR8(ds(kPointerState), 0);
walk_test:
    cmp8(RD8(ds(kWalkEnabled)), 0);
    ENTRY(0834);  // BX = key_down, ZF = 1 when walking is off: the arrow keys and the mouse
    if (je()) goto L0870;
    cmp8(RD8(ds(kInputDevice)), 0);
    if (jne()) goto L0870;
    SI = 0;  // the direction code: left, right, up, down from bit 3 down
    cmp8(RD8(ds(BX + kScanLeft)), 0);
    if (jne()) SI = or16(SI, 1);
    SI = shl16(SI, 1);
    cmp8(RD8(ds(BX + kScanRight)), 0);
    if (jne()) SI = or16(SI, 1);
    SI = shl16(SI, 1);
    cmp8(RD8(ds(BX + kScanUp)), 0);
    if (jne()) SI = or16(SI, 1);
    SI = shl16(SI, 1);
    cmp8(RD8(ds(BX + kScanDown)), 0);
    if (jne()) SI = or16(SI, 1);
    call_near(gm_01_0bf8, 0x0870);
L0870:
    cmp8(RD8(ds(kInputDevice)), 1);
    if (jne()) goto L08e2;
    call_near(gm_01_6adc, 0x087A);  // BX = the newly pressed buttons
    call_near(gm_01_6af7, 0x087D);  // CX, DX = the game pointer
    WR16(ds(kPointerX), CX);
    WR16(ds(kPointerY), DX);
    cmp8(RD8(ds(kPanelEnabled)), 0);
    if (je()) goto L08c2;
    test8(BL, 2);
    if (je()) goto L08c2;
    panel_mouse_save();  // a new right press: the panel, the figure's frame left as it is
    call_near(gm_01_dae2, 0x08A1);
    panel_mouse_restore();
    call_near(gm_01_6b46, 0x08BF);
    POLL();
    goto L06e5;
    ENTRY(08c2);  // BX = the new mouse buttons: a left press walks to the pointer
    test8(BL, 1);
    if (je()) goto L08df;
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (je()) goto L08df;
    call_near(gm_01_89da, 0x08D2);
    SI = RD16(ds(kWalkTarget));
    test16(SI, SI);
    if (je()) goto L08df;
    call_near(gm_01_0f5f, 0x08DD);
    ENTRY(08df);  // the jump to the walk step
    goto L096d;
    ENTRY(08e2);  // any input device but the mouse: the joystick when it is the device
    cmp8(RD8(ds(kInputDevice)), 2);
    if (jne()) goto L096d;
    ENTRY(08ec);  // the joystick read
    call_near(gm_01_8c98, 0x08EF);
    if (jb()) {  // a lost joystick, which the read never reports: keyboard control
        WR8(ds(kInputDevice), 0);
        CX = xor16(CX, CX);
        DX = xor16(DX, DX);
    }
    cmp8(RD8(ds(kPanelEnabled)), 0);
    if (je()) goto L093b;
    test8(BL, BL);
    if (je()) goto L093b;
    WR8(ds(kPointerState), 1);
    WR8(ds(kPointerFrame), 0);
    ENTRY(090f);  // the joystick's panel call
    call_near(gm_01_dae2, 0x0912);
    panel_keyboard_restore();
    POLL();
    goto L06e5;
    ENTRY(093b);  // CX, DX = the stick's directions: the player's walking direction
    cmp8(RD8(ds(kWalkEnabled)), 0);
    if (je()) goto L096d;
    SI = 0;
    test16(CX, CX);
    if (js())
        SI = 8;
    else if (jne())
        SI = 4;
    test16(DX, DX);
    if (js())
        SI = or16(SI, 2);
    else if (jne())
        SI = or16(SI, 1);
    call_near(gm_01_0bf8, 0x096D);

L096d:  // the walk step: the player's 8.8 step across the walking direction
    cmp16(RD16(ds(kWalkSteps)), 0);
    if (je()) goto L099a;
    AX = RD16(ds(kWalkStepXFrac));
    WR16(ds(kWalkXFrac), add16(RD16(ds(kWalkXFrac)), AX));
    AX = RD16(ds(kWalkStepX));
    WR16(ds(kPlayerX), adc16(RD16(ds(kPlayerX)), AX));
    AX = RD16(ds(kWalkStepYFrac));
    WR16(ds(kWalkYFrac), add16(RD16(ds(kWalkYFrac)), AX));
    AX = RD16(ds(kWalkStepY));
    WR16(ds(kPlayerY), adc16(RD16(ds(kPlayerY)), AX));
    WR16(ds(kWalkSteps), sub16(RD16(ds(kWalkSteps)), 1));
    if (jne()) goto L0a59;
    ENTRY(099a);  // the leg is done (or none runs): the walk target
    SI = RD16(ds(kWalkTarget));
    test16(SI, SI);
    if (je()) goto L0a59;
    ENTRY(09a5);  // SI = the Waypoint reached: the next one, if any
    SI = data_word(SI);
    test16(SI, SI);
    if (je()) goto L09b5;
    WR16(ds(kWalkTarget), SI);
    call_near(gm_01_0f5f, 0x09B2);
    goto L0a59;
    ENTRY(09b5);  // the end of the Waypoint chain
    SI = RD16(ds(kWalkTarget));
    WR16(ds(kWalkTarget), 0);
    cmp16(RD16(ds(kArrivalAction)), 0);
    if (jne()) goto L09c9;
    goto L0a54;
    ENTRY(09c9);  // SI = the last Waypoint, DF = 0: the arrival, its action and its cues
    AX = shr16(RD16(ds(kPlayerWidth)), 1);
    AX = dec16(AX);
    AX = neg16(AX);
    AX = add16(AX, data_word(SI + 2));
    WR16(ds(kPlayerX), AX);
    AX = data_word(SI + 4);
    AX = sub16(AX, RD16(ds(kPlayerHeight)));
    AX = inc16(AX);
    WR16(ds(kPlayerY), AX);
    AX = DS;
    ES = AX;
    CX = 0x000F;
    SI = kArrivalAction;
    DI = kPlayerChannels;
    rt_rep_movs16(1, cpu.sbase[SR_DS]);
    WR16(ds(kArrivalAction), 0);
    WR16(ds(kArrivalAction + 5), 0);
    WR16(ds(kArrivalAction + 10), 0);
    SI = kArrivalCues;
    CX = kArrivalCueCount;
arrival_cue:  // a cue's record word names the record whose channels it starts
    BX = RD16(ds(SI));
    WR16(ds(SI), 0);
    test16(BX, BX);
    if (je()) goto L0a59;
    DX = RD16(ds(SI + 2));  // countdown and period
    for (u16 k = 0; k < 3; ++k) {
        AX = RD16(ds(SI + 4 + 2 * k));
        WR16(ds(SI + 4 + 2 * k), 0);
        test16(AX, AX);
        if (je()) continue;
        put_data_word(static_cast<u16>(BX + 16 + 5 * k), AX);
        WR8(ds(BX + 18 + 5 * k), 0);
        put_data_word(static_cast<u16>(BX + 19 + 5 * k), DX);
    }
    SI = add16(SI, 10);
    if (loop()) {
        POLL();
        goto arrival_cue;
    }
    goto L0a59;

    ENTRY(0a54);  // the end of a walk without an arrival action: the player stands
    SI = xor16(SI, SI);
    call_near(gm_01_0bf8, 0x0A59);
L0a59:  // the object tick, then an exit that a script posted
    call_near(gm_01_83de, 0x0A5C);
    cmp8(RD8(ds(kPendingExit)), 0xFF);
    if (je()) goto L0a6e;
    BL = RD8(ds(kPendingExit));
    WR8(ds(kPendingExit), 0xFF);
    goto L0ae5;
    ENTRY(0a6e);  // the zones, when they are on
    cmp8(RD8(ds(kZonesEnabled)), 0);
    if (jne()) goto L0a78;
    goto L0ba6;
    ENTRY(0a78);  // the y the restore puts back
    AX = RD16(ds(kPlayerY));
    WR16(ds(kZoneTestY), AX);
    ENTRY(0a7e);  // one nudge a pass
    WR8(cs(kNudgeArmed), 1);
L0a84:  // the player's foot box in world coordinates (each test of the pass starts here)
    AX = RD16(ds(kPlayerX));
    AX = add16(AX, RD16(ds(kScrollX)));
    CX = AX;
    CX = add16(CX, RD16(ds(kPlayerWidth)));
    CX = dec16(CX);
    BX = RD16(ds(kPlayerY));
    BX = add16(BX, RD16(ds(kPlayerHeight)));
    DX = BX;
    ENTRY(0aa0);  // AX, CX the box's sides without the inset, BX = DX = y + height
    DX = dec16(DX);
    SI = 6;
    DI = 4;
    cmp8(RD8(ds(kPlayerBank)), 0x14);
    if (jne()) goto L0ab4;
    SI = 3;
    DI = 2;
    ENTRY(0ab4);  // SI the side inset, DI the box's height
    AX = add16(AX, SI);
    ENTRY(0ab6);  // AX = the left edge
    CX = sub16(CX, SI);
    ENTRY(0ab8);  // AX, CX = the left and right edges
    BX = sub16(BX, DI);
    ENTRY(0aba);  // AX, BX, CX, DX = left, top, right, bottom: the zone test
    call_near(gm_01_254a, 0x0ABD);
    test16(AX, AX);
    if (jne()) goto L0ac4;
    goto L0b82;
    ENTRY(0ac4);  // AX, BL = the zone test's outcome and id: an event zone
    test8(AL, 8);
    ENTRY(0ac6);  // ZF = 0 for an event zone
    if (je()) goto L0ace;
    call_near(gm_01_53b4, 0x0ACB);
    goto L0ba0;
    ENTRY(0ace);  // AX, BL: the end zone fades out and quits
    test8(AL, 4);
    if (je()) goto L0ae1;
    AX = 0x0020;
    ENTRY(0ad5);  // AX = the fade's steps
    BX = 0x0100;
    SI = kPalette;
    call_near(gm_01_77e4, 0x0ADE);
    goto L0bc7;
    ENTRY(0ae1);  // AX, BL: an exit zone enters the room behind exit BL
    test8(AL, 2);
    if (je()) goto L0aef;
L0ae5:  // BL = the exit number: the room change, then the next pass
    BH = 0;
    AL = 0;
    call_near(gm_01_4af0, 0x0AEC);
    POLL();
    goto L06e5;
    ENTRY(0aef);  // AX, BL: a blocking zone
    test8(AL, 1);
    if (jne()) goto L0af6;
    goto L0b82;
    ENTRY(0af6);  // BL = zone_hit_id: ids 1 and 2 nudge the player down or up, once a pass
    cmp8(RD8(cs(kNudgeArmed)), 0);
    if (je()) goto L0b3a;
    WR8(cs(kNudgeArmed), 0);
    cmp8(BL, 1);
    if (jne()) goto L0b1f;
    cmp16(RD16(ds(kPlayerYStream)), 0);
    if (jne()) goto L0b3a;
    WR16(ds(kZoneTestY), inc16(RD16(ds(kZoneTestY))));
    WR16(ds(kPassStartY), inc16(RD16(ds(kPassStartY))));
    WR16(ds(kPlayerY), inc16(RD16(ds(kPlayerY))));
    POLL();
    goto L0a84;
    ENTRY(0b1f);  // BL = zone_hit_id
    cmp8(BL, 2);
    if (jne()) goto L0b3a;
    cmp16(RD16(ds(kPlayerYStream)), 0);
    if (jne()) goto L0b3a;
    WR16(ds(kZoneTestY), dec16(RD16(ds(kZoneTestY))));
    WR16(ds(kPassStartY), dec16(RD16(ds(kPassStartY))));
    WR16(ds(kPlayerY), dec16(RD16(ds(kPlayerY))));
    POLL();
    goto L0a84;
    ENTRY(0b3a);  // still blocked: the pass's vertical movement taken back first
    AX = RD16(ds(kPassStartY));
    cmp16(AX, RD16(ds(kPlayerY)));
    if (je()) goto L0b5b;
    WR16(ds(kWalkY), AX);
    WR16(ds(kWalkYFrac), 0);
    WR16(ds(kPlayerY), AX);
    AX = RD16(ds(kPassStartX));
    cmp16(AX, RD16(ds(kPlayerX)));
    if (je()) goto L0b82;
    POLL();
    goto L0a84;
    ENTRY(0b5b);  // y at its start: the horizontal movement taken back, the vertical put again
    AX = RD16(ds(kPassStartX));
    cmp16(AX, RD16(ds(kPlayerX)));
    if (je()) goto L0b82;
    WR16(ds(kWalkX), AX);
    WR16(ds(kWalkXFrac), 0);
    WR16(ds(kPlayerX), AX);
    AX = RD16(ds(kZoneTestY));
    WR16(ds(kWalkY), AX);
    WR16(ds(kWalkYFrac), 0);
    WR16(ds(kPlayerY), AX);
    POLL();
    goto L0a84;

    ENTRY(0b82);  // the end of the pass: a leg that stood still two passes in a row ends
    AX = RD16(ds(kPassStartX));
    cmp16(AX, RD16(ds(kPlayerX)));
    if (jne()) goto L0ba0;
    AX = RD16(ds(kPassStartY));
    cmp16(AX, RD16(ds(kPlayerY)));
    if (jne()) goto L0ba0;
    WR16(ds(kWalkStallCount), dec16(RD16(ds(kWalkStallCount))));
    if (jg()) goto L0ba6;
    WR16(ds(kWalkSteps), 0);
L0ba0:
    WR16(ds(kWalkStallCount), 2);
L0ba6:  // the x history shifted by a word, the player's x as its newest; the object update
    DS = RD16(cs(kGameDs));
    ES = RD16(cs(kGameDs));
    cpu.df = 1;
    CX = 9;
    SI = kXHistory + 16;
    DI = kXHistory + 18;
    rt_rep_movs16(2, cpu.sbase[SR_DS]);
    AX = RD16(ds(kPlayerX));
    stosw();
    cpu.df = 0;
    call_near(gm_01_10ec, 0x0BC4);
    POLL();
    goto L06e5;

    ENTRY(0bc7);  // the quit path: the game's blocks freed, then the return to the shutdown
    DS = RD16(cs(kGameDs));
    call_near(gm_01_525f, 0x0BCF);  // the room's blocks
    call_near(gm_01_d855, 0x0BD2);  // the start-up loader's
    ES = RD16(ds(kPointerBankSeg));
    AH = 0x49;
    rt_int(0x21, AT(0x0BD8));
    ES = RD16(cs(kDefaultBankSeg));
    AH = 0x49;
    rt_int(0x21, AT(0x0BE1));
    ES = RD16(cs(kLoadedBankSeg));
    AH = 0x49;
    rt_int(0x21, AT(0x0BEA));
    ES = RD16(cs(kLastFreedSeg));
    AH = 0x49;
    rt_int(0x21, AT(0x0BF3));
    RET();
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
void gm_01_0706() { main_routine(0x0706); }
void gm_01_0752() { main_routine(0x0752); }
void gm_01_0788() { main_routine(0x0788); }
void gm_01_0834() { main_routine(0x0834); }
void gm_01_08c2() { main_routine(0x08c2); }
void gm_01_08df() { main_routine(0x08df); }
void gm_01_08e2() { main_routine(0x08e2); }
void gm_01_08ec() { main_routine(0x08ec); }
void gm_01_090f() { main_routine(0x090f); }
void gm_01_093b() { main_routine(0x093b); }
void gm_01_099a() { main_routine(0x099a); }
void gm_01_09a5() { main_routine(0x09a5); }
void gm_01_09b5() { main_routine(0x09b5); }
void gm_01_09c9() { main_routine(0x09c9); }
void gm_01_0a54() { main_routine(0x0a54); }
void gm_01_0a6e() { main_routine(0x0a6e); }
void gm_01_0a78() { main_routine(0x0a78); }
void gm_01_0a7e() { main_routine(0x0a7e); }
void gm_01_0aa0() { main_routine(0x0aa0); }
void gm_01_0ab4() { main_routine(0x0ab4); }
void gm_01_0ab6() { main_routine(0x0ab6); }
void gm_01_0ab8() { main_routine(0x0ab8); }
void gm_01_0aba() { main_routine(0x0aba); }
void gm_01_0ac4() { main_routine(0x0ac4); }
void gm_01_0ac6() { main_routine(0x0ac6); }
void gm_01_0ace() { main_routine(0x0ace); }
void gm_01_0ad5() { main_routine(0x0ad5); }
void gm_01_0ae1() { main_routine(0x0ae1); }
void gm_01_0aef() { main_routine(0x0aef); }
void gm_01_0af6() { main_routine(0x0af6); }
void gm_01_0b1f() { main_routine(0x0b1f); }
void gm_01_0b3a() { main_routine(0x0b3a); }
void gm_01_0b5b() { main_routine(0x0b5b); }
void gm_01_0b82() { main_routine(0x0b82); }
void gm_01_0bc7() { main_routine(0x0bc7); }

// ---------------------------------------------------------------------------------------------
// 1:0BF8 to 1:0FFF: the player's direction animations and the walk set-up. A `direction_mask`
// (bit 0 down, 1 up, 2 right, 3 left) picks a handler from one of two 16-word tables of the
// code segment, `room_bank_anim_table` (room 36 in the room's own bank) or `walk_anim_table`;
// the handler sets the stream words of the player's channels. The walk set-up gives one leg of
// a walk its step count and the 8.8 step of the minor axis and starts the dominant axis's walk.

namespace walking {

constexpr u16 kRoomBankAnimTable = 0x0C13;  // CS: 16 handler offsets by mask
constexpr u16 kWalkAnimTable = 0x0D14;      // CS: 16 handler offsets by mask

// The room-bank set's motion streams: two x streams, y down, y up, y with an x stream.
constexpr u16 kRoomX4 = 0x0AC4, kRoomX2 = 0x0AC2, kRoomDown = 0x0AC6, kRoomUp = 0x0AC9, kRoomLevel = 0x0ACC;

// The player-bank families' streams: command streams for the same and the other facing, the
// x and y motion streams and their slow forms of bank 20.
constexpr u16 kLeftOther = 0x0A97, kLeftSame = 0x0A7E, kRightOther = 0x0A8E, kRightSame = 0x0A82;
constexpr u16 kUpOther = 0x0AA9, kUpSame = 0x0A86, kDownOther = 0x0AA0, kDownSame = 0x0A8A;
constexpr u16 kLeftX = 0x0AB4, kRightX = 0x0AB2, kUpY = 0x0AB8, kDownY = 0x0AB6;
constexpr u16 kSlowLeftX = 0x0ABC, kSlowRightX = 0x0ABA, kSlowUpY = 0x0AC0, kSlowDownY = 0x0ABE;
constexpr u8 kSlowBank = 20;

// 1:0BF8 direction animation selection: SI = `direction_mask`; in room 36 with the room's own
// bank (`player_bank` 0xFE) the room-bank handlers, otherwise the player-bank handlers of
// 1:0D34 on. SI comes back doubled; AX, BX, CX, DX, BP and DI are kept.
static void direction_select(u16 entry) {
    switch (entry) {
        case 0x0c02: goto L0c02;
        case 0x0c0c: goto L0c0c;
        case 0x0c33: goto L0c33;
        case 0x0c48: goto L0c48;
        case 0x0c50: goto L0c50;
        case 0x0c60: goto L0c60;
        case 0x0c79: goto L0c79;
        case 0x0c81: goto L0c81;
        case 0x0c89: goto L0c89;
        case 0x0c99: goto L0c99;
        case 0x0cb2: goto L0cb2;
        case 0x0cba: goto L0cba;
        case 0x0ccb: goto L0ccb;
        case 0x0cd3: goto L0cd3;
        case 0x0ce4: goto L0ce4;
        case 0x0cec: goto L0cec;
        case 0x0d0d: goto L0d0d;
        default: break;
    }
    cmp16(RD16(ds(kCurrentRoom)), 36);
    if (jne()) goto L0d0d;
    ENTRY(0c02);  // the room is 36: the bank test
    cmp8(RD8(ds(kPlayerBank)), 0xFE);
    if (jne()) goto L0d0d;
    ENTRY(0c0c);  // the room-bank dispatch by the mask in SI
    SI = shl16(SI, 1);
    {
        const u16 handler = static_cast<u16>(RD16(cs(kRoomBankAnimTable + SI)));
        switch (handler) {
            case 0x0c33: goto L0c33;
            case 0x0c48: goto L0c48;
            case 0x0c50: goto L0c50;
            case 0x0c60: goto L0c60;
            case 0x0c81: goto L0c81;
            case 0x0c89: goto L0c89;
            case 0x0c99: goto L0c99;
            case 0x0cba: goto L0cba;
            case 0x0cd3: goto L0cd3;
            default: rt_jump(handler, AT(0x0C0E)); return;
        }
    }

    ENTRY(0c33);  // no movement: all three channels idle
    WR16(ds(kPlayerCh0), 0);
    WR16(ds(kPlayerCh1), 0);
    WR16(ds(kPlayerCh2), 0);
    RET();

    ENTRY(0c48);  // the first x stream alone
    WR16(ds(kPlayerCh2), kRoomLevel);
    cmp16(RD16(ds(kPlayerCh1)), kRoomX4);
    if (jne()) goto L0c79;
    RET();
    ENTRY(0c50);  // the first x stream and up
    cmp16(RD16(ds(kPlayerCh2)), kRoomUp);
    if (jne()) WR16(ds(kPlayerCh2), kRoomUp);
    cmp16(RD16(ds(kPlayerCh1)), kRoomX4);
    if (jne()) goto L0c79;
    RET();
    ENTRY(0c60);  // the first x stream and down
    cmp16(RD16(ds(kPlayerCh2)), kRoomDown);
    if (jne()) WR16(ds(kPlayerCh2), kRoomDown);
    cmp16(RD16(ds(kPlayerCh1)), kRoomX4);
    if (jne()) goto L0c79;
    RET();
    ENTRY(0c79);  // the x stream changes to the first one: set it, restart
    WR16(ds(kPlayerCh1), kRoomX4);
    goto L0cec;

    ENTRY(0c81);  // the second x stream alone
    WR16(ds(kPlayerCh2), kRoomLevel);
    cmp16(RD16(ds(kPlayerCh1)), kRoomX2);
    if (jne()) goto L0cb2;
    RET();
    ENTRY(0c89);  // the second x stream and up
    cmp16(RD16(ds(kPlayerCh2)), kRoomUp);
    if (jne()) WR16(ds(kPlayerCh2), kRoomUp);
    cmp16(RD16(ds(kPlayerCh1)), kRoomX2);
    if (jne()) goto L0cb2;
    RET();
    ENTRY(0c99);  // the second x stream and down
    cmp16(RD16(ds(kPlayerCh2)), kRoomDown);
    if (jne()) WR16(ds(kPlayerCh2), kRoomDown);
    cmp16(RD16(ds(kPlayerCh1)), kRoomX2);
    if (jne()) goto L0cb2;
    RET();
    ENTRY(0cb2);  // the x stream changes to the second one: set it, restart
    WR16(ds(kPlayerCh1), kRoomX2);
    goto L0cec;

    ENTRY(0cba);  // down
    WR16(ds(kPlayerCh1), 0);
    cmp16(RD16(ds(kPlayerCh2)), kRoomDown);
    if (jne()) goto L0ccb;
    RET();
    ENTRY(0ccb);  // the y stream changes to down: set it, restart
    WR16(ds(kPlayerCh2), kRoomDown);
    goto L0cec;
    ENTRY(0cd3);  // up
    WR16(ds(kPlayerCh1), 0);
    cmp16(RD16(ds(kPlayerCh2)), kRoomUp);
    if (jne()) goto L0ce4;
    RET();
    ENTRY(0ce4);  // the y stream changes to up: set it, restart
    WR16(ds(kPlayerCh2), kRoomUp);

    ENTRY(0cec);  // restart: both motion channels from their first byte in two ticks
    WR8(ds(kPlayerCh1 + kIndex), 0);
    WR8(ds(kPlayerCh1 + kCountdown), 2);
    WR8(ds(kPlayerCh1 + kPeriod), 2);
    WR8(ds(kPlayerCh2 + kIndex), 0);
    WR8(ds(kPlayerCh2 + kCountdown), 2);
    WR8(ds(kPlayerCh2 + kPeriod), 2);
    RET();

    ENTRY(0d0d);  // the player-bank dispatch by the mask in SI
    SI = shl16(SI, 1);
    {
        const u16 handler = static_cast<u16>(RD16(cs(kWalkAnimTable + SI)));
        switch (handler) {
            case 0x0d34: JUMP(gm_01_0d34);
            case 0x0d82: JUMP(gm_01_0d82);
            case 0x0d8a: JUMP(gm_01_0d8a);
            case 0x0d92: JUMP(gm_01_0d92);
            case 0x0dde: JUMP(gm_01_0dde);
            case 0x0de6: JUMP(gm_01_0de6);
            case 0x0dee: JUMP(gm_01_0dee);
            case 0x0e44: JUMP(gm_01_0e44);
            case 0x0e8e: JUMP(gm_01_0e8e);
            default: rt_jump(handler, AT(0x0D0F)); return;
        }
    }
}

// 1:0D34 player-bank direction animations: the stop (the standing frame of the facing, all
// channels idle) and the walks of the four families left, right, up and down (a left or right
// routine sets its y stream first); a walk that runs already in the family's direction is left
// alone, any other is restarted. Every register is kept.
static void player_walk_anim(u16 entry) {
    switch (entry) {
        case 0x0d3e: goto L0d3e;
        case 0x0d4c: goto L0d4c;
        case 0x0d5a: goto L0d5a;
        case 0x0d68: goto L0d68;
        case 0x0d82: goto L0d82;
        case 0x0d8a: goto L0d8a;
        case 0x0d92: goto L0d92;
        case 0x0da3: goto L0da3;
        case 0x0dae: goto L0dae;
        case 0x0dd0: goto L0dd0;
        case 0x0dde: goto L0dde;
        case 0x0de6: goto L0de6;
        case 0x0dee: goto L0dee;
        case 0x0dff: goto L0dff;
        case 0x0e07: goto L0e07;
        case 0x0e0a: goto L0e0a;
        case 0x0e31: goto L0e31;
        case 0x0e44: goto L0e44;
        case 0x0e4f: goto L0e4f;
        case 0x0e5a: goto L0e5a;
        case 0x0e81: goto L0e81;
        case 0x0e8e: goto L0e8e;
        case 0x0e99: goto L0e99;
        case 0x0ea4: goto L0ea4;
        case 0x0ecb: goto L0ecb;
        case 0x0ef5: goto L0ef5;
        case 0x0f0d: goto L0f0d;
        case 0x0f25: goto L0f25;
        default: break;
    }
    // Stop: nothing to do while the command channel is idle.
    cmp16(RD16(ds(kPlayerCh0)), 0);
    if (je()) RET();
    ENTRY(0d3e);  // the standing frame by the facing group: left
    cmp8(RD8(ds(kPlayerFrame)), 0x09);
    if (jae()) goto L0d4c;
    WR8(ds(kPlayerFrame), 0x00);
    goto idle;
    ENTRY(0d4c);  // up
    cmp8(RD8(ds(kPlayerFrame)), 0x12);
    if (jae()) goto L0d5a;
    WR8(ds(kPlayerFrame), 0x09);
    goto idle;
    ENTRY(0d5a);  // down (0x12 to 0x7F)
    cmp8(RD8(ds(kPlayerFrame)), 0x80);
    if (jae()) goto L0d68;
    WR8(ds(kPlayerFrame), 0x12);
    goto idle;
    ENTRY(0d68);  // right (0x80 and up)
    WR8(ds(kPlayerFrame), 0x80);
idle:
    WR16(ds(kPlayerCh0), 0);
    WR16(ds(kPlayerCh1), 0);
    WR16(ds(kPlayerCh2), 0);
    RET();

    ENTRY(0d82);  // left
    WR16(ds(kPlayerCh2), 0);
    goto left;
    ENTRY(0d8a);  // left and up
    WR16(ds(kPlayerCh2), kUpY);
    goto left;
    ENTRY(0d92);  // left and down
    WR16(ds(kPlayerCh2), kDownY);
left:
    cmp16(RD16(ds(kPlayerCh0)), kLeftOther);
    if (je()) goto L0e07;
    ENTRY(0da3);  // the left walk may run already
    cmp16(RD16(ds(kPlayerCh0)), kLeftSame);
    if (je()) goto L0e07;
    ENTRY(0dae);  // start the left walk
    WR16(ds(kPlayerCh1), kLeftX);
    cmp8(RD8(ds(kPlayerFrame)), 0x08);
    if (ja()) goto L0dd0;
    WR16(ds(kPlayerCh0), kLeftSame);
    WR8(ds(kPlayerCh1 + kCountdown), 2);
    goto slow_bank;
    ENTRY(0dd0);  // the player faces another way
    WR16(ds(kPlayerCh0), kLeftOther);
    WR8(ds(kPlayerCh1 + kCountdown), 1);
    goto slow_bank;

    ENTRY(0dde);  // right
    WR16(ds(kPlayerCh2), 0);
    goto right;
    ENTRY(0de6);  // right and up
    WR16(ds(kPlayerCh2), kUpY);
    goto right;
    ENTRY(0dee);  // right and down
    WR16(ds(kPlayerCh2), kDownY);
right:
    cmp16(RD16(ds(kPlayerCh0)), kRightOther);
    if (je()) goto L0e07;
    ENTRY(0dff);  // the right walk may run already
    cmp16(RD16(ds(kPlayerCh0)), kRightSame);
    if (jne()) goto L0e0a;
    ENTRY(0e07);  // the walk runs: nothing changes
    RET();
    ENTRY(0e0a);  // start the right walk
    WR16(ds(kPlayerCh1), kRightX);
    cmp8(RD8(ds(kPlayerFrame)), 0x80);
    if (jb()) goto L0e31;
    cmp8(RD8(ds(kPlayerFrame)), 0x88);
    if (ja()) goto L0e31;
    WR16(ds(kPlayerCh0), kRightSame);
    WR8(ds(kPlayerCh1 + kCountdown), 2);
    WR8(ds(kPlayerCh2 + kCountdown), 2);
    goto slow_bank;
    ENTRY(0e31);  // the player faces another way
    WR16(ds(kPlayerCh0), kRightOther);
    WR8(ds(kPlayerCh1 + kCountdown), 1);
    WR8(ds(kPlayerCh2 + kCountdown), 1);
    goto slow_bank;

    ENTRY(0e44);  // up
    cmp16(RD16(ds(kPlayerCh0)), kUpOther);
    if (je()) goto L0e07;
    ENTRY(0e4f);  // the up walk may run already
    cmp16(RD16(ds(kPlayerCh0)), kUpSame);
    if (je()) goto L0e07;
    ENTRY(0e5a);  // start the up walk
    WR16(ds(kPlayerCh1), 0);
    WR16(ds(kPlayerCh2), kUpY);
    cmp8(RD8(ds(kPlayerFrame)), 0x09);
    if (jb()) goto L0e81;
    cmp8(RD8(ds(kPlayerFrame)), 0x11);
    if (ja()) goto L0e81;
    WR16(ds(kPlayerCh0), kUpSame);
    WR8(ds(kPlayerCh2 + kCountdown), 2);
    goto slow_bank;
    ENTRY(0e81);  // the player faces another way
    WR16(ds(kPlayerCh0), kUpOther);
    WR8(ds(kPlayerCh2 + kCountdown), 1);
    goto slow_bank;

    ENTRY(0e8e);  // down
    cmp16(RD16(ds(kPlayerCh0)), kDownOther);
    if (je()) goto L0e07;
    ENTRY(0e99);  // the down walk may run already
    cmp16(RD16(ds(kPlayerCh0)), kDownSame);
    if (je()) goto L0e07;
    ENTRY(0ea4);  // start the down walk
    WR16(ds(kPlayerCh1), 0);
    WR16(ds(kPlayerCh2), kDownY);
    cmp8(RD8(ds(kPlayerFrame)), 0x12);
    if (jb()) goto L0ecb;
    cmp8(RD8(ds(kPlayerFrame)), 0x1A);
    if (ja()) goto L0ecb;
    WR16(ds(kPlayerCh0), kDownSame);
    WR8(ds(kPlayerCh2 + kCountdown), 2);
    goto slow_bank;
    ENTRY(0ecb);  // the player faces another way
    WR16(ds(kPlayerCh0), kDownOther);
    WR8(ds(kPlayerCh2 + kCountdown), 1);

    // Bank 20 walks slowly: the motion stream of the family's own axis is replaced.
slow_bank:
    cmp8(RD8(ds(kPlayerBank)), kSlowBank);
    if (jne()) goto restart;
    cmp16(RD16(ds(kPlayerCh0)), kLeftOther);
    if (je()) goto slow_left;
    cmp16(RD16(ds(kPlayerCh0)), kLeftSame);
    if (jne()) goto L0ef5;
slow_left:
    WR16(ds(kPlayerCh1), kSlowLeftX);
    goto restart;
    ENTRY(0ef5);  // the slow right walk, whatever the bank
    cmp16(RD16(ds(kPlayerCh0)), kRightOther);
    if (je()) goto slow_right;
    cmp16(RD16(ds(kPlayerCh0)), kRightSame);
    if (jne()) goto L0f0d;
slow_right:
    WR16(ds(kPlayerCh1), kSlowRightX);
    goto restart;
    ENTRY(0f0d);  // the slow up walk, whatever the bank
    cmp16(RD16(ds(kPlayerCh0)), kUpOther);
    if (je()) goto slow_up;
    cmp16(RD16(ds(kPlayerCh0)), kUpSame);
    if (jne()) goto L0f25;
slow_up:
    WR16(ds(kPlayerCh2), kSlowUpY);
    goto restart;
    ENTRY(0f25);  // the slow down walk, whatever the bank
    cmp16(RD16(ds(kPlayerCh0)), kDownOther);
    if (je()) goto slow_down;
    cmp16(RD16(ds(kPlayerCh0)), kDownSame);
    if (jne()) goto restart;
slow_down:
    WR16(ds(kPlayerCh2), kSlowDownY);

    // Restart: the three streams from their first byte, one step a tick; the motion
    // countdowns are those the family wrote.
restart:
    WR8(ds(kPlayerCh0 + kIndex), 0);
    WR8(ds(kPlayerCh0 + kCountdown), 1);
    WR8(ds(kPlayerCh0 + kPeriod), 1);
    WR8(ds(kPlayerCh1 + kIndex), 0);
    WR8(ds(kPlayerCh1 + kPeriod), 1);
    WR8(ds(kPlayerCh2 + kIndex), 0);
    WR8(ds(kPlayerCh2 + kPeriod), 1);
    RET();
}

// walk_steps + 1 when the player's frame lies in lo..hi (unsigned): a walk that starts in the
// facing the player has already begins to move a tick later.
static void extra_step(u8 lo, u8 hi) {
    const u8 f = static_cast<u8>(RD8(ds(kPlayerFrame)));
    if (f >= lo && f <= hi) WR16(ds(kWalkSteps), inc16(RD16(ds(kWalkSteps))));
}

// The minor axis's 8.8 step: AX = DX × 256 / `walk_steps` (signed, truncated), DX = its sign,
// CL = 8. Only a leg whose minor axis spans 32768 pixels (a damaged route or image) gives a
// quotient past 16 bits, which faults on the machine: it is clamped instead.
static void minor_step(u16 at) {
    const s32 dividend = static_cast<s16>(static_cast<u16>(DX)) * 256;
    const s32 divisor = static_cast<s16>(RD16(ds(kWalkSteps)));
    if (divisor == 0) rt_divide_error(AT(at));
    s32 q = dividend / divisor;
    if (q > 32767 || q < -32768) {
        host_log_once(AT(at), "walk leg past the 8.8 range: the step is clamped (1:%04x)", at);
        q = q > 0 ? 32767 : -32768;
    }
    AX = static_cast<u32>(q);
    cwd();
    CL = 8;
}

// 1:0F5F walk set-up: one leg from the player's foot point (x + width / 2 - 1, y + height - 1)
// to the Waypoint at DS:SI: `walk_steps`, the minor axis's 8.8 step and the dominant axis's walk
// animation through 1:0BF8 (which doubles SI). AX = the steps, or 1 when there are none; BX, CX
// and DX are kept; CF = 0. A leg of no steps writes only `walk_stall_count`.
void walk_setup(u16 entry) {
    switch (entry) {
        case 0x0fa1: goto L0fa1;
        case 0x0fac: goto L0fac;
        case 0x0fb5: goto L0fb5;
        case 0x0fb9: goto L0fb9;
        case 0x0fbc: goto L0fbc;
        case 0x0fc8: goto L0fc8;
        case 0x0fcb: goto L0fcb;
        case 0x0fce: goto L0fce;
        case 0x0fd5: goto L0fd5;
        case 0x0fe3: goto L0fe3;
        case 0x0fe8: goto L0fe8;
        case 0x0fed: goto L0fed;
        case 0x1001: goto L1001;
        case 0x1006: goto L1006;
        case 0x105d: goto L105d;
        case 0x108c: goto L108c;
        case 0x10b1: goto L10b1;
        default: break;
    }
    push16(BX);
    push16(CX);
    push16(DX);
    WR16(ds(kWalkStallCount), 2);
    // dx and dy from the foot point; A = |dx| in AX, B = |dy| in BX.
    BX = shr16(RD16(ds(kPlayerWidth)), 1);
    BX = add16(BX, RD16(ds(kPlayerX)));
    BX = dec16(BX);
    CX = sub16(RD16(ds(SI + 2)), BX);
    BX = add16(RD16(ds(kPlayerY)), RD16(ds(kPlayerHeight)));
    BX = dec16(BX);
    DX = sub16(RD16(ds(SI + 4)), BX);
    AX = CX;
    test16(AX, AX);
    if (js()) AX = neg16(AX);
    BX = DX;
    test16(BX, BX);
    if (js()) BX = neg16(BX);
    cmp16(RD16(ds(kCurrentRoom)), 36);
    if (jne()) goto L0fce;
    cmp8(RD8(ds(kPlayerBank)), 0xFE);
    if (jne()) goto L0fce;

    ENTRY(0fa1);  // room 36 in the room's bank: AX = |dx|, BX = |dy|, CX = dx, DX = dy
    cmp16(AX, BX);
    if (jl()) goto L0fb5;
    test16(AX, AX);
    if (je()) goto L0fb9;
    ENTRY(0fac);  // a level leg of AX steps
    WR16(ds(kWalkSteps), AX);
    test16(CX, CX);
    if (jge()) goto L1001;
    SI = 8;
    goto start_level;
    ENTRY(0fb5);  // a steep leg: BX = |dy|
    test16(BX, BX);
    if (jne()) goto L0fbc;
    ENTRY(0fb9);  // the return
    goto done;
    ENTRY(0fbc);  // a steep leg of 2 × BX steps
    BX = shl16(BX, 1);
    WR16(ds(kWalkSteps), BX);
    xchg(CX, DX);
    test16(CX, CX);
    if (jge()) goto L0fcb;
    ENTRY(0fc8);  // up
    SI = 2;
    goto start_steep;
    ENTRY(0fcb);  // down
    SI = 1;
    goto start_steep;

    ENTRY(0fce);  // the ordinary rules: AX = |dx|, BX = |dy|, CX = dx, DX = dy; ties are level
    cmp16(AX, BX);
    if (jl()) goto L105d;
    ENTRY(0fd5);  // a level leg: a pass for about four pixels of x (two in bank 20)
    cmp8(RD8(ds(kPlayerBank)), kSlowBank);
    if (je()) goto halved;
    AX = shr16(AX, 1);
halved:
    AX = inc16(AX);
    AX = shr16(AX, 1);
    ENTRY(0fe3);  // AX = the steps; ZF = 1: none
    if (je()) goto done;
    ENTRY(0fe8);  // AX = the steps of a level leg
    WR16(ds(kWalkSteps), AX);
    test16(CX, CX);
    ENTRY(0fed);  // the flags of dx
    if (jl()) goto L1006;
    extra_step(0x80, 0x88);
    ENTRY(1001);  // right
    SI = 4;
    goto start_level;
    ENTRY(1006);  // left
    extra_step(0x00, 0x08);
    SI = 8;
start_level:
    call_near(gm_01_0bf8, 0x101E);
    minor_step(0x1026);
    WR16(ds(kWalkStepY), static_cast<u32>(DH) << 8 | AH);
    WR16(ds(kWalkStepYFrac), shl16(AX, CL));
    WR16(ds(kWalkY), RD16(ds(kPlayerY)));
    WR16(ds(kWalkYFrac), 0);
    WR16(ds(kWalkX), RD16(ds(kPlayerX)));
    WR16(ds(kWalkXFrac), 0);
    WR16(ds(kWalkStepX), 0);
    WR16(ds(kWalkStepXFrac), 0);
    goto done;

    ENTRY(105d);  // a steep leg: a pass for about two pixels of y (one in bank 20)
    AX = BX;
    cmp8(RD8(ds(kPlayerBank)), kSlowBank);
    if (je()) goto counted;
    AX = inc16(AX);
    AX = shr16(AX, 1);
counted:
    test16(AX, AX);
    if (je()) goto done;
    WR16(ds(kWalkSteps), AX);
    xchg(CX, DX);
    test16(CX, CX);
    if (jl()) goto L108c;
    extra_step(0x12, 0x1A);
    SI = 1;
    goto start_steep;
    ENTRY(108c);  // up
    extra_step(0x09, 0x11);
    SI = 2;
start_steep:
    call_near(gm_01_0bf8, 0x10A4);
    minor_step(0x10AC);
    ENTRY(10b1);  // AX = the 8.8 step, DH its sign byte, CL = 8
    WR16(ds(kWalkStepX), static_cast<u32>(DH) << 8 | AH);
    WR16(ds(kWalkStepXFrac), shl16(AX, CL));
    WR16(ds(kWalkX), RD16(ds(kPlayerX)));
    WR16(ds(kWalkXFrac), 0);
    WR16(ds(kWalkY), RD16(ds(kPlayerY)));
    WR16(ds(kWalkYFrac), 0);
    WR16(ds(kWalkStepY), 0);
    WR16(ds(kWalkStepYFrac), 0);

done:
    AX = RD16(ds(kWalkSteps));
    AX = or16(AX, AX);  // CF = 0
    if (je()) AX = 1;
    DX = pop16();
    CX = pop16();
    BX = pop16();
    RET();
}

}  // namespace walking

void gm_01_0bf8() { walking::direction_select(0x0bf8); }
void gm_01_0c02() { walking::direction_select(0x0c02); }
void gm_01_0c0c() { walking::direction_select(0x0c0c); }
void gm_01_0c33() { walking::direction_select(0x0c33); }
void gm_01_0c48() { walking::direction_select(0x0c48); }
void gm_01_0c50() { walking::direction_select(0x0c50); }
void gm_01_0c60() { walking::direction_select(0x0c60); }
void gm_01_0c79() { walking::direction_select(0x0c79); }
void gm_01_0c81() { walking::direction_select(0x0c81); }
void gm_01_0c89() { walking::direction_select(0x0c89); }
void gm_01_0c99() { walking::direction_select(0x0c99); }
void gm_01_0cb2() { walking::direction_select(0x0cb2); }
void gm_01_0cba() { walking::direction_select(0x0cba); }
void gm_01_0ccb() { walking::direction_select(0x0ccb); }
void gm_01_0cd3() { walking::direction_select(0x0cd3); }
void gm_01_0ce4() { walking::direction_select(0x0ce4); }
void gm_01_0cec() { walking::direction_select(0x0cec); }
void gm_01_0d0d() { walking::direction_select(0x0d0d); }
void gm_01_0d34() { walking::player_walk_anim(0x0d34); }
void gm_01_0d3e() { walking::player_walk_anim(0x0d3e); }
void gm_01_0d4c() { walking::player_walk_anim(0x0d4c); }
void gm_01_0d5a() { walking::player_walk_anim(0x0d5a); }
void gm_01_0d68() { walking::player_walk_anim(0x0d68); }
void gm_01_0d82() { walking::player_walk_anim(0x0d82); }
void gm_01_0d8a() { walking::player_walk_anim(0x0d8a); }
void gm_01_0d92() { walking::player_walk_anim(0x0d92); }
void gm_01_0da3() { walking::player_walk_anim(0x0da3); }
void gm_01_0dae() { walking::player_walk_anim(0x0dae); }
void gm_01_0dd0() { walking::player_walk_anim(0x0dd0); }
void gm_01_0dde() { walking::player_walk_anim(0x0dde); }
void gm_01_0de6() { walking::player_walk_anim(0x0de6); }
void gm_01_0dee() { walking::player_walk_anim(0x0dee); }
void gm_01_0dff() { walking::player_walk_anim(0x0dff); }
void gm_01_0e07() { walking::player_walk_anim(0x0e07); }
void gm_01_0e0a() { walking::player_walk_anim(0x0e0a); }
void gm_01_0e31() { walking::player_walk_anim(0x0e31); }
void gm_01_0e44() { walking::player_walk_anim(0x0e44); }
void gm_01_0e4f() { walking::player_walk_anim(0x0e4f); }
void gm_01_0e5a() { walking::player_walk_anim(0x0e5a); }
void gm_01_0e81() { walking::player_walk_anim(0x0e81); }
void gm_01_0e8e() { walking::player_walk_anim(0x0e8e); }
void gm_01_0e99() { walking::player_walk_anim(0x0e99); }
void gm_01_0ea4() { walking::player_walk_anim(0x0ea4); }
void gm_01_0ecb() { walking::player_walk_anim(0x0ecb); }
void gm_01_0ef5() { walking::player_walk_anim(0x0ef5); }
void gm_01_0f0d() { walking::player_walk_anim(0x0f0d); }
void gm_01_0f25() { walking::player_walk_anim(0x0f25); }
void gm_01_0f5f() { walking::walk_setup(0x0f5f); }
void gm_01_0fa1() { walking::walk_setup(0x0fa1); }
void gm_01_0fac() { walking::walk_setup(0x0fac); }
void gm_01_0fb5() { walking::walk_setup(0x0fb5); }
void gm_01_0fb9() { walking::walk_setup(0x0fb9); }
void gm_01_0fbc() { walking::walk_setup(0x0fbc); }
void gm_01_0fc8() { walking::walk_setup(0x0fc8); }
void gm_01_0fcb() { walking::walk_setup(0x0fcb); }
void gm_01_0fce() { walking::walk_setup(0x0fce); }
void gm_01_0fd5() { walking::walk_setup(0x0fd5); }
void gm_01_0fe3() { walking::walk_setup(0x0fe3); }
void gm_01_0fe8() { walking::walk_setup(0x0fe8); }
void gm_01_0fed() { walking::walk_setup(0x0fed); }
