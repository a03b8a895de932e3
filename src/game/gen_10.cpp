// Game code of the code segment's page 1:A000 to 1:AFFF, in offset order.
#include "gm.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:A000 to 1:AFFF: response handlers.

