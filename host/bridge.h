/* The crossing between the Rust proc-macro crate and the C++ core: one call per expansion,
 * plain data both ways. host/bridge.rs mirrors every declaration here with #[repr(C)].
 *
 * Ownership: the caller owns the input tokens and every text they point to for the whole
 * call. The core owns what it hands to the output callbacks, which is valid only while a
 * callback runs; the callbacks copy what they keep. */
#ifndef MORVANE_HOST_BRIDGE_H
#define MORVANE_HOST_BRIDGE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum morvane_macro { MORVANE_MACRO_BYTES = 0, MORVANE_MACRO_BYTESMIN = 1 };

/* A stream crosses flat: a group is a GROUP_OPEN, its content, then a GROUP_CLOSE. Only
 * invisible groups cross with their content: intake never enters any other group. */
enum morvane_token_kind {
  MORVANE_TOKEN_GROUP_OPEN = 0,
  MORVANE_TOKEN_GROUP_CLOSE = 1,
  MORVANE_TOKEN_IDENT = 2,
  MORVANE_TOKEN_PUNCT = 3,
  MORVANE_TOKEN_LITERAL = 4,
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
  MORVANE_LITERAL_LEXED = 0,
  MORVANE_LITERAL_U8_SUFFIXED = 1, /* value: the byte */
  MORVANE_LITERAL_STRING = 2,      /* text: the string's value, unescaped */
};

/* Span handles index the Rust side's table of spans; 0 is the call site. On an output
 * token, this bit as well means that span resolved at the call site (Span::resolved_at). */
#define MORVANE_SPAN_RESOLVED_AT_CALL_SITE (UINT64_C(1) << 63)

typedef struct morvane_token {
  uint8_t kind;      /* morvane_token_kind */
  uint8_t delimiter; /* GROUP_OPEN */
  uint8_t spacing;   /* PUNCT */
  uint8_t origin;    /* LITERAL */
  uint32_t value;    /* PUNCT: the character; U8_SUFFIXED LITERAL: the byte */
  const char* text;  /* IDENT: the name; LEXED LITERAL: the printed text; STRING: the value */
  size_t text_len;
  uint64_t span;       /* the token's span; GROUP_OPEN: the whole group's */
  uint64_t span_open;  /* GROUP_OPEN */
  uint64_t span_close; /* GROUP_OPEN */
} morvane_token;

typedef struct morvane_output {
  void* context;
  /* Called once on success with the whole output stream, unless `text` is called. */
  void (*tokens)(void* context, const morvane_token* tokens, size_t count);
  /* Called once on success in place of `tokens` when the output is source text that lexes
   * back into exactly the output stream, every token at the call site. */
  void (*text)(void* context, const char* text, size_t text_len);
  /* Called once on failure with a text for the panic that reports it. */
  void (*failure)(void* context, const char* text, size_t text_len);
} morvane_output;

/* Expands one use of a macro. Returns 0 after calling output->tokens or output->text, 1
 * after calling output->failure. Never unwinds; ends the process only when memory runs out. */
int morvane_expand(uint8_t macro_id, const morvane_token* input, size_t input_len,
                   const morvane_output* output);

#ifdef __cplusplus
}
#endif

#endif
