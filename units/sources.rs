//! Reads sources.txt, the list of the core's compilation units, for build.rs and its tests.

use std::fmt::Write;
use std::path::Path;

/// A compilation unit: its sources, included into one file when there are several, compiled
/// at one optimisation level.
#[cfg_attr(test, derive(Debug, PartialEq))]
pub struct Unit {
    pub level: Level,
    pub sources: Vec<String>,
}

impl Unit {
    /// Where the file that includes a unit of several sources is kept, relative to the root.
    /// These files are in the repository rather than generated into `OUT_DIR`, so that the
    /// compiler sees the same paths in every project and a shared compiler cache hits.
    pub fn unity_file(&self, index: usize) -> Option<String> {
        if self.sources.len() > 1 {
            Some(format!("units/unit-{}.cpp", index + 1))
        } else {
            None
        }
    }

    /// What that file holds.
    pub fn unity_text(&self) -> String {
        let mut text = String::from("// Written by tools/write-units from sources.txt.\n");
        for source in &self.sources {
            // Writing to a String cannot fail.
            let _ = writeln!(text, "#include \"{source}\"");
        }
        text
    }
}

/// An optimisation level as sources.txt names it, with its MSVC equivalent.
#[derive(Clone, Copy)]
#[cfg_attr(test, derive(Debug, PartialEq))]
pub struct Level {
    pub gnu: &'static str,
    /// What cc takes as the level for MSVC, which has no -Og.
    pub msvc: &'static str,
}

/// MSVC has no -Og; /O1 optimises as lightly as it goes.
pub const LEVELS: [Level; 4] = [
    Level {
        gnu: "-Og",
        msvc: "1",
    },
    Level {
        gnu: "-O1",
        msvc: "1",
    },
    Level {
        gnu: "-O2",
        msvc: "2",
    },
    Level {
        gnu: "-O3",
        msvc: "2",
    },
];

/// Reads sources.txt: `unit LEVEL` lines, each followed by the paths of its sources, one a
/// line, relative to `root`. Blank lines and lines starting with `#` are ignored.
pub fn parse_units(list: &str, root: &Path) -> Result<Vec<Unit>, String> {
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
                    "{at}: unexpected `{extra}` after a path; a line holds one path, and the level \
                     goes on the `unit` line above it"
                ));
            }
            if !root.join(first).is_file() {
                return Err(format!("{at}: `{first}` is not a file"));
            }
            match units.last_mut() {
                Some(unit) => unit.sources.push(first.to_string()),
                None => return Err(format!("{at}: `{first}` comes before any `unit` line")),
            }
            continue;
        }

        let word = match words.next() {
            Some(word) => word,
            None => return Err(format!("{at}: `unit` needs a level, e.g. `unit -O2`")),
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
                    "{at}: unknown level `{word}`; use -Og, -O1, -O2 or -O3"
                ))
            }
        };
        if let Some(extra) = words.next() {
            return Err(format!("{at}: unexpected `{extra}` after the level"));
        }
        if let Some(unit) = units.last() {
            if unit.sources.is_empty() {
                return Err(format!("{header}: the unit has no sources"));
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
        Some(unit) if unit.sources.is_empty() => Err(format!("{header}: the unit has no sources")),
        Some(_) => Ok(units),
    }
}

// Compiled by tests/build_script.rs, since cargo never builds a build script as a test.
#[cfg(test)]
mod tests {
    use super::*;
    use std::fs;

    fn root() -> &'static Path {
        Path::new(env!("CARGO_MANIFEST_DIR"))
    }

    /// Whether `name` is a C++ source file's, whatever the case of its extension.
    fn is_cpp(name: &str) -> bool {
        Path::new(name)
            .extension()
            .map_or(false, |e| e.eq_ignore_ascii_case("cpp"))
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
                Ok(units) => panic!("{list:?} gave {units:?}"),
                Err(message) => assert!(
                    message.starts_with(expected),
                    "{list:?} gave {message:?}, not {expected:?}"
                ),
            }
        }
    }

    /// build.rs refuses a unit whose file says otherwise; this says so before a build does.
    #[test]
    fn unity_files_match_sources_txt() {
        let list = fs::read_to_string(root().join("sources.txt")).unwrap();
        let mut expected = Vec::new();
        for (k, unit) in parse_units(&list, root()).unwrap().iter().enumerate() {
            if let Some(file) = unit.unity_file(k) {
                let text = fs::read_to_string(root().join(&file)).unwrap_or_default();
                assert!(
                    text == unit.unity_text(),
                    "{file} does not match sources.txt; run tools/write-units"
                );
                expected.push(file);
            }
        }
        let mut found = Vec::new();
        for entry in fs::read_dir(root().join("units")).unwrap() {
            let name = entry.unwrap().file_name().into_string().unwrap();
            if is_cpp(&name) {
                found.push(format!("units/{name}"));
            }
        }
        found.sort();
        expected.sort();
        assert_eq!(found, expected, "units/ holds a file that no unit uses");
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
                if is_cpp(&name) && !found.contains(&path) {
                    found.push(path);
                }
            }
        }
        found.sort();
        listed.sort();
        assert_eq!(listed, found);
    }
}
