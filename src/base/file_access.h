// Whether a file may be created or rewritten, and small file-name helpers.
#pragma once

#include <string>

// False for a file whose mode carries no write bit (even when the caller is
// root, who could write it anyway) and for a file that cannot be opened for
// appending; true for a path where no file exists yet, whether or not its
// folder exists. Creates nothing and never throws.
bool CanWriteFile(const std::string& Path);

// The file name with its extension (from the last '.' of the name part on)
// replaced by Ext, which includes its dot: "/a/Velmora4D" -> "/a/Velmora4D.INI".
std::string ChangeFileExt(const std::string& FileName, const std::string& Ext);
// The name part after the last '/'.
std::string ExtractFileName(const std::string& FileName);
// The folder part up to and including the last '/', or empty when there is none.
std::string ExtractFilePath(const std::string& FileName);
