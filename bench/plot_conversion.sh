#!/usr/bin/env bash
# Runs bench/conversion_bench and draws docs/conversion.png: the time of decimal text to
# big-endian bytes against the digit count, log-log, for ours, GMP and the plain
# schoolbook. Needs gnuplot (Debian: gnuplot-nox).
#
#   bench/plot_conversion.sh [BENCHMARK_BINARY] [extra conversion_bench flags]
#
# Without a binary it configures and builds the bench preset first. A full run takes a
# few minutes, most of it the schoolbook at 10^6 digits and everything at 10^7.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bench="${1:-}"
if [ -z "$bench" ]; then
  cmake --preset bench
  cmake --build --preset bench --target conversion_bench -j "$(nproc)"
  bench=build/bench/bench/conversion_bench
else
  shift
fi

csv="$(mktemp)"
trap 'rm -f "$csv"' EXIT
"$bench" --csv="$csv" "$@"

mkdir -p docs
gnuplot <<EOF
set terminal pngcairo size 960,640 font "sans,11"
set output "docs/conversion.png"
set title "Decimal text to big-endian bytes (median of repetitions)"
set xlabel "decimal digits"
set ylabel "time per conversion"
set logscale xy
set format x "10^{%L}"
set ytics ("10 ns" 1e1, "100 ns" 1e2, "1 µs" 1e3, "10 µs" 1e4, "100 µs" 1e5, \
           "1 ms" 1e6, "10 ms" 1e7, "100 ms" 1e8, "1 s" 1e9, "10 s" 1e10)
set grid xtics ytics mxtics mytics lc rgb "#dddddd"
set key top left box opaque
set datafile missing "NaN"
plot "$csv" using 1:4 skip 1 with linespoints lw 2 pt 6 lc rgb "#999999" \
       title "schoolbook alone (quadratic)", \
     "$csv" using 1:3 skip 1 with linespoints lw 2 pt 5 lc rgb "#1f77b4" \
       title "GMP mpz\\\\_set\\\\_str + mpz\\\\_export", \
     "$csv" using 1:2 skip 1 with linespoints lw 2 pt 7 lc rgb "#d62728" \
       title "BigUnsigned::parse\\\\_decimal + big\\\\_endian\\\\_bytes"
EOF
echo "wrote docs/conversion.png"
