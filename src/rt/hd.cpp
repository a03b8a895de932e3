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
// when the best score reaches 60, which allows an exact filter: per picture, the hits of
// every offset are first counted over the sample points whose values are rarest in that
// picture (half of them), from a list of the positions of each colour in each row, so the
// work follows the number of hits, not the number of offsets. An offset whose count plus
// all the points not counted cannot reach the score needed is passed over; the few others
// get their full score. The order is the exhaustive search's: pictures in load order, dy
// outer, dx inner, a strictly better score replacing the best, so ties go to the earlier
// picture, then the smaller dy, then the smaller dx. A frame whose sample points are those
// of the last search reuses its result.
#include "hd.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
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
constexpr int kMaxDy = 40;  // the picture's row 0 is shown on screen rows 0 to 40
constexpr int kDyCount = kMaxDy + 1;
constexpr int kGridRows = 28;  // sample rows 4, 11, ... 193
constexpr int kGridCols = 29;  // sample columns 3, 14, ... 311
constexpr int kGridPoints = kGridRows * kGridCols;
constexpr int kHold = 59;                       // a held picture stays while its score is above this
constexpr int kAccept = 60;                     // a searched picture is taken from this score on
constexpr int kFilterPoints = kGridPoints / 2;  // points counted before the full scores

constexpr int grid_y(int k) { return 4 + 7 * k; }
constexpr int grid_x(int j) { return 3 + 11 * j; }

struct Room {
    char name[16] = {};         // the file name before its first '.', for the log
    int w = 0, h = 0;           // the index plane's size
    std::vector<u8> idx;        // w x h colour indices
    std::array<u8, 768> pal{};  // the reference palette, 6-bit R, G, B
    std::vector<u32> rgb;       // the HD picture: 2w x 2h pixels 0x00RRGGBB
    // The search's index of the plane: the columns of colour c in row y are
    // pos[first[y * 257 + c]] .. pos[first[y * 257 + c + 1] - 1], ascending.
    std::vector<u32> first;
    std::vector<u16> pos;
    std::array<u32, 256> freq{};  // occurrences of each colour in the plane
    int span = 0;                 // offsets dx 0 to span - 1 (w - 319; 0 when w < 320)
    // Search scratch: hits[dy * (span + 1) + dx]; the last cell of each row takes the
    // counts of columns outside the offsets.
    std::vector<u16> hits;
};

struct Search {
    std::array<u8, kGridPoints> seen{};  // the sample values of the last search
    bool done = false;
    int best = 0;  // and its result
    int room = -1, dx = 0, dy = 0;
    std::array<u32, kGridPoints> order{};  // scratch: points by rarity in a picture
};

struct Hd {
    std::vector<Room> rooms;  // up to 64, fixed after hd_init
    int cur = -1;             // the picture recognised, -1 none
    int cur_dx = 0, cur_dy = 0;
    Search search;
    // Per-frame tables of the composition.
    std::array<u32, 256> col{};
    std::array<std::array<u32, 3>, 256> fade{};
    std::array<bool, 256> unfaded{};  // all three fades of the colour are 256
};

Hd hd;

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

// The hits of every offset of r over the sample points in pts (npts of them), added into
// r.hits. Picture row by picture row, so that a row's position lists stay in the cache
// while the sample rows that meet it at dy 0 to 40 are counted against it.
void count_hits(Room& r, const std::array<u8, kGridPoints>& now, const u32* pts, int npts) {
    // The points by sample row, as (column, value).
    std::array<std::array<std::pair<u16, u8>, kGridCols>, kGridRows> rows;
    std::array<int, kGridRows> nrow{};
    for (int i = 0; i < npts; ++i) {
        const int k = static_cast<int>(pts[i]) / kGridCols;
        rows[k][nrow[k]++] = {static_cast<u16>(grid_x(static_cast<int>(pts[i]) % kGridCols)), now[pts[i]]};
    }
    for (int ry = 0; ry < r.h; ++ry) {
        const u32* f = r.first.data() + static_cast<size_t>(ry) * 257;
        const u8* row = r.idx.data() + static_cast<size_t>(ry) * r.w;
        // Sample row k meets picture row ry at dy = grid_y(k) - ry.
        const int k0 = ry <= 4 ? 0 : (ry - 4 + 6) / 7;
        for (int k = k0; k < kGridRows; ++k) {
            const int dy = grid_y(k) - ry;
            if (dy > kMaxDy) break;
            if (dy < 0) continue;
            u16* c = r.hits.data() + static_cast<size_t>(dy) * (r.span + 1);  // c[dx]
            for (int i = 0; i < nrow[k]; ++i) {
                const int x = rows[k][i].first;
                const u8 v = rows[k][i].second;
                const u16* p = r.pos.data() + f[v];
                const u16* e = r.pos.data() + f[v + 1];
                if (e - p > r.span / 8) {
                    // A colour common in this row: a straight pass over the offsets is cheaper.
                    const u8* q = row + x;
                    for (int dx = 0; dx < r.span; ++dx) c[dx] = static_cast<u16>(c[dx] + (q[dx] == v));
                    continue;
                }
                const u32 span = static_cast<u32>(r.span);
                for (; p != e; ++p) {
                    const u32 dx = static_cast<u32>(*p - x);  // columns left of x wrap high
                    c[dx < span ? dx : span] += 1;
                }
            }
        }
    }
}

// Searches one picture for a score above se.best, updating the best as it goes.
void search_room(int ri, const u8* s, const std::array<u8, kGridPoints>& now) {
    Room& r = hd.rooms[ri];
    Search& se = hd.search;
    // The filter's points: the rarest values in this picture first.
    for (u32 i = 0; i < kGridPoints; ++i) se.order[i] = std::min<u32>(r.freq[now[i]], 0x3FFFFF) << 10 | i;
    std::nth_element(se.order.begin(), se.order.begin() + kFilterPoints, se.order.end());
    int filter_rows[kGridRows] = {};
    for (int i = 0; i < kGridPoints; ++i) {
        se.order[i] &= 0x3FF;
        if (i < kFilterPoints) filter_rows[se.order[i] / kGridCols] += 1;
    }
    std::fill(r.hits.begin(), r.hits.end(), u16{0});
    count_hits(r, now, se.order.data(), kFilterPoints);

    for (int dy = 0; dy < kDyCount; ++dy) {
        int n = 0, nf = 0;  // points counted at this dy, and those of them in the filter
        for (int k = 0; k < kGridRows; ++k) {
            const int ry = grid_y(k) - dy;
            if (ry < 0 || ry >= r.h) continue;
            n += kGridCols;
            nf += filter_rows[k];
        }
        if (n <= 40) continue;
        // floor(hits * 100 / n) > best exactly when hits * 100 >= (best + 1) * n.
        int need = ((se.best + 1) * n + 99) / 100 - (n - nf);
        const u16* c = r.hits.data() + static_cast<size_t>(dy) * (r.span + 1);
        for (int dx = 0; dx < r.span; ++dx) {
            if (c[dx] < need) continue;
            const int sc = score(s, r, dx, dy);
            if (sc <= se.best) continue;
            se.best = sc;
            se.room = ri;
            se.dx = dx;
            se.dy = dy;
            need = ((se.best + 1) * n + 99) / 100 - (n - nf);
        }
    }
}

// The search over all pictures and offsets. Returns the best score when it is 60 or more
// and sets cur, cur_dx and cur_dy to its first occurrence; returns a score below 60 (and
// leaves them) otherwise, in which case the caller holds nothing.
int find(const u8* s) {
    std::array<u8, kGridPoints> now;
    for (int k = 0; k < kGridRows; ++k)
        for (int j = 0; j < kGridCols; ++j) now[k * kGridCols + j] = s[grid_y(k) * 320 + grid_x(j)];
    Search& se = hd.search;
    if (!se.done || now != se.seen) {
        se.seen = now;
        se.done = true;
        se.best = kAccept - 1;
        se.room = -1;
        for (int ri = 0; ri < static_cast<int>(hd.rooms.size()); ++ri)
            if (hd.rooms[ri].span > 0) search_room(ri, s, now);
    }
    if (se.room < 0) return 0;
    hd.cur = se.room;
    hd.cur_dx = se.dx;
    hd.cur_dy = se.dy;
    return se.best;
}

// Builds the position lists and colour counts of a picture's index plane.
void index_plane(Room& r) {
    r.first.assign(static_cast<size_t>(r.h) * 257, 0);
    r.pos.resize(r.idx.size());
    u32 at = 0;
    for (int y = 0; y < r.h; ++y) {
        const u8* row = r.idx.data() + static_cast<size_t>(y) * r.w;
        u32* f = r.first.data() + static_cast<size_t>(y) * 257;
        u32 count[256] = {};
        for (int x = 0; x < r.w; ++x) count[row[x]] += 1;
        for (int c = 0; c < 256; ++c) {
            f[c] = at;
            at += count[c];
            r.freq[c] += count[c];
        }
        f[256] = at;
        u32 fill[256];
        std::copy(f, f + 256, fill);
        for (int x = 0; x < r.w; ++x) r.pos[fill[row[x]]++] = static_cast<u16>(x);
    }
}

void skip(const std::string& name, const char* why) { host_log("hd background: %s skipped (%s)", name.c_str(), why); }

// The longest file a picture can use: the header, the largest index plane, the palette and the
// HD picture; bytes beyond are ignored.
constexpr u64 kMaxFileBytes = 8 + 13ull * kMaxWidth * kMaxHeight + 768;

// Reads one picture from the bytes of its file into r; false (with a log line) when it is not a
// usable picture. The sizes come from the file: they are checked against limits and against the
// bytes there are, in 64 bits, before anything is allocated or read.
bool parse(const std::string& name, std::span<const u8> b, Room& r) {
    if (b.size() < 8 || std::memcmp(b.data(), "BKHD", 4) != 0) {
        skip(name, "no BKHD header");
        return false;
    }
    const int w = b[4] | b[5] << 8;
    const int h = b[6] | b[7] << 8;
    if (w < 1 || h < 1 || w > kMaxWidth || h > kMaxHeight) {
        host_log("hd background: %s skipped (size %dx%d out of range)", name.c_str(), w, h);
        return false;
    }
    const u64 plane = static_cast<u64>(w) * static_cast<u64>(h);
    if (b.size() < 8 + plane + 768 + 12 * plane) {
        skip(name, "cut short");
        return false;
    }
    r.w = w;
    r.h = h;
    const u8* at = b.data() + 8;
    r.idx.assign(at, at + plane);
    at += plane;
    std::copy_n(at, 768, r.pal.begin());
    at += 768;
    // The HD picture from R, G, B bytes to pixels.
    r.rgb.resize(4 * plane);
    for (u32& px : r.rgb) {
        px = at[0] << 16 | at[1] << 8 | at[2];
        at += 3;
    }
    std::snprintf(r.name, sizeof r.name, "%.*s", static_cast<int>(std::min<size_t>(name.find('.'), 15)), name.c_str());
    if (w >= 320) {
        r.span = w - 319;
        r.hits.assign(static_cast<size_t>(r.span + 1) * kDyCount, 0);
        index_plane(r);
    }
    return true;
}

// Reads one picture file into r: as much of it as a picture can use, then parse.
bool load(const fs::path& p, Room& r) {
    const std::string name = p.filename().string();
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(p, ec);
    std::ifstream f(p, std::ios::binary);
    if (ec || !f) {
        skip(name, "cannot be opened");
        return false;
    }
    std::vector<u8> b(static_cast<size_t>(std::min<u64>(size, kMaxFileBytes)));
    if (!f.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()))) {
        skip(name, "cannot be read");
        return false;
    }
    return parse(name, b, r);
}

void add(Room&& r) {
    host_log("hd background: %s %dx%d", r.name, r.w, r.h);
    hd.rooms.push_back(std::move(r));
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
            if (load(p, r)) add(std::move(r));
        }
    } catch (const std::exception& e) {
        // A file name the narrow character set cannot hold, or no memory for a picture: the
        // pictures loaded so far stay.
        host_log("hd background: listing stopped (%s)", e.what());
    }
}

bool hd_add(const char* name, const u8* data, size_t n) {
    if (static_cast<int>(hd.rooms.size()) == kMaxRooms) return false;
    Room r;
    if (!parse(name, std::span<const u8>(data, n), r)) return false;
    add(std::move(r));
    return true;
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
        hd.unfaded[v] = hd.fade[v][0] == 256 && hd.fade[v][1] == 256 && hd.fade[v][2] == 256;
    }

    const size_t hd_stride = static_cast<size_t>(r.w) * 2;  // pixels per HD row
    for (int y = 0; y < 200; ++y) {
        const int ry = y - hd.cur_dy;
        const bool in_picture = ry >= 0 && ry < r.h;
        const u8* srow = s + y * 320;
        u32* o0 = out + static_cast<size_t>(y) * 2 * 640;
        u32* o1 = o0 + 640;
        if (!in_picture) {
            for (int x = 0; x < 320; ++x) o0[2 * x] = o0[2 * x + 1] = o1[2 * x] = o1[2 * x + 1] = hd.col[srow[x]];
            continue;
        }
        const u8* irow = r.idx.data() + static_cast<size_t>(ry) * r.w + hd.cur_dx;
        const u32* h0 = r.rgb.data() + static_cast<size_t>(2 * ry) * hd_stride + static_cast<size_t>(2 * hd.cur_dx);
        const u32* h1 = h0 + hd_stride;
        for (int x = 0; x < 320; ++x) {
            const u8 v = srow[x];
            if (irow[x] != v) {
                o0[2 * x] = o0[2 * x + 1] = o1[2 * x] = o1[2 * x + 1] = hd.col[v];
            } else if (hd.unfaded[v]) {
                o0[2 * x] = h0[2 * x];
                o0[2 * x + 1] = h0[2 * x + 1];
                o1[2 * x] = h1[2 * x];
                o1[2 * x + 1] = h1[2 * x + 1];
            } else {
                const auto& f = hd.fade[v];
                auto fade = [&f](u32 c) {
                    return ((c >> 16) * f[0] >> 8) << 16 | (((c >> 8) & 0xFF) * f[1] >> 8) << 8 |
                           ((c & 0xFF) * f[2] >> 8);
                };
                o0[2 * x] = fade(h0[2 * x]);
                o0[2 * x + 1] = fade(h0[2 * x + 1]);
                o1[2 * x] = fade(h1[2 * x]);
                o1[2 * x + 1] = fade(h1[2 * x + 1]);
            }
        }
    }
    return 1;
}
