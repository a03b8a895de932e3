// Host state shared by the runtime and the frame service run by the poll.
#include <cstring>

#include "dosrt.h"
#include "host.h"

char host_dir[260] = "";

std::string host_file(const char* name) {
#ifdef _WIN32
    const char sep = '\\';
#else
    const char sep = '/';
#endif
    std::string p = host_dir;
    if (!p.empty()) p += sep;
    p += name;
    return p;
}

// Interim frame service: ends the process once the game has asked to quit.
void host_frame() {
    if (dos_quit) rt_exit(0);
}
