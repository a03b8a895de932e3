// Game code of the code segment's page 1:2000 to 1:2FFF, in offset order.
#include "gm.h"

using namespace gm;
