// rustc reads 0X1F as the literal 0 with the suffix X1F: both macros refuse it as rustc does,
// at the literal, before any other error about it.
use morvane::{bytes, bytesmin};

pub fn uppercase_prefixes() {
    let _ = bytes!(0X1F);
    //~ ERROR 6:20-23 invalid base prefix for number literal
    let _ = bytesmin!(0XFF_FF);
    //~ ERROR 8:23-29 invalid base prefix for number literal
    let _ = bytes!(0O17);
    //~ ERROR 10:20-23 invalid base prefix for number literal
    let _ = bytesmin!(0B101);
    //~ ERROR 12:23-27 invalid base prefix for number literal
    let _ = bytes!(0X1Fu8);
    //~ ERROR 14:20-25 invalid base prefix for number literal
    let _ = bytesmin!(-0X1F);
    //~ ERROR 16:24-27 invalid base prefix for number literal
    let _ = bytes!(0X1F, 5);
    //~ ERROR 18:20-23 invalid base prefix for number literal
}
