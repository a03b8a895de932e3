// The OpenGL presenter: the picture, letterboxed and filtered, in the window.
#pragma once

#include "cpu.h"

// Sets up the context on the window (a HWND); 1 when a context is current.
int gl_init(void* hwnd);
int gl_ok();
// fb: sw x sh pixels 0x00RRGGBB; cw, ch: client size; x, y, w, h: the picture rectangle
// in client pixels from the top-left corner; filter 0 sharp, 1 smooth, 2 scanlines, 3 crt.
void gl_present(const u32* fb, int sw, int sh, int cw, int ch, int x, int y, int w, int h, int filter);
// When set, the next gl_present writes a grab of its picture to this file and clears it.
extern const char* gl_grab_path;

// Test seam, read by gl_init: 1 starts the presenter as on a driver without the shader entry
// points, 2 as on one that has them all but glUniform1f. 0 (the default) uses what the
// driver offers.
extern int gl_test_limit;
// Test seam: while set, a grab takes the whole client area (the letterbox bars included) as a
// PAM file of RGB and alpha ("P7", TUPLTYPE RGB_ALPHA), so that the bars can be checked to be
// opaque black.
extern bool gl_grab_window;
