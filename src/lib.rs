//! Integer literals of any size as big-endian byte arrays, at compile time.
//!
//! [`bytes!`] and [`bytesmin!`] take one integer literal — decimal, hexadecimal (`0x`), octal
//! (`0o`) or binary (`0b`), with `_` separators and any suffix (a type, which does not limit
//! the value, or any identifier) — and expand to an array of `u8`, most significant byte
//! first. The literal may be far wider than any integer type: a million digits work. Anything
//! else is an ordinary compile error pointing at the offending token (see [Errors](#errors)).
//!
//! ```toml
//! [dependencies]
//! morvane = "0.1"
//! ```
//!
//! ```
//! const KEY: [u8; 4] = morvane::bytes!(0xdead_beef);
//! assert_eq!(KEY, [0xde, 0xad, 0xbe, 0xef]);
//!
//! // 2^64, one past u64::MAX.
//! assert_eq!(morvane::bytes!(18446744073709551616), [1, 0, 0, 0, 0, 0, 0, 0, 0]);
//!
//! // Leading zero digits are kept by `bytes!` and dropped by `bytesmin!`.
//! assert_eq!(morvane::bytes!(0x0001), [0, 1]);
//! assert_eq!(morvane::bytesmin!(0x0001), [1]);
//! ```
//!
//! The expansion is an array of `u8` literals, so it goes wherever one does: in `const` and
//! `static` items, in patterns, in `no_std` crates.
//!
//! ```
//! use morvane::bytes;
//!
//! static MAGIC: [u8; 4] = bytes!(0x7f45_4c46);
//!
//! fn version(header: [u8; 2]) -> Option<u16> {
//!     match header {
//!         bytes!(0x0001) => Some(1),
//!         bytes!(0x0100) => Some(256),
//!         _ => None,
//!     }
//! }
//!
//! assert_eq!(&MAGIC, b"\x7fELF");
//! assert_eq!(version([1, 0]), Some(256));
//! assert_eq!(version([0, 2]), None);
//! ```
//!
//! # Building
//!
//! The macros' logic is C++17, which the build script compiles with the
//! [`cc`](https://docs.rs/cc) crate. Building needs Rust 1.65 or later and a C++17 compiler:
//! GCC 9, clang 9, Apple clang 11 or MSVC 19.14 (Visual Studio 2017 15.7), or newer. The
//! compiler is the one `cc` finds, from the most specific variable set: `CXX_<target>`,
//! `CXX_<target_with_underscores>`, `HOST_CXX`, `CXX` (a launcher may lead it, as in
//! `CXX="ccache c++"`), else the platform's usual compiler; likewise `CXXFLAGS` and `AR`.
//!
//! The core's own flags come after yours, so flags meant for your own code (sanitizers,
//! coverage, profiling, LTO, a relocation model in `RUSTFLAGS`) still give a proc macro that
//! the compiler loads; a standard
//! below C++17 in `CXXFLAGS` stops the build with one line that says what the core needs.
//! The proc macro links no C++ runtime library, whether the compiler brings libstdc++ or
//! libc++. It is tested on x86-64, i686 and s390x Linux, and its C++ is also built for
//! Windows (MSVC, mingw-w64) and macOS; elsewhere it is standard C++17, with a standard
//! fallback for each compiler-specific part.
//!
//! # Errors
//!
//! Every mistake is an ordinary compile error at the offending token, never a panic. These
//! are the messages, each with an example and what to write instead.
//!
//! **expected integer literal**: the input is not an integer literal but, say, a float, a
//! string, a name or an expression. The macros read the literal itself, so a constant's name
//! does not do: write the literal (`bytes!(1)`). A `macro_rules!` macro can pass a literal on
//! as `$value:literal`.
//!
//! ```compile_fail
//! let _ = morvane::bytes!(1.5);
//! //                      ^^^ expected integer literal
//! ```
//!
//! **unexpected end of input, expected integer literal**: the use is empty, and the error
//! points at all of it. Write the literal between the parentheses.
//!
//! ```compile_fail
//! let _ = morvane::bytes!();
//! //      ^^^^^^^^^^^^^^^^^ unexpected end of input, expected integer literal
//! ```
//!
//! **unexpected token**: something follows the literal; the error points at the first token
//! after it. One use takes one literal: write `bytes!(0x0102)` for the bytes 1, 2.
//!
//! ```compile_fail
//! let _ = morvane::bytes!(0x01, 0x02);
//! //                          ^ unexpected token
//! ```
//!
//! **negative values unsupported**: the literal has a minus sign; the error points at the
//! sign. A negative number's bytes depend on the width it is stored in, so write the two's
//! complement at that width: `bytes!(0xff)` for -1 in one byte, `bytes!(0xffff)` in two.
//!
//! ```compile_fail
//! let _ = morvane::bytes!(-1);
//! //                      ^ negative values unsupported
//! ```
//!
//! **leading zeros are not preserved or supported on integer literals in decimal form** (or
//! **in octal form**): [`bytes!`] takes its width from the digits of a hexadecimal or binary
//! literal only, so in decimal and octal form it refuses leading zeros, and a lone `0` too.
//! For zero bytes in front write hexadecimal or binary (`0x00` is one byte 0, `0x0007` the
//! bytes 0, 7); for the fewest bytes use [`bytesmin!`] (`bytesmin!(0)` is `[0]`).
//!
//! ```compile_fail
//! let _ = morvane::bytes!(0);
//! //                      ^ leading zeros are not preserved or supported on integer literals in decimal form
//! let _ = morvane::bytes!(0o017);
//! //                      ^^^^^ leading zeros are not preserved or supported on integer literals in octal form
//! ```
//!
//! **invalid base prefix for number literal**: the prefix is a capital letter. Rust reads
//! `0X1F` as the number 0 with the suffix `X1F` and refuses it, and so do the macros: write
//! the prefix in lower case, `0x1F` (likewise `0o` and `0b`).
//!
//! ```compile_fail
//! let _ = morvane::bytes!(0X1F);
//! //                      ^^^^ invalid base prefix for number literal
//! ```

#[path = "../host/bridge.rs"]
mod bridge;

use proc_macro::TokenStream;

/// Turns an integer literal of any size into an array of bytes, most significant first.
///
/// In hexadecimal and binary form the number of bytes follows from the number of digits
/// written, so leading zero digits come out as leading zero bytes: `0x0001` gives the bytes
/// 0, 1. Decimal and octal form refuse leading zeros (`0` itself included) and give the
/// fewest bytes that hold the value. Separators and a type suffix are ignored; the suffix
/// does not limit the value.
///
/// ```
/// use morvane::bytes;
///
/// assert_eq!(bytes!(1), [1]);
/// assert_eq!(bytes!(9), [9]);
/// assert_eq!(bytes!(0x0001), [0, 1]);
/// assert_eq!(bytes!(0b1_0000_0000), [1, 0]);
///
/// let wide = bytes!(0x8000000000000000000000000000000000000000000000000000000000000001);
/// assert_eq!(wide.len(), 32);
/// assert_eq!((wide[0], wide[31]), (0x80, 0x01));
///
/// let padded = bytes!(0x0000000012345678901234567890123456789012345678901234567890123456);
/// assert_eq!(padded.len(), 32);
/// assert_eq!(padded[..5], [0, 0, 0, 0, 0x12]);
/// ```
///
/// Leading zeros in decimal form are an error (see [the crate's errors](crate#errors));
/// [`bytesmin!`] accepts them.
///
/// ```compile_fail
/// let _ = morvane::bytes!(007);
/// //                      ^^^ leading zeros are not preserved or supported on integer literals in decimal form
/// ```
#[proc_macro]
pub fn bytes(input: TokenStream) -> TokenStream {
    bridge::expand(bridge::Macro::Bytes, input)
}

/// Turns an integer literal of any size into the fewest bytes that hold its value, most
/// significant first.
///
/// Leading zeros are dropped in every form, and zero is the single byte 0. To keep the
/// leading zero digits of a hexadecimal or binary literal as zero bytes, use [`bytes!`].
///
/// ```
/// use morvane::bytesmin;
///
/// assert_eq!(bytesmin!(1), [1]);
/// assert_eq!(bytesmin!(9), [9]);
/// assert_eq!(bytesmin!(0x0001), [1]);
/// assert_eq!(bytesmin!(0), [0]);
///
/// let wide = bytesmin!(0x8000000000000000000000000000000000000000000000000000000000000001);
/// assert_eq!(wide.len(), 32);
/// assert_eq!((wide[0], wide[31]), (0x80, 0x01));
///
/// let trimmed = bytesmin!(0x0000000012345678901234567890123456789012345678901234567890123456);
/// assert_eq!(trimmed.len(), 28);
/// assert_eq!(trimmed[0], 0x12);
/// ```
#[proc_macro]
pub fn bytesmin(input: TokenStream) -> TokenStream {
    bridge::expand(bridge::Macro::BytesMin, input)
}
