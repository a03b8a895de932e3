// Game code of the code segment's page 1:4000 to 1:4FFF, in offset order.
#include "gm.h"

using namespace gm;
