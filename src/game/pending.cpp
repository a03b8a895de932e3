// Entries that built game code calls before their own code exists. Each ends the run as a
// transfer to missing code does: its offset goes to misses.txt and the process ends with 3.
#include "gm.h"

// The intro, the room loader and the restore panel, which the title menu leads into.
void gm_01_28b2() { rt_pending(0x28b2); }
void gm_01_4af0() { rt_pending(0x4af0); }
void gm_01_e19f() { rt_pending(0xe19f); }

// The sound and music drivers that the start-up, the timer handler, the main routine and the
// shutdown call for the devices GLOAM.CFG selects.
void gm_01_7a61() { rt_pending(0x7a61); }
void gm_01_7ac6() { rt_pending(0x7ac6); }
void gm_01_7b2e() { rt_pending(0x7b2e); }
void gm_01_7cf3() { rt_pending(0x7cf3); }
void gm_01_7d6a() { rt_pending(0x7d6a); }
void gm_01_8073() { rt_pending(0x8073); }
void gm_01_82ac() { rt_pending(0x82ac); }
void gm_01_8db0() { rt_pending(0x8db0); }
void gm_01_8dfe() { rt_pending(0x8dfe); }
void gm_01_8f4f() { rt_pending(0x8f4f); }
