// Game code of the code segment's page 1:6000 to 1:6FFF, in offset order.
#include "gm.h"

using namespace gm;
