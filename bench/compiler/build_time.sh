#!/usr/bin/env bash
# Clean `cargo build` of a crate that depends on morvane, against the same crate depending
# on two floors: a zero-dependency proc macro with a trivial body, and the same macro with a
# build script that compiles one small C++ file with cc (the least that any proc macro with
# a C++ core costs). With default jobs and with -j 2, as a path dependency and as a registry
# dependency is built. --cpus LIST pins the builds to those CPUs (taskset), as on a machine
# with fewer cores; default jobs are then as many.
#   bench/compiler/build_time.sh [--cpus LIST] [RUNS]
source "$(dirname "$0")/common.sh"
need hyperfine hyperfine
pin=""
if [ "${1:-}" = --cpus ]; then
  need taskset util-linux
  pin="taskset -c $2"
  shift 2
fi
runs="${1:-10}"

make_user() {  # make_user DIR DEPENDENCY_PATH
  mkdir -p "$1/src"
  cat >"$1/Cargo.toml" <<TOML
[package]
name = "user"
version = "0.1.0"
edition = "2021"

[dependencies]
morvane = { path = "$2" }

[workspace]
TOML
  echo 'pub const KEY: [u8; 2] = morvane::bytes!(0x0001);' >"$1/src/lib.rs"
}

trivial="$work/trivial"
mkdir -p "$trivial/src"
cat >"$trivial/Cargo.toml" <<'TOML'
[package]
name = "morvane"
version = "0.1.0"
edition = "2021"

[lib]
proc-macro = true
TOML
cat >"$trivial/src/lib.rs" <<'RS'
extern crate proc_macro;
use proc_macro::TokenStream;

#[proc_macro]
pub fn bytes(_input: TokenStream) -> TokenStream {
    "[0u8, 1u8]".parse().unwrap()
}
RS
trivial_cc="$work/trivial_cc"
make_cc_floor "$trivial_cc"
make_user "$work/user_morvane" "$root"
make_user "$work/user_trivial" "$trivial"
make_user "$work/user_trivial_cc" "$trivial_cc"

# A path dependency, as here, is built incrementally; one from a registry is not, which is
# what a user of the published crate gets. Both ways are timed, each against the trivial
# macro built the same way.
for incremental in 1 0; do
  for jobs in default 2; do
    flag=""
    [ "$jobs" = default ] || flag="-j $jobs"
    json="$work/build_${jobs}_incremental_$incremental.json"
    build="env CARGO_INCREMENTAL=$incremental $pin cargo build --quiet $flag --manifest-path"
    hyperfine --style none --runs "$runs" --export-json "$json" \
      --prepare "rm -rf $work/user_morvane/target $work/user_trivial/target $work/user_trivial_cc/target" \
      -n morvane "$build $work/user_morvane/Cargo.toml" \
      -n trivial "$build $work/user_trivial/Cargo.toml" \
      -n trivial_cc "$build $work/user_trivial_cc/Cargo.toml" >/dev/null
    python3 - "$json" "$jobs" "$incremental" "${pin#taskset -c }" <<'PY'
import json, statistics, sys
r = {x["command"]: x["times"] for x in json.load(open(sys.argv[1]))["results"]}
m, t, c = (statistics.median(r[k]) for k in ("morvane", "trivial", "trivial_cc"))
way = "path dependency" if sys.argv[3] == "1" else "as from a registry"
cpus = f"cpus {sys.argv[4]}, " if sys.argv[4] else ""
print(f"clean cargo build, {way + ',':<19} {cpus}jobs {sys.argv[2]:<8} morvane {m:.2f}s, "
      f"trivial proc macro {t:.2f}s ({m / t:.2f}x), with one C++ file through cc {c:.2f}s "
      f"({m / c:.2f}x)")
PY
  done
done
