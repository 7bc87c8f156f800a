// Writing a file whole or not at all: an unnamed file in the target's folder, flushed to disk, then put in the target's place in one step.
#pragma once

#include <cstddef>
#include <string>

// The file's bytes go to an unnamed file in the folder of the target (after
// following any links), which is flushed to disk and only then takes the
// target's name, so a failed write, a killed run or a power cut leaves the old
// file or the new one, never a mix, and no temporary file behind. Where the
// file system has no unnamed files, a temporary file named after the target
// stands in; SIGINT, SIGTERM and SIGHUP (where the program leaves them to
// their default) remove it before the program ends, and the next write of the
// same target removes any that a run stopped otherwise left. An existing
// target keeps its permissions; one without any write permission is refused,
// not replaced. A device or FIFO is written directly, never replaced by a
// file; a block device, a socket or a FIFO nobody reads is refused. A pipe
// whose reader quits fails the write (EPIPE) instead of ending the program
// with SIGPIPE.
//
//     TWholeFileWriter w;
//     if (!w.Open(name, reason) || !w.Write(data, size, reason) || !w.Commit(reason)) ...
//
// Reasons are sentences without the file name, ending in a full stop.
class TWholeFileWriter {
public:
    TWholeFileWriter() = default;
    TWholeFileWriter(const TWholeFileWriter&) = delete;
    TWholeFileWriter& operator=(const TWholeFileWriter&) = delete;
    // Discards an uncommitted file: the target stays as it was.
    ~TWholeFileWriter();

    bool Open(const std::string& FileName, std::string& Reason);
    bool Write(const void* Data, std::size_t Size, std::string& Reason);
    bool Commit(std::string& Reason);

private:
    int FFd = -1;
    int FFolder = -1;          // the target's folder; -1 when writing a device directly
    std::string FName;         // the target's name within its folder
    std::string FTempName;     // a named temporary file, where unnamed ones are not supported
    int FSlot = -1;            // its place in the list a signal's handler removes
    bool FDirect = false;
    bool FExisted = false;
    unsigned FMode = 0;
    void Close();
    // Gives the unnamed file Name in the folder (a temporary name is kept in FTempName).
    bool Link(const std::string& Name);
};

// Returns an empty text on success, otherwise the error to show the user.
// On failure the target keeps its old contents (or stays absent).
std::string WriteWholeFile(const std::string& FileName, const std::string& Bytes);
