// text.h - the one reading of a system text's bytes as UTF-8, for every view
// that writes it where UTF-8 is required (the export's JSON, the picture).
#ifndef CORVANE_RECORD_TEXT_H
#define CORVANE_RECORD_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string_view>

// The next character of text at *at: its code point, and *at moved past
// it.  A byte that does not begin valid UTF-8 (a stray continuation byte, a
// sequence cut short, too long a form, a surrogate, beyond U+10FFFF) is
// U+FFFD, and *at moves past the maximal part of the broken sequence (at
// least one byte), as the Unicode standard advises and as Python's
// errors="replace" and browsers decode.
uint32_t next_code_point(std::string_view text, std::size_t *at);

// U+FFFD, the replacement character.
constexpr uint32_t replacement = 0xfffd;

// Whether the code point is a control character: C0 (below U+0020), DEL
// (U+007F) or C1 (U+0080 to U+009F).
constexpr bool is_control(uint32_t code)
{
	return code < 0x20 || (code >= 0x7f && code <= 0x9f);
}

// Appends the code point to out as UTF-8.
template <typename String> void append_utf8(String &out, uint32_t code)
{
	if (code < 0x80) {
		out += static_cast<char>(code);
	} else if (code < 0x800) {
		out += static_cast<char>(0xc0 | (code >> 6));
		out += static_cast<char>(0x80 | (code & 0x3f));
	} else if (code < 0x10000) {
		out += static_cast<char>(0xe0 | (code >> 12));
		out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
		out += static_cast<char>(0x80 | (code & 0x3f));
	} else {
		out += static_cast<char>(0xf0 | (code >> 18));
		out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
		out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
		out += static_cast<char>(0x80 | (code & 0x3f));
	}
}

#endif // CORVANE_RECORD_TEXT_H
