// How much memory this machine can give a job now.
#pragma once

#include <cstdint>
#include <string>

// What the system reports as available to a new allocation without
// swapping (Linux's MemAvailable), else the machine's whole memory; 0 when
// neither is known.
uint64_t AvailableMemory();

// Bytes as a short text in the largest fitting unit, one decimal: "57.6 GB", "812.0 MB".
std::string MemorySizeText(double Bytes);
