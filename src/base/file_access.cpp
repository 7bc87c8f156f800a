// Whether a file may be created or rewritten, and small file-name helpers.
#include "base/file_access.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool CanWriteFile(const std::string& Path)
{
    if (Path.empty()) return false;
    struct stat st {};
    if (::stat(Path.c_str(), &st) != 0) {
        // Nothing there yet: the folder is not tested, as callers create it later.
        return errno == ENOENT || errno == ENOTDIR;
    }
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    // No O_CREAT: the test must not leave a file behind. O_NONBLOCK keeps a
    // named pipe without a reader from hanging the test.
    const int fd = ::open(Path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::string OutputPathError(const std::string& Path)
{
    if (Path.empty()) return "no file name given.";
    struct stat st {};
    if (::stat(Path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "it is a folder, not a file.";
        return CanWriteFile(Path) ? std::string() : "the file cannot be written (it is read-only or locked).";
    }
    if (errno != ENOENT && errno != ENOTDIR) return std::string(std::strerror(errno)) + ".";
    // A new file: its folder must be there and take it.
    std::string folder = ExtractFilePath(Path);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) folder = ".";
    if (::stat(folder.c_str(), &st) != 0) {
        if (errno == ENOTDIR) return "a part of the way to " + folder + " is not a folder.";
        return "the folder " + folder + " does not exist.";
    }
    if (!S_ISDIR(st.st_mode)) return folder + " is not a folder.";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "the folder " + folder + " cannot be written.";
    return {};
}

std::string ChangeFileExt(const std::string& FileName, const std::string& Ext)
{
    const auto slash = FileName.rfind('/');
    const auto dot = FileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return FileName + Ext;
    return FileName.substr(0, dot) + Ext;
}

std::string ExtractFileName(const std::string& FileName)
{
    const auto slash = FileName.rfind('/');
    return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

std::string ExtractFilePath(const std::string& FileName)
{
    const auto slash = FileName.rfind('/');
    return slash == std::string::npos ? std::string() : FileName.substr(0, slash + 1);
}

TRegularFile::~TRegularFile()
{
    if (FFd >= 0) ::close(FFd);
}

bool TRegularFile::Open(const std::string& Path, std::string& Reason, uint64_t MaxBytes)
{
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
    FSize = 0;
    // O_NONBLOCK: opening a FIFO without a writer would wait for one; the
    // kind of file is known only once it is open, from the same descriptor.
    const int fd = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        Reason = std::string(std::strerror(errno)) + ".";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        Reason = std::string(std::strerror(errno)) + ".";
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        Reason = S_ISDIR(st.st_mode) ? "it is a folder, not a file."
                                     : "it is not a regular file (a device, pipe or socket).";
        ::close(fd);
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > MaxBytes) {
        Reason = "it is larger (" + std::to_string(st.st_size) + " bytes) than the " + std::to_string(MaxBytes) +
                 " bytes such a file can have.";
        ::close(fd);
        return false;
    }
    FFd = fd;
    FSize = static_cast<uint64_t>(st.st_size);
    return true;
}

bool TRegularFile::Read(void* Buffer, std::size_t Count, std::size_t& Got, std::string& Reason)
{
    Got = 0;
    auto* out = static_cast<unsigned char*>(Buffer);
    while (Got < Count) {
        const ssize_t n = ::read(FFd, out + Got, Count - Got);
        if (n < 0) {
            if (errno == EINTR) continue;
            Reason = std::string(std::strerror(errno)) + ".";
            return false;
        }
        if (n == 0) break;
        Got += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadRegularFile(const std::string& Path, std::string& Bytes, std::string& Reason, uint64_t MaxBytes)
{
    Bytes.clear();
    TRegularFile f;
    if (!f.Open(Path, Reason, MaxBytes)) return false;
    // A file that grows while it is read is taken as it was when opened.
    Bytes.resize(static_cast<std::size_t>(f.Size()));
    std::size_t got = 0;
    if (!f.Read(Bytes.data(), Bytes.size(), got, Reason)) {
        Bytes.clear();
        return false;
    }
    Bytes.resize(got);
    return true;
}
