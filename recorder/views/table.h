// table.h - the boots of a range by system text: the table of --status.
#ifndef CORVANE_RECORD_TABLE_H
#define CORVANE_RECORD_TABLE_H

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "recorder/views/range.h"

// How many boots ended in each way.
struct end_counts {
	int64_t clean = 0;
	int64_t unclean = 0;
	int64_t unknown = 0;
	int64_t running = 0;

	void count(boot_end end)
	{
		switch (end) {
		case boot_end::clean:
			clean++;
			break;
		case boot_end::unclean:
			unclean++;
			break;
		case boot_end::unknown:
			unknown++;
			break;
		case boot_end::running:
			running++;
			break;
		}
	}
	int64_t all() const
	{
		return clean + unclean + unknown + running;
	}
};

// The boots of one system text.  Its uptime is the part of its boots that
// no boot before them covers (range.h); its downtime the time down after
// each of its boots up to the next boot (or to the range's end), and, for
// the range's first boot, the time down before it: so the lines' uptimes
// and downtimes add up to the range's.
struct system_line {
	std::string_view system;
	int64_t boots = 0;
	end_counts ends;
	int64_t longest = 0; // the longest uptime of its boots
	int64_t uptime = 0;
	int64_t downtime = 0;
};

// One line a system text, in the order each first booted in the range.
std::vector<system_line> system_table(const history_range &range);

// The table, a line each under a line of heads: the boots, their ends, the
// longest, average and total uptime and the availability, and the system
// text last, the columns as wide as their widest cell so that they line up
// for any text.  A control byte of a text shows as '?'.
void print_system_table(std::FILE *out, const std::vector<system_line> &lines);

// total / count, 0 for none.
int64_t average(int64_t total, int64_t count);

#endif // CORVANE_RECORD_TABLE_H
