// dates.h - the dates of the views: the ones a person types for --since and
// --until, and the ones the views print.
#ifndef CORVANE_RECORD_DATES_H
#define CORVANE_RECORD_DATES_H

#include <cstddef>
#include <cstdint>
#include <string>

// A range of time [since, until), in seconds since the epoch; each end open
// (INT64_MIN, INT64_MAX) when not given.
struct time_range {
	int64_t since = INT64_MIN;
	int64_t until = INT64_MAX;
};

// Whether the range is the whole of time: neither end given.
inline bool whole_time(const time_range &range)
{
	return range.since == INT64_MIN && range.until == INT64_MAX;
}

// The earliest and the latest moment a date names: 0000-01-01 00:00:00 and
// 9999-12-31 23:59:59 UTC, the years of four digits.
constexpr int64_t earliest_date = -62167219200;
constexpr int64_t latest_date = 253402300799;

// Reads a date as a person types it into seconds since the epoch:
//
//   2026-11-01                  midnight, local time
//   2026-11-01 08:00            local time (also 08:00:00, and T for the blank)
//   2026-11-01T08:00:00+01:00   with an offset (+01, +0100, Z): not local time
//   @1793520000                 seconds since the epoch, from earliest_date
//                               to latest_date
//
// false, with what is wrong in err (the date quoted, without the option's
// name), when the text is none of these or names no such day or time: a
// day the calendar lacks, or a local time that the clocks skip (the hour a
// summer time begins).  A local time that comes twice (the hour a summer
// time ends) is the first of the two.
bool parse_date(const char *text, int64_t *when, std::string *err);

// How format_date writes a date.
enum class date_form {
	local, // "YYYY-MM-DD HH:MM:SS", local time (TZ)
	utc,   // "YYYY-MM-DD HH:MM:SS", UTC
	iso,   // "YYYY-MM-DDTHH:MM:SSZ", UTC
	day,   // "YYYY-MM-DD", UTC
};

// Appends the date of when, in the form, to out; its number of seconds where
// the C library has no date for it.  The one writer of the views' dates.
void append_date(std::string &out, int64_t when, date_form form);

// The date of when, in the form, as append_date writes it.
std::string format_date(int64_t when, date_form form);

#endif // CORVANE_RECORD_DATES_H
