//! The compilation units, the files of units/ that build.rs compiles: together they include
//! every source of the core exactly once. A source left out would be missing from the library
//! only when the proc macro loads.

use std::fs;
use std::path::Path;

/// The folders at the root whose C++ is not the core's, and the build's outputs.
const NOT_THE_CORE: [&str; 6] = ["tests", "fuzz", "bench", "units", "target", "build"];

/// What is wrong with the units of the tree at `root`, one line each.
fn problems(root: &Path) -> Vec<String> {
    let mut units = Vec::new();
    for entry in fs::read_dir(root.join("units")).unwrap() {
        let name = entry.unwrap().file_name().into_string().unwrap();
        // As build.rs takes them.
        if name.ends_with(".cpp") {
            units.push(format!("units/{name}"));
        }
    }
    units.sort();
    let mut included: Vec<(String, &str)> = Vec::new();
    let mut problems = Vec::new();
    for unit in &units {
        for line in fs::read_to_string(root.join(unit)).unwrap().lines() {
            let source = match line.trim().strip_prefix("#include \"") {
                Some(rest) => rest.trim_end_matches('"'),
                None => continue,
            };
            if !root.join(source).is_file() {
                problems.push(format!("{unit} includes {source}, which is not a file"));
            }
            included.push((source.to_string(), unit));
        }
    }
    let mut sources = Vec::new();
    core_files(root, "", "cpp", &mut sources);
    for source in sources {
        let mut units = Vec::new();
        for (included, unit) in &included {
            if *included == source {
                units.push(*unit);
            }
        }
        match units.len() {
            0 => problems.push(format!(
                "{source} is in no unit: add `#include \"{source}\"` to one file of units/"
            )),
            1 => {}
            _ => problems.push(format!("{source} is in more than one unit: {units:?}")),
        }
    }
    problems.sort();
    problems
}

/// Adds the files with `extension` in `dir` (relative to `root`) and below to `found`, but
/// for the folders of NOT_THE_CORE at the root, hidden folders and CMake's build trees,
/// which hold sources of CMake's own.
fn core_files(root: &Path, dir: &str, extension: &str, found: &mut Vec<String>) {
    if root.join(dir).join("CMakeCache.txt").exists() {
        return;
    }
    for entry in fs::read_dir(root.join(dir)).unwrap() {
        let entry = entry.unwrap();
        let name = entry.file_name().into_string().unwrap();
        let path = if dir.is_empty() {
            name.clone()
        } else {
            format!("{dir}/{name}")
        };
        if entry.file_type().unwrap().is_dir() {
            if !name.starts_with('.') && !NOT_THE_CORE.contains(&path.as_str()) {
                core_files(root, &path, extension, found);
            }
        } else if Path::new(&name)
            .extension()
            .map_or(false, |e| e.eq_ignore_ascii_case(extension))
        {
            found.push(path);
        }
    }
}

#[test]
fn units_include_every_source_once() {
    let problems = problems(Path::new(env!("CARGO_MANIFEST_DIR")));
    assert!(problems.is_empty(), "{}", problems.join("\n"));
}

/// base/config.h stops a compiler below the floor with one line only if it comes first,
/// whichever header a source includes first. host/bridge.h is C, which the floor refuses.
#[test]
fn every_header_includes_the_floor_first() {
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
    let mut headers = Vec::new();
    core_files(root, "", "h", &mut headers);
    let mut late = Vec::new();
    for header in headers {
        if header == "base/config.h" || header == "host/bridge.h" {
            continue;
        }
        let text = fs::read_to_string(root.join(&header)).unwrap();
        let first = text.lines().find(|line| line.starts_with("#include"));
        if first != Some("#include \"base/config.h\"") {
            late.push(header);
        }
    }
    assert!(late.is_empty(), "include base/config.h first: {late:?}");
}

/// The check itself, on a tree of its own: a source in a folder that no unit names yet is
/// found like any other.
#[test]
fn finds_sources_in_no_unit_or_in_two_and_includes_of_nothing() {
    let root = Path::new(env!("CARGO_TARGET_TMPDIR")).join("units-fixture");
    let _ = fs::remove_dir_all(&root);
    let files = [
        (
            "units/O2-a.cpp",
            "// the hot code\r\n#include \"a/one.cpp\"\r\n#include \"a/two.cpp\"\r\n",
        ),
        (
            "units/Og-b.cpp",
            "#include \"a/two.cpp\"\n#include \"gone/three.cpp\"\n",
        ),
        ("a/one.cpp", ""),
        ("a/two.cpp", ""),
        ("a/deeper/four.CPP", ""),
        ("new/five.cpp", ""),
        ("six.cpp", ""),
        ("tests/test.cpp", ""),
        ("bench/bench.cpp", ""),
        ("fuzz/fuzzer.cpp", ""),
        ("target/debug/out.cpp", ""),
        ("a/.hidden/seven.cpp", ""),
        ("a/cmake-build/CMakeCache.txt", ""),
        (
            "a/cmake-build/CMakeFiles/CompilerIdCXX/CMakeCXXCompilerId.cpp",
            "",
        ),
    ];
    for (path, text) in files {
        let path = root.join(path);
        fs::create_dir_all(path.parent().unwrap()).unwrap();
        fs::write(path, text).unwrap();
    }
    let expected = [
        "a/deeper/four.CPP is in no unit: add `#include \"a/deeper/four.CPP\"` to one file of units/",
        "a/two.cpp is in more than one unit: [\"units/O2-a.cpp\", \"units/Og-b.cpp\"]",
        "new/five.cpp is in no unit: add `#include \"new/five.cpp\"` to one file of units/",
        "six.cpp is in no unit: add `#include \"six.cpp\"` to one file of units/",
        "units/Og-b.cpp includes gone/three.cpp, which is not a file",
    ];
    assert_eq!(problems(&root), expected);
    fs::remove_dir_all(&root).unwrap();
}
