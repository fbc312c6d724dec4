/*
 * internal.h - hooks of libcorvane for its own tests and benchmarks.
 *
 * NOT PART OF THE INTERFACE: libcorvane.so.0 does not have them.  The tests
 * and the benchmarks link the library's build for them, corvane_testing,
 * which is libcorvane.so.0 with these hooks besides, so that they can start
 * each case from an empty state.
 */
#ifndef CORVANE_INTERNAL_H
#define CORVANE_INTERNAL_H

#ifdef __cplusplus
extern "C" {
#endif

/* Frees every record of urec_list and sets urec_list to NULL.  Records that
 * the caller unlinked from the list before are not touched.  u_current is not
 * changed: a caller that had it pointing into the list must reset it. */
void corvane_forget_records(void);

/* Frees every milestone that add_milestone registered. */
void corvane_forget_milestones(void);

#ifdef __cplusplus
}
#endif

#endif /* CORVANE_INTERNAL_H */
