#ifndef KVR_OBJECT_LIST_H
#define KVR_OBJECT_LIST_H

#include "list.h"

#include <cstdio>

class DisplayObject;

// The list of display objects a group holds: every item's data is a copy of
// one DisplayObject pointer. It never deletes a display object; an object
// that is destroyed leaves every list that holds it.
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
    // Depth-first, pre-order search by exact instance name.
    DisplayObject* FindByName(const char* name) const;
    void WriteDescriptions(FILE* f) const;

    // The display object an item holds.
    static DisplayObject* ObjectOf(const kvr::ListItem* item);
    // The item of this list (not of nested groups) that holds obj, or null.
    kvr::ListItem* ItemOf(const DisplayObject* obj) const;

    // Removes the items of this list that hold obj, which is being destroyed.
    virtual void ForgetObject(DisplayObject* obj);
    // Called after an item holding obj left this list.
    virtual void ItemRemoved(DisplayObject* obj);
    // Whether obj may be listed: any object, but not null.
    virtual bool Accepts(const DisplayObject* obj) const;

private:
    // Items of other kinds would not know their object: only the forms
    // above list anything.
    using kvr::List_c::Append;
    using kvr::List_c::InsertAfter;
    using kvr::List_c::InsertBefore;
    using kvr::List_c::Prepend;

    kvr::ListItem* NewItem(DisplayObject* obj);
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
