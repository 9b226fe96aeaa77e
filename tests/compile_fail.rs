//! Compiles every fixture in tests/compile_fail/ with rustc and checks its errors.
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
//! `//~ EDITIONS 2015 2018 2021 2024` names and the rustc under test knows.
//!
//! Besides the files in tests/compile_fail/, the fixtures too large to keep in the repository
//! are written out here (see support/generated.rs), and one of suffixes from newer Unicode
//! that holds those the rustc under test lexes (see newer_unicode_suffixes). Each compilation must finish within
//! TIME_LIMIT and exit as rustc does for errors, or for none: never crash or hang.
//!
//! The fixtures are compiled against a copy of the proc macro built here, from the crate's
//! own sources and the C++ core that build.rs archived for this very test, linked as build.rs
//! told cargo to link it. Cargo's own artifact cannot be told apart reliably: the deps
//! directory holds one build of the crate per way it was needed (as a root, as a dependency,
//! per toolchain), all named libmorvane-<hash>, and nothing says which one this test belongs
//! to. The rustc is `$RUSTC` if set (tools/test-rust sets it for each toolchain), else the one
//! beside the cargo running the test, else `rustc`: a proc macro loads only into the rustc
//! that built it, and that must be the toolchain under test.

#[path = "support/generated.rs"]
mod generated;

use std::env;
use std::env::consts::{DLL_PREFIX, DLL_SUFFIX, EXE_SUFFIX};
use std::ffi::OsString;
use std::fmt;
use std::fs::{self, File};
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
    let morvane = work.join(format!("{}morvane{}", DLL_PREFIX, DLL_SUFFIX));
    let invisible = work.join(format!("{}invisible{}", DLL_PREFIX, DLL_SUFFIX));
    let failing = work.join(format!("{}failing{}", DLL_PREFIX, DLL_SUFFIX));
    let negated = work.join(format!("{}negated{}", DLL_PREFIX, DLL_SUFFIX));
    let rustc = &rustc();
    let link_core = &core_link_args();
    thread::scope(|scope| {
        scope.spawn(|| build_proc_macro(rustc, "morvane", "src/lib.rs", &morvane, link_core));
        scope.spawn(|| {
            let source = "tests/support/failing.rs";
            build_proc_macro(rustc, "failing", source, &failing, link_core)
        });
        scope.spawn(|| {
            let source = "tests/support/invisible.rs";
            build_proc_macro(rustc, "invisible", source, &invisible, &[])
        });
        scope.spawn(|| {
            let source = "tests/support/negated.rs";
            build_proc_macro(rustc, "negated", source, &negated, &[])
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
        let path = generated.join(format!("{}.rs", name));
        assert!(
            !fixtures.iter().any(|f| f.file_stem() == path.file_stem()),
            "{} is generated and committed",
            name
        );
        fs::write(&path, source).unwrap();
        fixtures.push(path);
    }
    let newer = generated.join("newer_unicode_suffixes.rs");
    fs::write(&newer, newer_unicode_suffixes(rustc, &generated)).unwrap();
    fixtures.push(newer);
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
    let workers = thread::available_parallelism().map_or(1, |n| n.get());
    let (work, libraries, next) = (
        &work,
        &[&morvane, &invisible, &failing, &negated],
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
            _ => panic!("unknown edition {:?}", word),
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
        .unwrap_or_else(|| panic!("unexpected rustc version {:?}", version));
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
        let probe = work.join(format!("newer_unicode_probe_{}.rs", i));
        let one_literal = format!(
            "macro_rules! one {{ ($l:literal) => {{}}; }}\none!(1{});\n",
            suffix
        );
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
            fixture += &format!(
                "const _: () = assert!(matches!(bytes!(0x01{}), [1]));\n",
                suffix
            );
            fixture += &format!(
                "const _: () = assert!(matches!(bytesmin!(300{}), [1, 44]));\n",
                suffix
            );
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
        let beside = Path::new(&cargo).with_file_name(format!("rustc{}", EXE_SUFFIX));
        if beside.is_file() {
            return beside;
        }
    }
    "rustc".into()
}

/// The search paths and libraries that build.rs told cargo to link the proc macro with, as
/// rustc arguments, read from the output cargo keeps beside OUT_DIR.
fn core_link_args() -> Vec<OsString> {
    let output = Path::new(env!("OUT_DIR")).with_file_name("output");
    let text = fs::read_to_string(&output)
        .unwrap_or_else(|e| panic!("cannot read build.rs's output {}: {}", output.display(), e));
    let mut args = Vec::new();
    for line in text.lines() {
        if let Some(path) = line.strip_prefix("cargo:rustc-link-search=") {
            args.extend(["-L".into(), path.into()]);
        } else if let Some(library) = line.strip_prefix("cargo:rustc-link-lib=") {
            args.extend(["-l".into(), library.into()]);
        }
    }
    assert!(
        args.contains(&"static=morvane_core".into()),
        "{} does not link the core:\n{}",
        output.display(),
        text
    );
    args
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
        .map(|text| parse_expectation(text).unwrap_or_else(|| panic!("{}: bad {:?}", name, text)))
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
    let stderr = work.join(format!("{}.stderr", name));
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
            return Some(format!("{}: rustc took over {:?}", name, TIME_LIMIT));
        }
        thread::sleep(Duration::from_millis(10));
    };
    println!("{}: {:.2} s", name, started.elapsed().as_secs_f64());

    let mut actual = Vec::new();
    let mut rendered = String::new();
    for line in fs::read_to_string(&stderr).unwrap().lines() {
        let diagnostic = match Json::parse(line) {
            Ok(json) => json,
            Err(e) => return Some(format!("{}: rustc printed {:?} ({})", name, clip(line), e)),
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
                message = format!("{} ({})", message, text);
            }
        }
        actual.push(Expected {
            line: number("line_start"),
            first: number("column_start"),
            last_line: number("line_end"),
            // rustc's end column is exclusive.
            last: number("column_end").saturating_sub(1),
            message,
        });
    }
    actual.sort();
    if actual == expected {
        // 1 is rustc's status for errors; a crash or an internal compiler error gives another.
        let want = if expected.is_empty() { 0 } else { 1 };
        if status.code() == Some(want) {
            return None;
        }
        return Some(format!(
            "{}: rustc exited with {}, not {}",
            name, status, want
        ));
    }
    let list =
        |errors: &[Expected]| -> String { errors.iter().map(|e| format!("    {}\n", e)).collect() };
    Some(format!(
        "{} (edition {}): errors differ\n  expected:\n{}  got:\n{}  rustc said:\n{}",
        fixture.display(),
        job.edition,
        list(&expected),
        list(&actual),
        clip(&rendered)
    ))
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

/// Just enough JSON for rustc's diagnostics.
#[derive(Debug, PartialEq)]
enum Json {
    Null,
    Bool(bool),
    Number(f64),
    String(String),
    Array(Vec<Json>),
    Object(Vec<(String, Json)>),
}

impl Json {
    fn parse(text: &str) -> Result<Json, String> {
        let mut parser = JsonParser {
            text: text.as_bytes(),
            at: 0,
        };
        let value = parser.value()?;
        parser.skip_space();
        if parser.at != text.len() {
            return Err(format!("trailing text at {}", parser.at));
        }
        Ok(value)
    }

    fn get(&self, key: &str) -> Option<&Json> {
        match self {
            Json::Object(fields) => fields.iter().find(|(k, _)| k == key).map(|(_, v)| v),
            _ => None,
        }
    }

    fn as_str(&self) -> Option<&str> {
        match self {
            Json::String(s) => Some(s),
            _ => None,
        }
    }

    fn as_u64(&self) -> Option<u64> {
        match self {
            Json::Number(n) => Some(*n as u64),
            _ => None,
        }
    }

    fn as_array(&self) -> &[Json] {
        match self {
            Json::Array(items) => items,
            _ => &[],
        }
    }
}

struct JsonParser<'a> {
    text: &'a [u8],
    at: usize,
}

impl JsonParser<'_> {
    fn skip_space(&mut self) {
        while self
            .text
            .get(self.at)
            .map_or(false, u8::is_ascii_whitespace)
        {
            self.at += 1;
        }
    }

    fn eat(&mut self, byte: u8) -> bool {
        self.skip_space();
        let found = self.text.get(self.at) == Some(&byte);
        self.at += found as usize;
        found
    }

    fn expect(&mut self, byte: u8) -> Result<(), String> {
        if self.eat(byte) {
            Ok(())
        } else {
            Err(format!("expected {:?} at {}", byte as char, self.at))
        }
    }

    fn value(&mut self) -> Result<Json, String> {
        self.skip_space();
        let rest = &self.text[self.at..];
        for (word, value) in [
            ("null", Json::Null),
            ("true", Json::Bool(true)),
            ("false", Json::Bool(false)),
        ] {
            if rest.starts_with(word.as_bytes()) {
                self.at += word.len();
                return Ok(value);
            }
        }
        match rest.first() {
            Some(b'"') => self.string().map(Json::String),
            Some(b'[') => {
                self.at += 1;
                let mut items = Vec::new();
                if !self.eat(b']') {
                    loop {
                        items.push(self.value()?);
                        if self.eat(b']') {
                            break;
                        }
                        self.expect(b',')?;
                    }
                }
                Ok(Json::Array(items))
            }
            Some(b'{') => {
                self.at += 1;
                let mut fields = Vec::new();
                if !self.eat(b'}') {
                    loop {
                        self.skip_space();
                        let key = self.string()?;
                        self.expect(b':')?;
                        fields.push((key, self.value()?));
                        if self.eat(b'}') {
                            break;
                        }
                        self.expect(b',')?;
                    }
                }
                Ok(Json::Object(fields))
            }
            _ => {
                let start = self.at;
                while self
                    .text
                    .get(self.at)
                    .map_or(false, |b| b"+-.eE0123456789".contains(b))
                {
                    self.at += 1;
                }
                let number = std::str::from_utf8(&self.text[start..self.at]).unwrap();
                number
                    .parse()
                    .map(Json::Number)
                    .map_err(|_| format!("bad value at {}", start))
            }
        }
    }

    fn string(&mut self) -> Result<String, String> {
        self.expect(b'"')?;
        let mut bytes = Vec::new();
        loop {
            let byte = *self.text.get(self.at).ok_or("unterminated string")?;
            self.at += 1;
            match byte {
                b'"' => return String::from_utf8(bytes).map_err(|e| e.to_string()),
                b'\\' => {
                    let escape = *self.text.get(self.at).ok_or("unterminated string")?;
                    self.at += 1;
                    let ch = match escape {
                        b'n' => '\n',
                        b't' => '\t',
                        b'r' => '\r',
                        b'b' => '\u{8}',
                        b'f' => '\u{c}',
                        b'u' => {
                            let mut code = self.hex4()?;
                            if (0xd800..0xdc00).contains(&code) {
                                self.expect(b'\\')?;
                                self.expect(b'u')?;
                                code = 0x10000 + ((code - 0xd800) << 10) + (self.hex4()? - 0xdc00);
                            }
                            char::from_u32(code).ok_or("bad \\u escape")?
                        }
                        other => other as char,
                    };
                    bytes.extend_from_slice(ch.encode_utf8(&mut [0; 4]).as_bytes());
                }
                _ => bytes.push(byte),
            }
        }
    }

    fn hex4(&mut self) -> Result<u32, String> {
        let digits = self
            .text
            .get(self.at..self.at + 4)
            .ok_or("short \\u escape")?;
        self.at += 4;
        let digits = std::str::from_utf8(digits).map_err(|e| e.to_string())?;
        u32::from_str_radix(digits, 16).map_err(|e| e.to_string())
    }
}
