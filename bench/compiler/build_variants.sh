#!/usr/bin/env bash
# Clean `cargo build` of a user crate that depends on morvane as committed at each REV, built
# as a registry dependency is (not incrementally). The runs interleave: each round builds
# every revision once, in an order that rotates, so that the machine's swings fall on all of
# them alike. Prints each revision's median, min and max, and its median over the first's.
# With --contended the user crate also depends on a crate of generated code, optimised, whose
# codegen runs on many threads through cargo's jobserver; with --contended-make, on a crate
# whose build script runs make on cargo's jobserver to compile 60 C files, starting before
# morvane's build script and ending after it at any number of jobs. --cpus LIST pins the
# builds to those CPUs (taskset), for a machine with fewer cores. --timings adds, from cargo's
# --timings report, the medians of the steps that follow one another in morvane's part of
# the build: compiling the build script, running it, and compiling the proc macro crate.
# --floor times, first, the same user crate on the least that a proc macro with a C++ core
# costs (build_time.sh's trivial macro that compiles one C++ file with cc), so that every
# ratio is against it.
#   bench/compiler/build_variants.sh [--runs N] [-j JOBS] [--contended | --contended-make]
#     [--cpus LIST] [--timings] [--floor] REV...
source "$(dirname "$0")/common.sh"
runs=5
jobs=""
contended=0
cpus=""
timings=0
floor=0
revs=()
while (($#)); do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    -j) jobs="$2"; shift 2 ;;
    --contended) contended=1; shift ;;
    --contended-make) contended=2; shift ;;
    --cpus) cpus="$2"; shift 2 ;;
    --timings) timings=1; shift ;;
    --floor) floor=1; shift ;;
    *) revs+=("$1"); shift ;;
  esac
done
((${#revs[@]})) || {
  echo "usage: $0 [--runs N] [-j JOBS] [--contended | --contended-make] [--cpus LIST]" \
    "[--timings] [--floor] REV..." >&2
  exit 1
}
[ -z "$cpus" ] || need taskset util-linux
((contended != 2)) || need make make

variants="$work/variants"
mkdir -p "$variants"

# Big enough that its codegen, on every token it gets, outlasts morvane's build script.
heavy="$variants/heavy"
if [ ! -f "$heavy/src/lib.rs" ]; then
  mkdir -p "$heavy/src"
  printf '%s\n' '[package]' 'name = "heavy"' 'version = "0.1.0"' 'edition = "2021"' \
    >"$heavy/Cargo.toml"
  python3 - "$heavy/src/lib.rs" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    for m in range(60):
        f.write(f"pub mod m{m} {{\n")
        for i in range(m, 3000, 60):
            f.write(f"""pub fn f{i}(x: u64) -> u64 {{
    let mut a = x ^ {i};
    for k in 0..{i % 7 + 3} {{
        a = a.wrapping_mul(0x9E37_79B9_7F4A_7C15).rotate_left(k) ^ (a >> 3);
    }}
    match a % 5 {{
        0 => a.wrapping_add({i}),
        1 => a.wrapping_sub({i * 3}),
        2 => a / {i % 13 + 1},
        3 => a.count_ones() as u64 + {i},
        _ => a ^ {i * 7},
    }}
}}
""")
        f.write("}\n")
PY
fi

csys="$variants/csys"
if [ ! -f "$csys/build.rs" ]; then
  mkdir -p "$csys/src"
  printf '%s\n' '[package]' 'name = "csys"' 'version = "0.1.0"' 'edition = "2021"' \
    >"$csys/Cargo.toml"
  : >"$csys/src/lib.rs"
  cat >"$csys/build.rs" <<'RS'
use std::env;
use std::process::Command;

// Runs make as a -sys crate's build script does, on cargo's jobserver.
fn main() {
    let dir = env::var("CARGO_MANIFEST_DIR").unwrap();
    let status = Command::new("make")
        .arg("-s")
        .arg("-f")
        .arg(format!("{}/Makefile", dir))
        .arg(format!("SRC={}/unit.c", dir))
        .current_dir(env::var("OUT_DIR").unwrap())
        .env("MAKEFLAGS", env::var("CARGO_MAKEFLAGS").unwrap_or_default())
        .status()
        .unwrap();
    assert!(status.success());
}
RS
  cat >"$csys/Makefile" <<'MK'
OBJS := $(foreach i,$(shell seq 1 60),o$(i).o)
all: $(OBJS)
o%.o: $(SRC)
	cc -O2 -DSEED=$* -c $(SRC) -o $@
MK
  python3 - "$csys/unit.c" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    for i in range(50):
        f.write(f"""unsigned long g{i}(unsigned long x) {{
    unsigned long a = x ^ {i}u ^ SEED;
    for (int k = 0; k < {i % 7 + 3}; k++) a = (a * 0x9E3779B97F4A7C15ul) ^ (a >> {i % 11 + 1});
    switch (a % 7) {{
    case 0: return a + {i};
    case 1: return a - {i * 3};
    case 2: return a / {i % 13 + 1};
    case 3: return __builtin_popcountl(a) + {i};
    default: return a ^ {i * 7};
    }}
}}
""")
PY
fi

names=()
((floor == 0)) || revs=(cc-floor "${revs[@]}")
for rev in "${revs[@]}"; do
  if [ "$rev" = cc-floor ]; then
    hash="$rev"
    src="$variants/src-$hash"
    make_cc_floor "$src"
  else
    hash="$(git -C "$root" rev-parse --short "$rev")"
    src="$variants/src-$hash"
    if [ ! -d "$src" ]; then
      mkdir -p "$src"
      git -C "$root" archive "$hash" | tar -x -C "$src"
    fi
  fi
  user="$variants/user-$hash-$contended"
  mkdir -p "$user/src"
  {
    printf '%s\n' '[package]' 'name = "user"' 'version = "0.1.0"' 'edition = "2021"' '' \
      '[dependencies]' "morvane = { path = \"$src\" }"
    if ((contended == 1)); then
      printf '%s\n' "heavy = { path = \"$heavy\" }" '' '[profile.dev.package.heavy]' \
        'opt-level = 2'
    elif ((contended == 2)); then
      printf '%s\n' "csys = { path = \"$csys\" }"
    fi
    printf '%s\n' '' '[workspace]'
  } >"$user/Cargo.toml"
  echo 'pub const KEY: [u8; 2] = morvane::bytes!(0x0001);' >"$user/src/lib.rs"
  # Resolves the lock file and fills the caches outside the timed runs.
  cargo build --quiet --manifest-path "$user/Cargo.toml"
  names+=("$hash")
done

times="$work/variants/times-$jobs-$contended-$cpus.txt"
: >"$times"
flag=""
[ -z "$jobs" ] || flag="-j $jobs"
pin=""
[ -z "$cpus" ] || pin="taskset -c $cpus"
((timings == 0)) || flag+=" --timings"
for ((round = 0; round < runs; round++)); do
  for ((i = 0; i < ${#names[@]}; i++)); do
    hash="${names[$(((i + round) % ${#names[@]}))]}"
    user="$variants/user-$hash-$contended"
    rm -rf "$user/target"
    start="$(date +%s.%N)"
    # shellcheck disable=SC2086
    CARGO_INCREMENTAL=0 $pin cargo build --quiet $flag --manifest-path "$user/Cargo.toml"
    end="$(date +%s.%N)"
    steps=""
    ((timings == 0)) || steps="$(python3 - "$user/target/cargo-timings/cargo-timing.html" <<'PY'
import json, re, sys
page = open(sys.argv[1]).read()
units = json.loads(re.search(r"const UNIT_DATA = (\[.*?\]);\n", page, re.S).group(1))
took = {u["name"] + u.get("target", ""): u["duration"] for u in units}
print(*(took[step] for step in ("morvane build-script", "morvane build-script (run)", "morvane")))
PY
)"
    echo "$hash $start $end $steps" >>"$times"
  done
done

python3 - "$times" "${jobs:-default}" "$contended" "${cpus:-all}" "${names[@]}" <<'PY'
import statistics, sys
times = {}
steps = {}
for line in open(sys.argv[1]):
    name, start, end, *took = line.split()
    times.setdefault(name, []).append(float(end) - float(start))
    steps.setdefault(name, []).append([float(t) for t in took])
names = sys.argv[5:]
first = statistics.median(times[names[0]])
what = ["alone", "with a crate's codegen contending",
        "with a crate's make contending"][int(sys.argv[3])]
print(f"clean cargo build, jobs {sys.argv[2]}, cpus {sys.argv[4]}, {what}:")
for name in names:
    t = times[name]
    m = statistics.median(t)
    print(f"  {name}  median {m:.2f}s (min {min(t):.2f}, max {max(t):.2f}, {len(t)} runs)  "
          f"ratio {m / first:.3f}")
    if steps[name][0]:
        script, run, crate = (statistics.median(s) for s in zip(*steps[name]))
        print(f"    build script compile {script:.2f}s, run {run:.2f}s, proc macro crate "
              f"{crate:.2f}s")
PY
