// A failure inside the core reaches the compiler as a failed expansion with the core's
// text and prints nothing else; the next expansion works as usual.
use failing::fails;

pub fn panics() {
    let _ = fails!(1);
    //~ ERROR 6:13-21 proc macro panicked (message: unknown macro)
    let _ = morvane::bytes!(0x1) == [1];
    let _ = fails!();
    //~ ERROR 9:13-20 proc macro panicked (message: unknown macro)
    let _: [u8; 2] = morvane::bytesmin!(256);
}
