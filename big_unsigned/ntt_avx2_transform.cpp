#include "big_unsigned/ntt_avx2_transform.h"

#ifdef MORVANE_HAVE_X86_64_AVX2

#include <stddef.h>

#include "big_unsigned/f64x4.h"
#include "big_unsigned/ntt_avx2_prime.h"
#include "big_unsigned/tuning.h"

namespace morvane::big_unsigned::detail::ntt_avx2 {
namespace {

namespace v = f64x4;

// A primitive 2^log-th root of unity of each prime, for every log up to kMaxLog, made at
// compile time, centred: the squares of one of order 2^kMaxLog, one step a log.
struct RootsOfOrder {
  double w[3][kMaxLog + 1];
};
constexpr RootsOfOrder make_roots_of_order() {
  RootsOfOrder roots{};
  for (int k = 0; k < 3; ++k) {
    const Limb p = kPrimes[k];
    Limb w = pow_mod(kGenerators[k], (p - 1) >> kMaxLog, p);
    for (unsigned i = 0; i <= kMaxLog; ++i) {
      roots.w[k][kMaxLog - i] = centered(w, p);
      w = pow_mod(w, 2, p);
    }
  }
  return roots;
}
constexpr RootsOfOrder kRootsOfOrder = make_roots_of_order();

MORVANE_AVX2 inline F64x4 mul_reduced(F64x4 a, F64x4 b, Modulus m) noexcept {
  return reduce(mul_mod(a, b, m), m);
}

// t[j] = w^j for j < count (a multiple of 16), centred: four chains of vectors that each
// step by w^16, independent for the pipeline. The first sixteen take a few products in turn
// rather than fifteen, which is most of the cost for a short table.
MORVANE_AVX2 void fill_powers(double* t, size_t count, double w, Modulus m) noexcept {
  const F64x4 wv = v::broadcast(w);
  const F64x4 w2 = mul_reduced(wv, wv, m);
  const double w3 = v::first(mul_reduced(w2, wv, m));
  const F64x4 w4 = mul_reduced(w2, w2, m);
  F64x4 powers[4];
  powers[0] = v::make(1.0, w, v::first(w2), w3);
  for (int i = 1; i < 4; ++i) powers[i] = mul_reduced(powers[i - 1], w4, m);
  const F64x4 w8 = mul_reduced(w4, w4, m);
  const F64x4 step = mul_reduced(w8, w8, m);
  for (size_t j = 0; j < count; j += 16) {
    for (int i = 0; i < 4; ++i) {
      v::store(t + j + 4 * i, powers[i]);
      powers[i] = mul_reduced(powers[i], step, m);
    }
  }
}

// tw[len + j] for every level from the top one's powers, which fill_powers leaves in
// tw[n/2, n): the level of len takes every (n / 2 len)-th of them.
void fill_levels(double* tw, size_t n) noexcept {
  for (size_t len = n / 4; len >= 1; len /= 2) {
    for (size_t j = 0; j < len; ++j) tw[len + j] = tw[2 * len + 2 * j];
  }
  tw[0] = 0;
}

// One decimation-in-frequency layer over every block of 2 len points in x[0, n), len >= 4:
// (u, v) -> (u + v, (u - v) w^j). One call for all the blocks, since at the short lengths
// a call costs more than its butterflies.
MORVANE_AVX2 void forward_layer(double* x, size_t n, size_t len, const double* w,
                                Modulus m) noexcept {
  for (size_t s = 0; s < n; s += 2 * len) {
    double* a = x + s;
    double* b = a + len;
    for (size_t j = 0; j < len; j += 4) {
      const F64x4 u = v::load(a + j);
      const F64x4 t = v::load(b + j);
      v::store(a + j, reduce(v::add(u, t), m));
      v::store(b + j, mul_mod(v::sub(u, t), v::load(w + j), m));
    }
  }
}

// The last two layers (len 2 and 1), eight points at a time in registers. The points
// stay in the order the shuffles leave them, which inverse_first_two undoes: the products
// in between take the points in any order both factors share.
MORVANE_AVX2 void forward_last_two(double* x, size_t n, const double* tw, Modulus m) noexcept {
  const F64x4 w = v::make(tw[2], tw[3], tw[2], tw[3]);
  for (size_t s = 0; s < n; s += 8) {
    const F64x4 a = v::load(x + s);
    const F64x4 b = v::load(x + s + 4);
    const F64x4 u = v::low_halves(a, b);   // points 0 1 4 5
    const F64x4 t = v::high_halves(a, b);  // points 2 3 6 7
    const F64x4 sum = reduce(v::add(u, t), m);
    const F64x4 difference = mul_mod(v::sub(u, t), w, m);
    const F64x4 even = v::interleave_even(sum, difference);  // points 0 2 4 6
    const F64x4 odd = v::interleave_odd(sum, difference);    // points 1 3 5 7
    v::store(x + s, reduce(v::add(even, odd), m));
    v::store(x + s + 4, reduce(v::sub(even, odd), m));
  }
}

// Natural order in, bit-reversed order (with forward_last_two's shuffle) out, n >= 8.
MORVANE_AVX2 void forward(double* x, size_t n, const double* tw, Modulus m) noexcept {
  if (n <= kDepthFirstBlock) {
    for (size_t len = n / 2; len >= 4; len /= 2) forward_layer(x, n, len, tw + len, m);
    forward_last_two(x, n, tw, m);
    return;
  }
  forward_layer(x, n, n / 2, tw + n / 2, m);
  forward(x, n / 2, tw, m);
  forward(x + n / 2, n / 2, tw, m);
}

// The inverse of forward_layer, times two, when w holds the inverse roots: (u, v) ->
// (u + v w^-j, u - v w^-j). It is given the forward roots instead (see inverse).
//
// Inputs within p/2 + 1, as reduce leaves them, may come out unreduced, within 1.5 p + 1:
// mul_mod takes them still (the product is within (0.75 p + 2) p of zero, below 2^50 p),
// and the sums of the next layer, within 2.5 p + 1, are below the 2^52 that reduce takes.
// So a layer that does not reduce must have one that does after it.
MORVANE_AVX2 void inverse_layer(double* x, size_t n, size_t len, const double* w,
                                bool reduce_outputs, Modulus m) noexcept {
  for (size_t s = 0; s < n; s += 2 * len) {
    double* a = x + s;
    double* b = a + len;
    for (size_t j = 0; j < len; j += 4) {
      const F64x4 u = v::load(a + j);
      const F64x4 t = mul_mod(v::load(b + j), v::load(w + j), m);
      F64x4 sum = v::add(u, t);
      F64x4 difference = v::sub(u, t);
      if (reduce_outputs) {
        sum = reduce(sum, m);
        difference = reduce(difference, m);
      }
      v::store(a + j, sum);
      v::store(b + j, difference);
    }
  }
}

// The inverse of forward_last_two, times four. The first layer needs no product, so its
// outputs stay unreduced: within 2 p from inputs within p, which mul_mod takes (p + 2 times
// p at most) and whose sums after the second layer, within 3 p, reduce takes.
MORVANE_AVX2 void inverse_first_two(double* x, size_t n, const double* tw, Modulus m) noexcept {
  const F64x4 w = v::make(tw[2], tw[3], tw[2], tw[3]);
  for (size_t s = 0; s < n; s += 8) {
    const F64x4 sum = v::load(x + s);
    const F64x4 difference = v::load(x + s + 4);
    const F64x4 even = v::add(sum, difference);
    const F64x4 odd = v::sub(sum, difference);
    const F64x4 u = v::interleave_even(even, odd);
    const F64x4 t = mul_mod(v::interleave_odd(even, odd), w, m);
    const F64x4 low = reduce(v::add(u, t), m);
    const F64x4 high = reduce(v::sub(u, t), m);
    v::store(x + s, v::low_halves(low, high));
    v::store(x + s + 4, v::high_halves(low, high));
  }
}

// Every second layer reduces, from the one of len 2 (inverse_first_two's second), and the
// last always does, so the result is within p/2 + 1.
MORVANE_AVX2 void inverse_with(double* x, size_t n, const double* tw, Modulus m) noexcept {
  if (n <= kDepthFirstBlock) {
    inverse_first_two(x, n, tw, m);
    bool reduce_outputs = false;  // the layer of len 4 follows one that reduced
    for (size_t len = 4; len < n; len *= 2) {
      inverse_layer(x, n, len, tw + len, reduce_outputs || len == n / 2, m);
      reduce_outputs = !reduce_outputs;
    }
    return;
  }
  inverse_with(x, n / 2, tw, m);
  inverse_with(x + n / 2, n / 2, tw, m);
  inverse_layer(x, n, n / 2, tw + n / 2, true, m);
}

// Four limbs mod p, in (-p, p + 2^32): each is high 2^32 + low, both halves exact as
// doubles.
MORVANE_AVX2 inline F64x4 load_limbs(const Limb* a, F64x4 shift32, Modulus m) noexcept {
  F64x4 low;
  F64x4 high;
  v::split_words(a, low, high);
  return v::add(mul_mod(high, shift32, m), low);
}

// x[0, n) = a[0, na) mod p, zero-padded; with half, also x[n, 2n) = x[0, n) times the
// roots in w: the first layer of a transform whose top half is zero.
MORVANE_AVX2 void load(double* x, size_t n, const Limb* a, size_t na, const double* w, bool half,
                       int k) noexcept {
  const Modulus m = modulus(k);
  const F64x4 shift32 = v::broadcast(centered(Limb{1} << 32, kPrimes[k]));
  double* y = x + n;
  size_t j = 0;
  Limb tail[4] = {0, 0, 0, 0};
  for (; j < na; j += 4) {
    const Limb* four = a + j;
    if (na - j < 4) {
      for (size_t i = j; i < na; ++i) tail[i - j] = a[i];
      four = tail;
    }
    const F64x4 value = load_limbs(four, shift32, m);
    v::store(x + j, value);
    if (half) v::store(y + j, mul_mod(value, v::load(w + j), m));
  }
  const F64x4 zero = F64x4{};
  for (; j < n; j += 4) {
    v::store(x + j, zero);
    if (half) v::store(y + j, zero);
  }
}

}  // namespace

MORVANE_AVX2 void make_roots(double* tw, unsigned log_n, int k) noexcept {
  const Modulus m = modulus(k);
  const size_t n = size_t{1} << log_n;
  // fill_powers writes whole runs of 16; the table has room, the extra powers unused.
  fill_powers(tw + n / 2, n / 2 < 16 ? 16 : n / 2, kRootsOfOrder.w[k][log_n], m);
  fill_levels(tw, n);
}

MORVANE_AVX2 void load_forward(double* x, size_t n, const Limb* a, size_t na, const double* tw,
                               int k) noexcept {
  const Modulus m = modulus(k);
  if (2 * na > n) {
    load(x, n, a, na, tw, false, k);
    forward(x, n, tw, m);
    return;
  }
  load(x, n / 2, a, na, tw + n / 2, true, k);
  forward(x, n / 2, tw, m);
  forward(x + n / 2, n / 2, tw, m);
}

MORVANE_AVX2 void divide_by_length(double* x, size_t n, int k) noexcept {
  const Modulus m = modulus(k);
  const Limb p = kPrimes[k];
  const F64x4 inverse_n = v::broadcast(centered(p - (p - 1) / n, p));
  for (size_t i = 0; i < n; i += 4) v::store(x + i, mul_mod(v::load(x + i), inverse_n, m));
}

MORVANE_AVX2 void pointwise(double* x, const double* y, size_t n, int k) noexcept {
  const Modulus m = modulus(k);
  for (size_t i = 0; i < n; i += 4) v::store(x + i, mul_mod(v::load(x + i), v::load(y + i), m));
}

MORVANE_AVX2 void inverse(double* x, size_t n, const double* tw, int k) noexcept {
  inverse_with(x, n, tw, modulus(k));
}

}  // namespace morvane::big_unsigned::detail::ntt_avx2

#endif
