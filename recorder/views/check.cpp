// check.cpp - the boots of the history that cannot be true as they stand.
#include "recorder/views/check.h"

#include "corvane.h"
#include "recorder/store/store_range.h"
#include "recorder/views/dates.h"

// Compares each boot only with the boot before and the boot after it, so the first and last boots
// never get the room check, and one boot can collect several lines.
check_result check_history(const history &h)
{
	check_result r;
	const std::vector<boot> &boots = h.boots;
	r.boots = static_cast<int64_t>(boots.size());
	for (std::size_t i = 0; i < boots.size(); i++) {
		const boot &b = boots[i];
		// The line count before this boot, so that the boot is counted as doubtful once, however
		// many lines it gets.
		std::size_t before = r.lines.size();
		auto say = [&](const std::string &what) { r.lines.push_back({b.start, what}); };
		if (b.start < clock_set_time)
			say("is dated before 2000: the clock was not set yet");
		if (i > 0) {
			int64_t before_end = boots[i - 1].end;
			// clamped_sum keeps the gap from overflowing; for example, if the boot before ends at
			// t+100 and this one starts at t+90, that is 10 seconds of overlap.
			if (b.start < before_end)
				say(std::string("starts ") +
				    time2uptime(clamped_sum(before_end, -b.start)) +
				    " before the boot before it ended: they overlap");
			else if (b.start == before_end)
				say("starts the second the boot before it ended: no downtime at "
				    "all");
		}
		if (i > 0 && i + 1 < boots.size()) {
			// From the end of the boot before to the start of the next: if the one before ends at
			// t+100 and the next starts at t+200, the room is 100, so an uptime of 200 is
			// reported.
			int64_t room = clamped_sum(boots[i + 1].start, -boots[i - 1].end);
			int64_t up = b.uptime();
			if (room >= 0 && up > room) { // else the neighbours overlap, as said
				std::string text = std::string("lasts ") + time2uptime(up);
				text +=
				    std::string(", longer than the ") + time2uptime(room) +
				    " from the end of the boot before it to the start of the one "
				    "after it";
				say(text);
			}
		}
		if (r.lines.size() > before)
			r.doubtful++;
	}
	return r;
}

std::string check_headline(const check_result &r)
{
	if (r.doubtful == 0)
		return "nothing doubtful in " + std::to_string(r.boots) +
		       (r.boots == 1 ? " record" : " records");
	// A count of 1 takes the singular, as in "1 doubtful record of 2".
	return std::to_string(r.doubtful) +
	       (r.doubtful == 1 ? " doubtful record of " : " doubtful records of ") +
	       std::to_string(r.boots);
}

void print_check(std::FILE *out, const check_result &r, const std::string &sign, const char *indent)
{
	for (const finding &f : r.lines)
		std::fprintf(out, "%sboot of %s %s\n", indent,
		             format_date(f.boot_time, date_form::local).c_str(), f.what.c_str());
	if (!sign.empty())
		std::fprintf(out,
		             "%sthis run is inside a container (%s): a boot is the life of its "
		             "init, from the start of PID 1\n",
		             indent, sign.c_str());
}
