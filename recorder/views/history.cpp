// history.cpp - the history of the machine's boots, built once.
#include "recorder/views/history.h"

#include <algorithm>
#include <utility>

#include "recorder/store/store_range.h"

history history_of(const urec *list, const urec *current, boot_ends facts,
                   const std::string &running_id, int64_t running_suspended)
{
	history h;
	h.facts = std::move(facts);
	h.running_id = running_id;
	std::vector<const urec *> records;
	for (const urec *rec = list; rec; rec = rec->next)
		if (rec != current)
			records.push_back(rec);
	// The store's reader leaves the list in boot-time order: sorted already,
	// as a rule.
	auto older = [](const urec *a, const urec *b) { return a->boot_time < b->boot_time; };
	if (!std::is_sorted(records.begin(), records.end(), older))
		std::stable_sort(records.begin(), records.end(), older);
	if (current)
		records.push_back(current);
	h.running = current != nullptr;
	h.boots.reserve(records.size());
	int64_t latest_end = INT64_MIN;
	for (const urec *rec : records) {
		boot b{};
		b.start = static_cast<int64_t>(rec->boot_time);
		b.end = clamped_sum(b.start, std::max<int64_t>(rec->uptime, 0));
		b.downtime =
		    latest_end == INT64_MIN || b.start <= latest_end ? 0 : b.start - latest_end;
		latest_end = std::max(latest_end, b.end);
		b.system = rec->sysinfo;
		b.rec = rec;
		if (rec == current) {
			b.ended = boot_end::running;
			b.suspended = running_suspended;
			b.source = boot_source::recorder;
			// Kept with the others, where moving the history moves no text.
			if (!running_id.empty())
				h.facts.ids[b.start] = running_id;
			b.id = id_at(h.facts, b.start);
		} else {
			b.ended = how_ended(h.facts, b.start);
			b.suspended = suspended_of(h.facts, b.start);
			b.source = source_at(h.facts, b.start);
			b.id = id_at(h.facts, b.start);
		}
		h.boots.push_back(b);
	}
	h.now = h.running ? h.boots.back().end : latest_end == INT64_MIN ? 0 : latest_end;
	return h;
}
