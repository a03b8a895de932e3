// Game code of the code segment's page 1:F000 to 1:FFFF, in offset order.
#include "gm.h"

using namespace gm;
