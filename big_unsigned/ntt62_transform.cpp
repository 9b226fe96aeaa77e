#include "big_unsigned/ntt62_transform.h"

#include <stddef.h>

#include "big_unsigned/ntt62_prime.h"
#include "big_unsigned/tuning.h"

namespace morvane::big_unsigned::detail::ntt62 {
namespace {

// One decimation-in-frequency layer: (u, v) -> (u + v, (u - v) w^j).
void forward_layer(Limb* x, size_t len, const Limb* w, Prime f) noexcept {
  Limb* y = x + len;
  if (len == 1) {
    const Limb u = x[0];
    const Limb v = y[0];
    x[0] = reduce_2p(u + v, f);
    y[0] = reduce_2p(u - v + f.p2, f);
    return;
  }
  for (size_t j = 0; j < len; ++j) {
    const Limb u = x[j];
    const Limb v = y[j];
    x[j] = reduce_2p(u + v, f);
    y[j] = mul_shoup(u - v + f.p2, w[2 * j], w[2 * j + 1], f);
  }
}

// The last two layers (len 2 and 1) at once, four points at a time: their roots are 1
// and w_4 only, and short layers cost more in loop overhead than in arithmetic.
void forward_last_two(Limb* x, size_t n, const Limb* tw, Prime f) noexcept {
  const Limb w4 = tw[6];
  const Limb w4_shoup = tw[7];
  for (size_t s = 0; s < n; s += 4) {
    Limb* y = x + s;
    const Limb a0 = reduce_2p(y[0] + y[2], f);
    const Limb a2 = reduce_2p(y[0] - y[2] + f.p2, f);
    const Limb a1 = reduce_2p(y[1] + y[3], f);
    const Limb a3 = mul_shoup(y[1] - y[3] + f.p2, w4, w4_shoup, f);
    y[0] = reduce_2p(a0 + a1, f);
    y[1] = reduce_2p(a0 - a1 + f.p2, f);
    y[2] = reduce_2p(a2 + a3, f);
    y[3] = reduce_2p(a2 - a3 + f.p2, f);
  }
}

// Natural order in, bit-reversed order out.
void forward(Limb* x, size_t n, const Limb* tw, Prime f) noexcept {
  if (n <= kDepthFirstBlock) {
    const size_t last = n >= 4 ? 4 : 1;
    for (size_t len = n / 2; len >= last; len /= 2) {
      for (size_t s = 0; s < n; s += 2 * len) forward_layer(x + s, len, tw + 2 * len, f);
    }
    if (n >= 4) forward_last_two(x, n, tw, f);
    return;
  }
  forward_layer(x, n / 2, tw + n, f);
  forward(x, n / 2, tw, f);
  forward(x + n / 2, n / 2, tw, f);
}

// The inverse of forward_layer, times two: (u, v) -> (u + v w^-j, u - v w^-j). Since
// w^len = -1, w^-j = -w^(len - j), which is already in the table.
void inverse_layer(Limb* x, size_t len, const Limb* w, Prime f) noexcept {
  Limb* y = x + len;
  {
    const Limb u = x[0];
    const Limb v = y[0];
    x[0] = reduce_2p(u + v, f);
    y[0] = reduce_2p(u - v + f.p2, f);
  }
  for (size_t j = 1; j < len; ++j) {
    const Limb u = x[j];
    const Limb v = mul_shoup(y[j], w[2 * (len - j)], w[2 * (len - j) + 1], f);
    x[j] = reduce_2p(u - v + f.p2, f);
    y[j] = reduce_2p(u + v, f);
  }
}

// The inverse of forward_last_two, times four.
void inverse_first_two(Limb* x, size_t n, const Limb* tw, Prime f) noexcept {
  const Limb w4 = tw[6];
  const Limb w4_shoup = tw[7];
  for (size_t s = 0; s < n; s += 4) {
    Limb* y = x + s;
    const Limb a0 = reduce_2p(y[0] + y[1], f);
    const Limb a1 = reduce_2p(y[0] - y[1] + f.p2, f);
    const Limb a2 = reduce_2p(y[2] + y[3], f);
    const Limb a3 = mul_shoup(y[2] - y[3] + f.p2, w4, w4_shoup, f);
    y[0] = reduce_2p(a0 + a2, f);
    y[2] = reduce_2p(a0 - a2 + f.p2, f);
    y[1] = reduce_2p(a1 - a3 + f.p2, f);
    y[3] = reduce_2p(a1 + a3, f);
  }
}

// x = a mod p (lazily, in [0, 2p)), zero-padded to n points.
void load(Limb* x, size_t n, const Limb* a, size_t na, Prime f) noexcept {
  for (size_t i = 0; i < na; ++i) {
    // A limb is below 2^64 < 6p, so two steps of 2p suffice.
    x[i] = reduce_2p(reduce_2p(a[i], f), f);
  }
  zero(x + na, n - na);
}

}  // namespace

void make_twiddles(Limb* tw, unsigned log_n, Prime f) {
  const size_t half = size_t{1} << (log_n - 1);
  Limb w = f.root;
  for (unsigned i = log_n; i < kMaxLog; ++i) w = reduce_p(mont_mul(w, w, f), f);
  // Montgomery forms first, in the top level's slots.
  Limb* top = tw + 2 * half;
  top[0] = f.r;
  // Independent chains of 64 steps rather than one chain of half, for the pipeline.
  const size_t run = half < 64 ? half : 64;
  for (size_t j = 1; j < run; ++j) top[2 * j] = reduce_p(mont_mul(top[2 * j - 2], w, f), f);
  if (half > run) {
    const Limb step = reduce_p(mont_mul(top[2 * run - 2], w, f), f);
    for (size_t j = run; j < half; ++j) {
      top[2 * j] = reduce_p(mont_mul(top[2 * (j - run)], step, f), f);
    }
  }
  for (size_t j = 0; j < half; ++j) {
    const Limb m = top[2 * j];
    top[2 * j] = reduce_p(mont_mul(m, 1, f), f);  // out of Montgomery form
    top[2 * j + 1] = shoup_of_montgomery(m, f);
  }
  for (size_t len = half / 2; len >= 1; len /= 2) {
    for (size_t j = 0; j < len; ++j) {
      tw[2 * (len + j)] = tw[2 * (2 * len + 2 * j)];
      tw[2 * (len + j) + 1] = tw[2 * (2 * len + 2 * j) + 1];
    }
  }
}

void inverse(Limb* x, size_t n, const Limb* tw, Prime f) noexcept {
  if (n <= kDepthFirstBlock) {
    size_t first = 1;
    if (n >= 4) {
      inverse_first_two(x, n, tw, f);
      first = 4;
    }
    for (size_t len = first; len < n; len *= 2) {
      for (size_t s = 0; s < n; s += 2 * len) inverse_layer(x + s, len, tw + 2 * len, f);
    }
    return;
  }
  inverse(x, n / 2, tw, f);
  inverse(x + n / 2, n / 2, tw, f);
  inverse_layer(x, n / 2, tw + n, f);
}

// For na <= n / 2 the top half of the input is zero, so the first layer's butterflies
// reduce to (u, u w^j) and fill the top half as they go.
void load_forward(Limb* x, size_t n, const Limb* a, size_t na, const Limb* tw, Prime f) noexcept {
  if (2 * na > n || n < 4) {
    load(x, n, a, na, f);
    forward(x, n, tw, f);
    return;
  }
  const size_t half = n / 2;
  const Limb* w = tw + n;  // the top layer's roots
  Limb* y = x + half;
  for (size_t j = 0; j < na; ++j) {
    x[j] = reduce_2p(reduce_2p(a[j], f), f);
    y[j] = mul_shoup(a[j], w[2 * j], w[2 * j + 1], f);
  }
  zero(x + na, half - na);
  zero(y + na, half - na);
  forward(x, half, tw, f);
  forward(y, half, tw, f);
}

}  // namespace morvane::big_unsigned::detail::ntt62
