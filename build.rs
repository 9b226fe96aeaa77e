//! Builds the C++ core into a static library for the proc macro to link.
//!
//! Finding the compiler and the archiver, Visual Studio's environment, the target's flags
//! (`-arch` and the deployment target on Apple, `-m32`, `-fPIC`) and the user's `CXX`,
//! `CXXFLAGS` and `AR` in their usual order is the `cc` crate's work. What this script adds
//! is particular to the core:
//!
//! - sources.txt's fixed compilation units, each at its level, compiled in parallel. The
//!   level comes before the user's flags, so they can change it; the core is optimised even
//!   in a debug build, since cargo builds proc macros unoptimised in every profile.
//! - No exceptions, no RTTI, no C++ runtime linked: the core needs none of them.
//! - Nothing the user's flags ask for that the proc macro could not load with: it runs
//!   inside rustc, which is built with no sanitizer runtime, no profiler and no LTO plugin.
//!   Flags that undo those come after the user's, and flags that no later flag can undo are
//!   left out. Where the platform's linker allows, the archive is then linked on its own to
//!   prove that it needs nothing beyond the C library.
//! - A unit that leaves no object is an error, not a stale object from an earlier build.
//!
//! A clean build compiles this script before anything else of the crate, unoptimised, so it
//! keeps off closure-heavy iterator chains, which measurably add to that.

#[path = "units/sources.rs"]
mod sources;

use sources::{parse_units, Unit};
use std::env;
use std::ffi::{OsStr, OsString};
use std::fs;
use std::io::Write;
use std::path::{Path, PathBuf};
use std::process::{exit, Child, Command, Output, Stdio};

fn main() {
    let root = PathBuf::from(cargo_var("CARGO_MANIFEST_DIR"));
    let out = PathBuf::from(cargo_var("OUT_DIR"));
    // Equal to HOST for a proc macro, even when cargo cross-compiles.
    let target = cargo_var("TARGET");
    let jobs: usize = match cargo_var("NUM_JOBS").parse() {
        Ok(jobs) => jobs,
        Err(_) => fail("NUM_JOBS is not a number"),
    };

    let list = match fs::read_to_string(root.join("sources.txt")) {
        Ok(list) => list,
        Err(e) => fail(&format!("cannot read sources.txt: {}", e)),
    };
    let units = match parse_units(&list, &root) {
        Ok(units) => units,
        Err(message) => fail(&message),
    };
    watch_inputs(&units, &target);

    let mut base = cc::Build::new();
    base.cpp(true)
        .cpp_link_stdlib(None)
        .debug(false)
        .warnings(false)
        .extra_warnings(false)
        .include(&root);
    let family = match base.try_get_compiler() {
        Ok(compiler) => Family::of(&compiler),
        Err(e) => fail(&format!("morvane needs a C++17 compiler: {}", e)),
    };
    for flag in family.own_flags() {
        base.flag(flag);
    }

    let mut objects = Vec::new();
    let mut running: Vec<Compile> = Vec::new();
    let mut failed = Vec::new();
    for (k, unit) in units.iter().enumerate() {
        // The units come largest first, so the oldest is about the first to finish.
        if running.len() >= jobs.max(1) {
            if let Some(failure) = running.remove(0).finish() {
                failed.push(failure);
                break;
            }
        }
        let source = match unit.unity_file(k) {
            Some(file) => unity_source(&root, &file, unit),
            None => root.join(&unit.sources[0]),
        };
        let object = out.join(format!("unit-{}.{}", k + 1, family.object_extension()));
        let mut build = base.clone();
        build.opt_level_str(family.level(unit));
        let compiler = match build.try_get_compiler() {
            Ok(compiler) => compiler,
            Err(e) => fail(&format!("morvane needs a C++17 compiler: {}", e)),
        };
        running.push(Compile::start(
            &compiler, family, &source, &object, unit, &target,
        ));
        objects.push(object);
    }
    // Each unit's messages are shown whole as it finishes.
    for compile in running {
        if let Some(failure) = compile.finish() {
            failed.push(failure);
        }
    }
    if !failed.is_empty() {
        let texts: Vec<&str> = failed.iter().map(|f| f.text.as_str()).collect();
        let mut message = format!("the C++ core did not compile: {}", texts.join("; "));
        if failed.iter().any(|f| f.by_compiler) {
            message.push_str(
                ". The compiler's messages are above; the core needs C++17 and GCC 9, clang 9, \
                 Apple clang 11 or MSVC 19.14 or newer",
            );
        }
        fail(&message);
    }

    let mut archive = base.clone();
    for object in &objects {
        archive.object(object);
    }
    if let Err(e) = archive.try_compile("morvane_core") {
        fail(&format!("archiving the C++ core: {}", e));
    }
    if family != Family::Msvc && target_links_elf() {
        check_self_contained(&base, &out);
    }
    // For tests/compile_fail.rs, which links the core into proc macros of its own.
    println!("cargo:rustc-env=MORVANE_CORE_LIB_DIR={}", out.display());
}

/// The command-line style of the compiler, as cc tells it from the compiler's name.
#[derive(Clone, Copy, PartialEq)]
enum Family {
    Gnu,
    Clang,
    Msvc,
}

impl Family {
    fn of(compiler: &cc::Tool) -> Family {
        if compiler.is_like_msvc() {
            Family::Msvc
        } else if compiler.is_like_clang() {
            Family::Clang
        } else {
            Family::Gnu
        }
    }

    /// The flags that come after the user's, which they cannot take away.
    fn own_flags(self) -> Vec<&'static str> {
        // Each undoes what a user's flag meant for their own code would make the core need:
        // a sanitizer's or profiler's runtime, or an LTO plugin instead of machine code.
        // (-ftest-coverage alone writes notes files and needs nothing; clang 9 has no
        // -fno-test-coverage.)
        const GNU: &[&str] = &[
            "-fno-exceptions",
            "-fno-rtti",
            "-fno-lto",
            "-fno-sanitize=all",
            "-fno-profile-arcs",
            "-fno-profile-generate",
        ];
        const CLANG_ALSO: &[&str] = &["-fno-profile-instr-generate", "-fno-coverage-mapping"];
        const MSVC: &[&str] = &["/EHs-c-", "/GR-", "/GL-"];
        match self {
            Family::Gnu => GNU.to_vec(),
            Family::Clang => [GNU, CLANG_ALSO].concat(),
            Family::Msvc => MSVC.to_vec(),
        }
    }

    /// Whether a user's flag must be left out: the compiler adds what these ask for after
    /// every other flag, so nothing later turns it off.
    fn drops(self, flag: &OsStr) -> bool {
        let flag = flag.to_string_lossy();
        match self {
            Family::Gnu | Family::Clang => {
                flag == "--coverage" || flag == "-pg" || flag.starts_with("-finstrument-functions")
            }
            Family::Msvc => flag.starts_with("/fsanitize") || flag.starts_with("-fsanitize"),
        }
    }

    fn standard(self) -> &'static str {
        match self {
            Family::Msvc => "/std:c++17",
            _ => "-std=c++17",
        }
    }

    /// Whether `flag` chooses a language standard, which the user's own may do.
    fn is_standard(self, flag: &OsStr) -> bool {
        let flag = flag.to_string_lossy();
        flag.starts_with("-std=") || flag.starts_with("/std:") || flag.starts_with("-std:")
    }

    fn level(self, unit: &Unit) -> &'static str {
        match self {
            Family::Msvc => unit.level.msvc,
            _ => &unit.level.gnu[2..],
        }
    }

    fn object_extension(self) -> &'static str {
        match self {
            Family::Msvc => "obj",
            _ => "o",
        }
    }
}

/// One unit's compiler, running.
struct Compile {
    child: Child,
    object: PathBuf,
    sources: String,
    program: String,
}

impl Compile {
    fn start(
        compiler: &cc::Tool,
        family: Family,
        source: &Path,
        object: &Path,
        unit: &Unit,
        target: &str,
    ) -> Compile {
        let sources = unit.sources.join(", ");
        // An object left by an earlier build must not pass for this one's.
        if let Err(e) = fs::remove_file(object) {
            if e.kind() != std::io::ErrorKind::NotFound {
                fail(&format!("cannot remove {}: {}", object.display(), e));
            }
        }
        let mut command = filtered_command(compiler, family);
        if family == Family::Msvc {
            command.arg("/c").arg(source).arg(joined("/Fo", object));
        } else {
            command.arg("-c").arg(source).arg("-o").arg(object);
        }
        // Read whole at the end, so that the messages of units compiled at once do not
        // interleave (and cl.exe's, which go to stdout, do not reach cargo's reading of ours).
        command.stdout(Stdio::piped()).stderr(Stdio::piped());
        let program = compiler.path().display().to_string();
        let child = match command.spawn() {
            Ok(child) => child,
            Err(e) => fail(&format!(
                "morvane needs a C++17 compiler: could not run `{}`: {}; set CXX_{}, CXX_{}, \
                 HOST_CXX or CXX to one",
                program,
                e,
                target,
                target.replace('-', "_")
            )),
        };
        Compile {
            child,
            object: object.to_path_buf(),
            sources,
            program,
        }
    }

    /// Waits for the compiler; says what failed, if anything did.
    fn finish(self) -> Option<Failure> {
        let (text, by_compiler) = match self.child.wait_with_output() {
            Ok(output) if output.status.success() => {
                show(&output);
                if self.object.is_file() {
                    return None;
                }
                let text = format!(
                    "`{}` succeeded on {} but wrote no object (is a flag such as -fsyntax-only \
                     in CXXFLAGS?)",
                    self.program, self.sources
                );
                (text, false)
            }
            Ok(output) => {
                show(&output);
                let text = format!("`{}` {} on {}", self.program, output.status, self.sources);
                (text, true)
            }
            Err(e) => {
                let text = format!(
                    "cannot wait for `{}` on {}: {}",
                    self.program, self.sources, e
                );
                (text, false)
            }
        };
        Some(Failure { text, by_compiler })
    }
}

/// A compiler's messages, on our stderr, which cargo shows when the build fails.
fn show(output: &Output) {
    let mut stderr = std::io::stderr().lock();
    let _ = stderr.write_all(&output.stdout);
    let _ = stderr.write_all(&output.stderr);
}

/// A unit that did not build; `by_compiler` when the compiler itself reported an error.
struct Failure {
    text: String,
    by_compiler: bool,
}

/// The compiler's command as cc gives it, with the user's flags that `family` drops left out
/// and a language standard added unless the user chose one.
fn filtered_command(compiler: &cc::Tool, family: Family) -> Command {
    let given = compiler.to_command();
    let mut command = Command::new(given.get_program());
    let mut standard = false;
    for arg in given.get_args() {
        if !family.drops(arg) {
            standard |= family.is_standard(arg);
            command.arg(arg);
        }
    }
    for (key, value) in given.get_envs() {
        match value {
            Some(value) => command.env(key, value),
            None => command.env_remove(key),
        };
    }
    if !standard {
        command.arg(family.standard());
    }
    command
}

/// The file that includes a unit's sources, which must say what sources.txt says.
fn unity_source(root: &Path, file: &str, unit: &Unit) -> PathBuf {
    let path = root.join(file);
    match fs::read_to_string(&path) {
        Ok(text) if text == unit.unity_text() => path,
        _ => fail(&format!(
            "{} does not match sources.txt; run tools/write-units",
            file
        )),
    }
}

/// Tells cargo what to run this script again for: sources.txt, the folders of the sources
/// (the headers sit beside them; cargo watches a directory's whole tree) and the variables
/// cc reads.
fn watch_inputs(units: &[Unit], target: &str) {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=sources.txt");
    println!("cargo:rerun-if-changed=units");
    let mut dirs: Vec<&str> = Vec::new();
    for unit in units {
        for source in &unit.sources {
            // A source at the root is watched alone: the root holds target/.
            let dir = match source.rsplit_once('/') {
                Some((dir, _)) => dir,
                None => source.as_str(),
            };
            if !dirs.contains(&dir) {
                println!("cargo:rerun-if-changed={}", dir);
                dirs.push(dir);
            }
        }
    }
    let underscored = target.replace('-', "_");
    for var in ["CXX", "CXXFLAGS", "AR", "ARFLAGS", "CRATE_CC_NO_DEFAULTS"] {
        println!("cargo:rerun-if-env-changed={}_{}", var, target);
        println!("cargo:rerun-if-env-changed={}_{}", var, underscored);
        println!("cargo:rerun-if-env-changed=HOST_{}", var);
        println!("cargo:rerun-if-env-changed={}", var);
    }
}

/// Whether the proc macro is an ELF shared object, linked by a linker that can be told to
/// refuse undefined symbols.
fn target_links_elf() -> bool {
    let os = cargo_var("CARGO_CFG_TARGET_OS");
    os != "windows" && cargo_var("CARGO_CFG_TARGET_VENDOR") != "apple"
}

/// Links the archive alone into a shared object that may need only the C library and the
/// compiler's support library, so that anything else it needs fails this build, with the
/// symbols named, rather than the proc macro's loading later with "can't find crate".
fn check_self_contained(base: &cc::Build, out: &Path) {
    let compiler = match base.try_get_compiler() {
        Ok(compiler) => compiler,
        Err(e) => fail(&format!("morvane needs a C++17 compiler: {}", e)),
    };
    // Only the flags that choose the target: a user's flag such as -fprofile-generate makes
    // the driver link its runtime, whatever follows it.
    let linker = || {
        let mut command = Command::new(compiler.path());
        for arg in compiler.args() {
            let arg = arg.to_string_lossy();
            if arg.starts_with("-m")
                || arg.starts_with("--target=")
                || arg.starts_with("--sysroot=")
            {
                command.arg(&*arg);
            }
        }
        for (key, value) in compiler.env() {
            command.env(key, value);
        }
        command
    };
    let support = match linker().arg("-print-libgcc-file-name").output() {
        Ok(output) if output.status.success() => {
            String::from_utf8_lossy(&output.stdout).trim().to_string()
        }
        _ => return,
    };
    let shared = out.join("morvane_core_check.so");
    let mut command = linker();
    command
        .arg("-shared")
        .arg("-nodefaultlibs")
        .arg("-o")
        .arg(&shared)
        .arg("-Wl,--no-undefined")
        .arg("-Wl,--whole-archive")
        .arg(out.join("libmorvane_core.a"))
        .arg("-Wl,--no-whole-archive")
        .arg(&support)
        .arg("-lc")
        .stdout(Stdio::null());
    let output = match command.output() {
        Ok(output) => output,
        Err(_) => return,
    };
    let _ = fs::remove_file(&shared);
    if output.status.success() {
        return;
    }
    let text = String::from_utf8_lossy(&output.stderr);
    let mut symbols: Vec<&str> = Vec::new();
    for line in text.lines() {
        // "undefined reference to `__asan_report_load8'" from GNU ld and gold, "undefined
        // symbol: __asan_report_load8" from lld.
        let symbol = match line.split_once("undefined reference to `") {
            Some((_, rest)) => rest.trim_end_matches('\''),
            None => match line.split_once("undefined symbol: ") {
                Some((_, rest)) => rest.trim(),
                None => continue,
            },
        };
        if !symbols.contains(&symbol) {
            symbols.push(symbol);
        }
    }
    eprintln!("{}", text);
    if symbols.is_empty() {
        fail("the C++ core does not link on its own; the linker's messages are above")
    }
    symbols.truncate(8);
    fail(&format!(
        "the C++ core needs symbols that a proc macro cannot have: {}; a flag in CXXFLAGS \
         (or CXX, CXXFLAGS_<target>, HOST_CXXFLAGS) adds them: look for instrumentation such \
         as -fsanitize, -fprofile-*, -fcoverage-*, -finstrument-* or -pg",
        symbols.join(", ")
    ))
}

/// Reads a variable that cargo sets for every run of a build script.
fn cargo_var(var: &str) -> String {
    match env::var_os(var).map(OsString::into_string) {
        Some(Ok(value)) => value,
        Some(Err(value)) => fail(&format!("{} is not valid UTF-8: {:?}", var, value)),
        None => fail(&format!("{} is not set; is this running under cargo?", var)),
    }
}

fn fail(message: &str) -> ! {
    eprintln!("error: {}", message);
    exit(1)
}

fn joined(flag: &str, path: &Path) -> OsString {
    let mut arg = OsString::from(flag);
    arg.push(path);
    arg
}
