#include "machine.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "host.h"
#include "vga.h"

// Under the sanitizers the host stack can be named frame by frame (a game routine's file and
// line among them).
#if defined(__SANITIZE_ADDRESS__)
#define BRAK_HOST_STACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRAK_HOST_STACK 1
#endif
#endif
#ifdef BRAK_HOST_STACK
#include <execinfo.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace test {

double Machine::now = 0;

namespace {
std::atomic<int> g_serial{0};
int g_fill = 0;
int g_starts = 0;

// The pattern's bytes, made once: MEM_SIZE of them (the planes take the first 0x40000).
const std::vector<u8>& pattern_bytes(int pattern) {
    static std::vector<u8> bytes[3];
    std::vector<u8>& b = bytes[pattern];
    if (b.empty()) {
        b.resize(MEM_SIZE);
        for (u32 a = 0; a < MEM_SIZE; ++a) b[a] = fill_byte(pattern, a);
    }
    return b;
}

// All of MEM but the start's own bytes: everything below 0x500, the PSP and the image.
void fill_memory(int pattern, u32 image_len) {
    const std::vector<u8>& b = pattern_bytes(pattern);
    const u32 psp = static_cast<u32>(kPsp) << 4;
    const u32 image = static_cast<u32>(kCode) << 4;
    const u32 image_end = std::min(image + image_len, MEM_SIZE);
    auto copy = [&b](u32 from, u32 to) {
        if (from < to) std::memcpy(MEM + from, b.data() + from, to - from);
    };
    copy(0x500, psp);
    copy(psp + 0x100, image);
    copy(image_end, MEM_SIZE);
    vga_load_planes(b.data());
}

[[noreturn]] void throwing_exit(int code) { throw ProcessExit{code}; }

// The host stack from the poll to the test's body, where the build can name its frames.
std::string host_stack() {
#ifdef BRAK_HOST_STACK
    void* pcs[24];
    const int n = backtrace(pcs, 24);
    std::string out;
    for (int i = 0; i < n; ++i) {
        char frame[512];
        __sanitizer_symbolize_pc(static_cast<char*>(pcs[i]) - 1, "%F %L", frame, sizeof frame);
        if (out.empty() && std::strstr(frame, "irq_poll") == nullptr) continue;  // the guard's own
        if (std::strstr(frame, "testing::") != nullptr) break;                   // gtest's
        out += "\n    ";
        out += frame;
    }
    return out.empty() ? out : "; the host stack:" + out;
#else
    return "";
#endif
}

// The poll guard's end of a run that never ends: the failure once per test, then the run's end.
bool g_ran_away = false;
[[noreturn]] void end_runaway() {
    if (!g_ran_away) {
        g_ran_away = true;
        char regs[160];
        std::snprintf(regs, sizeof regs,
                      "AX=%04x BX=%04x CX=%04x DX=%04x SI=%04x DI=%04x BP=%04x SP=%04x DS=%04x ES=%04x SS=%04x",
                      cpu.r[R_AX] & 0xFFFF, cpu.r[R_BX] & 0xFFFF, cpu.r[R_CX] & 0xFFFF, cpu.r[R_DX] & 0xFFFF,
                      cpu.r[R_SI] & 0xFFFF, cpu.r[R_DI] & 0xFFFF, cpu.r[R_BP] & 0xFFFF, cpu.r[R_SP] & 0xFFFF,
                      cpu.sreg[SR_DS], cpu.sreg[SR_ES], cpu.sreg[SR_SS]);
        ADD_FAILURE() << "game code that never ends: " << dos_polls << " polls since the machine start, "
                      << (in_irq ? "in an interrupt handler, " : "") << "with " << regs << host_stack();
    }
    dos_poll_limit = 0;  // every later poll of this test ends its run at once
    throw ProcessExit{kRunawayExit};
}
}  // namespace

FillPattern::FillPattern(int pattern) : before_(g_fill) { g_fill = pattern; }
FillPattern::~FillPattern() { g_fill = before_; }
int fill_pattern() { return g_fill; }
int machine_starts() { return g_starts; }

u8 fill_byte(int pattern, u32 at) {
    // 1 to 127 from a hash of the address; pattern 2 the same with the top bit set.
    const u32 h = (at * 0x9E3779B1u) >> 25;
    const u8 low = static_cast<u8>(h % 127 + 1);
    return pattern == 2 ? static_cast<u8>(low | 0x80) : low;
}

int exit_code_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const ProcessExit& e) {
        return e.code;
    }
    return -1;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

ScopedEnv::~ScopedEnv() {
#ifdef _WIN32
    _putenv_s(name_.c_str(), "");  // an empty value removes the variable
#else
    unsetenv(name_.c_str());
#endif
}

Table& Table::add(u16 off, fn f) {
    ents_.push_back(FuncEnt{0x10000u | off, f});
    return *this;
}

void Table::install() {
    std::sort(ents_.begin(), ents_.end(), [](const FuncEnt& a, const FuncEnt& b) { return a.addr < b.addr; });
    rt_install_functab(ents_.data(), static_cast<int>(ents_.size()));
}

void Machine::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    // A number of this process's own in the name: test binaries run at the same time (ctest's
    // shards, other checkouts' runs) never share a folder.
    static const unsigned process_tag = std::random_device{}();
    dir_ = std::filesystem::temp_directory_path() /
           ("brak_" + name + "_" + std::to_string(g_serial++) + "_" + std::to_string(process_tag));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "game");
    std::string d = dir_.string();
    std::snprintf(host_dir, sizeof host_dir, "%s", d.c_str());
    host_log_reset();

    rt_exit_hook = throwing_exit;
    g_ran_away = false;
    dos_poll_limit = kPollLimit;
    dos_poll_limit_hook = end_runaway;
    now = 0;
    dos_clock_hook = [] { return Machine::now; };
    rt_install_functab(nullptr, 0);
    start_machine();
}

void Machine::TearDown() {
    host_log_reset();
    dos_services_reset();  // closes files the test left open
    rt_exit_hook = nullptr;
    dos_poll_limit = ~u64{0};
    dos_poll_limit_hook = nullptr;
    dos_clock_hook = nullptr;
    rt_install_functab(nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void Machine::start_machine(const std::vector<u8>& image) {
    vga_reset();
    dos_machine_init(image.empty() ? nullptr : image.data(), static_cast<u32>(image.size()), kCode, 0,
                     static_cast<u16>(kStackSeg - kCode), kStackTop);
    ++g_starts;
    if (g_fill != 0) fill_memory(g_fill, static_cast<u32>(image.size()));
}

void Machine::use_data_segment() {
    rt_load_seg(SR_DS, kData);
    rt_load_seg(SR_ES, kData);
}

void Machine::call(fn f, u16 ret) {
    cpu.r[R_SP] = (cpu.r[R_SP] - 2) & 0xFFFF;
    WR16(cpu.sbase[SR_SS] + cpu.r[R_SP], ret);
    rt_run(f);
}

void Machine::write_file(const std::filesystem::path& p, const std::vector<u8>& bytes) const {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream o(p, std::ios::binary);
    o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Machine::write_game_file(const std::string& name, const std::vector<u8>& bytes) const {
    write_file(game_dir() / name, bytes);
}

std::vector<u8> Machine::read_file(const std::filesystem::path& p) const {
    std::ifstream i(p, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(i)), std::istreambuf_iterator<char>());
}

std::string Machine::log_text() const {
    std::ifstream i(dir_ / "brackwold.log", std::ios::binary);
    std::stringstream s;
    s << i.rdbuf();
    std::string t = s.str();
    t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
    return t;
}

std::vector<std::string> Machine::log_lines() const {
    std::vector<std::string> out;
    std::stringstream s(log_text());
    for (std::string l; std::getline(s, l);) out.push_back(l);
    return out;
}

int Machine::log_count(const std::string& part) const {
    int n = 0;
    for (const auto& l : log_lines()) n += l.find(part) != std::string::npos;
    return n;
}

bool Machine::log_has(const std::string& line) const {
    auto ls = log_lines();
    return std::find(ls.begin(), ls.end(), line) != ls.end();
}

void Machine::put_string(u32 lin, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) WR8(lin + static_cast<u32>(i), static_cast<u8>(s[i]));
    WR8(lin + static_cast<u32>(s.size()), 0);
}

}  // namespace test
