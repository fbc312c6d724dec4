// record_list.cpp - the list of records and adding a record to it.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "corvane_store.h"
#include "viewer/record_memory.h"

// Head of the list of all records, the running boot's included; NULL until
// the first record is added.
struct urec *urec_list = nullptr;

// The record comes from calloc, whatever the list holds, so that its caller
// may free it as the header says.
extern "C" struct urec *add_urec(int64_t uptime, time_t boot_time, const char *sysinfo)
{
	const char *text = sysinfo ? sysinfo : "";
	urec *rec;
	try {
		rec = corvane::new_urec(uptime, boot_time, text, strnlen(text, SYSMAX));
	} catch (const std::bad_alloc &) {
		errno = ENOMEM;
		return nullptr;
	}
	rec->next = urec_list;
	urec_list = rec;
	return rec;
}
