// boot_rows.cpp - the history as one row per boot, cut to a range.
#include "recorder/history_view/boot_rows.h"

#include <algorithm>

#include "recorder/history_view/suspended.h"
#include "recorder/store_range.h"

const char *outcome_name(boot_outcome outcome)
{
	// unknown breaks out to the fallback return, which also covers any value outside the enum.
	switch (outcome) {
	case boot_outcome::clean:
		return "clean";
	case boot_outcome::unclean:
		return "unclean";
	case boot_outcome::unknown:
		break;
	case boot_outcome::running:
		return "running";
	}
	return "unknown";
}

boot_outcome outcome_of(const urec *rec, const urec *current, const boot_ends &ends)
{
	// The running boot is told by pointer identity; every other boot's end is looked up by its
	// boot time.
	if (rec == current)
		return boot_outcome::running;
	switch (how_ended(ends, static_cast<int64_t>(rec->boot_time))) {
	case boot_end::clean:
		return boot_outcome::clean;
	case boot_end::unclean:
		return boot_outcome::unclean;
	case boot_end::unknown:
		break;
	}
	return boot_outcome::unknown;
}

std::vector<boot_row> boot_rows(const urec *list, const urec *current, const boot_ends &ends,
                                const std::string &running_id, const time_range &range,
                                int64_t running_suspended)
{
	std::vector<const urec *> records;
	// The linked list is copied into a vector so that it can be sorted.
	for (const urec *rec = list; rec; rec = rec->next)
		records.push_back(rec);
	// Oldest first, the running boot last: its boot time may lie before
	// another boot's while its clock is behind (a step the recorder has
	// not seen yet).
	std::stable_sort(records.begin(), records.end(), [current](const urec *a, const urec *b) {
		// When exactly one of the two is current, that one sorts after the other. stable_sort
		// keeps equal boot times in list order.
		if ((a == current) != (b == current))
			return b == current;
		return a->boot_time < b->boot_time;
	});
	std::vector<boot_row> rows;
	rows.reserve(records.size());
	bool first = true;
	int64_t previous_end = 0;
	for (const urec *rec : records) {
		auto start = static_cast<int64_t>(rec->boot_time);
		int64_t end = clamped_sum(start, rec->uptime);
		// previous_end moves on for every record, shown or not, so the first row inside the range
		// measures its downtime from the boot just before it.
		bool had_previous = !first;
		int64_t before = previous_end;
		first = false;
		previous_end = end;
		// With a range of 1000 to 2000, a boot at 900 with 100 s of uptime ends at 1000 and is
		// skipped. A boot at 900 with 200 s shows as 1000 to 1100.
		if (start >= range.until || (start < range.since && end <= range.since))
			continue;
		boot_row row{};
		row.rec = rec;
		row.start = std::max(start, range.since);
		row.end = std::min(end, range.until);
		int64_t down_from = std::max(before, range.since);
		// The first record has no downtime. A previous end of 1500 and a start of 1600 give 100;
		// an overlap gives 0.
		row.downtime = had_previous && row.start > down_from ? row.start - down_from : 0;
		row.outcome = outcome_of(rec, current, ends);
		if (rec == current) {
			row.boot_id = running_id;
			row.source = "recorder";
		} else {
			row.boot_id = boot_id_at(ends, start);
			row.source = source_name(source_at(ends, start));
		}
		row.suspended = suspended_seconds(*rec, current, ends, running_suspended);
		rows.push_back(std::move(row));
	}
	return rows;
}
