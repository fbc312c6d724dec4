// running_root.cpp - whether the recorder runs in the running system's root.
//
// /proc/PID/mountinfo shows the mounts as PID sees them, each mount point
// written as a path from PID's root: a mount that lies outside that root is
// left out.  So PID 1's shows the mount at "/" of the running system, and a
// process in a chroot, whose root is a folder below it, shows none at "/",
// or the mount of another file system or folder when its root is a mount
// point of its own.  A mount of the same file system and folder at "/" is
// the same root, also in a mount namespace of its own (a service's
// sandbox gives it new mounts, of the same root).  PID 1's root link itself
// cannot be followed without CAP_SYS_PTRACE, which the service has not.
#include "recorder/store/running_root.h"

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string>

namespace
{

// What the mountinfo at path tells of the mount at "/": the device and the
// folder of its file system that it shows ("MAJOR:MINOR ROOT" of the last
// such line, the one on top), "" when there is none.  false, with errno,
// when the file cannot be read.
bool root_mount(const std::string &path, std::string &mount)
{
	std::FILE *f = std::fopen(path.c_str(), "re");
	if (!f)
		return false;
	mount.clear();
	char buf[4096];
	std::string line;
	while (std::fgets(buf, sizeof buf, f)) {
		line += buf;
		if (line.back() != '\n' && !std::feof(f))
			continue; // the rest of a long line
		std::istringstream fields(line);
		std::string id, parent, device, root, point;
		if (fields >> id >> parent >> device >> root >> point && point == "/")
			mount = device + " " + root;
		line.clear();
	}
	std::fclose(f);
	return true;
}

} // namespace

root_state running_root(const std::string &proc)
{
	std::string init, own;
	if (!root_mount(proc + "/1/mountinfo", init))
		return errno == EACCES || errno == EPERM ? root_state::running
		                                         : root_state::unknown;
	if (!root_mount(proc + "/self/mountinfo", own))
		return root_state::unknown;
	return init == own ? root_state::running : root_state::other;
}

const char *not_running_root_reason(root_state state)
{
	switch (state) {
	case root_state::running:
		break;
	case root_state::other:
		return "this root is not the running system's (PID 1 runs in another: a chroot)";
	case root_state::unknown:
		return "this root may not be the running system's (/proc is not mounted)";
	}
	return "";
}
