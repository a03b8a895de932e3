// The game importer: builds the game folder from the player's copy.
#pragma once

// src: a floppy disk image, an archive volume GLOAM.1, the GLOAM.EXE of an installed copy,
// or any file in (or the folder of) the copy. Nonzero when the folder was built.
int game_import(const char* src);
