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
//! Besides the files in tests/compile_fail/, the fixtures too large to keep in the repository
//! are written out here (see support/generated.rs). Each compilation must finish within
//! TIME_LIMIT and exit as rustc does for errors, or for none: never crash or hang.
//!
//! The fixtures are compiled against a copy of the proc macro built here, from the crate's
//! own sources and the C++ core that build.rs archived for this very test, with the rustc
//! that cargo used. Cargo's own artifact cannot be told apart reliably: the deps directory
//! holds one build of the crate per way it was needed (as a root, as a dependency, per
//! toolchain), all named libmorvane-<hash>, and nothing says which one this test belongs to.

#[path = "support/generated.rs"]
mod generated;

use std::env::consts::{DLL_PREFIX, DLL_SUFFIX};
use std::fmt;
use std::fs::{self, File};
use std::path::{Path, PathBuf};
use std::process::{self, Command, Stdio};
use std::thread;
use std::time::{Duration, Instant};

const RUSTC: &str = env!("MORVANE_RUSTC");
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
    let link_core = |rustc: &mut Command| {
        rustc.arg("-L").arg(format!("native={}", env!("OUT_DIR")));
        rustc.args(["-l", "static=morvane_core"]);
    };
    thread::scope(|scope| {
        scope.spawn(|| build_proc_macro("morvane", "src/lib.rs", &morvane, link_core));
        scope
            .spawn(|| build_proc_macro("failing", "tests/support/failing.rs", &failing, link_core));
        scope.spawn(|| {
            build_proc_macro(
                "invisible",
                "tests/support/invisible.rs",
                &invisible,
                |_| {},
            )
        });
        scope.spawn(|| build_proc_macro("negated", "tests/support/negated.rs", &negated, |_| {}));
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
    let (work, libraries) = (&work, &[&morvane, &invisible, &failing, &negated]);
    let failures: Vec<String> = thread::scope(|scope| {
        let checks: Vec<_> = fixtures
            .iter()
            .map(|fixture| scope.spawn(move || check_fixture(fixture, work, libraries)))
            .collect();
        checks
            .into_iter()
            .filter_map(|check| check.join().unwrap())
            .collect()
    });
    assert!(failures.is_empty(), "\n{}", failures.join("\n"));
    fs::remove_dir_all(work).unwrap();
}

fn build_proc_macro(name: &str, source: &str, output: &Path, link: impl FnOnce(&mut Command)) {
    let mut rustc = Command::new(RUSTC);
    rustc
        .current_dir(ROOT)
        .args(["--edition", "2021", "--crate-type", "proc-macro"]);
    rustc
        .args(["--crate-name", name, "--extern", "proc_macro", source, "-o"])
        .arg(output);
    link(&mut rustc);
    let result = rustc
        .output()
        .unwrap_or_else(|e| panic!("cannot run {}: {}", RUSTC, e));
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
fn check_fixture(fixture: &Path, work: &Path, proc_macros: &[&PathBuf]) -> Option<String> {
    let source = fs::read_to_string(fixture).unwrap();
    let name = fixture.file_stem().unwrap().to_str().unwrap();
    let mut expected: Vec<Expected> = source
        .lines()
        .filter_map(|line| line.trim().strip_prefix("//~ ERROR "))
        .map(|text| parse_expectation(text).unwrap_or_else(|| panic!("{}: bad {:?}", name, text)))
        .collect();
    expected.sort();

    let mut rustc = Command::new(RUSTC);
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
            "2021",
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
        .unwrap_or_else(|e| panic!("cannot run {}: {}", RUSTC, e));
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
        "{}: errors differ\n  expected:\n{}  got:\n{}  rustc said:\n{}",
        fixture.display(),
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
