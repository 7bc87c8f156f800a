#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each in turn for SECONDS (default 600).
#   scripts/fuzz.sh [SECONDS] [TARGET...]    targets: stl_reader 3ds_reader settings model_probe strategy_steps
# The corpus grows in build-fuzz/corpus/TARGET, seeded from tests/fuzz/corpus/TARGET;
# a failing input lands in build-fuzz/findings/TARGET. Keep each one as a regression
# test by copying it to tests/fuzz/regressions/TARGET once it is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(stl_reader 3ds_reader settings model_probe strategy_steps)

packages=(clang libclang-rt-14-dev cmake make)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build-fuzz -DVELMORA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

status=0
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  mkdir -p "$corpus" "$findings"
  echo "== $t for $seconds s"
  # One process, so the figures at the end are the whole run's; inputs
  # slower than 10 s count as findings (a model that stalls is a fault).
  if ! build-fuzz/tests/fuzz/fuzz_"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "tests/fuzz/corpus/$t" \
      2>build-fuzz/fuzz_"$t".log; then
    status=1
    echo "   finding in $findings (log: build-fuzz/fuzz_$t.log)"
  fi
  grep -E '^#[0-9]+.*DONE|^stat::number_of_executed_units|^stat::peak_rss_mb' build-fuzz/fuzz_"$t".log || tail -5 build-fuzz/fuzz_"$t".log
done
exit $status
