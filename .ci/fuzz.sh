#!/usr/bin/env bash
# Short fuzz run of the drawing-file readers: clang build in its own directory, ~60 s over intact seed files.
# Exits non-zero when the fuzzer finds a crash; the crashing input is kept in the build directory.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVANE_FUZZ_BUILD:-$root/build-fuzz}
seconds=${KORVANE_FUZZ_SECONDS:-60}

fuzzer_links() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d)
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1
  local ok=$?
  rm -rf "$probe"
  return $ok
}

if ! fuzzer_links; then
  echo "fuzz.sh: clang++ with the libFuzzer runtime is missing; installing clang-14 and libclang-rt-14-dev"
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    apt-get update -qq >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang-14 libclang-rt-14-dev >/dev/null
    command -v clang++ >/dev/null 2>&1 || ln -sf "$(command -v clang++-14)" /usr/local/bin/clang++
  fi
  fuzzer_links || { echo "fuzz.sh: cannot build a libFuzzer target here" >&2; exit 1; }
fi

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF -DKORVANE_BENCHMARKS=OFF >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" --target fuzz_drawing_reader fuzz_make_seeds >/dev/null || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds" "$work/corpus" "$build/fuzz-artifacts"
"$build/fuzz/fuzz_make_seeds" "$work/seeds" || exit 1

echo "fuzz.sh: fuzzing the drawing readers for ${seconds} s over $(ls "$work/seeds" | wc -l) seed files"
"$build/fuzz/fuzz_drawing_reader" -max_total_time="$seconds" -max_len=100000 -print_final_stats=1 \
  -artifact_prefix="$build/fuzz-artifacts/" "$work/corpus" "$work/seeds" >"$work/log" 2>&1
status=$?
grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units|^stat::peak_rss_mb' "$work/log"
if [ $status -ne 0 ]; then
  tail -n 60 "$work/log"
  echo "fuzz.sh: the fuzzer found a crash (exit $status); input kept in $build/fuzz-artifacts/" >&2
  exit 1
fi
echo "fuzz.sh: no crash"
