// Host tests: a machine in its own program folder with the host shell as a fresh process
// has it, a builder of small MZ executables, and a runner of the program start.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "host_state.h"
#include "machine.h"

namespace test {

// A DOS executable: header, relocation table, load module.
struct Mz {
    std::vector<u8> module;
    std::vector<std::pair<u16, u16>> relocs;  // (offset, segment)
    u16 cs = 0, ip = 0x001A, ss = 0x1F31, sp = 0x0400, minalloc = 0x0100;

    std::vector<u8> bytes() const {
        const u32 header = 28 + 4 * static_cast<u32>(relocs.size());
        const u32 paras = (header + 15) / 16;
        const u32 total = paras * 16 + static_cast<u32>(module.size());
        std::vector<u8> f(paras * 16, 0);
        auto put = [&](u32 at, u32 v) {
            f[at] = static_cast<u8>(v);
            f[at + 1] = static_cast<u8>(v >> 8);
        };
        f[0] = 'M';
        f[1] = 'Z';
        put(2, total % 512);
        put(4, (total + 511) / 512);
        put(6, static_cast<u32>(relocs.size()));
        put(8, paras);
        put(10, minalloc);
        put(12, 0xFFFF);
        put(14, ss);
        put(16, sp);
        put(20, ip);
        put(22, cs);
        put(24, 28);
        for (size_t i = 0; i < relocs.size(); ++i) {
            put(28 + 4 * static_cast<u32>(i), relocs[i].first);
            put(30 + 4 * static_cast<u32>(i), relocs[i].second);
        }
        f.insert(f.end(), module.begin(), module.end());
        return f;
    }
};

inline void set_env(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

class Host : public Machine {
protected:
    void SetUp() override {
        Machine::SetUp();
        cwd_ = std::filesystem::current_path();
        host_reset();
        set_env("BRAK_MESHTEST", nullptr);
        set_env("BRAK_PAL", nullptr);
    }
    void TearDown() override {
        host_reset();
        std::error_code ec;
        std::filesystem::current_path(cwd_, ec);
        Machine::TearDown();
    }

    struct Outcome {
        bool exited = false;  // ended through the process exit
        int code = -1;        // the exit code, or what host_main returned
    };
    // The program start with these arguments, as the program in the test folder.
    Outcome start(std::vector<std::string> args) {
        const std::string prog = (dir() / "brackwold.exe").string();
        std::vector<char*> argv;
        std::string p0 = prog;
        argv.push_back(p0.data());
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        Outcome o;
        int returned = -1;
        const int code =
            exit_code_of([&] { returned = host_main(prog.c_str(), static_cast<int>(args.size()) + 1, argv.data()); });
        o.exited = code != -1;
        o.code = o.exited ? code : returned;
        return o;
    }
    // Scans the options alone.
    OptionScan options(std::vector<std::string> args) {
        std::vector<char*> argv;
        std::string p0 = "brackwold.exe";
        argv.push_back(p0.data());
        for (auto& a : args) argv.push_back(a.data());
        return parse_options(static_cast<int>(argv.size()), argv.data());
    }
    // One call of the frame service; the exit code when it ended the process, else -1.
    int frame() {
        return exit_code_of([] { host_frame(); });
    }
    std::vector<int> queued() const {
        std::vector<int> v;
        for (int i = kq_r; i < kq_w; ++i) v.push_back(kq[i & 63]);
        return v;
    }
    void drop_queue() { kq_r = kq_w; }
    std::string ini() const { return (dir() / "brackwold.ini").string(); }

private:
    std::filesystem::path cwd_;
};

}  // namespace test
