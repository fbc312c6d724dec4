// held_test.cpp - what a function holds, let go of on every way out of it.
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/held.h"
#include "test_support.h"

namespace
{

using corvane::held;

// Whether fd is an open descriptor of this process.
bool is_open(int fd)
{
	// fcntl with F_GETFD fails on a number that names no open descriptor, so -1 here means the
	// holder closed it.
	return fcntl(fd, F_GETFD) != -1;
}

// The same holders are built twice: once the try block ends normally, once a throw leaves it;
// either way, every descriptor must be closed, the new file unlinked, and errno left as EDOM.
TEST(held, lets_go_of_each_kind_on_a_return_or_an_exception_keeping_errno)
{
	corvane_test::temp_dir dir;
	std::string file = dir.path + "/file";
	corvane_test::write_file(file, "x");
	for (bool thrown : {false, true}) {
		int fd = -1;
		int stream_fd = -1;
		int folder_fd = -1;
		try {
			held<int> descriptor(open(file.c_str(), O_RDONLY | O_CLOEXEC));
			held<std::FILE *> stream(std::fopen(file.c_str(), "rb"));
			held<DIR *> folder(opendir(dir.path.c_str()));
			held<corvane::new_file> made(corvane::new_file{file});
			ASSERT_TRUE(descriptor && stream && folder && made);
			fd = descriptor.get();
			stream_fd = fileno(stream.get());
			folder_fd = dirfd(folder.get());
			errno = EDOM; // the error a failing function returns with
			if (thrown)
				throw std::runtime_error("a step failed");
		} catch (const std::runtime_error &) {
		}
		EXPECT_EQ(errno, EDOM) << thrown;
		EXPECT_FALSE(is_open(fd)) << thrown;
		EXPECT_FALSE(is_open(stream_fd)) << thrown;
		EXPECT_FALSE(is_open(folder_fd)) << thrown;
		EXPECT_NE(access(file.c_str(), F_OK), 0) << thrown;
		// The new_file holder unlinked the file, so it is written again for the next round.
		corvane_test::write_file(file, "x");
	}
}

TEST(held, hands_on_what_it_holds_once)
{
	corvane_test::temp_dir dir;
	std::string file = dir.path + "/file";
	corvane_test::write_file(file, "x");
	int kept = -1;
	{
		held<int> fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
		held<corvane::new_file> made(corvane::new_file{file});
		// release hands the descriptor out, so leaving the block closes nothing; made.release
		// likewise keeps the file from being unlinked.
		kept = fd.release();
		EXPECT_FALSE(fd);
		EXPECT_EQ(made.release().path, file);
		EXPECT_FALSE(made);
	}
	EXPECT_TRUE(is_open(kept));
	EXPECT_EQ(access(file.c_str(), F_OK), 0);

	// Moved, it is let go of by its new holder alone.
	held<int> from(kept);
	{
		held<int> to(std::move(from));
		EXPECT_FALSE(from);
		EXPECT_EQ(to.get(), kept);
		held<int> other;
		// other held nothing, so the assignment closes nothing; the descriptor now closes once,
		// when other leaves the block.
		other = std::move(to);
		EXPECT_TRUE(is_open(kept));
	}
	EXPECT_FALSE(is_open(kept));
}

TEST(held, lets_go_now_and_tells_how_that_went)
{
	int fds[2];
	ASSERT_EQ(pipe(fds), 0);
	held<int> reader(fds[0]);
	EXPECT_EQ(reader.let_go(), 0);
	EXPECT_FALSE(reader);
	EXPECT_FALSE(is_open(fds[0]));
	EXPECT_EQ(reader.let_go(), 0); // nothing held: nothing to let go

	// A descriptor closed behind its holder's back: close fails.
	held<int> writer(fds[1]);
	ASSERT_EQ(close(fds[1]), 0);
	errno = 0;
	// let_go passes on close's failure, with errno EBADF, and holds nothing after, so the
	// destructor does not close the number again.
	EXPECT_EQ(writer.let_go(), -1);
	EXPECT_EQ(errno, EBADF);
	EXPECT_FALSE(writer);
}

TEST(held, lets_go_of_the_writers_lock_with_unlock_records)
{
	corvane_test::temp_dir dir;
	corvane_test::store_of files(dir.path + "/records");
	int fd = -1;
	{
		// With a wait of 0 the lock is taken at once or not at all; leaving the block calls
		// unlock_records, which empties the pid from the lock file and closes it.
		held<corvane::store_lock> lock(
		    corvane::store_lock{lock_records_in(files.get(), 0)});
		ASSERT_TRUE(lock);
		fd = lock.get().fd;
		EXPECT_EQ(corvane_test::read_file(files.files.lock),
		          std::to_string(getpid()) + "\n");
	}
	EXPECT_FALSE(is_open(fd));
	EXPECT_EQ(corvane_test::read_file(files.files.lock), "");
}

} // namespace
