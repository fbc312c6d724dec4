// internal.cpp - the hooks of internal.h, built into the tests' and the
// benchmarks' build of the library (corvane_testing) alone.
#include "internal.h"

#include "corvane_store.h"
#include "viewer/milestones.h"
#include "viewer/record_memory.h"
#include "store/move_urec.h"

extern "C" void corvane_forget_records(void)
{
	urec *rec = urec_list;
	while (rec) {
		urec *next = rec->next;
		corvane::free_urec(rec);
		rec = next;
	}
	urec_list = nullptr;
	corvane::forget_record_memory();
	corvane::forget_moves();
}

extern "C" void corvane_forget_milestones(void)
{
	corvane::forget_milestones();
}
