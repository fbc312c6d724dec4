// system_test.cpp - what the library reads of the running system.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/utsname.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "corvane_store.h"
#include "viewer/container.h"

namespace
{

// Seconds from the kernel's boot to the start of the container's init, as
// this test reads it; 0 outside a container.
int64_t init_start()
{
	// On a host, read_container_sign gives an empty string, so init_start is 0 and the uptime and
	// boot time expected below are the kernel's own figures.
	if (!*read_container_sign())
		return 0;
	// PID 1's start is stored in clock ticks, so the tick rate goes with the /proc root; any
	// result not above 0 gives no offset at all.
	int64_t seconds = corvane::init_start_seconds("/proc", sysconf(_SC_CLK_TCK));
	return seconds > 0 ? seconds : 0;
}

TEST(system, uptime_counts_from_the_boot)
{
	// Two reads in order: the uptime must be positive and must not go back between one call and
	// the next.
	int64_t first = read_uptime();
	EXPECT_GT(first, 0);
	EXPECT_LE(first, read_uptime());
#ifdef __linux__
	double proc_uptime = 0;
	// The comparison runs only where /proc/uptime opens. Inside a container, a host uptime of
	// 5000.4 s and an init started at 1200 s expect about 3800. The 2 seconds of slack cover the
	// whole seconds and the time between the reads.
	if (std::FILE *f = std::fopen("/proc/uptime", "r")) {
		EXPECT_EQ(std::fscanf(f, "%lf", &proc_uptime), 1);
		std::fclose(f);
		// /proc/uptime is the host's (or, under lxcfs, the container's).
		EXPECT_NEAR(static_cast<double>(read_uptime()),
		            proc_uptime - static_cast<double>(init_start()), 2.0);
	}
#endif
}

TEST(system, kernel_boot_time_is_btime)
{
	// The boot time must be positive and must not lie in the future.
	time_t booted = read_kernel_boot_time();
	EXPECT_GT(booted, 0);
	EXPECT_LE(booted, std::time(nullptr));
#ifdef __linux__
	long long btime = 0;
	if (std::FILE *f = std::fopen("/proc/stat", "r")) {
		char line[256];
		// The scan stops at the first line that parses as btime; btime stays 0 when no line does.
		while (std::fgets(line, sizeof line, f)) {
			if (std::sscanf(line, "btime %lld", &btime) == 1)
				break;
		}
		std::fclose(f);
	}
	// In a container the boot moves later by init's start: btime 1700000000 with init at 1200 s
	// expects 1700001200.
	EXPECT_EQ(static_cast<long long>(booted), btime + init_start());
#endif
}

TEST(system, boot_id_is_the_kernels)
{
#ifdef __linux__
	std::string id;
	if (std::FILE *f = std::fopen("/proc/sys/kernel/random/boot_id", "r")) {
		// The buffer starts zeroed, and strcspn drops the newline, so id holds only the 36
		// characters of the UUID text form.
		char line[128] = {};
		if (std::fgets(line, sizeof line, f))
			id.assign(line, std::strcspn(line, "\n"));
		std::fclose(f);
	}
	EXPECT_EQ(id.size(), 36u);
	EXPECT_EQ(std::string(read_boot_id()), id);
	// These are pointers: repeated calls must hand back the same address.
	EXPECT_EQ(read_boot_id(), read_boot_id()); // the library's own storage
#else
	EXPECT_STREQ(read_boot_id(), "");
#endif
}

TEST(system, sysinfo_is_the_system_name_and_release)
{
	struct utsname names;
	ASSERT_EQ(uname(&names), 0);
	// The system name and the release are joined by one blank, as in "Linux 6.1.0".
	EXPECT_EQ(std::string(read_sysinfo()), std::string(names.sysname) + " " + names.release);
	EXPECT_EQ(read_sysinfo(), read_sysinfo()); // the library's own storage
}

// Writes text to the file at path below root, its folders made.
void put(const std::string &root, const std::string &path, const std::string &text)
{
	// The search starts at 1, so the leading slash does not make root itself. For
	// "/proc/1/environ" it makes root/proc and root/proc/1. A mkdir that fails because the folder
	// exists is ignored.
	for (std::size_t at = 1; (at = path.find('/', at)) != std::string::npos; at++)
		mkdir((root + path.substr(0, at)).c_str(), 0755);
	// Binary mode keeps the NULs of an environ text. The temporary stream is closed at the end of
	// the statement.
	std::ofstream(root + path, std::ios::binary) << text;
}

TEST(system, finds_the_signs_of_a_container)
{
	using namespace std::string_literals;
	// Each case is a small tree of files below a scratch root. The s suffix keeps the NULs inside
	// the strings, which would otherwise end at the first one. The last case expects systemd's
	// note over /.dockerenv, so the order in which the files are checked matters.
	struct {
		const char *name;
		std::vector<std::pair<std::string, std::string>> files;
		std::string sign;
	} const cases[] = {
	    {"nothing", {}, ""},
	    {"a host's environment", {{"/proc/1/environ", "HOME=/\0TERM=linux\0"s}}, ""},
	    {"systemd's note", {{"/run/systemd/container", "docker\n"}}, "/run/systemd/container"},
	    {"container= first",
	     {{"/proc/1/environ", "container=lxc\0HOME=/\0"s}},
	     "container= in /proc/1/environ"},
	    {"container= later",
	     {{"/proc/1/environ", "HOME=/\0container=podman\0"s}},
	     "container= in /proc/1/environ"},
	    {"not a word's start", {{"/proc/1/environ", "MYcontainer=x\0"s}}, ""},
	    {"a word's start after a near miss",
	     {{"/proc/1/environ", "containe\0container=x"s}},
	     "container= in /proc/1/environ"},
	    {"cut short", {{"/proc/1/environ", "container"s}}, ""},
	    {"docker's file", {{"/.dockerenv", ""}}, "/.dockerenv"},
	    {"podman's file", {{"/run/.containerenv", ""}}, "/run/.containerenv"},
	    {"the first found",
	     {{"/.dockerenv", ""}, {"/run/systemd/container", "docker\n"}},
	     "/run/systemd/container"},
	};
	// Each case gets its own fresh folder, under TMPDIR or else /tmp, and loses it after the
	// check, so no file carries over into the next case.
	for (const auto &c : cases) {
		const char *tmp = std::getenv("TMPDIR");
		std::string templ =
		    std::string(tmp && *tmp ? tmp : "/tmp") + "/container-root.XXXXXX";
		ASSERT_NE(mkdtemp(templ.data()), nullptr);
		for (const auto &[path, text] : c.files)
			put(templ, path, text);
		// The name is streamed with a failure, so the failing case can be told apart.
		EXPECT_EQ(std::string(corvane::container_sign_below(templ)), c.sign) << c.name;
		std::string rm = "rm -rf '" + templ + "'";
		ASSERT_EQ(std::system(rm.c_str()), 0);
	}
}

// PID 1's start, the 22nd field of /proc/1/stat, after a command name that
// may hold blanks and parentheses.
TEST(system, reads_the_start_of_a_process)
{
	// The tail holds fields 3 to 21, so the number that follows it is the 22nd field, the start.
	const std::string tail = " S 0 1 1 0 -1 4194560 100 200 0 0 10 20 0 0 20 0 1 0 ";
	struct {
		std::string text;
		int64_t ticks;
	} const cases[] = {
	    {"1 (systemd)" + tail + "4242 170000000 3000\n", 4242},
	    {"1 (my init) (x)" + tail + "17 0\n", 17},
	    {"1 ()" + tail + "0 0", 0},
	    {"1 (systemd)" + tail + "999999999999999999 0", 999999999999999999},
	    {"1 (systemd)" + tail + "9999999999999999999 0", -1},
	    {"1 (systemd)" + tail + "-5 0", -1},
	    {"1 (systemd)" + tail + "\n", -1},
	    {"1 (systemd) S 0 1", -1},
	    {"1 systemd S 0", -1},
	    {"", -1},
	};
	// The start is found after the last ')', so "(my init) (x)" and an empty name still parse.
	// 999999999999999999 fits in int64_t, but one digit more does not and gives -1. A negative
	// start, a missing field, a name without parentheses and an empty text each give -1 as well.
	for (const auto &c : cases)
		EXPECT_EQ(corvane::start_ticks_of_stat(c.text), c.ticks) << c.text;

	// This process's own, which started after the boot.
	std::ifstream self("/proc/self/stat");
	// The whole file is read into one string.
	std::string text((std::istreambuf_iterator<char>(self)), std::istreambuf_iterator<char>());
	ASSERT_FALSE(text.empty());
	EXPECT_GT(corvane::start_ticks_of_stat(text), 0);
}

} // namespace
