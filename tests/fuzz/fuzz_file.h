// Fuzz helper: the input written to a file of its own, for targets that read from a path.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

// One file per process and name, rewritten for every input and removed at exit.
inline std::string FuzzInputFile(const char* Name, const uint8_t* Data, size_t Size)
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    const std::string path = folder + "/" + Name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (Size && std::fwrite(Data, 1, Size, f) != Size) std::abort();
    std::fclose(f);
    return path;
}
