// running_root.cpp - whether the recorder runs in the running system's root.
#include "recorder/running_root.h"

#include <cerrno>

#include <sys/stat.h>

root_state running_root(const std::string &proc)
{
	struct stat init_root;
	struct stat own_root;
	// The folder PID 1's root link leads to, and this process's own.
	if (stat((proc + "/1/root/").c_str(), &init_root) != 0)
		return errno == EACCES || errno == EPERM ? root_state::running
		                                         : root_state::unknown;
	if (stat("/", &own_root) != 0)
		return root_state::unknown;
	bool same = init_root.st_dev == own_root.st_dev && init_root.st_ino == own_root.st_ino;
	return same ? root_state::running : root_state::other;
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
