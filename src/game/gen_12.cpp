// Game code of the code segment's page 1:C000 to 1:CFFF, in offset order.
#include "gm.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:C000 to 1:CFFF: room hooks.

