#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace bv {

// A small map that keeps its entries in the order they were added. The tower state is stored and
// visited in that order (the random pick of a new tower's race depends on it), which a sorted map
// would lose: Break (20) would come before Splash (3) as text and after it as a number.
template <class K, class V>
class OrderedMap {
  public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    V& operator[](const K& key) {
        auto it = find(key);
        if (it != end()) return it->second;
        items_.emplace_back(key, V{});
        return items_.back().second;
    }
    iterator find(const K& key) {
        return std::find_if(items_.begin(), items_.end(),
                            [&](const value_type& e) { return e.first == key; });
    }
    const_iterator find(const K& key) const {
        return std::find_if(items_.begin(), items_.end(),
                            [&](const value_type& e) { return e.first == key; });
    }
    bool contains(const K& key) const { return find(key) != end(); }
    const V* get(const K& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }
    void erase(const K& key) {
        auto it = find(key);
        if (it != end()) items_.erase(it);
    }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    bool operator==(const OrderedMap&) const = default;

  private:
    std::vector<value_type> items_;
};

}  // namespace bv
