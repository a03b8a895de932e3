// Entries that built game code calls before their own code exists. Each ends the run as a
// transfer to missing code does: its offset goes to misses.txt and the process ends with 3.
#include "gm.h"

// The intro, the room loader and the restore panel, which the title menu leads into.
void gm_01_28b2() { rt_pending(0x28b2); }
void gm_01_4af0() { rt_pending(0x4af0); }
void gm_01_e19f() { rt_pending(0xe19f); }

// The frame loop's callees: the direction animation and the leg set-up of the walking, the
// object update with the room hooks, the zone test and the route of a click walk, the icon
// panel, the event zones, the object tick and the release of the room's blocks.
void gm_01_0bf8() { rt_pending(0x0bf8); }
void gm_01_0f5f() { rt_pending(0x0f5f); }
void gm_01_10ec() { rt_pending(0x10ec); }
void gm_01_254a() { rt_pending(0x254a); }
void gm_01_53b4() { rt_pending(0x53b4); }
void gm_01_525f() { rt_pending(0x525f); }
void gm_01_83de() { rt_pending(0x83de); }
void gm_01_89da() { rt_pending(0x89da); }
void gm_01_dae2() { rt_pending(0xdae2); }
