// An HD background file (hd\*.hd): the input is the file. A picture that is taken is then
// composed over a frame that shows its own index plane, through a DAC at half the picture's
// palette: a plane at least 320 x 12 is recognised there.
#include "hd.h"
#include "fuzz.h"

BRAK_FUZZ_TARGET(hd, {.unit_runs = 300, .hot = 8}) {
    fuzz::fresh_folder();
    hd_init();  // no hd folder: no pictures
    hd_enabled = 1;
    if (!hd_add("fuzz.hd", in.data(), in.size())) return;
    const int w = in[4] | in[5] << 8, h = in[6] | in[7] << 8;
    static u8 frame[320 * 200];
    static u8 dac[768];
    static u32 out[640 * 400];
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) frame[y * 320 + x] = y < h && x < w ? in[8 + static_cast<size_t>(y) * w + x] : 0;
    const u8* pal = in.data() + 8 + static_cast<size_t>(w) * h;
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<u8>((pal[i] & 63) / 2);
    const int first = hd_compose(frame, dac, out);
    const int held = hd_compose(frame, dac, out);
    if (w >= 320 && h >= 12) FUZZ_CHECK(first == 1 && held == 1, "a %dx%d picture not recognised over itself", w, h);
}
