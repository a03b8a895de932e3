// The program's message boxes and file dialog through the Win32 platform layer: a damaged
// game\GLOAM.EXE, or a game folder without DATA\SPRITES.PAL, brings up the box that says so and
// how to build the copy again; a first start whose pick builds no game names that file and what
// was expected; a run that ends by missing code says that it has stopped, in a box owned by the
// game's window. A CBT hook on
// this thread answers each dialog as it is activated, as a player would, and keeps its text.
// A dialog left unanswered is closed by a watchdog and counts as a failure, so the program never
// waits for a person. Exits non-zero on any failure.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio.h"
#include "dosrt.h"
#include "host.h"
#include "host_state.h"
#include "message_box.h"

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) ++failures;
}

// One dialog as the hook met it, and the answer it gave.
struct Seen {
    HWND box = nullptr;
    std::string caption, text;
    HWND owner = nullptr;
};

// What the hook does with the dialogs, in turn: the caption it expects, the button it presses
// (IDOK, IDCANCEL) and, for the file dialog, the file it types in.
struct Answer {
    const char* caption;
    int button;
    std::string file;
};
std::vector<Answer> g_script;
size_t g_next = 0;
std::vector<Seen> g_seen;
HHOOK g_hook = nullptr;

using box::kCaption;
using box::kMessageText;
using box::text_of;
constexpr int kFileNameCombo = 0x47C, kFileNameEdit = 0x480;  // cmb13, edt1
constexpr UINT_PTR kWatchdog = 0xB0A7;
constexpr UINT kWatchdogMs = 60000;

LRESULT CALLBACK cbt(int code, WPARAM w, LPARAM l) {
    if (code == HCBT_ACTIVATE) {
        HWND h = reinterpret_cast<HWND>(w);
        char cls[32] = {};
        GetClassNameA(h, cls, sizeof cls);
        // A dialog is activated again when another program's window took the activation
        // meanwhile: it was met, and answered, the first time.
        const bool again = !g_seen.empty() && g_seen.back().box == h;
        if (std::strcmp(cls, "#32770") == 0 && !again) {
            Seen s;
            s.box = h;
            s.caption = text_of(h);
            if (HWND t = GetDlgItem(h, kMessageText)) s.text = text_of(t);
            s.owner = GetWindow(h, GW_OWNER);
            g_seen.push_back(s);
            int button = IDCANCEL;  // a dialog nobody expects is cancelled
            if (g_next < g_script.size() && s.caption == g_script[g_next].caption) {
                const Answer& a = g_script[g_next++];
                button = a.button;
                if (!a.file.empty()) {
                    SetDlgItemTextA(h, kFileNameCombo, a.file.c_str());
                    SetDlgItemTextA(h, kFileNameEdit, a.file.c_str());
                }
            }
            PostMessageA(h, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        }
    }
    return CallNextHookEx(g_hook, code, w, l);
}

// Ends every dialog of this thread that is still open: the hook did not answer it.
void CALLBACK watchdog(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM) -> BOOL {
            char cls[32] = {};
            GetClassNameA(h, cls, sizeof cls);
            if (std::strcmp(cls, "#32770") == 0) EndDialog(h, IDCANCEL);
            return TRUE;
        },
        0);
    check(false, "every dialog was answered in time");
}

struct Ended {
    int code;
};
[[noreturn]] void throw_exit(int code) { throw Ended{code}; }

// The program start as brackwold.exe in dir, with no options: a visible run. Its exit code: what
// host_main returns, or the code of the process end, which ends only the run.
int start(const std::filesystem::path& dir, std::vector<Answer> script) {
    host_reset();
    host_log_reset();
    g_script = std::move(script);
    g_next = 0;
    g_seen.clear();
    std::string prog = (dir / "brackwold.exe").string();
    char* argv[] = {prog.data(), nullptr};
    const UINT_PTR timer = SetTimer(nullptr, kWatchdog, kWatchdogMs, watchdog);
    rt_exit_hook = throw_exit;
    int code = -1;
    try {
        code = host_main(prog.c_str(), 1, argv);
    } catch (const Ended& e) {
        code = e.code;
    }
    rt_exit_hook = nullptr;
    KillTimer(nullptr, timer);
    return code;
}

void write(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

constexpr char kDialogTitle[] = "Your Gloam of Brackwold disk 1 image or GLOAM.EXE";

void damaged_copy(const std::filesystem::path& dir) {
    // An MZ header of 2 paragraphs and a 4-byte module that claims 4 pages: cut short.
    std::string exe(36, '\0');
    exe[0] = 'M', exe[1] = 'Z', exe[2] = 36, exe[4] = 4, exe[8] = 2, exe[24] = 28;
    write(dir / "game" / "GLOAM.EXE", exe);
    const int code = start(dir, {{kCaption, IDOK, ""}});
    check(code == 1, "damaged copy: the start ends with 1");
    check(g_seen.size() == 1 && g_seen[0].caption == kCaption, "damaged copy: one box, captioned Gloam of Brackwold");
    const std::string want = "The game copy in " + (dir / "game").string() +
                             " is damaged: its GLOAM.EXE cannot be loaded.\n"
                             "See brackwold.log for what is wrong with it.\n\n"
                             "To build the copy again, delete the folder game (copy your saved games out of it "
                             "first)\nand start Gloam of Brackwold: it asks for your disk images or installed copy.";
    check(!g_seen.empty() && g_seen[0].text == want, "damaged copy: the box says so and how to build it again");
    if (!g_seen.empty() && g_seen[0].text != want)
        std::printf("  box: %s\n  want: %s\n", g_seen[0].text.c_str(), want.c_str());
    check(!std::filesystem::exists(dir / "game" / "GLOAM.CFG"), "damaged copy: the game did not start");
}

void wrong_pick(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir / "game", ec);
    const auto pick = dir / "copy" / "notes.txt";
    write(pick, "not a game.\r\n");
    const int code = start(
        dir,
        {{kCaption, IDOK, ""}, {kDialogTitle, IDOK, pick.string()}, {kCaption, IDOK, ""}, {kCaption, IDCANCEL, ""}});
    check(code == 1, "wrong pick: Cancel to the second question ends the start with 1");
    check(g_seen.size() == 4, "wrong pick: question, dialog, failure, question");
    const std::string want = "The game files could not be built from\n" + pick.string() +
                             "\nSee brackwold.log for what was missing.\n\n"
                             "Brackwold needs disk 1 of the four floppy disk images (.img, .ima, .dsk, .vfd or "
                             ".flp; all four in one folder) or GLOAM.EXE of an installed DOS copy.";
    const bool named = g_seen.size() > 2 && g_seen[2].text == want;
    check(named, "wrong pick: the failure's box names the file and what was expected");
    if (!named && g_seen.size() > 2) std::printf("  box: %s\n  want: %s\n", g_seen[2].text.c_str(), want.c_str());
}

// A loadable DOS executable: an MZ header of 2 paragraphs and 64 bytes of module, entered at
// 0x0006, where the game has no code.
std::string small_exe() {
    std::string exe(32 + 64, '\0');
    exe[0] = 'M', exe[1] = 'Z', exe[2] = 0x60, exe[4] = 1, exe[8] = 2, exe[11] = 0x01;
    exe[12] = '\xff', exe[13] = '\xff', exe[14] = 0x31, exe[15] = 0x1f, exe[17] = 0x04, exe[20] = 0x06;
    exe[24] = 28;
    return exe;
}

void incomplete_copy(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir / "game", ec);
    write(dir / "game" / "GLOAM.EXE", small_exe());
    const int code = start(dir, {{kCaption, IDOK, ""}});
    check(code == 1, "no DATA: the start ends with 1");
    const std::string want = "The game copy in " + (dir / "game").string() +
                             " is damaged: " + (dir / "game" / "DATA").string() +
                             " is missing.\n\n"
                             "To build the copy again, delete the folder game (copy your saved games out of it "
                             "first)\nand start Gloam of Brackwold: it asks for your disk images or installed copy.";
    check(g_seen.size() == 1 && g_seen[0].text == want, "no DATA: the box names it and how to build the copy again");
    if (!g_seen.empty() && g_seen[0].text != want)
        std::printf("  box: %s\n  want: %s\n", g_seen[0].text.c_str(), want.c_str());
    check(!std::filesystem::exists(dir / "game" / "GLOAM.CFG"), "no DATA: the game did not start");
}

// Last: the run leaves its window behind.
void stopped(const std::filesystem::path& dir) {
    write(dir / "game" / "DATA" / "SPRITES.PAL", std::string(192, '\0'));
    const int code = start(dir, {{kCaption, IDOK, ""}});
    audio_reset();
    check(code == 3, "missing code: the run ends with 3 after the box");
    const std::string want = "Gloam of Brackwold has stopped.\n\nbrackwold.log in the program's folder says why:\n" +
                             (dir / "brackwold.log").string();
    check(g_seen.size() == 1 && g_seen[0].text == want, "missing code: one box says the program has stopped");
    if (!g_seen.empty() && g_seen[0].text != want)
        std::printf("  box: %s\n  want: %s\n", g_seen[0].text.c_str(), want.c_str());
    check(!g_seen.empty() && g_seen[0].owner == static_cast<HWND>(host.hwnd) && host.hwnd,
          "missing code: the box is owned by the game's window");
}

}  // namespace

int main() {
    char tmp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, tmp);
    const auto dir = std::filesystem::path(tmp) / ("brak_host_dialogs_" + std::to_string(GetCurrentProcessId()));
    std::error_code gone;
    std::filesystem::remove_all(dir, gone);  // a folder of an earlier run (Wine reuses process ids)
    std::filesystem::create_directories(dir);
    const auto cwd = std::filesystem::current_path();
    g_hook = SetWindowsHookExA(WH_CBT, cbt, nullptr, GetCurrentThreadId());
    check(g_hook != nullptr, "CBT hook set");
    if (g_hook) {
        damaged_copy(dir);
        wrong_pick(dir);
        incomplete_copy(dir);
        stopped(dir);
        UnhookWindowsHookEx(g_hook);
    }
    host_log_reset();
    std::filesystem::current_path(cwd);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::printf("%s\n", failures ? "FAILED" : "all passed");
    return failures ? 1 : 0;
}
