// Finding the tutorial files beside the program: the folder walk, the kinds of file, the order and the player.
#include "services/tutorials_scan.h"

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

#include "base/file_access.h"

namespace {

// Collects tutorial paths by walking a folder tree, and tells a path's kind, caption and player
// from its text alone. The extension tests and the sort fold case through one ASCII helper, so
// bytes outside a to z compare as they stand. The walk appends in whatever order the directory
// yields, so a menu in order needs the sort afterwards.
char UpperAscii(char C)
{
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C;
}

std::string UpperExtension(const std::string& Name)
{
    const std::string file = ExtractFileName(Name);
    // The last dot decides and stays in the result: "Intro.v2.pdf" gives ".PDF", and a name
    // without a dot gives an empty string.
    const auto dot = file.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = file.substr(dot);
    for (char& c : ext) c = UpperAscii(c);
    return ext;
}

// A folder with nothing more to it than being a folder: not hidden, not
// read-only, not a link (a link could lead back up the tree).
bool IsPlainFolder(const std::string& Path, const std::string& Name)
{
    if (Name.empty() || Name[0] == '.') return false;
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it and report the target folder.
    if (::lstat(Path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // One write bit of any class is enough: mode 0755 passes, 0555 does not.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool LessIgnoringCase(const std::string& A, const std::string& B)
{
    return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
        // Compared as unsigned, bytes above 127 sort after ASCII even where char is signed.
        return static_cast<unsigned char>(UpperAscii(X)) < static_cast<unsigned char>(UpperAscii(Y));
    });
}

}  // namespace

bool IsTutorialFile(const std::string& Name)
{
    const std::string ext = UpperExtension(Name);
    return ext == ".CHM" || ext == ".AVI" || ext == ".PDF";
}

bool IsTutorialVideo(const std::string& Name)
{
    return UpperExtension(Name) == ".AVI";
}

void ScanTutorials(std::vector<std::string>& List, const std::string& Folder)
{
    DIR* dir = ::opendir(Folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = Folder + "/" + name;
        if (IsPlainFolder(path, name)) {
            // The directory stays open during the recursion, so each level of nesting holds one
            // handle.
            ScanTutorials(List, path);
            continue;
        }
        if (IsTutorialFile(name)) List.push_back(path);
    }
    ::closedir(dir);
}

void SortTutorials(std::vector<std::string>& List)
{
    // Paths that differ only in case count as equal and keep their scan order.
    std::stable_sort(List.begin(), List.end(), LessIgnoringCase);
}

std::string TutorialCaption(const std::string& Path)
{
    const std::string file = ExtractFileName(Path);
    const auto dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string TutorialPlayer(const std::string& VideoPath)
{
    return ExtractFilePath(VideoPath) + "Vistrel.exe";
}
