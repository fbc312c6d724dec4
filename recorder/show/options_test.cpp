// options_test.cpp - corvane-history's command line: each view asked for as
// an option or as a command word, and the message of each usage error.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recorder/show/options.h"

namespace
{

// Reads the words as a command line after the program's name.
bool read(std::vector<std::string> words, history_options *opts, std::string *err)
{
	// The name takes argv[0], so the words start at argv[1].
	words.insert(words.begin(), "corvane-history");
	// kept is filled first and argv built from it afterwards, so the pointers are taken from the
	// strings where they stay until the next call; fields of opts point into them.
	static std::vector<std::string> kept; // optarg points into the words
	kept = std::move(words);
	static std::vector<char *> argv;
	// Cleared each call so argv holds only this call's words.
	argv.clear();
	for (std::string &word : kept)
		argv.push_back(word.data());
	argv.push_back(nullptr);
	// argc counts the name and the words but not the closing null.
	return read_history_options(static_cast<int>(argv.size() - 1), argv.data(), opts, err);
}

TEST(history_options, each_view_as_an_option_or_a_word)
{
	struct {
		std::vector<std::string> words;
		view shown;
		std::string picture;
		// True when the case gives --since or --until.
		bool range;
	} const cases[] = {
	    {{}, view::status, "-", false},
	    {{"status"}, view::status, "-", false},
	    {{"--status"}, view::status, "-", false},
	    {{"export"}, view::export_csv, "-", false},
	    {{"export", "json"}, view::export_json, "-", false},
	    {{"--export=json"}, view::export_json, "-", false},
	    {{"check"}, view::check, "-", false},
	    {{"--check"}, view::check, "-", false},
	    {{"picture"}, view::picture, "-", false},
	    {{"picture", "history.svg"}, view::picture, "history.svg", false},
	    {{"--svg=-"}, view::picture, "-", false},
	    // Options before the word and after it alike.
	    {{"--since=2026-11-01", "export", "-f", "records"}, view::export_csv, "-", true},
	    {{"status", "--until", "@1793520000"}, view::status, "-", true},
	};
	for (const auto &c : cases) {
		history_options opts;
		std::string err;
		ASSERT_TRUE(read(c.words, &opts, &err)) << err;
		EXPECT_EQ(opts.shown, c.shown) << testing::PrintToString(c.words);
		EXPECT_EQ(std::string(opts.picture), c.picture) << testing::PrintToString(c.words);
		// whole_time holds when no bound was given, so its negation must match range.
		EXPECT_EQ(!whole_time(opts.range), c.range) << testing::PrintToString(c.words);
	}
	history_options opts;
	std::string err;
	// -f keeps its name, and each date is kept both as typed and as parsed seconds.
	ASSERT_TRUE(read({"-f", "records", "--since=@100", "--until=@200"}, &opts, &err));
	EXPECT_EQ(std::string(opts.store), "records");
	EXPECT_EQ(std::string(opts.since_text), "@100");
	EXPECT_EQ(std::string(opts.until_text), "@200");
	EXPECT_EQ(opts.range.since, 100);
	EXPECT_EQ(opts.range.until, 200);
	// The unknown option comes before -h, so the reading fails on it before -h is reached.
	ASSERT_TRUE(read({"--bogus-ignored-after-help", "-h"}, &opts, &err) == false);
	ASSERT_TRUE(read({"-V"}, &opts, &err));
	EXPECT_TRUE(opts.version);
}

TEST(history_options, each_usage_error_has_its_message)
{
	// The date errors and the order error end without this hint.
	const std::string list = " (corvane-history --help lists the options)";
	struct {
		std::vector<std::string> words;
		std::string message;
	} const cases[] = {
	    {{"--bogus"}, "unknown option '--bogus'" + list},
	    {{"-x"}, "unknown option '-x'" + list},
	    {{"-f"}, "a file name must follow '-f'" + list},
	    {{"-f", ""}, "an empty file name for '--file'" + list},
	    {{"--svg"}, "a file name must follow '--svg'" + list},
	    {{"--svg="}, "an empty file name for 'the picture'" + list},
	    {{"picture", ""}, "an empty file name for 'the picture'" + list},
	    {{"--export"}, "csv or json must follow '--export'" + list},
	    {{"--export=xml"}, "export takes csv or json, not 'xml'" + list},
	    {{"export", "xml"}, "export takes csv or json, not 'xml'" + list},
	    {{"export", "csv", "more"}, "unexpected argument 'more'" + list},
	    {{"status", "more"}, "unexpected argument 'more'" + list},
	    {{"picture", "a.svg", "b.svg"}, "unexpected argument 'b.svg'" + list},
	    {{"show"}, "unknown command 'show'" + list},
	    {{"--since"}, "a date must follow '--since'" + list},
	    {{"--check", "status"}, "--check and status cannot be given together" + list},
	    {{"--status", "--export=csv"}, "--status and --export cannot be given together" + list},
	    {{"--since=2026-02-30"}, "--since: there is no such day or time as '2026-02-30'"},
	    {{"--since=@200", "--until=@100"}, "--since must be before --until"},
	    {{"--since=@200", "check"},
	     "--since and --until go with the status and the export" + list},
	    {{"--until=@200", "picture"},
	     "--since and --until go with the status and the export" + list},
	};
	for (const auto &c : cases) {
		history_options opts;
		std::string err;
		EXPECT_FALSE(read(c.words, &opts, &err)) << testing::PrintToString(c.words);
		EXPECT_EQ(err, c.message) << testing::PrintToString(c.words);
	}
}

} // namespace
