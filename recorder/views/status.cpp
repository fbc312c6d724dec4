// status.cpp - what there is to read of the history at a glance.
#include "recorder/views/status.h"

#include <cinttypes>

#include "corvane.h"
#include "recorder/views/check.h"
#include "recorder/views/figures.h"
#include "recorder/views/range.h"
#include "recorder/views/table.h"

namespace
{

std::string local(int64_t when)
{
	return format_date(when, date_form::local);
}

void print_time(std::FILE *out, const range_time &t)
{
	// Each time2uptime text is printed before the next call, since that call reuses the storage;
	// one fprintf with both durations would print the same text twice.
	std::fprintf(out, "up %s", time2uptime(t.uptime));
	std::fprintf(out, ", down %s, availability %.3f%%\n", time2uptime(t.downtime),
	             availability(t.uptime, t.downtime) * 100);
}

void print_first_lines(std::FILE *out, const char *store, const range_figures &f)
{
	std::fprintf(out, "store           %s\n", store);
	std::fprintf(out, "boots           %" PRId64 " on record since %s\n", f.boots,
	             local(f.since).c_str());
	std::fprintf(out,
	             "ends            %" PRId64 " clean, %" PRId64 " unclean, %" PRId64
	             " unknown, %" PRId64 " running\n",
	             f.ends.clean, f.ends.unclean, f.ends.unknown, f.ends.running);
	std::fprintf(out, "longest uptime  %s, booted %s\n", time2uptime(f.longest->uptime()),
	             local(f.longest->start).c_str());
	// A null running boot means the running boot is not in the range, not that none is running.
	if (!f.running)
		std::fprintf(out, "running boot    none in this range\n");
	else
		std::fprintf(out,
		             "running boot    %s, rank %" PRId64 " of %" PRId64 ", booted %s\n",
		             time2uptime(f.running->uptime()), f.rank, f.boots,
		             local(f.running->start).c_str());
	std::fprintf(out, "downtime        %s in all\n", time2uptime(f.time.downtime));
	std::fprintf(out, "availability    %.3f%%\n",
	             availability(f.time.uptime, f.time.downtime) * 100);
}

void print_means(std::FILE *out, const range_figures &f)
{
	// average gives 0 when the range has no boot, and the mean downtime divides by the count of
	// downtimes, not of boots.
	std::fprintf(out, "mean uptime     %s\n", time2uptime(average(f.time.uptime, f.boots)));
	std::fprintf(out, "mean downtime   %s",
	             time2uptime(average(f.total_downtime, f.downtimes)));
	std::fprintf(out, ", longest %s\n", time2uptime(f.longest_downtime));
	// The uptime counts the time suspended: where it is known, the
	// running and the sleeping time apart.
	if (f.asleep_boots > 0) {
		std::fprintf(out, "suspended       %s", time2uptime(f.suspended));
		// The running time is the uptime less the time suspended: 9 days, 03:00:00 up with 0 days,
		// 02:00:00 suspended prints 9 days, 01:00:00.
		std::fprintf(out, " of %s up, running ", time2uptime(f.asleep_uptime));
		std::fprintf(out, "%s (%" PRId64 " boot%s whose time suspended is known)\n",
		             time2uptime(f.asleep_uptime - f.suspended), f.asleep_boots,
		             f.asleep_boots == 1 ? "" : "s");
	}
}

} // namespace

void print_status(std::FILE *out, const char *store, const history &h, const time_range &range,
                  const std::string &sign)
{
	history_range r = range_of(h, range);
	// Every figure of the first lines, the means and the table comes from this one cut of the
	// history to the range.
	range_figures f = figures_of(r);
	print_first_lines(out, store, f);
	// The range line appears only for a given range; over the whole history it would repeat the
	// first lines.
	if (!whole_time(range)) {
		std::fprintf(out, "range           %s to %s: ", local(r.time.from).c_str(),
		             local(r.time.to).c_str());
		print_time(out, r.time);
	}
	// The windows measure the whole history back from h.now, whatever the range asked for.
	for (const window_days &w : status_windows) {
		char label[32];
		std::snprintf(label, sizeof label, "last %d days", w.days);
		// The label is padded to 16 columns, as wide as the first lines' labels, so every value
		// starts in the same column.
		std::fprintf(out, "%-16s", label);
		print_time(out, time_in(h, last_days(h.now, w.days)));
	}
	print_means(out, f);
	std::fprintf(out, "\n");
	print_system_table(out, system_table(r));
	std::fprintf(out, "\n");
	// The check looks at every record of h, not just the range's.
	check_result check = check_history(h);
	std::fprintf(out, "check           %s\n", check_headline(check).c_str());
	// The check lines are indented two spaces here, unlike show_check, which prints them
	// unindented.
	print_check(out, check, sign, "  ");
}
