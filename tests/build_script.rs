//! The tests of build.rs, which lives outside every crate that cargo tests.

#[path = "../build.rs"]
#[allow(dead_code)]
mod build_script;
