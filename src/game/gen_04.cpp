// Game code of the code segment's page 1:4000 to 1:4FFF, in offset order.
#include "gm.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:4000 to 1:4A75: click handlers and interaction handlers.

// 1:4A76 a lone near return; the main routine calls it right after the start-up data loader
void gm_01_4a76() { RET(); }

// ---------------------------------------------------------------------------------------------
// 1:4A77 to 1:4FFF: the room loader.

