// check.cpp - the records that cannot be true as they stand.
#include "recorder/history_view/check.h"

#include "corvane_store.h"

namespace
{

// The result is time2uptime's text as a std::string, such as "0 days, 00:00:10".
std::string duration(int64_t seconds)
{
	return time2uptime(seconds);
}

} // namespace

std::vector<finding> doubtful_records(const std::vector<boot_row> &rows)
{
	std::vector<finding> found;
	for (std::size_t i = 0; i < rows.size(); i++) {
		const boot_row &row = rows[i];
		if (row.start < clock_set_time)
			found.push_back(
			    {row.start, "is dated before 2000: the clock was not set yet"});
		// Each row after the first is compared with the end of the row just before it.
		if (i > 0) {
			int64_t before_end = rows[i - 1].end;
			if (row.start < before_end)
				found.push_back(
				    {row.start, "starts " + duration(before_end - row.start) +
				                    " before the boot before it ended: they "
				                    "overlap"});
			else if (row.start == before_end)
				found.push_back({row.start, "starts the second the boot before it "
				                            "ended: no downtime at all"});
		}
		// Only a row with neighbours on both sides has room. A previous end of t+100 and a next
		// start of t+200 leave 100 s, so an uptime of 200 is too long.
		if (i > 0 && i + 1 < rows.size()) {
			int64_t room = rows[i + 1].start - rows[i - 1].end;
			int64_t up = row.end - row.start;
			// A negative room means the neighbours overlap each other, which the overlap finding
			// already reports.
			if (room >= 0 && up > room) // else the neighbours overlap, as said
				found.push_back(
				    {row.start, "lasts " + duration(up) + ", longer than the " +
				                    duration(room) +
				                    " from the end of the boot before it to "
				                    "the start of the one after it"});
		}
	}
	return found;
}

std::string running_container_sign()
{
	// The library's string becomes a std::string, "" when there is no sign.
	return read_container_sign();
}
