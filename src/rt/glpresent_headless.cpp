// Headless build: there is no GL context, so nothing is presented.
#include "glpresent.h"

const char* gl_grab_path = nullptr;
int gl_test_limit = 0;
bool gl_grab_window = false;

int gl_init(void*) { return 0; }
int gl_ok() { return 0; }
void gl_present(const u32*, int, int, int, int, int, int, int, int, int) {}
