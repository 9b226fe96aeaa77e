# Shared by the compiler benchmarks: builds the proc macro as a user's `cargo build` would
# (dev profile) and says how to hand it to rustc.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="${MORVANE_BENCH_DIR:-$root/target/bench}"
mkdir -p "$work"
# shellcheck source=../../tools/debian-crates
source "$root/tools/debian-crates"
use_debian_crates

build_morvane() {
  (cd "$root" && cargo build --quiet --lib)
  morvane_lib="$root/target/debug/libmorvane.so"
  [ -f "$morvane_lib" ] || { echo "no $morvane_lib" >&2; exit 1; }
}

# rustc_check FILE: type-check FILE against the built proc macro.
rustc_check_command() {
  echo "rustc --edition 2021 --crate-type lib --emit=metadata -o $work/out.rmeta" \
    "--extern morvane=$morvane_lib $1"
}

need() {
  command -v "$1" >/dev/null || { echo "needs $1 (apt-get install $2)" >&2; exit 1; }
}

# ratio NAME MACRO_FILE WRITTEN_FILE RUNS: times both with hyperfine, prints the medians,
# min, max and the ratio macro / written-out.
ratio() {
  local name="$1" macro_file="$2" written_file="$3" runs="${4:-10}"
  local json="$work/$name.json"
  hyperfine --style none --warmup 1 --runs "$runs" --export-json "$json" \
    -n macro "$(rustc_check_command "$macro_file")" \
    -n written "$(rustc_check_command "$written_file")" >/dev/null
  python3 - "$json" "$name" <<'PY'
import json, statistics, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
def row(r):
    return statistics.median(r["times"]), min(r["times"]), max(r["times"])
m, w = row(results["macro"]), row(results["written"])
print(f"{sys.argv[2]:<34} macro {m[0]:.3f}s (min {m[1]:.3f}, max {m[2]:.3f})  "
      f"written {w[0]:.3f}s (min {w[1]:.3f}, max {w[2]:.3f})  ratio {m[0] / w[0]:.3f}")
PY
}

# make_cc_floor DIR: the least that any proc macro with a C++ core costs to build, in DIR: a
# proc macro named morvane with a trivial body, whose build script compiles one small C++
# file with cc.
make_cc_floor() {
  mkdir -p "$1/src"
  printf '%s\n' '[package]' 'name = "morvane"' 'version = "0.1.0"' 'edition = "2021"' '' \
    '[lib]' 'proc-macro = true' '' '[build-dependencies]' 'cc = "1"' >"$1/Cargo.toml"
  cat >"$1/build.rs" <<'RS'
fn main() {
    cc::Build::new().cpp(true).cpp_link_stdlib(None).file("src/answer.cpp").compile("answer");
}
RS
  cat >"$1/src/answer.cpp" <<'CPP'
#include <stdint.h>
extern "C" uint8_t answer() { return 1; }
CPP
  cat >"$1/src/lib.rs" <<'RS'
extern crate proc_macro;
use proc_macro::TokenStream;

extern "C" {
    fn answer() -> u8;
}

#[proc_macro]
pub fn bytes(_input: TokenStream) -> TokenStream {
    format!("[0u8, {}u8]", unsafe { answer() }).parse().unwrap()
}
RS
}
