// Every error reads its own message at its own token in every edition, 2015 included, in
// which a path that starts with `::` names an item of the crate root.
//~ EDITIONS 2015 2018 2021 2024
extern crate morvane;

pub const NEGATIVE: [u8; 1] = morvane::bytes!(-1);
//~ ERROR 6:47-47 negative values unsupported
pub const ZEROS: [u8; 1] = morvane::bytes!(007);
//~ ERROR 8:44-46 leading zeros are not preserved or supported on integer literals in decimal form
pub const NOT_AN_INTEGER: [u8; 1] = morvane::bytesmin!(1.0);
//~ ERROR 10:56-58 expected integer literal
pub const STRAY: [u8; 1] = morvane::bytesmin!(1 2);
//~ ERROR 12:49-49 unexpected token
pub const EMPTY: [u8; 1] = morvane::bytes!();
//~ ERROR 14:28-44 unexpected end of input, expected integer literal
pub const FINE: [u8; 2] = morvane::bytes!(0x0001);
