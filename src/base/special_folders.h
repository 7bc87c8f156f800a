// The user's and the system's special folders, and tidying of folder paths.
#pragma once

#include <string>

// Numbered as the classic shell folder list numbers them; the program uses two.
enum SpecialFolderKind {
    sfAppData = 0x1A,       // per-user configuration folder
    sfProgramFiles = 0x26,  // system folder for installed applications
};

// Full path of the folder without a trailing separator, or empty when it
// cannot be found. sfAppData is $XDG_CONFIG_HOME when that is an absolute path,
// else ~/.config; the folder is created (one level, private) when it is
// missing, as the base-directory convention asks of the first writer, so that
// a fresh account keeps its settings. sfProgramFiles is /opt. A caller that
// only reads passes Create false: it gets the path whether or not the folder
// is there, and nothing is made.
std::string GetSpecialFolder(SpecialFolderKind Kind, bool Create = true);

// Collapses every run of backslashes to one, keeps a leading double backslash
// (a network path), and appends a backslash when AddTrailingBackslash is true
// and the path does not end in one. An empty path stays empty.
std::string NormalizeFolderPath(const std::string& Path, bool AddTrailingBackslash);
