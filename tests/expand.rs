//! Both macros through the compiler, in `const` and in `let` position.

use morvane::{bytes, bytesmin};

/// Expands each `macro!(input)` in a `const` and in a `let` and checks both against the
/// expected bytes.
macro_rules! check {
    ($($name:ident!($($input:tt)*) == $expected:expr;)*) => {$({
        const IN_CONST: &[u8] = &$name!($($input)*);
        let in_let = $name!($($input)*);
        let expected: &[u8] = &$expected;
        let what = stringify!($name!($($input)*));
        assert_eq!(IN_CONST, expected, "{} in a const", what);
        assert_eq!(&in_let[..], expected, "{} in a let", what);
        // Unconstrained, unsuffixed elements would be i32s of four bytes each.
        let size = std::mem::size_of_val(&$name!($($input)*));
        assert_eq!(size, expected.len(), "{} element type", what);
    })*};
}

#[test]
fn every_form() {
    check! {
        bytes!(1) == [1];
        bytes!(9) == [9];
        bytes!(255) == [255];
        bytes!(256) == [1, 0];
        bytes!(65_535) == [255, 255];
        bytes!(0x1) == [1];
        bytes!(0xabc) == [0x0a, 0xbc];
        bytes!(0xDeadBeef) == [0xde, 0xad, 0xbe, 0xef];
        bytes!(0o1) == [1];
        bytes!(0o777) == [1, 255];
        bytes!(0b1) == [1];
        bytes!(0b1010_1010) == [0xaa];
        bytes!(0b1_0000_0000) == [1, 0];
        bytesmin!(1) == [1];
        bytesmin!(0xabc) == [0x0a, 0xbc];
        bytesmin!(0o777) == [1, 255];
        bytesmin!(0b1010_1010) == [0xaa];
    }
}

#[test]
fn suffixes_and_separators_do_not_limit_the_value() {
    check! {
        bytes!(1u8) == [1];
        bytes!(300u16) == [1, 44];
        bytes!(1_000_000u32) == [0x0f, 0x42, 0x40];
        bytes!(0x00ff_u64) == [0, 255];
        bytes!(0b1__1i8) == [3];
        bytes!(0o7_7usize) == [63];
        bytes!(256u8) == [1, 0];
        bytes!(0x1_0000_0000_0000_0000_0000_0000_0000_0000u128) == [
            1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        ];
        bytesmin!(300u8) == [1, 44];
        bytesmin!(0x00_01_u16) == [1];
    }
}

#[test]
fn suffixes_that_are_no_uppercase_radix_prefix() {
    check! {
        bytes!(0x1F) == [0x1f];
        bytes!(5X) == [5];
        bytes!(12foo) == [12];
        bytesmin!(0Xz) == [0];
        bytesmin!(0B102) == [0];
        bytesmin!(0O8) == [0];
        bytesmin!(0_X1F) == [0];
    }
}

#[test]
fn leading_zero_digits() {
    check! {
        bytes!(0x0001) == [0, 1];
        bytes!(0x000) == [0, 0];
        bytes!(0x00) == [0];
        bytes!(0x0) == [0];
        bytes!(0b000000001) == [0, 1];
        bytes!(0b00000001) == [1];
        bytes!(0b0) == [0];
        bytesmin!(0) == [0];
        bytesmin!(00) == [0];
        bytesmin!(007) == [7];
        bytesmin!(0x0000) == [0];
        bytesmin!(0x0001) == [1];
        bytesmin!(0b000000001) == [1];
        bytesmin!(0o0) == [0];
        bytesmin!(0o017) == [15];
    }
}

#[test]
fn wider_than_any_integer_type() {
    check! {
        // 2^64
        bytes!(18446744073709551616) == [1, 0, 0, 0, 0, 0, 0, 0, 0];
        bytesmin!(18446744073709551616) == [1, 0, 0, 0, 0, 0, 0, 0, 0];
        // 10^99
        bytes!(1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000) == [
            1, 212, 42, 234, 40, 121, 242, 228, 77, 234, 90, 19, 174, 52, 101, 39, 123, 6, 116, 156,
            233, 12, 119, 120, 57, 231, 68, 4, 167, 232, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        ];
    }
    let mut wide = [0u8; 32];
    wide[0] = 0x80;
    wide[31] = 1;
    assert_eq!(
        bytes!(0x8000000000000000000000000000000000000000000000000000000000000001),
        wide
    );
    assert_eq!(
        bytesmin!(0x8000000000000000000000000000000000000000000000000000000000000001),
        wide
    );
    let mut padded = [0u8; 32];
    padded[4] = 0x80;
    padded[31] = 1;
    assert_eq!(
        bytes!(0x0000000080000000000000000000000000000000000000000000000000000001),
        padded
    );
    assert_eq!(
        bytesmin!(0x0000000080000000000000000000000000000000000000000000000000000001),
        padded[4..]
    );
}

#[test]
fn a_thousand_digits() {
    check! {
        bytes!(0xffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff) == [255; 500];
        bytes!(0b1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000) == {
            let mut two_to_the_999 = [0; 125];
            two_to_the_999[0] = 0x80;
            two_to_the_999
        };
    }
    // 10^999 = 5^999 * 2^999: 3319 bits, the lowest 999 of them zero, and 5^999 is odd.
    // The leading bytes come from an independent big-integer computation.
    let power_of_ten = bytes!(1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000);
    assert_eq!(power_of_ten.len(), 415);
    assert_eq!(power_of_ten[..4], [97, 107, 224, 202]);
    assert_eq!(power_of_ten[415 - 125], 0x80);
    assert!(power_of_ten[415 - 124..].iter().all(|&b| b == 0));
    assert_eq!(bytesmin!(1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000), power_of_ten);
}

macro_rules! expr_wrapper {
    ($name:ident, $e:expr) => {
        $name!($e)
    };
}

macro_rules! literal_wrapper {
    ($name:ident, $l:literal) => {
        $name!($l)
    };
}

macro_rules! twice_wrapped {
    ($name:ident, $l:literal) => {
        expr_wrapper!($name, $l)
    };
}

#[test]
fn through_macro_rules_fragments() {
    const IN_CONST: [u8; 2] = expr_wrapper!(bytes, 0x0001);
    assert_eq!(IN_CONST, [0, 1]);
    assert_eq!(expr_wrapper!(bytesmin, 0x0001), [1]);
    assert_eq!(literal_wrapper!(bytes, 0b000000001), [0, 1]);
    assert_eq!(literal_wrapper!(bytesmin, 300u8), [1, 44]);
    assert_eq!(
        twice_wrapped!(bytes, 18446744073709551616),
        [1, 0, 0, 0, 0, 0, 0, 0, 0]
    );
}

/// `before` and `after` with four empty invisible groups between them, as an empty `$v:vis`
/// fragment forwards: more trees than the core is given at first, so it asks for them all.
macro_rules! spliced {
    ($name:ident, $v:vis, [$($before:tt)*] $($after:tt)*) => {
        $name!($($before)* $v $v $v $v $($after)*)
    };
}

#[test]
fn behind_and_after_empty_invisible_groups() {
    check! {
        spliced!(bytes, , [] 0x0001) == [0, 1];
        spliced!(bytesmin, , [] 0x0001) == [1];
        spliced!(bytes, , [0x0001]) == [0, 1];
        spliced!(bytesmin, , [256]) == [1, 0];
    }
}
