// history.cpp - the history of the machine's boots, built once.
#include "recorder/views/history.h"

#include <algorithm>
#include <utility>

#include "recorder/store/store_range.h"

namespace
{

// Walks a map of the facts along with the history's boots, which come in
// order of time: the value at time, or null, the walk moved up to it.
template <typename Value> class walk
{
      public:
	explicit walk(const time_map<Value> &map) : at_(map.begin()), end_(map.end())
	{
	}
	const Value *at(int64_t time)
	{
		while (at_ != end_ && at_->first < time)
			++at_;
		return at_ != end_ && at_->first == time ? &at_->second : nullptr;
	}

      private:
	typename time_map<Value>::const_iterator at_, end_;
};

} // namespace

history history_of(const urec *list, const urec *current, boot_ends facts,
                   const std::string &running_id, int64_t running_suspended)
{
	history h;
	h.facts = std::move(facts);
	h.running_id = running_id;
	// The store's reader leaves the list in boot-time order: as a rule it
	// is walked as it is; else its records are put in order first.
	std::size_t count = 0;
	bool sorted = true;
	const urec *last = nullptr;
	for (const urec *rec = list; rec; rec = rec->next) {
		if (rec == current)
			continue;
		sorted = sorted && (!last || last->boot_time <= rec->boot_time);
		last = rec;
		count++;
	}
	std::vector<const urec *> records;
	if (!sorted) {
		records.reserve(count);
		for (const urec *rec = list; rec; rec = rec->next)
			if (rec != current)
				records.push_back(rec);
		std::stable_sort(records.begin(), records.end(), [](const urec *a, const urec *b) {
			return a->boot_time < b->boot_time;
		});
	}
	const urec *next = list; // the next record, when the list is in order
	std::size_t made = 0;    // the boots made so far
	auto next_record = [&]() -> const urec * {
		if (!sorted) {
			return made < records.size() ? records[made] : current;
		}
		while (next == current)
			next = next->next;
		const urec *rec = next ? next : current;
		if (next)
			next = next->next;
		return rec;
	};
	h.running = current != nullptr;
	std::size_t total = count + (current ? 1 : 0);
	h.boots.resize(total);
	if (current && !running_id.empty())
		h.facts.ids[static_cast<int64_t>(current->boot_time)] = running_id;
	walk<boot_end> ends(h.facts.ends);
	walk<int64_t> asleep(h.facts.suspended);
	walk<boot_source> sources(h.facts.sources);
	walk<std::string> ids(h.facts.ids);
	int64_t latest_end = INT64_MIN;
	for (; made < total; made++) {
		const urec *rec = next_record();
		boot &b = h.boots[made];
		b.start = static_cast<int64_t>(rec->boot_time);
		b.end = clamped_sum(b.start, std::max<int64_t>(rec->uptime, 0));
		b.downtime =
		    latest_end == INT64_MIN || b.start <= latest_end ? 0 : b.start - latest_end;
		latest_end = std::max(latest_end, b.end);
		b.reach = latest_end;
		if (made > 0 && b.start < h.boots[made - 1].start)
			h.in_order = false;
		b.system = rec->sysinfo;
		b.rec = rec;
		if (rec == current) {
			// Its id is kept with the others, where moving the history
			// moves no text.
			b.ended = boot_end::running;
			b.suspended = running_suspended;
			b.source = boot_source::recorder;
			b.id = id_at(h.facts, b.start);
		} else {
			const boot_end *end = ends.at(b.start);
			const int64_t *seconds = asleep.at(b.start);
			const boot_source *source = sources.at(b.start);
			const std::string *id = ids.at(b.start);
			b.ended = end ? *end : boot_end::unknown;
			b.suspended = seconds ? *seconds : -1;
			b.source = source ? *source : boot_source::unknown;
			b.id = id ? id->c_str() : "";
		}
	}
	h.now = h.running ? h.boots.back().end : latest_end == INT64_MIN ? 0 : latest_end;
	return h;
}
