// text.cpp - a system text's bytes read as UTF-8.
#include "recorder/views/text.h"

uint32_t next_code_point(std::string_view text, std::size_t *at)
{
	auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
	std::size_t i = *at;
	unsigned char c = byte(i);
	if (c < 0x80) {
		*at = i + 1;
		return c;
	}
	std::size_t n;
	uint32_t code;
	unsigned char low = 0x80, high = 0xbf; // the second byte's range
	if (c >= 0xc2 && c <= 0xdf) {
		n = 2, code = c & 0x1f;
	} else if (c >= 0xe0 && c <= 0xef) {
		n = 3, code = c & 0x0f;
		low = c == 0xe0 ? 0xa0 : 0x80;  // no overlong form
		high = c == 0xed ? 0x9f : 0xbf; // no surrogate
	} else if (c >= 0xf0 && c <= 0xf4) {
		n = 4, code = c & 0x07;
		low = c == 0xf0 ? 0x90 : 0x80;  // no overlong form
		high = c == 0xf4 ? 0x8f : 0xbf; // none beyond U+10FFFF
	} else {
		*at = i + 1;
		return replacement;
	}
	for (std::size_t k = 1; k < n; k++) {
		unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xbf;
		if (i + k >= text.size() || byte(i + k) < lo || byte(i + k) > hi) {
			*at = i + k; // the maximal part: the bytes that were right
			return replacement;
		}
		code = (code << 6) | (byte(i + k) & 0x3f);
	}
	*at = i + n;
	return code;
}
