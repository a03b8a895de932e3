// What the Windows test programs read off the program's message boxes: the caption every box
// has, the control that holds a box's text, and a window's text with its line ends as "\n".
#pragma once

#include <windows.h>

#include <string>

namespace box {

constexpr char kCaption[] = "Gloam of Brackwold";
constexpr int kMessageText = 0xFFFF;  // the static text of a message box

inline std::string text_of(HWND h) {
    char buf[2048] = {};
    GetWindowTextA(h, buf, sizeof buf);
    std::string s = buf;
    for (size_t i; (i = s.find("\r\n")) != std::string::npos;) s.erase(i, 1);
    return s;
}

}  // namespace box
