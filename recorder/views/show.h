// show.h - the views as a program shows them on standard output, each
// reading the history of the store once: what corvane-history and
// corvane-record --status, --export and --check print.
#ifndef CORVANE_RECORD_SHOW_H
#define CORVANE_RECORD_SHOW_H

#include <string>

#include "recorder/store/store_names.h"
#include "recorder/views/dates.h"

// What the views need to know of the run: the store, the command that
// starts a store that does not exist yet (named in the message), and the
// range asked for, with its dates as given ("" each when not given).
struct view_run {
	const store_names *store;
	std::string start;
	time_range range;
	std::string since_text;
	std::string until_text;
};

// Each gives false, with the message in err, when the history cannot be
// read or the view cannot be shown; the views print on standard output.

// The status over the range; none when no boot falls in it.
bool show_status(const view_run &run, std::string *err);

// Every boot of the range, as CSV or JSON Lines.
bool show_export(const view_run &run, bool json, std::string *err);

// The doubtful records of the whole history: status is 2 when there is one,
// else 0.
bool show_check(const view_run &run, int *status, std::string *err);

// The picture of the last 90 days, drawn now, to the file at path (whole, a
// new file renamed over it) or, for "-", to standard output.
bool show_picture(const view_run &run, const char *path, std::string *err);

#endif // CORVANE_RECORD_SHOW_H
