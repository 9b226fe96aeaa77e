// Input that is not one integer literal.
use morvane::bytes;

pub fn shapes() {
    let _ = bytes!();
    //~ ERROR 5:13-20 unexpected end of input, expected integer literal
    let _ = bytes!(true);
    //~ ERROR 7:20-23 expected integer literal
    let _ = bytes!("s");
    //~ ERROR 9:20-22 expected integer literal
    let _ = bytes!(1.0);
    //~ ERROR 11:20-22 expected integer literal
    let _ = bytes!(1e3);
    //~ ERROR 13:20-22 expected integer literal
    let _ = bytes!((5));
    //~ ERROR 15:20-20 expected integer literal
    let _ = bytes!(5 6);
    //~ ERROR 17:22-22 unexpected token
    let _ = bytes!(5, );
    //~ ERROR 19:21-21 unexpected token
    let _ = bytes!(5 (6));
    //~ ERROR 21:22-24 unexpected token
    let _ = bytes!(- x);
    //~ ERROR 23:20-20 expected integer literal
    let _ = bytes!(--1);
    //~ ERROR 25:20-20 expected integer literal
    let _ = morvane::bytesmin!(x);
    //~ ERROR 27:32-32 expected integer literal
}
