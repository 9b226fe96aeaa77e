#!/usr/bin/env bash
# What the compiler pays for any proc macro that makes the same output, against morvane.
# Instructions under callgrind (which the machine's load does not move) to type-check 1,000
# uses of bytes! with 64 hex digits and of bytesmin! with 78 decimal digits; peak memory for
# one bytes! of 830,000 hex digits and one bytesmin! of 10^6 decimal digits. Each against
# the arrays written out and against macros that do no work of their own: one that ignores
# its input and returns the same array for every use, as text or built as trees, and one that
# reads its input's literal and returns the use's own array as text, the least that any
# macro making these arrays can do.
#   bench/compiler/floor.sh
source "$(dirname "$0")/common.sh"
need valgrind valgrind
build_morvane
[ -f "$work/dec_1000_macro.rs" ] || "$root/bench/compiler/per_use.sh" 1 >/dev/null
[ -f "$work/dec_huge_macro.rs" ] || "$root/bench/compiler/huge.sh" 1 >/dev/null
(cd "$root/bench/compiler/floor_macro" && CARGO_TARGET_DIR="$work/floor_target" cargo build --quiet)
floor_lib="$work/floor_target/debug/libfloor_macro.so"
# The toolchain's own rustc: valgrind would only follow rustup's proxy.
real_rustc="$(rustc --print sysroot)/bin/rustc"

# Every array of each written-out crate, one a line, and the first on its own.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
for name in ("hex_1000", "dec_1000", "hex_huge", "dec_huge"):
    lines = open(f"{work}/{name}_written.rs").readlines()
    arrays = [line[line.index("= [") + 2:].rstrip().rstrip(";") for line in lines]
    with open(f"{work}/{name}_array.txt", "w") as f:
        f.write(arrays[0])
    with open(f"{work}/{name}_arrays.txt", "w") as f:
        f.write("".join(array + "\n" for array in arrays))
PY
for name in hex_1000 dec_1000 hex_huge dec_huge; do
  for way in text trees distinct; do
    sed "s/morvane::bytes\(min\)\?!/floor_macro::$way!/" "$work/${name}_macro.rs" \
      >"$work/${name}_floor_$way.rs"
  done
done

check() {  # check CRATE ARRAYS: rustc's command line for one crate
  echo "$real_rustc --edition 2021 --crate-type lib --emit=metadata -o $work/$1.rmeta" \
    "--extern morvane=$morvane_lib --extern floor_macro=$floor_lib $work/$1.rs"
}
arrays() {  # arrays CRATE: the environment naming the arrays its floor macro returns
  local name="${1%_*}"
  name="${name%_floor}"
  echo "FLOOR_ARRAY=$work/${name}_array.txt FLOOR_ARRAYS=$work/${name}_arrays.txt"
}
instructions() {  # instructions CRATE: into $work/CRATE.instructions
  env $(arrays "$1") valgrind --tool=callgrind --callgrind-out-file=/dev/null $(check "$1") 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' >"$work/$1.instructions"
}
peak_kb() {
  env $(arrays "$1") /usr/bin/time -f "%M" $(check "$1") 2>&1 >/dev/null | tail -1
}

# Counts do not depend on load, so the crates run side by side.
for name in hex_1000 dec_1000; do
  for crate in "${name}_written" "${name}_macro" "${name}_floor_text" "${name}_floor_trees" \
    "${name}_floor_distinct"; do
    instructions "$crate" &
  done
done
wait
for name in hex_1000 dec_1000; do
  read -r w <"$work/${name}_written.instructions"
  read -r m <"$work/${name}_macro.instructions"
  read -r t <"$work/${name}_floor_text.instructions"
  read -r r <"$work/${name}_floor_trees.instructions"
  read -r d <"$work/${name}_floor_distinct.instructions"
  label=$([ "$name" = hex_1000 ] && echo "bytes! of 64 hex digits" || echo "bytesmin! of 78 decimal digits")
  python3 -c "print(f'1,000 $label, instructions: written out {$w/1e6:.1f} M  '
    f'morvane {$m/1e6:.1f} M ({$m/$w:.3f})  any proc macro: one text for all {$t/1e6:.1f} M '
    f'({$t/$w:.3f}), one tree at a time {$r/1e6:.1f} M ({$r/$w:.3f}), reading its literal and '
    f'returning its own text {$d/1e6:.1f} M ({$d/$w:.3f})')"
done
# Memory is timing-sensitive: one crate at a time, the median of three runs.
median_peak_kb() {
  local runs=()
  for _ in 1 2 3; do runs+=("$(peak_kb "$1")"); done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p
}
for name in hex_huge dec_huge; do
  w=$(median_peak_kb "${name}_written")
  m=$(median_peak_kb "${name}_macro")
  t=$(median_peak_kb "${name}_floor_text")
  d=$(median_peak_kb "${name}_floor_distinct")
  label=$([ "$name" = hex_huge ] && echo "bytes! of 830,000 hex digits" || echo "bytesmin! of 10^6 decimal digits")
  python3 -c "print(f'one $label, peak memory: written out {$w/1024:.0f} MiB  '
    f'morvane {$m/1024:.0f} MiB ({$m/$w:.3f})  any proc macro: ignoring its input '
    f'{$t/1024:.0f} MiB ({$t/$w:.3f}), reading its literal {$d/1024:.0f} MiB ({$d/$w:.3f})')"
done
