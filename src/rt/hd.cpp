// HD backgrounds. Optional files hd\*.hd next to the program hold a room background as the
// game draws it (an index plane at 320 x 200 scale, w pixels wide for a room that scrolls),
// the palette it was drawn with and the same background at twice the resolution in RGB.
// At every presented frame hd_compose recognises which picture the game shows, at which
// horizontal offset (the scroll) and vertical offset (a strip above it), by sampling the
// frame's colour indices on a fixed grid against each picture's index plane, and composes
// a 640 x 400 frame: where the game's pixel still shows the background, the HD picture's
// four pixels darkened as the live palette is darkened against the picture's own; the
// game's pixel doubled everywhere else (figures, panel, text).
//
// The search. Once recognised, a picture is held while its score at the held offsets stays
// above 59; only otherwise does the search over all pictures and offsets run, and while
// nothing is recognised it would run at every presented frame. Its result matters only
// when the best score reaches 60, so the search keeps, per picture, the hit count of every
// offset over the sample grid, for the grid values it last saw. A new frame updates the
// counts only for the sample points whose value changed (or recounts all of them when most
// changed); a frame whose sample points did not change at all reuses the last result. The
// choice among the counts is the exhaustive search's: pictures in load order, dy outer, dx
// inner, a strictly better score replacing the best, so ties go to the earlier picture,
// then the smaller dy, then the smaller dx.
#include "hd.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dac.h"
#include "host.h"

int hd_enabled = 1;

namespace {

namespace fs = std::filesystem;

constexpr int kMaxRooms = 64;
constexpr int kMaxWidth = 4096;  // limits of a file's index plane
constexpr int kMaxHeight = 400;
constexpr int kMaxDy = 40;       // the picture's row 0 is shown on screen rows 0 to 40
constexpr int kDyCount = kMaxDy + 1;
constexpr int kGridRows = 28;    // sample rows 4, 11, ... 193
constexpr int kGridCols = 29;    // sample columns 3, 14, ... 311
constexpr int kGridPoints = kGridRows * kGridCols;
constexpr int kHold = 59;        // a held picture stays while its score is above this
constexpr int kAccept = 60;      // a searched picture is taken from this score on

constexpr int grid_y(int k) { return 4 + 7 * k; }
constexpr int grid_x(int j) { return 3 + 11 * j; }

struct Room {
    char name[16] = {};         // the file name before its first '.', for the log
    int w = 0, h = 0;           // the index plane's size
    std::vector<u8> idx;        // w x h colour indices
    std::array<u8, 768> pal{};  // the reference palette, 6-bit R, G, B
    std::vector<u8> rgb;        // 2w x 2h pixels of R, G, B
    // Search counts: hits[dy * span + dx] is the number of sample points of the last
    // searched frame that equal the index plane at offsets (dx, dy); span = w - 319.
    std::vector<u16> hits;
    int span = 0;
};

struct Search {
    std::array<u8, kGridPoints> seen{};  // the sample values the counts are for
    bool counted = false;                // the counts match `seen`
    int best = 0;                        // the result of the last search of `seen`
    int room = -1, dx = 0, dy = 0;
};

struct Hd {
    std::vector<Room> rooms;  // up to 64, fixed after hd_init
    int cur = -1;             // the picture recognised, -1 none
    int cur_dx = 0, cur_dy = 0;
    Search search;
    // Per-frame tables of the composition.
    std::array<u32, 256> col{};
    std::array<std::array<u32, 3>, 256> fade{};
};

Hd hd;

// Sample points of the grid that lie inside a picture of height h shown at dy.
int counted_points(int h, int dy) {
    int n = 0;
    for (int k = 0; k < kGridRows; ++k) {
        const int ry = grid_y(k) - dy;
        if (ry >= 0 && ry < h) n += kGridCols;
    }
    return n;
}

int score_of(int hits, int n) { return n <= 40 ? 0 : hits * 100 / n; }

// The match percentage of one picture at one offset.
int score(const u8* s, const Room& r, int dx, int dy) {
    int n = 0, hits = 0;
    for (int k = 0; k < kGridRows; ++k) {
        const int y = grid_y(k), ry = y - dy;
        if (ry < 0 || ry >= r.h) continue;
        n += kGridCols;
        const u8* row = r.idx.data() + static_cast<size_t>(ry) * r.w + dx;
        for (int j = 0; j < kGridCols; ++j) hits += s[y * 320 + grid_x(j)] == row[grid_x(j)];
    }
    return score_of(hits, n);
}

// Adds `sign` (1, or 0xFFFF for minus one) to the count of every offset at which the index
// plane holds v under sample point (k, j).
void count_point(Room& r, int k, int j, u8 v, u16 sign) {
    const int y = grid_y(k), x = grid_x(j);
    for (int dy = 0; dy < kDyCount; ++dy) {
        const int ry = y - dy;
        if (ry < 0 || ry >= r.h) continue;
        const u8* p = r.idx.data() + static_cast<size_t>(ry) * r.w + x;
        u16* c = r.hits.data() + static_cast<size_t>(dy) * r.span;
        for (int dx = 0; dx < r.span; ++dx) c[dx] = static_cast<u16>(c[dx] + (p[dx] == v ? sign : 0));
    }
}

// Brings the counts of every picture to the sample values `now`.
void recount(const std::array<u8, kGridPoints>& now) {
    Search& se = hd.search;
    int changed = 0;
    if (se.counted)
        for (int i = 0; i < kGridPoints; ++i) changed += now[i] != se.seen[i];
    // An update costs two passes per changed point, a recount one per point.
    const bool full = !se.counted || changed > kGridPoints / 2;
    for (Room& r : hd.rooms) {
        if (r.span <= 0) continue;
        if (full) {
            std::fill(r.hits.begin(), r.hits.end(), u16{0});
            for (int i = 0; i < kGridPoints; ++i) count_point(r, i / kGridCols, i % kGridCols, now[i], 1);
            continue;
        }
        for (int i = 0; i < kGridPoints; ++i) {
            if (now[i] == se.seen[i]) continue;
            count_point(r, i / kGridCols, i % kGridCols, se.seen[i], 0xFFFF);
            count_point(r, i / kGridCols, i % kGridCols, now[i], 1);
        }
    }
    se.seen = now;
    se.counted = true;
}

// The search over all pictures and offsets. Returns the best score when it is 60 or more
// and sets cur, cur_dx and cur_dy to its first occurrence; returns a score below 60 (and
// leaves them) otherwise, in which case the caller holds nothing.
int find(const u8* s) {
    std::array<u8, kGridPoints> now;
    for (int k = 0; k < kGridRows; ++k)
        for (int j = 0; j < kGridCols; ++j) now[k * kGridCols + j] = s[grid_y(k) * 320 + grid_x(j)];
    Search& se = hd.search;
    if (!se.counted || now != se.seen) {
        recount(now);
        se.best = kAccept - 1;
        se.room = -1;
        for (int ri = 0; ri < static_cast<int>(hd.rooms.size()); ++ri) {
            const Room& r = hd.rooms[ri];
            if (r.span <= 0) continue;
            for (int dy = 0; dy < kDyCount; ++dy) {
                const int n = counted_points(r.h, dy);
                if (n <= 40) continue;
                // floor(hits * 100 / n) > best exactly when hits * 100 >= (best + 1) * n.
                const u16* c = r.hits.data() + static_cast<size_t>(dy) * r.span;
                for (int dx = 0; dx < r.span; ++dx) {
                    if (c[dx] * 100 < (se.best + 1) * n) continue;
                    se.best = score_of(c[dx], n);
                    se.room = ri;
                    se.dx = dx;
                    se.dy = dy;
                }
            }
        }
    }
    if (se.room < 0) return 0;
    hd.cur = se.room;
    hd.cur_dx = se.dx;
    hd.cur_dy = se.dy;
    return se.best;
}

std::string file_name(const fs::path& p) { return p.filename().string(); }

void skip(const fs::path& p, const char* why) { host_log("hd background: %s skipped (%s)", file_name(p).c_str(), why); }

// Reads one picture file into r; false (with a log line) when it is not a usable picture.
// The sizes come from the file: they are checked against limits and against the file's
// length, in 64 bits, before anything is allocated or read.
bool load(const fs::path& p, Room& r) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(p, ec);
    std::ifstream f(p, std::ios::binary);
    if (ec || !f) {
        skip(p, "cannot be opened");
        return false;
    }
    u8 head[8] = {};
    if (size < 8 || !f.read(reinterpret_cast<char*>(head), 8) ||
        std::string(reinterpret_cast<char*>(head), 4) != "BKHD") {
        skip(p, "no BKHD header");
        return false;
    }
    const int w = head[4] | head[5] << 8;
    const int h = head[6] | head[7] << 8;
    if (w < 1 || h < 1 || w > kMaxWidth || h > kMaxHeight) {
        host_log("hd background: %s skipped (size %dx%d out of range)", file_name(p).c_str(), w, h);
        return false;
    }
    const u64 plane = static_cast<u64>(w) * static_cast<u64>(h);
    if (size < 8 + plane + 768 + 12 * plane) {
        skip(p, "cut short");
        return false;
    }
    r.w = w;
    r.h = h;
    r.idx.resize(plane);
    r.rgb.resize(12 * plane);
    if (!f.read(reinterpret_cast<char*>(r.idx.data()), static_cast<std::streamsize>(plane)) ||
        !f.read(reinterpret_cast<char*>(r.pal.data()), 768) ||
        !f.read(reinterpret_cast<char*>(r.rgb.data()), static_cast<std::streamsize>(12 * plane))) {
        skip(p, "cut short");
        return false;
    }
    const std::string name = file_name(p);
    std::snprintf(r.name, sizeof r.name, "%.*s", static_cast<int>(std::min<size_t>(name.find('.'), 15)), name.c_str());
    if (w >= 320) {
        r.span = w - 319;
        r.hits.assign(static_cast<size_t>(r.span) * kDyCount, 0);
    }
    return true;
}

bool is_hd_file(const fs::directory_entry& e) {
    std::error_code ec;
    if (!e.is_regular_file(ec)) return false;
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".hd";
}

}  // namespace

void hd_init() {
    hd.rooms.clear();
    hd.rooms.shrink_to_fit();
    hd.cur = -1;
    hd.search = Search{};
    try {
        // Files are taken in name order, so that which of two equal pictures wins does not
        // depend on the file system's listing order.
        std::vector<fs::path> files;
        std::error_code ec;
        for (fs::directory_iterator it(fs::path(host_file("hd")), ec), end; !ec && it != end; it.increment(ec))
            if (is_hd_file(*it)) files.push_back(it->path());
        std::sort(files.begin(), files.end());
        hd.rooms.reserve(kMaxRooms);
        for (const fs::path& p : files) {
            if (static_cast<int>(hd.rooms.size()) == kMaxRooms) break;
            Room r;
            if (!load(p, r)) continue;
            host_log("hd background: %s %dx%d", r.name, r.w, r.h);
            hd.rooms.push_back(std::move(r));
        }
    } catch (const std::exception& e) {
        // A file name the narrow character set cannot hold, or no memory for a picture: the
        // pictures loaded so far stay.
        host_log("hd background: listing stopped (%s)", e.what());
    }
}

int hd_compose(const u8* s, const u8* dac, u32* out) {
    if (!hd_enabled || hd.rooms.empty()) return 0;
    if (hd.cur < 0 || score(s, hd.rooms[hd.cur], hd.cur_dx, hd.cur_dy) <= kHold) {
        if (find(s) < kAccept) {
            hd.cur = -1;
            return 0;
        }
    }
    const Room& r = hd.rooms[hd.cur];

    // Live colours, and per colour and component the darkening of the live palette against
    // the picture's (256 = none; a brighter DAC does not brighten the picture).
    for (u32 v = 0; v < 256; ++v) {
        hd.col[v] = dac_rgb(dac, v);
        for (u32 k = 0; k < 3; ++k) {
            const u32 ref = r.pal[v * 3 + k];
            hd.fade[v][k] = ref == 0 ? 256 : std::min<u32>(256, dac[v * 3 + k] * 256u / ref);
        }
    }

    const size_t rgb_stride = static_cast<size_t>(r.w) * 6;  // bytes per HD row
    for (int y = 0; y < 200; ++y) {
        const int ry = y - hd.cur_dy;
        const bool in_picture = ry >= 0 && ry < r.h;
        const u8* srow = s + y * 320;
        const u8* irow = in_picture ? r.idx.data() + static_cast<size_t>(ry) * r.w + hd.cur_dx : nullptr;
        const u8* hrow = in_picture ? r.rgb.data() + static_cast<size_t>(2 * ry) * rgb_stride : nullptr;
        u32* o0 = out + static_cast<size_t>(y) * 2 * 640;
        u32* o1 = o0 + 640;
        for (int x = 0; x < 320; ++x) {
            const u8 v = srow[x];
            if (!in_picture || irow[x] != v) {
                o0[2 * x] = o0[2 * x + 1] = o1[2 * x] = o1[2 * x + 1] = hd.col[v];
                continue;
            }
            const auto& f = hd.fade[v];
            auto px = [&f](const u8* c) { return (c[0] * f[0] >> 8) << 16 | (c[1] * f[1] >> 8) << 8 | (c[2] * f[2] >> 8); };
            const u8* h0 = hrow + static_cast<size_t>(x + hd.cur_dx) * 6;
            const u8* h1 = h0 + rgb_stride;
            o0[2 * x] = px(h0);
            o0[2 * x + 1] = px(h0 + 3);
            o1[2 * x] = px(h1);
            o1[2 * x + 1] = px(h1 + 3);
        }
    }
    return 1;
}
