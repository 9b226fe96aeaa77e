//! Compiles every fixture in `tests/compile_fail/` with rustc and checks its errors.
//!
//! A fixture states each error it must produce on a line of its own:
//!
//! ```text
//! //~ ERROR 7:21-22 negative values unsupported
//! ```
//!
//! that is the primary span's line, first and last column (1-based, inclusive; a span over
//! several lines is written `7:21-8:3`) and the exact message. The errors rustc reports must
//! be exactly these, none missing and none extra; warnings do not count.
//!
//! A fixture is compiled in edition 2021, or once in each edition that a line
//! `//~ EDITIONS 2015 2018 2021 2024` names and the rustc under test knows. A line
//! `//~ ANY COLUMN` leaves the columns unchecked: lines and messages must still match.
//!
//! Besides the files in `tests/compile_fail/`, the fixtures too large to keep in the repository
//! are written out here (see support/generated.rs), and one of suffixes from newer Unicode
//! that holds those the rustc under test lexes (see `newer_unicode_suffixes`); so are the errors
//! that the crate's documentation and README show (see support/documented.rs). Each
//! compilation must finish within `TIME_LIMIT` and exit as rustc does for errors, or for none:
//! never crash or hang.
//!
//! The fixtures are compiled against a copy of the proc macro built here, from the crate's
//! own sources and the C++ core that build.rs archived for this very test, in the directory
//! build.rs names in `MORVANE_CORE_LIB_DIR`. Cargo's own artifact cannot be told apart
//! reliably: the deps directory holds one build of the crate per way it was needed (as a
//! root, as a dependency, per toolchain), all named libmorvane-<hash>, and nothing says which
//! one this test belongs to. The rustc is `$RUSTC` if set (tools/test-rust sets it for each toolchain), else the one
//! beside the cargo running the test, else `rustc`: a proc macro loads only into the rustc
//! that built it, and that must be the toolchain under test.

#[path = "support/documented.rs"]
mod documented;
#[path = "support/generated.rs"]
mod generated;
#[path = "support/json.rs"]
mod json;

use json::Json;

use std::env;
use std::env::consts::{DLL_PREFIX, DLL_SUFFIX, EXE_SUFFIX};
use std::ffi::OsString;
use std::fmt::{self, Write};
use std::fs::{self, File};
use std::num::NonZeroUsize;
use std::path::{Path, PathBuf};
use std::process::{self, Command, Stdio};
use std::sync::atomic::{AtomicUsize, Ordering};
use std::thread;
use std::time::{Duration, Instant};

const ROOT: &str = env!("CARGO_MANIFEST_DIR");

/// Far more than any fixture takes, the million-digit ones included: only a hang gets near.
const TIME_LIMIT: Duration = Duration::from_secs(60);

#[test]
fn fixtures_fail_with_exactly_their_errors() {
    let work =
        Path::new(env!("CARGO_TARGET_TMPDIR")).join(format!("compile_fail-{}", process::id()));
    fs::create_dir_all(&work).unwrap();
    let morvane = work.join(format!("{DLL_PREFIX}morvane{DLL_SUFFIX}"));
    let invisible = work.join(format!("{DLL_PREFIX}invisible{DLL_SUFFIX}"));
    let failing = work.join(format!("{DLL_PREFIX}failing{DLL_SUFFIX}"));
    let negated = work.join(format!("{DLL_PREFIX}negated{DLL_SUFFIX}"));
    let raw_output = work.join(format!("{DLL_PREFIX}raw_output{DLL_SUFFIX}"));
    let rustc = &rustc();
    let link_core = &core_link_args();
    thread::scope(|scope| {
        scope.spawn(|| build_proc_macro(rustc, "morvane", "src/lib.rs", &morvane, link_core));
        scope.spawn(|| {
            let source = "tests/support/failing.rs";
            build_proc_macro(rustc, "failing", source, &failing, link_core);
        });
        scope.spawn(|| {
            let source = "tests/support/invisible.rs";
            build_proc_macro(rustc, "invisible", source, &invisible, &[]);
        });
        scope.spawn(|| {
            let source = "tests/support/negated.rs";
            build_proc_macro(rustc, "negated", source, &negated, &[]);
        });
        scope.spawn(|| {
            let source = "tests/support/raw_output.rs";
            build_proc_macro(rustc, "raw_output", source, &raw_output, &[]);
        });
    });

    let mut fixtures: Vec<PathBuf> = fs::read_dir(Path::new(ROOT).join("tests/compile_fail"))
        .unwrap()
        .map(|entry| entry.unwrap().path())
        .filter(|path| path.extension().map_or(false, |e| e == "rs"))
        .collect();
    fixtures.sort();
    assert!(!fixtures.is_empty(), "no fixtures found");
    let generated = work.join("generated");
    fs::create_dir_all(&generated).unwrap();
    for (name, source) in generated::fixtures() {
        let path = generated.join(format!("{name}.rs"));
        assert!(
            !fixtures.iter().any(|f| f.file_stem() == path.file_stem()),
            "{name} is generated and committed"
        );
        fs::write(&path, source).unwrap();
        fixtures.push(path);
    }
    let newer = generated.join("newer_unicode_suffixes.rs");
    fs::write(&newer, newer_unicode_suffixes(rustc, &generated)).unwrap();
    fixtures.push(newer);
    let documented = work.join("documented");
    fs::create_dir_all(&documented).unwrap();
    for (name, source) in documented::fixtures(Path::new(ROOT)) {
        let path = documented.join(format!("{name}.rs"));
        fs::write(&path, source).unwrap();
        fixtures.push(path);
    }
    let known = known_editions(rustc);
    let mut jobs = Vec::new();
    for fixture in &fixtures {
        let fixture = fixture.as_path();
        let named = named_editions(&fs::read_to_string(fixture).unwrap());
        if named.is_empty() {
            jobs.push(Job {
                fixture,
                edition: "2021",
                named: false,
            });
        }
        for edition in named.into_iter().filter(|e| known.contains(e)) {
            jobs.push(Job {
                fixture,
                edition,
                named: true,
            });
        }
    }

    // As many rustc at a time as there are processors: the million-digit fixtures take
    // a few hundred megabytes and seconds each, and all at once they would strain a small
    // machine towards the time limit.
    let workers = thread::available_parallelism().map_or(1, NonZeroUsize::get);
    let (work, libraries, next) = (
        &work,
        &[&morvane, &invisible, &failing, &negated, &raw_output],
        &AtomicUsize::new(0),
    );
    let jobs = &jobs;
    let failures: Vec<String> = thread::scope(|scope| {
        let pool: Vec<_> = (0..workers.min(jobs.len()))
            .map(|_| {
                scope.spawn(move || {
                    let mut failures = Vec::new();
                    while let Some(job) = jobs.get(next.fetch_add(1, Ordering::Relaxed)) {
                        failures.extend(check_fixture(rustc, job, work, libraries));
                    }
                    failures
                })
            })
            .collect();
        pool.into_iter()
            .flat_map(|worker| worker.join().unwrap())
            .collect()
    });
    assert!(failures.is_empty(), "\n{}", failures.join("\n"));
    fs::remove_dir_all(work).unwrap();
}

/// One compilation: a fixture in one edition, which is part of its name if the fixture
/// named its editions.
struct Job<'a> {
    fixture: &'a Path,
    edition: &'static str,
    named: bool,
}

/// The editions of a `//~ EDITIONS` line, if the fixture has one.
fn named_editions(source: &str) -> Vec<&'static str> {
    let line = source
        .lines()
        .find_map(|line| line.trim().strip_prefix("//~ EDITIONS "));
    let words = line.map_or(Vec::new(), |line| line.split_whitespace().collect());
    words
        .into_iter()
        .map(|word| match word {
            "2015" => "2015",
            "2018" => "2018",
            "2021" => "2021",
            "2024" => "2024",
            _ => panic!("unknown edition {word:?}"),
        })
        .collect()
}

/// The editions that `rustc` knows: 2024 from 1.85 on.
fn known_editions(rustc: &Path) -> Vec<&'static str> {
    let output = Command::new(rustc)
        .arg("--version")
        .output()
        .unwrap_or_else(|e| panic!("cannot run {}: {}", rustc.display(), e));
    let version = String::from_utf8_lossy(&output.stdout);
    let minor = version
        .split_whitespace()
        .nth(1)
        .and_then(|v| v.split('.').nth(1))
        .and_then(|minor| minor.parse::<u32>().ok())
        .unwrap_or_else(|| panic!("unexpected rustc version {version:?}"));
    let mut known = vec!["2015", "2018", "2021"];
    if minor >= 85 {
        known.push("2024");
    }
    known
}

/// Suffixes with characters that became identifier characters after Unicode 15.0, as a
/// fixture that must compile: each suffix that `rustc` lexes as part of the literal (newer
/// releases follow newer Unicode) has to be accepted by both macros.
fn newer_unicode_suffixes(rustc: &Path, work: &Path) -> String {
    let suffixes = [
        "z\u{200c}b",         // ZERO WIDTH NON-JOINER continues identifiers from Unicode 15.1
        "z\u{200d}b",         // ZERO WIDTH JOINER too
        "\u{10d50}",          // GARAY CAPITAL LETTER A, new in Unicode 16.0
        "z\u{1e6c0}\u{200d}", // TAI YO LETTER LOW KO, new in Unicode 17.0
    ];
    let mut fixture = String::from("use morvane::{bytes, bytesmin};\n");
    for (i, suffix) in suffixes.iter().enumerate() {
        let probe = work.join(format!("newer_unicode_probe_{i}.rs"));
        let one_literal =
            format!("macro_rules! one {{ ($l:literal) => {{}}; }}\none!(1{suffix});\n");
        fs::write(&probe, one_literal).unwrap();
        let lexed = Command::new(rustc)
            .args([
                "--edition",
                "2021",
                "--crate-type",
                "lib",
                "--emit",
                "metadata",
                "-o",
            ])
            .arg(probe.with_extension("rmeta"))
            .arg(&probe)
            .stderr(Stdio::null())
            .status()
            .unwrap_or_else(|e| panic!("cannot run {}: {}", rustc.display(), e))
            .success();
        if lexed {
            writeln!(
                fixture,
                "const _: () = assert!(matches!(bytes!(0x01{suffix}), [1]));\n\
                 const _: () = assert!(matches!(bytesmin!(300{suffix}), [1, 44]));"
            )
            .unwrap();
        }
    }
    fixture
}

/// The rustc of the toolchain under test.
fn rustc() -> PathBuf {
    if let Some(rustc) = env::var_os("RUSTC") {
        return rustc.into();
    }
    if let Some(cargo) = env::var_os("CARGO") {
        let beside = Path::new(&cargo).with_file_name(format!("rustc{EXE_SUFFIX}"));
        if beside.is_file() {
            return beside;
        }
    }
    "rustc".into()
}

/// How to link the core that build.rs archived, as rustc arguments: build.rs names the
/// directory it put the archive in.
fn core_link_args() -> Vec<OsString> {
    let dir = env!("MORVANE_CORE_LIB_DIR");
    let mut search = OsString::from("native=");
    search.push(dir);
    vec![
        "-L".into(),
        search,
        "-l".into(),
        "static=morvane_core".into(),
    ]
}

fn build_proc_macro(rustc: &Path, name: &str, source: &str, output: &Path, link: &[OsString]) {
    let result = Command::new(rustc)
        .current_dir(ROOT)
        .args(["--edition", "2021", "--crate-type", "proc-macro"])
        .args(["--crate-name", name, "--extern", "proc_macro", source, "-o"])
        .arg(output)
        .args(link)
        .output()
        .unwrap_or_else(|e| panic!("cannot run {}: {}", rustc.display(), e));
    assert!(
        result.status.success(),
        "building {} failed:\n{}",
        source,
        String::from_utf8_lossy(&result.stderr)
    );
}

/// One error as a fixture states it.
#[derive(PartialEq, Eq, PartialOrd, Ord)]
struct Expected {
    line: u64,
    first: u64,
    last_line: u64,
    last: u64,
    message: String,
}

impl fmt::Display for Expected {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "//~ ERROR {}:{}-", self.line, self.first)?;
        if self.last_line != self.line {
            write!(f, "{}:", self.last_line)?;
        }
        write!(f, "{} {}", self.last, self.message)
    }
}

/// Returns a description of the mismatch, if any.
/// `proc_macros` are the built libraries that fixtures may use, each by its file's crate name.
fn check_fixture(rustc: &Path, job: &Job, work: &Path, proc_macros: &[&PathBuf]) -> Option<String> {
    let fixture = job.fixture;
    let source = fs::read_to_string(fixture).unwrap();
    let stem = fixture.file_stem().unwrap().to_str().unwrap();
    let name = &if job.named {
        format!("{}_{}", stem, job.edition)
    } else {
        stem.to_string()
    };
    let mut expected: Vec<Expected> = source
        .lines()
        .filter_map(|line| line.trim().strip_prefix("//~ ERROR "))
        .map(|text| parse_expectation(text).unwrap_or_else(|| panic!("{name}: bad {text:?}")))
        .collect();
    expected.sort();

    let program = rustc;
    let mut rustc = Command::new(program);
    for library in proc_macros {
        let stem = library.file_stem().unwrap().to_str().unwrap();
        let crate_name = stem.strip_prefix(DLL_PREFIX).unwrap_or(stem);
        rustc
            .arg("--extern")
            .arg(format!("{}={}", crate_name, library.display()));
    }
    // Into a file rather than a pipe, so that a hung rustc can be waited for with a limit.
    let stderr = work.join(format!("{name}.stderr"));
    rustc
        .current_dir(ROOT)
        .args([
            "--error-format=json",
            "--edition",
            job.edition,
            "--crate-type",
            "lib",
            "--emit=metadata",
        ])
        .args(["--crate-name", name, "--out-dir"])
        .arg(work.join(name))
        .arg("-L")
        .arg(format!("dependency={}", work.display()))
        .arg(fixture.strip_prefix(ROOT).unwrap_or(fixture))
        .stdout(Stdio::null())
        .stderr(File::create(&stderr).unwrap());
    let started = Instant::now();
    let mut child = rustc
        .spawn()
        .unwrap_or_else(|e| panic!("cannot run {}: {}", program.display(), e));
    let status = loop {
        if let Some(status) = child.try_wait().unwrap() {
            break status;
        }
        if started.elapsed() > TIME_LIMIT {
            child.kill().unwrap();
            child.wait().unwrap();
            return Some(format!("{name}: rustc took over {TIME_LIMIT:?}"));
        }
        thread::sleep(Duration::from_millis(10));
    };
    println!("{}: {:.2} s", name, started.elapsed().as_secs_f64());

    let (mut actual, rendered) = match reported_errors(&fs::read_to_string(&stderr).unwrap()) {
        Ok(reported) => reported,
        Err(e) => return Some(format!("{name}: {e}")),
    };
    if source.lines().any(|line| line.trim() == "//~ ANY COLUMN") {
        for error in actual.iter_mut().chain(expected.iter_mut()) {
            error.first = 0;
            error.last = 0;
        }
        expected.sort();
    }
    actual.sort();
    if actual == expected {
        // 1 is rustc's status for errors; a crash or an internal compiler error gives another.
        #[allow(clippy::bool_to_int_with_if)] // an exit status, not a count
        let want = if expected.is_empty() { 0 } else { 1 };
        if status.code() == Some(want) {
            return None;
        }
        return Some(format!("{name}: rustc exited with {status}, not {want}"));
    }
    let list = |errors: &[Expected]| {
        errors.iter().fold(String::new(), |mut list, e| {
            writeln!(list, "    {e}").unwrap();
            list
        })
    };
    Some(format!(
        "{} (edition {}): errors differ\n  expected:\n{}  got:\n{}  rustc said:\n{}",
        fixture.display(),
        job.edition,
        list(&expected),
        list(&actual),
        clip(&rendered)
    ))
}

/// The errors among rustc's JSON diagnostics, and the text rustc would have shown for them.
fn reported_errors(diagnostics: &str) -> Result<(Vec<Expected>, String), String> {
    let mut errors = Vec::new();
    let mut rendered = String::new();
    for line in diagnostics.lines() {
        let diagnostic = match Json::parse(line) {
            Ok(json) => json,
            Err(e) => return Err(format!("rustc printed {:?} ({})", clip(line), e)),
        };
        let message = diagnostic
            .get("message")
            .and_then(Json::as_str)
            .unwrap_or_default();
        if diagnostic.get("level").and_then(Json::as_str) != Some("error")
            || message.starts_with("aborting due to")
        {
            continue;
        }
        rendered += diagnostic
            .get("rendered")
            .and_then(Json::as_str)
            .unwrap_or(message);
        let spans = diagnostic.get("spans").map_or(&[][..], Json::as_array);
        let primary = spans
            .iter()
            .find(|span| span.get("is_primary") == Some(&Json::Bool(true)));
        let number = |key| {
            primary
                .and_then(|span| span.get(key))
                .and_then(Json::as_u64)
                .unwrap_or(0)
        };
        // A failed expansion's own text comes as a help note: keep it beside the message.
        let mut message = message.to_string();
        for child in diagnostic.get("children").map_or(&[][..], Json::as_array) {
            let text = child
                .get("message")
                .and_then(Json::as_str)
                .unwrap_or_default();
            if child.get("level").and_then(Json::as_str) == Some("help")
                && text.starts_with("message: ")
            {
                message = format!("{message} ({text})");
            }
        }
        errors.push(Expected {
            line: number("line_start"),
            first: number("column_start"),
            last_line: number("line_end"),
            // rustc's end column is exclusive.
            last: number("column_end").saturating_sub(1),
            message,
        });
    }
    Ok((errors, rendered))
}

/// At most a few lines' worth of `text`: the fixtures' lines run to a million characters.
fn clip(text: &str) -> String {
    const MAX: usize = 4000;
    match text.char_indices().nth(MAX) {
        Some((end, _)) => format!("{}...", &text[..end]),
        None => text.to_string(),
    }
}

/// Parses `LINE:FIRST-LAST MESSAGE` or `LINE:FIRST-LINE:LAST MESSAGE`.
fn parse_expectation(text: &str) -> Option<Expected> {
    let (range, message) = text.split_once(' ')?;
    let (start, end) = range.split_once('-')?;
    let (line, first) = start.split_once(':')?;
    let (last_line, last) = end.split_once(':').unwrap_or((line, end));
    Some(Expected {
        line: line.parse().ok()?,
        first: first.parse().ok()?,
        last_line: last_line.parse().ok()?,
        last: last.parse().ok()?,
        message: message.to_string(),
    })
}
