// The cause of a failed write on a full disk through the Win32 platform layer: the C runtime
// reports a full disk as EINVAL ("Invalid argument"), and the platform names it ENOSPC ("No
// space left on device") as the native build does, from the last error the failed write left;
// any other last error keeps the C library's errno. Under Wine a write to Z:\dev\full fails as
// a full disk does. Exits non-zero on any failure.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform.h"

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

// The last error as a failed write leaves it, and the C library's errno with it.
void last_errors() {
    const struct {
        DWORD last;
        int err, want;
        const char* what;
    } cases[] = {
        {ERROR_DISK_FULL, EINVAL, ENOSPC, "ERROR_DISK_FULL with EINVAL"},
        {ERROR_HANDLE_DISK_FULL, EINVAL, ENOSPC, "ERROR_HANDLE_DISK_FULL with EINVAL"},
        {ERROR_DISK_FULL, 0, ENOSPC, "ERROR_DISK_FULL without an errno"},
        {ERROR_ACCESS_DENIED, EACCES, EACCES, "ERROR_ACCESS_DENIED keeps EACCES"},
        {ERROR_WRITE_FAULT, EINVAL, EINVAL, "ERROR_WRITE_FAULT keeps EINVAL"},
        {ERROR_SUCCESS, EIO, EIO, "no last error keeps EIO"},
    };
    for (const auto& c : cases) {
        SetLastError(c.last);
        const int got = platform_write_errno(c.err);
        check(got == c.want, std::string(c.what) + ": errno " + std::to_string(got));
    }
    SetLastError(ERROR_DISK_FULL);
    check(std::strcmp(std::strerror(platform_write_errno(EINVAL)), "No space left on device") == 0,
          "a full disk is named \"No space left on device\"");
}

// A real write that the disk does not take, where the host has such a device.
void full_device() {
    FILE* f = std::fopen("Z:\\dev\\full", "wb");
    if (!f) {
        std::printf("skip no Z:\\dev\\full on this host\n");
        return;
    }
    static char bytes[70000];
    errno = 0;
    const bool failed = std::fwrite(bytes, 1, sizeof bytes, f) != sizeof bytes || std::fflush(f) != 0;
    const int err = errno;
    const int cause = platform_write_errno(err);
    check(failed, "a write to Z:\\dev\\full fails");
    check(std::strcmp(std::strerror(cause), "No space left on device") == 0,
          std::string("its cause: ") + std::strerror(cause) + " (the C library: " + std::strerror(err) + ")");
    std::fclose(f);
}

}  // namespace

int main() {
    last_errors();
    full_device();
    std::printf("%s\n", failures ? "FAILED" : "all passed");
    return failures ? 1 : 0;
}
