// The runtime's entry for the game's pointer routine 1:E9D8 (interim: every call runs the
// game's own routine in its place).
#include "gm_decls.h"

void gm_01_e9d8() { rt_next = gm_01_e9d8_orig; }
