// range.h - a range of time as a view of the history: its boots cut at the
// range's edges, and the time up and down inside it.
//
// The rules every view follows:
// - a boot that straddles an edge counts the part inside;
// - the time before the oldest boot on record is not known, and counts
//   neither way; the time after the latest end (the running boot's now) is
//   not there yet;
// - boots that overlap count their common time once, for the one that
//   started first: the time up is the union of the boots;
// - a boot's downtime is the time from the latest end of the boots before it
//   (the range's start, when that is later and a boot came before) to its
//   start;
// - so the time up plus the time down is the range's length, from the later
//   of its start and the oldest boot's to the earlier of its end and the
//   latest end;
// - a cut boot's time suspended is known only when it was none: when in the
//   boot it slept is not known; and a time suspended is never more than the
//   uptime it is of;
// - the availability is the time up over the time up and down, 1 (100%)
//   when both are 0.
#ifndef CORVANE_RECORD_RANGE_H
#define CORVANE_RECORD_RANGE_H

#include <cstdint>
#include <vector>

#include "recorder/views/dates.h"
#include "recorder/views/history.h"

// The time of a range that the history covers.
struct range_time {
	int64_t from = 0;
	int64_t to = 0;
	int64_t uptime = 0;
	int64_t downtime = 0;
};

// A boot of a range: the part inside it of a boot of the history.
struct cut_boot {
	const boot *whole; // the boot of the history
	int64_t start;     // its start, or the range's that cuts it
	int64_t end;       // its end, or the range's that cuts it
	int64_t downtime;  // before it, as the rules say
	int64_t fresh;     // of its uptime, the part that no boot before it covers
	int64_t suspended; // as the rules say, -1: unknown

	int64_t uptime() const
	{
		return end - start;
	}
	bool cut() const
	{
		return start != whole->start || end != whole->end;
	}
};

// The boots of the history inside the range, in the history's order (the
// running boot last), and its time.  The gap from the last boot inside to
// the range's end, when a later boot shows the machine was down, is in the
// time's downtime and no boot's.
struct history_range {
	std::vector<cut_boot> boots;
	range_time time;
	int64_t trailing_downtime = 0; // that gap

	// The running boot's cut, or null when the range does not hold it.
	const cut_boot *running() const
	{
		return !boots.empty() && boots.back().whole->ended == boot_end::running
		           ? &boots.back()
		           : nullptr;
	}
};

// The range of the history.
history_range range_of(const history &h, const time_range &range);

// The time of the range alone, as range_of tells it, without its boots:
// for the windows.
range_time time_in(const history &h, const time_range &range);

// A boot from its start to its end, in seconds since the epoch.
struct boot_span {
	int64_t start;
	int64_t end;
};

// The time of the range over boots sorted by start: what time_in tells of
// a history of those boots (for the picture, which draws some of them).
range_time time_in_spans(const std::vector<boot_span> &boots, const time_range &range);

// up / (up + down), 1 when both are 0: the one availability of the views.
double availability(int64_t up, int64_t down);

// The range of the last days days before now: [now - days * 86400, now).
time_range last_days(int64_t now, int days);

// The windows that the status and the metrics tell, each the last days
// before the history's now: days and label.
struct window_days {
	int days;
	const char *label; // "30d"
};
inline constexpr window_days status_windows[] = {{30, "30d"}, {90, "90d"}, {365, "365d"}};

#endif // CORVANE_RECORD_RANGE_H
