// The game importer: builds the game folder next to the program from the player's copy.
#pragma once

// src: a floppy disk image, an archive volume GLOAM.1, the GLOAM.EXE of an installed copy, or
// any file in (or the folder of) the copy. 1 when the folder was built (more than 100 files
// written and game\GLOAM.EXE present), else 0; every finding goes to the log as "import: ...".
int game_import(const char* src);

// What a copy must be, in the words of the first start's dialog, its failure box and the log.
extern const char kExpectedCopy[];

// Test seam: called with the bytes of unpacked records that the import holds at once, each time
// that changes. The records are unpacked one at a time, so it never exceeds the largest.
extern void (*import_held_hook)(unsigned long long held);
