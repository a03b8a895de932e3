// The host shell: the program start, the program's folder, the log, screenshots and the
// frame service that the poll runs.
#pragma once

#include <cstdarg>
#include <string>

// Separator of the host's paths.
#ifdef _WIN32
inline constexpr char host_sep = '\\';
#else
inline constexpr char host_sep = '/';
#endif

// Folder of the program file, without a trailing separator: base of game, hd, the settings
// file, the log and misses.txt.
extern char host_dir[260];

// "<host_dir><sep><name>": a file or folder next to the program.
std::string host_file(const char* name);

// The program start: program_path is the full path of the program file, argc and argv the
// command line as main gets it. Returns the process exit code when the start fails or is
// cancelled (1), after --import (0 or 1), or when the game's entry returns (0); every other
// end of the process is an exit from inside the run.
int host_main(const char* program_path, int argc, char** argv);

// Appends one line to brackwold.log (created anew by the first line of a run), flushed at once.
void host_log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void host_vlog(const char* fmt, va_list ap);
// Test seam: closes the log so that the next line starts a new file.
void host_log_reset();

// Logs a line of a refusal or a repair of outside data once per cause and place in a run of
// the machine, so a damaged file shows in the log without flooding it: `at` is the code
// address of the place (AT(offset) for game code); the same line again at the same place is
// not logged again. After 512 different lines one more says that further ones are left out,
// and from then on it logs nothing until the next machine start.
void host_log_once(unsigned at, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Forgets the lines host_log_once has logged; each machine start begins afresh.
void host_log_once_reset();

// Test seam: sees every line as it is logged (without its line end).
extern void (*host_log_hook)(const char* line);

// Writes the last converted 320 x 200 picture as a 24-bit BMP file; a file that cannot be
// created is skipped without a message.
void save_bmp(const char* path);

// The 70 Hz frame service, run by the poll.
void host_frame();
