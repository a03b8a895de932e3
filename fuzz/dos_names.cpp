// DOS names through INT 21h: the input is the name (cut at its first zero byte, as DOS reads
// it). It is created (3Ch), opened for writing (3Dh), searched for (4Eh) and made the current
// directory (3Bh), in which a file is then opened and one created. Nothing outside the game
// folder may be created or changed, and a call fails with AX = 3 exactly when it logged its
// refusal, or a name it took whose folder is not there (path not found).
#include "dosrt.h"
#include "fuzz.h"
#include "host.h"

namespace fs = std::filesystem;

namespace {

constexpr u32 kName = 0x0100, kOther = 0x0300;  // DS offsets of the names
int g_refusals = 0;
void (*g_outer_hook)(const char*) = nullptr;
void count_refusals(const char* line) {
    const std::string_view l(line);
    if (l.starts_with("refused DOS path: ") || l.ends_with(" (DOS error 3: path not found)")) ++g_refusals;
    if (g_outer_hook) g_outer_hook(line);
}

u32 lin(u32 off) { return (static_cast<u32>(fuzz::kData) << 4) + off; }

void put_name(u32 off, fuzz::Input name) {
    for (size_t i = 0; i < name.size(); ++i) MEM[lin(off) + i] = name[i];
    MEM[lin(off) + name.size()] = 0;
}

// One INT 21h call on the name at DS:off; closes a handle it gave.
void dos(const char* what, u32 ax, u32 off) {
    const int refusals = g_refusals;
    cpu.r[R_AX] = ax;
    cpu.r[R_DX] = off;
    cpu.r[R_CX] = 0;
    cpu.cf = 0;
    int21(AT(0x1234));
    const bool refused = cpu.cf && (cpu.r[R_AX] & 0xFFFF) == 3;
    FUZZ_CHECK(refused == (g_refusals > refusals), "%s: %s", what,
               refused ? "failed with AX = 3 without its log line" : "logged a refusal and did not fail with AX = 3");
    if (!cpu.cf && (ax >> 8 == 0x3C || ax >> 8 == 0x3D)) {
        cpu.r[R_BX] = cpu.r[R_AX];
        cpu.r[R_AX] = 0x3E00;
        int21(AT(0x1234));
    }
}

const fuzz::Bytes kPlanted = {'k', 'e', 'e', 'p'};

}  // namespace

BRAK_FUZZ_TARGET(dos_names, {.unit_runs = 1000}) {
    fuzz::fresh_folder();
    // Files that must stay as they are: beside the program folder, in it, and in the game folder.
    fuzz::write_file(fuzz::root() / "OUTSIDE.DAT", kPlanted);
    fuzz::write_file(fuzz::prog() / "GLOAM.CFG", kPlanted);
    fuzz::write_file(fuzz::game() / "DATA" / "FILE.DAT", kPlanted);
    fuzz::start_machine();
    rt_load_seg(SR_DS, fuzz::kData);
    g_refusals = 0;
    g_outer_hook = host_log_hook;
    host_log_hook = count_refusals;

    const fuzz::Input name = in.subspan(0, std::min<size_t>(in.size(), 400));
    put_name(kName, name);
    dos("create", 0x3C00, kName);
    dos("open", 0x3D02, kName);
    dos("find first", 0x4E00, kName);
    dos("change directory", 0x3B00, kName);
    put_name(kOther, fuzz::Input(reinterpret_cast<const u8*>("FILE.DAT"), 8));
    dos("open in the directory", 0x3D02, kOther);
    put_name(kOther, fuzz::Input(reinterpret_cast<const u8*>("NEW.DAT"), 7));
    dos("create in the directory", 0x3C00, kOther);
    dos_services_reset();
    host_log_hook = g_outer_hook;

    const auto strays = fuzz::strays({"prog/game", "OUTSIDE.DAT", "prog/GLOAM.CFG"});
    FUZZ_CHECK(strays.empty(), "%s appeared outside the game folder", strays.empty() ? "" : strays[0].c_str());
    FUZZ_CHECK(fuzz::read_file(fuzz::root() / "OUTSIDE.DAT") == kPlanted,
               "the file beside the program's folder changed");
    FUZZ_CHECK(fuzz::read_file(fuzz::prog() / "GLOAM.CFG") == kPlanted, "a file of the program's folder changed");
}
