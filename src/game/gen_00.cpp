// Game code of the code segment's page 1:0000 to 1:0FFF, in offset order.
#include "gm.h"

using namespace gm;
