#!/usr/bin/env bash
# What the compiler pays for any proc macro that makes the same output, against morvane.
# Instructions under callgrind (which the machine's load does not move) to type-check USES
# (1,000 or 10,000) uses of bytes! with 64 hex digits and of bytesmin! with 78 decimal
# digits; peak memory for one bytes! of 830,000 hex digits and one bytesmin! of 10^6
# decimal digits. Each against
# the arrays written out and against macros that do no work of their own: one that ignores
# its input and returns the same array for every use, as text or built as trees, and one that
# reads its input's literal, makes the use's own array and returns it as text, the least that
# any macro making these arrays can do. Then each macro's own instructions a use: all that it
# runs but its calls into proc_macro's interface, which any macro makes; morvane's apart for
# its C++ core (morvane_expand, but the callbacks it calls) and its Rust glue, and for both
# the share that reads the literal's text, which any macro reading its literal runs.
#   bench/compiler/floor.sh [USES]
source "$(dirname "$0")/common.sh"
uses="${1:-1000}"
case "$uses" in
  1000 | 10000) ;;
  *)
    echo "usage: $0 [1000|10000]" >&2
    exit 2
    ;;
esac
need valgrind valgrind
build_morvane
[ -f "$work/dec_1000_macro.rs" ] || "$root/bench/compiler/per_use.sh" 1 >/dev/null
[ -f "$work/dec_huge_macro.rs" ] || "$root/bench/compiler/huge.sh" 1 >/dev/null
(cd "$root/bench/compiler/floor_macro" && CARGO_TARGET_DIR="$work/floor_target" cargo build --quiet)
floor_lib="$work/floor_target/debug/libfloor_macro.so"
# The toolchain's own rustc: valgrind would only follow rustup's proxy.
real_rustc="$(rustc --print sysroot)/bin/rustc"

# The first array of each written-out crate, for the macros that return it for every use.
python3 - "$work" "hex_$uses" "dec_$uses" hex_huge dec_huge <<'PY'
import sys
work = sys.argv[1]
for name in sys.argv[2:]:
    with open(f"{work}/{name}_written.rs") as f:
        line = f.readline()
    with open(f"{work}/{name}_array.txt", "w") as f:
        f.write(line[line.index("= [") + 2:].rstrip().rstrip(";"))
PY
for name in "hex_$uses" "dec_$uses" hex_huge dec_huge; do
  for way in text trees distinct; do
    sed "s/morvane::bytes\(min\)\?!/floor_macro::$way!/" "$work/${name}_macro.rs" \
      >"$work/${name}_floor_$way.rs"
  done
done

check() {  # check CRATE ARRAYS: rustc's command line for one crate
  echo "$real_rustc --edition 2021 --crate-type lib --emit=metadata -o $work/$1.rmeta" \
    "--extern morvane=$morvane_lib --extern floor_macro=$floor_lib $work/$1.rs"
}
arrays() {  # arrays CRATE: the environment naming the array its floor macros return
  local name="${1%_*}"
  name="${name%_floor}"
  echo "FLOOR_ARRAY=$work/${name}_array.txt"
}
instructions() {  # instructions CRATE: into $work/CRATE.instructions, the profile CRATE.callgrind
  env $(arrays "$1") valgrind --tool=callgrind --callgrind-out-file="$work/$1.callgrind" \
    $(check "$1") 2>&1 | sed -n 's/.*Collected : \([0-9]*\).*/\1/p' >"$work/$1.instructions"
}
peak_kb() {
  env $(arrays "$1") /usr/bin/time -f "%M" $(check "$1") 2>&1 >/dev/null | tail -1
}

# Counts do not depend on load, so the crates run side by side.
for name in "hex_$uses" "dec_$uses"; do
  for crate in "${name}_written" "${name}_macro" "${name}_floor_text" "${name}_floor_trees" \
    "${name}_floor_distinct"; do
    instructions "$crate" &
  done
done
wait
for name in "hex_$uses" "dec_$uses"; do
  read -r w <"$work/${name}_written.instructions"
  read -r m <"$work/${name}_macro.instructions"
  read -r t <"$work/${name}_floor_text.instructions"
  read -r r <"$work/${name}_floor_trees.instructions"
  read -r d <"$work/${name}_floor_distinct.instructions"
  label=$([ "$name" = "hex_$uses" ] && echo "bytes! of 64 hex digits" || echo "bytesmin! of 78 decimal digits")
  python3 -c "print(f'{$uses:,} $label, instructions: written out {$w/1e6:.1f} M  '
    f'morvane {$m/1e6:.1f} M ({$m/$w:.3f})  any proc macro: one text for all {$t/1e6:.1f} M '
    f'({$t/$w:.3f}), one tree at a time {$r/1e6:.1f} M ({$r/$w:.3f}), reading its literal and '
    f'returning its own text {$d/1e6:.1f} M ({$d/$w:.3f})')"
done
# own_cost CRATE READER ENTRY...: the instructions a use of CRATE's macros spends in their own
# code: what the calls of the entry functions cost, but for the calls that any code makes into
# proc_macro's interface (not its bridge internals, which only the interface calls), and
# apart the C++ core's share, morvane_expand's cost but for the Rust callbacks it calls, and
# the share of READER, the function that reads the literal's text, but for the literal's own
# formatting, which is the interface's.
own_cost() {
  local crate="$1" reader="$2"
  shift 2
  callgrind_annotate --inclusive=yes --tree=calling --threshold=100 --auto=no \
    "$work/$crate.callgrind" | python3 -c '
import re, sys
read_function = sys.argv[1]
entries = set(sys.argv[2:])
interface = re.compile(r"^(<|core::ptr::drop_in_place<)?proc_macro::(?!bridge::)")
callbacks = re.compile(r"^morvane::bridge::on_(text|tokens|failure)$")
formatting = "<proc_macro::Literal as core::fmt::Display>::fmt"
# "  49,445,029 ( 8.12%)  >   file:function (1,000x) [object]": a call that the function
# of the last line marked "*" makes.
line = re.compile(r"^\s*([\d,]+) \([ \d.%]+\)\s+([*>])\s+[^:]*:(.*?)(?: \(([\d,]+)x\))?(?: \[.*\])?$")
uses = entry = core = callback = interface_calls = read = literal_formatting = 0
caller = ""
for text in sys.stdin:
    m = line.match(text)
    if not m:
        continue
    cost, mark, function, calls = int(m[1].replace(",", "")), m[2], m[3], m[4]
    if mark == "*":
        caller = function
    elif function in entries:
        entry += cost
        uses += int(calls.replace(",", ""))
    elif function == "morvane_expand":
        core += cost
    elif callbacks.match(function):
        callback += cost
    elif function == read_function:
        read += cost
    elif interface.match(function) and not interface.match(caller):
        interface_calls += cost
        if function == formatting:
            literal_formatting += cost
core -= callback
read -= literal_formatting
print(f"{core / uses:.0f} {(entry - core - interface_calls) / uses:.0f} {read / uses:.0f}")
' "$reader" "$@"
}
for name in "hex_$uses" "dec_$uses"; do
  read -r core glue reading < <(own_cost "${name}_macro" morvane::bridge::push_text \
    morvane::bytes morvane::bytesmin)
  read -r _ floor floor_reading < <(own_cost "${name}_floor_distinct" floor_macro::literal_text \
    floor_macro::distinct)
  label=$([ "$name" = "hex_$uses" ] && echo "bytes! of 64 hex digits" || echo "bytesmin! of 78 decimal digits")
  echo "$label, own instructions a use: morvane $((core + glue)) (C++ core $core, Rust glue" \
    "$glue, of which reading the literal's text $reading)  any proc macro reading its literal" \
    "and returning its own text $floor (reading the literal's text $floor_reading)"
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
