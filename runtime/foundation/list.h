#ifndef KVR_LIST_H
#define KVR_LIST_H

namespace kvr {

class ListWalk;

// A node of List_c. It owns a private copy of a small data block (in practice
// one pointer), never what that block points to.
class ListItem {
public:
    ListItem();
    ListItem(const void* data, int size);
    virtual ~ListItem();

    ListItem(const ListItem&) = delete;
    ListItem& operator=(const ListItem&) = delete;

    ListItem* Next() const { return next; }
    ListItem* Prev() const { return prev; }
    void SetNext(ListItem* item) { next = item; }
    void SetPrev(ListItem* item) { prev = item; }

    void* Data() const { return data; }
    // The item takes block as its data and frees it on destruction; a caller
    // that lends a block sets the data back to null before deleting the item.
    void SetData(void* block) { data = block; }
    // The pointer stored at the start of the data block.
    void* Object() const;

private:
    ListItem* next = nullptr;
    ListItem* prev = nullptr;
    void* data = nullptr;
};

// The runtime's doubly linked list. It owns its items.
class List_c {
public:
    List_c() = default;
    virtual ~List_c();

    List_c(const List_c&) = delete;
    List_c& operator=(const List_c&) = delete;

    int Count() const { return count; }
    ListItem* Head() const { return count ? head : nullptr; }
    ListItem* Tail() const { return count ? tail : nullptr; }

    void InsertAfter(ListItem* at, ListItem* item);
    void InsertBefore(ListItem* at, ListItem* item);
    void Append(ListItem* item);
    void Append(const void* data, int size);
    void Prepend(ListItem* item);
    void Prepend(const void* data, int size);
    // Unlinks and deletes the item, which must belong to this list.
    void Remove(ListItem* item);
    void Clear();

    // Calls callback(object, arg) for every item head to tail. The callback
    // may remove items, the current one included (see ListWalk). Answers the
    // last callback's result, 0 for an empty list.
    template <typename Arg>
    int ForEach(int (*callback)(void* object, Arg arg), Arg arg) const;

private:
    friend class ListWalk;

    // Makes item the only item of an empty list; false when the list has items.
    bool StartWith(ListItem* item);

    ListItem* head = nullptr;
    ListItem* tail = nullptr;
    int count = 0;
    mutable ListWalk* walks = nullptr; // the walks under way, innermost first
};

// A walk over a list, head to tail or tail to head, that survives the removal
// of any item while it is under way: the walk goes on with the item that
// follows the removed ones, so every item still listed is reached once, in
// order. Items added during the walk may be missed. A walk lives on the stack
// of the code that walks.
class ListWalk {
public:
    enum Direction { HeadToTail, TailToHead };

    explicit ListWalk(const List_c& list, Direction direction = HeadToTail);
    ~ListWalk();

    ListWalk(const ListWalk&) = delete;
    ListWalk& operator=(const ListWalk&) = delete;

    // The next item, or null when the walk is over.
    ListItem* Next();

private:
    friend class List_c;

    // Called before item leaves the list.
    void Leaving(const ListItem* item);

    const List_c* list;
    Direction direction;
    ListItem* next;
    ListWalk* outer;
};

template <typename Arg>
int List_c::ForEach(int (*callback)(void* object, Arg arg), Arg arg) const
{
    int result = 0;
    for (ListWalk walk(*this); ListItem* item = walk.Next();)
        result = callback(item->Object(), arg);
    return result;
}

} // namespace kvr

#endif
