// options.h - corvane-history's command line: which view of the history to
// show, of which store and range.
#ifndef CORVANE_HISTORY_OPTIONS_H
#define CORVANE_HISTORY_OPTIONS_H

#include <cstdio>
#include <string>

#include "recorder/views/dates.h"

// The views the program shows.
enum class view { status, export_csv, export_json, check, picture };

// What the command line asks for.
struct history_options {
	const char *store = nullptr; // -f: else the library's store
	view shown = view::status;
	const char *picture = "-";        // the picture's file, "-": standard output
	time_range range;                 // --since and --until
	const char *since_text = nullptr; // the dates as given, for messages
	const char *until_text = nullptr;
	bool help = false;    // -h: print the help, nothing else
	bool version = false; // -V: print the version, nothing else
};

// Reads the command line into opts: the options, and, before or after them,
// at most one command word with its own words (status, export [csv|json], check, picture
// [FILE]) in place of the options that name the same view (--status,
// --export=FORMAT, --check, --svg=FILE).  -h and -V end the reading with
// help or version set.  false, with the message of the usage error in err
// (without the program's name before it), when it names an unknown option
// or word, lacks an option's value, gives an empty file name, a format
// other than csv and json, a date that parse_date cannot read, a --since
// not before --until, a range with a view other than status and export, or
// more than one view.
bool read_history_options(int argc, char **argv, history_options *opts, std::string *err);

// Prints the help: the views and options, and the store a run without -f
// reads (store).
void print_history_help(std::FILE *out, const char *store);

#endif // CORVANE_HISTORY_OPTIONS_H
