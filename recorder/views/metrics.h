// metrics.h - the history as metrics for Prometheus, in its text exposition
// format, for node_exporter's textfile collector.
#ifndef CORVANE_RECORD_METRICS_H
#define CORVANE_RECORD_METRICS_H

#include <string>

#include "recorder/views/history.h"

// The metrics of the whole history, each with its HELP and TYPE lines, all
// named corvane_*: the number of boots, the running boot's uptime, boot time
// and rank by uptime (1 for the longest, ties broken as the report breaks
// them) and the uptimes it must pass for the next rank and for first place
// (left out when it is first), the longest uptime, the time up and down and
// the availability as a ratio (range.h's rules), over all of it and over the
// status's windows, the time of the oldest boot, the boots that ended
// cleanly and uncleanly, and when the latest unclean end was (0 for none).
// The running boot's metrics are left out when the history has none.
std::string metrics_text(const history &h);

// Whether a file that a run writes beside no store of its (the metrics, the
// picture) can be written at path: its folder exists.  The recorder makes
// the store's folder, never those, which belong to whoever reads them.
// false, with the message in err, when not.
bool check_output_folder(const char *path, std::string *err);

// Writes the metrics text of the history to the file at path, whole (a new
// file in its folder renamed over it, as the textfile collector requires).
// false, with the message in err, when it cannot.
bool write_metrics(const char *path, const history &h, std::string *err);

#endif // CORVANE_RECORD_METRICS_H
