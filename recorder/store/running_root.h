// running_root.h - whether the recorder runs in the running system's root,
// or in a root that is being made (a chroot of an image build), where the
// running boot is the build machine's and no boot of that root.
#ifndef CORVANE_RECORD_RUNNING_ROOT_H
#define CORVANE_RECORD_RUNNING_ROOT_H

#include <string>

enum class root_state {
	running, // the running system's root: PID 1's, or one this run may not look at
	other,   // another root than PID 1's: a chroot
	unknown, // cannot be told: no /proc mounted (no PID 1 in it)
};

// Compares the mount at the root of PID 1, as proc + "/1/mountinfo" tells
// it (proc is "/proc" but for the tests), with the one at this process's
// own, as proc + "/self/mountinfo" does.  A process that may not read PID
// 1's (a user's run where /proc hides other users' processes) takes its
// root for the running system's.
root_state running_root(const std::string &proc = "/proc");

// Why a run in root records no running boot: a line for a message.
const char *not_running_root_reason(root_state state);

#endif // CORVANE_RECORD_RUNNING_ROOT_H
