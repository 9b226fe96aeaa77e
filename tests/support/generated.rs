//! Fixtures too large to keep in the repository, written out when the tests run: literals of
//! a million digits, a hundred thousand separators or suffix characters, a hundred thousand
//! stray tokens, ten thousand nested groups and a hundred thousand nested invisible ones, a
//! thousand levels of `macro_rules!` forwarding.
//!
//! An expansion is checked inside the compiled program: the array's type fixes the length
//! and the element type, and `const` assertions check the first and the last byte and an
//! FNV-1a hash of all of them. The hash is taken in chunks, each its own constant, because
//! the oldest supported compiler stops a constant's evaluation after a million steps.
//!
//! `MORVANE_FIXTURE_SCALE=N` divides every one of those sizes by N, for a rustc that runs
//! several times slower (under emulation); unset, it is 1.

/// Every generated fixture: its name and its source.
pub fn fixtures() -> Vec<(&'static str, String)> {
    vec![
        ("decimal_million", decimal_million()),
        ("decimal_million_nines", decimal_million_nines()),
        ("hex_million", hex_million()),
        ("hex_million_zeros", hex_million_zeros()),
        ("binary_octal_million", binary_octal_million()),
        ("underscores", underscores()),
        ("long_suffix", long_suffix()),
        ("many_tokens", many_tokens()),
        ("nested_groups", nested_groups()),
        ("forwarding", forwarding()),
        ("not_integers", not_integers()),
    ]
}

const FNV_OFFSET: u64 = 0xcbf2_9ce4_8422_2325;
const FNV_PRIME: u64 = 0x100_0000_01b3;
/// Bytes hashed by one constant: well within the step limit.
const HASH_CHUNK: usize = 50_000;

/// `n`, divided by `MORVANE_FIXTURE_SCALE`; at least 2, so that `sized(n) - 1` leading zeros
/// are still some.
fn sized(n: usize) -> usize {
    let scale = match std::env::var("MORVANE_FIXTURE_SCALE").as_deref() {
        Err(_) | Ok("") => 1,
        Ok(text) => match text.parse::<usize>() {
            Ok(scale) if scale > 0 => scale,
            _ => panic!("MORVANE_FIXTURE_SCALE={text:?} is not a whole number above 0"),
        },
    };
    (n / scale).max(2)
}

/// The big-endian bytes of a decimal number, for fixtures smaller than those whose bytes were
/// computed with Python (for those it gives the same bytes).
fn decimal_bytes(digits: &str) -> Vec<u8> {
    // 64-bit limbs, least significant first, and 19 digits a step: the fewest steps of
    // unoptimised code, which under emulation is slow.
    let mut limbs: Vec<u64> = vec![0];
    for chunk in digits.as_bytes().chunks(19) {
        let mut carry = chunk
            .iter()
            .fold(0u64, |n, &d| n * 10 + u64::from(d - b'0'));
        let base = 10u128.pow(u32::try_from(chunk.len()).unwrap());
        for limb in &mut limbs {
            let t = u128::from(*limb) * base + u128::from(carry);
            // The low half is the limb's new value, the high half carries.
            #[allow(clippy::cast_possible_truncation)]
            let low = t as u64;
            *limb = low;
            carry = (t >> 64) as u64;
        }
        if carry != 0 {
            limbs.push(carry);
        }
    }
    let bytes: Vec<u8> = limbs.iter().rev().flat_map(|l| l.to_be_bytes()).collect();
    let zeros = bytes.iter().take_while(|&&b| b == 0).count();
    bytes[zeros.min(bytes.len() - 1)..].to_vec()
}

/// What an expansion must come to.
#[derive(Clone, Copy)]
struct Bytes {
    len: usize,
    first: u8,
    last: u8,
    hash: u64,
}

impl Bytes {
    fn of(bytes: &[u8]) -> Bytes {
        Bytes {
            len: bytes.len(),
            first: bytes[0],
            last: bytes[bytes.len() - 1],
            hash: bytes.iter().fold(FNV_OFFSET, |hash, &b| {
                (hash ^ u64::from(b)).wrapping_mul(FNV_PRIME)
            }),
        }
    }

    /// What a decimal literal of a million digits must come to, `full` as computed with
    /// Python; a literal made smaller by `MORVANE_FIXTURE_SCALE` gets its bytes computed here.
    fn of_million_digits(digits: &str, full: Bytes) -> Bytes {
        if digits.len() == 1_000_000 {
            full
        } else {
            Bytes::of(&decimal_bytes(digits))
        }
    }
}

/// A fixture's text, built a line at a time so that expected errors can name their lines.
struct Source {
    text: String,
    lines: usize,
}

impl Source {
    /// Starts with the crate attributes and the `fnv` the byte checks call.
    fn new(about: &str, attributes: &str) -> Source {
        let mut source = Source {
            text: String::new(),
            lines: 0,
        };
        source.line(&format!("// {about}"));
        source.line("#![allow(dead_code)]");
        if !attributes.is_empty() {
            source.line(attributes);
        }
        source.line("");
        source.line("/// FNV-1a of bytes[from..to], going on from `hash`.");
        source.line("const fn fnv(bytes: &[u8], from: usize, to: usize, mut hash: u64) -> u64 {");
        source.line("    let mut i = from;");
        source.line("    while i < to {");
        source.line(&format!(
            "        hash = (hash ^ bytes[i] as u64).wrapping_mul({FNV_PRIME:#x});"
        ));
        source.line("        i += 1;");
        source.line("    }");
        source.line("    hash");
        source.line("}");
        source.line("");
        source
    }

    /// Appends one line and returns its number.
    fn line(&mut self, line: &str) -> usize {
        self.text += line;
        self.text.push('\n');
        self.lines += 1;
        self.lines
    }

    /// `const NAME: [u8; LEN] = EXPANSION;` and the checks that it holds `bytes`.
    fn expands(&mut self, name: &str, expansion: &str, bytes: Bytes) {
        let Bytes {
            len,
            first,
            last,
            hash,
        } = bytes;
        self.line(&format!("const {name}: [u8; {len}] = {expansion};"));
        if len == 1 {
            self.line(&format!("const _: () = assert!({name}[0] == {first});"));
        } else {
            self.line(&format!(
                "const _: () = assert!({}[0] == {} && {}[{}] == {});",
                name,
                first,
                name,
                len - 1,
                last
            ));
        }
        let mut previous = format!("{FNV_OFFSET:#x}");
        for (chunk, from) in (0..len).step_by(HASH_CHUNK).enumerate() {
            let to = len.min(from + HASH_CHUNK);
            self.line(&format!(
                "const {name}_{chunk}: u64 = fnv(&{name}, {from}, {to}, {previous});"
            ));
            previous = format!("{name}_{chunk}");
        }
        self.line(&format!("const _: () = assert!({previous} == {hash:#x});"));
    }

    /// Opens the function that holds the failing calls.
    fn begin_errors(&mut self) {
        self.line("");
        self.line("pub fn errors() {");
    }

    /// `let _ = OPEN OFFENDER REST);`, and the expectation of `message` at `offender`.
    fn fails(&mut self, open: &str, offender: &str, rest: &str, message: &str) {
        let before = format!("    let _ = {open}");
        let line = self.line(&format!("{before}{offender}{rest});"));
        let first = before.chars().count() + 1;
        let last = first + offender.chars().count() - 1;
        self.line(&format!("    //~ ERROR {line}:{first}-{last} {message}"));
    }

    fn end_errors(mut self) -> String {
        self.line("}");
        self.text
    }
}

/// 10^999999, a one and 999,999 zeros: as 10^k = 5^k * 2^k, its last floor(k / 8) bytes
/// are 0. The length, the first byte and the hash were computed with Python's integers.
fn decimal_million() -> String {
    let mut source = Source::new("A million decimal digits.", "");
    let ten = format!("1{}", "0".repeat(sized(1_000_000) - 1));
    let full = Bytes {
        len: 415_241,
        first: 0x1b,
        last: 0,
        hash: 0x4d43_1bf3_61d2_4116,
    };
    let bytes = Bytes::of_million_digits(&ten, full);
    source.expands("TEN", &format!("morvane::bytesmin!({ten})"), bytes);
    source.begin_errors();
    source.fails("morvane::bytes!(", "-", &ten, "negative values unsupported");
    source.fails(
        "morvane::bytes!(",
        &"0".repeat(sized(1_000_000)),
        "",
        "leading zeros are not preserved or supported on integer literals in decimal form",
    );
    source.end_errors()
}

/// 10^1000000 - 1, a million nines: its last 125,000 bytes are 0xff; the rest as above.
fn decimal_million_nines() -> String {
    let mut source = Source::new("A million decimal digits, all nines.", "");
    let nines = "9".repeat(sized(1_000_000));
    let full = Bytes {
        len: 415_242,
        first: 1,
        last: 0xff,
        hash: 0x34a6_778b_631b_96bd,
    };
    let bytes = Bytes::of_million_digits(&nines, full);
    source.expands("NINES", &format!("morvane::bytes!({nines})"), bytes);
    source.text
}

fn hex_million() -> String {
    let mut source = Source::new("A million hexadecimal digits.", "");
    source.expands(
        "HEX",
        &format!("morvane::bytes!(0x{})", "0f".repeat(sized(500_000))),
        Bytes::of(&vec![0x0f; sized(500_000)]),
    );
    source.text
}

fn hex_million_zeros() -> String {
    let mut source = Source::new(
        "A million hexadecimal digits, nearly all leading zeros, and an odd count of digits.",
        "",
    );
    let one = format!("0x{}1", "0".repeat(2 * sized(500_000) - 1));
    let mut padded = vec![0; sized(500_000)];
    *padded.last_mut().unwrap() = 1;
    source.expands(
        "PADDED",
        &format!("morvane::bytes!({one})"),
        Bytes::of(&padded),
    );
    source.expands(
        "ONE",
        &format!("morvane::bytesmin!({one})"),
        Bytes::of(&[1]),
    );
    let zero = format!("0x{}", "0".repeat(sized(1_000_000)));
    source.expands(
        "ZERO",
        &format!("morvane::bytesmin!({zero})"),
        Bytes::of(&[0]),
    );
    let mut odd = vec![0xff; sized(500_000)];
    odd[0] = 0x7f;
    source.expands(
        "ODD",
        &format!(
            "morvane::bytesmin!(0x7{})",
            "f".repeat(2 * sized(500_000) - 1)
        ),
        Bytes::of(&odd),
    );
    source.text
}

fn binary_octal_million() -> String {
    let mut source = Source::new("A million binary digits and a million octal digits.", "");
    source.expands(
        "BINARY",
        &format!("morvane::bytes!(0b{})", "1".repeat(8 * sized(125_000))),
        Bytes::of(&vec![0xff; sized(125_000)]),
    );
    // 4 * 8^999999 - 1 = 2^2999999 - 1: 2,999,999 one bits.
    let sevens = sized(1_000_000) - 1;
    let bits = 3 * sevens + 2;
    let mut octal = vec![0xff; (bits + 7) / 8];
    octal[0] >>= (8 - bits % 8) % 8;
    source.expands(
        "OCTAL",
        &format!("morvane::bytesmin!(0o3{})", "7".repeat(sevens)),
        Bytes::of(&octal),
    );
    source.text
}

fn underscores() -> String {
    let mut source = Source::new(
        "A hundred thousand separators around one or two digits.",
        "",
    );
    let half = "_".repeat(sized(50_000));
    let all = "_".repeat(2 * sized(50_000));
    source.expands(
        "HEX",
        &format!("morvane::bytes!(0x{half}1{half})"),
        Bytes::of(&[1]),
    );
    source.expands(
        "DECIMAL",
        &format!("morvane::bytesmin!(1{all})"),
        Bytes::of(&[1]),
    );
    source.expands(
        "TEN",
        &format!("morvane::bytes!(1{half}0{half})"),
        Bytes::of(&[10]),
    );
    source.expands(
        "BINARY",
        &format!("morvane::bytes!(0b{half}1{half}u8)"),
        Bytes::of(&[1]),
    );
    source.begin_errors();
    source.fails(
        "morvane::bytes!(",
        &format!("0o{all}01"),
        "",
        "leading zeros are not preserved or supported on integer literals in octal form",
    );
    source.end_errors()
}

fn long_suffix() -> String {
    let mut source = Source::new("Long literals with suffixes as long.", "");
    let decimal = format!(
        "{}1{}",
        "0".repeat(sized(100_000) - 1),
        "é".repeat(sized(100_000))
    );
    source.expands(
        "DECIMAL",
        &format!("morvane::bytesmin!({decimal})"),
        Bytes::of(&[1]),
    );
    source.expands(
        "HEX",
        &format!(
            "morvane::bytes!(0x{}{})",
            "ff".repeat(sized(50_000)),
            "g".repeat(sized(100_000))
        ),
        Bytes::of(&vec![0xff; sized(50_000)]),
    );
    source.begin_errors();
    source.fails(
        "morvane::bytes!(",
        &decimal,
        "",
        "leading zeros are not preserved or supported on integer literals in decimal form",
    );
    source.end_errors()
}

fn many_tokens() -> String {
    let mut source = Source::new("A hundred thousand tokens after the literal.", "");
    source.begin_errors();
    source.fails(
        "morvane::bytes!(5 ",
        "x",
        &" x".repeat(sized(100_000) - 1),
        "unexpected token",
    );
    source.fails(
        "morvane::bytesmin!(7",
        ",",
        &" 7,".repeat(sized(100_000) - 1),
        "unexpected token",
    );
    source.end_errors()
}

/// Ten thousand nested groups. rustc's own parser overflows its stack not far past that depth
/// (about 10,700 for rustc 1.95), whatever the macro does.
fn nested_groups() -> String {
    let depth = sized(10_000);
    let mut source = Source::new(
        "Ten thousand nested groups after and around the literal, and a hundred thousand \
         invisible ones around it.",
        "",
    );
    // The compiler takes invisible groups far deeper than ordinary ones.
    source.expands(
        "INVISIBLE",
        &format!(
            "invisible::invisible!({}, morvane::bytes, 5)",
            sized(100_000)
        ),
        Bytes::of(&[5]),
    );
    let delimiters = ["()", "[]", "{}"];
    let open: String = (0..depth).map(|i| &delimiters[i % 3][..1]).collect();
    let close: String = (0..depth).rev().map(|i| &delimiters[i % 3][1..]).collect();
    source.begin_errors();
    // A stray group is pointed at as a whole, here over two lines.
    let before = "    let _ = morvane::bytes!(5 ";
    let line = source.line(&format!("{before}{open}"));
    source.line(&format!("    {close});"));
    source.line(&format!(
        "    //~ ERROR {}:{}-{}:{} unexpected token",
        line,
        before.chars().count() + 1,
        line + 1,
        4 + depth
    ));
    // A group in place of the literal is pointed at by its opening delimiter.
    source.fails(
        "morvane::bytesmin!(",
        &open[..1],
        &format!("{}5{}", &open[1..], close),
        "expected integer literal",
    );
    source.fails(
        &format!(
            "invisible::invisible!({}, morvane::bytesmin, 1 ",
            sized(100_000)
        ),
        "-",
        "7",
        "unexpected token",
    );
    source.end_errors()
}

/// A thousand levels of `macro_rules!` passing the input on as `$e:expr` or `$l:literal`.
/// The compiler wraps the fragment in one invisible group, not one per level.
fn forwarding() -> String {
    let mut source = Source::new(
        "A literal passed on through a thousand macro_rules! levels.",
        "#![recursion_limit = \"2000\"]",
    );
    for (name, fragment) in [("forward_expr", "expr"), ("forward_literal", "literal")] {
        source.line(&format!("macro_rules! {name} {{"));
        source.line(&format!(
            "    ($m:ident [] $x:{fragment}) => {{ morvane::$m!($x) }};"
        ));
        source.line(&format!(
            "    ($m:ident [@ $($n:tt)*] $x:{fragment}) => {{ {name}!($m [$($n)*] $x) }};"
        ));
        source.line("}");
    }
    let levels = format!("[{}]", vec!["@"; sized(1000)].join(" "));
    source.expands(
        "EXPR",
        &format!("forward_expr!(bytes {levels} 0x0102)"),
        Bytes::of(&[1, 2]),
    );
    source.expands(
        "LITERAL",
        &format!("forward_literal!(bytesmin {levels} 0x0001)"),
        Bytes::of(&[1]),
    );
    source.begin_errors();
    source.fails(
        &format!("forward_expr!(bytesmin {levels} "),
        "-",
        "7",
        "negative values unsupported",
    );
    source.fails(
        &format!("forward_literal!(bytes {levels} "),
        "-",
        "0x1",
        "negative values unsupported",
    );
    source.end_errors()
}

fn not_integers() -> String {
    let mut source = Source::new("Huge literals that are not integers.", "");
    source.begin_errors();
    source.fails(
        "morvane::bytes!(",
        &format!("\"{}\"", "a".repeat(sized(1_000_000))),
        "",
        "expected integer literal",
    );
    source.fails(
        "morvane::bytesmin!(",
        &format!("{}.5", "1".repeat(sized(100_000))),
        "",
        "expected integer literal",
    );
    source.fails(
        "morvane::bytes!(",
        &format!(
            "{}e{}",
            "1".repeat(sized(100_000)),
            "9".repeat(sized(100_000))
        ),
        "",
        "expected integer literal",
    );
    source.end_errors()
}
