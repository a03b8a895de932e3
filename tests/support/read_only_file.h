// A file that the host will not let the test write, for as long as the object lives: its write
// permissions taken away (on Windows its read-only attribute set), and, where the test runs as
// root on Linux, which writes any file whatever its permissions say, the right to override
// them dropped from the calling thread's effective capabilities. The file's permissions and the
// capability are given back at the end. refused() tells whether the host does refuse: a test
// whose case the host cannot make real skips it.
#pragma once

#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef __linux__
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace test {

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::filesystem::path p) : path_(std::move(p)) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
#ifdef __linux__
        if (geteuid() == 0 && syscall(SYS_capget, &header_, saved_) == 0) {
            __user_cap_data_struct less[2] = {saved_[0], saved_[1]};
            less[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            dropped_ = syscall(SYS_capset, &header_, less) == 0;
        }
#endif
    }
    ~ReadOnlyFile() {
#ifdef __linux__
        if (dropped_) syscall(SYS_capset, &header_, saved_);
#endif
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                     ec);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // The host refuses to open the file for writing now, or for a folder to make a file in it
    // (the case is real on this host).
    bool refused() const {
        std::error_code ec;
        const bool folder = std::filesystem::is_directory(path_, ec);
#ifdef __linux__
        if (folder) {
            const std::filesystem::path probe = path_ / "probe.tmp";
            const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd >= 0) {
                close(fd);
                unlink(probe.c_str());
            }
            return fd < 0;
        }
        const int fd = open(path_.c_str(), O_WRONLY);  // no O_TRUNC: the file is left as it is
        if (fd >= 0) close(fd);
        return fd < 0;
#else
        // The read-only attribute keeps a file from being written, but not a folder from taking
        // new files; and Wine, run as root, lets root write whatever the attribute says.
        if (folder) return false;
        FILE* f = std::fopen(path_.string().c_str(), "r+b");
        if (f) std::fclose(f);
        return f == nullptr;
#endif
    }

private:
    std::filesystem::path path_;
#ifdef __linux__
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
#endif
};

}  // namespace test
