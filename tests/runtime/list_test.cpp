/*
 * Exercises kvr::List_c, which keeps a copy of the bytes it is given, and the ObjectList built on
 * it, which refers to display objects without owning them. Order is compared through Objects(),
 * which walks from Head() along Next() and unwraps the items with ObjectOf. The later tests put
 * groups, which are lists too, inside lists, so removal, name search and the refusal of cycles are
 * seen across levels.
 */
#include "group.h"
#include "list.h"
#include "object_list.h"
#include "test_shape.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<DisplayObject*> Objects(const ObjectList& list)
{
    std::vector<DisplayObject*> out;
    for (kvr::ListItem* item = list.Head(); item; item = item->Next())
        out.push_back(ObjectList::ObjectOf(item));
    return out;
}

int CountCall(void* object, int* calls)
{
    ++*calls;
    return object ? 7 : 0;
}

} // namespace

TEST(ListTest, EmptyListHasNoEndsAndForEachCallsNothing)
{
    kvr::List_c list;
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    int calls = 0;
    EXPECT_EQ(list.ForEach(CountCall, &calls), 0);
    EXPECT_EQ(calls, 0);
}

TEST(ListTest, RemovingItemsKeepsLinksConsistent)
{
    kvr::List_c list;
    int a = 1, b = 2;
    list.Append(&a, sizeof a);
    list.Append(&b, sizeof b);
    list.Remove(list.Head());
    ASSERT_EQ(list.Count(), 1);
    // With one item left both ends must be that item, and its back link must be cleared, or it
    // would still point at the removed head.
    EXPECT_EQ(list.Head(), list.Tail());
    EXPECT_EQ(list.Head()->Prev(), nullptr);
    EXPECT_EQ(*static_cast<int*>(list.Head()->Data()), 2);
    list.Remove(list.Head());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
}

TEST(ListTest, ItemsOwnACopyOfTheirData)
{
    kvr::List_c list;
    int value = 5;
    list.Prepend(&value, sizeof value);
    // Changed after the insertion: a list that kept the pointer would read 6 below.
    value = 6;
    EXPECT_EQ(*static_cast<int*>(list.Head()->Data()), 5);
}

TEST(ListTest, ForEachMayRemoveTheCurrentItem)
{
    ObjectList list;
    TestShape a, b, c;
    list.Append(&a);
    list.Append(&b);
    list.Append(&c);
    struct Context {
        ObjectList* list;
        int visited;
    } context{&list, 0};
    // The unary plus turns the lambda into a plain function pointer, from which the context type
    // can be deduced.
    list.ForEach(
        +[](void* object, Context* ctx) {
            ++ctx->visited;
            // The qualified call removes this very item. ObjectList's own Remove takes an object
            // and searches nested groups as well. ForEach must not read the item's links after the
            // callback, because the item is gone by then.
            ctx->list->kvr::List_c::Remove(ctx->list->ItemOf(static_cast<DisplayObject*>(object)));
            return 0;
        },
        &context);
    EXPECT_EQ(context.visited, 3);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ObjectListTest, InsertAtPositions)
{
    struct Case {
        int index;
        int expectedPosition;
    };
    // Index 3 equals the count and appends. 4 and -1 lie outside the list and also land at the
    // end, position 3.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {-1, 3}};
    for (const Case& c : cases) {
        ObjectList list;
        TestShape a, b, d, inserted;
        list.Append(&a);
        list.Append(&b);
        list.Append(&d);
        list.InsertAt(&inserted, c.index);
        std::vector<DisplayObject*> order = Objects(list);
        ASSERT_EQ(order.size(), 4u);
        EXPECT_EQ(order[c.expectedPosition], &inserted) << "index " << c.index;
    }
    ObjectList empty;
    TestShape only;
    empty.InsertAt(&only, 5);
    EXPECT_EQ(Objects(empty), std::vector<DisplayObject*>{&only});
}

TEST(ObjectListTest, RemoveFindsTheFirstOccurrenceDepthFirst)
{
    ObjectList list;
    Group nested(false);
    TestShape shared;
    nested.InsertObject(&shared);
    list.Append(&nested);
    list.Append(&shared);

    // The walk enters nested before it reaches the second entry of the list, so the copy inside
    // the group goes first.
    EXPECT_EQ(list.Remove(&shared), 1);
    EXPECT_EQ(nested.Count(), 0);
    EXPECT_EQ(list.Count(), 2); // the direct listing stays
    TestShape absent;
    EXPECT_EQ(list.Remove(&absent), 0);
}

TEST(ObjectListTest, RemoveWithoutNestedGroupsTakesTheFirstOccurrence)
{
    ObjectList list;
    TestShape twice, between;
    list.Append(&twice);
    list.Append(&between);
    list.Append(&twice);
    EXPECT_EQ(list.Remove(&twice), 1);
    EXPECT_EQ(Objects(list), (std::vector<DisplayObject*>{&between, &twice}));
    // The lookup from object to item must move on to the remaining occurrence, not keep the
    // removed one.
    EXPECT_EQ(list.ItemOf(&twice), list.Tail());
}

TEST(ObjectListTest, FindByNameIsPreOrder)
{
    ObjectList list;
    Group first(false);
    TestShape inner, later;
    inner.SetInstanceName("twin");
    later.SetInstanceName("twin");
    first.SetInstanceName("first");
    first.InsertObject(&inner);
    list.Append(&first);
    list.Append(&later);
    // The walk meets first, inner, later in that order, so the nested twin wins over the direct
    // one.
    EXPECT_EQ(list.FindByName("twin"), &inner);
    EXPECT_EQ(list.FindByName("first"), &first);
    EXPECT_EQ(list.FindByName("Twin"), nullptr);
    EXPECT_EQ(list.FindByName(nullptr), nullptr);
}

TEST(ObjectListTest, DeletingAListLeavesItsObjectsAlive)
{
    TestShape shape;
    shape.SetInstanceName("kept");
    {
        ObjectList list;
        list.Append(&shape);
    }
    EXPECT_STREQ(shape.InstanceName(), "kept");
}

TEST(ObjectListTest, NullObjectsAndCyclesAreRefused)
{
    DisplayObject* none = nullptr;
    ObjectList list;
    Group group(false), outer(false);
    outer.InsertObject(&group);
    for (ObjectList* target : {&list, static_cast<ObjectList*>(&group)}) {
        target->Append(none);
        target->Prepend(none);
        target->InsertAt(none, 0);
        EXPECT_EQ(target->Count(), 0);
    }
    // A group inside itself, or holding outer, which already holds it, would close a loop that a
    // recursive walk never leaves.
    group.Append(&group);
    group.Prepend(&outer);
    group.InsertAt(&group, 0);
    group.InsertObject(none);
    group.PushObject(none);
    group.AppendObject(none);
    group.InsertObject(none, 0);
    EXPECT_EQ(group.Count(), 0);
    group.Calculate(0);

    TestShape shape;
    group.Append(&shape);
    EXPECT_EQ(Objects(group), (std::vector<DisplayObject*>{&shape}));
    // Locals die in reverse order, shape before group and outer before group, so the links are
    // undone while both ends still exist.
    group.DeleteObject(&shape);
    outer.DeleteObject(&group);
}
