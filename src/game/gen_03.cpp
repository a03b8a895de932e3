// Game code of the code segment's page 1:3000 to 1:3FFF, in offset order.
#include "gm.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:3000 to 1:3FFF: the interaction dispatch and click handlers.

