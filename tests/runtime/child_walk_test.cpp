/*
 * Checks that a walk over a container's children survives a child that changes the container on
 * the way. Logging children go into a plain Group and into a ComponentBase, and one of them leaves
 * while an operation is being passed down; the shared log and the remaining list then show whether
 * anyone was skipped or visited twice. A second test lets a drawing child delete or move its
 * container, which must leave the modelview matrix as it was. The last one works on a bare
 * ObjectList and removes items from inside a ForEach callback.
 */
#include "component_base.h"
#include "display_frame.h"
#include "gl_test.h"
#include "group.h"
#include "test_shape.h"

#include <GL/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

enum class Leaving { Stays, DeletesItself, RemovesItself };

// A group that logs every per-child operation its container hands it and,
// when told to, leaves its container right there.
class Visitor : public Group {
public:
    // The label is copied, but the log is only pointed to, so it must outlive the visitor.
    Visitor(const char* label, Log* log, Leaving leaving = Leaving::Stays)
        : Group(false), label(label), log(log), leaving(leaving)
    {}

    void Calculate(double) override { Visit(); }
    void Draw() override { Visit(); }
    void Parent(DisplayFrame* frame) override
    {
        // The base call comes first because Visit may delete this object, after which no member
        // function of it may run.
        Group::Parent(frame);
        Visit();
    }
    void SetColor(const uint8_t*) override { Visit(); }
    void PropagateValue(int) override { Visit(); }
    void PropagateNotice() override { Visit(); }
    void SetLineWidth(float) override { Visit(); }

private:
    // Nothing of this object is touched after it has left.
    void Visit()
    {
        // Logging has to precede leaving: label and log are members and no longer exist after the
        // delete.
        log->push_back(label);
        if (leaving == Leaving::DeletesItself)
            delete this;
        else if (leaving == Leaving::RemovesItself)
            ParentGroup()->DeleteObject(this);
    }

    std::string label;
    Log* log;
    Leaving leaving;
};

std::vector<DisplayObject*> ChildrenOf(const Group& group)
{
    std::vector<DisplayObject*> children;
    for (kvr::ListItem* item = group.Head(); item; item = item->Next())
        children.push_back(ObjectList::ObjectOf(item));
    return children;
}

class ChildWalkTest : public GlTest {};

} // namespace

// Two containers, seven operations and two ways of leaving give 28 runs, each with a new container
// and log.
TEST_F(ChildWalkTest, AChildLeavingDuringAWalkLeavesTheOthersVisitedOnceInOrder)
{
    DisplayFrame frame("walks", 1, 1);
    const struct Operation {
        const char* name;
        std::function<void(Group&)> run;
    } operations[] = {
        {"Calculate", [](Group& g) { g.Calculate(0.5); }},
        {"Draw", [](Group& g) { g.Draw(); }},
        {"Parent", [&frame](Group& g) { g.Parent(&frame); }},
        {"SetColor", [](Group& g) { g.SetColor(1, 2, 3, 4); }},
        {"SetLineWidth", [](Group& g) { g.SetLineWidth(2); }},
        {"PropagateValue", [](Group& g) { g.PropagateValue(7); }},
        {"PropagateNotice", [](Group& g) { g.PropagateNotice(); }},
    };
    const std::function<std::unique_ptr<Group>()> containers[] = {
        [] { return std::make_unique<Group>(false); },
        [] { return std::make_unique<ComponentBase>(false); },
    };
    for (const auto& makeContainer : containers) {
        for (const Operation& operation : operations) {
            for (Leaving leaving : {Leaving::DeletesItself, Leaving::RemovesItself}) {
                SCOPED_TRACE(std::string(operation.name) +
                             (leaving == Leaving::DeletesItself ? ", deleting itself" : ", removing itself"));
                std::unique_ptr<Group> container = makeContainer();
                Log log;
                Visitor first("first", &log), second("second", &log), third("third", &log);
                auto* leaver = new Visitor("leaver", &log, leaving);
                // Owns the leaver only when it merely removes itself. One that deletes itself is
                // already gone by the end of the run, and a second delete would follow if it were
                // kept here.
                std::unique_ptr<Visitor> kept(leaving == Leaving::RemovesItself ? leaver : nullptr);
                // The leaver goes in second, so the walk has one child behind it and two still to
                // reach when it leaves.
                for (Group* child : std::vector<Group*>{&first, leaver, &second, &third})
                    container->InsertObject(child);

                operation.run(*container);

                EXPECT_EQ(log, (Log{"first", "leaver", "second", "third"}));
                EXPECT_EQ(ChildrenOf(*container), (std::vector<DisplayObject*>{&first, &second, &third}));
                // The visitors are locals declared after the container and so are destroyed before
                // it; emptying the list first keeps either side from meeting the other during
                // destruction.
                while (container->Head())
                    container->DeleteObject(ObjectList::ObjectOf(container->Head()));
            }
        }
    }
}

// A child whose drawing does something to the container drawing it.
class Saboteur : public Group {
public:
    explicit Saboteur(std::function<void()> deed) : Group(false), deed(std::move(deed)) {}
    void Draw() override { deed(); }

private:
    std::function<void()> deed;
};

std::vector<double> Modelview()
{
    std::vector<double> matrix(16);
    glGetDoublev(GL_MODELVIEW_MATRIX, matrix.data());
    return matrix;
}

TEST_F(ChildWalkTest, AContainerDestroyedOrMovedByAChildItDrawsLeavesTheMatrixAsItFoundIt)
{
    const std::function<Group*()> containers[] = {
        [] { return new Group(false); },
        [] { return new ComponentBase(false); },
    };
    for (const auto& makeContainer : containers) {
        for (bool destroys : {true, false}) {
            SCOPED_TRACE(destroys ? "destroyed" : "moved");
            Group* container = makeContainer();
            container->SetLocation(10, 20, 0);
            // The pointer is captured by reference so that the deed can null it. The delete at the
            // end of the loop then does nothing in the destroyed case and frees the container in
            // the moved one.
            Saboteur saboteur([&container, destroys] {
                if (destroys) {
                    delete container;
                    container = nullptr;
                } else {
                    container->SetLocation(40, 50, 0);
                }
            });
            container->InsertObject(&saboteur);
            const std::vector<double> before = Modelview();

            container->Draw();

            // Moving from (10, 20) to (40, 50) while drawing would leave an offset of (-30, -30)
            // if the translation were undone from the new location. The comparison is exact,
            // without a tolerance.
            EXPECT_EQ(Modelview(), before);
            delete container;
        }
    }
}

TEST(ListWalkTest, ForEachSurvivesTheCallbackRemovingTheNextItemToo)
{
    ObjectList list;
    TestShape a, b, c, d;
    for (TestShape* shape : {&a, &b, &c, &d})
        list.Append(shape);
    struct Walk {
        ObjectList* list;
        std::vector<void*> seen;
    } walk{&list, {}};
    list.ForEach(
        +[](void* object, Walk* w) {
            w->seen.push_back(object);
            // The second call is for b. It must be removed before Head()->Next() is read: with a
            // at the head, the next item is then c, otherwise it would be b itself.
            if (w->seen.size() == 2) {
                w->list->Remove(static_cast<DisplayObject*>(object));
                w->list->Remove(ObjectList::ObjectOf(w->list->Head()->Next())); // c, the next one
            }
            // Zero lets the walk go on: d is still reached after the call for b has returned it.
            return 0;
        },
        &walk);
    EXPECT_EQ(walk.seen, (std::vector<void*>{&a, &b, &d}));
}
