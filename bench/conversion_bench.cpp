// Decimal text to big-endian bytes: BigUnsigned against GMP and against the quadratic
// schoolbook alone (testing::parse_decimal_schoolbook), at 20 to 10^7 digits, in one run. After
// Google Benchmark's own output comes a table of median, min and max per size and the ratio ours /
// GMP, then the same ratio timed in pairs of back-to-back batches (print_paired).
//
//   conversion_bench [--brief] [--csv=FILE] [Google Benchmark flags]
//   conversion_bench --sweep [--brief] [--csv=FILE]
//
// --brief (or MORVANE_BENCH_BRIEF=1) runs each case briefly and skips 10^7 digits, to show
// in CI that it builds and runs. --csv writes the table for bench/plot_conversion.sh.
//
// --sweep times each size, 20 to 10^7 digits at most a factor of 2 apart, both ways an
// expansion may meet it: in a fresh process that makes one conversion, as one expansion
// does (the binary runs itself once per sample, ours and GMP's alternating), and warm, in
// back-to-back pairs in this process. It also takes each engine's peak memory, the growth
// of the heap in use over the conversion (malloc's usable sizes).
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/list.h"
#include "big_unsigned/big_unsigned.h"
#include "big_unsigned/conversions.h"
#include "tests/cpp/support/parse_schoolbook.h"

// Heap bytes in use and their peak, counted in a fresh process only, through glibc's own
// entry points: both engines take their heap memory from malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void __libc_free(void* memory);
}

namespace {

bool counting = false;
std::size_t in_use = 0;
std::size_t peak = 0;

void count_in(void* memory) {
  if (!counting || memory == nullptr) return;
  in_use += malloc_usable_size(memory);
  peak = std::max(peak, in_use);
}

void count_out(void* memory) {
  if (counting && memory != nullptr) in_use -= malloc_usable_size(memory);
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  void* memory = __libc_malloc(size);
  count_in(memory);
  return memory;
}
void* calloc(std::size_t count, std::size_t size) {
  void* memory = __libc_calloc(count, size);
  count_in(memory);
  return memory;
}
void* realloc(void* memory, std::size_t size) {
  count_out(memory);
  void* moved = __libc_realloc(memory, size);
  count_in(moved != nullptr ? moved : memory);
  return moved;
}
void free(void* memory) {
  count_out(memory);
  __libc_free(memory);
}
}

namespace {

const std::string& digits_of_size(std::size_t n) {
  static std::map<std::size_t, std::string> texts;
  std::string& text = texts[n];
  if (text.empty()) {
    std::mt19937_64 rng(n);
    text.resize(n);
    for (char& c : text) c = static_cast<char>('0' + rng() % 10);
    text[0] = '7';  // no leading zero, so every engine sees exactly n digits of value
  }
  return text;
}

void convert_ours(const std::string& text) {
  const auto value = morvane::big_unsigned::BigUnsigned::parse_decimal(text);
  const morvane::base::List<std::uint8_t> bytes = value->big_endian_bytes();
  benchmark::DoNotOptimize(bytes.data());
}

// GMP's free, asked for once in main: asking is no part of a conversion.
void (*gmp_free)(void*, std::size_t) = nullptr;

// The same work with GMP: a fresh value and a freshly allocated byte array, as ours.
void convert_gmp(const std::string& text) {
  mpz_t z;
  mpz_init(z);
  mpz_set_str(z, text.c_str(), 10);
  std::size_t count = 0;
  void* bytes = mpz_export(nullptr, &count, 1, 1, 0, 0, z);
  benchmark::DoNotOptimize(bytes);
  gmp_free(bytes, count);
  mpz_clear(z);
}

void run_ours(benchmark::State& state) {
  const std::string& text = digits_of_size(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) convert_ours(text);
}

void run_gmp(benchmark::State& state) {
  const std::string& text = digits_of_size(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) convert_gmp(text);
}

void run_schoolbook(benchmark::State& state) {
  const std::string& text = digits_of_size(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    morvane::base::List<morvane::big_unsigned::detail::Limb> limbs;
    morvane::testing::parse_decimal_schoolbook(text.data(), text.size(), limbs);
    const morvane::base::List<std::uint8_t> bytes =
        morvane::big_unsigned::detail::big_endian_bytes(limbs.data(), limbs.size());
    benchmark::DoNotOptimize(bytes.data());
  }
}

struct Stats {
  double median = 0;
  double min = 0;
  double max = 0;
};

// Keeps the median, min and max aggregates of every case while the console shows them.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.error_occurred) continue;
      Stats& stats = results_[run.run_name.function_name][std::stoull(run.run_name.args)];
      const double ns = run.GetAdjustedRealTime();
      if (run.aggregate_name == "median") stats.median = ns;
      if (run.aggregate_name == "min") stats.min = ns;
      if (run.aggregate_name == "max") stats.max = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  const std::map<std::size_t, Stats>* find(const std::string& engine) const {
    const auto it = results_.find(engine);
    return it == results_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, std::map<std::size_t, Stats>> results_;
};

std::string format_time(double ns) {
  char buffer[32];
  if (ns < 1e3) {
    std::snprintf(buffer, sizeof buffer, "%.1f ns", ns);
  } else if (ns < 1e6) {
    std::snprintf(buffer, sizeof buffer, "%.2f us", ns / 1e3);
  } else if (ns < 1e9) {
    std::snprintf(buffer, sizeof buffer, "%.2f ms", ns / 1e6);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.3f s", ns / 1e9);
  }
  return buffer;
}

void print_summary(const SummaryReporter& reporter, const char* csv_path) {
  const auto* ours = reporter.find("ours");
  const auto* gmp = reporter.find("gmp");
  const auto* school = reporter.find("schoolbook");
  if (ours == nullptr || gmp == nullptr) return;
  std::printf(
      "\nparse_decimal + big_endian_bytes against GMP mpz_set_str + mpz_export (median, min, "
      "max of the repetitions)\n");
  std::printf("%10s  %30s  %30s  %18s  %12s\n", "digits", "ours", "GMP", "ours/GMP med (min)",
              "school/GMP");
  FILE* csv = csv_path != nullptr ? std::fopen(csv_path, "w") : nullptr;
  if (csv != nullptr) std::fprintf(csv, "digits ours_ns gmp_ns schoolbook_ns\n");
  for (const auto& [digits, o] : *ours) {
    const auto g = gmp->find(digits);
    if (g == gmp->end()) continue;
    const Stats* s = nullptr;
    if (school != nullptr && school->count(digits) != 0) s = &school->at(digits);
    const std::string ours_text =
        format_time(o.median) + " [" + format_time(o.min) + ", " + format_time(o.max) + "]";
    const std::string gmp_text = format_time(g->second.median) + " [" + format_time(g->second.min) +
                                 ", " + format_time(g->second.max) + "]";
    char school_text[32] = "-";
    if (s != nullptr)
      std::snprintf(school_text, sizeof school_text, "%.2f", s->median / g->second.median);
    std::printf("%10zu  %30s  %30s  %9.3f (%.3f)  %12s\n", digits, ours_text.c_str(),
                gmp_text.c_str(), o.median / g->second.median, o.min / g->second.min, school_text);
    if (csv != nullptr) {
      std::fprintf(csv, "%zu %.6g %.6g ", digits, o.median, g->second.median);
      if (s != nullptr) {
        std::fprintf(csv, "%.6g\n", s->median);
      } else {
        std::fprintf(csv, "NaN\n");
      }
    }
  }
  if (csv != nullptr) std::fclose(csv);
}

// Seconds that `calls` conversions of text take.
double time_calls(void (*convert)(const std::string&), const std::string& text, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) convert(text);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours / GMP for each of `pairs` pairs of batches of `calls` conversions, which goes first
// alternating; sorted.
std::vector<double> paired_ratios(const std::string& text, int pairs, int calls) {
  std::vector<double> ratios;
  for (int k = 0; k < pairs; ++k) {
    double ours = 0;
    double gmp = 0;
    if (k % 2 == 0) {
      ours = time_calls(convert_ours, text, calls);
      gmp = time_calls(convert_gmp, text, calls);
    } else {
      gmp = time_calls(convert_gmp, text, calls);
      ours = time_calls(convert_ours, text, calls);
    }
    ratios.push_back(ours / gmp);
  }
  std::sort(ratios.begin(), ratios.end());
  return ratios;
}

// Ours against GMP timed in pairs, back to back: on a shared machine the speed of both
// swings between levels for milliseconds at a time, so the repetitions above can land
// mostly in a fast stretch for one and a slow one for the other. A pair of batches of
// about 0.2 ms each sees the same stretch, and the median of the pairs' ratios does not
// depend on how the stretches fell. Which goes first alternates.
// The sizes are those the filter let through for ours.
void print_paired(const SummaryReporter& reporter, bool brief) {
  const auto* ours = reporter.find("ours");
  if (ours == nullptr) return;
  std::printf("\nthe same, timed in pairs: ours / GMP per pair, median [first, third quartile]\n");
  std::printf("%10s  %8s  %24s\n", "digits", "pairs", "ours/GMP");
  for (const auto& [n, stats] : *ours) {
    const std::string& text = digits_of_size(n);
    const double once = time_calls(convert_gmp, text, 1);
    const int calls = std::max(1, static_cast<int>(2e-4 / std::max(once, 1e-9)));
    const int pairs = brief ? 5 : std::clamp(static_cast<int>(2.0 / (2 * once * calls)), 11, 401);
    const std::vector<double> ratios = paired_ratios(text, pairs, calls);
    const auto at = [&](double q) { return ratios[static_cast<std::size_t>(q * (pairs - 1))]; };
    std::printf("%10zu  %8d  %8.3f [%.3f, %.3f]\n", n, pairs, at(0.5), at(0.25), at(0.75));
  }
}

// The sizes of the sweep, at most a factor of 2 apart: 1, 2, 3, 5 and 7 times each power
// of ten from 20 digits on.
std::vector<std::size_t> sweep_sizes(bool brief) {
  const std::size_t last = brief ? 100'000 : 10'000'000;
  constexpr std::size_t kSteps[] = {1, 2, 3, 5, 7};
  std::vector<std::size_t> sizes;
  for (std::size_t p = 10; p <= last; p *= 10) {
    for (const std::size_t m : kSteps) {
      if (m * p >= 20 && m * p <= last) sizes.push_back(m * p);
    }
  }
  return sizes;
}

struct Sample {
  double ns = 0;
  double peak_kib = 0;
};

// In the child: one conversion of n digits by one engine, as an expansion makes it, with
// its time and the peak of the heap it took.
int run_one(const std::string& engine, std::size_t n) {
  const std::string& text = digits_of_size(n);
  void (*convert)(const std::string&) = engine == "gmp" ? convert_gmp : convert_ours;
  counting = true;
  const auto start = std::chrono::steady_clock::now();
  convert(text);
  const double ns =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  counting = false;
  std::printf("%.0f %.1f\n", ns, static_cast<double>(peak) / 1024);
  return 0;
}

// Runs this binary once for one conversion and reads what it reports.
Sample fresh_sample(const char* self, const char* engine, std::size_t n) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string one = std::string("--one=") + engine;
  std::string digits = "--digits=" + std::to_string(n);
  char* child_argv[] = {const_cast<char*>(self), one.data(), digits.data(), nullptr};
  pid_t pid = 0;
  // Symbols bound as the child loads, so that neither engine's first call pays the loader.
  std::vector<char*> env;
  std::string bind_now = "LD_BIND_NOW=1";
  env.push_back(bind_now.data());
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  env.push_back(nullptr);
  if (posix_spawn(&pid, self, &actions, nullptr, child_argv, env.data()) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  char buffer[128] = {};
  std::size_t got = 0;
  for (ssize_t r;
       got + 1 < sizeof buffer && (r = read(fds[0], buffer + got, sizeof buffer - 1 - got)) > 0;)
    got += static_cast<std::size_t>(r);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Sample sample;
  if (std::sscanf(buffer, "%lf %lf", &sample.ns, &sample.peak_kib) != 2) std::abort();
  return sample;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Ours / GMP per pair of batches of conversions in this process, which goes first
// alternating; the median of the ratios (as print_paired).
double warm_ratio(const std::string& text, bool brief) {
  const double once = time_calls(convert_gmp, text, 1);
  const int calls = std::max(1, static_cast<int>(2e-4 / std::max(once, 1e-9)));
  const int pairs = brief ? 5 : std::clamp(static_cast<int>(1.0 / (2 * once * calls)), 7, 201);
  return median(paired_ratios(text, pairs, calls));
}

int run_sweep(const char* self, bool brief, const char* csv_path) {
  std::printf(
      "parse_decimal + big_endian_bytes against GMP mpz_set_str + mpz_export; fresh: one\n"
      "conversion per process, medians of the samples and of the ratios of pairs of samples;\n"
      "warm: median of the ratios of back-to-back batches; peak: heap taken, KiB\n");
  std::printf("%10s %8s %12s %12s %9s %9s %11s %11s\n", "digits", "samples", "fresh ours",
              "fresh GMP", "fresh o/G", "warm o/G", "peak ours", "peak GMP");
  FILE* csv = csv_path != nullptr ? std::fopen(csv_path, "w") : nullptr;
  if (csv != nullptr)
    std::fprintf(csv, "digits fresh_ours_ns fresh_gmp_ns fresh_ratio warm_ratio\n");
  for (const std::size_t n : sweep_sizes(brief)) {
    const int samples = brief ? 3 : n >= 5'000'000 ? 5 : n >= 500'000 ? 9 : 21;
    std::vector<double> ours;
    std::vector<double> gmp;
    std::vector<double> ratios;
    std::vector<double> ours_peak;
    std::vector<double> gmp_peak;
    for (int k = 0; k < samples; ++k) {
      Sample o;
      Sample g;
      if (k % 2 == 0) {
        o = fresh_sample(self, "ours", n);
        g = fresh_sample(self, "gmp", n);
      } else {
        g = fresh_sample(self, "gmp", n);
        o = fresh_sample(self, "ours", n);
      }
      ours.push_back(o.ns);
      gmp.push_back(g.ns);
      ratios.push_back(o.ns / g.ns);
      ours_peak.push_back(o.peak_kib);
      gmp_peak.push_back(g.peak_kib);
    }
    const double fresh = median(ratios);
    const double warm = warm_ratio(digits_of_size(n), brief);
    std::printf("%10zu %8d %12s %12s %9.3f %9.3f %11.1f %11.1f\n", n, samples,
                format_time(median(ours)).c_str(), format_time(median(gmp)).c_str(), fresh, warm,
                median(ours_peak), median(gmp_peak));
    std::fflush(stdout);
    if (csv != nullptr) {
      std::fprintf(csv, "%zu %.6g %.6g %.4f %.4f\n", n, median(ours), median(gmp), fresh, warm);
    }
  }
  if (csv != nullptr) std::fclose(csv);
  return 0;
}

double min_of(const std::vector<double>& v) {
  double m = v.empty() ? 0 : v[0];
  for (double x : v) m = x < m ? x : m;
  return m;
}

double max_of(const std::vector<double>& v) {
  double m = v.empty() ? 0 : v[0];
  for (double x : v) m = x > m ? x : m;
  return m;
}

void register_case(const char* engine, void (*body)(benchmark::State&), std::size_t digits,
                   bool brief) {
  auto* b = benchmark::RegisterBenchmark(engine, body);
  b->Arg(static_cast<std::int64_t>(digits))
      ->Unit(benchmark::kNanosecond)
      ->ComputeStatistics("min", min_of)
      ->ComputeStatistics("max", max_of)
      ->DisplayAggregatesOnly(true);
  if (brief) {
    b->Repetitions(3)->MinTime(0.002);
  } else if (digits >= 10'000'000) {
    b->Repetitions(5)->Iterations(1);
  } else if (digits >= 1'000'000) {
    b->Repetitions(7)->MinTime(0.1);
  } else {
    b->Repetitions(15)->MinTime(0.02);
  }
}

}  // namespace

int main(int argc, char** argv) {
  mp_get_memory_functions(nullptr, nullptr, &gmp_free);
  bool brief = false;
  if (const char* env = std::getenv("MORVANE_BENCH_BRIEF"); env != nullptr && *env != '\0') {
    brief = std::strcmp(env, "0") != 0;
  }
  const char* csv_path = nullptr;
  bool sweep = false;
  std::string one;
  std::size_t one_digits = 0;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--brief") {
      brief = true;
    } else if (arg == "--sweep") {
      sweep = true;
    } else if (arg.substr(0, 6) == "--one=") {
      one = argv[i] + 6;
    } else if (arg.substr(0, 9) == "--digits=") {
      one_digits = std::stoull(argv[i] + 9);
    } else if (arg.substr(0, 6) == "--csv=") {
      csv_path = argv[i] + 6;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (!one.empty()) return run_one(one, one_digits);
  if (sweep) return run_sweep("/proc/self/exe", brief, csv_path);

  std::vector<std::size_t> sizes = {20,     50,      100,     200,     500,
                                    1000,   2000,    5000,    10'000,  20'000,
                                    50'000, 100'000, 200'000, 500'000, 1'000'000};
  if (!brief) sizes.push_back(10'000'000);
  // Interleaved per size, so that drift in the machine's speed hits all engines alike.
  for (const std::size_t n : sizes) {
    register_case("ours", run_ours, n, brief);
    register_case("gmp", run_gmp, n, brief);
    // Quadratic: 10^7 digits would take minutes.
    if (n <= (brief ? 100'000 : 1'000'000)) register_case("schoolbook", run_schoolbook, n, brief);
  }

  // Repetitions of all cases shuffled together, so that the machine's drifts in speed
  // (other work, clocks) fall on ours and GMP's alike rather than on whichever ran then.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  if (std::none_of(args.begin(), args.end(), [](const char* a) {
        return std::string_view(a).substr(0, 38) == "--benchmark_enable_random_interleaving";
      })) {
    args.push_back(interleave.data());
  }
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_summary(reporter, csv_path);
  print_paired(reporter, brief);
  benchmark::Shutdown();
  return 0;
}
