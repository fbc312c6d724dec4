// dates.cpp - fuzz target: the dates a person types for --since and --until.
//
// Any text reads as a date or is refused with a message that quotes it; a
// date read lies within the years 0000 to 9999, never at the ends of time
// that stand for no limit; and the date written back as ISO 8601 in UTC
// reads as the same moment.  The first byte picks the time zone.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "fuzz/fuzz_support.h"
#include "recorder/views/dates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
	static const char *zones[] = {"UTC0", "Europe/Berlin", "America/New_York",
	                              "Australia/Lord_Howe", "Pacific/Kiritimati"};
	if (size == 0)
		return 0;
	setenv("TZ", zones[data[0] % (sizeof zones / sizeof zones[0])], 1);
	tzset();
	std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
	if (text.find('\0') != std::string::npos)
		return 0; // a C string: a command line holds no NUL
	int64_t when = 0;
	std::string err;
	if (!parse_date(text.c_str(), &when, &err)) {
		fuzz::check(err.find("'" + text + "'") != std::string::npos,
		            "a refusal that does not quote the date");
		return 0;
	}
	fuzz::check(when >= earliest_date && when <= latest_date, "a date beyond the years");
	std::string iso = format_date(when, date_form::iso);
	int64_t again = 0;
	fuzz::check(parse_date(iso.c_str(), &again, &err), "the date written does not read");
	fuzz::check(again == when, "the date written reads as another moment");
	return 0;
}
