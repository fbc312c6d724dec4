// status.h - what there is to read of the history at a glance: --status.
#ifndef CORVANE_RECORD_STATUS_H
#define CORVANE_RECORD_STATUS_H

#include <cstdio>
#include <string>

#include "recorder/views/dates.h"
#include "recorder/views/history.h"

// Prints the status of the history over the range (the whole of it unless
// one is given), the store named on the first line:
//
//   store           /var/lib/corvane/records
//   boots           42 on record since 2023-11-03 08:26:40
//   ends            30 clean, 2 unclean, 9 unknown, 1 running
//   longest uptime  45 days, 03:02:01, booted 2024-01-08 10:00:00
//   running boot    3 days, 01:00:00, rank 5 of 42, booted 2026-12-07 13:00:00
//   downtime        12 days, 00:00:00 in all
//   availability    97.312%
//   range           2026-11-01 00:00:00 to 2026-12-10 13:00:00: up ..., down ..., availability ...
//   last 30 days    up 29 days, 23:00:00, down 0 days, 01:00:00, availability 99.861%
//   last 90 days    ...
//   last 365 days   ...
//   mean uptime     3 days, 01:00:00
//   mean downtime   0 days, 07:00:00, longest 5 days, 00:00:00
//   suspended       0 days, 02:00:00 of 9 days, 03:00:00 up, running ... (3 boots ...)
//
//   boots  clean  unclean  unknown  longest uptime    ...  available  system
//      30     28        1        1  45 days, 03:02:01 ...    99.100%  Linux 6.1.0-28-amd64
//
//   check           nothing doubtful in 42 records
//
// The first lines, the mean lines and the table tell the range's boots (the
// range line only when one is given); the windows end at the history's now,
// and the check looks at the whole history, whatever the range.  sign is
// what shows that the run is inside a container, "" for none.  Dates are
// local time; durations are the library's time2uptime text.
void print_status(std::FILE *out, const char *store, const history &h, const time_range &range,
                  const std::string &sign);

#endif // CORVANE_RECORD_STATUS_H
