#ifndef KVR_OBJECT_LIST_H
#define KVR_OBJECT_LIST_H

#include "list.h"
#include "name_index.h"

#include <cstdint>
#include <cstdio>

class DisplayObject;
class ObjectList;

// An item of an ObjectList. Its data block, the copy of its object's
// pointer, is part of the item. It tells its object which items hold it,
// and knows its list and its place in that list's order.
class ObjectItem : public kvr::ListItem {
public:
    ObjectItem(DisplayObject* obj, ObjectList* owner);
    ~ObjectItem() override;

    DisplayObject* Held() const { return held; }
    ObjectList* Owner() const { return owner; }
    ObjectItem* NextItem() const { return static_cast<ObjectItem*>(Next()); }
    ObjectItem* PrevItem() const { return static_cast<ObjectItem*>(Prev()); }

    // Grows from the head to the tail of the list.
    int64_t order = 0;
    // Whether the object was a group when it was listed.
    bool holdsGroup = false;

private:
    friend class Listings;

    DisplayObject* held; // the data block
    ObjectList* owner;
    ObjectItem* nextListing = nullptr; // the next item that holds held
};

// The list of display objects a group holds: every item's data is a copy of
// one DisplayObject pointer. It never deletes a display object; an object
// that is destroyed leaves every list that holds it. The list knows every
// name found under it, so that finding an object by name takes the same
// time however many objects there are.
class ObjectList : public kvr::List_c {
public:
    ObjectList() = default;
    ~ObjectList() override;

    using kvr::List_c::Remove;

    // The insertions answer false, listing nothing, for an object the list
    // does not accept (see Accepts).
    bool Append(DisplayObject* obj);
    bool Prepend(DisplayObject* obj);
    // Before the item at index (0 is the head); an index at or beyond the
    // count, or a negative one, appends.
    bool InsertAt(DisplayObject* obj, int index);
    // Removes the first occurrence, searching nested groups depth-first;
    // answers 1 when obj was removed somewhere.
    int Remove(DisplayObject* obj);
    // The first object of exactly this instance name in a depth-first,
    // pre-order walk of the list and its nested groups.
    DisplayObject* FindByName(const char* name) const;
    void WriteDescriptions(FILE* f) const;

    // The display object an item holds.
    static DisplayObject* ObjectOf(const kvr::ListItem* item);
    // The first item of this list (not of nested groups) that holds obj, or
    // null.
    ObjectItem* ItemOf(const DisplayObject* obj) const;
    ObjectItem* HeadItem() const { return static_cast<ObjectItem*>(Head()); }

    // Removes the items of this list that hold obj, which is being destroyed.
    virtual void ForgetObject(DisplayObject* obj);
    // Called after an item joined the list, and after one left it.
    virtual void ItemAdded(ObjectItem* item);
    virtual void ItemRemoved(ObjectItem* item);
    // Called when the extents of the object item holds may have changed.
    virtual void ObjectExtentsChanged(ObjectItem* item);
    // Whether obj may be listed: any object, but not null.
    virtual bool Accepts(const DisplayObject* obj) const;

    // Keeps the names in step when the object item holds has been renamed.
    void ObjectRenamed(ObjectItem* item, const char* oldName);

protected:
    // A new item holding obj, not yet linked.
    virtual ObjectItem* NewItem(DisplayObject* obj);
    // The display object this list is part of (a group), or null.
    virtual DisplayObject* ListOwner();

private:
    friend class ObjectItem;

    // Items of other kinds would not know their object: only the forms
    // above list anything.
    using kvr::List_c::Append;
    using kvr::List_c::InsertAfter;
    using kvr::List_c::InsertBefore;
    using kvr::List_c::Prepend;

    // The list of the group obj is, or null.
    static const ObjectList* MembersOf(const DisplayObject* obj);

    // After item was linked in, and before it is deleted.
    void Adopt(ObjectItem* item);
    void Release(ObjectItem* item);
    // Gives a newly linked item an order between its neighbours'.
    void Place(ObjectItem* item);
    // Spreads out evenly the orders of the shortest stretch of items around
    // item, widened step by step, whose outer neighbours leave room for it.
    void Respace(ObjectItem* item);
    void Renumber();
    // Item leads to name, or no longer.
    void AddName(const char* name, ObjectItem* item);
    void RemoveName(const char* name, ObjectItem* item);
    // The names item leads to: its object's own, and those under it.
    template <typename F>
    void EachNameOf(const ObjectItem* item, F f) const;
    // Name came to be found under this list, or is no longer: the items
    // that hold the group this list is part of follow.
    void NameArrived(const char* name);
    void NameLeft(const char* name);

    NameIndex names;
    int groupItems = 0; // items that hold groups
};

// An annotation of a frame.
class MetaData {
public:
    virtual ~MetaData() = default;
    virtual void Write(FILE* f) = 0;
};

// The annotations a frame holds; the list does not own them.
class MetaDataList : public kvr::List_c {
public:
    MetaDataList() = default;
    ~MetaDataList() override;

    // indent blanks, then each item's Write(f), head to tail.
    virtual void Write(FILE* f, int indent);
};

#endif
