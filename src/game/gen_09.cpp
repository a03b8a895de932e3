// Game code of the code segment's page 1:9000 to 1:9FFF, in offset order.
#include "gm.h"
#include "interaction.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// AdLib register access: the table load's loop (its head is in gen_08.cpp), the OPL2 register
// write with the delays the initialisation measured, and key on and key off of one channel.

// The table load's body (gen_08.cpp): its loop runs on into this page.
void adlib_table_load(u16 entry);

// 1:9007 the table load at its register write: AX = a table word, SI past it, DS = CS
void gm_01_9007() { adlib_table_load(0x9007); }

// 1:900C OPL2 register AL := AH through ports 0x388 and 0x389, each write followed by its delay
// loop (`adlib_index_delay`, `adlib_data_delay`). Keeps AX, CX, DX and CF.
void gm_01_900c() {
    push16(AX);
    push16(CX);
    push16(DX);
    DX = 0x388;
    rt_out8(DX, AL, AT(0x9012));
    CX = RD16(cs(0x8FFA));
index_delay:
    CX -= 1;
    if (CX != 0) {
        POLL();
        goto index_delay;
    }
    DX = inc16(DX);
    AL = AH;
    rt_out8(DX, AL, AT(0x901C));
    CX = RD16(cs(0x8FF8));
data_delay:
    CX -= 1;
    if (CX != 0) {
        POLL();
        goto data_delay;
    }
    DX = pop16();
    CX = pop16();
    AX = pop16();
    RET();
}

// 1:902E key on channel BL with the `AdlibInstrument` at DS:SI and the note word CX: the
// instrument's ten operator registers and its feedback/connection, then the frequency and
// the key bit. Out: BH = the channel, BL = its modulator offset, AX = the last write; keeps CX,
// DX and SI. The entry 1:902C first takes the note word from the record's bytes 0 and 1.
static void adlib_key_on(u16 entry) {
    if (entry == 0x902e) goto L902e;
    CX = RD16(ds(SI));
    ENTRY(902e);  // CX = the note word, DS:SI the instrument
    BH = 0;
    AL = RD8(cs(BX + 0x90BB));  // `adlib_operator_table`
    BH = BL;
    BL = AL;
    {
        // Thirteen straight-line writes in the game's code: the modulator's registers at op,
        // the carrier's at op + 3, in this order, from these bytes of the record.
        static constexpr struct {
            u8 reg, byte;
        } kOps[] = {{0x20, 4}, {0x23, 9},  {0x40, 5},  {0x43, 10}, {0x60, 6},
                    {0x80, 7}, {0x63, 11}, {0x83, 12}, {0xE0, 8},  {0xE3, 13}};
        for (u16 i = 0; i < 10; ++i) {
            AL = add8(BL, kOps[i].reg);
            AH = RD8(ds(SI + kOps[i].byte));
            call_near(gm_01_900c, static_cast<u16>(0x9041 + 10 * i));
        }
    }
    AL = add8(BH, 0xC0);
    AH = RD8(ds(SI + 14));
    call_near(gm_01_900c, 0x90A5);
    AL = add8(BH, 0xA0);
    AH = CL;
    call_near(gm_01_900c, 0x90AE);
    AL = add8(BH, 0xB0);
    AH = or8(CH, 0x20);  // key on
    call_near(gm_01_900c, 0x90BA);
    RET();
}
void gm_01_902c() { adlib_key_on(0x902c); }
void gm_01_902e() { adlib_key_on(0x902e); }

// 1:90BB `adlib_operator_table`: nine operator offsets; no routine starts here
void gm_01_90bb() { rt_bad_code(AT(0x90BB)); }

// 1:90C4 key off channel BL: register B0h + channel := AH (its last note word's high byte)
// without the key bit. Out: AL = B0h + channel, AH = AH AND DFh.
void gm_01_90c4() {
    AL = add8(BL, 0xB0);
    AH = and8(AH, 0xDF);
    call_near(gm_01_900c, 0x90CE);
    RET();
}

// ---------------------------------------------------------------------------------------------
// 1:989E to 1:98FF: the reaction 1:989E.

// 1:989E kind 0 on the objects 0 and 1, with the player's own bank (0): item 1 to the end of
// the inventory, new player streams and record 11's channel 0, `score` + 5; when the player
// shows a frame other than 0 its channels start at index 3 after the accept response. The
// routine has no entry of its own; the two rows of the pair enter it through
// gm_01_989e_reaction.
static void reaction_989e(u16 entry) {
    using namespace ia;
    if (entry == 0x98ec) goto L98ec;
    cmp8(RD8(ds(kPlayerBank)), 0);
    if (jne()) JUMP(gm_01_88a0);
    WR8(ds(0x3622), 0);
    set_channel(record(11), 0, 0x1A2E, 0, 3, 1);
    AX = 1;
    call_near(gm_01_88f3, 0x98C8);
    call_near(gm_01_88d9, 0x98CB);
    set_stream(kPlayer, 0, 0x99CB);
    set_stream(kPlayer, 1, 0x99E8);
    set_stream(kPlayer, 2, 0x99FE);
    add_score(5);
    cmp8(RD8(ds(kPlayer + kFrame)), 0);
    if (je()) JUMP(gm_01_886b);
    ENTRY(98ec);  // the player's frame not 0: the accept response, then the index bytes
    call_near(gm_01_886b, 0x98EF);
    for (int c = 0; c < 3; ++c) WR8(ds(kPlayer + chan(c) + kIndex), 3);
    cpu.cf = 1;
    RET();
}
void gm_01_989e_reaction() { reaction_989e(0x989e); }
void gm_01_98ec() { reaction_989e(0x98ec); }

// ---------------------------------------------------------------------------------------------
// 1:9900 to 1:9FFF: response handlers.
