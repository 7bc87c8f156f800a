// Whether a file may be created or rewritten, and small file-name helpers.
#include "base/file_access.h"

#include <cerrno>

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
