// The OpenGL presenter on a real context: a synthetic frame is presented with each filter
// into a window, grabbed as --glshot grabs it, and compared with the picture computed here
// on the CPU from the same frame by the filters' formulas.
//
//   gl_present_test [--shown] [--expect-fallback] [--no-uniform1f]
//
// --shown presents into a visible window (the grab reads the back buffer); without it the
// window stays hidden (the grab goes through the off-screen target). --expect-fallback:
// the driver offers no shaders (the caller arranges that), so every filter must give plain
// nearest or linear scaling. --no-uniform1f starts the presenter as on a driver without
// glUniform1f: the crt filter falls back to nearest, the others stay.
// Exit code 0 when every picture matches, 1 otherwise.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "glpresent.h"

namespace {

constexpr int kTexW = 1024, kTexH = 512;

struct Rgb {
    double r = 0, g = 0, b = 0;
};
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

// The frame as the texture holds it: texels outside the frame repeat its edge, as the
// presenter's edge columns and rows and the clamp to the texture's edge make them.
struct Texture {
    const std::vector<u32>* fb;
    int sw, sh;
    Rgb at(int x, int y) const {
        x = std::clamp(x, 0, sw - 1);
        y = std::clamp(y, 0, sh - 1);
        const u32 c = (*fb)[static_cast<size_t>(y) * sw + x];
        return {((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0};
    }
    // GL_LINEAR at normalised coordinates.
    Rgb linear(double u, double v) const {
        const double tx = u * kTexW - 0.5, ty = v * kTexH - 0.5;
        const int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
        const double a = tx - x0, b = ty - y0;
        return (at(x0, y0) * (1 - a) + at(x0 + 1, y0) * a) * (1 - b) + (at(x0, y0 + 1) * (1 - a) + at(x0 + 1, y0 + 1) * a) * b;
    }
    Rgb nearest(double u, double v) const {
        return at(static_cast<int>(std::floor(u * kTexW)), static_cast<int>(std::floor(v * kTexH)));
    }
};

double fract(double v) { return v - std::floor(v); }
double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double sharp_axis(double texel, double scale) {
    const double f = fract(texel) - 0.5;
    const double r = std::max(0.5 - 0.5 / scale, 0.0);
    return std::floor(texel) + (f - std::clamp(f, -r, r)) * scale + 0.5;
}

Rgb lin(Rgb v) {
    auto l = [](double c) { return c * c * (0.6 + 0.4 * c); };
    return {l(v.r), l(v.g), l(v.b)};
}

// The colour of the picture at window position (px, py), counted from the picture's top-left
// corner (a pixel's centre is at + 0.5), in window column wx.
Rgb reference(const Texture& t, int filter, bool shader, int w, int h, double px, double py, int wx) {
    const double u = px / w * t.sw / kTexW, v = py / h * t.sh / kTexH;
    if (!shader) return filter == 1 ? t.linear(u, v) : t.nearest(u, v);
    const double tx = u * kTexW, ty = v * kTexH;
    const double sx = static_cast<double>(w) / t.sw, sy = static_cast<double>(h) / t.sh;
    switch (filter) {
    case 0: return t.linear(sharp_axis(tx, sx) / kTexW, sharp_axis(ty, sy) / kTexH);
    case 1: return t.linear(u, v);
    case 2:
        return t.linear(sharp_axis(tx, sx) / kTexW, sharp_axis(ty, sy) / kTexH) *
               ((1 - 0.55 * smoothstep(0.5, 0.95, fract(ty))) * 1.12);
    default: break;
    }
    const double hd = t.sw > 639 ? 2.0 : 1.0;
    const double ly = ty * 2 / hd, line = std::floor(ly);
    const double p = tx - 0.5, k0 = std::floor(p);
    Rgb sum;
    for (int l = static_cast<int>(line) - 1; l <= static_cast<int>(line) + 1; ++l) {
        const int row = static_cast<int>(std::floor(l * hd * 0.5));
        Rgb acc;
        double wsum = 0;
        for (int k = static_cast<int>(k0) - 1; k <= static_cast<int>(k0) + 2; ++k) {
            const double d = (p - k) / hd, wt = std::exp(-2.2 * d * d);
            acc = acc + lin(t.at(k, row)) * wt;
            wsum += wt;
        }
        const Rgb rc = acc * (1 / wsum);
        const double dist = ly - (l + 0.5);
        const double luma = 0.3 * rc.r + 0.59 * rc.g + 0.11 * rc.b;
        const double b = 0.30 + 0.20 * std::sqrt(luma);
        sum = sum + rc * std::exp(-dist * dist / (2 * b * b));
    }
    sum = sum * 1.15;
    const double m = std::fmod(wx + 0.5, 3.0);
    const Rgb mask = m < 1 ? Rgb{1, 0.82, 0.82} : m < 2 ? Rgb{0.82, 1, 0.82} : Rgb{0.82, 0.82, 1};
    sum = sum * mask * 1.12;
    auto gamma = [](double c) { return std::pow(std::max(c, 0.0), 1 / 2.2); };
    return {gamma(sum.r), gamma(sum.g), gamma(sum.b)};
}

int to8(double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); }

// A frame with flat blocks, hard edges, gradients, stripes and single pixels.
std::vector<u32> make_frame(int sw, int sh) {
    std::vector<u32> fb(static_cast<size_t>(sw) * sh);
    u32 seed = 12345;
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const int bx = x * 320 / sw, by = y * 200 / sh;
            u32 c;
            if (by < 50)
                c = static_cast<u32>(((bx / 40) % 2 ? 0xE03010 : 0x1040C0) ^ (by / 25 ? 0x00FF00 : 0));
            else if (by < 100)
                c = static_cast<u32>((bx * 255 / 319) << 16 | (by - 50) * 5 << 8 | (255 - bx * 255 / 319));
            else if (by < 150)
                c = (bx + by) % 4 < 2 ? 0xFFFFFFu : 0x000000u;
            else {
                seed = seed * 1103515245 + 12345;
                c = seed >> 8 & 0xFFFFFF;
            }
            fb[static_cast<size_t>(y) * sw + x] = c;
        }
    return fb;
}

struct Ppm {
    int w = 0, h = 0;
    std::vector<u8> px;
    std::string header;
    size_t data_bytes = 0;
};

bool read_ppm(const char* path, Ppm& out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::vector<u8> all;
    u8 buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) all.insert(all.end(), buf, buf + n);
    std::fclose(f);
    int w = 0, h = 0, n = 0;
    if (std::sscanf(reinterpret_cast<const char*>(all.data()), "P6 %d %d 255%n", &w, &h, &n) != 2) return false;
    out.w = w;
    out.h = h;
    out.header.assign(all.begin(), all.begin() + n + 1);
    out.data_bytes = all.size() - static_cast<size_t>(n) - 1;
    out.px.assign(all.begin() + n + 1, all.end());
    return true;
}

LRESULT CALLBACK wndproc(HWND hw, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(hw, m, wp, lp); }

HWND make_window(int cw, int ch, bool shown) {
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = wndproc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "brak_gl_test";
    RegisterClassA(&wc);
    RECT r = {0, 0, cw, ch};
    AdjustWindowRect(&r, WS_POPUP, FALSE);
    HWND hw = CreateWindowA("brak_gl_test", "gl test", WS_POPUP, 0, 0, r.right - r.left, r.bottom - r.top, nullptr,
                            nullptr, wc.hInstance, nullptr);
    if (hw && shown) {
        ShowWindow(hw, SW_SHOW);
        UpdateWindow(hw);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    return hw;
}

struct Case {
    const char* name;
    int sw, sh, cw, ch, x, y, w, h;
};

int failures = 0;

void fail(const std::string& what) {
    std::printf("FAIL %s\n", what.c_str());
    failures += 1;
}

// Presents the frame with the filter, grabs it and compares the grab with the reference.
void check(const Case& c, const std::vector<u32>& fb, int filter, bool shader, const char* grab_file, int tolerance) {
    const std::string name = std::string(c.name) + " filter " + std::to_string(filter);
    std::remove(grab_file);
    gl_grab_path = grab_file;
    gl_present(fb.data(), c.sw, c.sh, c.cw, c.ch, c.x, c.y, c.w, c.h, filter);
    if (gl_grab_path) fail(name + ": grab request not cleared");
    Ppm p;
    if (!read_ppm(grab_file, p)) return fail(name + ": no grab written");
    const int gw = std::min(c.w, 2000), gh = std::min(c.h, 1500);
    char hdr[64];
    std::snprintf(hdr, sizeof hdr, "P6 %d %d 255\n", gw, gh);
    if (p.header != hdr || p.data_bytes != static_cast<size_t>(gw) * gh * 3)
        return fail(name + ": header \"" + p.header + "\" with " + std::to_string(p.data_bytes) + " bytes");
    const Texture t{&fb, c.sw, c.sh};
    int worst = 0, wx = 0, wy = 0, over = 0;
    // The grab holds the picture's left gw columns and its lower gh rows.
    for (int gy = 0; gy < gh; ++gy)
        for (int gx = 0; gx < gw; ++gx) {
            const int j = c.h - gh + gy;
            const u8* got = &p.px[(static_cast<size_t>(gy) * gw + gx) * 3];
            auto diff = [&](double dx, double dy) {
                const Rgb want = reference(t, filter, shader, c.w, c.h, gx + 0.5 + dx, j + 0.5 + dy, c.x + gx);
                return std::max({std::abs(got[0] - to8(want.r)), std::abs(got[1] - to8(want.g)),
                                 std::abs(got[2] - to8(want.b))});
            };
            // A pixel centre that lies on an edge of the formulas (a frame row's end for
            // scanlines, a whole beam line for crt, a texel edge for nearest) may fall on
            // either side of it in the GPU's float arithmetic: either side is right.
            int d = diff(0, 0);
            for (double e : {-1e-3, 1e-3})
                if (d > tolerance) d = std::min({d, diff(e, 0), diff(0, e), diff(e, e), diff(-e, e)});
            if (d > tolerance) over += 1;
            if (d > worst) worst = d, wx = gx, wy = gy;
        }
    std::printf("%-40s largest difference %3d at %d,%d\n", name.c_str(), worst, wx, wy);
    if (over) fail(name + ": " + std::to_string(over) + " pixels beyond " + std::to_string(tolerance));
}

// The whole client area, grabbed as RGB and alpha: the letterbox bars around the picture must be
// opaque black, and the picture itself opaque.
void check_bars(const Case& c, const std::vector<u32>& fb, const char* grab_file) {
    const std::string name = std::string(c.name) + ", whole window";
    std::remove(grab_file);
    gl_grab_window = true;
    gl_grab_path = grab_file;
    gl_present(fb.data(), c.sw, c.sh, c.cw, c.ch, c.x, c.y, c.w, c.h, 0);
    gl_grab_window = false;
    FILE* f = std::fopen(grab_file, "rb");
    if (!f) return fail(name + ": no grab written");
    std::vector<u8> all;
    u8 buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) all.insert(all.end(), buf, buf + n);
    std::fclose(f);
    all.push_back(0);
    int w = 0, h = 0, n = 0;
    if (std::sscanf(reinterpret_cast<const char*>(all.data()),
                    "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n%n", &w, &h, &n) != 2 ||
        n == 0 || w != c.cw || h != c.ch || all.size() - 1 != static_cast<size_t>(n) + static_cast<size_t>(w) * h * 4)
        return fail(name + ": not a " + std::to_string(c.cw) + " x " + std::to_string(c.ch) + " RGB and alpha grab");
    int bar_pixels = 0, bad_bars = 0, see_through = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const u8* p = &all[static_cast<size_t>(n) + (static_cast<size_t>(y) * w + x) * 4];
            const bool bar = x < c.x || x >= c.x + c.w || y < c.y || y >= c.y + c.h;
            if (p[3] != 255) see_through += 1;
            if (!bar) continue;
            bar_pixels += 1;
            if (p[0] || p[1] || p[2]) bad_bars += 1;
        }
    std::printf("%-40s %d bar pixels, %d not black, %d not opaque\n", name.c_str(), bar_pixels, bad_bars, see_through);
    if (bar_pixels == 0) fail(name + ": the case has no bars");
    if (bad_bars) fail(name + ": " + std::to_string(bad_bars) + " bar pixels are not black");
    if (see_through) fail(name + ": " + std::to_string(see_through) + " pixels are not opaque");
}

}  // namespace

int main(int argc, char** argv) {
    bool shown = false, expect_fallback = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--shown")) shown = true;
        if (!std::strcmp(argv[i], "--expect-fallback")) expect_fallback = true;
        if (!std::strcmp(argv[i], "--no-uniform1f")) gl_test_limit = 2;
    }
    const bool no_uniform1f = gl_test_limit == 2;
    // The largest client of the cases; smaller ones use its top-left part as their client.
    HWND hw = make_window(shown ? 1280 : 2200, shown ? 1000 : 1650, shown);
    if (!hw || !gl_init(hw) || !gl_ok()) {
        std::printf("FAIL no OpenGL context\n");
        return 1;
    }
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::string grab_file = std::string(tmp) + "brak_gl_grab.ppm";

    std::vector<Case> cases = {
        {"960x720, scale 3 x 3.6", 320, 200, 960, 720, 0, 0, 960, 720},
        {"wide client: bars left and right", 320, 200, 1280, 720, 160, 0, 960, 720},
        {"tall client: bars above and below", 320, 200, 800, 700, 0, 50, 800, 600},
        {"odd scale", 320, 200, 1001, 751, 0, 0, 1001, 751},
        {"HD frame at 1280 x 960", 640, 400, 1280, 960, 0, 0, 1280, 960},
    };
    if (!shown) cases.push_back({"larger than a grab", 320, 200, 2200, 1650, 0, 0, 2200, 1650});
    const std::vector<u32> small = make_frame(320, 200), hd = make_frame(640, 400);
    for (const Case& c : cases) {
        const auto& fb = c.sw == 640 ? hd : small;
        for (int filter = 0; filter < 4; ++filter) {
            const bool shader = !expect_fallback && !(no_uniform1f && filter == 3);
            check(c, fb, filter, shader, grab_file.c_str(), shader && filter == 3 ? 6 : 3);
        }
    }

    for (const Case& c : cases)
        if (c.x > 0 || c.y > 0) check_bars(c, c.sw == 640 ? hd : small, grab_file.c_str());

    // A grab request is honoured once: the next frame is presented without one.
    std::remove(grab_file.c_str());
    gl_present(small.data(), 320, 200, 960, 720, 0, 0, 960, 720, 0);
    if (FILE* f = std::fopen(grab_file.c_str(), "rb")) {
        std::fclose(f);
        fail("a frame without a grab request wrote a grab");
    }
    // A grab file that cannot be created is dropped, and the request with it.
    gl_grab_path = "Z:\\no\\such\\folder\\grab.ppm";
    gl_present(small.data(), 320, 200, 960, 720, 0, 0, 960, 720, 0);
    if (gl_grab_path) fail("a failed grab left its request armed");

    std::remove(grab_file.c_str());
    std::printf(failures ? "%d FAILED\n" : "all pictures match\n", failures);
    return failures ? 1 : 0;
}
