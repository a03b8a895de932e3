// HD backgrounds: 640 x 400 pictures from hd\*.hd that replace recognised room backgrounds.
#pragma once

#include <cstddef>

#include "cpu.h"

extern int hd_enabled;  // settings [video] hd_backgrounds and the F8 key
// Loads the pictures of the folder hd next to the program (again, when called again).
void hd_init();
// Test seam: adds the picture of one .hd file's bytes, named `name`, as hd_init adds a file of
// the folder (after the pictures loaded); false when it is refused. hd_init starts afresh.
bool hd_add(const char* name, const u8* data, size_t n);
// s: 320 x 200 colour indices; dac: the live DAC; out: 640 x 400 pixels. 1 when out holds
// a composed picture, 0 when nothing matches or the feature is off (out is then untouched).
int hd_compose(const u8* s, const u8* dac, u32* out);
