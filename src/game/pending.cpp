// Entries that built game code calls before their own code exists. Each ends the run as a
// transfer to missing code does: its offset goes to misses.txt and the process ends with 3.
#include "gm.h"

// The intro, the room loader and the restore panel, which the title menu leads into.
void gm_01_28b2() { rt_pending(0x28b2); }
void gm_01_4af0() { rt_pending(0x4af0); }
void gm_01_e19f() { rt_pending(0xe19f); }

// The frame loop's callees not built yet: the object tick and the release of the room's blocks.
void gm_01_525f() { rt_pending(0x525f); }
void gm_01_83de() { rt_pending(0x83de); }

// The animation engine's spawn of one object from a template.
void gm_01_8b6f() { rt_pending(0x8b6f); }
// The room hooks' player stop routine, which the object update loop calls.
void gm_01_c4dc() { rt_pending(0xc4dc); }

