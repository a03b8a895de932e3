// The runtime's one diagnostic channel: brackwold.log next to the program. The file is
// created anew by the first line of a run and every line is flushed at once, so the log is
// complete even when the process ends abruptly right after a line.
#include <cstdio>

#include "host.h"

namespace {
FILE* g_logf = nullptr;
}

void host_vlog(const char* fmt, va_list ap) {
    if (!g_logf) {
        g_logf = std::fopen(host_file("brackwold.log").c_str(), "w");
        if (!g_logf) return;  // the line is lost; the next one tries again
    }
    std::vfprintf(g_logf, fmt, ap);
    std::fputc('\n', g_logf);
    std::fflush(g_logf);
}

void host_log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    host_vlog(fmt, ap);
    va_end(ap);
}

void host_log_reset() {
    if (g_logf) std::fclose(g_logf);
    g_logf = nullptr;
}
