//! Builds the C++ core into a static library for the proc macro to link.
//!
//! The tools and flags come from the variables the `cc` crate reads, so whatever a user or a
//! cross-compilation image already sets for C++ applies here too. A proc macro is built for
//! the machine cargo runs on, so its build script always builds for the host:
//!
//! - the compiler is the first of `CXX_<target>`, `CXX_<target_with_underscores>`,
//!   `HOST_CXX` and `CXX` that is set, else `c++` (`clang++` on Apple and FreeBSD, `cl.exe`
//!   for MSVC); a launcher may lead it (`CXX="ccache c++"`);
//! - extra flags come from the first of `CXXFLAGS_<target>`, ..., `HOST_CXXFLAGS` and
//!   `CXXFLAGS` that is set, after this script's own, so they can override them;
//! - the archiver likewise from `AR_<target>`, ..., `AR`, else `ar` (`lib.exe` for MSVC).
//!
//! sources.txt lists the sources as fixed compilation units (see its header). The units do
//! not depend on the number of jobs, so every machine compiles the same code and a shared
//! compiler cache hits. The core is always optimised, each unit at its level: cargo builds
//! proc macros unoptimised by default, and expansion speed should not depend on the profile.
//!
//! A clean build compiles this script before anything else of the crate, unoptimised, so it
//! keeps off closure-heavy iterator chains, which measurably add to that.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{exit, Child, Command};

fn main() {
    let root = PathBuf::from(cargo_var("CARGO_MANIFEST_DIR"));
    let out = PathBuf::from(cargo_var("OUT_DIR"));
    // Equal to HOST for a proc macro, even when cargo cross-compiles.
    let target = cargo_var("TARGET");
    let jobs: usize = match cargo_var("NUM_JOBS").parse() {
        Ok(jobs) => jobs,
        Err(_) => fail("NUM_JOBS is not a number"),
    };
    // What the target is, as cfg(target_os = ...) and the like see it.
    let os = cargo_var("CARGO_CFG_TARGET_OS");
    let msvc = cargo_var("CARGO_CFG_TARGET_ENV") == "msvc";
    let apple = cargo_var("CARGO_CFG_TARGET_VENDOR") == "apple";

    let list = match fs::read_to_string(root.join("sources.txt")) {
        Ok(list) => list,
        Err(e) => fail(&format!("cannot read sources.txt: {}", e)),
    };
    let units = match parse_units(&list, &root) {
        Ok(units) => units,
        Err(message) => fail(&message),
    };
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=sources.txt");
    // The headers sit beside the sources; cargo watches a directory's whole tree.
    let mut dirs: Vec<&str> = Vec::new();
    for unit in &units {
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

    let default_cxx = if msvc {
        "cl.exe"
    } else if apple || os == "freebsd" {
        "clang++"
    } else {
        "c++"
    };
    let cxx = tool("CXX", &target, default_cxx);
    let cxxflags = flags("CXXFLAGS", &target);
    let ar = tool("AR", &target, if msvc { "lib.exe" } else { "ar" });
    let object_extension = if msvc { "obj" } else { "o" };
    // Without /MD or /MT cl.exe picks the static C runtime, which rustc's matches only with
    // crt-static.
    let mut crt = "/MD";
    for feature in text_of("CARGO_CFG_TARGET_FEATURE")
        .unwrap_or_default()
        .split(',')
    {
        if feature == "crt-static" {
            crt = "/MT";
        }
    }

    let mut objects = Vec::new();
    let mut running: Vec<(Child, String)> = Vec::new();
    let mut failed = Vec::new();
    for (k, unit) in units.iter().enumerate() {
        // The units come largest first, so the oldest is about the first to finish.
        if running.len() >= jobs.max(1) {
            let (child, sources) = running.remove(0);
            if let Some(failure) = failure(child, &sources, &cxx) {
                failed.push(failure);
                break;
            }
        }
        let name = format!("unit-{}", k);
        let mut sources = String::new();
        let mut text = String::new();
        for source in &unit.sources {
            if !sources.is_empty() {
                sources.push_str(", ");
            }
            sources.push_str(source);
            text.push_str(&format!("#include \"{}\"\n", source));
        }
        let source = if unit.sources.len() == 1 {
            root.join(&unit.sources[0])
        } else {
            let path = out.join(format!("{}.cpp", name));
            if let Err(e) = fs::write(&path, text) {
                fail(&format!("cannot write {}: {}", path.display(), e));
            }
            path
        };
        let object = out.join(format!("{}.{}", name, object_extension));

        // Without exceptions and RTTI the core needs no C++ runtime library, so the proc
        // macro links nothing but the C library, whichever runtime the compiler brings.
        let mut command = cxx.command();
        if msvc {
            command.arg("/nologo").arg("/std:c++20");
            command.arg(unit.level.msvc).arg(crt);
            command.arg("/EHs-c-").arg("/GR-");
            command.arg(joined("/I", &root));
            command.args(&cxxflags);
            command.arg("/c").arg(&source).arg(joined("/Fo", &object));
        } else {
            command.arg("-std=c++20").arg(unit.level.gnu);
            command.arg("-fno-exceptions").arg("-fno-rtti");
            // Code is position-independent on Windows anyway, and GCC says so for -fPIC.
            if os != "windows" {
                command.arg("-fPIC");
            }
            command.arg(joined("-I", &root));
            command.args(&cxxflags);
            command.arg("-c").arg(&source).arg("-o").arg(&object);
        }
        let child = match command.spawn() {
            Ok(child) => child,
            Err(e) => cxx.not_started("a C++20 compiler", &e),
        };
        running.push((child, sources));
        objects.push(object);
    }
    // Their messages go to the inherited stderr, which cargo shows when the build fails.
    for (child, sources) in running {
        if let Some(failure) = failure(child, &sources, &cxx) {
            failed.push(failure);
        }
    }
    if !failed.is_empty() {
        fail(&format!(
            "the C++ core did not compile, the compiler's messages are above: {}",
            failed.join("; ")
        ));
    }

    let archive = out.join(if msvc {
        "morvane_core.lib"
    } else {
        "libmorvane_core.a"
    });
    // `ar` adds to an existing archive; start afresh so that nothing stale stays in it.
    let _ = fs::remove_file(&archive);
    let mut command = ar.command();
    if msvc {
        command.arg("/nologo").arg(joined("/OUT:", &archive));
    } else {
        command.arg("crs").arg(&archive);
    }
    command.args(&objects);
    match command.status() {
        Ok(status) if status.success() => {}
        Ok(status) => fail(&format!("archiving the core: `{}` {}", ar.program, status)),
        Err(e) => ar.not_started("an archiver", &e),
    }

    println!("cargo:rustc-link-search=native={}", out.display());
    // For tests/compile_fail.rs, which links the core into proc macros of its own.
    println!("cargo:rustc-env=MORVANE_CORE_LIB_DIR={}", out.display());
    println!("cargo:rustc-link-lib=static=morvane_core");
}

/// A compilation unit: its sources, included into one file when there are several, compiled
/// at one optimisation level.
#[cfg_attr(test, derive(Debug, PartialEq))]
struct Unit {
    level: Level,
    sources: Vec<String>,
}

/// An optimisation level as sources.txt names it, with its MSVC equivalent.
#[derive(Clone, Copy)]
#[cfg_attr(test, derive(Debug, PartialEq))]
struct Level {
    gnu: &'static str,
    msvc: &'static str,
}

/// MSVC has no -Og; /O1 optimises as lightly as it goes.
const LEVELS: [Level; 4] = [
    Level {
        gnu: "-Og",
        msvc: "/O1",
    },
    Level {
        gnu: "-O1",
        msvc: "/O1",
    },
    Level {
        gnu: "-O2",
        msvc: "/O2",
    },
    Level {
        gnu: "-O3",
        msvc: "/O2",
    },
];

/// Reads sources.txt: `unit LEVEL` lines, each followed by the paths of its sources, one a
/// line, relative to `root`. Blank lines and lines starting with `#` are ignored.
fn parse_units(list: &str, root: &Path) -> Result<Vec<Unit>, String> {
    let mut units: Vec<Unit> = Vec::new();
    // Where the last unit began, to point at it if it stays empty.
    let mut header = String::new();
    for (i, line) in list.lines().enumerate() {
        let at = format!("sources.txt:{}", i + 1);
        let mut words = line.split_whitespace();
        let first = match words.next() {
            Some(word) if !word.starts_with('#') => word,
            _ => continue,
        };
        if first != "unit" {
            if let Some(extra) = words.next() {
                return Err(format!(
                    "{}: unexpected `{}` after a path; a line holds one path, and the level \
                     goes on the `unit` line above it",
                    at, extra
                ));
            }
            if !root.join(first).is_file() {
                return Err(format!("{}: `{}` is not a file", at, first));
            }
            match units.last_mut() {
                Some(unit) => unit.sources.push(first.to_string()),
                None => return Err(format!("{}: `{}` comes before any `unit` line", at, first)),
            }
            continue;
        }

        let word = match words.next() {
            Some(word) => word,
            None => return Err(format!("{}: `unit` needs a level, e.g. `unit -O2`", at)),
        };
        let mut level = None;
        for known in LEVELS {
            if known.gnu == word {
                level = Some(known);
            }
        }
        let level = match level {
            Some(level) => level,
            None => {
                return Err(format!(
                    "{}: unknown level `{}`; use -Og, -O1, -O2 or -O3",
                    at, word
                ))
            }
        };
        if let Some(extra) = words.next() {
            return Err(format!("{}: unexpected `{}` after the level", at, extra));
        }
        if let Some(unit) = units.last() {
            if unit.sources.is_empty() {
                return Err(format!("{}: the unit has no sources", header));
            }
        }
        units.push(Unit {
            level,
            sources: Vec::new(),
        });
        header = at;
    }
    match units.last() {
        None => Err(String::from("sources.txt names no sources")),
        Some(unit) if unit.sources.is_empty() => {
            Err(format!("{}: the unit has no sources", header))
        }
        Some(_) => Ok(units),
    }
}

/// A program named by a variable such as `CXX`: its first word, then any leading arguments,
/// as in `ccache c++`.
struct Tool {
    program: String,
    args: Vec<String>,
    /// The variables that name it, most specific first, for messages.
    vars: [String; 4],
    /// Where `program` came from, unless it is the default.
    from: Option<String>,
}

impl Tool {
    fn command(&self) -> Command {
        let mut command = Command::new(&self.program);
        command.args(&self.args);
        command
    }

    fn not_started(&self, what: &str, e: &std::io::Error) -> ! {
        let from = match &self.from {
            Some(var) => format!(" (from {})", var),
            None => String::new(),
        };
        fail(&format!(
            "morvane needs {}: could not run `{}`{}: {}; set {}, {}, {} or {} to one",
            what, self.program, from, e, self.vars[0], self.vars[1], self.vars[2], self.vars[3]
        ))
    }
}

/// `BASE_<target>`, `BASE_<target_with_underscores>`, `HOST_BASE`, `BASE`.
fn var_names(base: &str, target: &str) -> [String; 4] {
    [
        format!("{}_{}", base, target),
        format!("{}_{}", base, target.replace('-', "_")),
        format!("HOST_{}", base),
        base.to_string(),
    ]
}

/// The tool the first set, non-blank variable names, else `default`.
fn tool(base: &str, target: &str, default: &str) -> Tool {
    let vars = var_names(base, target);
    for var in &vars {
        let value = match env_var(var) {
            Some(value) => value,
            None => continue,
        };
        let mut words = value.split_whitespace();
        let program = match words.next() {
            Some(program) => program.to_string(),
            None => continue,
        };
        let mut args = Vec::new();
        for word in words {
            args.push(word.to_string());
        }
        let from = Some(var.clone());
        return Tool {
            program,
            args,
            vars,
            from,
        };
    }
    Tool {
        program: default.to_string(),
        args: Vec::new(),
        vars,
        from: None,
    }
}

/// The words of the first set variable; an empty one still wins over those after it.
fn flags(base: &str, target: &str) -> Vec<String> {
    let mut flags = Vec::new();
    for var in &var_names(base, target) {
        if let Some(value) = env_var(var) {
            for word in value.split_whitespace() {
                flags.push(word.to_string());
            }
            break;
        }
    }
    flags
}

/// Waits for a compiler of `sources`; says what failed, if it did.
fn failure(mut child: Child, sources: &str, cxx: &Tool) -> Option<String> {
    match child.wait() {
        Ok(status) if status.success() => None,
        Ok(status) => Some(format!("`{}` {} on {}", cxx.program, status, sources)),
        Err(e) => Some(format!(
            "cannot wait for `{}` on {}: {}",
            cxx.program, sources, e
        )),
    }
}

/// Reads a variable a user may set, and tells cargo to run this script again when it changes.
fn env_var(var: &str) -> Option<String> {
    println!("cargo:rerun-if-env-changed={}", var);
    text_of(var)
}

/// Reads a variable that cargo sets for every run of a build script, which needs no
/// declaring (as the `cc` crate leaves them out too).
fn cargo_var(var: &str) -> String {
    match text_of(var) {
        Some(value) => value,
        None => fail(&format!("{} is not set; is this running under cargo?", var)),
    }
}

/// A variable's value; one that is not text is a mistake, not something to skip.
fn text_of(var: &str) -> Option<String> {
    match env::var_os(var)?.into_string() {
        Ok(text) => Some(text),
        Err(value) => fail(&format!("{} is not valid UTF-8: {:?}", var, value)),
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

// Compiled by tests/build_script.rs, since cargo never builds a build script as a test.
#[cfg(test)]
mod tests {
    use super::*;

    fn root() -> &'static Path {
        Path::new(env!("CARGO_MANIFEST_DIR"))
    }

    #[test]
    fn units_keep_their_level_sources_and_order() {
        let list =
            "# a comment\n\n  unit -O2\nbig_unsigned/ntt.cpp\n\tbig_unsigned/multiply.cpp \n\
                    # between\nunit -Og\nbase/text.cpp\n";
        let o2 = LEVELS[2];
        let og = LEVELS[0];
        assert_eq!(
            parse_units(list, root()),
            Ok(vec![
                Unit {
                    level: o2,
                    sources: vec![
                        "big_unsigned/ntt.cpp".to_string(),
                        "big_unsigned/multiply.cpp".to_string()
                    ],
                },
                Unit {
                    level: og,
                    sources: vec!["base/text.cpp".to_string()],
                },
            ])
        );
    }

    #[test]
    fn malformed_lists_say_where_and_what() {
        let cases = [
            (
                "base/text.cpp\n",
                "sources.txt:1: `base/text.cpp` comes before any `unit` line",
            ),
            // A line of the format before units.
            (
                "unit -O2\nbase/text.cpp -O2\n",
                "sources.txt:2: unexpected `-O2` after a path",
            ),
            (
                "unit -O5\nbase/text.cpp\n",
                "sources.txt:1: unknown level `-O5`",
            ),
            (
                "unit\nbase/text.cpp\n",
                "sources.txt:1: `unit` needs a level",
            ),
            (
                "unit -O2 fast\n",
                "sources.txt:1: unexpected `fast` after the level",
            ),
            (
                "unit -O2\nunit -Og\nbase/text.cpp\n",
                "sources.txt:1: the unit has no sources",
            ),
            (
                "unit -O2\nbase/text.cpp\n\nunit -Og\n",
                "sources.txt:4: the unit has no sources",
            ),
            (
                "unit -O2\nbase/none.cpp\n",
                "sources.txt:2: `base/none.cpp` is not a file",
            ),
            ("# only this\n", "sources.txt names no sources"),
        ];
        for (list, expected) in cases {
            match parse_units(list, root()) {
                Ok(units) => panic!("{:?} gave {:?}", list, units),
                Err(message) => assert!(
                    message.starts_with(expected),
                    "{:?} gave {:?}, not {:?}",
                    list,
                    message,
                    expected
                ),
            }
        }
    }

    /// A source left out would be missing from the library only when the proc macro loads.
    #[test]
    fn sources_txt_names_every_source_once() {
        let list = fs::read_to_string(root().join("sources.txt")).unwrap();
        let mut listed = Vec::new();
        for unit in parse_units(&list, root()).unwrap() {
            listed.extend(unit.sources);
        }
        let mut found = Vec::new();
        for source in &listed {
            let dir = Path::new(source).parent().unwrap();
            for entry in fs::read_dir(root().join(dir)).unwrap() {
                let name = entry.unwrap().file_name().into_string().unwrap();
                let path = format!("{}/{}", dir.display(), name);
                if name.ends_with(".cpp") && !found.contains(&path) {
                    found.push(path);
                }
            }
        }
        found.sort();
        listed.sort();
        assert_eq!(listed, found);
    }
}
