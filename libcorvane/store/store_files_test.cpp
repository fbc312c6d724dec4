// store_files_test.cpp - the names of a store's files, and the calls that take them.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "corvane_store.h"
#include "test_support.h"

namespace
{

using corvane_test::folder_names;
using corvane_test::read_file;

// The real path of an existing folder.
std::string real_folder(const std::string &dir)
{
	// canonical resolves links and ".." parts, so the expected names match what make_store_files
	// gives even when the temporary folder itself lies behind a link.
	return std::filesystem::canonical(dir).string();
}

TEST(store_files, name_every_file_beside_the_stores_real_file)
{
	corvane_test::temp_dir dir;
	std::string real = real_folder(dir.path);
	std::filesystem::create_directory(dir.path + "/data");
	std::filesystem::create_symlink("data", dir.path + "/linked");
	std::filesystem::create_symlink("data/records", dir.path + "/store-link");
	// Every case reaches the same data/records by a different path, and all must give the same
	// names. store-link points to a file not yet made, which must still resolve, with
	// resolve_error 0.
	struct {
		std::string path; // the store as given
		std::string cwd;  // the working folder, for a relative path
	} cases[] = {
	    {dir.path + "/data/records", ""},
	    {dir.path + "/linked/records", ""}, // a linked folder
	    {dir.path + "/store-link", ""},     // a link to no file yet
	    {dir.path + "/data/./../data/records", ""},
	    {"records", dir.path + "/data"}, // a relative path
	};
	// The working folder changes only for the relative case. It is restored right after the call,
	// so later cases start from the old folder.
	std::string old_cwd = std::filesystem::current_path().string();
	for (const auto &c : cases) {
		if (!c.cwd.empty())
			std::filesystem::current_path(c.cwd);
		store_files files;
		ASSERT_EQ(make_store_files(c.path.c_str(), &files), 0) << c.path;
		std::filesystem::current_path(old_cwd);
		std::string store = real + "/data/records";
		EXPECT_EQ(files.store, store) << c.path;
		EXPECT_EQ(files.lock, store + ".lock") << c.path;
		EXPECT_EQ(files.boot_mark, store + ".boot") << c.path;
		EXPECT_EQ(files.ends, store + ".ends") << c.path;
		// The temp prefix is the store's folder, "/.", the store's name and ".", so temporary
		// files are hidden and lie beside the store.
		EXPECT_EQ(files.temp_prefix, real + "/data/.records.") << c.path;
		EXPECT_EQ(files.resolve_error, 0) << c.path;
		free_store_files(&files);
		// free_store_files resets the value, so its pointers read as null afterwards.
		EXPECT_EQ(files.store, nullptr);
	}
}

// A link to itself cannot be resolved. The ELOOP is kept in resolve_error, the names are built
// from the path as given, and the call still returns 0.
TEST(store_files, of_a_path_that_cannot_be_resolved_are_named_as_given)
{
	corvane_test::temp_dir dir;
	std::string loop = dir.path + "/loop";
	std::filesystem::create_symlink("loop", loop);
	store_files files;
	ASSERT_EQ(make_store_files(loop.c_str(), &files), 0);
	EXPECT_EQ(files.resolve_error, ELOOP);
	EXPECT_EQ(files.store, loop);
	EXPECT_EQ(files.lock, loop + ".lock");
	// Without its real file, a store has no lock that every path takes.
	errno = 0;
	// Locking such a store fails with the kept error, and no lock holder is reported (0).
	EXPECT_EQ(lock_records_in(&files, 0), -1);
	EXPECT_EQ(errno, ELOOP);
	EXPECT_EQ(records_lock_holder_in(&files), 0);
	free_store_files(&files);
}

TEST(store_files, need_a_path)
{
	// For a null or empty path the value is zeroed before the refusal, so freeing it after the
	// failure does nothing harmful.
	for (const char *path : {static_cast<const char *>(nullptr), ""}) {
		store_files files;
		errno = 0;
		EXPECT_EQ(make_store_files(path, &files), -1);
		EXPECT_EQ(errno, EINVAL);
		EXPECT_EQ(files.store, nullptr);
		free_store_files(&files); // an empty value is let be
	}
}

// The calls that take the files work on them, not on the store that
// CORVANE_RECORDS names.
struct store_files_calls : corvane_test::store_fixture {
	// The other store's folder does not exist yet; named is the value the calls take, while the
	// fixture's files name the CORVANE_RECORDS store.
	std::string other = dir.path + "/other/records";
	corvane_test::store_of other_files{other};
	const store_files &named = other_files.files;
};

TEST_F(store_files_calls, read_and_write_the_store_they_name)
{
	ASSERT_TRUE(add_urec(100, 1700000000, "Linux 6.1"));
	ASSERT_EQ(save_records_in(&named), 0) << std::strerror(errno);
	EXPECT_EQ(read_file(other), "100:1700000000:Linux 6.1\n");
	// The save made the other folder and left the fixture's store untouched.
	EXPECT_FALSE(std::filesystem::exists(store));

	corvane_forget_records();
	ASSERT_EQ(read_records_in(&named, 0), 0);
	ASSERT_NE(urec_list, nullptr);
	EXPECT_EQ(urec_list->uptime, 100);
	EXPECT_EQ(urec_list->next, nullptr);

	// The raised uptime shows that write_records_in writes the list in memory to the given
	// descriptor, not a copy of the stored file.
	urec_list->uptime = 200;
	std::string written = dir.path + "/written";
	int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	ASSERT_GE(fd, 0);
	ASSERT_EQ(write_records_in(&named, fd), 0);
	::close(fd);
	EXPECT_EQ(read_file(written), "200:1700000000:Linux 6.1\n");
}

TEST_F(store_files_calls, lock_the_store_they_name_and_take_its_strays)
{
	std::filesystem::create_directories(dir.path + "/other");
	// A leftover file with the store's temp prefix counts as a stray; taking the lock is expected
	// to remove it.
	std::string stray = std::string(named.temp_prefix) + "Ab12Cd";
	corvane_test::write_file(stray, "half a store");
	int lock = lock_records_in(&named, 0);
	ASSERT_GE(lock, 0) << std::strerror(errno);
	// The lock file holds the holder's pid and a newline.
	EXPECT_EQ(read_file(named.lock), std::to_string(getpid()) + "\n");
	EXPECT_EQ(records_lock_holder_in(&named), static_cast<long>(getpid()));
	EXPECT_FALSE(std::filesystem::exists(stray));
	EXPECT_EQ(records_lock_holder_in(files.get()), 0); // the store of CORVANE_RECORDS
	unlock_records(lock);
}

TEST_F(store_files_calls, keep_the_boot_mark_of_the_store_they_name)
{
	boot_mark saved = {"5b4c3273", 1700000000};
	boot_mark mark;
	boot_mark_figures figures = {0, 0, 0};
	// With no mark yet the uptime is set to -1, even though the figures started at 0.
	EXPECT_EQ(read_boot_mark_in(&named, &mark, &figures), -1);
	EXPECT_EQ(figures.uptime, -1);
	// Each figure the mark lacks is written as little as the line needs,
	// and read back as -1.
	struct {
		boot_mark_figures figures;
		const char *line;
	} forms[] = {
	    {{-1, -1, -1}, "5b4c3273 1700000000\n"},
	    {{42, -1, -1}, "5b4c3273 1700000000 42\n"},
	    {{42, 40, -1}, "5b4c3273 1700000000 42 40 -\n"},
	    {{42, -1, 7}, "5b4c3273 1700000000 42 - 7\n"},
	    {{9223372036854775807, 0, 0}, "5b4c3273 1700000000 9223372036854775807 0 0\n"},
	};
	for (const auto &form : forms) {
		ASSERT_EQ(save_boot_mark_in(&named, &saved, &form.figures), 0)
		    << std::strerror(errno);
		EXPECT_EQ(read_file(named.boot_mark), form.line);
		ASSERT_EQ(read_boot_mark_in(&named, &mark, &figures), 0) << form.line;
		EXPECT_STREQ(mark.id, "5b4c3273");
		EXPECT_EQ(mark.boot_time, 1700000000);
		EXPECT_EQ(figures.uptime, form.figures.uptime) << form.line;
		EXPECT_EQ(figures.stored, form.figures.stored) << form.line;
		EXPECT_EQ(figures.suspended, form.figures.suspended) << form.line;
	}
	ASSERT_EQ(save_boot_mark_in(&named, &saved, nullptr), 0);
	EXPECT_EQ(read_file(named.boot_mark), "5b4c3273 1700000000\n");
	EXPECT_EQ(read_boot_mark_in(&named, &mark, nullptr), 0);
	EXPECT_EQ(read_boot_mark_in(files.get(), &mark, nullptr), -1); // CORVANE_RECORDS' has none
	// Any figure below -1 is refused, and so is a stored figure given without an uptime.
	boot_mark_figures refused[] = {{-2, -1, -1}, {5, -2, -1}, {5, -1, -2}, {-1, 3, -1}};
	for (const auto &bad : refused) {
		errno = 0;
		EXPECT_EQ(save_boot_mark_in(&named, &saved, &bad), -1);
		EXPECT_EQ(errno, EINVAL);
	}
	// Only the boot mark is left in the other folder: no temporary file remains from the saves.
	EXPECT_EQ(folder_names(dir.path + "/other"), (std::set<std::string>{"records.boot"}));
}

} // namespace
