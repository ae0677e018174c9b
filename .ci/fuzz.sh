#!/usr/bin/env bash
# Short fuzz run of the readers of outside files: clang build in its own directory; the drawing readers
# for SECONDS (default 60) over intact seed files, the block, plot, DXF and text readers for a third of that each.
# usage: .ci/fuzz.sh [SECONDS]
# Exits non-zero when the fuzzer finds a crash; the crashing input is kept in the build directory.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVANE_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-${KORVANE_FUZZ_SECONDS:-60}}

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
readers=()
for r in block plot dxf; do [ -f "$root/fuzz/fuzz_${r}_reader.cpp" ] && readers+=("fuzz_${r}_reader"); done
texts=()
[ -f "$root/fuzz/fuzz_text_readers.cpp" ] && texts=(fuzz_text_readers)
cmake --build "$build" -j"$(nproc)" --target fuzz_drawing_reader fuzz_make_seeds "${readers[@]}" "${texts[@]}" >/dev/null || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds" "$work/corpus" "$build/fuzz-artifacts"
"$build/fuzz/fuzz_make_seeds" "$work/seeds" || exit 1

# run_fuzzer WHAT TARGET SECONDS MAX_LEN CORPUS SEEDS: one target for its time; a crash ends the run,
# its input kept in fuzz-artifacts.
run_fuzzer() {
  local what=$1 target=$2 log="$work/$2.log"
  "$build/fuzz/$target" -max_total_time="$3" -max_len="$4" -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/" "$5" "$6" >"$log" 2>&1
  local status=$?
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units|^stat::peak_rss_mb' "$log"
  if [ $status -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz.sh: the fuzzer found a crash in $what (exit $status); input kept in $build/fuzz-artifacts/" >&2
    exit 1
  fi
}

echo "fuzz.sh: fuzzing the drawing readers for ${seconds} s over $(ls "$work/seeds" | wc -l) seed files"
run_fuzzer "the drawing readers" fuzz_drawing_reader "$seconds" 100000 "$work/corpus" "$work/seeds"
# Each of the other readers over seeds of its own kind.
mkdir -p "$work/block-seeds" "$work/plot-seeds" "$work/dxf-seeds"
printf ' 2 \r\n 15 \r\n 10  0  20  10 \r\n 4.204 \r\n-5  2.5  0  .5 \r\n' >"$work/block-seeds/door.blk"
printf ' 0 \r\n' >"$work/block-seeds/empty.blk"
printf '3\n1,2,3,4,5\n6 7 8 9 10\n1E+02 2D3 -4 .5 +6\n' >"$work/block-seeds/commas.blk"
cp "$root"/tests/files/fixtures/plot/*.plt "$work/plot-seeds/" 2>/dev/null
cp "$root"/tests/files/fixtures/dxf/*.dxf "$work/dxf-seeds/" 2>/dev/null
printf '0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1\n20\n2\n11\n3\n21\n4\n0\nENDSEC\n0\nEOF\n' >"$work/dxf-seeds/line.dxf"
for target in "${readers[@]}"; do
  kind=${target#fuzz_}
  kind=${kind%_reader}
  mkdir -p "$work/$kind-corpus"
  echo "fuzz.sh: fuzzing the $kind reader for $((seconds / 3)) s"
  run_fuzzer "the $kind reader" "$target" $((seconds / 3)) 20000 "$work/$kind-corpus" "$work/$kind-seeds"
done
# The readers of typed and written text: the first byte of an input picks the reader (0 config.fil,
# 1 events, 2 script, 3 point data, 4 a typed entry), the second the typed entry's flags.
if [ ${#texts[@]} -gt 0 ]; then
  mkdir -p "$work/text-seeds" "$work/text-corpus"
  { printf '\000\000'; cat "$root/data/config.fil"; } >"$work/text-seeds/config"
  printf '\001\000key Enter\nclick left 100 200\ntype 1e39,0\nwait 0.5\nkey Esc\n' >"$work/text-seeds/events"
  printf '\002\000T\r\nOUT.TXT\r\nNAME?\r\n*IF SMITH goto :END\r\n*POINT 2\r\nA\r\nB\r\n:END\r\n' >"$work/text-seeds/script"
  printf '\003\000OR100,50\nLI 0,0,10,10\nCI 5,5,1e39\nPO 0,0,10,4\n' >"$work/text-seeds/pointdata"
  printf "\\004\\000-2'6,30D" >"$work/text-seeds/typed"
  printf '\004\0011e38,1/2' >"$work/text-seeds/typed-arrow"
  echo "fuzz.sh: fuzzing the text readers for $((seconds / 3)) s"
  run_fuzzer "the text readers" fuzz_text_readers $((seconds / 3)) 4000 "$work/text-corpus" "$work/text-seeds"
fi
echo "fuzz.sh: no crash"
