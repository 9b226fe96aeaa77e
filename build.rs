//! Builds the C++ core into a static library that the proc-macro links.
//!
//! sources.txt is the one list of sources, shared with CMake. The core is always optimised:
//! cargo builds proc macros unoptimised by default, and expansion speed should not depend on
//! the profile. The files that sources.txt marks -O2 (the conversions' inner loops) get it:
//! their loops run 1.3-1.7 times faster than at -O1. The rest is glue, compiled at -Og:
//! 40% cheaper to compile than -O1, for under 1% more instructions in a type-check.
//!
//! A clean build compiles this script before anything else of the crate, unoptimised, and
//! each std generic, iterator adapter, closure and collection it uses is compiled here
//! again. So it sticks to plain loops over strings and paths, and keeps the compilers as
//! parallel processes rather than threads. Their messages go straight to the inherited
//! stderr, which cargo shows when the build fails.

use std::env;
use std::fmt::Display;
use std::fs;
use std::io::{self, Write};
use std::path::{Path, PathBuf};
use std::process::{exit, Command};

const CXX_DIRS: [&str; 6] = ["base", "host", "intake", "emit", "big_unsigned", "src"];

/// The optimisation levels, indexed by `level_of`.
const LEVELS: [&str; 2] = ["-Og", "-O2"];

/// A line of sources.txt is a path, then optionally "-O2".
fn level_of(line: &str) -> usize {
    let mut words = line;
    next_word(&mut words);
    if next_word(&mut words) == Some("-O2") {
        1
    } else {
        0
    }
}

fn path_of(line: &str) -> &str {
    let mut words = line;
    next_word(&mut words).unwrap_or("")
}

/// What every compiler of the core is given.
struct Build<'a> {
    root: &'a Path,
    out: &'a Path,
    /// The rest of sources.txt is read afresh for each unit, which saves a collection.
    list: &'a str,
    /// `$CXX`, whose first word is the program and the rest its leading arguments.
    cxx: &'a str,
    cxxflags: &'a str,
    /// The number of sources at each level.
    sources: [usize; 2],
    /// The units to compile at each level: one per source, or with fewer jobs than sources
    /// about one per job, each including a run of consecutive sources of its level.
    units: [usize; 2],
}

fn main() {
    let root = PathBuf::from(env_os("CARGO_MANIFEST_DIR"));
    let out = PathBuf::from(env_os("OUT_DIR"));

    let mut say = String::from(
        "cargo:rerun-if-changed=build.rs\n\
         cargo:rerun-if-changed=sources.txt\n\
         cargo:rerun-if-env-changed=CXX\n\
         cargo:rerun-if-env-changed=CXXFLAGS\n\
         cargo:rerun-if-env-changed=AR\n",
    );
    let mut d = 0;
    while d < CXX_DIRS.len() {
        list_cxx_files(&root.join(CXX_DIRS[d]), &mut say);
        d += 1;
    }
    // Lets the compile-fail tests run the very compiler that built the crate.
    if let Some(rustc) = env::var_os("RUSTC") {
        say.push_str("cargo:rustc-env=MORVANE_RUSTC=");
        say.push_str(&rustc.to_string_lossy());
        say.push('\n');
    }
    print(&say);

    let list_path = root.join("sources.txt");
    let list = match fs::read_to_string(&list_path) {
        Ok(list) => list,
        Err(e) => fail(&with_path("cannot read ", &list_path, ": "), &e),
    };
    let mut sources = [0, 0];
    let mut rest = list.as_str();
    while let Some(source) = next_source(&mut rest) {
        sources[level_of(source)] += 1;
    }
    let total = sources[0] + sources[1];
    // Cargo always sets NUM_JOBS for build scripts.
    let jobs = number(&env_text("NUM_JOBS"));
    let cxx = env_text("CXX");
    let cxxflags = env_text("CXXFLAGS");
    // With fewer jobs than files, each job compiles one unit that includes its share of the
    // files, so the headers and templates they share are compiled once per job rather than
    // once per file. Neighbours in sources.txt share the most, so each unit takes a run of
    // them: measured, that beats dealing the files out in turn. A unit holds one level, so
    // each level with sources gets at least one; the jobs are shared out by file count.
    let units = if jobs >= total {
        sources
    } else {
        let high = if sources[1] == 0 {
            0
        } else {
            ((jobs * sources[1] + total - 1) / total).clamp(1, sources[1])
        };
        let low = if sources[0] == 0 {
            0
        } else {
            jobs.saturating_sub(high).max(1)
        };
        [low, high]
    };
    let build = Build {
        root: &root,
        out: &out,
        list: &list,
        cxx: &cxx,
        cxxflags: &cxxflags,
        sources,
        units,
    };
    if !compile(&build, units[0] + units[1]) {
        fail(
            "the C++ core did not compile; the compiler's messages are above",
            &"",
        );
    }

    let archive = out.join("libmorvane_core.a");
    // `ar` adds to an existing archive; start afresh so removed sources leave nothing behind.
    let _ = fs::remove_file(&archive);
    let ar_var = env_text("AR");
    let mut ar_args = ar_var.as_str();
    let ar = next_word(&mut ar_args).unwrap_or("ar");
    let mut command = Command::new(ar);
    add_words(&mut command, ar_args);
    command.arg("crs").arg(archive.as_path());
    let mut k = 0;
    while k < build.units[0] + build.units[1] {
        command.arg(out.join(unit_name(k, ".o").as_str()).as_path());
        k += 1;
    }
    match command.status() {
        Ok(status) if status.success() => {}
        Ok(status) => {
            let mut text = String::from("archiving the core: `");
            text.push_str(ar);
            text.push_str("` failed: ");
            fail(&text, &status);
        }
        Err(e) => not_started(ar, "an archiver", "AR", &e),
    }

    let mut say = with_path("cargo:rustc-link-search=native=", &out, "\n");
    say.push_str(
        "cargo:rustc-link-lib=static=morvane_core\n",
    );
    print(&say);
}

/// Starts the compilers of the units below `end`, from the last, then waits for them all
/// from the first; the recursion holds the running compilers. Says whether they all
/// succeeded.
fn compile(build: &Build, end: usize) -> bool {
    if end == 0 {
        return true;
    }
    let k = end - 1;
    // Unit k is the j-th of its level.
    let (level, j) = if k < build.units[0] {
        (0, k)
    } else {
        (1, k - build.units[0])
    };
    let (sources, units) = (build.sources[level], build.units[level]);
    let (first, end) = (j * sources / units, (j + 1) * sources / units);
    let mut rest = build.list;
    let mut i = 0;
    let mut names = String::new();
    let mut includes = String::new();
    while let Some(line) = next_source(&mut rest) {
        if level_of(line) != level {
            continue;
        }
        let source = path_of(line);
        if first <= i && i < end {
            if !names.is_empty() {
                names.push_str(", ");
            }
            names.push_str(source);
            includes.push_str("#include \"");
            includes.push_str(source);
            includes.push_str("\"\n");
        }
        i += 1;
    }
    let unit = if end - first > 1 {
        let unit = build.out.join(unit_name(k, ".cpp").as_str());
        if let Err(e) = fs::write(&unit, includes) {
            fail(&with_path("cannot write ", &unit, ": "), &e);
        }
        unit
    } else {
        build.root.join(names.as_str())
    };

    let mut cxx_args = build.cxx;
    let cxx = next_word(&mut cxx_args).unwrap_or("c++");
    let mut command = Command::new(cxx);
    add_words(&mut command, cxx_args);
    // Without exceptions and RTTI the core needs no C++ runtime library, so nothing but
    // the C library is linked, whichever C++ runtime the compiler would bring.
    command.arg("-std=c++20").arg(LEVELS[level]).arg("-fPIC");
    command.arg("-fno-exceptions").arg("-fno-rtti");
    command.arg(with_path("-I", build.root, "").as_str());
    add_words(&mut command, build.cxxflags);
    command.arg("-c").arg(unit.as_path()).arg("-o");
    command.arg(build.out.join(unit_name(k, ".o").as_str()).as_path());
    let mut child = match command.spawn() {
        Ok(child) => child,
        Err(e) => not_started(cxx, "a C++20 compiler", "CXX", &e),
    };

    let others = compile(build, k);
    let mut text = String::from("compiling ");
    text.push_str(&names);
    text.push_str(": `");
    text.push_str(cxx);
    match child.wait() {
        Ok(status) if status.success() => return others,
        Ok(status) => {
            text.push_str("` failed: ");
            report(&text, &status);
        }
        Err(e) => {
            text.push_str("` could not be waited for: ");
            report(&text, &e);
        }
    }
    false
}

/// Takes the next source named in the rest of sources.txt, past blank lines and comments.
fn next_source<'a>(rest: &mut &'a str) -> Option<&'a str> {
    while !rest.is_empty() {
        let bytes = rest.as_bytes();
        let mut end = 0;
        while end < bytes.len() && bytes[end] != b'\n' {
            end += 1;
        }
        let (line, next) = rest.split_at(end);
        *rest = if next.is_empty() {
            next
        } else {
            next.split_at(1).1
        };
        let line = trim(line);
        if !line.is_empty() && line.as_bytes()[0] != b'#' {
            return Some(line);
        }
    }
    None
}

/// Takes the next word of `rest`, as a shell splits an unquoted variable.
fn next_word<'a>(rest: &mut &'a str) -> Option<&'a str> {
    let text = trim(rest);
    let bytes = text.as_bytes();
    let mut end = 0;
    while end < bytes.len() && !is_space(bytes[end]) {
        end += 1;
    }
    let (word, next) = text.split_at(end);
    *rest = next;
    if word.is_empty() {
        None
    } else {
        Some(word)
    }
}

fn add_words(command: &mut Command, mut words: &str) {
    while let Some(word) = next_word(&mut words) {
        command.arg(word);
    }
}

fn trim(text: &str) -> &str {
    let bytes = text.as_bytes();
    let (mut start, mut end) = (0, bytes.len());
    while start < end && is_space(bytes[start]) {
        start += 1;
    }
    while end > start && is_space(bytes[end - 1]) {
        end -= 1;
    }
    text.split_at(end).0.split_at(start).1
}

fn is_space(b: u8) -> bool {
    b == b' ' || b == b'\t' || b == b'\n' || b == b'\r' || b == b'\x0c'
}

/// The decimal number `text`, or 0.
fn number(text: &str) -> usize {
    let bytes = text.as_bytes();
    let mut n: usize = 0;
    let mut i = 0;
    while i < bytes.len() {
        if bytes[i] < b'0' || bytes[i] > b'9' || n > usize::MAX / 10 - 1 {
            return 0;
        }
        n = n * 10 + (bytes[i] - b'0') as usize;
        i += 1;
    }
    n
}

fn unit_name(k: usize, extension: &str) -> String {
    let mut digits = [0u8; 20];
    let (mut n, mut i) = (k, digits.len());
    loop {
        i -= 1;
        digits[i] = b'0' + (n % 10) as u8;
        n /= 10;
        if n == 0 {
            break;
        }
    }
    let mut name = String::from("unit-");
    while i < digits.len() {
        name.push(digits[i] as char);
        i += 1;
    }
    name.push_str(extension);
    name
}

fn list_cxx_files(dir: &Path, say: &mut String) {
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(_) => return,
    };
    for entry in entries {
        let path = match entry {
            Ok(entry) => entry.path(),
            Err(_) => continue,
        };
        if path.is_dir() {
            list_cxx_files(&path, say);
            continue;
        }
        let extension = match path.extension() {
            Some(extension) => extension.to_str(),
            None => None,
        };
        let cxx = match extension {
            Some(extension) => matches!(extension.as_bytes(), b"h" | b"cpp" | b"inc"),
            None => false,
        };
        if cxx {
            say.push_str("cargo:rerun-if-changed=");
            say.push_str(&path.to_string_lossy());
            say.push('\n');
        }
    }
}

fn env_os(var: &str) -> std::ffi::OsString {
    match env::var_os(var) {
        Some(value) => value,
        None => fail(var, &" is not set"),
    }
}

/// The variable's value if it is set and is text, else nothing.
fn env_text(var: &str) -> String {
    if let Some(value) = env::var_os(var) {
        if let Ok(text) = value.into_string() {
            return text;
        }
    }
    String::new()
}

fn with_path(before: &str, path: &Path, after: &str) -> String {
    let mut text = String::from(before);
    text.push_str(&path.to_string_lossy());
    text.push_str(after);
    text
}

fn print(text: &str) {
    if let Err(e) = io::stdout().write_all(text.as_bytes()) {
        fail("cannot write to cargo: ", &e);
    }
}

fn not_started(program: &str, what: &str, var: &str, e: &io::Error) -> ! {
    let mut text = String::from("morvane needs ");
    text.push_str(what);
    text.push_str(": could not run `");
    text.push_str(program);
    text.push_str("` (set ");
    text.push_str(var);
    text.push_str(" to one): ");
    fail(&text, e)
}

fn report(message: &str, detail: &dyn Display) {
    eprintln!("error: {}{}", message, detail);
}

fn fail(message: &str, detail: &dyn Display) -> ! {
    report(message, detail);
    exit(1);
}
