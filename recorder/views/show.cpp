// show.cpp - the views as a program shows them on standard output.
#include "recorder/views/show.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "corvane_store.h"
#include "recorder/views/check.h"
#include "recorder/views/export.h"
#include "recorder/views/metrics.h"
#include "recorder/views/picture.h"
#include "recorder/views/range.h"
#include "recorder/views/read_history.h"
#include "recorder/views/status.h"

namespace
{

// Every view reads the history through this, with the run's store and the start command that the
// missing-store message names.
bool read(const view_run &run, history *h, std::string *err)
{
	return read_history(*run.store, run.start, h, err);
}

// "since SINCE until UNTIL", "since SINCE" or "until UNTIL", as given.
std::string range_words(const view_run &run)
{
	// Only the parts given appear, with one space between: since "A" alone gives "since A", both
	// give "since A until B".
	std::string words;
	if (!run.since_text.empty())
		words += "since " + run.since_text;
	if (!run.until_text.empty())
		words += (words.empty() ? "" : " ") + std::string("until ") + run.until_text;
	return words;
}

bool write_out(const std::string &text)
{
	// True only when fwrite wrote every byte of the text.
	return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

} // namespace

bool show_status(const view_run &run, std::string *err)
{
	history h;
	if (!read(run, &h, err))
		return false;
	// A given range that holds no boot is refused, with a message such as "no boot of STORE falls
	// since A". The whole history is never refused here.
	if (!whole_time(run.range) && range_of(h, run.range).boots.empty()) {
		*err = "no boot of " + run.store->named + " falls " + range_words(run);
		return false;
	}
	print_status(stdout, run.store->named.c_str(), h, run.range, read_container_sign());
	return true;
}

bool show_export(const view_run &run, bool json, std::string *err)
{
	history h;
	if (!read(run, &h, err))
		return false;
	// Unlike the status, an empty range is not refused; the export is then just what the format
	// writes for no boot.
	history_range r = range_of(h, run.range);
	write_out(json ? export_json_lines(r) : export_csv(r));
	return true;
}

bool show_check(const view_run &run, int *status, std::string *err)
{
	history h;
	if (!read(run, &h, err))
		return false;
	check_result c = check_history(h);
	std::printf("%s\n", check_headline(c).c_str());
	print_check(stdout, c, read_container_sign(), "");
	*status = c.doubtful == 0 ? 0 : 2;
	return true;
}

bool show_picture(const view_run &run, const char *path, std::string *err)
{
	history h;
	if (!read(run, &h, err))
		return false;
	// Any path but "-" goes to write_history_svg, which reports its own error. For "-", the
	// picture is drawn at the current time with this host's name and system text.
	if (std::strcmp(path, "-") != 0)
		return write_history_svg(path, h, err);
	write_out(history_svg(h, time(nullptr), host_name(), read_sysinfo()));
	return true;
}
