// The host shell: the program's folder, the log, and the frame service that the poll runs.
#pragma once

#include <cstdarg>
#include <string>

// Folder of the program file, without a trailing separator: base of game, hd, the settings
// file, the log and misses.txt.
extern char host_dir[260];

// "<host_dir><sep><name>": a file or folder next to the program.
std::string host_file(const char* name);

// Appends one line to brackwold.log (created anew by the first line of a run), flushed at once.
void host_log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void host_vlog(const char* fmt, va_list ap);
// Test seam: closes the log so that the next line starts a new file.
void host_log_reset();

// The 70 Hz frame service, run by the poll.
void host_frame();
