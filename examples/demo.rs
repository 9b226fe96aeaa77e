//! Prints the bytes of a few literals: `cargo run --example demo`.

use morvane::{bytes, bytesmin};

fn main() {
    // A 256-bit key, written the way it is usually published.
    let key = bytes!(0x000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f);
    // Nine binary digits make two bytes; the leading zeros stay.
    let mask = bytes!(0b0_1111_0000);
    // 2^64, one past u64::MAX.
    let big = bytes!(18446744073709551616);
    let zero = bytesmin!(0);

    println!("key  ({} bytes): {:?}", key.len(), key);
    println!("mask ({} bytes): {:?}", mask.len(), mask);
    println!("2^64 ({} bytes): {:?}", big.len(), big);
    println!("zero ({} bytes): {:?}", zero.len(), zero);
}
