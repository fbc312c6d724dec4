// running_root_test.cpp - the running system's root told from a chroot, with
// a /proc of the test's making whose PID 1 root link leads where each case
// needs.
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "recorder/running_root.h"
#include "test_support.h"

namespace
{

TEST(running_root, tells_the_running_systems_root_from_another)
{
	corvane_test::temp_dir dir;
	std::string proc = dir.path + "/proc";
	ASSERT_EQ(mkdir(proc.c_str(), 0755), 0);
	// No PID 1: /proc is not mounted.
	EXPECT_EQ(running_root(proc), root_state::unknown);
	ASSERT_EQ(mkdir((proc + "/1").c_str(), 0755), 0);
	EXPECT_EQ(running_root(proc), root_state::unknown);

	std::string link = proc + "/1/root";
	ASSERT_EQ(symlink("/", link.c_str()), 0);
	EXPECT_EQ(running_root(proc), root_state::running);
	ASSERT_EQ(unlink(link.c_str()), 0);
	ASSERT_EQ(symlink(dir.path.c_str(), link.c_str()), 0);
	EXPECT_EQ(running_root(proc), root_state::other);

	// This machine's own /proc: the tests run in its running root.
	EXPECT_EQ(running_root(), root_state::running);
}

} // namespace
