// held.h - what a function holds, let go of on every way out of it: a file
// descriptor, a stream, a folder being listed, a new file not yet renamed
// into place, the writers' lock.  The library's readers and writers hold
// theirs in it, and so may the recorder: it is all in this header.
//
//     corvane::held<int> fd(open(path, O_RDONLY));
//     if (!fd)
//             return -1;
//     ...                    // any return, or an exception, closes it
//     return fd.release();   // or hands it on
#ifndef CORVANE_HELD_H
#define CORVANE_HELD_H

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include <dirent.h>
#include <unistd.h>

#include "corvane_store.h"

namespace corvane
{

// The name of a new file, taken away when it is let go of: the new file of
// a replacement, until it is renamed over the old one.
struct new_file {
	std::string path;
};

// The writers' lock that lock_records_in took, let go of with
// unlock_records.
struct store_lock {
	int fd;
};

// For each kind of thing held: the value that holds nothing, whether a
// value holds something, and how it is let go of (0, or -1 with errno set).
template <typename Handle> struct letting_go;

template <> struct letting_go<int> {
	static int none()
	{
		return -1;
	}
	static bool holds(int fd)
	{
		return fd >= 0;
	}
	static int let_go(int fd)
	{
		return close(fd);
	}
};

template <> struct letting_go<std::FILE *> {
	static std::FILE *none()
	{
		return nullptr;
	}
	static bool holds(std::FILE *f)
	{
		return f != nullptr;
	}
	static int let_go(std::FILE *f)
	{
		return std::fclose(f) == 0 ? 0 : -1;
	}
};

template <> struct letting_go<DIR *> {
	static DIR *none()
	{
		return nullptr;
	}
	static bool holds(DIR *dir)
	{
		return dir != nullptr;
	}
	static int let_go(DIR *dir)
	{
		return closedir(dir);
	}
};

template <> struct letting_go<new_file> {
	static new_file none()
	{
		return {};
	}
	static bool holds(const new_file &file)
	{
		return !file.path.empty();
	}
	static int let_go(const new_file &file)
	{
		return unlink(file.path.c_str());
	}
};

template <> struct letting_go<store_lock> {
	static store_lock none()
	{
		return {-1};
	}
	static bool holds(store_lock lock)
	{
		return lock.fd >= 0;
	}
	static int let_go(store_lock lock)
	{
		unlock_records(lock.fd);
		return 0;
	}
};

// Holds one thing and lets go of it when the value goes, keeping errno, so
// that an error return says what failed rather than how the letting go went.
// It can be moved, not copied, so that one thing is let go of once.
template <typename Handle> class held
{
      public:
	held() : handle_(letting_go<Handle>::none())
	{
	}
	explicit held(Handle handle) : handle_(std::move(handle))
	{
	}
	~held()
	{
		int error = errno;
		let_go();
		errno = error;
	}
	held(const held &) = delete;
	held &operator=(const held &) = delete;
	held(held &&other) noexcept : handle_(other.release())
	{
	}
	held &operator=(held &&other) noexcept
	{
		if (this != &other) {
			int error = errno;
			let_go();
			errno = error;
			handle_ = other.release();
		}
		return *this;
	}

	// Whether it holds something.
	explicit operator bool() const
	{
		return letting_go<Handle>::holds(handle_);
	}
	const Handle &get() const
	{
		return handle_;
	}

	// Hands what it holds on to the caller, holding nothing after.
	Handle release()
	{
		return std::exchange(handle_, letting_go<Handle>::none());
	}

	// Lets go now, for a caller that must know how that went (close tells
	// of a delayed write that failed): 0, or -1 with errno set.  It holds
	// nothing after, either way.
	int let_go()
	{
		if (!letting_go<Handle>::holds(handle_))
			return 0;
		return letting_go<Handle>::let_go(release());
	}

      private:
	Handle handle_;
};

} // namespace corvane

#endif // CORVANE_HELD_H
