// Free memory from /proc/meminfo, falling back to the page count.
#include "base/free_memory.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

uint64_t AvailableMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        unsigned long long kib = 0;
        if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kib) == 1) return uint64_t(kib) * 1024u;
    }
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return uint64_t(pages) * uint64_t(pageSize);
}

std::string MemorySizeText(double Bytes)
{
    const char* units[] = {"bytes", "KB", "MB", "GB", "TB"};
    int u = 0;
    while (Bytes >= 1000.0 && u < 4) {
        Bytes /= 1000.0;
        ++u;
    }
    char text[48];
    if (u == 0) std::snprintf(text, sizeof text, "%.0f bytes", Bytes);
    else std::snprintf(text, sizeof text, "%.1f %s", Bytes, units[u]);
    return text;
}
