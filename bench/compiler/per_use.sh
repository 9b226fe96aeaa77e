#!/usr/bin/env bash
# Cost per macro use: a crate of N constants made by the macro against the same crate with
# the arrays written out, type-checked by rustc in the same run.
#   bench/compiler/per_use.sh [RUNS]
source "$(dirname "$0")/common.sh"
need hyperfine hyperfine
build_morvane
runs="${1:-10}"

python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
rng = random.Random(7)
def write(name, items):
    with open(f"{work}/{name}.rs", "w") as f:
        f.write("".join(items))
for n in (1000, 10000):
    hex_macro, hex_written, dec_macro, dec_written = [], [], [], []
    for i in range(n):
        v = rng.getrandbits(256) | (1 << 255)
        hex_macro.append(f"pub const K{i}: [u8; 32] = morvane::bytes!(0x{v:064x});\n")
        arr = ", ".join(f"{b}u8" for b in v.to_bytes(32, "big"))
        hex_written.append(f"pub const K{i}: [u8; 32] = [{arr}];\n")
        d = rng.randrange(10**77, 10**78)
        width = (d.bit_length() + 7) // 8
        dec_macro.append(f"pub const K{i}: [u8; {width}] = morvane::bytesmin!({d});\n")
        arr = ", ".join(f"{b}u8" for b in d.to_bytes(width, "big"))
        dec_written.append(f"pub const K{i}: [u8; {width}] = [{arr}];\n")
    write(f"hex_{n}_macro", hex_macro)
    write(f"hex_{n}_written", hex_written)
    write(f"dec_{n}_macro", dec_macro)
    write(f"dec_{n}_written", dec_written)
PY

for n in 1000 10000; do
  ratio "bytes! 64 hex digits x $n" "$work/hex_${n}_macro.rs" "$work/hex_${n}_written.rs" "$runs"
  ratio "bytesmin! 78 dec digits x $n" "$work/dec_${n}_macro.rs" "$work/dec_${n}_written.rs" "$runs"
done
