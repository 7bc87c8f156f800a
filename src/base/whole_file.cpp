// Writing a file whole or not at all: an unnamed file in the target's folder, flushed to disk, then put in the target's place in one step.
#include "base/whole_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemReason(int Error)
{
    if (Error == EPIPE) return "The program reading the pipe has quit.";
    return std::string(std::strerror(Error)) + ".";
}

// Temporary files that stand under a name of their own while they are
// written, for the handler of a signal that ends the program to remove. A
// slot is claimed and filled while the signals are held back, and the
// handler reads only slots marked full, with nothing but unlinkat.
struct TTemporarySlot {
    std::atomic<int> State{0};  // 0 free, 1 claimed, 2 full
    int Folder = -1;
    char Name[NAME_MAX + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int TemporarySlots = 16;
TTemporarySlot TemporaryFiles[TemporarySlots];

// The signals after which a program ends by default and its temporary files
// would stay behind.
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTemporaryFiles(int Signal)
{
    const int saved = errno;
    for (TTemporarySlot& slot : TemporaryFiles) {
        if (slot.State.load() == 2) ::unlinkat(slot.Folder, slot.Name, 0);
    }
    // Then the end the signal would have brought: it is held back while its
    // handler runs and arrives as soon as the handler returns.
    ::signal(Signal, SIG_DFL);
    ::raise(Signal);
    errno = saved;
}

// Only over the default action: a program that ignores a signal or handles
// it itself keeps what it chose.
void InstallRemovalOnSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : EndingSignals) {
            struct sigaction old {};
            if (::sigaction(signal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
                continue;
            struct sigaction act {};
            act.sa_handler = RemoveTemporaryFiles;
            sigemptyset(&act.sa_mask);
            for (const int other : EndingSignals) sigaddset(&act.sa_mask, other);
            ::sigaction(signal, &act, nullptr);
        }
    });
}

// Holds back the ending signals for as long as it lives, so that a
// temporary file is never named without its slot, nor its slot freed while
// it is still there.
class TSignalHold {
public:
    TSignalHold()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : EndingSignals) sigaddset(&set, signal);
        ::pthread_sigmask(SIG_BLOCK, &set, &FOld);
    }
    ~TSignalHold() { ::pthread_sigmask(SIG_SETMASK, &FOld, nullptr); }
    TSignalHold(const TSignalHold&) = delete;
    TSignalHold& operator=(const TSignalHold&) = delete;

private:
    sigset_t FOld;
};

// Returns the slot, or -1 when all are taken (the file then only misses
// the removal on a signal).
int RememberTemporaryFile(int Folder, const std::string& Name)
{
    if (Name.size() > NAME_MAX) return -1;
    InstallRemovalOnSignals();
    for (int i = 0; i < TemporarySlots; ++i) {
        TTemporarySlot& slot = TemporaryFiles[i];
        int expected = 0;
        if (!slot.State.compare_exchange_strong(expected, 1)) continue;
        slot.Folder = Folder;
        std::memcpy(slot.Name, Name.c_str(), Name.size() + 1);
        slot.State.store(2);
        return i;
    }
    return -1;
}

void ForgetTemporaryFile(int Slot)
{
    if (Slot >= 0) TemporaryFiles[Slot].State.store(0);
}

// A pipe whose reader has gone raises SIGPIPE, which ends the program
// without a word. While a write to a pipe or device runs, the signal is held
// back, and one that the write raised is taken back, so that the write just
// fails with EPIPE.
class TPipeSignalHold {
public:
    TPipeSignalHold()
    {
        sigemptyset(&FPipe);
        sigaddset(&FPipe, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &FPipe, &FOld);
        sigset_t pending;
        FWasPending = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    }
    ~TPipeSignalHold() { ::pthread_sigmask(SIG_SETMASK, &FOld, nullptr); }
    TPipeSignalHold(const TPipeSignalHold&) = delete;
    TPipeSignalHold& operator=(const TPipeSignalHold&) = delete;

    // After a write that failed with EPIPE.
    void TakeBack()
    {
        if (FWasPending) return;
        const timespec now{};
        while (::sigtimedwait(&FPipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }

private:
    sigset_t FPipe, FOld;
    bool FWasPending = false;
};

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

// The temporary names of one target begin with this: a dot, the target's
// name (cut short where the whole would be longer than the file system
// takes), and our mark.
std::string TemporaryPrefix(const std::string& Target)
{
    // What follows the prefix: the process number, a dash, 8 hexadecimal
    // digits and ".tmp".
    constexpr std::size_t Tail = 10 + 1 + 8 + 4;
    const std::string mark = ".vm4d-";
    const std::size_t room = NAME_MAX - Tail - mark.size() - 1;
    return "." + Target.substr(0, room) + mark;
}

// A name of the target's own that carries the writer's process, so that a
// later write can tell a file left by a run that is gone from one that
// another run is still writing.
std::string TemporaryName(const std::string& Target)
{
    static std::random_device rd;
    char tail[32];
    std::snprintf(tail, sizeof tail, "%ld-%08x.tmp", static_cast<long>(::getpid()), static_cast<unsigned>(rd()));
    return TemporaryPrefix(Target) + tail;
}

// The process number in a name TemporaryName made for the target with this
// prefix; 0 for any other name.
pid_t TemporaryOwner(const char* Name, const std::string& Prefix)
{
    if (std::strncmp(Name, Prefix.c_str(), Prefix.size()) != 0) return 0;
    const char* p = Name + Prefix.size();
    long pid = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 10) pid = pid * 10 + (*p++ - '0');
    if (p == digits || *p++ != '-') return 0;
    for (int i = 0; i < 8; ++i, ++p) {
        if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'))) return 0;
    }
    return std::strcmp(p, ".tmp") == 0 && pid > 0 ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporary files of Target in Folder that a run stopped by a
// signal or a power cut left behind: ours by their name, and their process
// gone. Files of any other name are never touched.
void RemoveStaleTemporaryFiles(int Folder, const std::string& Target)
{
    const int fd = ::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const std::string prefix = TemporaryPrefix(Target);
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir)) {
        const pid_t owner = TemporaryOwner(e->d_name, prefix);
        if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) stale.emplace_back(e->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : stale) {
        struct stat st {};
        if (::fstatat(Folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(Folder, name.c_str(), 0);
    }
}

}  // namespace

TWholeFileWriter::~TWholeFileWriter() { Close(); }

void TWholeFileWriter::Close()
{
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
    {
        const TSignalHold hold;
        if (!FTempName.empty()) ::unlinkat(FFolder, FTempName.c_str(), 0);
        ForgetTemporaryFile(FSlot);
        FSlot = -1;
    }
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
    RemoveStaleTemporaryFiles(FFolder, FName);
    // An unnamed file vanishes by itself when the program dies before the end.
    FFd = ::openat(FFolder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (FFd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT)) {
        // A named one is removed on a signal that ends the program.
        const TSignalHold hold;
        for (int attempt = 0; attempt < 16 && FFd < 0; ++attempt) {
            FTempName = TemporaryName(FName);
            FFd = ::openat(FFolder, FTempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (FFd < 0 && errno != EEXIST) break;
        }
        if (FFd < 0) FTempName.clear();
        else FSlot = RememberTemporaryFile(FFolder, FTempName);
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
    std::optional<TPipeSignalHold> pipe;
    if (FDirect) pipe.emplace();
    while (Size > 0) {
        const ssize_t n = ::write(FFd, p, Size);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            if (error == EPIPE && pipe) pipe->TakeBack();
            Reason = SystemReason(error);
            return false;
        }
        p += n;
        Size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TWholeFileWriter::Link(const std::string& Name)
{
    const TSignalHold hold;
    const std::string fdPath = "/proc/self/fd/" + std::to_string(FFd);
    bool ok = ::linkat(AT_FDCWD, fdPath.c_str(), FFolder, Name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    // Without /proc, the same through the descriptor (which needs more rights).
    if (!ok && errno == ENOENT) ok = ::linkat(FFd, "", FFolder, Name.c_str(), AT_EMPTY_PATH) == 0;
    if (ok && Name != FName) {
        FTempName = Name;
        FSlot = RememberTemporaryFile(FFolder, FTempName);
    }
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
        ok = Link(FExisted ? TemporaryName(FName) : FName);
        if (!ok && errno == EEXIST && !FExisted) ok = Link(TemporaryName(FName));
    }
    {
        const TSignalHold hold;
        ok = ok && (FTempName.empty() || ::renameat(FFolder, FTempName.c_str(), FFolder, FName.c_str()) == 0);
        if (!ok) {
            Reason = SystemReason(errno);
            return false;
        }
        FTempName.clear();
        ForgetTemporaryFile(FSlot);
        FSlot = -1;
    }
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
