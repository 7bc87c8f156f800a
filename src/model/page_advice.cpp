#include "model/page_advice.h"

#include <sys/mman.h>

#include <cstdint>
#include <filesystem>

#include "model/model_file.h"

void AdviseHugePages(const void* Begin, std::size_t Bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = 2u << 20;
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(Begin);
    const std::uintptr_t from = (a + huge - 1) & ~(huge - 1);
    const std::uintptr_t to = (a + Bytes) & ~(huge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)Begin;
    (void)Bytes;
#endif
}

bool TFileBytes::Open(const std::string& FileName, std::string& Error)
{
    FBytes.clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(FileName, ec);
    // The hint only matters for large files; a file that changes size on the
    // way is still read whole by ReadWholeFile.
    if (!ec) ReserveLarge(FBytes, static_cast<std::size_t>(size));
    return ReadWholeFile(FileName, FBytes, Error);
}
