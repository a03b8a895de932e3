/*
 * Keeps what the targets share: the list of targets, a private folder tree, and an emulated
 * machine whose clock is counted. A run usually empties the folders, starts the machine and then
 * calls a game entry, since the call pushes onto the stack that the start set up. Process exits
 * and hangs travel as a thrown Exit from the hooks up to exit_code_of, which turns them into a
 * number. The clock, its budget and host_dir are global, so one process holds one run at a time.
 */
#include "fuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "dosrt.h"
#include "host.h"
#include "host_state.h"
#include "vga.h"

namespace fuzz {

namespace {

// A static inside the function exists from its first use, so targets in other source files can
// register during static initialisation in whatever order the files come.
std::vector<Target>& registry() {
    static std::vector<Target> t;
    return t;
}

[[noreturn]] void throwing_exit(int code) { throw Exit{code}; }

// The clock of the machine: it moves on at every reading, and a run that keeps reading it
// past its budget has hung.
double g_clock = 0;
u32 g_readings = 0;
u32 g_budget = 0;
double moving_clock() {
    // Equality makes this fire once, at the reading numbered g_budget: with a budget of 3 the
    // third reading throws. The throw is needed because fail returns when a hook is set, and the
    // polling loop would otherwise go on.
    if (++g_readings == g_budget) {
        fail("hang: %u clock readings without an end", g_budget);
        throw Exit{kHang};
    }
    return g_clock += 1e-5;
}

struct Folders {
    fs::path root, prog;
    Folders() {
        std::random_device rd;
        // The random name keeps fuzz processes that run side by side out of each other's files.
        root = fs::temp_directory_path() / ("brak_fuzz_" + std::to_string(rd()) + std::to_string(rd()));
        prog = root / "prog";
        fs::remove_all(root);
        fs::create_directories(prog / "game");
        std::snprintf(host_dir, sizeof host_dir, "%s", prog.string().c_str());
    }
    ~Folders() {
        // The error code keeps a failed removal from throwing out of a destructor, which would end
        // the process.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Folders& folders() {
    static Folders f;
    return f;
}

}  // namespace

void (*failure_hook)(const std::string& what) = nullptr;

bool add(const Target& t) {
    auto& r = registry();
    r.push_back(t);
    // The std::string makes this compare the names' text; two bare char pointers would compare by
    // address.
    std::sort(r.begin(), r.end(), [](const Target& a, const Target& b) { return std::string(a.name) < b.name; });
    return true;
}

const std::vector<Target>& targets() { return registry(); }

void fail(const char* fmt, ...) {
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    // With a hook set, fail returns and the caller runs on past the broken check, so code that
    // cannot continue must leave by itself.
    if (failure_hook) {
        failure_hook(text);
        return;
    }
    std::fprintf(stderr, "fuzz check failed: %s\n", text);
    std::abort();
}

const fs::path& root() { return folders().root; }
const fs::path& prog() { return folders().prog; }
fs::path game() { return prog() / "game"; }

void fresh_folder(bool keep_copy) {
    host_log_reset();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root(), ec)) {
        if (keep_copy && e.path().filename() == "copy") continue;
        fs::remove_all(e.path(), ec);
    }
    fs::create_directories(game(), ec);
    std::snprintf(host_dir, sizeof host_dir, "%s", prog().string().c_str());
}

std::vector<std::string> strays(std::initializer_list<const char*> allowed) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root(), ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec)) continue;
        const fs::path rel = fs::relative(it->path(), root(), ec);
        if (rel == fs::path("prog") / "brackwold.log") continue;
        bool inside = false;
        for (const char* a : allowed) {
            const fs::path up = fs::relative(it->path(), root() / a, ec);
            // Seen from root/copy, copy/GLOAM.1 is "GLOAM.1" and counts as inside, while prog/x is
            // "../../prog/x" and does not. An allowed file seen from itself is ".", so it passes
            // too.
            if (!up.empty() && *up.begin() != "..") inside = true;
        }
        if (!inside) out.push_back(rel.generic_string());
    }
    return out;
}

void write_file(const fs::path& p, Input bytes) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream o(p, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes read_file(const fs::path& p) {
    std::ifstream i(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(i)), std::istreambuf_iterator<char>());
}

std::vector<std::string> log_lines() {
    std::ifstream i(prog() / "brackwold.log", std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(i, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(l);
    }
    return out;
}

int exit_code_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exit& e) {
        return e.code;
    }
    return -1;
}

void start_machine(const Bytes& image, u16 sp, u32 budget) {
    std::snprintf(host_dir, sizeof host_dir, "%s", prog().string().c_str());
    host_reset();
    rt_exit_hook = throwing_exit;
    rt_install_functab(nullptr, 0);
    vga_reset();
    // The stack segment is passed relative to the code: 0x2F41 - 0x1010 = 0x1F31.
    dos_machine_init(image.empty() ? nullptr : image.data(), static_cast<u32>(image.size()), kCode, 0,
                     static_cast<u16>(kStackSeg - kCode), sp);
    g_clock = 1.0;
    g_readings = 0;
    g_budget = budget;
    dos_clock_hook = moving_clock;
    next_frame = 1.0;
    next_timer = 1.0;
}

u32 clock_readings() { return g_readings; }

int call(fn f) {
    return exit_code_of([&] {
        // Pushes the near return address by hand: SP 0x0800 becomes 0x07FE, and the mask wraps 0
        // to 0xFFFE as a 16-bit register does.
        cpu.r[R_SP] = (cpu.r[R_SP] - 2) & 0xFFFF;
        WR16(cpu.sbase[SR_SS] + cpu.r[R_SP], 0xFFFF);
        rt_run(f);
    });
}

}  // namespace fuzz
