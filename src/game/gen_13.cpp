// Game code of the code segment's page 1:D000 to 1:DFFF, in offset order.
#include "gm.h"

using namespace gm;
