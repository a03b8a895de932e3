// Entries that built game code calls before their own code exists. Each ends the run as a
// transfer to missing code does: its offset goes to misses.txt and the process ends with 3.
#include "gm.h"

// The input drivers: the mouse read, the pointer position setter, the joystick read.
void gm_01_6b41() { rt_pending(0x6b41); }
void gm_01_6b46() { rt_pending(0x6b46); }
void gm_01_8c98() { rt_pending(0x8c98); }
