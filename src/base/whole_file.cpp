// Writing a file whole or not at all: an unnamed file in the target's folder, flushed to disk, then put in the target's place in one step.
#include "base/whole_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemReason(int Error) { return std::string(std::strerror(Error)) + "."; }

// Where a link that points at nothing yet leads, so that the file is created
// there and the link stays a link. False for a loop of links.
bool FollowDanglingLink(std::string& Path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(Path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(Path.c_str(), target.data(), target.size());
        if (n < 0) return false;
        target.resize(static_cast<std::size_t>(n));
        const auto slash = Path.rfind('/');
        Path = target[0] == '/' || slash == std::string::npos ? target : Path.substr(0, slash + 1) + target;
    }
    return false;
}

void SplitPath(const std::string& Path, std::string& Folder, std::string& Name)
{
    const auto slash = Path.rfind('/');
    if (slash == std::string::npos) {
        Folder = ".";
        Name = Path;
    } else {
        Folder = slash == 0 ? "/" : Path.substr(0, slash);
        Name = Path.substr(slash + 1);
    }
}

// A short name, so that a target name close to the longest the file system
// takes still leaves room for it.
std::string TemporaryName()
{
    static std::random_device rd;
    char name[32];
    std::snprintf(name, sizeof name, ".vm4d-%08x.tmp", static_cast<unsigned>(rd()));
    return name;
}

}  // namespace

TWholeFileWriter::~TWholeFileWriter() { Close(); }

void TWholeFileWriter::Close()
{
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
    if (!FTempName.empty()) ::unlinkat(FFolder, FTempName.c_str(), 0);
    FTempName.clear();
    if (FFolder >= 0) ::close(FFolder);
    FFolder = -1;
}

bool TWholeFileWriter::Open(const std::string& FileName, std::string& Reason)
{
    Close();
    FDirect = false;
    FExisted = false;
    std::string target = FileName;
    struct stat st {};
    if (::stat(FileName.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            Reason = "It is a folder.";
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            // Replacing a device or a pipe by a file would break it for
            // everyone else; a disk must never receive a part program.
            if (S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode)) {
                Reason = "It is a disk or a socket, not a file.";
                return false;
            }
            // O_NONBLOCK: a FIFO nobody reads fails at once instead of waiting.
            FFd = ::open(FileName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (FFd < 0) {
                Reason = errno == ENXIO ? "It is a pipe that nothing reads from." : SystemReason(errno);
                return false;
            }
            ::fcntl(FFd, F_SETFL, ::fcntl(FFd, F_GETFL) & ~O_NONBLOCK);
            FDirect = true;
            return true;
        }
        // A rename would replace a read-only file that an ordinary write could
        // not open; keep the protection the user gave it.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            Reason = "The file is read-only.";
            return false;
        }
        FExisted = true;
        FMode = st.st_mode & 07777;
        // Through links to the file itself, so that the link stays a link.
        if (char* real = ::realpath(FileName.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    } else if (!FollowDanglingLink(target)) {
        Reason = SystemReason(ELOOP);
        return false;
    }

    std::string folder;
    SplitPath(target, folder, FName);
    FFolder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFolder < 0) {
        Reason = SystemReason(errno);
        return false;
    }
    // An unnamed file vanishes by itself when the program dies before the end.
    FFd = ::openat(FFolder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (FFd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT)) {
        for (int attempt = 0; attempt < 16 && FFd < 0; ++attempt) {
            FTempName = TemporaryName();
            FFd = ::openat(FFolder, FTempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (FFd < 0 && errno != EEXIST) break;
        }
        if (FFd < 0) FTempName.clear();
    }
    if (FFd < 0) {
        Reason = SystemReason(errno);
        Close();
        return false;
    }
    return true;
}

bool TWholeFileWriter::Write(const void* Data, std::size_t Size, std::string& Reason)
{
    const auto* p = static_cast<const unsigned char*>(Data);
    while (Size > 0) {
        const ssize_t n = ::write(FFd, p, Size);
        if (n < 0) {
            if (errno == EINTR) continue;
            Reason = SystemReason(errno);
            return false;
        }
        p += n;
        Size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TWholeFileWriter::Link(const std::string& Name)
{
    const std::string fdPath = "/proc/self/fd/" + std::to_string(FFd);
    bool ok = ::linkat(AT_FDCWD, fdPath.c_str(), FFolder, Name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    // Without /proc, the same through the descriptor (which needs more rights).
    if (!ok && errno == ENOENT) ok = ::linkat(FFd, "", FFolder, Name.c_str(), AT_EMPTY_PATH) == 0;
    if (ok && Name != FName) FTempName = Name;
    return ok;
}

bool TWholeFileWriter::Commit(std::string& Reason)
{
    if (FDirect) {
        const bool ok = ::close(FFd) == 0;
        if (!ok) Reason = SystemReason(errno);
        FFd = -1;
        return ok;
    }
    // Best effort: only the owner may set the mode of a file he shares.
    if (FExisted) (void)::fchmod(FFd, FMode);
    // The data must be on the disk before the name moves over to it: a power
    // cut after the rename must not leave an empty file in the old one's place.
    if (::fsync(FFd) != 0) {
        Reason = SystemReason(errno);
        return false;
    }
    bool ok = true;
    if (FTempName.empty()) {
        // A new target takes the file's name at once; an existing one is
        // replaced by a rename from a name of its own, in one step. A file of
        // the target's name that came meanwhile is replaced as any other.
        ok = Link(FExisted ? TemporaryName() : FName);
        if (!ok && errno == EEXIST && !FExisted) ok = Link(TemporaryName());
    }
    ok = ok && (FTempName.empty() || ::renameat(FFolder, FTempName.c_str(), FFolder, FName.c_str()) == 0);
    if (!ok) {
        Reason = SystemReason(errno);
        return false;
    }
    FTempName.clear();
    // The new name itself is made durable with its folder.
    ::fsync(FFolder);
    Close();
    return true;
}

std::string WriteWholeFile(const std::string& FileName, const std::string& Bytes)
{
    TWholeFileWriter w;
    std::string reason;
    if (!w.Open(FileName, reason)) return "Cannot create file \"" + FileName + "\". " + reason;
    if (!w.Write(Bytes.data(), Bytes.size(), reason) || !w.Commit(reason))
        return "Cannot write file \"" + FileName + "\". " + reason;
    return {};
}
