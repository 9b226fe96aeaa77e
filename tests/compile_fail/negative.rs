// A minus sign is refused at the sign itself, wherever the literal comes from.
use morvane::{bytes, bytesmin};

macro_rules! through_expr {
    ($e:expr) => {
        bytes!($e)
    };
}

macro_rules! through_literal {
    ($l:literal) => {
        bytesmin!($l)
    };
}

pub fn negative() {
    let _ = bytes!(-1);
    //~ ERROR 17:20-20 negative values unsupported
    let _ = bytesmin!(-0);
    //~ ERROR 19:23-23 negative values unsupported
    let _ = bytes!(-00);
    //~ ERROR 21:20-20 negative values unsupported
    let _ = through_expr!(-1);
    //~ ERROR 23:27-27 negative values unsupported
    let _ = through_literal!(-0x1);
    //~ ERROR 25:30-30 negative values unsupported
}
