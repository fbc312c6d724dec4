// format_duration.cpp - a duration as text for a person.
//
// time2uptime writes at most 19 characters for any int64_t value, in the
// first of these forms that fits (see FORMAT.md):
//   "D days, HH:MM:SS"   "0 days, 00:00:05", "1 day, 02:03:04"
//   "D days"             "12345678 days"
//   "Y years"            whole years of 365 days: "292471208677 years"
// A negative value is the text of its magnitude with a leading "-".
#include <cstdint>
#include <cstring>

#include "corvane_store.h"

namespace
{

// Longest text that time2uptime gives.
constexpr std::size_t max_text = 19;

// The text that the last call of time2uptime gave.
char duration_text[max_text + 1];

// Writes the decimal digits of n at out: their count.
std::size_t put_number(char *out, uint64_t n)
{
	char digits[20];
	std::size_t count = 0;
	do {
		digits[count++] = static_cast<char>('0' + n % 10);
		n /= 10;
	} while (n > 0);
	for (std::size_t i = 0; i < count; i++)
		out[i] = digits[count - 1 - i];
	return count;
}

// Writes "N one" or "N many" at out: its length.
std::size_t put_count(char *out, uint64_t n, const char *one, const char *many)
{
	std::size_t len = put_number(out, n);
	out[len++] = ' ';
	const char *word = n == 1 ? one : many;
	std::size_t word_len = std::strlen(word);
	std::memcpy(out + len, word, word_len);
	return len + word_len;
}

} // namespace

extern "C" char *time2uptime(int64_t seconds)
{
	// The magnitude, computed in unsigned arithmetic so that INT64_MIN has one.
	uint64_t magnitude =
	    seconds < 0 ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
	uint64_t days = magnitude / 86400;
	unsigned rest = static_cast<unsigned>(magnitude % 86400);

	// Room for the longest text of each form, to measure it before keeping
	// it: the sign, 20 digits, " days, HH:MM:SS".
	char text[64];
	std::size_t len = 0;
	if (seconds < 0)
		text[len++] = '-';
	std::size_t start = len;
	len += put_count(text + len, days, "day", "days");
	const std::size_t clock = 10; // ", HH:MM:SS"
	if (len + clock <= max_text) {
		unsigned parts[3] = {rest / 3600, rest / 60 % 60, rest % 60};
		text[len++] = ',';
		for (std::size_t i = 0; i < 3; i++) {
			text[len++] = i == 0 ? ' ' : ':';
			text[len++] = static_cast<char>('0' + parts[i] / 10);
			text[len++] = static_cast<char>('0' + parts[i] % 10);
		}
	} else if (len > max_text) {
		// At most 19 characters: INT64_MIN is 292471208677 years.
		len = start + put_count(text + start, days / 365, "year", "years");
	}
	std::memcpy(duration_text, text, len);
	duration_text[len] = '\0';
	return duration_text;
}
