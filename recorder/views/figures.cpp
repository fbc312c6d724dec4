// figures.cpp - the figures of a range of the history.
#include "recorder/views/figures.h"

#include <algorithm>

#include "recorder/store/store_range.h"

// Gathers a range's figures in one pass over its cut boots: the counts of boots and of their ends,
// the longest boot, the latest unclean end, and the downtime and suspended totals, with sums
// saturated by clamped_sum. The stored pointers point into range.boots, so the range must outlive
// the result. A running boot's rank starts at 1 and rises once for each other boot that is longer,
// or as long but earlier.
range_figures figures_of(const history_range &range)
{
	range_figures f;
	f.time = range.time;
	const std::vector<cut_boot> &boots = range.boots;
	f.boots = static_cast<int64_t>(boots.size());
	if (boots.empty())
		return f;
	f.since = boots.front().start;
	f.running = range.running();
	const cut_boot *cur = f.running;
	bool above = false;
	if (cur)
		f.rank = 1;
	for (std::size_t i = 0; i < boots.size(); i++) {
		const cut_boot &c = boots[i];
		int64_t up = c.uptime();
		f.since = std::min(f.since, c.start);
		f.ends.count(c.whole->ended);
		if (!f.longest || up > f.longest->uptime() ||
		    (up == f.longest->uptime() && c.start < f.longest->start))
			f.longest = &c;
		if (c.whole->ended == boot_end::unclean)
			f.last_unclean_end = std::max(f.last_unclean_end, c.end);
		// The first boot's downtime counts only when it is positive, which happens when the range
		// cuts it.
		if (i > 0 || c.downtime > 0) {
			f.downtimes++;
			f.total_downtime = clamped_sum(f.total_downtime, c.downtime);
			f.longest_downtime = std::max(f.longest_downtime, c.downtime);
		}
		if (c.suspended >= 0) {
			f.asleep_boots++;
			f.asleep_uptime = clamped_sum(f.asleep_uptime, up);
			f.suspended = clamped_sum(f.suspended, std::min(c.suspended, up));
		}
		if (cur && &c != cur) {
			f.first_place_uptime = std::max(f.first_place_uptime, up);
			if (up > cur->uptime() || (up == cur->uptime() && c.start < cur->start)) {
				f.rank++;
				if (!above || up < f.next_rank_uptime)
					f.next_rank_uptime = up;
				above = true;
			}
		}
	}
	return f;
}
