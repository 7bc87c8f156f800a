#include "model/page_advice.h"

#include <sys/mman.h>

#include <cstdint>
#include <filesystem>

#include "model/model_file.h"

namespace {

// Below one huge page neither hint is worth a system call.
constexpr std::uintptr_t HugePage = 2u << 20;

}  // namespace

void AdviseHugePages(const void* Begin, std::size_t Bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = HugePage;
    if (Bytes < huge) return;
    // Out to whole huge pages: the allocator's mapping is larger than the
    // buffer by its bookkeeping only, and the system lays large mappings on
    // huge-page bounds, so the pages at both ends are the buffer's too. The
    // hint changes no byte, also where a page reaches beyond the mapping.
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(Begin);
    const std::uintptr_t from = a & ~(huge - 1);
    const std::uintptr_t to = (a + Bytes + huge - 1) & ~(huge - 1);
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)Begin;
    (void)Bytes;
#endif
}

void PopulatePages(const void* Begin, std::size_t Bytes)
{
#if defined(__linux__)
    // Known to the system since Linux 5.14; older ones refuse it, which
    // leaves the pages to be made as they are written.
    constexpr int PopulateWrite = 23;  // MADV_POPULATE_WRITE
    constexpr std::uintptr_t page = 4096;
    if (Bytes < HugePage) return;
    // Only whole pages of the buffer itself: making a page writes nothing
    // into it, but a page beyond the buffer may not be mapped at all.
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(Begin);
    const std::uintptr_t from = (a + page - 1) & ~(page - 1);
    const std::uintptr_t to = (a + Bytes) & ~(page - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, PopulateWrite);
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
