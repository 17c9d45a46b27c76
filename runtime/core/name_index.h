#ifndef KVR_NAME_INDEX_H
#define KVR_NAME_INDEX_H

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class ObjectItem;

// The names found under one object list, each with the items of the list
// that lead to it: items whose object has the name, or is a group with the
// name somewhere under it. A name's items are kept in list order, so its
// first item is where a depth-first, pre-order walk meets the name first.
// The names lie in an open-addressed table of small slots, so that finding
// one reads little memory however many there are.
class NameIndex {
public:
    // Answers whether name is new to the index.
    bool Add(const char* name, ObjectItem* item);
    // Answers whether name has left the index.
    bool Remove(const char* name, ObjectItem* item);
    // The first item that leads to name, or null.
    ObjectItem* First(const char* name) const;
    bool Has(const char* name) const { return First(name) != nullptr; }

    template <typename F>
    void EachName(F f) const
    {
        for (const Slot& slot : slots)
            if (slot.entry)
                f(slot.entry->name.c_str());
    }

private:
    struct EarlierInList {
        bool operator()(const ObjectItem* a, const ObjectItem* b) const;
    };
    using LaterItems = std::set<ObjectItem*, EarlierInList>;
    // A name and its items: the first, and the others in list order (most
    // names have one item).
    struct Entry {
        std::string name;
        ObjectItem* first = nullptr;
        std::unique_ptr<LaterItems> later;
    };
    // A place of the table; without an entry it is free.
    struct Slot {
        size_t hash = 0;
        std::unique_ptr<Entry> entry;
    };

    // The slot of name, or the free slot where it would go; the table must
    // have slots.
    size_t Find(std::string_view name, size_t hash) const;
    void Grow();
    // Frees slot at, moving up the names placed after it that would no
    // longer be found.
    void Free(size_t at);

    std::vector<Slot> slots; // none, or a power of two of them, at most half in use
    size_t used = 0;
};

#endif
