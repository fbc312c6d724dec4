/*
 * corvane_store.h - libcorvane's further calls, beyond those of corvane.h:
 * the kernel's own facts of the running boot, the files of a records store
 * named once, the store read with its errors, written whole and locked, and
 * the boot mark beside it.
 *
 * corvane-record uses them, and vellipo two of them (read_records_checked
 * and records_path), which it looks up at run time; vellipo's sources cannot
 * include this header (their include path holds records/ only).  These
 * calls are exported by our libcorvane.so.0 alone, under the symbol version
 * CORVANE_STORE_1 (the project's README.md, "The records library", tells
 * why).  libcorvane/FORMAT.md describes the files they read and write.
 *
 * Each call that can fail returns 0, or the descriptor or value it gives,
 * or -1 with errno set; ENOMEM when memory is short.
 */
#ifndef CORVANE_STORE_H
#define CORVANE_STORE_H

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include "corvane.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The kernel's boot time now: the wall clock minus the time since boot, so
 * each step of the wall clock moves it (on Linux the btime of /proc/stat).
 * Now minus uptime where the kernel does not tell.  In a container (see
 * read_container_sign), the start of the container's init: the kernel's
 * boot time plus the start of PID 1 (/proc/1/stat), as read_uptime counts
 * the uptime from it. */
time_t read_kernel_boot_time(void);

/* Of the running boot's uptime, the seconds the machine spent suspended
 * (on Linux CLOCK_BOOTTIME, which counts them, minus CLOCK_MONOTONIC, which
 * does not); -1 where the system does not tell, and in a container, whose
 * clocks are the host's. */
int64_t read_suspended_time(void);

/* What shows that the running system is a container, as systemd tells it:
 * "/run/systemd/container", "container= in /proc/1/environ", "/.dockerenv"
 * or "/run/.containerenv", the first found, in the library's own storage;
 * "" when none is (and where the system does not tell). */
const char *read_container_sign(void);

/* The kernel's id of the running boot, such as
 * "5b4c3273-82fc-49bf-ac1d-566b6b43b36a", which no clock step changes, in the
 * library's own storage; "" where the system keeps none. */
const char *read_boot_id(void);

/* Moves a record of urec_list to another boot time: the stored lines of the
 * boot time it leaves are dropped by the next write_records_in or
 * save_records_in (unless the list holds another record of that time), so
 * that the boot is stored once, under its new time.  Returns 0, or -1 with
 * errno ENOMEM. */
int move_urec(struct urec *rec, time_t boot_time);

/* The records store that read_records and read_records_checked read: the
 * file named by the environment variable CORVANE_RECORDS when it is set and
 * not empty, else the path compiled into the library.  The environment is
 * read on each call. */
const char *records_path(void);

/* Does what read_records does, and tells whether the store could be read.
 * The store is opened without blocking and read to the end of the file.
 * Returns 0 when it was read or is missing (an empty history); else -1 with
 * errno set, the list then ordered as read_records leaves it, with the
 * records read before the error: EISDIR when the store is a folder, EINVAL
 * when it is not a plain file (a device, a fifo, a socket: it is not read),
 * ENOMEM when memory is short (the list then stays as it was), else the
 * error of the open (EACCES, ...) or of a read, which ends the store where
 * it happens. */
int read_records_checked(time_t current_boot_time);

/* Every file of one records store, named once from the store's path, for
 * the calls below that take it.  The names are allocated with malloc;
 * free_store_files releases them. */
struct store_files {
	char *store;       /* the store's real file: every symbolic link
	                    * followed, "." and ".." taken away, so that every
	                    * path that reaches one store names the same files */
	char *lock;        /* the writers' lock file: store + ".lock" */
	char *boot_mark;   /* the boot mark: store + ".boot" */
	char *ends;        /* the boot ends file: store + ".ends" */
	char *temp_prefix; /* how replace_file's new files of these files begin:
	                    * the store's folder + "/." + its name + "." */
	int resolve_error; /* 0, or the errno that kept the path from being
	                    * resolved: the names are then those beside the path
	                    * as given, and lock_records_in fails with it */
};

/* Names the files of the store at path into files.  Returns 0, or -1 with
 * errno set, files then empty: EINVAL for a NULL or empty path, ENOMEM.  A
 * path that cannot be resolved is no error (see resolve_error). */
int make_store_files(const char *path, struct store_files *files);

/* Frees the names that make_store_files made, leaving files empty; errno is
 * kept.  An empty value is let be. */
void free_store_files(struct store_files *files);

/* read_records_checked on the store that files names; the uptime of the
 * stored record of the boot that the store's boot mark names is raised to
 * the mark's uptime (see boot_mark_figures). */
int read_records_in(const struct store_files *files, time_t current_boot_time);

/* Writes to the open file fd the store as save_records_in would leave it:
 * the old store rewritten line by line, every line that holds no boot of
 * urec_list copied byte for byte, and the boots that no line holds added at
 * the end (FORMAT.md, "Writing the store", tells it all).  Returns 0, or -1
 * with errno set: EINVAL, before anything is written, when a record cannot
 * be stored (a negative number, a time at or after 9999-01-01, a line end
 * in the text); EISDIR or EINVAL when the store is not a plain file; else
 * the error of the read or the write.  A missing store is an empty one. */
int write_records_in(const struct store_files *files, int fd);

/* Replaces the store with the text that write_records_in makes, whole, as
 * replace_file replaces a file.  Returns 0, or -1 with errno set, the old
 * store then untouched (see replace_file).  A program that reads the store,
 * changes urec_list and saves it holds lock_records_in across the three. */
int save_records_in(const struct store_files *files);

/* Takes the lock that writers of the store hold: an exclusive flock on the
 * lock file, which is made, with its folders, when missing.  Waits seconds
 * at most for another writer to let go of it (0: not at all; a negative
 * seconds: for as long as it takes).  Once it holds the lock, it writes the
 * process id into the lock file (see records_lock_holder_in) and takes away
 * the strays of writers that died before their rename: the plain files in
 * the store's folder named temp_prefix + "XXXXXX" or temp_prefix + SUFFIX +
 * ".XXXXXX", XXXXXX being six letters or digits, so that the new files of
 * replace_file for the files beside the store are taken away too; those of
 * a file beside it that is itself a store, with a lock file of its own, are
 * left to its own writers.  Every writer of the store, and of the files
 * beside it, holds the lock while it replaces them.  Returns the lock, a
 * file descriptor for unlock_records, or -1 with errno set, the lock then
 * not held: EWOULDBLOCK when another writer held it all that time, else the
 * error that kept it from being taken.  The lock ends when the process
 * does. */
int lock_records_in(const struct store_files *files, long seconds);

/* The process id that the store's lock file records, that of the writer
 * that holds the lock (or held it last, for a moment after it ended); 0
 * when the file records none or that process no longer runs. */
long records_lock_holder_in(const struct store_files *files);

/* Lets go of a lock that lock_records_in took, emptying the lock file of
 * the holder's process id.  A negative lock is let be. */
void unlock_records(int lock);

/* The boot mark beside the store, in the file named like it with ".boot"
 * added: the boot id of the boot that a recorder recorded last and the boot
 * time its record is stored under.  FORMAT.md, "The boot mark", has its
 * format. */
struct boot_mark {
	char id[64];      /* NUL-terminated: letters, digits and '-' */
	time_t boot_time; /* seconds since the epoch */
};

/* What the boot mark tells of its boot besides the id and the boot time,
 * each -1 where the mark holds none. */
struct boot_mark_figures {
	int64_t uptime;    /* the uptime that the recorder's last run read */
	int64_t stored;    /* the uptime that the store held for the boot when
	                    * the recorder last wrote it */
	int64_t suspended; /* of the uptime, the seconds spent suspended */
};

/* Reads the boot mark of the store that files names into mark, and its
 * figures into figures, which may be NULL.  Returns 0, or -1 with errno set,
 * mark then cleared and every figure -1: ENOENT when there is no mark,
 * EINVAL when the file is not a mark (not exactly one line of the mark's
 * form) or not a plain file (EISDIR for a folder), else the error of the
 * open or the read. */
int read_boot_mark_in(const struct store_files *files, struct boot_mark *mark,
                      struct boot_mark_figures *figures);

/* Replaces the boot mark of the store that files names whole, as
 * replace_file replaces a file, with the mark and the figures (NULL: none).
 * Returns 0, or -1 with errno set: EINVAL for an id that a mark cannot hold,
 * a negative time, a figure below -1, or a stored or suspended time without
 * an uptime. */
int save_boot_mark_in(const struct store_files *files, const struct boot_mark *mark,
                      const struct boot_mark_figures *figures);

/* Replaces the file at path whole with the size bytes at bytes, the way
 * save_records_in replaces the store: they are written to a new file in the
 * file's folder, named "." + its name + ".XXXXXX" (six characters of
 * mkstemp), flushed to the disk and renamed over the file, then the folder
 * is flushed, so that the file is at every moment either the old one or the
 * new one, whole.  The folder and those above it are made (mode 0755) when
 * missing; a new file has mode 0644 whatever the umask, and an old file's
 * mode and owner are kept.  A symbolic link is replaced where it points (a
 * link to no file yet makes the file it names), and so is a file reached
 * through linked folders.  Only a plain file is replaced: EISDIR for a
 * folder, EINVAL for any other kind of file.  Returns 0, or -1 with errno
 * set, the old file then untouched and the new file gone; only when the
 * flush of the folder fails, after the rename, is the new file in place
 * though -1 is returned.  NULL bytes with a size of 0 make an empty file. */
int replace_file(const char *path, const void *bytes, size_t size);

#ifdef __cplusplus
}
#endif

#endif /* CORVANE_STORE_H */
