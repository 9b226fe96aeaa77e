//! Builds the C++ core into a static library for the proc macro to link.
//!
//! Finding the compiler and the archiver, Visual Studio's environment, the target's flags
//! (`-arch` and the deployment target on Apple, `-m32`, SSE2 for i686 clang-cl) and the
//! user's `CXX`, `CXXFLAGS` and `AR` in their usual order is the `cc` crate's work, as every
//! cc from the oldest that Cargo.toml allows does it. What this script adds is particular to
//! the core:
//!
//! - The fixed compilation units, the files of units/, compiled in parallel, each at the
//!   level its name starts with. The level comes before the user's flags, so they can change
//!   it; the core is optimised even in a debug build, since cargo builds proc macros
//!   unoptimised in every profile.
//! - No exceptions, no RTTI, no C++ runtime linked: the core needs none of them.
//! - Nothing the user's flags ask for that the proc macro could not load with: it runs
//!   inside rustc, which is built with no sanitizer runtime, no profiler and no LTO plugin,
//!   and it is always a shared object, whatever relocation model the user's RUSTFLAGS pick.
//!   Flags that undo those come last on every command line, after the user's wherever cc
//!   puts them (its releases order them differently), and flags that no later flag can undo
//!   are left out. Where the platform's linker allows, the objects are then linked on their
//!   own, as rustc will link the archive, to prove that they hold the core's machine code
//!   and need nothing beyond the C library.
//! - A unit that leaves no object is an error, not a stale object from an earlier build.
//!
//! A clean build compiles this script before anything else of the crate, unoptimised, and
//! runs it before compiling the crate, so: no closure-heavy iterator chains, the next unit
//! started as soon as any finishes, and the archive made in one run of the archiver, beside
//! the check.

// let-else needs Rust 1.65, and the crate's own code builds on 1.63.
#![allow(clippy::manual_let_else)]

use std::env;
use std::ffi::{OsStr, OsString};
use std::fs;
use std::io::Write;
use std::path::{Path, PathBuf};
use std::process::{exit, Child, Command, ExitStatus, Output, Stdio};
use std::thread;
use std::time::Duration;

fn main() {
    let root = PathBuf::from(cargo_var("CARGO_MANIFEST_DIR"));
    let out = PathBuf::from(cargo_var("OUT_DIR"));
    // Equal to HOST for a proc macro, even when cargo cross-compiles.
    let target = cargo_var("TARGET");
    let jobs: usize = match cargo_var("NUM_JOBS").parse() {
        Ok(jobs) => jobs,
        Err(_) => fail("NUM_JOBS is not a number"),
    };

    let units = read_units(&root);
    watch_inputs(&units, &target);

    let mut base = cc::Build::new();
    base.cpp(true)
        .cpp_link_stdlib(None)
        .debug(false)
        .warnings(false)
        .extra_warnings(false)
        .include(&root);
    let compiler = match base.try_get_compiler() {
        Ok(compiler) => compiler,
        Err(e) => fail(&format!("morvane needs a C++17 compiler: {e}")),
    };
    let family = Family::of(&compiler);
    let objects = compile_units(&mut base, family, &units, &root, &out, &target, jobs);
    // The check links the objects themselves, so it runs beside the archiver.
    let archiving = Archiving::start(&base, &compiler, family, &objects, &out);
    if family != Family::Msvc && target_links_elf() {
        check_self_contained(&compiler, family, &objects, &out);
    }
    archiving.finish(&base, &objects);
    println!("cargo:rustc-link-lib=static=morvane_core");
    println!("cargo:rustc-link-search=native={}", out.display());
    // For tests/compile_fail.rs, which links the core into proc macros of its own.
    println!("cargo:rustc-env=MORVANE_CORE_LIB_DIR={}", out.display());
}

/// Compiles every unit, up to `jobs` at a time, each to its own object, and returns the
/// objects; fails the build, with the compilers' messages, if any unit did not compile.
fn compile_units(
    base: &mut cc::Build,
    family: Family,
    units: &[Unit],
    root: &Path,
    out: &Path,
    target: &str,
    jobs: usize,
) -> Vec<PathBuf> {
    let windows = cargo_var("CARGO_CFG_TARGET_OS") == "windows";
    // cc's compiler at each level, asked for once: each asking reads the environment again.
    let mut compilers: Vec<(&str, cc::Tool)> = Vec::new();
    let mut objects = Vec::new();
    let mut running: Vec<(usize, Compile)> = Vec::new();
    // Each unit's failure in the unit's place, to be told in the units' order whichever
    // finished first.
    let mut failures: Vec<Option<Failure>> = Vec::new();
    let mut failed = false;
    loop {
        if running.len() < jobs.max(1) && objects.len() < units.len() && !failed {
            let k = objects.len();
            let unit = &units[k];
            let mut at = compilers.len();
            for (i, (level, _)) in compilers.iter().enumerate() {
                if *level == unit.level {
                    at = i;
                }
            }
            if at == compilers.len() {
                // The level changes nothing else that base is used for: the archiver.
                base.opt_level_str(family.level(unit.level));
                match base.try_get_compiler() {
                    Ok(compiler) => compilers.push((unit.level, compiler)),
                    Err(e) => fail(&format!("morvane needs a C++17 compiler: {e}")),
                }
            }
            let compiler = &compilers[at].1;
            let source = root.join(&unit.file);
            let object = out.join(format!("unit-{}.{}", k + 1, family.object_extension()));
            let command = unit_command(compiler, family, windows);
            let compile = Compile::start(command, compiler, family, &source, &object, unit, target);
            running.push((k, compile));
            objects.push(object);
            failures.push(None);
            continue;
        }
        if running.is_empty() {
            break;
        }
        // The next unit starts as soon as any one finishes, and each unit's messages are
        // shown whole as it finishes.
        let mut ended = None;
        for (i, (_, compile)) in running.iter_mut().enumerate() {
            match compile.child.try_wait() {
                Ok(None) => {}
                Ok(Some(status)) => ended = Some((i, Ok(status))),
                Err(e) => ended = Some((i, Err(e))),
            }
            if ended.is_some() {
                break;
            }
        }
        match ended {
            Some((i, status)) => {
                let (k, compile) = running.remove(i);
                failures[k] = compile.finish(status);
                failed |= failures[k].is_some();
            }
            None => thread::sleep(Duration::from_millis(2)),
        }
    }
    if !failed {
        return objects;
    }
    let mut texts = Vec::new();
    let mut by_compiler = false;
    for failure in failures.into_iter().flatten() {
        by_compiler |= failure.by_compiler;
        texts.push(failure.text);
    }
    let mut message = format!("the C++ core did not compile: {}", texts.join("; "));
    if by_compiler {
        message.push_str(
            ". The compiler's messages are above; the core needs C++17 and GCC 9, clang 9, \
             Apple clang 11 or MSVC 19.14 or newer",
        );
    }
    fail(&message)
}

/// cc's archiver, running once to make `libmorvane_core.a` (`morvane_core.lib` for MSVC's
/// linker): cc's own archiving runs ar twice, the second time only to add the symbol index,
/// and GNU ar loads every installed LTO plugin on each run.
struct Archiving {
    child: Child,
    program: String,
    archive: PathBuf,
    lib_style: bool,
}

impl Archiving {
    fn start(
        base: &cc::Build,
        compiler: &cc::Tool,
        family: Family,
        objects: &[PathBuf],
        out: &Path,
    ) -> Archiving {
        let mut command = archiver(base);
        let program = command.get_program().to_string_lossy().into_owned();
        // lib.exe and llvm-lib take MSVC's options; llvm-ar, chosen through AR, takes ar's.
        let lib_style = cargo_var("CARGO_CFG_TARGET_ENV") == "msvc" && !program.contains("llvm-ar");
        let archive = if lib_style {
            out.join("morvane_core.lib")
        } else {
            out.join("libmorvane_core.a")
        };
        // Both add to an archive that exists: it must hold only this build's objects.
        if let Err(e) = fs::remove_file(&archive) {
            if e.kind() != std::io::ErrorKind::NotFound {
                fail(&format!("cannot remove {}: {}", archive.display(), e));
            }
        }
        if lib_style {
            command.arg("-nologo").arg(joined("-out:", &archive));
        } else {
            if family == Family::Gnu {
                if let Some(plugin) = gcc_lto_plugin(compiler, &program) {
                    command.arg("--plugin").arg(plugin);
                }
            }
            // D zeroes the members' dates and ids, so that the same objects give the same
            // archive; an ar without D (Apple's, which reads ZERO_AR_DATE instead) or without
            // --plugin runs again without them in finish.
            command.env("ZERO_AR_DATE", "1").arg("crsD").arg(&archive);
        }
        command
            .args(objects)
            .stdout(Stdio::piped())
            .stderr(Stdio::piped());
        let child = match command.spawn() {
            Ok(child) => child,
            Err(e) => fail(&format!(
                "archiving the C++ core: could not run `{program}`: {e}"
            )),
        };
        Archiving {
            child,
            program,
            archive,
            lib_style,
        }
    }

    /// Waits for the archiver; fails the build, with its messages, if it failed.
    fn finish(self, base: &cc::Build, objects: &[PathBuf]) {
        let mut output = match self.child.wait_with_output() {
            Ok(output) => output,
            Err(e) => fail(&format!(
                "archiving the C++ core: cannot wait for `{}`: {e}",
                self.program
            )),
        };
        if !output.status.success() && !self.lib_style {
            let _ = fs::remove_file(&self.archive);
            let mut command = archiver(base);
            command
                .env("ZERO_AR_DATE", "1")
                .arg("crs")
                .arg(&self.archive);
            output = match command.args(objects).output() {
                Ok(output) => output,
                Err(e) => fail(&format!(
                    "archiving the C++ core: could not run `{}`: {e}",
                    self.program
                )),
            };
        }
        if !output.status.success() {
            show(&output);
            fail(&format!(
                "archiving the C++ core: `{}` {}",
                self.program, output.status
            ));
        }
    }
}

/// GCC's LTO plugin, to name to GNU ar as gcc-ar does: told of none, GNU ar loads every
/// plugin in its bfd-plugins folder on each run, and each LLVM's `LLVMgold` brings all of that
/// LLVM, which takes longer to load than the archive takes to make. The objects, built with
/// -fno-lto, need no plugin at all. None for another archiver, or when
/// the compiler has no plugin to name.
fn gcc_lto_plugin(compiler: &cc::Tool, program: &str) -> Option<String> {
    let name = Path::new(program).file_name()?.to_string_lossy();
    let gnu_ar = name == "ar" || (name.ends_with("-ar") && !name.ends_with("gcc-ar"));
    if !gnu_ar || name.contains("llvm") || cargo_var("CARGO_CFG_TARGET_VENDOR") == "apple" {
        return None;
    }
    let output = target_linker(compiler)
        .arg("-print-file-name=liblto_plugin.so")
        .output()
        .ok()?;
    // A compiler that has no such file prints the name alone.
    let plugin = String::from_utf8_lossy(&output.stdout).trim().to_string();
    if output.status.success() && Path::new(&plugin).is_absolute() {
        Some(plugin)
    } else {
        None
    }
}

/// cc's archiver, with the user's ARFLAGS.
fn archiver(base: &cc::Build) -> Command {
    match base.try_get_archiver() {
        Ok(command) => command,
        Err(e) => fail(&format!("archiving the C++ core: {e}")),
    }
}

/// The command-line style of the compiler, as cc tells it from what the compiler says.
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
    fn add_own_flags(self, command: &mut Command) {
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
        ];
        const CLANG_ALSO: &[&str] = &["-fno-coverage-mapping"];
        const MSVC: &[&str] = &["/EHs-c-", "/GR-", "/GL-"];
        match self {
            Family::Gnu => command.args(GNU),
            Family::Clang => command.args(GNU).args(CLANG_ALSO),
            Family::Msvc => command.args(MSVC),
        };
    }

    /// Whether a user's flag must be left out: the compiler adds what these ask for after
    /// every other flag, so nothing later turns it off; or, for the profilers', the flag
    /// that would turn it off makes compiler caches such as sccache refuse every unit.
    fn drops(self, flag: &OsStr) -> bool {
        let flag = flag.to_string_lossy();
        match self {
            Family::Gnu | Family::Clang => {
                flag == "--coverage"
                    || flag == "-pg"
                    || flag.starts_with("-finstrument-functions")
                    || flag.starts_with("-fprofile-generate")
                    || flag.starts_with("-fprofile-instr-generate")
            }
            Family::Msvc => flag.starts_with("/fsanitize") || flag.starts_with("-fsanitize"),
        }
    }

    /// Whether `flag` asks cl.exe to write debug information to a program database.
    fn writes_program_database(self, flag: &OsStr) -> bool {
        let flag = flag.to_string_lossy();
        self == Family::Msvc && matches!(&*flag, "/Zi" | "-Zi" | "/ZI" | "-ZI")
    }

    fn standard(self) -> &'static str {
        match self {
            Family::Msvc => "/std:c++17",
            _ => "-std=c++17",
        }
    }

    /// A unit's level as cc takes it: MSVC has no -Og, and /O1 optimises as lightly as it
    /// goes.
    fn level(self, level: &'static str) -> &'static str {
        match self {
            Family::Msvc if level == "2" || level == "3" => "2",
            Family::Msvc => "1",
            _ => level,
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
    messages: PathBuf,
    sources: String,
    program: String,
}

impl Compile {
    fn start(
        mut command: Command,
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
        if family == Family::Msvc {
            command.arg("/c").arg(source).arg(joined("/Fo", object));
        } else {
            command.arg("-c").arg(source).arg("-o").arg(object);
        }
        // Into a file, read whole at the end, so that the messages of units compiled at once
        // do not interleave (and cl.exe's, which go to stdout, do not reach cargo's reading
        // of ours); a pipe would stop a compiler with more to say than it holds.
        let messages = object.with_extension("messages");
        let file = match fs::File::create(&messages) {
            Ok(file) => file,
            Err(e) => fail(&format!("cannot write {}: {}", messages.display(), e)),
        };
        match file.try_clone() {
            Ok(copy) => command.stdout(copy).stderr(file),
            Err(e) => fail(&format!("cannot write {}: {}", messages.display(), e)),
        };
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
            messages,
            sources,
            program,
        }
    }

    /// Shows the compiler's messages, given how it ended; says what failed, if anything did.
    fn finish(self, status: std::io::Result<ExitStatus>) -> Option<Failure> {
        if let Ok(text) = fs::read(&self.messages) {
            let _ = std::io::stderr().write_all(&text);
        }
        let (text, by_compiler) = match status {
            Ok(status) if status.success() => {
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
            Ok(status) => {
                let text = format!("`{}` {} on {}", self.program, status, self.sources);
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

/// A unit's compiler command: cc's, with the user's flags that `family` drops left out, a
/// language standard added unless the user chose one, and our own flags last.
fn unit_command(compiler: &cc::Tool, family: Family, windows: bool) -> Command {
    let given = compiler.to_command();
    let mut command = Command::new(given.get_program());
    let mut standard = false;
    let mut program_database = false;
    for arg in given.get_args() {
        if !family.drops(arg) {
            standard |= is_standard(arg);
            program_database |= family.writes_program_database(arg);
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
    family.add_own_flags(&mut command);
    // A proc macro is a shared object: position-independent code even when the user's
    // RUSTFLAGS pick another relocation model, which cc passes on as -fPIE or -fno-pic.
    if family != Family::Msvc && !windows {
        command.arg("-fPIC");
    }
    // The units compile at once, and cl.exe's processes share one .pdb only through
    // mspdbsrv, which /FS asks for.
    if program_database {
        command.arg("/FS");
    }
    command
}

/// Whether `flag` chooses a language standard, which the user's own may do.
fn is_standard(flag: &OsStr) -> bool {
    let flag = flag.to_string_lossy();
    flag.starts_with("-std=") || flag.starts_with("/std:") || flag.starts_with("-std:")
}

/// A file of units/, whose `#include "path"` lines name its sources, relative to the root,
/// and whose name starts with its level (`O2-limbs.cpp`). They are in the repository rather
/// than written into `OUT_DIR`, so that every project compiles the same paths and a shared
/// compiler cache hits.
struct Unit {
    file: String,
    /// As cc takes it for GCC and clang: `g`, `1`, `2` or `3`.
    level: &'static str,
    sources: Vec<String>,
}

/// The units, sorted by name: in the same order on every machine.
fn read_units(root: &Path) -> Vec<Unit> {
    let entries = match fs::read_dir(root.join("units")) {
        Ok(entries) => entries,
        Err(e) => fail(&format!("cannot read units/: {e}")),
    };
    let mut names = Vec::new();
    for entry in entries {
        let name = match entry {
            Ok(entry) => entry.file_name().to_string_lossy().into_owned(),
            Err(e) => fail(&format!("cannot read units/: {e}")),
        };
        if Path::new(&name).extension() == Some(OsStr::new("cpp")) {
            names.push(name);
        }
    }
    names.sort();
    let mut units = Vec::new();
    for name in names {
        units.push(read_unit(root, &name));
    }
    units
}

fn read_unit(root: &Path, name: &str) -> Unit {
    let file = format!("units/{name}");
    let level = match name.get(..3) {
        Some("Og-") => "g",
        Some("O1-") => "1",
        Some("O2-") => "2",
        Some("O3-") => "3",
        _ => fail(&format!(
            "{file}: a unit's name starts with its level: Og-, O1-, O2- or O3-"
        )),
    };
    let text = match fs::read_to_string(root.join(&file)) {
        Ok(text) => text,
        Err(e) => fail(&format!("cannot read {file}: {e}")),
    };
    let mut sources = Vec::new();
    // lines() takes a \r before each \n too: a checkout may have CRLF line endings.
    for (i, line) in text.lines().enumerate() {
        let line = line.trim();
        if line.is_empty() || line.starts_with("//") {
            continue;
        }
        let rest = line.strip_prefix("#include \"").unwrap_or("");
        match rest.strip_suffix('"') {
            Some(source) => sources.push(source.to_string()),
            None => fail(&format!(
                "{file}:{}: a unit holds only `#include \"path\"` lines",
                i + 1
            )),
        }
    }
    Unit {
        file,
        level,
        sources,
    }
}

/// Tells cargo what to run this script again for: units/, the folders of the sources (the
/// headers sit beside them; cargo watches a directory's whole tree) and the variables cc
/// reads.
fn watch_inputs(units: &[Unit], target: &str) {
    println!("cargo:rerun-if-changed=build.rs");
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
                println!("cargo:rerun-if-changed={dir}");
                dirs.push(dir);
            }
        }
    }
    let underscored = target.replace('-', "_");
    for var in ["CXX", "CXXFLAGS", "AR", "ARFLAGS", "CRATE_CC_NO_DEFAULTS"] {
        println!("cargo:rerun-if-env-changed={var}_{target}");
        println!("cargo:rerun-if-env-changed={var}_{underscored}");
        println!("cargo:rerun-if-env-changed=HOST_{var}");
        println!("cargo:rerun-if-env-changed={var}");
    }
}

/// Whether the proc macro is an ELF shared object, linked by a linker that can be told to
/// refuse undefined symbols.
fn target_links_elf() -> bool {
    let os = cargo_var("CARGO_CFG_TARGET_OS");
    os != "windows" && cargo_var("CARGO_CFG_TARGET_VENDOR") != "apple"
}

/// Links the core's objects alone into a shared object that may need only the C library and the
/// compiler's support library, as rustc links the proc macro: with no LTO plugin, and with
/// a reference to `morvane_expand`, the one symbol the Rust side calls. So a core without
/// machine code, or one that needs what a proc macro cannot have, fails this build with the
/// symbols named, rather than the proc macro's loading later with "can't find crate". The
/// check fails the build only for that finding: when the check itself cannot run, or the
/// link fails for another reason, it warns and the build goes on.
fn check_self_contained(compiler: &cc::Tool, family: Family, objects: &[PathBuf], out: &Path) {
    let program = compiler.path().display().to_string();
    let support = match target_linker(compiler)
        .arg("-print-libgcc-file-name")
        .output()
    {
        Ok(output) if output.status.success() => {
            String::from_utf8_lossy(&output.stdout).trim().to_string()
        }
        Ok(output) => {
            return skip_check(&format!(
                "`{program} -print-libgcc-file-name` {}",
                output.status
            ))
        }
        Err(e) => return skip_check(&format!("cannot run `{program}`: {e}")),
    };
    let reference = out.join("morvane_core_check.cpp");
    let text =
        "extern \"C\" void morvane_expand();\nvoid (*morvane_core_check)() = morvane_expand;\n";
    if let Err(e) = fs::write(&reference, text) {
        return skip_check(&format!("cannot write {}: {e}", reference.display()));
    }
    let shared = out.join("morvane_core_check.so");
    let mut command = target_linker(compiler);
    command
        .args(["-fPIC", "-fno-lto", "-shared", "-nodefaultlibs", "-o"])
        .arg(&shared)
        .arg(&reference)
        .arg("-Wl,--no-undefined")
        .args(objects)
        .arg(&support)
        .arg("-lc")
        .stdout(Stdio::null());
    // GCC's driver otherwise reads LTO objects through its linker plugin, which rustc's
    // link does not load.
    if family == Family::Gnu {
        command.arg("-fno-use-linker-plugin");
    }
    let output = match command.output() {
        Ok(output) => output,
        Err(e) => return skip_check(&format!("cannot run `{program}`: {e}")),
    };
    let _ = fs::remove_file(&shared);
    if !output.status.success() {
        report_link_failure(&output);
    }
}

/// The compiler as a linker driver, with only the flags that choose the target: a user's
/// flag such as -fprofile-generate makes the driver link its runtime, whatever follows it.
fn target_linker(compiler: &cc::Tool) -> Command {
    let mut command = Command::new(compiler.path());
    for arg in compiler.args() {
        let arg = arg.to_string_lossy();
        if arg.starts_with("-m") || arg.starts_with("--target=") || arg.starts_with("--sysroot=") {
            command.arg(&*arg);
        }
    }
    for (key, value) in compiler.env() {
        command.env(key, value);
    }
    command
}

fn skip_check(what: &str) {
    println!("cargo:warning=the check that the C++ core links on its own was skipped: {what}");
}

/// Fails the build for missing symbols, which the check exists to find; warns for any other
/// failure of its link.
fn report_link_failure(output: &Output) {
    let text = String::from_utf8_lossy(&output.stderr);
    let symbols = undefined_symbols(&text);
    eprintln!("{text}");
    if symbols.is_empty() {
        let first = text.lines().find(|line| !line.trim().is_empty());
        return skip_check(&format!(
            "linking it failed for a reason other than a missing symbol ({}): {}",
            output.status,
            first.unwrap_or("no message")
        ));
    }
    if symbols.contains(&"morvane_expand") {
        fail(
            "the C++ core's objects define no morvane_expand, which the proc macro calls: \
             they hold no machine code, as when -flto or a like flag reaches the compiler \
             after the flags that undo it (through CXX or a compiler wrapper)",
        )
    }
    fail(&format!(
        "the C++ core needs symbols that a proc macro cannot have: {}; a flag in CXXFLAGS \
         (or CXX, CXXFLAGS_<target>, HOST_CXXFLAGS) adds them: look for instrumentation such \
         as -fsanitize, -fprofile-*, -fcoverage-*, -finstrument-* or -pg",
        symbols.join(", ")
    ))
}

/// The symbols that a linker's messages call undefined, at most eight.
fn undefined_symbols(text: &str) -> Vec<&str> {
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
        if !symbols.contains(&symbol) && symbols.len() < 8 {
            symbols.push(symbol);
        }
    }
    symbols
}

/// Reads a variable that cargo sets for every run of a build script.
fn cargo_var(var: &str) -> String {
    match env::var_os(var).map(OsString::into_string) {
        Some(Ok(value)) => value,
        Some(Err(value)) => fail(&format!("{var} is not valid UTF-8: {value:?}")),
        None => fail(&format!("{var} is not set; is this running under cargo?")),
    }
}

fn fail(message: &str) -> ! {
    eprintln!("error: {message}");
    exit(1)
}

fn joined(flag: &str, path: &Path) -> OsString {
    let mut arg = OsString::from(flag);
    arg.push(path);
    arg
}
