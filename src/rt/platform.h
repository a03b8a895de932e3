// The thin platform layer: everything that needs the operating system's window, dialog,
// cursor, timer or settings APIs. platform_win32.cpp implements it with Win32;
// platform_headless.cpp implements the same interface with no window and no dialogs (a
// message box becomes a log line answered with Cancel) and keeps the settings file with the
// portable reader of host_ini.h. The decisions around these calls are the host shell's
// (host_state.h).
#pragma once

#include <string>
#include <vector>

// Full path of the running program file.
std::string platform_program_path();

// The host's 8.3 short name of the existing file at path (its last component only), or an
// empty string when the file has none or the host keeps no short names.
std::string platform_short_name(const std::string& path);

// The cause of a failed host file write as an errno value: err as the C library set it, but
// ENOSPC where the host's last error says that the disk is full (the Windows C runtime may
// report that as EINVAL, "Invalid argument").
int platform_write_errno(int err);

// Critical-error and fault dialogs off for the whole process.
void platform_quiet_errors();
// Asks for 1 ms timer resolution (never given back).
void platform_timer_resolution();
// Sleeps for about sec seconds with the finest wait the system has. It usually returns up to
// platform_sleep_margin() seconds late (a busy system may make it later), so a caller wakes
// that much early.
void platform_sleep(double sec);
double platform_sleep_margin();

enum class MessageKind {
    Error,     // OK button, error icon
    OkCancel,  // OK and Cancel, information icon
};
// A message box captioned "Gloam of Brackwold", owned by the window once there is one (it stays
// above the window, which takes no input while it waits). True when OK was chosen.
bool platform_message(const char* text, MessageKind kind);
// The open-file dialog for the player's disk 1 image or GLOAM.EXE; empty on Cancel.
std::string platform_pick_copy();
// Test seam of the headless layer: the answers its message boxes give from now on (true: OK)
// and the files its open-file dialog picks, each taken in turn; once they run out a box is
// answered with Cancel and the dialog is cancelled. The Windows layer has no such call.
void platform_headless_answers(std::vector<bool> answers, std::vector<std::string> picks);

// Creates the one window (class "brackwold", caption "Gloam of Brackwold", client area
// 960 x 720), shown when visible; returns its handle, null when none could be made.
void* platform_create_window(bool visible);
// Dispatches every waiting message of the thread to the window procedure.
void platform_pump();
// Client area of the window (0 x 0 without one).
void platform_client_size(int* w, int* h);
// Test seam of the headless layer: the client area it reports from now on (0 x 0 at start, a
// window without an area). The Windows layer has no such call.
void platform_headless_client_size(int w, int h);
// True when the window is the foreground window.
bool platform_window_in_front();
// on: clip the cursor to the client area, hide it and put it on the centre; off: free and
// show it again.
void platform_capture(bool on);
// Puts the cursor on the centre of the client area.
void platform_center_cursor();
// Borderless on the window's monitor (on) or back to the framed placement saved on the way in.
void platform_fullscreen(bool on);

// Settings file access (the private-profile functions on Windows). A string value is cut
// to at most max_len characters.
std::string platform_ini_string(const std::string& file, const char* section, const char* key, const char* def,
                                int max_len);
int platform_ini_int(const std::string& file, const char* section, const char* key, int def);
void platform_ini_write(const std::string& file, const char* section, const char* key, const char* value);
