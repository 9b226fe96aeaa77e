/* The data that crosses between the Rust proc-macro crate and the C++ core, plain both ways:
 * one call of morvane_expand (src/expand.h) per expansion, with the whole input. host/bridge.rs
 * mirrors every declaration here with #[repr(C)] and asserts the same sizes.
 *
 * Ownership: the caller owns the input stream, its tokens and its text, for the whole call.
 * The core owns what it hands to the output callbacks, which is valid only while a callback
 * runs; the callbacks copy what they keep. */
#ifndef MORVANE_HOST_BRIDGE_H
#define MORVANE_HOST_BRIDGE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum morvane_macro { MORVANE_MACRO_BYTES = 0, MORVANE_MACRO_BYTESMIN = 1 };

/* A stream crosses flat: a group is its GROUP token, which counts the tokens of its content
 * (`enclosed`, nested groups' included), then that content. The count is the group's only
 * end: a walk steps over a group by it, and one that enters an invisible group steps past
 * its token, with no closing token to skip or to check against the count. */
enum morvane_token_kind {
  MORVANE_TOKEN_GROUP = 0,
  MORVANE_TOKEN_IDENT = 1,
  MORVANE_TOKEN_PUNCT = 2,
  MORVANE_TOKEN_LITERAL = 3,
};

/* Same order as proc_macro::Delimiter. */
enum morvane_delimiter {
  MORVANE_DELIMITER_PARENTHESIS = 0,
  MORVANE_DELIMITER_BRACE = 1,
  MORVANE_DELIMITER_BRACKET = 2,
  MORVANE_DELIMITER_NONE = 3,
};

enum morvane_spacing { MORVANE_SPACING_JOINT = 0, MORVANE_SPACING_ALONE = 1 };

/* Which compiler constructor rebuilds an output literal. Input literals are LEXED. */
enum morvane_literal_origin {
  MORVANE_LITERAL_LEXED = 0,  /* text: the printed literal */
  MORVANE_LITERAL_STRING = 1, /* text: the string's value, unescaped */
};

/* Span handles index the Rust side's table of spans; 0 is the call site. On an output
 * token, this bit as well means that span resolved at the call site (Span::resolved_at). */
#define MORVANE_SPAN_RESOLVED_AT_CALL_SITE (UINT64_C(1) << 63)

/* The words first, so that every field sits at the same offset on every ABI of a pointer
 * size, whatever alignment it gives uint64_t. */
typedef struct morvane_token {
  uint64_t span;       /* the token's; GROUP: the whole group's */
  uint64_t span_open;  /* GROUP */
  uint64_t span_close; /* GROUP */
  size_t text_start;   /* IDENT, LITERAL: where its text starts in the stream's text */
  size_t text_len;
  size_t enclosed;   /* GROUP: the tokens of its content, which follow it, nested groups' too */
  uint32_t ch;       /* PUNCT: the character */
  uint8_t kind;      /* morvane_token_kind */
  uint8_t delimiter; /* GROUP: morvane_delimiter */
  uint8_t spacing;   /* PUNCT: morvane_spacing */
  uint8_t origin;    /* LITERAL: morvane_literal_origin */
} morvane_token;

/* The tokens, and the texts of its identifiers and literals in one buffer. */
typedef struct morvane_stream {
  const morvane_token* tokens;
  size_t len;
  const char* text;
  size_t text_len;
} morvane_stream;

typedef struct morvane_output {
  void* context;
  /* Called once on success with the whole output stream, unless `text` is called. */
  void (*tokens)(void* context, const morvane_stream* stream);
  /* Called once on success in place of `tokens` when the output is source text that lexes
   * back into exactly the output stream, every token at the call site. */
  void (*text)(void* context, const char* text, size_t text_len);
  /* Called once on failure with a text for the panic that reports it. */
  void (*failure)(void* context, const char* text, size_t text_len);
} morvane_output;

enum morvane_status {
  MORVANE_STATUS_OUTPUT = 0,  /* after calling output->tokens or output->text */
  MORVANE_STATUS_FAILURE = 1, /* after calling output->failure */
};

#ifdef __cplusplus
}
#define MORVANE_STATIC_ASSERT(condition) static_assert(condition, #condition)
#else
#define MORVANE_STATIC_ASSERT(condition) _Static_assert(condition, #condition)
#endif

/* The layouts host/bridge.rs declares, on both pointer sizes. */
#if UINTPTR_MAX == UINT64_MAX
MORVANE_STATIC_ASSERT(offsetof(morvane_token, text_start) == 24);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, text_len) == 32);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, enclosed) == 40);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, ch) == 48);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, kind) == 52);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, origin) == 55);
MORVANE_STATIC_ASSERT(sizeof(morvane_token) == 56);
MORVANE_STATIC_ASSERT(sizeof(morvane_stream) == 32);
MORVANE_STATIC_ASSERT(sizeof(morvane_output) == 32);
#elif UINTPTR_MAX == UINT32_MAX
MORVANE_STATIC_ASSERT(offsetof(morvane_token, text_start) == 24);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, text_len) == 28);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, enclosed) == 32);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, ch) == 36);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, kind) == 40);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, origin) == 43);
/* 44 where uint64_t aligns to 4 bytes (i386), 48 where it aligns to 8. */
MORVANE_STATIC_ASSERT(sizeof(morvane_token) == 44 || sizeof(morvane_token) == 48);
MORVANE_STATIC_ASSERT(sizeof(morvane_stream) == 16);
MORVANE_STATIC_ASSERT(sizeof(morvane_output) == 16);
#endif
MORVANE_STATIC_ASSERT(MORVANE_SPAN_RESOLVED_AT_CALL_SITE == UINT64_C(0x8000000000000000));
MORVANE_STATIC_ASSERT(offsetof(morvane_token, span) == 0);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, span_open) == 8);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, span_close) == 16);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, delimiter) == offsetof(morvane_token, kind) + 1);
MORVANE_STATIC_ASSERT(offsetof(morvane_token, spacing) == offsetof(morvane_token, kind) + 2);
#undef MORVANE_STATIC_ASSERT

#endif
