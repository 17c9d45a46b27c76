#include "list.h"

#include <cstdlib>
#include <cstring>

namespace kvr {

ListItem::ListItem() = default;

ListItem::ListItem(const void* source, int size)
{
    if (size > 0) {
        data = std::malloc(static_cast<size_t>(size));
        if (data && source)
            std::memcpy(data, source, static_cast<size_t>(size));
    }
}

ListItem::~ListItem()
{
    std::free(data);
}

void* ListItem::Object() const
{
    if (!data)
        return nullptr;
    void* object;
    std::memcpy(&object, data, sizeof object);
    return object;
}

List_c::~List_c()
{
    Clear();
    // A walk still under way (its list destroyed by what it called) ends.
    for (ListWalk* walk = walks; walk; walk = walk->outer)
        walk->list = nullptr;
}

void List_c::InsertAfter(ListItem* at, ListItem* item)
{
    item->SetPrev(at);
    item->SetNext(at->Next());
    if (at == tail)
        tail = item;
    else
        at->Next()->SetPrev(item);
    at->SetNext(item);
    ++count;
}

void List_c::InsertBefore(ListItem* at, ListItem* item)
{
    item->SetNext(at);
    item->SetPrev(at->Prev());
    if (at == head)
        head = item;
    else
        at->Prev()->SetNext(item);
    at->SetPrev(item);
    ++count;
}

bool List_c::StartWith(ListItem* item)
{
    if (count != 0)
        return false;
    head = tail = item;
    count = 1;
    return true;
}

void List_c::Append(ListItem* item)
{
    if (item && !StartWith(item))
        InsertAfter(tail, item);
}

void List_c::Append(const void* data, int size)
{
    Append(new ListItem(data, size));
}

void List_c::Prepend(ListItem* item)
{
    if (item && !StartWith(item))
        InsertBefore(head, item);
}

void List_c::Prepend(const void* data, int size)
{
    Prepend(new ListItem(data, size));
}

void List_c::Remove(ListItem* item)
{
    if (count == 0 || !item)
        return;
    for (ListWalk* walk = walks; walk; walk = walk->outer)
        walk->Leaving(item);
    if (count == 1) {
        head = tail = nullptr;
    } else if (item == head) {
        head = item->Next();
        head->SetPrev(nullptr);
    } else if (item == tail) {
        tail = item->Prev();
        tail->SetNext(nullptr);
    } else {
        item->Prev()->SetNext(item->Next());
        item->Next()->SetPrev(item->Prev());
    }
    --count;
    delete item;
}

void List_c::Clear()
{
    while (count > 0)
        Remove(head);
}

ListWalk::ListWalk(const List_c& walked, Direction way)
    : list(&walked), direction(way), next(way == HeadToTail ? walked.Head() : walked.Tail()), outer(walked.walks)
{
    walked.walks = this;
}

ListWalk::~ListWalk()
{
    if (!list)
        return;
    for (ListWalk** link = &list->walks; *link; link = &(*link)->outer) {
        if (*link == this) {
            *link = outer;
            return;
        }
    }
}

ListItem* ListWalk::Next()
{
    ListItem* item = list ? next : nullptr;
    if (item)
        next = direction == HeadToTail ? item->Next() : item->Prev();
    return item;
}

void ListWalk::Leaving(const ListItem* item)
{
    if (item == next)
        next = direction == HeadToTail ? item->Next() : item->Prev();
}

} // namespace kvr
