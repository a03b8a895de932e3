// The frame service's presentation on a real OpenGL context: a program folder with an hd folder
// whose picture matches the frame the game shows, the smooth pointer asked for by the game, and a
// grab through --glshot. The grab must show the HD picture (its own colour, which no 320 x 200
// frame holds) with the pointer drawn at scale 2 on the 640 x 400 frame.
//
//   host_frame_test
//
// Exit code 0 when the grab shows both, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dosrt.h"
#include "glpresent.h"
#include "gm.h"
#include "hd.h"
#include "host.h"
#include "host_state.h"
#include "platform.h"
#include "vga.h"

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

constexpr u8 kRoom = 7, kPointer = 1;
constexpr u8 kHd[3] = {10, 200, 30};  // the HD picture's colour
constexpr u32 kData = 0x1F41u << 4;
constexpr u16 kBankSeg = 0x3000;

// hd\room.hd: the index plane (all kRoom), the palette and the 640 x 400 RGB picture.
void write_hd(const std::filesystem::path& folder, const u8* dac) {
    std::filesystem::create_directories(folder);
    std::vector<u8> b = {'B', 'K', 'H', 'D', 320 & 0xFF, 320 >> 8, 200, 0};
    b.insert(b.end(), 64000, kRoom);
    b.insert(b.end(), dac, dac + 768);
    for (int i = 0; i < 640 * 400; ++i) b.insert(b.end(), kHd, kHd + 3);
    std::ofstream(folder / "room.hd", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

// The pointer's sprite: 6 x 4 pixels of colour kPointer, all four streams one run a row.
void put_pointer_sprite() {
    std::vector<u8> streams[4];
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < 4; ++r) {
            const int n = k < 2 ? 2 : 1;  // columns k, k + 4 of a row of 6
            streams[k].push_back(static_cast<u8>(n));
            for (int i = 0; i < n; ++i) streams[k].push_back(kPointer);
            streams[k].push_back(0);
        }
    const u32 o1 = static_cast<u32>(streams[0].size()), o2 = o1 + static_cast<u32>(streams[1].size()),
              o3 = o2 + static_cast<u32>(streams[2].size());
    std::vector<u8> s;
    for (u32 v : {6u, 4u, o3, o2, o1}) {
        s.push_back(static_cast<u8>(v));
        s.push_back(static_cast<u8>(v >> 8));
    }
    for (auto& st : streams) s.insert(s.end(), st.begin(), st.end());
    const u32 sprite = (static_cast<u32>(kBankSeg) + 0x10) << 4;
    for (size_t i = 0; i < s.size(); ++i) MEM[sprite + i] = s[i];
    MEM[(kBankSeg << 4) + 6] = 0x10;  // frame 3 lies 0x10 paragraphs into the bank
    MEM[(kBankSeg << 4) + 7] = 0;
}

void w16(u32 a, u32 v) {
    MEM[a] = static_cast<u8>(v);
    MEM[a + 1] = static_cast<u8>(v >> 8);
}

}  // namespace

int main() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::filesystem::path prog =
        std::filesystem::path(tmp) / ("brak_host_frame_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(prog);
    std::snprintf(host_dir, sizeof host_dir, "%s", prog.string().c_str());

    // The machine, a mode-13h frame of the room colour, a palette.
    dos_machine_init(nullptr, 0, 0x1010, 0, 0x1F31, 0x0800);
    vga_reset();
    vga_set_mode(0x13);
    vga_out(0x3C8, 0);
    for (int v = 0; v < 256; ++v) {
        vga_out(0x3C9, v == kPointer ? 0 : v & 63);
        vga_out(0x3C9, v == kPointer ? 0 : (v >> 2) & 63);
        vga_out(0x3C9, v == kPointer ? 63 : 20);
    }
    for (u32 i = 0; i < 64000; ++i) vga_wr8(i, kRoom);
    write_hd(prog / "hd", vga_dac());

    // The game asks for its pointer at (100, 50) of page A000 from the screen update.
    put_pointer_sprite();
    MEM[kData + 0x2C0A] = 1;  // visible
    MEM[kData + 0x2C0B] = 3;  // frame 3
    w16(kData + 0x2C29, kBankSeg);
    w16(kData + 0x9912, 160), w16(kData + 0x9914, 100);  // mouse_x, mouse_y
    w16(kData + 0x9916, 0), w16(kData + 0x9918, 319), w16(kData + 0x991A, 0), w16(kData + 0x991C, 199);
    cpu.r[R_AX] = 100;
    cpu.r[R_BX] = 50;
    rt_load_seg(SR_ES, 0xA000);
    cpu.r[R_SP] = (cpu.r[R_SP] - 2) & 0xFFFF;
    w16(cpu.sbase[SR_SS] + (cpu.r[R_SP] & 0xFFFF), 0xEB33);
    rt_run(gm_01_e9d8);

    // A hidden window, the presenter, the HD pictures, and --glshot at the first frame.
    host.hidden = 1;
    host.hwnd = platform_create_window(false);
    if (!host.hwnd || !gl_init(host.hwnd) || !gl_ok()) {
        std::printf("FAIL no OpenGL context\n");
        return 1;
    }
    hd_init();
    const std::string grab = (prog / "grab.ppm").string();
    std::vector<std::string> args = {"host_frame_test", "--glshot", "1", grab, "0"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    parse_options(static_cast<int>(argv.size()), argv.data());
    host_frame();
    check(host.hd_shown == 1, "the frame was presented from the HD picture");

    // The grab: the 960 x 720 picture of the 960 x 720 client; the 640 x 400 frame scaled by
    // 1.5 across and 1.8 down.
    std::ifstream f(grab, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    f >> magic >> w >> h >> maxval;
    f.get();
    std::vector<u8> px(static_cast<size_t>(w) * h * 3);
    f.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
    check(magic == "P6" && w == 960 && h == 720 && f.good(), "a 960 x 720 grab");
    if (failures) return 1;
    auto at = [&](double hx, double hy) {  // the grab's pixel at HD frame coordinates
        const int x = static_cast<int>(hx * 1.5), y = static_cast<int>(hy * 1.8);
        const u8* p = &px[(static_cast<size_t>(y) * w + x) * 3];
        return std::vector<u8>{p[0], p[1], p[2]};
    };
    const std::vector<u8> hd = {kHd[0], kHd[1], kHd[2]}, blue = {0, 0, 255};
    check(at(50.5, 50.5) == hd && at(600.5, 350.5) == hd, "the background shows the HD picture's colour");
    // The sprite's 6 x 4 pixels at (100, 50) cover frame pixels 200 to 211 and 100 to 107.
    check(at(201, 101) == blue && at(210.5, 106.5) == blue, "the pointer covers 12 x 8 frame pixels (scale 2)");
    check(at(213.5, 101) == hd && at(201, 109.5) == hd, "and no more");
    check(at(103, 53) == hd, "not drawn at scale 1");

    std::error_code ec;
    std::filesystem::remove_all(prog, ec);
    std::printf(failures ? "%d FAILED\n" : "HD frame and pointer presented\n", failures);
    return failures ? 1 : 0;
}
