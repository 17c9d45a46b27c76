/*
 * Keeps a list of display objects together with an index of the names found through it, so that a
 * name search only descends from group to group. An insertion makes an item, links it and calls
 * Adopt, which gives it an order and then indexes its names; the item's destructor calls Release,
 * which takes them out. When a name is new to a group's list or has left it, the change climbs to
 * the lists that hold the group. The index sorts by order, so spreading or renumbering must keep
 * the items' sequence.
 */
#include "object_list.h"

#include "group.h"

#include <cstring>

namespace {

// Orders stay within -kOrderLimit to kOrderLimit, so that the difference
// of any two fits in 64 unsigned bits. Items placed at the ends of a list
// take orders kOrderStep apart; an item placed between two takes the middle
// of their gap. Where no gap is left, a stretch of items is spread out
// again, to at least kMinGap apart.
constexpr int64_t kOrderLimit = int64_t{1} << 62;
// Between orders 0 and 2^32, 32 insertions that each go right before the same item halve the gap
// down to 1; the next one calls Respace.
constexpr int64_t kOrderStep = int64_t{1} << 32;
constexpr uint64_t kMinGap = uint64_t{1} << 20;

bool SameName(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

} // namespace

ObjectItem::ObjectItem(DisplayObject* obj, ObjectList* list) : held(obj), owner(list)
{
    SetData(&held);
    obj->Listed(this);
}

ObjectItem::~ObjectItem()
{
    held->Unlisted(this);
    owner->Release(this);
    SetData(nullptr);
}

ObjectList::~ObjectList()
{
    // Items destroyed here call Release, which needs names and groupItems. Those members are gone
    // by the time the base class destructor runs.
    Clear();
}

void ObjectList::ForgetObject(DisplayObject* obj)
{
    // An object may be listed here more than once. The loop ends because a destroyed item has left
    // obj's listings, so ItemOf no longer finds it.
    while (ObjectItem* item = ItemOf(obj))
        kvr::List_c::Remove(item);
}

void ObjectList::ItemAdded(ObjectItem*) {}

void ObjectList::ItemRemoved(ObjectItem*) {}

void ObjectList::ObjectExtentsChanged(ObjectItem*) {}

ObjectItem* ObjectList::NewItem(DisplayObject* obj)
{
    return new ObjectItem(obj, this);
}

DisplayObject* ObjectList::ListOwner()
{
    return nullptr;
}

bool ObjectList::Accepts(const DisplayObject* obj) const
{
    return obj != nullptr;
}

DisplayObject* ObjectList::ObjectOf(const kvr::ListItem* item)
{
    return static_cast<DisplayObject*>(item->Object());
}

const ObjectList* ObjectList::MembersOf(const DisplayObject* obj)
{
    return obj->AsGroup();
}

bool ObjectList::Append(DisplayObject* obj)
{
    if (!Accepts(obj))
        return false;
    ObjectItem* item = NewItem(obj);
    Append(item);
    Adopt(item);
    return true;
}

bool ObjectList::Prepend(DisplayObject* obj)
{
    if (!Accepts(obj))
        return false;
    ObjectItem* item = NewItem(obj);
    Prepend(item);
    Adopt(item);
    return true;
}

bool ObjectList::InsertAt(DisplayObject* obj, int index)
{
    if (!Accepts(obj))
        return false;
    kvr::ListItem* at = Head();
    // Index 1 stops at the second item; -1 or too large an index is never met, so at runs off the
    // end as null.
    for (int position = 0; at && position != index; at = at->Next())
        ++position;
    ObjectItem* item = NewItem(obj);
    if (at)
        InsertBefore(at, item);
    else
        Append(item);
    Adopt(item);
    return true;
}

// ---- Order ----

void ObjectList::Place(ObjectItem* item)
{
    // At an end of the list the order goes a whole step past the neighbour, elsewhere to the
    // middle: between 0 and 10 it is 5.
    const ObjectItem* before = item->PrevItem();
    const ObjectItem* after = item->NextItem();
    if (!before && !after)
        item->order = 0;
    else if (!after && before->order <= kOrderLimit - kOrderStep)
        item->order = before->order + kOrderStep;
    else if (!before && after->order >= kOrderStep - kOrderLimit)
        item->order = after->order - kOrderStep;
    else if (before && after && after->order - before->order > 1)
        item->order = before->order + (after->order - before->order) / 2;
    else
        Respace(item);
}

// Widens the stretch from 1 item to 3, 9 and so on until it fits. If three items lie between outer
// neighbours of order 0 and 2^33, the gap is 2^33 / 4 = 2^31, and they get 2^31, 2 * 2^31 and 3 *
// 2^31.
void ObjectList::Respace(ObjectItem* item)
{
    ObjectItem* first = item;
    ObjectItem* last = item;
    uint64_t count = 1;
    for (;;) {
        const ObjectItem* before = first->PrevItem();
        const ObjectItem* after = last->NextItem();
        if (!before && !after) {
            Renumber();
            return;
        }
        // The stretch takes orders between low and high, both excluded;
        // past an end of the list it takes them kOrderStep apart.
        const uint64_t room = (count + 1) * static_cast<uint64_t>(kOrderStep);
        const int64_t low = before ? before->order : static_cast<int64_t>(static_cast<uint64_t>(after->order) - room);
        const int64_t high = after ? after->order : static_cast<int64_t>(static_cast<uint64_t>(before->order) + room);
        // A stretch of count items has count + 1 gaps. The subtraction is unsigned because the
        // distance can exceed what int64_t holds.
        const uint64_t gap = (static_cast<uint64_t>(high) - static_cast<uint64_t>(low)) / (count + 1);
        if (low < -kOrderLimit || high > kOrderLimit) {
            Renumber();
            return;
        }
        if (gap >= kMinGap) {
            uint64_t order = static_cast<uint64_t>(low);
            for (ObjectItem* spread = first;; spread = spread->NextItem()) {
                order += gap;
                spread->order = static_cast<int64_t>(order);
                if (spread == last)
                    return;
            }
        }
        // As many items again on each side, as far as the list goes.
        for (uint64_t k = count; k > 0 && (first->PrevItem() || last->NextItem()); --k) {
            if (first->PrevItem()) {
                first = first->PrevItem();
                ++count;
            }
            if (last->NextItem()) {
                last = last->NextItem();
                ++count;
            }
        }
    }
}

void ObjectList::Renumber()
{
    int64_t order = 0;
    for (ObjectItem* item = HeadItem(); item; item = item->NextItem(), order += kOrderStep)
        item->order = order;
}

// ---- Names ----

template <typename F>
void ObjectList::EachNameOf(const ObjectItem* item, F f) const
{
    const DisplayObject* obj = item->Held();
    const char* own = obj->InstanceName();
    f(own);
    if (const ObjectList* members = MembersOf(obj))
        members->names.EachName([own, &f](const char* name) {
            // A group with a member of its own name would otherwise pass that name twice, and item
            // would be indexed twice.
            if (!SameName(name, own))
                f(name);
        });
}

void ObjectList::Adopt(ObjectItem* item)
{
    Place(item);
    // Kept in the item so that Release subtracts just what was added here, whatever the object
    // answers by then.
    item->holdsGroup = MembersOf(item->Held()) != nullptr;
    groupItems += item->holdsGroup;
    EachNameOf(item, [this, item](const char* name) { AddName(name, item); });
    ItemAdded(item);
}

void ObjectList::Release(ObjectItem* item)
{
    groupItems -= item->holdsGroup;
    EachNameOf(item, [this, item](const char* name) { RemoveName(name, item); });
    ItemRemoved(item);
}

void ObjectList::AddName(const char* name, ObjectItem* item)
{
    if (names.Add(name, item))
        NameArrived(name);
}

void ObjectList::RemoveName(const char* name, ObjectItem* item)
{
    if (names.Remove(name, item))
        NameLeft(name);
}

void ObjectList::NameArrived(const char* name)
{
    // A holder already finds the group's own name through the group itself, so a member of that
    // name changes nothing further up. Other names climb through AddName, list by list, until one
    // already knows the name.
    const DisplayObject* group = ListOwner();
    if (!group || SameName(group->InstanceName(), name))
        return;
    for (ObjectItem* holding : group->Listings())
        holding->Owner()->AddName(name, holding);
}

void ObjectList::NameLeft(const char* name)
{
    const DisplayObject* group = ListOwner();
    if (!group || SameName(group->InstanceName(), name))
        return;
    for (ObjectItem* holding : group->Listings())
        holding->Owner()->RemoveName(name, holding);
}

void ObjectList::ObjectRenamed(ObjectItem* item, const char* oldName)
{
    const ObjectList* members = MembersOf(item->Held());
    const char* newName = item->Held()->InstanceName();
    // The object has its new name by now. For a group, the old name stays if something under it
    // still has it, and the new one needs no adding if something under it already brought it.
    if (!members || !members->names.Has(oldName))
        RemoveName(oldName, item);
    if (!members || !members->names.Has(newName))
        AddName(newName, item);
}

DisplayObject* ObjectList::FindByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (const ObjectList* list = this; list;) {
        const ObjectItem* first = list->names.First(name);
        if (!first)
            return nullptr;
        DisplayObject* held = first->Held();
        // The group's own name is tested first, because a pre-order walk meets the group before
        // its members.
        if (SameName(held->InstanceName(), name))
            return held;
        list = MembersOf(held);
    }
    return nullptr;
}

// ---- Removal and walks ----

int ObjectList::Remove(DisplayObject* obj)
{
    // Without nested groups the walk would end at obj's first item.
    if (groupItems == 0) {
        ObjectItem* first = obj ? ItemOf(obj) : nullptr;
        if (first)
            Remove(first);
        return first ? 1 : 0;
    }
    for (kvr::ListWalk walk(*this); kvr::ListItem* item = walk.Next();) {
        DisplayObject* held = ObjectOf(item);
        if (held == obj) {
            Remove(item);
            return 1;
        }
        if (Group* nested = dynamic_cast<Group*>(held)) {
            int result = nested->DeleteObject(obj);
            if (result != 0)
                return result;
        }
    }
    return 0;
}

void ObjectList::WriteDescriptions(FILE* f) const
{
    for (kvr::ListWalk walk(*this); kvr::ListItem* item = walk.Next();)
        ObjectOf(item)->WriteDescription(f);
}

ObjectItem* ObjectList::ItemOf(const DisplayObject* obj) const
{
    ObjectItem* first = nullptr;
    // Goes through obj's listings, not through this list, so obj must not be null. The lowest
    // order is nearest the head.
    for (ObjectItem* item : obj->Listings())
        if (item->Owner() == this && (!first || item->order < first->order))
            first = item;
    return first;
}

MetaDataList::~MetaDataList()
{
    Clear();
}

void MetaDataList::Write(FILE* f, int indent)
{
    for (kvr::ListItem* item = Head(); item; item = item->Next()) {
        for (int i = 0; i < indent; ++i)
            std::fputc(' ', f);
        static_cast<MetaData*>(item->Object())->Write(f);
    }
}
