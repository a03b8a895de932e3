// Test support: a machine set up as the machine start leaves it (PSP 0x1000, code 0x1010,
// data 0x1F41, a stack), in a temporary program folder with its own game folder, with a
// test clock, a test function table and an exit hook, so a test can run game entries and
// runtime services and check bytes, registers, flags, log lines and files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "cpu.h"
#include "dosrt.h"

namespace test {

constexpr u16 kPsp = 0x1000;
constexpr u16 kCode = 0x1010;
constexpr u16 kData = 0x1F41;
constexpr u16 kStackSeg = 0x2F41;  // SS of the test machine (relative 0x1F31 to the load segment)
constexpr u16 kStackTop = 0x0800;  // SP at start

// Thrown by the exit hook: a path that would end the process ends the test's call instead.
struct ProcessExit {
    int code;
};

// Memory the machine start does not set, filled with a pattern: while a FillPattern object
// lives, every start_machine fills MEM from 0x500 up (the interrupt vectors and the BIOS data
// area stay as the start sets them), all but the PSP and the loaded image, and the four VGA
// planes with non-zero bytes. Pattern 1 and pattern 2 differ in every byte (2 = 1 | 0x80), so
// a value that one pattern happens to hold at an address the other does not. Without one,
// memory starts zeroed. The entry-equivalence check runs under each; a test that builds
// machine state can too, so that a store its code under test leaves out shows.
class FillPattern {
public:
    explicit FillPattern(int pattern);
    ~FillPattern();
    FillPattern(const FillPattern&) = delete;
    FillPattern& operator=(const FillPattern&) = delete;

private:
    int before_;
};
// The pattern in force (0: none) and its byte at a linear address (or plane index).
int fill_pattern();
u8 fill_byte(int pattern, u32 at);
// How many machine starts there have been (the check asks whether a set-up starts one).
int machine_starts();

// The exit code of a run that the poll guard ends (Machine::kPollLimit), as timeout(1) ends a
// command that ran out of time.
constexpr int kRunawayExit = 124;

// Runs f and returns the exit code it ended the process with, or -1 when it returned.
int exit_code_of(const std::function<void()>& f);

// Linear address in the code and data segments of the test machine.
constexpr u32 code_lin(u32 off) { return (static_cast<u32>(kCode) << 4) + off; }
constexpr u32 data_lin(u32 off) { return (static_cast<u32>(kData) << 4) + off; }

// Sets an environment variable for the life of the object, then removes it again (the
// diagnostics BRAK_TRACE21 and BRAK_RATE are looked up at every call).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
};

// A function table built by a test: entries are sorted when installed.
class Table {
public:
    Table& add(u16 off, fn f);
    void install();  // becomes the table in use (rt_functab) for this test
private:
    std::vector<FuncEnt> ents_;
};

class Machine : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The test clock: dos_now returns this value.
    static double now;
    void set_time(double t) { now = t; }

    // The poll guard: game code that never ends still polls (every backward jump does, inside
    // interrupt handlers too, whatever clock drives the machine). A run that polls kPollLimit
    // times from its machine start fails the test, with the registers it was left with, and
    // ends as a process end does (ProcessExit, kRunawayExit); so does every later poll of the
    // test, so that the test ends at once. The longest runs of the tests poll about 5.2 million
    // times (under ASan the limit is reached in seconds); a test that plays longer sets its own
    // limit for the rest of the test.
    static constexpr u64 kPollLimit = u64{1} << 25;
    static void set_poll_limit(u64 polls) { dos_poll_limit = polls; }

    // Starts the machine afresh (as the fixture's set-up does); DS = ES = the PSP.
    void start_machine(const std::vector<u8>& image = {});
    // Game-style register set-up: DS = ES = the data segment.
    void use_data_segment();

    // Runs a game entry through the trampoline, as a near call from offset ret would.
    void call(fn f, u16 ret = 0xFFFF);

    std::filesystem::path dir() const { return dir_; }
    std::filesystem::path game_dir() const { return dir_ / "game"; }
    void write_file(const std::filesystem::path& p, const std::vector<u8>& bytes) const;
    void write_game_file(const std::string& name, const std::vector<u8>& bytes) const;
    std::vector<u8> read_file(const std::filesystem::path& p) const;

    std::string log_text() const;
    bool log_has(const std::string& line) const;   // one whole line of the log
    int log_count(const std::string& part) const;  // lines of the log that hold `part`
    std::vector<std::string> log_lines() const;

    // Writes a zero-terminated string into emulated memory.
    void put_string(u32 lin, const std::string& s);

private:
    std::filesystem::path dir_;
};

// A machine in the game's register state (DS = ES = the data segment) whose general registers
// have their upper halves set: the runtime's services work on 16-bit registers and must leave
// the upper halves as they found them, which every test checks at its end.
class ServiceMachine : public Machine {
protected:
    static constexpr u32 kHigh = 0xA5A50000;

    void SetUp() override {
        Machine::SetUp();
        use_data_segment();
        for (int r : {R_AX, R_CX, R_DX, R_BX, R_BP, R_SI, R_DI}) cpu.r[r] = kHigh;
    }
    void TearDown() override {
        for (int r : {R_AX, R_CX, R_DX, R_BX, R_BP, R_SI, R_DI})
            EXPECT_EQ(cpu.r[r] & 0xFFFF0000u, kHigh) << "upper half of register " << r;
        Machine::TearDown();
    }
};

}  // namespace test
