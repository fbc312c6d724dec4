// range.cpp - a range of time as a view of the history.
#include "recorder/views/range.h"

#include <algorithm>
#include <numeric>

#include "recorder/store/store_range.h"

namespace
{

// The boots' indexes in order of start.  The history is in that order but
// for the running boot, which a clock step the recorder has not seen yet may
// date before others.
std::vector<std::size_t> by_start(const history &h)
{
	std::vector<std::size_t> order(h.boots.size());
	std::iota(order.begin(), order.end(), std::size_t{0});
	std::size_t n = h.boots.size();
	if (n >= 2 && h.boots[n - 1].start < h.boots[n - 2].start)
		std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
			return h.boots[a].start < h.boots[b].start;
		});
	return order;
}

// The bounds of the time a range covers: [from, to), from the later of its
// start and the oldest boot's to the earlier of its end and the latest end.
range_time bounds(const history &h, const time_range &range)
{
	range_time t;
	if (h.boots.empty())
		return t;
	int64_t first = h.boots.front().start;
	int64_t last_end = h.boots.back().reach;
	if (!h.in_order)
		for (const boot &b : h.boots)
			first = std::min(first, b.start);
	t.from = std::max(range.since, first);
	t.to = std::min(range.until, last_end);
	if (t.to < t.from)
		t.to = t.from;
	return t;
}

// Whether the boot has a part inside the range (a boot of no time at its
// start too).
bool inside(const boot &b, const time_range &range)
{
	return b.start < range.until && !(b.start < range.since && b.end <= range.since);
}

} // namespace

history_range range_of(const history &h, const time_range &range)
{
	history_range r;
	r.time = bounds(h, range);
	// The boots in order of start: the history's own order, as a rule.
	std::vector<std::size_t> order;
	if (!h.in_order)
		order = by_start(h);
	std::vector<cut_boot> cut(h.boots.size());
	std::size_t cuts = 0;
	std::vector<std::size_t> taken; // the history's index of each cut boot
	int64_t latest_end = INT64_MIN; // of the boots before, inside the range or not
	int64_t covered = r.time.from;  // the union counted up to here
	for (std::size_t k = 0; k < h.boots.size(); k++) {
		std::size_t i = h.in_order ? k : order[k];
		const boot &b = h.boots[i];
		int64_t before = latest_end;
		latest_end = std::max(latest_end, b.end);
		if (!inside(b, range))
			continue;
		cut_boot &c = cut[cuts++];
		c.whole = &b;
		c.start = std::max(b.start, range.since);
		c.end = std::min(b.end, range.until);
		int64_t down_from = std::max(before, range.since);
		c.downtime = before != INT64_MIN && c.start > down_from ? c.start - down_from : 0;
		int64_t fresh_from = std::max(c.start, covered);
		c.fresh = c.end > fresh_from ? c.end - fresh_from : 0;
		covered = std::max(covered, c.end);
		c.suspended = !c.cut() || b.suspended == 0 ? std::min(b.suspended, c.uptime()) : -1;
		r.time.uptime = clamped_sum(r.time.uptime, c.fresh);
		if (!h.in_order)
			taken.push_back(i);
	}
	cut.resize(cuts);
	// In the history's order: the running boot last.
	if (h.in_order) {
		r.boots = std::move(cut);
	} else {
		std::vector<std::size_t> place(cut.size());
		std::iota(place.begin(), place.end(), std::size_t{0});
		std::stable_sort(place.begin(), place.end(),
		                 [&](std::size_t a, std::size_t b) { return taken[a] < taken[b]; });
		for (std::size_t p : place)
			r.boots.push_back(cut[p]);
	}
	int64_t counted_down = 0;
	for (const cut_boot &c : r.boots)
		counted_down = clamped_sum(counted_down, c.downtime);
	r.time.downtime = r.time.to - r.time.from - r.time.uptime;
	r.trailing_downtime = std::max<int64_t>(r.time.downtime - counted_down, 0);
	return r;
}

range_time time_in(const history &h, const time_range &range)
{
	if (!h.in_order) {
		std::vector<boot_span> spans;
		spans.reserve(h.boots.size());
		for (std::size_t i : by_start(h))
			spans.push_back({h.boots[i].start, h.boots[i].end});
		return time_in_spans(spans, range);
	}
	// In order: the boots that start before the range cover, of it, up to
	// the latest end among them; the others are walked.
	range_time t = bounds(h, range);
	if (t.to <= t.from)
		return t;
	auto first = std::lower_bound(h.boots.begin(), h.boots.end(), t.from,
	                              [](const boot &b, int64_t when) { return b.start < when; });
	int64_t covered = t.from;
	if (first != h.boots.begin()) {
		int64_t reach = std::min(std::prev(first)->reach, t.to);
		if (reach > covered) {
			t.uptime += reach - covered;
			covered = reach;
		}
	}
	for (auto b = first; b != h.boots.end() && b->start < t.to; ++b) {
		int64_t start = std::max(b->start, covered);
		int64_t end = std::min(b->end, t.to);
		if (end > start) {
			t.uptime += end - start;
			covered = end;
		}
	}
	t.downtime = t.to - t.from - t.uptime;
	return t;
}

range_time time_in_spans(const std::vector<boot_span> &boots, const time_range &range)
{
	range_time t;
	if (boots.empty())
		return t;
	// The latest end of a boot: a boot after the range still tells that
	// the machine was down from the last end inside it up to the range's.
	int64_t last_end = boots.front().end;
	for (const boot_span &b : boots)
		last_end = std::max(last_end, b.end);
	t.from = std::max(range.since, boots.front().start);
	t.to = std::min(range.until, last_end);
	if (t.to <= t.from) {
		t.to = t.from;
		return t;
	}
	// The union of the boots, cut to [from, to).
	int64_t covered = t.from; // up to here counted already
	for (const boot_span &b : boots) {
		if (b.start >= t.to)
			break; // the boots after it start later still
		int64_t start = std::max(b.start, covered);
		int64_t end = std::min(b.end, t.to);
		if (end > start) {
			t.uptime += end - start;
			covered = end;
		}
	}
	t.downtime = t.to - t.from - t.uptime;
	return t;
}

double availability(int64_t up, int64_t down)
{
	double whole = static_cast<double>(up) + static_cast<double>(down);
	return whole > 0 ? static_cast<double>(up) / whole : 1.0;
}

time_range last_days(int64_t now, int days)
{
	return {clamped_sum(now, -static_cast<int64_t>(days) * 86400), now};
}
