// Whether a file may be created or rewritten, and small file-name helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// False for a file whose mode carries no write bit (even when the caller is
// root, who could write it anyway) and for a file that cannot be opened for
// appending; true for a path where no file exists yet, whether or not its
// folder exists. Creates nothing and never throws.
bool CanWriteFile(const std::string& Path);

// Why an output at Path would fail, told before any work is done: a folder
// in its place, a file that cannot be written (CanWriteFile), or for a new
// file a folder that is missing, is no folder or cannot be written. A
// sentence without the path, ending in a full stop; empty when the write
// may go ahead. Creates nothing.
std::string OutputPathError(const std::string& Path);

// The file name with its extension (from the last '.' of the name part on)
// replaced by Ext, which includes its dot: "/a/Velmora4D" -> "/a/Velmora4D.INI".
std::string ChangeFileExt(const std::string& FileName, const std::string& Ext);
// The name part after the last '/'.
std::string ExtractFileName(const std::string& FileName);
// The folder part up to and including the last '/', or empty when there is none.
std::string ExtractFilePath(const std::string& FileName);

// A regular file open for reading. Anything else is refused before a byte is
// read: a FIFO would block until a writer comes, a device such as /dev/zero
// never ends. Links are followed.
class TRegularFile {
public:
    TRegularFile() = default;
    TRegularFile(const TRegularFile&) = delete;
    TRegularFile& operator=(const TRegularFile&) = delete;
    ~TRegularFile();

    // False with Reason (a sentence without the file name, ending in a full
    // stop) for a missing file, a folder, anything that is not a regular file
    // and a file larger than MaxBytes.
    bool Open(const std::string& Path, std::string& Reason, uint64_t MaxBytes = UINT64_MAX);
    // The size when the file was opened.
    uint64_t Size() const { return FSize; }
    // Reads up to Count bytes from the current place; Got tells how many
    // (fewer only at the end of the file). False with Reason on a read error.
    bool Read(void* Buffer, std::size_t Count, std::size_t& Got, std::string& Reason);

private:
    int FFd = -1;
    uint64_t FSize = 0;
};

// The whole of a regular file of at most MaxBytes; false with Reason as
// TRegularFile::Open gives it.
bool ReadRegularFile(const std::string& Path, std::string& Bytes, std::string& Reason,
                     uint64_t MaxBytes = UINT64_MAX);
