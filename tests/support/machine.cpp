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
    now = 0;
    dos_clock_hook = [] { return Machine::now; };
    rt_install_functab(nullptr, 0);
    start_machine();
}

void Machine::TearDown() {
    host_log_reset();
    dos_services_reset();  // closes files the test left open
    rt_exit_hook = nullptr;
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
