#!/usr/bin/env bash
# What the compiler pays for any proc macro that makes the same output, against morvane:
# instructions under callgrind (which the machine's load does not move) to type-check 1,000
# uses of bytes! with 64 hex digits, against the arrays written out and against a macro that
# does nothing but return such an array, as text or built as trees, or that reads its input's
# literal and returns the use's own array as text; and peak memory for one
# bytes! of 830,000 hex digits, against the array written out and against that macro
# returning it as text.
#   bench/compiler/floor.sh
source "$(dirname "$0")/common.sh"
need valgrind valgrind
build_morvane
[ -f "$work/hex_1000_macro.rs" ] || "$root/bench/compiler/per_use.sh" 1 >/dev/null
[ -f "$work/hex_huge_macro.rs" ] || "$root/bench/compiler/huge.sh" 1 >/dev/null
(cd "$root/bench/compiler/floor_macro" && CARGO_TARGET_DIR="$work/floor_target" cargo build --quiet)
floor_lib="$work/floor_target/debug/libfloor_macro.so"
# The toolchain's own rustc: valgrind would only follow rustup's proxy.
real_rustc="$(rustc --print sysroot)/bin/rustc"

# The first array of each written-out crate, for the macro to return.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
# And every array of each, one a line, for the macro that returns each use's own.
for name in ("hex_1000", "hex_huge"):
    lines = open(f"{work}/{name}_written.rs").readlines()
    arrays = [line[line.index("= [") + 2:].rstrip().rstrip(";") for line in lines]
    with open(f"{work}/{name}_array.txt", "w") as f:
        f.write(arrays[0])
    with open(f"{work}/{name}_arrays.txt", "w") as f:
        f.write("".join(array + "\n" for array in arrays))
PY
for name in hex_1000 hex_huge; do
  for way in text trees distinct; do
    sed "s/morvane::bytes!/floor_macro::$way!/" "$work/${name}_macro.rs" >"$work/${name}_floor_$way.rs"
  done
done

check() {  # check NAME_FILE ARRAY_NAME: rustc's command line for one crate
  echo "$real_rustc --edition 2021 --crate-type lib --emit=metadata -o $work/floor_out.rmeta" \
    "--extern morvane=$morvane_lib --extern floor_macro=$floor_lib $work/$1.rs"
}
instructions() {
  FLOOR_ARRAY="$work/$2_array.txt" FLOOR_ARRAYS="$work/$2_arrays.txt" valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    $(check "$1") 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
peak_kb() {
  FLOOR_ARRAY="$work/$2_array.txt" /usr/bin/time -f "%M" $(check "$1") 2>&1 >/dev/null | tail -1
}

w=$(instructions hex_1000_written hex_1000)
m=$(instructions hex_1000_macro hex_1000)
t=$(instructions hex_1000_floor_text hex_1000)
r=$(instructions hex_1000_floor_trees hex_1000)
d=$(instructions hex_1000_floor_distinct hex_1000)
python3 -c "print(f'1,000 bytes! of 64 hex digits, instructions   written out {$w/1e6:.1f} M  '
  f'morvane {$m/1e6:.1f} M ({$m/$w:.3f})  any proc macro: one text for all {$t/1e6:.1f} M '
  f'({$t/$w:.3f}), as trees {$r/1e6:.1f} M ({$r/$w:.3f}), reading its literal and returning '
  f'its own text {$d/1e6:.1f} M ({$d/$w:.3f})')"
w=$(peak_kb hex_huge_written hex_huge)
m=$(peak_kb hex_huge_macro hex_huge)
t=$(peak_kb hex_huge_floor_text hex_huge)
python3 -c "print(f'one bytes! of 830,000 hex digits, peak memory  written out {$w/1024:.0f} MiB  '
  f'morvane {$m/1024:.0f} MiB ({$m/$w:.3f})  any proc macro as text {$t/1024:.0f} MiB ({$t/$w:.3f})')"
