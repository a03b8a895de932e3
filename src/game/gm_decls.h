// Declarations of every game function (tools/update_functab.sh).
#pragma once

#include "cpu.h"

