// Writing a file whole or not at all: a temporary file beside the target, renamed over it once complete.
#include "base/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string CreateError(const std::string& FileName, const std::string& Reason)
{
    return "Cannot create file \"" + FileName + "\". " + Reason;
}

}  // namespace

std::string WriteWholeFile(const std::string& FileName, const std::string& Bytes)
{
    const fs::path target(FileName);
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    const bool exists = !ec && fs::exists(status);
    if (exists && fs::is_directory(status)) return CreateError(FileName, "It is a folder.");
    // A rename would replace a read-only file that an ordinary write could
    // not open; keep the protection the user gave it.
    if (exists && (status.permissions() & (fs::perms::owner_write | fs::perms::group_write |
                                           fs::perms::others_write)) == fs::perms::none) {
        return CreateError(FileName, std::strerror(EACCES));
    }

    // The temporary file lies in the target's folder so that the rename
    // stays within one file system and replaces the target in one step.
    std::random_device rd;
    std::string tempName;
    std::FILE* f = nullptr;
    int lastErrno = 0;
    for (int attempt = 0; attempt < 16 && !f; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(rd()));
        tempName = FileName + suffix;
        f = std::fopen(tempName.c_str(), "wbx");
        lastErrno = errno;
        if (!f && lastErrno != EEXIST) break;
    }
    if (!f) return CreateError(FileName, std::strerror(lastErrno));

    bool ok = Bytes.empty() || std::fwrite(Bytes.data(), 1, Bytes.size(), f) == Bytes.size();
    if (!ok) lastErrno = errno;
    if (std::fflush(f) != 0 && ok) {
        ok = false;
        lastErrno = errno;
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        lastErrno = errno;
    }
    if (!ok) {
        std::remove(tempName.c_str());
        return "Cannot write file \"" + FileName + "\". " + std::strerror(lastErrno);
    }

    if (exists) fs::permissions(tempName, status.permissions(), ec);
    fs::rename(tempName, target, ec);
    if (ec) {
        std::remove(tempName.c_str());
        return CreateError(FileName, ec.message());
    }
    return {};
}
