// Memory hints for large buffers (mesh lists, the file being read, the search tree, the move list, the program text): huge pages.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Asks the system to back a large allocation that has not been touched yet
// with huge pages. Touching a freshly allocated million-facet mesh page by
// page can cost more than reading the file; a hint, never an error.
void AdviseHugePages(const void* Begin, std::size_t Bytes);

// Reserves Count elements (of a vector or a string) and gives the hint
// before the elements are made.
template <class List>
void ReserveLarge(List& V, std::size_t Count)
{
    V.reserve(Count);
    AdviseHugePages(V.data(), Count * sizeof(*V.data()));
}

// Makes the pages of a large buffer that is about to be written whole, in
// one go: where each first touch of a page is costly (as under some
// hypervisors), that takes about half the time of making them one by one as
// they are written. A hint, never an error.
void PopulatePages(const void* Begin, std::size_t Bytes);

// ReserveLarge for a list whose Count elements will all be made.
template <class List>
void ReserveWhole(List& V, std::size_t Count)
{
    ReserveLarge(V, Count);
    PopulatePages(V.data(), Count * sizeof(*V.data()));
}

// A file's bytes for reading, read in one go into a buffer with the
// huge-page hint. (A mapped file would crash the program with a bus error
// if another program shortened it while we read.)
class TFileBytes {
public:
    // False with a message when the file cannot be opened or read.
    bool Open(const std::string& FileName, std::string& Error);
    const unsigned char* Data() const { return FBytes.data(); }
    std::size_t Size() const { return FBytes.size(); }

private:
    std::vector<unsigned char> FBytes;
};
