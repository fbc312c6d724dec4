// boot_ends_test.cpp - the ends file's text: each line read as an end or
// kept as it is, and written back as read.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recorder/store/boot_ends.h"

namespace
{

// Each case is parsed into a fresh boot_ends and all five parts are compared. It is then written
// with boot_ends_text and parsed again, and that result must equal the first parse rather than the
// case. So every fact and every kept line has to survive a round trip. For example,
// "9223372036854775808 clean" is INT64_MAX plus one: its 19 digits fail the fast path's under-19
// test, read_number rejects the value, and the line is kept.
TEST(boot_ends, reads_each_line_as_an_end_or_keeps_it)
{
	// The three maps at the end default to empty, so a case that notes no suspended time, id or
	// source gives only its name, text, ends and kept lines.
	struct {
		const char *name;
		std::string text;
		std::map<int64_t, boot_end> ends;
		std::vector<std::string> kept;
		std::map<int64_t, int64_t> suspended = {};
		std::map<int64_t, std::string> ids = {};
		std::map<int64_t, boot_source> sources = {};
	} const cases[] = {
	    {"clean and unclean",
	     "1700000000 clean\n1700086400 unclean\n",
	     {{1700000000, boot_end::clean}, {1700086400, boot_end::unclean}},
	     {}},
	    {"no last line end", "5 clean", {{5, boot_end::clean}}, {}},
	    {"the last line of a boot time wins",
	     "5 clean\n5 unclean\n",
	     {{5, boot_end::unclean}},
	     {}},
	    {"the largest boot time, and one beyond",
	     "9223372036854775807 clean\n9223372036854775808 clean\n",
	     {{INT64_MAX, boot_end::clean}},
	     {"9223372036854775808 clean"}},
	    {"0, and what no end is",
	     "0 unclean\n00 clean\n-1 clean\n5  clean\n5 clean \n5 Clean\n\n# note\n",
	     {{0, boot_end::unclean}},
	     {"00 clean", "-1 clean", "5  clean", "5 clean ", "5 Clean", "", "# note"}},
	    {"the time a boot spent suspended, with or without its end",
	     "5 suspended 120\n5 clean\n9 suspended 0\n9223372036854775807 suspended "
	     "9223372036854775807\n",
	     {{5, boot_end::clean}},
	     {},
	     {{5, 120}, {9, 0}, {INT64_MAX, INT64_MAX}}},
	    {"what no suspended time is",
	     "5 suspended\n5 suspended -1\n5 suspended 01\n5 suspended 1 2\n5 asleep 3\n"
	     "5 suspended 9223372036854775808\n",
	     {},
	     {"5 suspended", "5 suspended -1", "5 suspended 01", "5 suspended 1 2", "5 asleep 3",
	      "5 suspended 9223372036854775808"}},
	    {"a boot's id and source",
	     "5 id 0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9\n5 source journal\n6 id host-7\n"
	     "6 source recorder\n7 source wtmp\n8 source wtmpdb\n",
	     {},
	     {},
	     {},
	     {{5, "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"}, {6, "host-7"}},
	     {{5, boot_source::journal},
	      {6, boot_source::recorder},
	      {7, boot_source::wtmp},
	      {8, boot_source::wtmpdb}}},
	    {"what no id and no source is: a newer recorder's words are kept",
	     "5 id\n5 id a b\n5 id a_b\n5 id 0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9\n"
	     "5 id 0a1b2c3d4e5f60718293a4b5c6d7e8f9\n5 id " +
	         std::string(64, 'a') +
	         "\n5 source\n5 source floppy\n5 source Journal\n"
	         "5 reason panic\n",
	     {},
	     {"5 id", "5 id a b", "5 id a_b", "5 id 0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9",
	      "5 id 0a1b2c3d4e5f60718293a4b5c6d7e8f9", "5 id " + std::string(64, 'a'), "5 source",
	      "5 source floppy", "5 source Journal", "5 reason panic"}},
	};
	// The maps are compared whole, so a stray extra entry fails a case just as a missing one does.
	for (const auto &c : cases) {
		boot_ends ends;
		parse_boot_ends(c.text, ends);
		EXPECT_EQ(ends.ends, c.ends) << c.name;
		EXPECT_EQ(ends.kept, c.kept) << c.name;
		EXPECT_EQ(ends.suspended, c.suspended) << c.name;
		EXPECT_EQ(ends.ids, c.ids) << c.name;
		EXPECT_EQ(ends.sources, c.sources) << c.name;
		// Written back, it reads the same.
		boot_ends again;
		parse_boot_ends(boot_ends_text(ends), again);
		EXPECT_EQ(again.ends, ends.ends) << c.name;
		EXPECT_EQ(again.kept, ends.kept) << c.name;
		EXPECT_EQ(again.suspended, ends.suspended) << c.name;
		EXPECT_EQ(again.ids, ends.ids) << c.name;
		EXPECT_EQ(again.sources, ends.sources) << c.name;
	}
	// Each boot's suspended time goes before its end, so that a line's
	// boot is the one of the lines after it up to its end.
	boot_ends ends;
	// Traced: the boot times sort to 5, 7, 9, and boot 5 writes its suspended line before its
	// clean line. The input's order is lost, but each boot's facts stay the same.
	parse_boot_ends("9 unclean\n5 clean\n7 suspended 3\n5 suspended 1\n", ends);
	EXPECT_EQ(boot_ends_text(ends), "5 suspended 1\n5 clean\n7 suspended 3\n9 unclean\n");
	// Each boot's lines together, its id first, its end last; the lines
	// it cannot read at the head.
	parse_boot_ends("9 unclean\n9 source journal\n5 reason panic\n9 id b-1\n5 clean\n"
	                "9 suspended 4\n5 id a-1\n",
	                ends);
	// The same ends object is reused without harm, because parse_boot_ends resets it first. "5
	// reason panic" comes out first although boot 5's other lines follow it, since kept lines are
	// always written before any boot's facts.
	EXPECT_EQ(boot_ends_text(ends), "5 reason panic\n5 id a-1\n5 clean\n9 id b-1\n"
	                                "9 source journal\n9 suspended 4\n9 unclean\n");
}

// The boot ids of the kernel and of the journal in one form.
TEST(boot_ends, gives_each_boot_id_one_form)
{
	// Traced through boot_id_of: the upper-case id has 32 hex digits and dashes at 8, 13, 18 and
	// 23, so it comes back in lower case. The one with a dash missing is 35 characters long,
	// neither 32 nor 36, so it is returned unchanged. 63 'x' passes because 'x' is a letter. 64
	// fails the size limit, and the two bytes of é fail the character test.
	struct {
		std::string text;
		std::string id;
	} const cases[] = {
	    {"5b4c3273-82fc-49bf-ac1d-566b6b43b36a", "5b4c3273-82fc-49bf-ac1d-566b6b43b36a"},
	    {"5B4C3273-82FC-49BF-AC1D-566B6B43B36A", "5b4c3273-82fc-49bf-ac1d-566b6b43b36a"},
	    {"5b4c327382fc49bfac1d566b6b43b36a", "5b4c3273-82fc-49bf-ac1d-566b6b43b36a"},
	    {"5b4c3273-82fc49bf-ac1d-566b6b43b36a", "5b4c3273-82fc49bf-ac1d-566b6b43b36a"},
	    {"Host-Boot-7", "Host-Boot-7"},
	    {std::string(63, 'x'), std::string(63, 'x')},
	    {std::string(64, 'x'), ""},
	    {"", ""},
	    {"a b", ""},
	    {"a\nb", ""},
	    {"\xc3\xa9", ""},
	};
	// The text is streamed with each failure so that the failing input is named.
	for (const auto &c : cases)
		EXPECT_EQ(boot_id_of(c.text), c.id) << c.text;
}

} // namespace
