#!/usr/bin/env bash
# One huge literal: bytesmin! of a 1,000,000-digit decimal and bytes! of an 830,000-digit
# hex literal, each against the same array written out, type-checked by rustc in the same
# run: wall time (hyperfine) and peak memory (/usr/bin/time -v).
#   bench/compiler/huge.sh [RUNS]
source "$(dirname "$0")/common.sh"
need hyperfine hyperfine
build_morvane
runs="${1:-3}"

python3 - "$work" <<'PY'
import random, sys
sys.set_int_max_str_digits(0) if hasattr(sys, "set_int_max_str_digits") else None
work = sys.argv[1]
rng = random.Random(11)
def write(name, text):
    with open(f"{work}/{name}.rs", "w") as f:
        f.write(text)
digits = str(rng.randrange(1, 10)) + "".join(rng.choice("0123456789") for _ in range(999_999))
value = int(digits)
width = (value.bit_length() + 7) // 8
array = ", ".join(f"{b}u8" for b in value.to_bytes(width, "big"))
write("dec_huge_macro", f"pub const V: [u8; {width}] = morvane::bytesmin!({digits});\n")
write("dec_huge_written", f"pub const V: [u8; {width}] = [{array}];\n")
hexdigits = "".join(rng.choice("0123456789abcdef") for _ in range(830_000))
data = bytes.fromhex(hexdigits)
array = ", ".join(f"{b}u8" for b in data)
write("hex_huge_macro", f"pub const V: [u8; {len(data)}] = morvane::bytes!(0x{hexdigits});\n")
write("hex_huge_written", f"pub const V: [u8; {len(data)}] = [{array}];\n")
PY

peak_kb() { /usr/bin/time -f "%M" $(rustc_check_command "$1") 2>&1 >/dev/null | tail -1; }

for case in dec hex; do
  ratio "$case huge literal (time)" "$work/${case}_huge_macro.rs" "$work/${case}_huge_written.rs" "$runs"
  m=$(peak_kb "$work/${case}_huge_macro.rs")
  w=$(peak_kb "$work/${case}_huge_written.rs")
  python3 -c "print(f'$case huge literal (peak memory)      macro {$m/1024:.0f} MiB  written {$w/1024:.0f} MiB  ratio {$m/$w:.3f}')"
done
