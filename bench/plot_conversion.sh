#!/usr/bin/env bash
# Runs bench/conversion_bench's sweep and draws docs/conversion.png: above, the time of
# decimal text to big-endian bytes in a fresh process (one conversion, as one expansion
# makes it) against the digit count, log-log, for ours and GMP; below, the ratio ours / GMP
# per size, fresh and warm. Needs gnuplot (Debian: gnuplot-nox).
#
#   bench/plot_conversion.sh [BENCHMARK_BINARY] [extra conversion_bench flags]
#
# Without a binary it configures and builds the bench preset first. A full run takes a
# few minutes, most of it the sizes from 10^6 digits on.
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
"$bench" --sweep --csv="$csv" "$@"

mkdir -p docs
gnuplot <<EOF
set terminal pngcairo size 960,900 font "sans,11"
set output "docs/conversion.png"
set multiplot layout 2,1
set xlabel "decimal digits"
set logscale x
set format x "10^{%L}"
set grid xtics ytics mxtics mytics lc rgb "#dddddd"
set key top left box opaque
set title "Decimal text to big-endian bytes, one conversion in a fresh process (median)"
set ylabel "time per conversion"
set logscale y
set ytics ("100 ns" 1e2, "1 µs" 1e3, "10 µs" 1e4, "100 µs" 1e5, \
           "1 ms" 1e6, "10 ms" 1e7, "100 ms" 1e8, "1 s" 1e9)
plot "$csv" using 1:3 skip 1 with linespoints lw 2 pt 5 lc rgb "#1f77b4" \
       title "GMP mpz\\\\_set\\\\_str + mpz\\\\_export", \
     "$csv" using 1:2 skip 1 with linespoints lw 2 pt 7 lc rgb "#d62728" \
       title "BigUnsigned::parse\\\\_decimal + big\\\\_endian\\\\_bytes"
set title "ours / GMP, median of interleaved pairs"
set ylabel "ours / GMP"
unset logscale y
set ytics auto
set yrange [0:*]
plot "$csv" using 1:4 skip 1 with linespoints lw 2 pt 7 lc rgb "#d62728" title "fresh process", \
     "$csv" using 1:5 skip 1 with linespoints lw 2 pt 6 lc rgb "#ff7f0e" title "warm", \
     0.5 with lines lw 1 dt 2 lc rgb "#555555" title "0.5", \
     1 with lines lw 1 dt 3 lc rgb "#999999" title "1"
unset multiplot
EOF
echo "wrote docs/conversion.png"
