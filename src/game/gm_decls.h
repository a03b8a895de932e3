// Declarations of every game function (tools/update_functab.sh).
#pragma once

#include "cpu.h"

void gm_01_e9d8();
void gm_01_e9d8_orig();
