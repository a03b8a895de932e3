// The bank-file read that the room loader (1:4CD7) and the command opcode F8 (1:8571) share:
// bank file n, named by `bank_file_names` (DS:0918 + 2n), read raw into the one shared bank
// block at `loaded_bank_seg` (CS:0010, 45424 bytes from the start-up). Both copies store n in
// `loaded_bank` (DS:9974) first, push BX, CX and DS, open the file, read up to 0xFA00 bytes to
// offset 0 of the block, close it and pop the three words again.
//
// The game reads 0xFA00 bytes into a block of 45424 and marks the bank loaded whatever the DOS
// calls return. Here the read asks for no more than the block holds (a longer file is logged
// and its rest left unread), and a file that cannot be opened or read is logged and leaves
// `loaded_bank` at 0xFF, so that the next request of the bank opens the file again; after a
// failed open nothing is read or closed.
#pragma once

#include "cpu.h"

struct BankFileSite {
    u16 at_open, at_read, at_close;  // offsets of the three INT 21h instructions
};

// Expects DS = the game's data segment and n from 0 to 253. On return BX, CX, DS and SP are as
// on entry, DI = 0x0918 + 2n and DX = 0 (after a failed open too, which reads nothing); AX and
// the flags as the DOS calls leave them.
void bank_file_read(u8 n, const BankFileSite& site);
