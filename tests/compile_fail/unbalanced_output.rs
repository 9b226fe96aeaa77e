// The crossing rebuilds an output that is whole trees and refuses, as a panic of the macro,
// one whose group runs past the end of the stream or of the group it stands in. A stand-in
// for the core makes these outputs (support/raw_output.rs); the core itself never does.
use raw_output::raw_output;

pub fn outputs() {
    let () = raw_output!(0);
    let ((), ()) = raw_output!(1);
    let () = raw_output!(2);
    let _ = raw_output!(3);
    //~ ERROR 10:13-26 proc macro panicked (message: unbalanced output group)
    let _ = raw_output!(4);
    //~ ERROR 12:13-26 proc macro panicked (message: unbalanced output group)
    let _ = raw_output!(5);
    //~ ERROR 14:13-26 proc macro panicked (message: unbalanced output group)
    let _ = raw_output!(6);
    //~ ERROR 16:13-26 proc macro panicked (message: unbalanced output group)
    let _ = raw_output!(7);
    //~ ERROR 18:13-26 proc macro panicked (message: unbalanced output group)
}
