// Draws the program's icon and writes it as a Windows .ico file: images of 16, 24, 32, 48,
// 64, 128 and 256 pixels at 32 bits per pixel (uncompressed DIBs with an alpha channel and
// the AND mask). The picture is a dusk over the wold: an indigo-to-ember sky with a few
// stars, a low sun, dark hills with a tower and its lit window, and brackish water with
// the sun's reflection, on a rounded square. Each pixel is the mean of 4 x 4 samples.
//
// Built with the build machine's own compiler during the Windows build:
//   make_icon <output.ico>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

Rgba mix(Rgba x, Rgba y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

double smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

bool in_rounded_square(double u, double v) {
    const double m = 0.02, r = 0.2;
    const double x = std::clamp(u, m + r, 1 - m - r), y = std::clamp(v, m + r, 1 - m - r);
    if (u < m || u > 1 - m || v < m || v > 1 - m) return false;
    return (u - x) * (u - x) + (v - y) * (v - y) <= r * r;
}

double hills(double u) { return 0.70 + 0.05 * std::sin(u * 5.5 + 0.8) + 0.025 * std::sin(u * 13.0 + 2.0); }

// One sample of the picture at (u, v), both 0 to 1, v downwards.
Rgba sample(double u, double v, bool details) {
    if (!in_rounded_square(u, v)) return {};
    const Rgba night{22, 18, 60, 1}, violet{110, 52, 112, 1}, ember{236, 128, 62, 1};
    const Rgba sun{255, 206, 120, 1}, land{18, 14, 34, 1}, water{40, 36, 86, 1}, lamp{255, 214, 110, 1};
    const double horizon = 0.80;

    if (v >= horizon) {  // water, with the sun's reflection in broken streaks
        Rgba c = mix(water, night, smooth(horizon, 1.0, v));
        const double streak = std::fabs(std::sin(v * 90.0));
        const double width = 0.09 * (1.0 - (v - horizon) * 2.5);
        if (std::fabs(u - 0.64) < width && streak > 0.55) c = mix(c, sun, 0.7);
        return c;
    }
    // The tower on the left hill: walls, a pointed roof, a lit window.
    const double tx0 = 0.22, tx1 = 0.32, top = 0.42;
    if (u >= tx0 && u <= tx1 && v >= top) {
        if (details && u >= 0.255 && u <= 0.285 && v >= 0.48 && v <= 0.54) return lamp;
        return land;
    }
    if (v >= 0.30 && v < top && std::fabs(u - 0.27) <= (v - 0.30) / (top - 0.30) * 0.065) return land;
    if (v >= hills(u)) return land;

    Rgba sky = v < 0.5 ? mix(night, violet, smooth(0.05, 0.5, v)) : mix(violet, ember, smooth(0.5, horizon, v));
    const double du = u - 0.64, dv = v - 0.70;
    const double d = std::sqrt(du * du + dv * dv);
    if (d < 0.14) return sun;
    sky = mix(sky, sun, 0.35 * (1.0 - smooth(0.14, 0.30, d)));  // the glow around it
    if (details) {
        const double stars[][2] = {{0.18, 0.16}, {0.42, 0.10}, {0.58, 0.22}, {0.80, 0.14}, {0.70, 0.34}};
        for (const auto& s : stars)
            if (std::hypot(u - s[0], v - s[1]) < 0.012) return {250, 244, 220, 1};
    }
    return sky;
}

// The image of one size, rows top first, as BGRA bytes.
std::vector<std::uint8_t> draw(int size) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
    const int n = 4;
    const bool details = size >= 24;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgba acc;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    const Rgba s = sample((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size, details);
                    acc.r += s.r * s.a;
                    acc.g += s.g * s.a;
                    acc.b += s.b * s.a;
                    acc.a += s.a;
                }
            std::uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            const double a = acc.a / (n * n);
            const double k = acc.a > 0 ? 1.0 / acc.a : 0.0;
            p[0] = static_cast<std::uint8_t>(std::lround(acc.b * k));
            p[1] = static_cast<std::uint8_t>(std::lround(acc.g * k));
            p[2] = static_cast<std::uint8_t>(std::lround(acc.r * k));
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
    return px;
}

void put16(std::vector<std::uint8_t>& o, unsigned v) {
    o.push_back(static_cast<std::uint8_t>(v));
    o.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& o, unsigned v) {
    put16(o, v & 0xFFFF);
    put16(o, v >> 16);
}

// One icon image: BITMAPINFOHEADER (height doubled for the mask), the pixels bottom row
// first, then the AND mask (1 bits where the image is fully transparent).
std::vector<std::uint8_t> dib(int size) {
    const auto px = draw(size);
    std::vector<std::uint8_t> o;
    const unsigned mask_row = static_cast<unsigned>((size + 31) / 32 * 4);
    put32(o, 40);
    put32(o, static_cast<unsigned>(size));
    put32(o, static_cast<unsigned>(size * 2));
    put16(o, 1);
    put16(o, 32);
    put32(o, 0);
    put32(o, static_cast<unsigned>(size * size * 4) + mask_row * static_cast<unsigned>(size));
    for (int i = 0; i < 4; ++i) put32(o, 0);
    for (int y = size - 1; y >= 0; --y)
        o.insert(o.end(), px.begin() + static_cast<long>(y) * size * 4,
                 px.begin() + static_cast<long>(y + 1) * size * 4);
    for (int y = size - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(mask_row, 0);
        for (int x = 0; x < size; ++x)
            if (px[(static_cast<size_t>(y) * size + x) * 4 + 3] == 0)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        o.insert(o.end(), row.begin(), row.end());
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon <output.ico>\n");
        return 2;
    }
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    constexpr int count = sizeof sizes / sizeof sizes[0];
    std::vector<std::vector<std::uint8_t>> images;
    for (int s : sizes) images.push_back(dib(s));

    std::vector<std::uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon
    put16(out, count);
    unsigned offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<std::uint8_t>(sizes[i] & 0xFF));  // 256 is written as 0
        out.push_back(static_cast<std::uint8_t>(sizes[i] & 0xFF));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);   // planes
        put16(out, 32);  // bits per pixel
        put32(out, static_cast<unsigned>(images[i].size()));
        put32(out, offset);
        offset += static_cast<unsigned>(images[i].size());
    }
    for (const auto& img : images) out.insert(out.end(), img.begin(), img.end());

    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok ? 0 : 1;
}
