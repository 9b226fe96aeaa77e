// Decimal and octal literals cannot say how many bytes they want, so `bytes!` refuses
// leading zeros in them, a lone zero included.
use morvane::bytes;

pub fn leading_zeros() {
    let _ = bytes!(0);
    //~ ERROR 6:20-20 leading zeros are not preserved or supported on integer literals in decimal form
    let _ = bytes!(010);
    //~ ERROR 8:20-22 leading zeros are not preserved or supported on integer literals in decimal form
    let _ = bytes!(0u8);
    //~ ERROR 10:20-22 leading zeros are not preserved or supported on integer literals in decimal form
    let _ = bytes!(0_x1);
    //~ ERROR 12:20-23 leading zeros are not preserved or supported on integer literals in decimal form
    let _ = bytes!(0o0);
    //~ ERROR 14:20-22 leading zeros are not preserved or supported on integer literals in octal form
    let _ = bytes!(0o010);
    //~ ERROR 16:20-24 leading zeros are not preserved or supported on integer literals in octal form
}
