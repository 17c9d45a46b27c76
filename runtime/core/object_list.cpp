#include "object_list.h"

#include "group.h"

#include <cstring>

namespace {

// An item that tells its object which lists hold it.
class ObjectItem : public kvr::ListItem {
public:
    ObjectItem(DisplayObject* obj, ObjectList* owner) : kvr::ListItem(&obj, sizeof obj), owner(owner)
    {
        obj->ListedIn(owner);
    }
    ~ObjectItem() override
    {
        DisplayObject* obj = ObjectList::ObjectOf(this);
        obj->UnlistedFrom(owner);
        owner->ItemRemoved(obj);
    }

private:
    ObjectList* owner;
};

} // namespace

ObjectList::~ObjectList()
{
    Clear();
}

kvr::ListItem* ObjectList::NewItem(DisplayObject* obj)
{
    return new ObjectItem(obj, this);
}

void ObjectList::ForgetObject(DisplayObject* obj)
{
    while (kvr::ListItem* item = ItemOf(obj))
        kvr::List_c::Remove(item);
}

void ObjectList::ItemRemoved(DisplayObject*) {}

bool ObjectList::Accepts(const DisplayObject* obj) const
{
    return obj != nullptr;
}

DisplayObject* ObjectList::ObjectOf(const kvr::ListItem* item)
{
    return static_cast<DisplayObject*>(item->Object());
}

bool ObjectList::Append(DisplayObject* obj)
{
    if (!Accepts(obj))
        return false;
    Append(NewItem(obj));
    return true;
}

bool ObjectList::Prepend(DisplayObject* obj)
{
    if (!Accepts(obj))
        return false;
    Prepend(NewItem(obj));
    return true;
}

bool ObjectList::InsertAt(DisplayObject* obj, int index)
{
    if (!Accepts(obj))
        return false;
    int position = 0;
    for (kvr::ListItem* item = Head(); item; item = item->Next(), ++position) {
        if (position == index) {
            InsertBefore(item, NewItem(obj));
            return true;
        }
    }
    Append(NewItem(obj));
    return true;
}

int ObjectList::Remove(DisplayObject* obj)
{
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

DisplayObject* ObjectList::FindByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (kvr::ListWalk walk(*this); kvr::ListItem* item = walk.Next();) {
        DisplayObject* held = ObjectOf(item);
        if (std::strcmp(held->InstanceName(), name) == 0)
            return held;
        if (const Group* nested = dynamic_cast<const Group*>(held))
            if (DisplayObject* found = nested->FindByName(name))
                return found;
    }
    return nullptr;
}

void ObjectList::WriteDescriptions(FILE* f) const
{
    for (kvr::ListWalk walk(*this); kvr::ListItem* item = walk.Next();)
        ObjectOf(item)->WriteDescription(f);
}

kvr::ListItem* ObjectList::ItemOf(const DisplayObject* obj) const
{
    for (kvr::ListItem* item = Head(); item; item = item->Next())
        if (ObjectOf(item) == obj)
            return item;
    return nullptr;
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
