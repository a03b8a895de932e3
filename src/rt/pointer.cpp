// The runtime's entry for the game's pointer routine 1:E9D8 (interim: every call runs the
// game's own routine in its place, and nothing is drawn into the frames).
#include "gm_decls.h"
#include "pointer.h"

void gm_01_e9d8() { rt_next = gm_01_e9d8_orig; }

void pointer_draw(u32*, int, u32, const u8*) {}
void pointer_hide() {}
