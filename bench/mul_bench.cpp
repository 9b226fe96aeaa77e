// The measurements behind the crossovers in big_unsigned/tuning.h: each algorithm alone at
// sizes around its neighbours', with GMP for scale. Read the crossover off where the faster
// row changes; on a shared machine run with --benchmark_enable_random_interleaving=true
// --benchmark_repetitions=7 --benchmark_report_aggregates_only=true and compare medians.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "base/list.h"
#include "big_unsigned/conversions.h"
#include "big_unsigned/multiply.h"
#include "big_unsigned/ntt.h"
#include "tests/cpp/support/parse_schoolbook.h"

namespace {

namespace detail = morvane::big_unsigned::detail;
using detail::Limb;

std::vector<Limb> random_limbs(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<Limb> x(n);
  for (Limb& l : x) l = rng();
  return x;
}

// Factors shaped as decimal parsing meets them: a part of n limbs times a power of ten
// stripped of its zero limbs, about 0.7 n.
struct Factors {
  explicit Factors(std::size_t n)
      : a(random_limbs(n, 1)),
        b(random_limbs(n * 7 / 10, 2)),
        out(a.size() + b.size()),
        scratch(detail::mul_scratch_size(a.size(), b.size())) {}
  std::vector<Limb> a, b, out, scratch;
};

void BM_Schoolbook(benchmark::State& state) {
  Factors f(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    detail::mul_schoolbook(f.out.data(), f.a.data(), f.a.size(), f.b.data(), f.b.size());
    benchmark::DoNotOptimize(f.out.data());
  }
}

void BM_WithoutTransforms(benchmark::State& state) {
  Factors f(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    detail::mul_without_transforms(f.out.data(), f.a.data(), f.a.size(), f.b.data(), f.b.size(),
                                   f.scratch.data());
    benchmark::DoNotOptimize(f.out.data());
  }
}

// mul as dispatched: Toom-3,2 or Karatsuba down to the schoolbook, the transforms above
// their thresholds.
void BM_Mul(benchmark::State& state) {
  Factors f(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    detail::mul(f.out.data(), f.a.data(), f.a.size(), f.b.data(), f.b.size(), f.scratch.data());
    benchmark::DoNotOptimize(f.out.data());
  }
}

// Squares of n limbs, as decimal parsing makes its powers of ten.
void BM_Square(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::vector<Limb> a = random_limbs(n, 5);
  std::vector<Limb> out(2 * n);
  std::vector<Limb> scratch(detail::mul_scratch_size(n, n));
  for (auto _ : state) {
    detail::mul(out.data(), a.data(), n, a.data(), n, scratch.data());
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_GmpSquare(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::vector<Limb> a = random_limbs(n, 5);
  std::vector<Limb> out(2 * n);
  for (auto _ : state) {
    mpn_sqr(out.data(), a.data(), static_cast<mp_size_t>(n));
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_Ntt(benchmark::State& state) {
  Factors f(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    detail::mul_ntt(f.out.data(), f.a.data(), f.a.size(), f.b.data(), f.b.size());
    benchmark::DoNotOptimize(f.out.data());
  }
}

// The 62-bit transforms, which machines without AVX2 take.
void BM_Ntt62(benchmark::State& state) {
  Factors f(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    detail::mul_ntt(f.out.data(), f.a.data(), f.a.size(), f.b.data(), f.b.size(),
                    detail::NttBackend::k62Bit);
    benchmark::DoNotOptimize(f.out.data());
  }
}

// The power's transform made once, as decimal parsing reuses it across a level.
void BM_NttFactor(benchmark::State& state) {
  Factors f(static_cast<std::size_t>(state.range(0)));
  const detail::NttPlan plan(f.out.size());
  detail::NttFactor factor(plan, f.b.data(), f.b.size(), f.a.size());
  for (auto _ : state) {
    factor.mul(f.out.data(), f.a.data(), f.a.size());
    benchmark::DoNotOptimize(f.out.data());
  }
}

// The same on the 62-bit transforms.
void BM_NttFactor62(benchmark::State& state) {
  Factors f(static_cast<std::size_t>(state.range(0)));
  const detail::NttPlan plan(f.out.size(), detail::NttBackend::k62Bit);
  detail::NttFactor factor(plan, f.b.data(), f.b.size(), f.a.size());
  for (auto _ : state) {
    factor.mul(f.out.data(), f.a.data(), f.a.size());
    benchmark::DoNotOptimize(f.out.data());
  }
}

void BM_Gmp(benchmark::State& state) {
  Factors f(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    mpn_mul(f.out.data(), f.a.data(), static_cast<mp_size_t>(f.a.size()), f.b.data(),
            static_cast<mp_size_t>(f.b.size()));
    benchmark::DoNotOptimize(f.out.data());
  }
}

// Splitting 20,000 digits down to pieces of at most range(0) digits.
void BM_ParseLeaf(benchmark::State& state) {
  std::mt19937_64 rng(3);
  std::string text(20'000, '0');
  for (char& c : text) c = static_cast<char>('0' + rng() % 10);
  const auto leaf = static_cast<std::size_t>(state.range(0));
  morvane::base::List<Limb> out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(detail::parse_decimal_split(text.data(), text.size(), leaf, out));
  }
}

// Whole texts below and above the split threshold, either way.
void BM_ParseSchoolbook(benchmark::State& state) {
  std::mt19937_64 rng(4);
  std::string text(static_cast<std::size_t>(state.range(0)), '0');
  for (char& c : text) c = static_cast<char>('0' + rng() % 10);
  morvane::base::List<Limb> out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        morvane::testing::parse_decimal_schoolbook(text.data(), text.size(), out));
  }
}

// range(0) digits split down to pieces of at most range(1) digits.
void BM_ParseSplit(benchmark::State& state) {
  std::mt19937_64 rng(4);
  std::string text(static_cast<std::size_t>(state.range(0)), '0');
  for (char& c : text) c = static_cast<char>('0' + rng() % 10);
  const auto leaf = static_cast<std::size_t>(state.range(1));
  morvane::base::List<Limb> out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(detail::parse_decimal_split(text.data(), text.size(), leaf, out));
  }
}

void small_sizes(benchmark::internal::Benchmark* b) {
  for (int n : {8, 12, 16, 20, 24, 28, 32, 40, 48, 64, 96, 128, 192}) b->Arg(n);
}
void large_sizes(benchmark::internal::Benchmark* b) {
  for (int n : {256, 384, 512, 768, 1024, 1536, 2048, 4096, 16384}) b->Arg(n);
}
void leaf_sizes(benchmark::internal::Benchmark* b) {
  for (int n : {300, 600, 1200, 2000, 3000, 4000, 5000, 6000}) b->Arg(n);
}

BENCHMARK(BM_Schoolbook)->Apply(small_sizes);
BENCHMARK(BM_WithoutTransforms)->Apply(small_sizes)->Arg(320)->Arg(352)->Apply(large_sizes);
BENCHMARK(BM_Ntt)->Arg(128)->Arg(192)->Arg(320)->Arg(352)->Apply(large_sizes);
BENCHMARK(BM_NttFactor)->Arg(64)->Arg(96)->Arg(128)->Arg(192)->Apply(large_sizes);
BENCHMARK(BM_Ntt62)->Apply(large_sizes);
BENCHMARK(BM_NttFactor62)->Arg(192)->Apply(large_sizes);
BENCHMARK(BM_Mul)->Apply(small_sizes)->Apply(large_sizes);
BENCHMARK(BM_Gmp)->Apply(small_sizes)->Apply(large_sizes);
BENCHMARK(BM_Square)->Apply(small_sizes)->Arg(256);
BENCHMARK(BM_GmpSquare)->Apply(small_sizes)->Arg(256);
BENCHMARK(BM_ParseLeaf)->Apply(leaf_sizes);
BENCHMARK(BM_ParseSchoolbook)->Arg(2000)->Arg(3000)->Arg(4000)->Arg(5000)->Arg(6000)->Arg(8000);
BENCHMARK(BM_ParseSplit)->ArgsProduct({{2000, 3000, 4000, 5000, 6000, 8000}, {600, 1216, 2432}});

}  // namespace

BENCHMARK_MAIN();
