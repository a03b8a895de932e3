// Win32 platform layer: the window and its procedure, the message pump, the cursor capture,
// borderless fullscreen, message boxes and the open-file dialog, the private-profile
// functions for brackwold.ini, the error mode, the timer resolution and the full-disk cause of
// a failed write. The window procedure only translates messages into calls of the host shell's
// win_ functions, which make every decision.
#include <windows.h>

#include <commdlg.h>
#include <mmsystem.h>

#include <cerrno>
#include <vector>

#include "host_state.h"
#include "platform.h"

namespace {

constexpr char kCaption[] = "Gloam of Brackwold";
constexpr char kClass[] = "brackwold";
constexpr int kClientW = 960, kClientH = 720;

HWND g_hwnd = nullptr;
WINDOWPLACEMENT wp_saved = {sizeof(WINDOWPLACEMENT), 0, 0, {0, 0}, {0, 0}, {0, 0, 0, 0}};

u32 lparam_bits(LPARAM l) { return static_cast<u32>(static_cast<DWORD_PTR>(l)); }

LRESULT CALLBACK wndproc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (!g_hwnd) g_hwnd = h;  // messages sent while CreateWindowEx runs
    switch (m) {
        case WM_MOVE:
        case WM_SIZE: win_moved(); break;
        case WM_ACTIVATE:
            if (LOWORD(w) == WA_INACTIVE) win_deactivated();
            break;
        case WM_KILLFOCUS: win_focus_lost(); break;
        case WM_CLOSE:
            win_close();  // the window stays; the next frame ends the process
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(l) == HTCLIENT && win_hides_cursor()) {
                SetCursor(nullptr);
                return 1;
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: win_key_down(static_cast<u32>(w), lparam_bits(l)); return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP: win_key_up(lparam_bits(l)); return 0;
        case WM_SYSCOMMAND:
            if ((w & 0xFFF0) == SC_KEYMENU) return 0;  // Alt and F10 never open the window menu
            break;
        case WM_MOUSEMOVE: win_mouse_move(lparam_bits(l)); break;
        case WM_LBUTTONDOWN: win_button(0, 1); return 0;
        case WM_LBUTTONUP: win_button(0, 0); return 0;
        case WM_RBUTTONDOWN: win_button(1, 1); return 0;
        case WM_RBUTTONUP: win_button(1, 0); return 0;
        default: break;
    }
    return DefWindowProcA(h, m, w, l);
}

}  // namespace

std::string platform_program_path() {
    char buf[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    return std::string(buf, n);
}

// The alternate name the file system keeps for a name that is not a valid 8.3 name.
std::string platform_short_name(const std::string& path) {
    WIN32_FIND_DATAA fd = {};
    HANDLE h = FindFirstFileA(path.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    FindClose(h);
    return std::string(fd.cAlternateFileName);
}

int platform_write_errno(int err) {
    const DWORD e = GetLastError();
    return e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL ? ENOSPC : err;
}

void platform_quiet_errors() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX); }

void platform_timer_resolution() { timeBeginPeriod(1); }

namespace {

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// A high-resolution waitable timer where the system has one (Windows 10 1803 on); otherwise
// Sleep, at the 1 ms resolution asked for at the start.
HANDLE wait_timer() {
    static const HANDLE t =
        CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    return t;
}

}  // namespace

void platform_sleep(double sec) {
    if (!(sec > 0)) return;
    if (const HANDLE t = wait_timer()) {
        LARGE_INTEGER due;
        due.QuadPart = -static_cast<LONGLONG>(sec * 1e7);  // relative, in 100 ns
        if (SetWaitableTimer(t, &due, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(t, INFINITE);
            return;
        }
    }
    const DWORD ms = static_cast<DWORD>(sec * 1000);
    if (ms > 0) Sleep(ms);
}

double platform_sleep_margin() { return wait_timer() ? 0.0003 : 0.001; }

bool platform_message(const char* text, MessageKind kind) {
    const UINT style = kind == MessageKind::Error ? MB_OK | MB_ICONERROR : MB_OKCANCEL | MB_ICONINFORMATION;
    // Owned by the window once there is one: the box stays above it, even fullscreen, and
    // the window takes no clicks or keys while the box waits.
    return MessageBoxA(g_hwnd, text, kCaption, style) == IDOK;
}

std::string platform_pick_copy() {
    char file[260] = "";
    OPENFILENAMEA o = {};
    o.lStructSize = sizeof o;
    o.lpstrFilter =
        "Disk images (*.img, *.ima, *.dsk, *.vfd, *.flp) or "
        "GLOAM.EXE\0*.img;*.ima;*.dsk;*.vfd;*.flp;GLOAM.EXE;GLOAM.1\0"
        "All files\0*.*\0";
    o.nFilterIndex = 1;
    o.lpstrFile = file;
    o.nMaxFile = sizeof file;
    o.lpstrTitle = "Your Gloam of Brackwold disk 1 image or GLOAM.EXE";
    o.Flags = OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameA(&o)) return {};
    return file;
}

void* platform_create_window(bool visible) {
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.style = 0;  // no double-click messages
    wc.lpfnWndProc = wndproc;
    wc.hInstance = inst;
    wc.hIcon = LoadIconA(inst, MAKEINTRESOURCEA(1));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    RECT r = {0, 0, kClientW, kClientH};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    const HWND h = CreateWindowExA(0, kClass, kCaption, WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), CW_USEDEFAULT,
                                   CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr, nullptr, inst, nullptr);
    g_hwnd = h;
    return h;
}

void platform_pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void platform_client_size(int* w, int* h) {
    RECT r = {};
    if (g_hwnd) GetClientRect(g_hwnd, &r);
    *w = r.right - r.left;
    *h = r.bottom - r.top;
}

bool platform_window_in_front() { return g_hwnd && GetForegroundWindow() == g_hwnd; }

void platform_capture(bool on) {
    if (!on) {
        ClipCursor(nullptr);
        while (ShowCursor(TRUE) < 0) {
        }
        return;
    }
    RECT r = {};
    GetClientRect(g_hwnd, &r);
    MapWindowPoints(g_hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    ClipCursor(&r);
    while (ShowCursor(FALSE) >= 0) {
    }
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void platform_center_cursor() {
    RECT r = {};
    GetClientRect(g_hwnd, &r);
    POINT p = {(r.right - r.left) / 2, (r.bottom - r.top) / 2};
    ClientToScreen(g_hwnd, &p);
    SetCursorPos(p.x, p.y);
}

void platform_fullscreen(bool on) {
    if (on) {
        wp_saved.length = sizeof wp_saved;
        GetWindowPlacement(g_hwnd, &wp_saved);
        MONITORINFO mi = {};
        mi.cbSize = sizeof mi;
        GetMonitorInfoA(MonitorFromWindow(g_hwnd, MONITOR_DEFAULTTONEAREST), &mi);
        SetWindowLongPtrA(g_hwnd, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(g_hwnd, HWND_TOP, mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right - mi.rcMonitor.left,
                     mi.rcMonitor.bottom - mi.rcMonitor.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    } else {
        SetWindowLongPtrA(g_hwnd, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        SetWindowPlacement(g_hwnd, &wp_saved);
        SetWindowPos(g_hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
}

std::string platform_ini_string(const std::string& file, const char* section, const char* key, const char* def,
                                int max_len) {
    std::vector<char> buf(static_cast<size_t>(max_len) + 1, '\0');
    GetPrivateProfileStringA(section, key, def, buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
    return buf.data();
}

int platform_ini_int(const std::string& file, const char* section, const char* key, int def) {
    return static_cast<int>(GetPrivateProfileIntA(section, key, def, file.c_str()));
}

void platform_ini_write(const std::string& file, const char* section, const char* key, const char* value) {
    WritePrivateProfileStringA(section, key, value, file.c_str());
}
