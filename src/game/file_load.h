// The game's whole-file load: find the file for its size, allocate a block of that many
// paragraphs, record the block's segment, open, read 32 KB chunks and then the rest, close.
// The game has this sequence inline six times (two bank loads of the start-up data loader
// 1:D717, four loads of the main routine 1:0276), each copy with its own file name,
// destination word and instruction offsets; here it is written once and run with a
// WholeFileLoad that holds what one copy differs in.
#pragma once

#include "cpu.h"

enum class LoadResume;

// A continuation entry of the routine that holds a copy: the game offset at which it resumes
// the copy's sequence.
struct LoadEntry {
    LoadResume from;
    u16 offset;
};

struct WholeFileLoad {
    u16 name;         // DS offset of the zero-terminated file name
    bool dest_in_cs;  // the destination word lies in the code segment (else in DS)
    u16 dest;         // offset of the word that receives the block's segment
    bool dx_first;    // the copy loads DX before AH and CX (the last two of the main routine)
    // Offsets of the INT 21h instructions: find first, get DTA, allocate, open, chunk read,
    // last read, close (the `at` of each call).
    u16 at_find, at_dta, at_alloc, at_open, at_chunk, at_last, at_close;
    // The routine's entries into this copy (the test hook of ENTRY labels is called with their
    // offsets as the sequence passes them).
    const LoadEntry* entries = nullptr;
    int n_entries = 0;
};

// Where a run of the sequence begins: the head, or one of the instructions at which the main
// routine has a continuation entry. Each expects the registers, flags and stack words that
// the sequence holds there.
enum class LoadResume {
    push_ds,     // the head: push DS, then everything
    name,        // DX := the name, then AH and CX (DS already pushed)
    find_ah,     // AH := 4Eh, CX := 0 (DX holds the name)
    find_cx,     // CX := 0 (AH = 4Eh, DX the name)
    find,        // the find-first INT itself
    dta,         // the get-DTA INT itself (AH = 2Fh)
    size,        // AX := DI, then size + 15 into AX:BX (BX = SI = size low, DI = size high)
    shift,       // the four SHR AX / RCR BX pairs (AX:BX = size + 15)
    third_rcr,   // the third RCR BX of those pairs (CF = the bit it takes in)
    store,       // the segment in AX into the destination word
    open,        // AX := 3D00h, then the open
    open_int,    // the open INT itself
    open_test,   // the carry test of the open (AX = the handle)
    chunks,      // SHL DI: the chunk count (BX = handle, DX = 0, size low pushed)
    chunk,       // the chunk loop's top (SI = the next segment, DI = chunks left)
    chunk_test,  // the carry test after a chunk read
    loop_test,   // the loop's closing JA (CF and ZF of the ADD SI and DEC DI)
    rest,        // AH := 3Fh and the read of CX bytes to DS:0 (DS = the last segment)
    close,       // AH := 3Eh and the close of BX
    pop_ds,      // the closing POP DS
};

// Runs the sequence from `from` to its closing POP DS. A missing file is logged once, and a
// file of 0xFFFF1 bytes or more, whose paragraph count does not fit the 16-bit allocation, is
// refused as a failed allocation is, with a log line.
void whole_file_load(const WholeFileLoad& site, LoadResume from = LoadResume::push_ds);
