// The user's and the system's special folders, and tidying of folder paths.
#include "base/special_folders.h"

#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsFolder(const std::string& Path)
{
    struct stat st {};
    return ::stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        return pw->pw_dir;
    }
    return {};
}

std::string WithoutTrailingSlash(std::string Path)
{
    while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
    return Path;
}

std::string ConfigFolder(bool Create)
{
    std::string folder;
    // A relative XDG_CONFIG_HOME is invalid by its own rules and is ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        folder = xdg;
    } else {
        const std::string home = HomeFolder();
        if (home.empty()) return {};
        folder = WithoutTrailingSlash(home) + "/.config";
    }
    folder = WithoutTrailingSlash(folder);
    if (Create && !IsFolder(folder)) {
        ::mkdir(folder.c_str(), 0700);
        if (!IsFolder(folder)) return {};
    }
    return folder;
}

}  // namespace

std::string GetSpecialFolder(SpecialFolderKind Kind, bool Create)
{
    switch (Kind) {
    case sfAppData: return ConfigFolder(Create);
    case sfProgramFiles: return "/opt";
    }
    return {};
}

std::string NormalizeFolderPath(const std::string& Path, bool AddTrailingBackslash)
{
    const bool network = Path.compare(0, 2, "\\\\") == 0;
    std::string result = Path;
    if (!result.empty()) {
        std::string::size_type at;
        while ((at = result.find("\\\\")) != std::string::npos) result.erase(at, 1);
        if (AddTrailingBackslash && result.back() != '\\') result += '\\';
    }
    if (network) result.insert(result.begin(), '\\');
    return result;
}
