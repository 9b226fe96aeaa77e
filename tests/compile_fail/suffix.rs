// A suffix is any identifier, Unicode ones included, and never changes the value; columns
// count characters, not bytes.
use morvane::{bytes, bytesmin};

const _: () = assert!(matches!(bytes!(1é), [1]));
const _: () = assert!(matches!(bytesmin!(0x0001_ñ), [1]));
const _: () = assert!(matches!(bytes!(0x00ℕ), [0]));
const _: () = assert!(matches!(bytes!(0b1𝔘), [1]));
const _: () = assert!(matches!(bytes!(12中文), [12]));
const _: () = assert!(matches!(bytes!(0o17ε), [15]));
const _: () = assert!(matches!(bytes!(255_σ_2), [255]));
const _: () = assert!(matches!(bytes!(0xabcdéf), [0xab, 0xcd]));

pub fn suffixes() {
    let _ = bytes!(0é);
    //~ ERROR 15:20-21 leading zeros are not preserved or supported on integer literals in decimal form
    let _ = bytes!(1ü ü);
    //~ ERROR 17:23-23 unexpected token
    let _ = bytesmin!(-1ñ);
    //~ ERROR 19:23-23 negative values unsupported
    let _ = bytes!(1e5é);
    //~ ERROR 21:20-23 expected integer literal
}
