#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   scripts/test.sh             the normal build in build/
#   scripts/test.sh --sanitize  the whole suite built with AddressSanitizer and
#                               UndefinedBehaviorSanitizer in build-sanitize/
# The normal build treats the project's warnings as errors here; the sanitizers
# make the compiler's flow warnings unreliable, so that build only shows them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ "${1:-}" = "--sanitize" ]; then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON \
        -DVELMORA_BUILD_BENCH=OFF >/dev/null
  cmake --build build-sanitize -j "$(nproc)"
  export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"
else
  scripts/build.sh -DVELMORA_WERROR=ON
  ctest --test-dir build --output-on-failure -j "$(nproc)"
fi
