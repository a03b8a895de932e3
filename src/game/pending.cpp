// Entries that built game code calls before their own code exists. Each ends the run as a
// transfer to missing code does: its offset goes to misses.txt and the process ends with 3.
#include "gm.h"

// The room hooks' player stop routine, which the object update loop calls.
void gm_01_c4dc() { rt_pending(0xc4dc); }

