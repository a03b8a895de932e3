// Game code of the code segment's page 1:7000 to 1:7FFF, in offset order.
#include "gm.h"

using namespace gm;
