// HD backgrounds (interim: none are loaded, so nothing is ever composed).
#include "hd.h"

int hd_enabled = 1;

void hd_init() {}
int hd_compose(const u8*, const u8*, u32*) { return 0; }
