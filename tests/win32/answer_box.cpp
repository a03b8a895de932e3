// A helper of the scripted runs under Wine: waits for a message box captioned "Gloam of
// Brackwold" that another program of the same Wine session shows, writes the class of the
// box's owner window and the box's text to stdout, and presses its OK button, as a player would.
//
//   answer_box SECONDS
//
// Output: "owner: CLASS" ("owner: none" for a box without owner), then the text, its lines as
// the box shows them. Exit code 0 when a box was answered, 1 when none came within SECONDS.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "message_box.h"

namespace {

using box::kCaption;
using box::kMessageText;
using box::text_of;

BOOL CALLBACK find_box(HWND h, LPARAM found) {
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(h) || text_of(h) != kCaption) return TRUE;
    *reinterpret_cast<HWND*>(found) = h;
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    for (int waited_ms = 0; waited_ms < seconds * 1000; waited_ms += 100) {
        HWND box = nullptr;
        EnumWindows(find_box, reinterpret_cast<LPARAM>(&box));
        HWND text = box ? GetDlgItem(box, kMessageText) : nullptr;
        if (!text) {
            Sleep(100);
            continue;
        }
        char owner[64] = "none";
        if (HWND o = GetWindow(box, GW_OWNER)) GetClassNameA(o, owner, sizeof owner);
        std::printf("owner: %s\n%s\n", owner, text_of(text).c_str());
        std::fflush(stdout);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return 0;
    }
    std::printf("no box within %d s\n", seconds);
    return 1;
}
