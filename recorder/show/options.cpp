// options.cpp - corvane-history's command line.
#include "recorder/show/options.h"

#include <cstring>

#include <getopt.h>

namespace
{

// A usage error's message: what is wrong, the word at fault, and where the
// options are listed.
bool usage_error(const char *what, const char *word, std::string *err)
{
	*err = std::string(what) + " '" + word + "' (corvane-history --help lists the options)";
	// Returning false lets a caller fail with a single return usage_error(...).
	return false;
}

// The letters are only codes for take_option's switch; the option string makes just f, h and V
// short options, so s, E, C, G, A and B are reached only by their long names.
const struct option long_options[] = {
    {"file", required_argument, nullptr, 'f'},   {"status", no_argument, nullptr, 's'},
    {"export", required_argument, nullptr, 'E'}, {"check", no_argument, nullptr, 'C'},
    {"svg", required_argument, nullptr, 'G'},    {"since", required_argument, nullptr, 'A'},
    {"until", required_argument, nullptr, 'B'},  {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},      {nullptr, 0, nullptr, 0},
};

// The views asked for so far, to refuse two.
struct asked {
	// Null until a view is asked; then the option or command word that asked it, so a second one
	// can be refused with both named in order.
	const char *first = nullptr; // how the first was asked, for the message
};

// Any second view is refused, even the same one again: --status followed by status fails. On
// success the view replaces the default, status.
bool ask(asked &a, history_options *opts, view v, const char *how, std::string *err)
{
	if (a.first) {
		*err = std::string(a.first) + " and " + how +
		       " cannot be given together (corvane-history --help lists the options)";
		return false;
	}
	a.first = how;
	opts->shown = v;
	return true;
}

// Shared by --export=FORMAT and the command word export, so both give the same message, "export
// takes csv or json, not 'xml'".
bool export_format(const char *format, view *v, std::string *err)
{
	if (std::strcmp(format, "csv") == 0)
		*v = view::export_csv;
	else if (std::strcmp(format, "json") == 0)
		*v = view::export_json;
	else
		return usage_error("export takes csv or json, not", format, err);
	return true;
}

bool take_option(int c, history_options *opts, asked &a, std::string *err)
{
	// A placeholder: export_format sets v before ask reads it.
	view v = view::status;
	switch (c) {
	case 'f':
		// An empty name is taken here and refused only once the whole line is read.
		opts->store = optarg;
		break;
	case 's':
		return ask(a, opts, view::status, "--status", err);
	case 'E':
		// export_format runs first, so a bad format is reported even when another view was asked
		// earlier.
		return export_format(optarg, &v, err) && ask(a, opts, v, "--export", err);
	case 'C':
		return ask(a, opts, view::check, "--check", err);
	case 'G':
		// --svg names both the file and the view; the file is set even when ask then refuses the
		// view, but that failure ends the reading anyway.
		opts->picture = optarg;
		return ask(a, opts, view::picture, "--svg", err);
	case 'A':
	case 'B':
		// parse_date writes straight into the bound; its message gets the option's name in front
		// and no hint about --help.
		if (!parse_date(optarg, c == 'A' ? &opts->range.since : &opts->range.until, err)) {
			*err = std::string(c == 'A' ? "--since: " : "--until: ") + *err;
			return false;
		}
		(c == 'A' ? opts->since_text : opts->until_text) = optarg;
		break;
	case 'h':
		// read_history_options returns as soon as help or version is set.
		opts->help = true;
		break;
	case 'V':
		opts->version = true;
		break;
	}
	return true;
}

// The command word and its words, from argv[at] on.
bool take_command(int argc, char **argv, int at, history_options *opts, asked &a, std::string *err)
{
	const char *word = argv[at];
	// For argv {corvane-history, export, json} with at 1 and argc 3 this gives 1.
	int words = argc - at - 1; // after the command
	view v = view::status;
	if (std::strcmp(word, "status") == 0 || std::strcmp(word, "check") == 0) {
		// Only status and check reach here, and their first letters differ.
		v = *word == 's' ? view::status : view::check;
		// Neither status nor check takes a word, so the first one after the command is named.
		if (words > 0)
			return usage_error("unexpected argument", argv[at + 1], err);
	} else if (std::strcmp(word, "export") == 0) {
		// export takes at most a format, so the first unexpected word is the one after it, at at +
		// 2.
		if (words > 1)
			return usage_error("unexpected argument", argv[at + 2], err);
		// With no format word the export is CSV.
		v = view::export_csv;
		if (words == 1 && !export_format(argv[at + 1], &v, err))
			return false;
	} else if (std::strcmp(word, "picture") == 0) {
		if (words > 1)
			return usage_error("unexpected argument", argv[at + 2], err);
		v = view::picture;
		// With no file word the picture keeps its default, "-".
		if (words == 1)
			opts->picture = argv[at + 1];
	} else {
		return usage_error("unknown command", word, err);
	}
	// The word names the view without dashes in a message: "--check and status cannot be given
	// together".
	return ask(a, opts, v, word, err);
}

} // namespace

bool read_history_options(int argc, char **argv, history_options *opts, std::string *err)
{
	*opts = history_options{};
	asked a;
	optind = 0; // from the first argument, whatever read the line before
	opterr = 0; // the messages are ours
	for (;;) {
		// The index of the word getopt_long is about to read: optind is 0 only before the first
		// call, when that word is argv[1].
		int last = optind == 0 ? 1 : optind;
		// Options before and after the command word alike: getopt moves
		// the words that are no options to the end.
		int c = getopt_long(argc, argv, ":f:hV", long_options, nullptr);
		if (c == -1)
			break;
		// The option a message names: the word of a long one, else its
		// letter, which may sit in a group of them.
		const char *word = argv[optind > last ? optind - 1 : last];
		char letter[3] = {'-', static_cast<char>(optopt), '\0'};
		// A long option is named as typed; a short one by its letter alone, so a group names only
		// the letter at fault.
		const char *shown = std::strncmp(word, "--", 2) == 0 ? word : letter;
		// The leading ':' in the option string makes a missing value come back as ':', apart from
		// '?' for an unknown option, with optopt holding the option's code.
		if (c == ':')
			return usage_error(optopt == 'E' ? "csv or json must follow"
			                   : optopt == 'A' || optopt == 'B'
			                       ? "a date must follow"
			                       : "a file name must follow",
			                   shown, err);
		if (c == '?')
			return usage_error("unknown option", shown, err);
		if (!take_option(c, opts, a, err))
			return false;
		// Return at once: later words are not read and the checks below are skipped.
		if (opts->help || opts->version)
			return true;
	}
	// After the loop every word that is no option sits from optind on, so the command word is
	// argv[optind] with its own words after it.
	if (optind < argc && !take_command(argc, argv, optind, opts, a, err))
		return false;
	// An empty store is refused whether it came from -f or --file; the message names --file.
	if (opts->store && !*opts->store)
		return usage_error("an empty file name for", "--file", err);
	// picture starts as "-", so it is empty only when --svg= or picture gave an empty name.
	if (!*opts->picture)
		return usage_error("an empty file name for", "the picture", err);
	// These checks apply only when --since or --until narrowed the range.
	if (!whole_time(opts->range)) {
		// check and picture take no range.
		if (opts->shown != view::status && opts->shown != view::export_csv &&
		    opts->shown != view::export_json) {
			*err = "--since and --until go with the status and the export "
			       "(corvane-history --help lists the options)";
			return false;
		}
		// Equal bounds are refused too; this message carries no hint about --help.
		if (opts->range.since >= opts->range.until) {
			*err = "--since must be before --until";
			return false;
		}
	}
	return true;
}

void print_history_help(std::FILE *out, const char *store)
{
	// The one %s takes store, the path a run without -f reads.
	std::fprintf(
	    out,
	    "usage: corvane-history [-f FILE] [--since=DATE] [--until=DATE] [status]\n"
	    "       corvane-history [-f FILE] [--since=DATE] [--until=DATE] export [csv|json]\n"
	    "       corvane-history [-f FILE] check\n"
	    "       corvane-history [-f FILE] picture [FILE]\n"
	    "\n"
	    "Shows the boot history that corvane-record keeps; writes nothing, needs no\n"
	    "root where the store can be read.\n"
	    "\n"
	    "  status            the history's figures (the default; also --status)\n"
	    "  export [csv|json] every boot, as CSV (the default) or JSON Lines (also\n"
	    "                    --export=csv, --export=json)\n"
	    "  check             the doubtful records; exit status 2 when there is one\n"
	    "                    (also --check)\n"
	    "  picture [FILE]    the last 90 days as an SVG picture, to FILE or standard\n"
	    "                    output (also --svg=FILE; - for standard output)\n"
	    "\n"
	    "  -f, --file=FILE   the records store (now %s)\n"
	    "      --since=DATE, --until=DATE\n"
	    "                    only the time from, or up to, DATE, for the status and\n"
	    "                    the export: 2026-11-01, '2026-11-01 08:00', local time,\n"
	    "                    or with an offset 2026-11-01T08:00:00+01:00, or @SECONDS\n"
	    "  -h, --help        this help\n"
	    "  -V, --version     version information\n"
	    "\n"
	    "Exit status: 0; 1 with a message on standard error when the history cannot\n"
	    "be shown; check: 2 when something is doubtful.\n",
	    store);
}
