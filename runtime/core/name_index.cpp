/*
 * Maps each name to the items that lead to it through a hash table with linear probing. Add and
 * Remove answer true only when a name's first item comes or its last one goes, which tells the
 * owning list when to pass the news on. Items are compared by their order, so an item needs its
 * order before Add, and indexed items may be renumbered only if their sequence stays the same.
 */
#include "name_index.h"

#include "object_list.h"

#include <functional>
#include <utility>

namespace {

constexpr size_t kFirstSlots = 8;

size_t HashOf(std::string_view name)
{
    return std::hash<std::string_view>()(name);
}

} // namespace

bool NameIndex::EarlierInList::operator()(const ObjectItem* a, const ObjectItem* b) const
{
    return a->order < b->order;
}

size_t NameIndex::Find(std::string_view name, size_t hash) const
{
    const size_t mask = slots.size() - 1;
    size_t at = hash & mask;
    // The loop ends because at most half the slots are in use, so a free one is met.
    while (slots[at].entry && !(slots[at].hash == hash && slots[at].entry->name == name))
        at = (at + 1) & mask;
    return at;
}

void NameIndex::Grow()
{
    std::vector<Slot> old(slots.empty() ? kFirstSlots : 2 * slots.size());
    old.swap(slots);
    const size_t mask = slots.size() - 1;
    for (Slot& slot : old) {
        if (!slot.entry)
            continue;
        size_t at = slot.hash & mask;
        while (slots[at].entry)
            at = (at + 1) & mask;
        slots[at] = std::move(slot);
    }
}

bool NameIndex::Add(const char* name, ObjectItem* item)
{
    const std::string_view key(name);
    const size_t hash = HashOf(key);
    if (slots.empty())
        Grow();
    Slot* slot = &slots[Find(key, hash)];
    if (!slot->entry) {
        // With 8 slots the fifth name makes 2 * 5 > 8 and doubles the table. Grow moves the slots,
        // so the place is looked up again.
        if (2 * (used + 1) > slots.size()) {
            Grow();
            slot = &slots[Find(key, hash)];
        }
        slot->hash = hash;
        slot->entry = std::make_unique<Entry>();
        slot->entry->name.assign(key);
        slot->entry->first = item;
        ++used;
        return true;
    }
    Entry& entry = *slot->entry;
    if (!entry.later)
        entry.later = std::make_unique<LaterItems>();
    // The earlier item becomes first and the displaced one goes into later.
    if (EarlierInList()(item, entry.first))
        std::swap(item, entry.first);
    entry.later->insert(item);
    return false;
}

bool NameIndex::Remove(const char* name, ObjectItem* item)
{
    if (slots.empty())
        return false;
    const std::string_view key(name);
    const size_t at = Find(key, HashOf(key));
    if (!slots[at].entry)
        return false;
    Entry& entry = *slots[at].entry;
    if (item != entry.first) {
        if (entry.later)
            entry.later->erase(item);
        return false;
    }
    if (entry.later && !entry.later->empty()) {
        entry.first = *entry.later->begin();
        entry.later->erase(entry.later->begin());
        return false;
    }
    Free(at);
    --used;
    return true;
}

void NameIndex::Free(size_t at)
{
    const size_t mask = slots.size() - 1;
    for (size_t next = (at + 1) & mask; slots[next].entry; next = (next + 1) & mask) {
        // A name may move up to at when at lies on its way from its home
        // slot to where it is.
        const size_t home = slots[next].hash & mask;
        // With 8 slots, freeing 2 moves up a name in 3 whose home is 1, since a search from 1
        // would now stop at 2; one whose home is 3 stays.
        const bool onTheWay = at <= next ? (home <= at || home > next) : (home <= at && home > next);
        if (onTheWay) {
            slots[at] = std::move(slots[next]);
            at = next;
        }
    }
    slots[at] = Slot();
}

ObjectItem* NameIndex::First(const char* name) const
{
    if (slots.empty())
        return nullptr;
    const std::string_view key(name);
    const Slot& slot = slots[Find(key, HashOf(key))];
    return slot.entry ? slot.entry->first : nullptr;
}
