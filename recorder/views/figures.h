// figures.h - the figures of a range of the history, as the status prints
// them and the metrics give them: the one count of each thing, so that no
// two views tell two figures for one thing.
#ifndef CORVANE_RECORD_FIGURES_H
#define CORVANE_RECORD_FIGURES_H

#include <cstdint>

#include "recorder/views/range.h"
#include "recorder/views/table.h"

struct range_figures {
	int64_t boots = 0;                 // the boots of the range
	int64_t since = 0;                 // the start of the oldest (cut at the range's start)
	end_counts ends;                   // how they ended
	const cut_boot *longest = nullptr; // the longest, the oldest of equal ones; null for none
	const cut_boot *running = nullptr; // the running boot, null when the range lacks it
	int64_t rank = 0;                  // its rank by uptime, 1 the longest, an equal
	                                   // uptime of an older boot ranking before it
	int64_t next_rank_uptime = 0;      // the uptime of the boot ranked just above it
	int64_t first_place_uptime = 0;    // the longest uptime of the other boots
	range_time time;                   // the time up and down (range.h)
	int64_t last_unclean_end = 0;      // the latest end of a boot that ended uncleanly, 0: none
	int64_t downtimes = 0;             // the downtimes before the boots: each but the
	                                   // first's, and the first's when the range cuts it
	int64_t total_downtime = 0;        // their sum
	int64_t longest_downtime = 0;
	int64_t asleep_boots = 0;  // boots whose time suspended is known
	int64_t asleep_uptime = 0; // their uptime, the time suspended counted
	int64_t suspended = 0;     // their time suspended
};

range_figures figures_of(const history_range &range);

#endif // CORVANE_RECORD_FIGURES_H
