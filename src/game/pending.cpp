// Entries that built game code calls before their own code exists. Each ends the run as a
// transfer to missing code does: its offset goes to misses.txt and the process ends with 3.
#include "gm.h"

// The intro, the room loader and the restore panel, which the title menu leads into.
void gm_01_28b2() { rt_pending(0x28b2); }
void gm_01_4af0() { rt_pending(0x4af0); }
void gm_01_e19f() { rt_pending(0xe19f); }

// The walk set-up, which the accept response calls (the object-update and walking issue).
void gm_01_0f5f() { rt_pending(0x0f5f); }
// The animation engine's spawn of one object from a template.
void gm_01_8b6f() { rt_pending(0x8b6f); }
