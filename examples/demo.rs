//! Prints the bytes of a few literals: `cargo run --example demo`.

use morvane::{bytes, bytesmin};

fn main() {
    // A 256-bit key, written the way it is usually published.
    show(
        "key",
        &bytes!(0x000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f),
    );
    // Nine binary digits make two bytes; the leading zeros stay.
    show("mask", &bytes!(0b0_1111_0000));
    // 2^64, one past u64::MAX.
    show("2^64", &bytes!(18446744073709551616));
    show("zero", &bytesmin!(0));
}

fn show(name: &str, bytes: &[u8]) {
    let unit = if bytes.len() == 1 { "byte" } else { "bytes" };
    println!("{:<4} ({} {}): {:?}", name, bytes.len(), unit, bytes);
}
