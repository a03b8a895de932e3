// Game code of the code segment's page 1:8000 to 1:8FFF, in offset order.
#include "gm.h"

using namespace gm;
