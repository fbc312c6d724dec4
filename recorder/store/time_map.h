// time_map.h - a map from boot times to what is known of each boot, kept as a
// vector sorted by time: the ends file is read in that order, so each fact
// is added at the end, and the history walks it in that order too, with no
// node of its own for each entry as std::map would make.
#ifndef CORVANE_RECORD_TIME_MAP_H
#define CORVANE_RECORD_TIME_MAP_H

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

template <typename Value> class time_map
{
      public:
	using value_type = std::pair<int64_t, Value>;
	using iterator = typename std::vector<value_type>::iterator;
	using const_iterator = typename std::vector<value_type>::const_iterator;

	time_map() = default;
	time_map(std::initializer_list<value_type> entries)
	{
		for (const value_type &entry : entries)
			(*this)[entry.first] = entry.second;
	}
	// From a std::map, as the tests write their cases.
	time_map(const std::map<int64_t, Value> &entries) // NOLINT: on purpose implicit
	    : items_(entries.begin(), entries.end())
	{
	}

	// The entry of time, made (with a Value of its own) when missing.
	Value &operator[](int64_t time)
	{
		return emplace(time, Value{}).first->second;
	}

	// Adds the entry unless there is one of time: the entry, and whether
	// it was added.
	std::pair<iterator, bool> emplace(int64_t time, Value value)
	{
		if (items_.empty() || items_.back().first < time) {
			items_.emplace_back(time, std::move(value));
			return {items_.end() - 1, true};
		}
		iterator at = lower(time);
		if (at != items_.end() && at->first == time)
			return {at, false};
		return {items_.emplace(at, time, std::move(value)), true};
	}

	iterator find(int64_t time)
	{
		iterator at = lower(time);
		return at != items_.end() && at->first == time ? at : items_.end();
	}
	const_iterator find(int64_t time) const
	{
		auto at =
		    std::lower_bound(items_.begin(), items_.end(), time,
		                     [](const value_type &e, int64_t t) { return e.first < t; });
		return at != items_.end() && at->first == time ? at : items_.end();
	}
	void erase(iterator at)
	{
		items_.erase(at);
	}

	iterator begin()
	{
		return items_.begin();
	}
	iterator end()
	{
		return items_.end();
	}
	const_iterator begin() const
	{
		return items_.begin();
	}
	const_iterator end() const
	{
		return items_.end();
	}
	std::size_t size() const
	{
		return items_.size();
	}
	bool empty() const
	{
		return items_.empty();
	}
	void reserve(std::size_t n)
	{
		items_.reserve(n);
	}

	friend bool operator==(const time_map &a, const time_map &b)
	{
		return a.items_ == b.items_;
	}

      private:
	iterator lower(int64_t time)
	{
		return std::lower_bound(items_.begin(), items_.end(), time,
		                        [](const value_type &e, int64_t t) { return e.first < t; });
	}

	std::vector<value_type> items_;
};

#endif // CORVANE_RECORD_TIME_MAP_H
