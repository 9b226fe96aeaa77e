//! Fixtures made from the errors that the documentation shows, so that each fails for the
//! reason it states, not merely fails (a `compile_fail` doctest passes on any error at all).
//!
//! Every `compile_fail` example in the doc comments of src/lib.rs states its errors as rustc
//! draws them: a comment line of carets under the code they point at, then the message.
//!
//! ```text
//! let _ = morvane::bytes!(-1);
//! //                      ^ negative values unsupported
//! ```
//!
//! The example becomes the body of a function, each caret line an expectation of that line
//! and those columns. README's errors block, lines of a use and its message, becomes one
//! fixture whose messages are checked line by line, at any column.

use std::fmt::Write;
use std::fs;
use std::path::Path;

/// Every documented fixture: its name and its source.
pub fn fixtures(root: &Path) -> Vec<(String, String)> {
    let mut fixtures = lib_examples(&fs::read_to_string(root.join("src/lib.rs")).unwrap());
    assert!(
        !fixtures.is_empty(),
        "src/lib.rs has no compile_fail examples"
    );
    fixtures.push((
        "readme_errors".to_string(),
        readme_errors(&fs::read_to_string(root.join("README.md")).unwrap()),
    ));
    fixtures
}

/// The `compile_fail` examples of `source`'s doc comments, named by the line they start on.
fn lib_examples(source: &str) -> Vec<(String, String)> {
    let mut examples = Vec::new();
    // The code block being read: the line of its fence if it is a compile_fail example, and
    // its lines so far.
    let mut open: Option<(Option<usize>, Vec<String>)> = None;
    for (i, line) in source.lines().enumerate() {
        let trimmed = line.trim_start();
        let doc = match trimmed
            .strip_prefix("//!")
            .or_else(|| trimmed.strip_prefix("///"))
        {
            Some(doc) => doc.strip_prefix(' ').unwrap_or(doc),
            None => continue,
        };
        if let Some(info) = doc.trim_start().strip_prefix("```") {
            match open.take() {
                Some((Some(start), lines)) => examples.push(example(start, &lines)),
                Some((None, _)) => {}
                None => {
                    let compile_fail = info.split(',').any(|word| word.trim() == "compile_fail");
                    open = Some((compile_fail.then(|| i + 1), Vec::new()));
                }
            }
            continue;
        }
        if let Some((_, lines)) = &mut open {
            // As rustdoc reads it: a line "# code" is code it hides.
            let code = match doc {
                "#" => "",
                _ => doc.strip_prefix("# ").unwrap_or(doc),
            };
            lines.push(code.to_string());
        }
    }
    assert!(open.is_none(), "src/lib.rs: a code block is not closed");
    examples
}

/// The fixture for the example whose fence is on line `start` of src/lib.rs.
fn example(start: usize, lines: &[String]) -> (String, String) {
    let name = format!("lib_rs_{start}");
    // Two lines before the example's first: the example's line n is the fixture's n + 2.
    let mut fixture = format!("// The example at src/lib.rs:{start}.\npub fn example() {{\n");
    let mut expectations = Vec::new();
    let mut code_line = None;
    for (n, line) in lines.iter().enumerate() {
        fixture += line;
        fixture += "\n";
        match carets(line) {
            Some((first, last, message)) => {
                let at =
                    code_line.unwrap_or_else(|| panic!("{name}: carets with no code above them"));
                expectations.push(format!("//~ ERROR {at}:{first}-{last} {message}"));
            }
            None => code_line = Some(n + 3),
        }
    }
    assert!(
        !expectations.is_empty(),
        "src/lib.rs:{start}: a compile_fail example must state its error in carets under the code"
    );
    fixture += "}\n";
    for expectation in expectations {
        fixture += &expectation;
        fixture += "\n";
    }
    (name, fixture)
}

/// The first and last column (1-based, in characters) and the message of a line such as
/// `//      ^^^ message`.
fn carets(line: &str) -> Option<(usize, usize, &str)> {
    let rest = line.trim_start().strip_prefix("//")?;
    let text = rest.trim_start();
    let count = text.len() - text.trim_start_matches('^').len();
    if count == 0 {
        return None;
    }
    let first = line.chars().count() - text.chars().count() + 1;
    let message = text[count..].strip_prefix(' ')?;
    Some((first, first + count - 1, message))
}

/// README's errors block: each line that starts with a use of a macro and states its error
/// after `error: ` becomes that use and the message expected on its line.
fn readme_errors(readme: &str) -> String {
    let mut fixture = String::from(
        "// README's errors block; it names no columns.\n//~ ANY COLUMN\npub fn readme() {\n",
    );
    let mut expectations = Vec::new();
    for line in readme.lines() {
        if !(line.starts_with("bytes!(") || line.starts_with("bytesmin!(")) {
            continue;
        }
        let (call, message) = match line.split_once(" error: ") {
            Some(parts) => parts,
            None => continue,
        };
        writeln!(fixture, "    let _ = morvane::{};", call.trim_end()).unwrap();
        let at = fixture.lines().count();
        expectations.push(format!("//~ ERROR {}:0-0 {}", at, message.trim()));
    }
    assert!(
        !expectations.is_empty(),
        "README.md has no errors block (lines `bytes!(...)   error: message`)"
    );
    fixture += "}\n";
    for expectation in expectations {
        fixture += &expectation;
        fixture += "\n";
    }
    fixture
}
