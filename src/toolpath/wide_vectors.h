// Four doubles side by side for the probe's inner loops, and the switch that gives those loops a 256-bit version.
#pragma once

#include <cstdint>

// On processors with 256-bit vectors the compiler makes a second version of
// a function marked with this, which the program picks when it starts. The
// values are the same as those of the plain version (the same operations, no
// fused multiply-add). The thread checker cannot run the code that picks the
// version, so it gets the plain one only.
#if defined(__x86_64__) && defined(__has_attribute) && !defined(__SANITIZE_THREAD__)
#if __has_attribute(target_clones)
#define VELMORA_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef VELMORA_WIDE_VECTORS
#define VELMORA_WIDE_VECTORS
#endif

// Lanes are worked on only inside the files that include this, so how a call
// would pass them does not matter, and GCC's note that such passing changed
// between its versions is switched off for the code that works on them: a
// file opens that code with VELMORA_LANES_BEGIN and closes it with
// VELMORA_LANES_END, so the switch does not leak into what follows. No
// function returns a lane, which one compiler refuses without 256-bit
// vectors switched on for the whole file.
#if defined(__GNUC__) && !defined(__clang__)
#define VELMORA_LANES_BEGIN _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wpsabi\"")
#define VELMORA_LANES_END _Pragma("GCC diagnostic pop")
#else
#define VELMORA_LANES_BEGIN
#define VELMORA_LANES_END
#endif

constexpr int Lanes = 4;
using TLanes = double __attribute__((vector_size(Lanes * sizeof(double))));
// A lane's mask: all ones or zero, as comparisons of lanes give it.
using TLaneMask = int64_t __attribute__((vector_size(Lanes * sizeof(double))));

// The square root of every lane, in place.
[[gnu::always_inline]] inline void TakeRoots(TLanes& x)
{
    for (int k = 0; k < Lanes; ++k) x[k] = __builtin_sqrt(x[k]);
}
