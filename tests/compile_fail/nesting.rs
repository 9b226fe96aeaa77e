// Invisible groups nested deeper than `macro_rules!` ever nests them, as another proc
// macro may hand them over.
use invisible::invisible;

const DEEP: [u8; 2] = invisible!(1000, morvane::bytes, 0x0102);
const _: () = assert!(DEEP[0] == 1 && DEEP[1] == 2);

pub fn nesting() {
    let _ = invisible!(1000, morvane::bytesmin, -7);
    //~ ERROR 9:49-49 negative values unsupported
}
