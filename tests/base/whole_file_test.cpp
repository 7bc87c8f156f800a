// Tests of writing a file whole or not at all: links, devices and pipes, long names, leftovers, and the flush before the rename.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <filesystem>
#include <thread>
#include <vector>

#include "base/whole_file.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

// Every file flushed to disk and every file given a name, in order, by inode:
// the calls are caught on their way to the C library.
namespace {
struct TEvent {
    bool Flush;
    ino_t Inode;
};
std::vector<TEvent> Events;

void Note(bool Flush, ino_t Inode) { Events.push_back({Flush, Inode}); }

ino_t InodeAt(int Dir, const char* Name)
{
    struct stat st {};
    return ::fstatat(Dir, Name, &st, 0) == 0 ? st.st_ino : 0;
}

template <class F>
F Real(const char* Name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, Name));
}
}  // namespace

extern "C" int fsync(int Fd)
{
    struct stat st {};
    if (::fstat(Fd, &st) == 0 && S_ISREG(st.st_mode)) Note(true, st.st_ino);
    return Real<int (*)(int)>("fsync")(Fd);
}

extern "C" int fdatasync(int Fd)
{
    struct stat st {};
    if (::fstat(Fd, &st) == 0 && S_ISREG(st.st_mode)) Note(true, st.st_ino);
    return Real<int (*)(int)>("fdatasync")(Fd);
}

extern "C" int rename(const char* From, const char* To)
{
    Note(false, InodeAt(AT_FDCWD, From));
    return Real<int (*)(const char*, const char*)>("rename")(From, To);
}

extern "C" int renameat(int FromDir, const char* From, int ToDir, const char* To)
{
    Note(false, InodeAt(FromDir, From));
    return Real<int (*)(int, const char*, int, const char*)>("renameat")(FromDir, From, ToDir, To);
}

// Set where a test stands for a file system without unnamed files.
bool RefuseUnnamedFiles = false;

extern "C" int openat(int Dir, const char* Path, int Flags, ...)
{
    if (RefuseUnnamedFiles && (Flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    mode_t mode = 0;
    if ((Flags & O_CREAT) || (Flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, Flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    return Real<int (*)(int, const char*, int, ...)>("openat")(Dir, Path, Flags, mode);
}

extern "C" int linkat(int FromDir, const char* From, int ToDir, const char* To, int Flags)
{
    const int result = Real<int (*)(int, const char*, int, const char*, int)>("linkat")(FromDir, From, ToDir, To, Flags);
    if (result == 0) Note(false, InodeAt(ToDir, To));
    return result;
}

namespace {

std::vector<std::string> Entries(const std::string& Folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(WholeFile, DataIsOnTheDiskBeforeTheFileTakesItsName)
{
    TTempFolder dir;
    for (const bool existing : {false, true}) {
        const std::string path = dir.Path + "/program.fnc";
        Events.clear();
        ASSERT_EQ(WriteWholeFile(path, existing ? "new" : "old"), "");
        const ino_t inode = InodeAt(AT_FDCWD, path.c_str());
        std::size_t flushed = Events.size(), named = Events.size();
        for (std::size_t i = 0; i < Events.size(); ++i) {
            if (Events[i].Inode != inode) continue;
            if (Events[i].Flush) flushed = std::min(flushed, i);
            else named = std::min(named, i);
        }
        EXPECT_LT(flushed, Events.size()) << "never flushed; existing " << existing;
        EXPECT_LT(flushed, named) << "flushed after it took the name; existing " << existing;
    }
}

TEST(WholeFile, LinksAreFollowedAndStayLinks)
{
    TTempFolder dir;
    fs::create_directory(dir.Path + "/real");
    WriteWholeFile(dir.Path + "/real/target.fnc", "old");
    fs::create_symlink("real/target.fnc", dir.Path + "/link.fnc");
    fs::create_symlink(dir.Path + "/real/new.fnc", dir.Path + "/dangling.fnc");

    ASSERT_EQ(WriteWholeFile(dir.Path + "/link.fnc", "through the link"), "");
    EXPECT_TRUE(fs::is_symlink(dir.Path + "/link.fnc"));
    EXPECT_EQ(ReadAll(dir.Path + "/real/target.fnc"), "through the link");

    // A link to a file that is not there yet: the file is made where it points.
    ASSERT_EQ(WriteWholeFile(dir.Path + "/dangling.fnc", "made"), "");
    EXPECT_TRUE(fs::is_symlink(dir.Path + "/dangling.fnc"));
    EXPECT_EQ(ReadAll(dir.Path + "/real/new.fnc"), "made");
    EXPECT_EQ(Entries(dir.Path + "/real"), (std::vector<std::string>{"new.fnc", "target.fnc"}));
}

TEST(WholeFile, PipesAndDevicesAreWrittenNotReplaced)
{
    TTempFolder dir;
    const std::string fifo = dir.Path + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, dir.Path + "/link-to-pipe");

    // Nobody reads: refused at once, and the pipe stays a pipe.
    const std::string error = WriteWholeFile(fifo, "lost");
    EXPECT_NE(error.find("nothing reads"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_fifo(fifo));

    std::string received;
    std::thread reader([&] { received = ReadAll(fifo); });
    // The reader's open waits for a writer, so the write below finds it open
    // only once it is there: retry until it is.
    std::string result;
    for (int i = 0; i < 500; ++i) {
        result = WriteWholeFile(dir.Path + "/link-to-pipe", "G00 X1\r\n");
        if (result.empty()) break;
        ::usleep(2000);
    }
    reader.join();
    EXPECT_EQ(result, "");
    EXPECT_EQ(received, "G00 X1\r\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(dir.Path + "/link-to-pipe"));

    // A character device through a link, as "-o /dev/stdout" would be.
    fs::create_symlink("/dev/null", dir.Path + "/null");
    EXPECT_EQ(WriteWholeFile(dir.Path + "/null", "gone"), "");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(dir.Path + "/null"));
}

TEST(WholeFile, AnyNameTheFileSystemTakesCanBeWrittenAndNothingIsLeftBehind)
{
    TTempFolder dir;
    // Also where the temporary file needs a name of its own.
    for (const bool named : {false, true})
        for (const std::size_t length : {5u, 242u, 243u, 255u}) {
            RefuseUnnamedFiles = named;
            const std::string path = dir.Path + "/" + std::string(length - 4, 'n') + ".fnc";
            EXPECT_EQ(WriteWholeFile(path, "first"), "") << length;
            EXPECT_EQ(WriteWholeFile(path, "second"), "") << length;
            RefuseUnnamedFiles = false;
            EXPECT_EQ(ReadAll(path), "second") << length;
            EXPECT_EQ(Entries(dir.Path).size(), 1u) << length;
            fs::remove(path);
        }
    // Failures leave neither the target nor a temporary file.
    fs::create_directory(dir.Path + "/folder.fnc");
    EXPECT_NE(WriteWholeFile(dir.Path + "/folder.fnc", "x").find("folder"), std::string::npos);
    EXPECT_NE(WriteWholeFile(dir.Path + "/missing/x.fnc", "x"), "");
    WriteWholeFile(dir.Path + "/locked.fnc", "keep");
    fs::permissions(dir.Path + "/locked.fnc", fs::perms::owner_read);
    EXPECT_NE(WriteWholeFile(dir.Path + "/locked.fnc", "x").find("read-only"), std::string::npos);
    EXPECT_EQ(ReadAll(dir.Path + "/locked.fnc"), "keep");
    EXPECT_EQ(Entries(dir.Path), (std::vector<std::string>{"folder.fnc", "locked.fnc"}));
}

TEST(WholeFile, ARewriteKeepsThePermissions)
{
    TTempFolder dir;
    const std::string path = dir.Path + "/shared.fnc";
    WriteWholeFile(path, "old");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(WriteWholeFile(path, "new"), "");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// "-o /dev/stdout | head -c 10": the reader takes a few bytes and quits. The
// write fails and says so; SIGPIPE neither ends the program nor stays pending.
TEST(WholeFile, APipeWhoseReaderQuitsFailsTheWrite)
{
    TTempFolder dir;
    const std::string fifo = dir.Path + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char head[10];
        if (fd >= 0) {
            (void)::read(fd, head, sizeof head);
            ::close(fd);
        }
    });
    const std::string program(1 << 20, 'G');
    std::string result;
    for (int i = 0; i < 500; ++i) {
        result = WriteWholeFile(fifo, program);
        if (result.find("nothing reads") == std::string::npos) break;
        ::usleep(2000);
    }
    reader.join();
    EXPECT_NE(result.find("The program reading the pipe has quit."), std::string::npos) << result;
    sigset_t pending;
    ASSERT_EQ(::sigpending(&pending), 0);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

namespace {

// A child that opens a named temporary file for the target, writes, and then
// gets Signal, as a user's Ctrl+C or a shutdown would give it. Before calls
// what the program itself does with the signals first.
int StoppedWrite(const std::string& Path, int Signal, void (*Before)())
{
    const pid_t child = ::fork();
    if (child == 0) {
        RefuseUnnamedFiles = true;
        if (Before) Before();
        TWholeFileWriter w;
        std::string reason;
        if (!w.Open(Path, reason) || !w.Write("new", 3, reason)) ::_exit(10);
        const std::string folder = fs::path(Path).parent_path().string();
        if (std::distance(fs::directory_iterator(folder), fs::directory_iterator()) != 2) ::_exit(11);
        ::raise(Signal);
        ::_exit(w.Commit(reason) ? 0 : 12);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

}  // namespace

// Where there are no unnamed files, the temporary file has a name: a signal
// that ends the program removes it first, and the program still ends by the
// signal. A program that ignores the signal keeps doing so and writes on.
TEST(WholeFile, ASignalDuringTheWriteLeavesNoTemporaryFile)
{
    TTempFolder dir;
    const std::string path = dir.Path + "/program.fnc";
    ASSERT_EQ(WriteWholeFile(path, "old"), "");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const int status = StoppedWrite(path, signal, nullptr);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << ": " << status;
        EXPECT_EQ(Entries(dir.Path), (std::vector<std::string>{"program.fnc"})) << signal;
        EXPECT_EQ(ReadAll(path), "old");
    }
    const int status = StoppedWrite(path, SIGINT, [] { ::signal(SIGINT, SIG_IGN); });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(Entries(dir.Path), (std::vector<std::string>{"program.fnc"}));
}

// A run stopped otherwise (SIGKILL, a power cut) leaves its temporary file:
// the next write of the same target removes it, once its process is gone,
// and nothing else: not another target's, not a running writer's, not a
// file of any other name.
TEST(WholeFile, StaleTemporaryFilesOfTheTargetAreRemovedOnTheNextWrite)
{
    TTempFolder dir;
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
    const std::string longName = std::string(251, 'n') + ".fnc";
    for (const std::string& target : {std::string("program.fnc"), longName}) {
        SCOPED_TRACE(target.size());
        const std::string ours = "." + target.substr(0, 225) + ".vm4d-";
        const std::vector<std::string> stale = {ours + dead + "-0123abcd.tmp", ours + dead + "-ffffffff.tmp"};
        std::vector<std::string> kept = {ours + alive + "-0123abcd.tmp",   ".other.fnc.vm4d-" + dead + "-0123abcd.tmp",
                                         ours + dead + "-0123abcd.tmp.bak", ours + "notes.tmp",
                                         ours + dead + "-0123ABCD.tmp",    ".vm4d-0123abcd.tmp",
                                         target + ".tmp"};
        for (const auto& name : stale) WriteWholeFile(dir.Path + "/" + name, "x");
        for (const auto& name : kept) {
            if (name.size() <= 255) WriteWholeFile(dir.Path + "/" + name, "x");
        }
        ASSERT_EQ(Entries(dir.Path).size(), stale.size() + kept.size() - (target == longName ? 1 : 0));
        ASSERT_EQ(WriteWholeFile(dir.Path + "/" + target, "new"), "");
        kept.push_back(target);
        std::erase_if(kept, [](const std::string& n) { return n.size() > 255; });
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(Entries(dir.Path), kept);
        for (const auto& e : fs::directory_iterator(dir.Path)) fs::remove(e.path());
    }
}
