//! Builds the C++ core into a static library that the proc-macro links.
//!
//! sources.txt is the one list of sources, shared with CMake. The core is always optimised:
//! cargo builds proc macros unoptimised by default, and expansion speed should not depend on
//! the profile.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{exit, Command};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::sync::Mutex;
use std::thread;

const CXX_DIRS: [&str; 6] = ["base", "host", "intake", "emit", "big_unsigned", "src"];

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    let out = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));

    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=sources.txt");
    for var in ["CXX", "CXXFLAGS", "AR"] {
        println!("cargo:rerun-if-env-changed={}", var);
    }
    let mut cxx_files = Vec::new();
    for dir in CXX_DIRS {
        collect_cxx_files(&root.join(dir), &mut cxx_files);
    }
    cxx_files.sort();
    for file in &cxx_files {
        println!("cargo:rerun-if-changed={}", file.display());
    }
    // Lets the compile-fail tests run the very compiler that built the crate.
    if let Some(rustc) = env::var_os("RUSTC") {
        println!("cargo:rustc-env=MORVANE_RUSTC={}", rustc.to_string_lossy());
    }

    let list = root.join("sources.txt");
    let list = fs::read_to_string(&list)
        .unwrap_or_else(|e| fail(&format!("cannot read {}: {}", list.display(), e)));
    let sources: Vec<&str> = list
        .lines()
        .map(str::trim)
        .filter(|line| !line.is_empty() && !line.starts_with('#'))
        .collect();

    let (cxx, cxx_args) = tool("CXX", "c++");
    let mut flags = cxx_args;
    flags.extend(["-std=c++20", "-O2", "-fPIC"].iter().map(|s| s.to_string()));
    flags.push(format!("-I{}", root.display()));
    if let Ok(extra) = env::var("CXXFLAGS") {
        flags.extend(extra.split_whitespace().map(str::to_string));
    }

    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse().ok())
        .or_else(|| thread::available_parallelism().ok().map(|n| n.get()))
        .unwrap_or(1)
        .clamp(1, sources.len().max(1));
    // Parsing the standard headers is most of what each file costs. With fewer jobs than
    // files, the files are compiled in as many groups as there are jobs, each group as one
    // unit that includes its files, so the headers are parsed once per job, not per file.
    let units: Vec<(String, PathBuf)> = if jobs == sources.len() {
        sources
            .iter()
            .map(|source| (source.to_string(), root.join(source)))
            .collect()
    } else {
        sources
            .chunks((sources.len() + jobs - 1) / jobs)
            .enumerate()
            .map(|(k, group)| {
                let unit = out.join(format!("unit-{}.cpp", k));
                let includes: String = group
                    .iter()
                    .map(|source| format!("#include \"{}\"\n", source))
                    .collect();
                fs::write(&unit, includes)
                    .unwrap_or_else(|e| fail(&format!("cannot write {}: {}", unit.display(), e)));
                (group.join(", "), unit)
            })
            .collect()
    };
    let objects: Vec<PathBuf> = (0..units.len())
        .map(|k| out.join(format!("unit-{}.o", k)))
        .collect();
    let next = AtomicUsize::new(0);
    let errors = Mutex::new(Vec::new());
    thread::scope(|scope| {
        for _ in 0..units.len() {
            scope.spawn(|| loop {
                let i = next.fetch_add(1, Ordering::Relaxed);
                if i >= units.len() {
                    break;
                }
                let (name, unit) = &units[i];
                let mut command = Command::new(&cxx);
                command.args(&flags).arg("-c").arg(unit);
                command.arg("-o").arg(&objects[i]);
                let error = match run(&mut command, &cxx, "a C++20 compiler", "CXX") {
                    Ok(()) => continue,
                    Err(Failure::NotStarted(e)) => e,
                    Err(Failure::Failed(e)) => format!("compiling {}: {}", name, e),
                };
                errors.lock().unwrap().push(error);
            });
        }
    });
    let mut errors = errors.into_inner().unwrap();
    // A compiler that cannot be started fails every job the same way: say it once.
    errors.sort();
    errors.dedup();
    if !errors.is_empty() {
        fail(&errors.join("\nerror: "));
    }

    let archive = out.join("libmorvane_core.a");
    // `ar` adds to an existing archive; start afresh so removed sources leave nothing behind.
    let _ = fs::remove_file(&archive);
    let (ar, ar_args) = tool("AR", "ar");
    let mut command = Command::new(&ar);
    command
        .args(&ar_args)
        .arg("crs")
        .arg(&archive)
        .args(&objects);
    match run(&mut command, &ar, "an archiver", "AR") {
        Ok(()) => {}
        Err(Failure::NotStarted(e)) => fail(&e),
        Err(Failure::Failed(e)) => fail(&format!("archiving the core: {}", e)),
    }

    println!("cargo:rustc-link-search=native={}", out.display());
    println!("cargo:rustc-link-lib=static=morvane_core");
    println!("cargo:rustc-link-lib=dylib=stdc++");
}

/// The program named by `var` (first word) and its leading arguments, else `default`.
fn tool(var: &str, default: &str) -> (String, Vec<String>) {
    let value = env::var(var).unwrap_or_default();
    let mut words = value.split_whitespace().map(str::to_string);
    match words.next() {
        Some(program) => (program, words.collect()),
        None => (default.to_string(), Vec::new()),
    }
}

enum Failure {
    NotStarted(String),
    Failed(String),
}

fn run(command: &mut Command, program: &str, what: &str, var: &str) -> Result<(), Failure> {
    let output = command.output().map_err(|e| {
        Failure::NotStarted(format!(
            "morvane needs {}: could not run `{}` (set {} to one): {}",
            what, program, var, e
        ))
    })?;
    if output.status.success() {
        return Ok(());
    }
    Err(Failure::Failed(format!(
        "`{}` failed ({})\n{}{}",
        program,
        output.status,
        String::from_utf8_lossy(&output.stdout),
        String::from_utf8_lossy(&output.stderr)
    )))
}

fn collect_cxx_files(dir: &Path, files: &mut Vec<PathBuf>) {
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(_) => return,
    };
    for entry in entries.flatten() {
        let path = entry.path();
        if path.is_dir() {
            collect_cxx_files(&path, files);
        } else if matches!(
            path.extension().and_then(|e| e.to_str()),
            Some("h" | "cpp" | "inc")
        ) {
            files.push(path);
        }
    }
}

fn fail(message: &str) -> ! {
    eprintln!("error: {}", message);
    exit(1);
}
