//! The tests of units/sources.rs, build.rs's reader of sources.txt, which lives outside every
//! crate that cargo tests.

#[path = "../units/sources.rs"]
#[allow(dead_code)]
mod sources;
