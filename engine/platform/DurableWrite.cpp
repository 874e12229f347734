#include "engine/platform/DurableWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace engine::Platform {

namespace {

bool Fail(std::string& error, const std::string& what) {
    error = what + ": " + std::strerror(errno);
    return false;
}

// Writes the whole buffer to path and fsyncs it.
bool WriteAndSync(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot open " + path);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(error, "cannot write " + path);
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        Fail(error, "cannot flush " + path);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) return Fail(error, "cannot close " + path);
    return true;
}

// Without this the rename may not survive a power cut.
void SyncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Keeps the current file as the backup: a hard link when the file system has them, else a copy.
// Until the rename the current file is still in place, so a crash in here loses nothing.
bool KeepBackup(const std::string& path, const std::string& bak, std::string& error) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    if (::unlink(bak.c_str()) != 0 && errno != ENOENT) return Fail(error, "cannot replace " + bak);
    if (::link(path.c_str(), bak.c_str()) == 0) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + path);
    std::vector<uint8_t> old{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return Fail(error, "cannot read " + path);
    return WriteAndSync(bak, old, error);
}

}  // namespace

bool WriteFileDurably(const std::string& path, std::span<const uint8_t> bytes, bool keepBackup, std::string& error) {
    const fs::path p(path);
    const std::string dir = p.has_parent_path() ? p.parent_path().string() : ".";
    const std::string tmp = path + ".tmp", bak = path + ".bak";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    bool ok = WriteAndSync(tmp, bytes, error) && (!keepBackup || KeepBackup(path, bak, error));
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = Fail(error, "cannot replace " + path);
    if (!ok) {
        fs::remove(tmp, ec);
        return false;
    }
    SyncFolder(dir);
    return true;
}

}  // namespace engine::Platform
