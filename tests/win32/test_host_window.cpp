// The Win32 platform layer with a real window: messages reach the host shell's input as
// they should, the hot keys write brackwold.ini through the private-profile functions,
// fullscreen covers the monitor and comes back, and brackwold.exe (next to this program)
// carries its icon group 1 with seven 32-bit images. Exits non-zero on any failure.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dosrt.h"
#include "host.h"
#include "host_state.h"
#include "platform.h"

namespace {

int failures = 0;

// A failed check is only counted, so one run reports every failure and main turns the count into
// the exit code.
void check(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) ++failures;
}

// Drains the key queue by moving kq_r up to kq_w. Both indexes run on without wrapping and are
// masked with 63 on access, so the ring has 64 slots. Each call leaves the queue empty for the
// next check.
std::vector<int> take_queue() {
    std::vector<int> v;
    for (; kq_r < kq_w; ++kq_r) v.push_back(kq[kq_r & 63]);
    return v;
}

// Builds the lParam of a keyboard message: repeat count 1, scan code from bit 16, extended key in
// bit 24, Alt in bit 29, previously down in bit 30, release in bit 31. A release sets bit 30 too,
// since the key was down before it. The release of Up, scan code 0x48 and extended, gives
// 0xC1480001.
LPARAM key(int sc, bool ext, bool alt, bool repeat, bool up) {
    u32 l = 1u | static_cast<u32>(sc) << 16 | (ext ? 1u << 24 : 0) | (alt ? 1u << 29 : 0) |
            (repeat || up ? 1u << 30 : 0) | (up ? 1u << 31 : 0);
    return static_cast<LPARAM>(l);
}

// The steps build on one another: each starts from the window mode, capture and held keys the one
// before left. SendMessageA returns only once the window procedure has handled the message, so the
// state can be checked on the next line without a message loop.
void window_messages(HWND h) {
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof cls);
    check(std::strcmp(cls, "brackwold") == 0, "window class brackwold");
    char caption[64] = {};
    GetWindowTextA(h, caption, sizeof caption);
    check(std::strcmp(caption, "Gloam of Brackwold") == 0, "window caption");
    int cw = 0, ch = 0;
    platform_client_size(&cw, &ch);
    check(cw == 960 && ch == 720, "client area 960 x 720");

    SendMessageA(h, WM_KEYDOWN, VK_UP, key(0x48, true, false, false, false));
    SendMessageA(h, WM_KEYDOWN, VK_UP, key(0x48, true, false, true, false));
    SendMessageA(h, WM_KEYUP, VK_UP, key(0x48, true, false, false, true));
    // An extended key queues 0xE0 before its code, and a release has bit 7 set: 0x48 becomes 0xC8.
    // The repeated press in the middle must add nothing.
    check(take_queue() == std::vector<int>{0xE0, 0x48, 0xE0, 0xC8}, "Up: one press, one release");

    check(SendMessageA(h, WM_SYSCOMMAND, SC_KEYMENU, 0) == 0, "Alt never opens the window menu");
    SendMessageA(h, WM_SYSKEYDOWN, VK_RETURN, key(0x1C, false, true, false, false));
    check(host.fullscreen == 1, "Alt+Enter: fullscreen");
    RECT wr = {};
    GetWindowRect(h, &wr);
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    GetMonitorInfoA(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi);
    // rcMonitor is the whole monitor, taskbar included, unlike the work area a maximised window
    // gets.
    check(EqualRect(&wr, &mi.rcMonitor) != 0, "fullscreen covers the monitor");
    check((GetWindowLongPtrA(h, GWL_STYLE) & WS_CAPTION) == 0, "fullscreen has no frame");
    SendMessageA(h, WM_KEYDOWN, VK_F11, key(0x57, false, false, false, false));
    platform_client_size(&cw, &ch);
    check(host.fullscreen == 0 && cw == 960 && ch == 720, "F11: back to the framed window");
    // The queue was last emptied after the Up key, so this covers both Alt+Enter and F11.
    check(take_queue().empty(), "hot keys are not passed on");

    SendMessageA(h, WM_KEYDOWN, VK_F9, key(0x43, false, false, false, false));
    char filter[32] = {};
    // The empty default makes a missing key or file read as "", which fails the comparison below.
    GetPrivateProfileStringA("video", "filter", "", filter, sizeof filter, host_file("brackwold.ini").c_str());
    check(std::strcmp(filter, "sharp") == 0, "F9 writes [video] filter=sharp");
    char full[8] = {};
    GetPrivateProfileStringA("video", "fullscreen", "", full, sizeof full, host_file("brackwold.ini").c_str());
    check(std::strcmp(full, "0") == 0, "fullscreen written back");

    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    check(host.captured == 1 && mpress[0] == 0, "the first click captures and is not passed on");
    // lParam carries the hit-test code and the message that caused it. Returning 1 tells Windows
    // the cursor has been dealt with, so no default cursor is set.
    check(SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)) == 1,
          "no cursor over the client area while captured");
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    check(mbut == 1 && mpress[0] == 1, "the next click reaches the game");
    // The counter accumulates, so only the difference over one move is compared. From the centre
    // at x 480, 96 of 960 client pixels at two thirds of a unit each make 64.
    const int before = mmick_x;
    SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(480 + 96, 360));
    check(mmick_x - before == 64, "96 pixels right are 64 units");
    // The press of A is queued and thrown away while the key stays down, as does the left button
    // from the second click. What the queue then holds after the focus loss is the release alone:
    // 0x1E with bit 7 set, 0x9E.
    SendMessageA(h, WM_KEYDOWN, 'A', key(0x1E, false, false, false, false));
    take_queue();
    SendMessageA(h, WM_KILLFOCUS, 0, 0);
    check(host.captured == 0 && mbut == 0, "focus loss releases the capture and the buttons");
    check(take_queue() == std::vector<int>{0x9E}, "focus loss releases the held key");

    // Default handling of WM_CLOSE would destroy the window, hence the IsWindow test. dos_quit is
    // cleared afterwards so that Alt+F4 has to set it again.
    check(SendMessageA(h, WM_CLOSE, 0, 0) == 0 && IsWindow(h) && dos_quit == 1, "close asks to quit, the window stays");
    dos_quit = 0;
    SendMessageA(h, WM_SYSKEYDOWN, VK_F4, key(0x3E, false, true, false, false));
    check(dos_quit == 1, "Alt+F4 asks to quit");
    dos_quit = 0;
}

// Loads the program as data, so none of its code runs, and reads the icon directory straight from
// the resource. The bytes belong to the module and must not be used after FreeLibrary.
void icon_group(const std::string& exe) {
    HMODULE m = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    check(m != nullptr, "brackwold.exe loads as data");
    if (!m) return;
    HRSRC r = FindResourceA(m, MAKEINTRESOURCEA(1), reinterpret_cast<LPCSTR>(RT_GROUP_ICON));
    check(r != nullptr, "icon group resource 1");
    if (r) {
        const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(m, r)));
        const int count = p[4] | p[5] << 8;
        check(count == 7, "seven images");
        const int sizes[7] = {16, 24, 32, 48, 64, 128, 256};
        // Starts false when the count is wrong, so the loop never reads entries that may not be
        // there.
        bool all = count == 7;
        for (int i = 0; all && i < 7; ++i) {
            const BYTE* e = p + 6 + 14 * i;  // GRPICONDIRENTRY
            // The width is one byte, so 256 is stored as 0. The bit depth is the little-endian
            // word at offset 6 of the 14-byte entry.
            const int w = e[0] ? e[0] : 256;
            const int bits = e[6] | e[7] << 8;
            all = w == sizes[i] && bits == 32;
        }
        check(all, "16, 24, 32, 48, 64, 128 and 256 pixels at 32 bits");
    }
    FreeLibrary(m);
}

}  // namespace

// host_dir is set before the window exists, so the settings written by the hot keys go to a
// temporary folder. The process id in its name keeps runs at the same time apart.
int main() {
    char tmp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, tmp);
    const auto dir = std::filesystem::path(tmp) / ("brak_host_window_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(dir);
    std::snprintf(host_dir, sizeof host_dir, "%s", dir.string().c_str());

    HWND h = static_cast<HWND>(platform_create_window(true));
    check(h != nullptr, "window created");
    if (h) window_messages(h);

    const auto exe = std::filesystem::path(platform_program_path()).parent_path() / "brackwold.exe";
    icon_group(exe.string());

    host_log_reset();
    std::error_code ec;
    // The error_code overload does not throw, so a folder that cannot be removed leaves the result
    // as it is.
    std::filesystem::remove_all(dir, ec);
    std::printf("%s\n", failures ? "FAILED" : "all passed");
    return failures ? 1 : 0;
}
