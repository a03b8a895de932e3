// Game code of the code segment's page 1:9000 to 1:9FFF, in offset order.
#include "gm.h"

using namespace gm;
