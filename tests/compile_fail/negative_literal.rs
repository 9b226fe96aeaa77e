// A literal token whose own text begins with '-', as another proc macro may make one, is
// refused at that literal's span.
use negated::negated;

pub fn negative_literals() {
    let _ = negated!(morvane::bytes, 5);
    //~ ERROR 6:38-38 negative values unsupported
    let _ = negated!(morvane::bytesmin, 0x10u8);
    //~ ERROR 8:41-46 negative values unsupported
    let _ = negated!(morvane::bytes, 0);
    //~ ERROR 10:38-38 negative values unsupported
    let _ = negated!(morvane::bytesmin, 0X1F);
    //~ ERROR 12:41-44 invalid base prefix for number literal
}
