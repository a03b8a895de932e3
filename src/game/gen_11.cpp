// Game code of the code segment's page 1:B000 to 1:BFFF, in offset order.
#include "gm.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:B000 to 1:BE26: response handlers.

// ---------------------------------------------------------------------------------------------
// 1:BEA8 to 1:BFFF: room hooks.

