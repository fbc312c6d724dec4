// running_root_test.cpp - the running system's root told from a chroot, with
// a /proc of the test's making whose mount tables show each case.
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "recorder/store/running_root.h"
#include "test_support.h"

namespace
{

// Mount tables as /proc/PID/mountinfo writes them.
const std::string host = "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
                         "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                         "30 28 0:25 / /run rw - tmpfs tmpfs rw\n";
// A service's sandbox: new mounts, "/" bound read-only over itself.
const std::string sandbox = "401 400 254:0 / / ro,relatime - ext4 /dev/vda rw\n"
                            "402 401 0:21 / /proc rw,relatime - proc proc rw\n"
                            "403 401 254:0 /tmp/systemd-private-x/tmp /tmp rw - ext4 /dev/vda rw\n"
                            "404 401 254:0 / / ro,relatime - ext4 /dev/vda rw\n";
// A chroot into a folder: no mount at its root.
const std::string chroot_folder = "500 28 0:21 / /proc rw,relatime - proc proc rw\n";
// A chroot into a folder bound over itself, and one into an image.
const std::string chroot_bound = "600 28 254:0 /srv/image / rw - ext4 /dev/vda rw\n";
const std::string chroot_image = "700 28 7:0 / / rw - ext4 /dev/loop0 rw\n";

TEST(running_root, tells_the_running_systems_root_from_another)
{
	struct {
		const char *name;
		const char *init; // PID 1's table, nullptr for none
		const char *own;
		root_state state;
	} const cases[] = {
	    {"the same table", host.c_str(), host.c_str(), root_state::running},
	    {"a service's sandbox", host.c_str(), sandbox.c_str(), root_state::running},
	    {"a chroot into a folder", host.c_str(), chroot_folder.c_str(), root_state::other},
	    {"a chroot into a folder bound", host.c_str(), chroot_bound.c_str(), root_state::other},
	    {"a chroot into an image", host.c_str(), chroot_image.c_str(), root_state::other},
	    {"PID 1 itself in a chroot, as this process", chroot_folder.c_str(),
	     chroot_folder.c_str(), root_state::running},
	    {"no PID 1: no /proc mounted", nullptr, host.c_str(), root_state::unknown},
	};
	for (const auto &c : cases) {
		corvane_test::temp_dir dir;
		std::string proc = dir.path + "/proc";
		ASSERT_EQ(mkdir(proc.c_str(), 0755), 0);
		ASSERT_EQ(mkdir((proc + "/self").c_str(), 0755), 0);
		corvane_test::write_file(proc + "/self/mountinfo", c.own);
		if (c.init) {
			ASSERT_EQ(mkdir((proc + "/1").c_str(), 0755), 0);
			corvane_test::write_file(proc + "/1/mountinfo", c.init);
		}
		EXPECT_EQ(running_root(proc), c.state) << c.name;
	}
	// This machine's own /proc: the tests run in its running root.
	EXPECT_EQ(running_root(), root_state::running);
}

} // namespace
