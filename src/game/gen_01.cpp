// Game code of the code segment's page 1:1000 to 1:1FFF, in offset order.
#include "gm.h"

using namespace gm;

// ---------------------------------------------------------------------------------------------
// 1:1001 to 1:17A2: the walk set-up's later entries and the object update loop.

// ---------------------------------------------------------------------------------------------
// 1:183F to 1:1FFF: room hooks.

