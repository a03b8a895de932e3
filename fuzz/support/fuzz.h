// Fuzz targets: one input function per reader of outside input (fuzz/<target>.cpp). Each takes
// the bytes of one input, feeds them to its reader as the program would meet them (a file, a
// name, a block in emulated memory) and checks what the reader must keep to whatever it is
// given: it ends, it touches nothing outside what it may write, its result is consistent.
//
// The same functions run in two ways: linked with libFuzzer (the BRAK_FUZZ build, one
// executable fuzz_<target> per file, fuzz/support/libfuzzer.cpp), and from the unit tests as a
// seeded mutation loop over the target's corpus in tests/corpus/<target>/ (tests/fuzz), so every
// build runs them, the Windows build under Wine included. A broken check aborts a fuzzing run
// with its report; in the unit tests it fails the test.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "cpu.h"

namespace fuzz {

namespace fs = std::filesystem;
using Input = std::span<const u8>;
using Bytes = std::vector<u8>;

// How the unit tests' loop mutates a target's inputs.
struct Mutation {
    int unit_runs = 1000;     // mutants it runs
    std::size_t hot = 0;      // the format's layout lies in the first `hot` bytes ...
    double hot_share = 0.75;  // ... where this share of the mutants have their edits
};

struct Target {
    const char* name;  // the corpus folder tests/corpus/<name> and the executable fuzz_<name>
    void (*run)(Input in);
    Mutation mutation;
};

// Registers a target (at static initialisation); the list is in name order.
bool add(const Target& t);
const std::vector<Target>& targets();

// A check the input broke: a fuzzing run reports it on stderr and aborts, so libFuzzer keeps
// the input; the unit tests set a hook that records it as a failure.
#if defined(__MINGW32__)
// mingw's C++ library formats with its own printf, which knows %zu.
void fail(const char* fmt, ...) __attribute__((format(gnu_printf, 1, 2)));
#else
void fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
#endif
extern void (*failure_hook)(const std::string& what);
#define FUZZ_CHECK(cond, ...)                   \
    do {                                        \
        if (!(cond)) ::fuzz::fail(__VA_ARGS__); \
    } while (0)

// ---- the program's folder ----

// Every target runs in one program folder (host_dir) of this process, prog/, in a parent folder
// of its own, root/, that holds nothing else but what a target puts beside it (the importer's
// copy/): so whatever a reader writes outside the folder it may write shows.
const fs::path& root();
const fs::path& prog();
fs::path game();
// Empties the program folder and the root (but copy/ when keep_copy), makes game/ afresh and
// starts a new log.
void fresh_folder(bool keep_copy = false);
// The files below root() other than the log and those allowed (files, or folders with all they
// hold, given relative to root()); each as its path relative to root().
std::vector<std::string> strays(std::initializer_list<const char*> allowed);
void write_file(const fs::path& p, Input bytes);
Bytes read_file(const fs::path& p);
// The log of the program folder, as lines.
std::vector<std::string> log_lines();

// ---- the machine ----

// Thrown by the exit hook: a path that ends the process ends the target's call instead.
struct Exit {
    int code;
};
// Runs f; the exit code it ended the process with, or -1 when it returned.
int exit_code_of(const std::function<void()>& f);

// A fresh machine as the machine start leaves it for the image (or an empty one), with the game's
// code at 0x1010, its data at 0x1F41 and SP at sp in the stack segment above; a fresh host state,
// the exit hook, the game's function table and a clock that moves on by 10 microseconds at every
// reading and counts them. A run that reads the clock more than `budget` times is a hang: the
// check fails and the run ends as the process would with exit code kHang.
constexpr u16 kCode = 0x1010, kData = 0x1F41, kStackSeg = 0x2F41;
constexpr int kHang = -2;
void start_machine(const Bytes& image = {}, u16 sp = 0x0800, u32 budget = 20'000'000);
u32 clock_readings();
// Runs game entry f as a near call from 0xFFFF until it returns or the process would end.
int call(fn f);

// ---- reading an input ----

// Takes parameters from the front of an input and leaves the rest; runs out into zeros.
class Reader {
public:
    explicit Reader(Input in) : in_(in) {}
    u8 byte() {
        if (in_.empty()) return 0;
        const u8 b = in_[0];
        in_ = in_.subspan(1);
        return b;
    }
    u16 word() {
        const u16 lo = byte();
        return static_cast<u16>(lo | byte() << 8);
    }
    Input rest() const { return in_; }

private:
    Input in_;
};

}  // namespace fuzz

// Defines target `name` and how the unit tests mutate its inputs:
//   BRAK_FUZZ_TARGET(rnc_unpack, {.unit_runs = 3000, .hot = 18, .hot_share = 0.2}) { ... in ... }
#define BRAK_FUZZ_TARGET(name, ...)                                             \
    static void fuzz_target_##name(::fuzz::Input in);                           \
    [[maybe_unused]] static const bool fuzz_added_##name =                      \
        ::fuzz::add({#name, fuzz_target_##name, ::fuzz::Mutation __VA_ARGS__}); \
    static void fuzz_target_##name(::fuzz::Input in)
