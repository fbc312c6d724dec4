// boot_mark_test.cpp - the boot mark beside the store: written whole, read
// back exactly, anything else in its place read as no mark.
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "corvane_store.h"
#include "test_support.h"

namespace
{

// The boot mark is expected beside the store, named as make_store_files names it: the store's path
// with ".boot" appended.
struct boot_mark_test : corvane_test::store_fixture {
	std::string mark_file = store + ".boot";
};

// Zero-initialising the mark and copying at most sizeof id - 1 bytes keeps id NUL-terminated; a
// longer id is cut rather than left unterminated.
boot_mark mark_of(const char *id, time_t boot_time)
{
	boot_mark mark = {};
	std::strncpy(mark.id, id, sizeof mark.id - 1);
	mark.boot_time = boot_time;
	return mark;
}

TEST_F(boot_mark_test, is_saved_as_one_line_and_read_back)
{
	boot_mark mark = {};
	errno = 0;
	// Before any save the read fails with ENOENT, which a caller can tell apart from the EINVAL of
	// a mark that does not read.
	EXPECT_EQ(read_boot_mark_in(files.get(), &mark, nullptr), -1); // none yet
	EXPECT_EQ(errno, ENOENT);
	// With no figures the line is just the id, one blank, the decimal boot time and a newline, as
	// the next check shows.
	boot_mark saved = mark_of("5b4c3273-82fc-49bf-ac1d-566b6b43b36a", 1796913230);
	ASSERT_EQ(save_boot_mark_in(files.get(), &saved, nullptr), 0);
	EXPECT_EQ(corvane_test::read_file(mark_file),
	          "5b4c3273-82fc-49bf-ac1d-566b6b43b36a 1796913230\n");
	ASSERT_EQ(read_boot_mark_in(files.get(), &mark, nullptr), 0);
	EXPECT_STREQ(mark.id, saved.id);
	EXPECT_EQ(mark.boot_time, saved.boot_time);
	// The mark file is expected with mode 0644, so that readers other than its writer can read it.
	struct stat st;
	ASSERT_EQ(stat(mark_file.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(boot_mark_test, refuses_to_save_what_it_could_not_read_back)
{
	// Each of these would fail on reading back: an empty id, an id with a blank or a newline, and
	// a negative boot time. So each save is refused with EINVAL.
	for (const boot_mark &bad : {mark_of("", 1), mark_of("a b", 1), mark_of("a\n", 1),
	                             mark_of(std::string(63, 'a').c_str(), -1)}) {
		errno = 0;
		EXPECT_EQ(save_boot_mark_in(files.get(), &bad, nullptr), -1) << bad.id;
		EXPECT_EQ(errno, EINVAL) << bad.id;
	}
	// A 63-character id is still saved, while the read cases below refuse a 64-character one.
	boot_mark longest = mark_of(std::string(63, 'a').c_str(), 0);
	EXPECT_EQ(save_boot_mark_in(files.get(), &longest, nullptr), 0);
	EXPECT_EQ(access(mark_file.c_str(), F_OK), 0);
}

TEST_F(boot_mark_test, reads_anything_else_as_no_mark)
{
	// Each text must read as no mark: -1 with EINVAL. Cases include a file with no line end at
	// all, an embedded NUL, and an over-long run of digits that is not held whole.
	const std::string cases[] = {
	    "",
	    "\n",
	    "a 12",         // no line end
	    "a 12\n\n",     // more after it
	    "a 12\nb 13\n", // two marks
	    "a -12\n",      // a sign
	    "a 012\n",      // a leading zero
	    "a  12\n",      // two blanks
	    " 12\n",        // no id
	    "a\n",          // no time
	    "a b 12\n",     // a blank in the id
	    "a_b 12\n",     // a character an id lacks
	    "a 12x\n",      // not a number
	    "a 99999999999999999999\n",
	    std::string(64, 'a') + " 1\n", // an id too long
	    std::string("a\0b 12\n", 7),
	    std::string(100000, '7'),
	};
	for (const std::string &text : cases) {
		corvane_test::write_file(mark_file, text);
		// The mark and the figures start non-zero, so the checks show that a failed read clears
		// the mark and sets the uptime to -1.
		boot_mark mark = mark_of("left over", 99);
		boot_mark_figures figures = {5, 5, 5};
		errno = 0;
		EXPECT_EQ(read_boot_mark_in(files.get(), &mark, &figures), -1)
		    << text.substr(0, 40);
		EXPECT_EQ(errno, EINVAL) << text.substr(0, 40);
		EXPECT_STREQ(mark.id, "") << text.substr(0, 40);
		EXPECT_EQ(mark.boot_time, 0) << text.substr(0, 40);
		EXPECT_EQ(figures.uptime, -1) << text.substr(0, 40);
	}
	// "0 0\n" must read: a one-digit id and boot time 0. A lone zero is not a leading zero.
	corvane_test::write_file(mark_file, "0 0\n");
	boot_mark mark;
	EXPECT_EQ(read_boot_mark_in(files.get(), &mark, nullptr), 0);
}

TEST_F(boot_mark_test, reads_the_uptime_of_a_mark_and_the_old_form_without_one)
{
	// After the boot time may come an uptime, and after it two more figures, each a number or "-".
	// Two fields (the old form) read with uptime -1. INT64_MAX reads, but one above it, a sign, a
	// leading zero, a doubled blank, a trailing blank or a field count of four or six does not.
	struct {
		std::string text;
		bool read;
		time_t boot_time;
		int64_t uptime;
	} const cases[] = {
	    {"a 12\n", true, 12, -1},
	    {"a 12 300\n", true, 12, 300},
	    {"a 12 0\n", true, 12, 0},
	    {"a 0 0\n", true, 0, 0},
	    {"a 9223372036854775807 9223372036854775807\n", true, INT64_MAX, INT64_MAX},
	    {"a 12 9223372036854775808\n", false, 0, -1},
	    {"a 12 012\n", false, 0, -1},
	    {"a 12 -3\n", false, 0, -1},
	    {"a 12  3\n", false, 0, -1},
	    {"a 12 3 4\n", false, 0, -1},
	    {"a 12 \n", false, 0, -1},
	    {"a 12 3x\n", false, 0, -1},
	    // The run's figures after the uptime: the stored uptime and the
	    // suspended time, each a number or "-".
	    {"a 12 300 240 7\n", true, 12, 300},
	    {"a 12 300 - -\n", true, 12, 300},
	    {"a 12 300 0 -\n", true, 12, 300},
	    {"a 12 - 240 7\n", false, 0, -1},
	    {"a 12 300 240 7 1\n", false, 0, -1},
	    {"a 12 300 240 07\n", false, 0, -1},
	    {"a 12 300 -- 7\n", false, 0, -1},
	    {"a 12 300 240 7 \n", false, 0, -1},
	    {"a 12 300 240  7\n", false, 0, -1},
	    {std::string(63, 'a') + " 9223372036854775807 9223372036854775807 "
	                            "9223372036854775807 9223372036854775807\n",
	     true, INT64_MAX, INT64_MAX},
	};
	// Each text is read twice, with and without figures. The figures must not change whether the
	// mark reads.
	for (const auto &c : cases) {
		corvane_test::write_file(mark_file, c.text);
		boot_mark mark = mark_of("left over", 99);
		boot_mark_figures figures = {99, 99, 99};
		EXPECT_EQ(read_boot_mark_in(files.get(), &mark, &figures), c.read ? 0 : -1)
		    << c.text;
		EXPECT_EQ(mark.boot_time, c.boot_time) << c.text;
		EXPECT_EQ(figures.uptime, c.uptime) << c.text;
		// On success the id is the text up to the first blank; on failure it is cleared to "".
		EXPECT_EQ(std::string(mark.id), c.read ? c.text.substr(0, c.text.find(' ')) : "")
		    << c.text;
		// The mark read without its figures reads alike.
		EXPECT_EQ(read_boot_mark_in(files.get(), &mark, nullptr), c.read ? 0 : -1)
		    << c.text;
		EXPECT_EQ(mark.boot_time, c.boot_time) << c.text;
	}
}

// Every time that save_boot_mark_in writes reads back, the largest included.
TEST_F(boot_mark_test, reads_back_every_time_it_saves)
{
	// These times lie on both sides of INT64_MAX / 10 = 922337203685477580 and just below
	// INT64_MAX = 9223372036854775807, where a digit-by-digit overflow check decides.
	const int64_t times[] = {0,
	                         1,
	                         1796913230,
	                         922337203685477579,
	                         922337203685477580,
	                         9223372036854775799,
	                         9223372036854775800,
	                         9223372036854775806,
	                         INT64_MAX};
	for (int64_t t : times) {
		boot_mark saved = mark_of("a", static_cast<time_t>(t));
		ASSERT_EQ(save_boot_mark_in(files.get(), &saved, nullptr), 0) << t;
		boot_mark mark;
		boot_mark_figures figures;
		ASSERT_EQ(read_boot_mark_in(files.get(), &mark, &figures), 0) << t;
		EXPECT_EQ(mark.boot_time, t);
		EXPECT_EQ(figures.uptime, -1) << t;
		// Giving every figure as t writes all five fields, each read back exactly.
		boot_mark_figures all_t = {t, t, t};
		ASSERT_EQ(save_boot_mark_in(files.get(), &saved, &all_t), 0) << t;
		std::string number = std::to_string(t);
		EXPECT_EQ(corvane_test::read_file(mark_file),
		          "a " + number + " " + number + " " + number + " " + number + "\n");
		ASSERT_EQ(read_boot_mark_in(files.get(), &mark, &figures), 0) << t;
		EXPECT_EQ(mark.boot_time, t);
		EXPECT_EQ(figures.uptime, t);
		EXPECT_EQ(figures.stored, t);
		EXPECT_EQ(figures.suspended, t);
	}
	boot_mark saved = mark_of("a", 12);
	// An uptime of -2 is refused, since only -1 marks a figure as absent; a negative boot time is
	// refused too.
	boot_mark_figures negative = {-2, -1, -1};
	errno = 0;
	EXPECT_EQ(save_boot_mark_in(files.get(), &saved, &negative), -1);
	EXPECT_EQ(errno, EINVAL);
	saved.boot_time = -1;
	errno = 0;
	EXPECT_EQ(save_boot_mark_in(files.get(), &saved, nullptr), -1);
	EXPECT_EQ(errno, EINVAL);
}

// The directory case fails with EISDIR. A FIFO with no writer and a link to the device /dev/zero
// both read as no mark with EINVAL.
TEST_F(boot_mark_test, reads_no_mark_from_what_is_not_a_plain_file)
{
	boot_mark mark;
	ASSERT_EQ(mkdir(mark_file.c_str(), 0755), 0);
	errno = 0;
	EXPECT_EQ(read_boot_mark_in(files.get(), &mark, nullptr), -1);
	EXPECT_EQ(errno, EISDIR);
	ASSERT_EQ(rmdir(mark_file.c_str()), 0);
	// A FIFO with no writer must not block the reader.
	ASSERT_EQ(mkfifo(mark_file.c_str(), 0644), 0);
	errno = 0;
	EXPECT_EQ(read_boot_mark_in(files.get(), &mark, nullptr), -1);
	EXPECT_EQ(errno, EINVAL);
	ASSERT_EQ(unlink(mark_file.c_str()), 0);
	ASSERT_EQ(symlink("/dev/zero", mark_file.c_str()), 0);
	errno = 0;
	EXPECT_EQ(read_boot_mark_in(files.get(), &mark, nullptr), -1);
	EXPECT_EQ(errno, EINVAL);
}

// The store is reached through a link. The mark saved beside the real store is found, and no
// ".boot" file may appear beside the link.
TEST_F(boot_mark_test, is_found_beside_the_real_store_through_a_link)
{
	boot_mark saved = mark_of("a-1", 1234);
	ASSERT_EQ(save_boot_mark_in(files.get(), &saved, nullptr), 0);
	std::string link = dir.path + "/link";
	ASSERT_EQ(symlink(store.c_str(), link.c_str()), 0);
	corvane_test::store_of linked(link);
	boot_mark mark;
	ASSERT_EQ(read_boot_mark_in(linked.get(), &mark, nullptr), 0);
	EXPECT_EQ(mark.boot_time, 1234);
	EXPECT_NE(access((link + ".boot").c_str(), F_OK), 0);
}

} // namespace
