// The soak harness: the random driver of `--random SEED 0` plays the roaming synthetic game
// (`Options::roam`: rooms joined both ways, nothing that ends the game) from its start on the
// steady clock of unattended runs, so a seed replays exactly and far faster than real time. Once
// every game minute (4205 frames) it samples the host stack's depth, the DOS blocks in use and the
// largest free gap at the tops of the frame loop's passes (the stack against the first pass's),
// the host heap in use and the log's size. Over the run none of them may grow with time.
//
// BRAK_SOAK_SEED (default 1) and BRAK_SOAK_MINUTES (default 3, the CI run; 60 for the hour)
// choose the run; scripts/soak.sh replays a failing seed of the program here. The run reports how
// many of the game's entries the play reached (BRAK_SOAK_LIST=1 lists their offsets), its room
// changes, the rooms it was in and its passes of the frame loop. Random play that
// reaches a placeholder of pending.cpp (game code not built yet) ends there: the road's end for
// now, reported in the test's output, and the checks apply to the minutes played.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_run.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();  // AddressSanitizer's allocator
#elif defined(__GLIBC__) || defined(_WIN32)
#include <malloc.h>
#endif

namespace test {

namespace {

constexpr int kFramesPerMinute = 4205;  // 70.086 frames a second
int g_period = kFramesPerMinute;        // frames between two samples
// The log may hold 100 KB after the hour, and gain a line a second at most after the first minute:
// what the game logs by itself (a save's open for writing, a failed open) stays far below it, a
// line logged every frame (70 a second) far above it. Lines, not bytes: a line's length follows
// the game folder's path, which differs by host.
constexpr std::uintmax_t kLogLinesPerMinute = 60;

// The host heap's bytes in use, as the allocator counts them.
std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    return mallinfo2().uordblks;
#elif defined(_WIN32)
    std::size_t n = 0;
    _HEAPINFO h{};
    while (_heapwalk(&h) == _HEAPOK)
        if (h._useflag == _USEDENTRY) n += h._size;
    return n;
#else
    return 0;
#endif
}

struct Minute {
    std::ptrdiff_t stack = 0;  // the deepest host stack at a pass's top, bytes past the first pass's
    std::size_t heap = 0;      // at the minute's end
    int blocks = 0;            // DOS blocks in use, most at a frame-loop pass's top in the minute
    int largest_free = 0;      // paragraphs, least at a frame-loop pass's top in the minute
    std::uintmax_t log = 0;    // bytes, at the minute's end
    std::uintmax_t lines = 0;  // lines, at the minute's end
};

struct Sampler {
    const char* base = nullptr;  // the host stack at the first pass's top
    int minute_frames = 0;       // frame count at which the current minute started
    int frame = -1;              // the frame of the last look at the room
    std::vector<Minute> minutes;
    Minute cur;
    std::filesystem::path log;
};
Sampler* g_s = nullptr;

int blocks_in_use();
int largest_gap();

// The DOS blocks at the top of a frame-loop pass, where the game holds only what it keeps: a
// block that a room change, a panel or a file read takes for a while and gives back is not
// counted, one that stays is.
void sample_blocks(Sampler& s) {
    s.cur.blocks = std::max(s.cur.blocks, blocks_in_use());
    s.cur.largest_free = std::min(s.cur.largest_free, largest_gap());
}

// What the play reached: the game's entries that the trampoline entered, and how often it
// entered the room change and the frame loop's top.
struct Reach {
    std::vector<std::pair<fn, int>> index;  // the table's functions, by pointer
    std::vector<char> seen;
    int rooms = 0, passes = 0;
    u32 rooms_seen = 0;  // bit r: `current_room` was r (0 to 31) at a frame's first entry
};
Reach g_reach;
bool (*g_plant)(fn f) = nullptr;  // a planted fault's stand-in, asked after the count

void close_minute(Sampler& s);

// The host stack at the top of a frame-loop pass, where the game's own stack holds only the loop's
// frame: a transfer that nests where it should not deepens it pass after pass.
void sample_stack(Sampler& s) {
    const char here = 0;
    const char* sp = &here;
    if (!s.base) s.base = sp;
    s.cur.stack = std::max(s.cur.stack, s.base - sp);
}

// The samples taken at every entry the trampoline makes: the room once a frame and the minute's
// end.
void sample_entry(Sampler& s) {
    if (host.frames != s.frame) {
        s.frame = host.frames;
        const u16 room = RD16(data_lin(0x8082));
        if (room < 32) g_reach.rooms_seen |= 1u << room;
    }
    if (host.frames - s.minute_frames >= g_period) {
        s.minute_frames = host.frames;
        close_minute(s);
        s.cur.largest_free = 0x10000;
    }
}

bool counting_standin(fn f) {
    if (g_s) sample_entry(*g_s);
    Reach& r = g_reach;
    const auto it = std::lower_bound(r.index.begin(), r.index.end(), std::make_pair(f, 0));
    if (it != r.index.end() && it->first == f) r.seen[static_cast<std::size_t>(it->second)] = 1;
    r.rooms += f == gm_01_4af0;
    r.passes += f == gm_01_ead5;
    if (f == gm_01_ead5 && g_s) {
        sample_stack(*g_s);
        sample_blocks(*g_s);
    }
    return g_plant && g_plant(f);
}

int blocks_in_use() {
    int n = 0;
    for (int i = 0; i < nblk; ++i) n += blk[i].used != 0;
    return n;
}

// The largest free gap between the PSP and the top of memory, as an allocation would find it.
int largest_gap() {
    std::pair<u32, u32> used[MAX_BLOCKS];
    int n = 0;
    for (int i = 0; i < nblk; ++i)
        if (blk[i].used) used[n++] = {blk[i].seg, static_cast<u32>(blk[i].seg) + std::max<u32>(blk[i].size, 1)};
    std::sort(used, used + n);
    u32 cur = kPsp;
    int best = 0;
    for (int i = 0; i < n; ++i) {
        const auto [from, to] = used[i];
        if (from > cur) best = std::max(best, static_cast<int>(std::min<u32>(from, MEM_TOP) - cur));
        cur = std::max(cur, to);
    }
    if (cur < MEM_TOP) best = std::max(best, static_cast<int>(MEM_TOP - cur));
    return best;
}

void close_minute(Sampler& s) {
    s.cur.heap = heap_in_use();
    std::error_code ec;
    s.cur.log = std::filesystem::file_size(s.log, ec);
    std::ifstream in(s.log, std::ios::binary);
    s.cur.lines = static_cast<std::uintmax_t>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
    s.minutes.push_back(s.cur);
    s.cur = Minute{};
}

int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

class Soak : public GameRun {
protected:
    struct Result {
        int code = -1;
        int frames = 0;
        std::vector<Minute> minutes;
        std::string road_end;  // the placeholder's line when the play reached one
        int entries = 0, reached = 0, rooms = 0, passes = 0;
        u32 rooms_seen = 0;  // bit r: the play was in room r
    };

    // Plays `minutes` periods of `period` frames (game minutes by default) with the random
    // driver from seed `seed`.
    Result play(u32 seed, int minutes, int period = kFramesPerMinute) {
        synthetic::Options roam;
        roam.roam = true;
        write_game(roam);
        load_image(roam);
        g_period = period;
        Sampler s;
        s.cur.largest_free = 0x10000;
        s.minutes.reserve(static_cast<std::size_t>(minutes) + 2);
        s.log = dir() / "brackwold.log";
        g_s = &s;
        host.rnd_seed = seed;
        host.rnd_from = 0;
        use_steady_clock();
        g_reach = Reach{};
        for (int i = 0; i < rt_nfuncs; ++i) g_reach.index.emplace_back(rt_functab[i].func, i);
        std::sort(g_reach.index.begin(), g_reach.index.end());
        g_reach.seen.assign(static_cast<std::size_t>(rt_nfuncs), 0);
        rt_standin = counting_standin;
        // Random play polls about 700 times a frame on the steady clock (three game minutes 8.8
        // million times): the poll guard's limit grows with the frames played.
        set_poll_limit(kPollLimit + static_cast<u64>(minutes * period + 1) * 8192);
        Result r;
        r.code = run(gm_01_001a, minutes * period + 1);
        rt_standin = nullptr;
        r.entries = rt_nfuncs;
        r.reached = static_cast<int>(std::count(g_reach.seen.begin(), g_reach.seen.end(), 1));
        if (std::getenv("BRAK_SOAK_LIST"))
            for (int i = 0; i < rt_nfuncs; ++i)
                if (g_reach.seen[static_cast<std::size_t>(i)]) std::printf("%04x ", rt_functab[i].addr & 0xFFFF);
        r.rooms = g_reach.rooms;
        r.rooms_seen = g_reach.rooms_seen;
        r.passes = g_reach.passes;
        r.frames = host.frames;
        if (host.frames > s.minute_frames + period / 2) close_minute(s);  // the last, when long enough
        r.minutes = s.minutes;
        g_s = nullptr;
        // A transfer to an entry of the table that ended as missing code is a placeholder.
        for (const std::string& l : log_lines()) {
            unsigned seg = 0, off = 0;
            if (std::sscanf(l.c_str(), "MISSING CODE: call to %x:%x", &seg, &off) == 2 && find_fn(off) != nullptr)
                r.road_end = l;
        }
        return r;
    }

    // What grew with time: the host stack past its first minute's deepest, the heap by more
    // than 64 KB past the first minute's end, the DOS blocks in use past the first minute's
    // most, the largest free gap below the first minute's least, the log by more than a line a
    // second after the first minute; and a log of 100 KB or more.
    static std::vector<std::string> growth(const std::vector<Minute>& m) {
        std::vector<std::string> out;
        if (m.empty()) return out;
        const Minute& first = m[0];
        for (std::size_t i = 1; i < m.size(); ++i) {
            const std::string at = "minute " + std::to_string(i + 1) + ": ";
            if (m[i].stack > first.stack)
                out.push_back(at + "host stack " + std::to_string(m[i].stack) + " bytes deep, " +
                              std::to_string(first.stack) + " in the first minute");
            if (first.heap && m[i].heap > first.heap + 65536)
                out.push_back(at + "heap " + std::to_string(m[i].heap) + " bytes, " + std::to_string(first.heap) +
                              " after the first minute");
            if (m[i].blocks > first.blocks)
                out.push_back(at + std::to_string(m[i].blocks) + " DOS blocks in use, " + std::to_string(first.blocks) +
                              " in the first minute");
            if (m[i].lines > m[i - 1].lines + kLogLinesPerMinute)
                out.push_back(at + "the log grew by " + std::to_string(m[i].lines - m[i - 1].lines) + " lines");
            if (m[i].largest_free < first.largest_free)
                out.push_back(at + "largest free gap " + std::to_string(m[i].largest_free) + " paragraphs, " +
                              std::to_string(first.largest_free) + " in the first minute");
        }
        if (m.back().log >= 100 * 1024) out.push_back("the log holds " + std::to_string(m.back().log) + " bytes");
        return out;
    }

    static std::string table(const Result& r) {
        std::string t = "minute  stack  heap  blocks  free  log\n";
        char line[128];
        for (std::size_t i = 0; i < r.minutes.size(); ++i) {
            const Minute& m = r.minutes[i];
            std::snprintf(line, sizeof line, "%6zu %6td %9zu %4d %6d %7ju\n", i + 1, m.stack, m.heap, m.blocks,
                          m.largest_free, m.log);
            t += line;
        }
        return t;
    }

    // Lines that no run may log.
    std::vector<std::string> bad_lines() const {
        std::vector<std::string> out;
        for (const std::string& l : log_lines())
            for (const char* bad : {"divide error", "bad code", "fell off", "fatal error"})
                if (l.find(bad) != std::string::npos) out.push_back(l);
        return out;
    }
};

// The soak: the run ends at its frame limit (or at a placeholder, for now), logs nothing that
// shows a fault, and nothing grows.
TEST_F(Soak, RandomPlayStaysFlat) {
    const u32 seed = static_cast<u32>(env_int("BRAK_SOAK_SEED", 1));
    const int minutes = env_int("BRAK_SOAK_MINUTES", 3);
    ASSERT_NE(seed, 0u) << "seed 0 switches the driver off";
    const Result r = play(seed, minutes);
    std::string rooms;
    for (int i = 0; i < 32; ++i)
        if (r.rooms_seen >> i & 1) {
            if (!rooms.empty()) rooms += ' ';
            rooms += std::to_string(i);
        }
    std::printf(
        "seed %u: %d frames, exit code %d; %d of the %d entries reached, %d room changes (rooms %s), %d "
        "frame-loop passes\n%s",
        seed, r.frames, r.code, r.reached, r.entries, r.rooms, rooms.c_str(), r.passes, table(r).c_str());
    if (!r.road_end.empty()) {
        std::printf("road's end for now: %s\n", r.road_end.c_str());
        EXPECT_EQ(r.code, 3);
    } else {
        EXPECT_EQ(r.code, 0) << log_text();
        EXPECT_TRUE(log_has("test run done: " + std::to_string(minutes * kFramesPerMinute + 1) + " frames"));
        EXPECT_FALSE(log_has("MISSING CODE")) << log_text();
    }
    EXPECT_TRUE(bad_lines().empty()) << bad_lines().front();
    EXPECT_FALSE(std::filesystem::exists(dir() / "misses.txt") && r.road_end.empty());
    const std::vector<std::string> grew = growth(r.minutes);
    for (const std::string& g : grew) ADD_FAILURE() << g;
    if (!grew.empty()) {
        // What grew shows in the log's last lines.
        const std::string log = log_text();
        std::printf("the log's end:\n%s\n", log.substr(log.size() > 2048 ? log.size() - 2048 : 0).c_str());
    }
}

// Each check bites: a fault planted through the stand-in seam, at entries of the game's functions
// as the play goes on, shows as growth. The periods are 1000 frames here.
struct Plant {
    const char* what;
    bool (*standin)(fn f);
    const char* shows;  // a part of the growth line it must cause
};

int g_last_frame = -1;
fn g_skip = nullptr;  // the entry a plant runs itself, which it must not plant again
std::vector<std::string> g_leak;

// A transfer that grows the host stack: every entry runs nested below a frame that deepens with
// the frame count, as a call where a jump belongs would.
void nest(int n, fn f) {
    volatile char pad[64];
    pad[0] = static_cast<char>(n);
    if (n > 0)
        nest(n - 1, f);
    else
        rt_run(f);
    (void)pad[0];
}
bool growing_stack(fn f) {
    if (f == g_skip) {
        g_skip = nullptr;
        return false;
    }
    g_skip = f;
    nest(host.frames / 250, f);
    return true;
}
// Once a frame (at its first entry): a DOS block of one paragraph every 100 frames, kept.
bool leaking_block(fn) {
    if (host.frames == g_last_frame) return false;
    g_last_frame = host.frames;
    if (host.frames % 100 == 0) {
        const CPU saved = cpu;
        cpu.r[R_AX] = 0x4800;
        cpu.r[R_BX] = 1;
        int21(AT(0));
        cpu = saved;
    }
    return false;
}
bool allocating_frame(fn) {
    if (host.frames == g_last_frame) return false;
    g_last_frame = host.frames;
    g_leak.emplace_back(200, 'x');
    return false;
}
bool logging_frame(fn) {
    if (host.frames == g_last_frame) return false;
    g_last_frame = host.frames;
    host_log("frame %d", host.frames);
    return false;
}

class SoakPlant : public Soak, public ::testing::WithParamInterface<Plant> {};

TEST_P(SoakPlant, ShowsAsGrowth) {
    const Plant& p = GetParam();
    g_last_frame = -1;
    g_skip = nullptr;
    g_plant = p.standin;
    const Result r = play(1, 3, 1000);
    g_plant = nullptr;
    g_leak.clear();
    g_leak.shrink_to_fit();
    const std::vector<std::string> g = growth(r.minutes);
    ASSERT_EQ(r.minutes.size(), 3u) << table(r) << log_text();
    bool shown = false;
    for (const std::string& line : g) shown |= line.find(p.shows) != std::string::npos;
    EXPECT_TRUE(shown) << p.what << ": no growth line with \"" << p.shows << "\"\n" << table(r);
}

INSTANTIATE_TEST_SUITE_P(Plants, SoakPlant,
                         ::testing::Values(Plant{"a transfer that grows the host stack", growing_stack, "host stack"},
                                           Plant{"a DOS block leaked", leaking_block, "DOS blocks in use"},
                                           Plant{"a host allocation per frame", allocating_frame, "heap"},
                                           Plant{"a line logged every frame", logging_frame, "the log grew"}),
                         [](const ::testing::TestParamInfo<Plant>& i) {
                             return std::string(i.param.shows == std::string("host stack")          ? "Stack"
                                                : i.param.shows == std::string("DOS blocks in use") ? "Blocks"
                                                : i.param.shows == std::string("heap")              ? "Heap"
                                                                                                    : "Log");
                         });

}  // namespace

}  // namespace test
