// Sequences of runtime operations read from the input, in a real GL
// context: objects are created, inserted, removed, destroyed, copied,
// cloned, set, moved, drawn, calculated and given mouse events, under a
// component that is the frame of its tree. Traps are polygons whose
// handlers (mouse events, calculation, drawing) destroy objects, themselves
// included, or move them between groups while the runtime walks the tree.
//
// After every operation: a group has its eight corners, the object under the
// pointer exists, drawing leaves GL's stacks and the inherited texture as it
// found them, every text's cursor and selection lie within it (a hit test's
// answer too), and the font list holds no reference that nobody uses but the
// scanned ones. At the end every object is destroyed and every image
// released. Texts have their fonts: the list is made over DejaVu's folder.

#include "fuzz_gl.h"
#include "fuzz_input.h"
#include "oracle.h"
#include "scratch_directory.h"
#include "seed_corpus.h"

#include "component_base.h"
#include "glpolygon.h"
#include "group.h"
#include "image.h"
#include "text.h"
#include "texture_palette.h"
#include "truetype_font_list.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Counts slots, and a destroyed object keeps its slot, so an input can make about this many
// objects over its whole run, not at one time. Only Full() enforces it; Adopt() does not, so a
// cloned group may carry the count past it.
constexpr int kMaxObjects = 40;
constexpr int kMaxVertices = 12;
// Compared with the raw byte before the modulo in Choose(), so this byte names the world however
// many slots there are.
constexpr uint8_t kWorldChoice = 255;
constexpr const char* kFontName = "DejaVu Sans";
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

class Trap;

// Every object an input makes, owned here: slots of destroyed objects are
// null. The world, the component that is the frame, is not among them.
class Pool {
public:
    Pool() : world(new ComponentBase(true)) {}
    // The objects go first and the world last: texts are built with a pointer to the world, and
    // other objects may sit in its tree. Going through Destroy() skips the slots that are already
    // null.
    ~Pool()
    {
        for (size_t i = 0; i < slots.size(); ++i)
            Destroy(static_cast<int>(i));
        delete world;
    }

    // Not null as long as the pool lives. The world has no slot, so no trap and no destroy
    // operation can delete it.
    ComponentBase* World() const { return world; }
    int Count() const { return static_cast<int>(slots.size()); }
    bool Full() const { return Count() >= kMaxObjects; }
    // Null stands for two cases here, a slot out of range and a slot whose object was destroyed,
    // so callers need only one test.
    DisplayObject* At(int slot) const { return slot >= 0 && slot < Count() ? slots[slot] : nullptr; }

    // Takes over obj and, for a group, every descendant not held yet.
    int Adopt(DisplayObject* obj)
    {
        if (!obj)
            return -1;
        // An object must have one slot at most, or the pool would delete it twice. The test also
        // ends the recursion at objects that were adopted before.
        auto known = std::find(slots.begin(), slots.end(), obj);
        if (known != slots.end() || obj == world)
            return static_cast<int>(known - slots.begin());
        // The object is entered before its children are visited, so it is already known if the
        // walk comes back to it. The slot is noted first because the recursion adds more: with 4
        // slots taken, a group of two polygons gets slot 4, its children 5 and 6, and the answer
        // is 4.
        slots.push_back(obj);
        int slot = Count() - 1;
        if (auto* group = dynamic_cast<Group*>(obj)) {
            for (kvr::ListItem* item = group->Head(); item; item = item->Next())
                Adopt(ObjectList::ObjectOf(item));
        }
        return slot;
    }

    void Destroy(int slot)
    {
        if (DisplayObject* obj = At(slot)) {
            // Cleared before the delete, so that code running during the destructor finds the slot
            // empty: a nested Destroy() of the same slot does nothing, and Holds() no longer knows
            // the object.
            slots[slot] = nullptr;
            delete obj;
        }
    }

    // Compares addresses and never follows the pointer, so it may be asked about an object that
    // was already deleted, as Trap::Spring() does. Null matches the slot of any destroyed object,
    // so a caller must rule null out first.
    bool Holds(const DisplayObject* obj) const
    {
        return obj == world || std::find(slots.begin(), slots.end(), obj) != slots.end();
    }

    // An object named by the input: the world, a slot, or null.
    DisplayObject* Choose(FuzzInput& input) const
    {
        uint8_t choice = input.U8();
        if (choice == kWorldChoice)
            return world;
        // With 3 slots, byte 7 names slot 1. The empty pool is handled first because a modulo by
        // zero is undefined. The slot may hold null, so every caller has to expect null.
        return slots.empty() ? nullptr : slots[choice % slots.size()];
    }
    // A dynamic_cast of null gives null, so an empty slot and an object that is no group come out
    // the same.
    Group* ChooseGroup(FuzzInput& input) const { return dynamic_cast<Group*>(Choose(input)); }
    ComponentBase* ChooseComponent(FuzzInput& input) const { return dynamic_cast<ComponentBase*>(Choose(input)); }

private:
    ComponentBase* world;
    // Never shortened or reordered: traps and seeds name objects by slot number, and an erased
    // entry would shift all the later ones.
    std::vector<DisplayObject*> slots;
};

// The order is part of the input format, since triggers and actions are read as numbers. The last
// enumerator of each list is the count given to Below() and has to stay last.
enum TrapTrigger { kOnEvent, kOnEnter, kOnLeave, kOnCalculate, kOnDraw, kTriggers };
enum TrapAction { kDestroyVictim, kLeaveOwnGroup, kRemoveVictim, kTakeVictim, kRouteAgain, kActions };

// A polygon whose handler does something drastic to the tree, a few times
// (a handler that adds itself to its group at every draw would draw forever).
class Trap : public GLPolygon {
public:
    // The victim is kept as the raw byte and reduced to a slot only when the trap springs, so it
    // can name an object created after the trap, or the trap itself.
    Trap(Pool& pool, int trigger, int action, int victim) : pool(pool), trigger(trigger), action(action), victim(victim)
    {
        Vertex corners[4] = {Vertex(0, 0, 0), Vertex(32, 0, 0), Vertex(32, 32, 0), Vertex(0, 32, 0)};
        SetVertices(4, corners);
        Set(KVR_POLYGON_MODE, POLY_MODE_FILLED, 0);
    }

    // Spring() may have deleted this trap, so nothing after it may touch a member; the answer is a
    // constant for that reason. A trap with kOnEvent springs at every subtype, the other two mouse
    // triggers at their own only.
    int HandleEvent(InputEvent* event) override
    {
        bool matches = trigger == kOnEvent || (trigger == kOnEnter && event->subtype == MOUSE_ENTER) ||
                       (trigger == kOnLeave && event->subtype == MOUSE_LEAVE);
        if (matches)
            Spring(event);
        return 1;
    }

    void Calculate(double seconds) override
    {
        // True from Spring() means this object no longer exists, and calling the base would use
        // freed memory. When the trap survives, or has no shots left, it calculates like any
        // polygon.
        if (trigger == kOnCalculate && Spring(nullptr))
            return;
        GLPolygon::Calculate(seconds);
    }

    void Draw() override
    {
        // The same rule as in Calculate(): the base draws only if the trap still exists. A trap
        // that merely left its group still exists, so it finishes this draw.
        if (trigger == kOnDraw && Spring(nullptr))
            return;
        GLPolygon::Draw();
    }

private:
    // Does the trap's action; answers whether this trap is gone.
    bool Spring(const InputEvent* event)
    {
        if (shots == 0)
            return false;
        // Spent before the action, because the action can lead back here or delete this trap. With
        // kRouteAgain the event may reach the trap again from inside its own handler: three nested
        // springs take the shots from 3 to 0, and the fourth call returns at once.
        --shots;
        // Copied to locals because the members are gone once the action deletes this trap, while
        // the last line still needs the pool and the address.
        Pool& owner = pool;
        const Trap* self = this;
        // The lower bound of 1 keeps the modulo defined for an empty pool; At(0) then answers
        // null.
        DisplayObject* target = owner.At(victim % std::max(owner.Count(), 1));
        Group* group = ParentGroup();
        switch (action) {
        case kDestroyVictim:
            // A target that is not null proves that the pool has slots, so this modulo needs no
            // bound. It gives the same slot as above, since nothing was added in between. The
            // victim may be this trap or the group that is being walked.
            if (target)
                owner.Destroy(victim % owner.Count());
            break;
        case kLeaveOwnGroup:
            // The pool still holds the trap afterwards, so leaving the group must not delete it.
            // Spring() then answers false.
            if (group)
                group->DeleteObject(this);
            break;
        case kRemoveVictim:
            if (target && target->ParentGroup())
                target->ParentGroup()->DeleteObject(target);
            break;
        case kTakeVictim:
            // The victim may be the trap itself, its group, or a group further up the tree;
            // nothing here filters these cases, and the runtime has to deal with them.
            if (target && group)
                group->InsertObject(target);
            break;
        case kRouteAgain:
            // Calculate() and Draw() pass null, so the action does nothing for those triggers. The
            // event is copied because HandleEvent() takes a pointer it may write through, and the
            // caller's event is const here.
            if (event) {
                InputEvent again = *event;
                owner.World()->HandleEvent(&again);
            }
            break;
        }
        // Asks by address alone, as the trap may be deleted by now. A trap that was only taken out
        // of a group or moved is still held, which gives false.
        return !owner.Holds(self);
    }

    // The pool owns the trap and so outlives it, which keeps this reference valid for as long as
    // the trap exists.
    Pool& pool;
    int trigger, action, victim;
    // For the trap's whole life, shared by all its calls, not renewed for each operation.
    int shots = 3;
};

Vertex Point(FuzzInput& input)
{
    Vertex point(input.Real(), input.Real(), input.Real());
    if (input.Below(4) == 0) {
        point.r = input.U8();
        point.a = input.U8();
    }
    return point;
}

// The caller's array must have room for kMaxVertices. The count runs from 0 to 12, so empty arrays
// are passed on too; entries past the count are left as they were.
int ReadVertices(FuzzInput& input, Vertex* points)
{
    int count = input.Below(kMaxVertices + 1);
    for (int i = 0; i < count; ++i)
        points[i] = Point(input);
    return count;
}

// How each attribute key takes its values in the attribute call.
enum class KeyValues { None, Name, Three, Four, Real, Integer };

// Ties a key to the number and type of the values passed with it. The entry has to agree with what
// Set() reads for that key.
struct AttributeKeyShape {
    int key;
    KeyValues values;
};

// An input names a key by its position here, and OperationScript::Color() writes 12 for KVR_COLOR.
// A new entry belongs at the end, or that number and the meaning of existing inputs change.
const AttributeKeyShape kKeys[] = {
    {KVR_INSTANCE_NAME, KeyValues::Name},
    {KVR_LOCATION, KeyValues::Three},
    {KVR_ROTATION_POINT, KeyValues::Three},
    {KVR_TEXTURE_INDEX, KeyValues::Integer},
    {KVR_TEXTURE_REPEAT, KeyValues::Integer},
    {KVR_TEXTURE_MAP_MODE, KeyValues::Integer},
    {KVR_TEXTURE_MIN_FILTER, KeyValues::Integer},
    {KVR_TEXTURE_MAG_FILTER, KeyValues::Integer},
    {KVR_TEXTURE_BLEND_COLOR, KeyValues::Four},
    {KVR_POLYGON_MODE, KeyValues::Integer},
    {KVR_POLYGON_END, KeyValues::Integer},
    {KVR_POLYGON_OFFSET, KeyValues::Integer},
    {KVR_COLOR, KeyValues::Four},
    {KVR_LINE_WIDTH, KeyValues::Real},
    {KVR_LINE_STIPPLE_PATTERN, KeyValues::Integer},
    {KVR_LINE_STIPPLE_MULTIPLIER, KeyValues::Integer},
    {KVR_VISIBILITY, KeyValues::Integer},
    {KVR_ALPHA_TEST, KeyValues::Integer},
    {KVR_ALPHAMODE, KeyValues::Integer},
    {KVR_ANTIALIAS, KeyValues::Integer},
    {KVR_ZBUFFER, KeyValues::Integer},
    {KVR_SHADING, KeyValues::Integer},
    {KVR_BLINKING, KeyValues::Integer},
    {KVR_BLINK_RATE, KeyValues::Real},
    {4, KeyValues::None},
    {99, KeyValues::None},
};

// A draw of 0 takes any 32-bit integer, the other draws a number from -2 to 5. The small range
// hits valid indices and enum values often, along with the values just below zero.
int SmallInteger(FuzzInput& input)
{
    return input.Below(4) == 0 ? input.I32() : input.Below(8) - 2;
}

void SetAttribute(FuzzInput& input, DisplayObject* obj)
{
    const AttributeKeyShape& shape = kKeys[input.Below(sizeof kKeys / sizeof kKeys[0])];
    switch (shape.values) {
    case KeyValues::None: obj->Set(shape.key, 0); break;
    case KeyValues::Name: obj->Set(shape.key, input.Text().c_str(), 0); break;
    case KeyValues::Three: {
        // Read into variables first: declarators run from left to right, while the order in which
        // call arguments are evaluated is not fixed, and the same input must always mean the same
        // values.
        double x = input.Real(), y = input.Real(), z = input.Real();
        obj->Set(shape.key, x, y, z, 0);
        break;
    }
    case KeyValues::Four: {
        // Red is a full integer and can lie outside 0 to 255; the other three are bytes. Color()
        // writes its values with the same widths in the same order.
        int r = input.I32(), g = input.U8(), b = input.U8(), a = input.U8();
        obj->Set(shape.key, r, g, b, a, 0);
        break;
    }
    case KeyValues::Real: obj->Set(shape.key, double(input.Real()), 0); break;
    case KeyValues::Integer: obj->Set(shape.key, SmallInteger(input), 0); break;
    }
}

// The numbers are the input format: Run() reads them and OperationScript writes them. Inserting a
// name in the middle changes what stored inputs do. kOperations is the count and stays last.
enum Operation {
    kCreatePolygon,
    kCreateText,
    kCreateGroup,
    kCreateComponent,
    kCreateTrap,
    kInsert,
    kRemove,
    kDestroy,
    kCopy,
    kClone,
    kSetAttribute,
    kSetArrays,
    kPlace,
    kTexture,
    kDraw,
    kCalculate,
    kRoute,
    kPick,
    kEditText,
    kOperations,
};

// The life of one input: every object the operations make belongs to the pool and dies with the
// session, which the checks at the end of the target rely on.
class Session {
public:
    explicit Session(FILE* sink) : sink(sink) {}

    // Reads one operation with its operands, carries it out and checks the invariants. The check
    // also runs when an operation found no object to work on and returned early.
    void Run(FuzzInput& input)
    {
        switch (input.Below(kOperations)) {
        case kCreatePolygon: {
            Vertex points[kMaxVertices];
            int count = ReadVertices(input, points);
            Vertex location = Point(input);
            Create(new GLPolygon(count, points, location));
            break;
        }
        case kCreateText: {
            Vertex location = Point(input);
            std::string string = input.Text();
            // Usually 18, the size that KeepFontLoaded() holds, so most texts share a font that is
            // there already. Otherwise the size can be zero, negative or huge.
            int size = input.Below(4) == 0 ? SmallInteger(input) : 18;
            bool wrapped = input.Bool();
            Create(new Text(location, string.c_str(), kFontName, size, 5.0f, pool.World(), wrapped));
            break;
        }
        case kCreateGroup: Create(new Group(input.Bool())); break;
        case kCreateComponent: Create(new ComponentBase(input.Bool())); break;
        case kCreateTrap: {
            int trigger = input.Below(kTriggers), action = input.Below(kActions), victim = input.U8();
            Create(new Trap(pool, trigger, action, victim));
            break;
        }
        case kInsert: Insert(input); break;
        case kRemove: Remove(input); break;
        // Unlike Choose(), byte 255 has no special meaning here and is reduced like the others, so
        // the world cannot be named. An empty slot is left alone.
        case kDestroy: pool.Destroy(input.U8() % std::max(pool.Count(), 1)); break;
        case kCopy: Copy(input); break;
        case kClone: {
            DisplayObject* obj = pool.Choose(input);
            bool newName = input.Bool();
            // Fullness is tested before cloning, but a cloned group brings its descendants: with
            // 39 slots taken, a clone with three children leads to 43. After that the pool is full
            // and creates nothing more.
            if (obj && !pool.Full())
                pool.Adopt(obj->Clone(newName));
            break;
        }
        case kSetAttribute:
            if (DisplayObject* obj = pool.Choose(input))
                SetAttribute(input, obj);
            break;
        case kSetArrays: SetArrays(input); break;
        case kPlace: Place(input); break;
        case kTexture: Texture(input); break;
        case kDraw: Draw(input); break;
        case kCalculate: {
            DisplayObject* obj = pool.Choose(input);
            double seconds = input.Real();
            // The object may be a trap that deletes itself in this call, so it must not be used
            // afterwards.
            if (obj)
                obj->Calculate(seconds);
            break;
        }
        case kRoute: Route(input); break;
        case kPick: Pick(input); break;
        case kEditText: EditText(input); break;
        }
        CheckInvariants();
    }

private:
    void Create(DisplayObject* obj)
    {
        // A full pool still lets the object be built and then deletes it at once, so its
        // constructor and destructor run. That is allowed because a new object is not in any group
        // yet.
        if (pool.Full())
            delete obj;
        else
            pool.Adopt(obj);
    }

    void Insert(FuzzInput& input)
    {
        Group* parent = pool.ChooseGroup(input);
        // A draw of 0 out of 16 passes null to the insertion calls below on purpose; other nulls
        // come from empty slots. Child and parent may also be the same object, or already be
        // related.
        DisplayObject* child = input.Below(16) == 0 ? nullptr : pool.Choose(input);
        int how = input.Below(8);
        int index = SmallInteger(input);
        if (!parent)
            return;
        switch (how) {
        case 0: parent->InsertObject(child); break;
        case 1: parent->InsertObject(child, index); break;
        case 2: parent->AppendObject(child); break;
        case 3: parent->PushObject(child); break;
        // A qualified call runs the ObjectList version itself, without going through a version
        // that Group or a class below it may have. Cases 5 and 6 and the default case do the same
        // for their calls.
        case 4: parent->ObjectList::Append(child); break;
        case 5: parent->ObjectList::Prepend(child); break;
        case 6: parent->ObjectList::InsertAt(child, index); break;
        default:
            if (auto* frame = dynamic_cast<ComponentBase*>(parent))
                frame->DisplayFrame::InsertObject(child);
            break;
        }
    }

    void Remove(FuzzInput& input)
    {
        Group* parent = pool.ChooseGroup(input);
        DisplayObject* child = pool.Choose(input);
        bool direct = input.Bool();
        // The child need not be in this parent: both come from the input independently, so
        // removing a stranger is tried as well.
        if (!parent || !child)
            return;
        if (direct)
            parent->DeleteObject(child);
        else
            parent->ObjectList::Remove(child);
    }

    void Copy(FuzzInput& input)
    {
        DisplayObject* target = pool.Choose(input);
        // A draw of 0 copies an object onto itself. Otherwise the two may be of different kinds,
        // such as a text copied onto a group, and the check after the operation still expects
        // eight corners of a group.
        DisplayObject* source = input.Below(4) == 0 ? target : pool.Choose(input);
        int how = input.Below(4);
        bool newName = input.Bool();
        if (!target || !source)
            return;
        switch (how) {
        case 0: target->CopyProperties(source, newName); break;
        case 1: target->CopyGeometry(source); break;
        case 2: target->CopyVertices(source); break;
        default: target->CopyAttributes(source); break;
        }
    }

    void SetArrays(FuzzInput& input)
    {
        DisplayObject* obj = pool.Choose(input);
        int how = input.Below(8);
        Vertex points[kMaxVertices];
        int count = ReadVertices(input, points);
        int index = SmallInteger(input);
        // Inside braces the calls run from left to right, so the four bytes keep their order.
        uint8_t rgba[4] = {input.U8(), input.U8(), input.U8(), input.U8()};
        if (!obj)
            return;
        // Its own array, with its count or fewer.
        bool own = input.Below(4) == 0 && obj->VertexCount() > 0;
        // With 4 vertices this gives 1 to 4. It is evaluated only for a positive count, so Below()
        // never gets zero.
        int ownCount = own ? input.Below(obj->VertexCount()) + 1 : 0;
        switch (how) {
        // The source here can be the very array that SetVertices() replaces. A setter that frees
        // or overwrites its storage before it has copied the points would read its own ruins.
        case 0: own ? obj->SetVertices(ownCount, obj->Vertices()) : obj->SetVertices(count, points); break;
        case 1: obj->SetTexCoords(count, points); break;
        case 2: obj->SetNormals(count, points); break;
        case 3: obj->InsertVertex(index); break;
        case 4: obj->DeleteVertex(index); break;
        case 5: obj->SetVertexColor(index, rgba); break;
        case 6: obj->MoveVertex(index, points[0].x, points[0].y); break;
        default: obj->SetVertexColors(rgba); break;
        }
    }

    void Place(FuzzInput& input)
    {
        DisplayObject* obj = pool.Choose(input);
        int how = input.Below(12);
        Vertex point = Point(input);
        float angle = input.Real();
        // Goes to the calls as an axis without being limited to valid ones, so negative and large
        // numbers arrive too. Scale() takes it as its first argument.
        int axis = SmallInteger(input);
        float sx = input.Real(), sy = input.Real();
        if (!obj)
            return;
        switch (how) {
        case 0: obj->SetLocation(point); break;
        case 1: obj->Translate(point.x, point.y, point.z); break;
        case 2: obj->TranslatePoints(point.x, point.y, point.z); break;
        case 3: obj->SetRotationPoint(point); break;
        case 4: obj->SetDynamicRotation(angle, axis); break;
        case 5: obj->DynamicRotate(angle, axis); break;
        case 6: obj->Rotate(point, angle, axis); break;
        case 7: obj->SetScale(sx, sy, angle); break;
        case 8: obj->Scale3D(sx, sy, angle, &point, axis); break;
        case 9: obj->Scale(axis, sx, sy, &point); break;
        case 10: obj->Shear(point, sx, sy); break;
        default:
            // Only components have these two calls; for other objects nothing happens and the
            // extra choice is not read.
            if (auto* component = dynamic_cast<ComponentBase*>(obj)) {
                if (input.Bool())
                    component->NormalizeOrigin();
                else
                    component->SetRotationAngleVector(axis, angle, point.x, point.y, point.z);
            }
            break;
        }
    }

    void Texture(FuzzInput& input)
    {
        DisplayObject* obj = pool.Choose(input);
        int how = input.Below(4);
        int index = SmallInteger(input);
        ComponentBase* other = pool.ChooseComponent(input);
        if (!obj)
            return;
        switch (how) {
        // The cast keeps the low 16 bits, so 65537 arrives as 1.
        case 0: obj->SetTextureIndex(static_cast<short>(index)); break;
        // Without another component the palette is null, which is passed on as a case of its own.
        case 1: obj->MoveToTexturePalette(other ? other->Palette() : nullptr); break;
        case 2: {
            // A 2 x 2 image of the object's colour for the world's slot.
            Image* image = new Image(2, 2, 4, GL_RGBA);
            uint8_t rgba[4];
            obj->GetColor(rgba);
            // Four pixels of four bytes each: the last one fills bytes 12 to 15 of the image.
            for (int pixel = 0; pixel < 4; ++pixel)
                std::copy(rgba, rgba + 4, image->Pixels() + pixel * 4);
            // If the palette takes the image, the reference is the palette's to give up; if it
            // refuses, for instance because of the index, it must be released here. Otherwise the
            // image count at the end of the input would not match.
            if (!pool.World()->Palette()->SetImage(index, image))
                image->Release();
            break;
        }
        default:
            obj->CalculateTexturePoints();
            obj->CalculateTexCoords();
            break;
        }
    }

    void Draw(FuzzInput& input)
    {
        // A draw of 0 picks any object, even one outside the tree; the others draw the world.
        DisplayObject* obj = input.Below(4) == 0 ? pool.Choose(input) : pool.World();
        if (!obj)
            return;
        BeginFuzzFrame();
        // A trap can destroy the drawn object in this call, so the checks below look at global
        // state only.
        obj->Draw();
        glFinish();
        DrainGlErrors();
        // GL counts the bottom matrix, so a balanced matrix stack has depth 1, while an empty
        // attribute stack has depth 0. One glPushMatrix without its pop would show as 2.
        GLint modelview = 0, projection = 0, attributes = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelview);
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projection);
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attributes);
        FUZZ_CHECK(modelview == 1 && projection == 1 && attributes == 0,
                   "drawing leaves the stacks at modelview %d, projection %d, attributes %d", modelview, projection,
                   attributes);
        // -1 and 0 are the values at rest. Anything else left here would carry over into objects
        // drawn later.
        FUZZ_CHECK(InheritedTextureIndex == -1 && InheritedTextureRepeat == 0,
                   "drawing leaves the inherited texture %d (repeat %d)", InheritedTextureIndex,
                   InheritedTextureRepeat);
    }

    void Route(FuzzInput& input)
    {
        ComponentBase* component = input.Below(4) == 0 ? pool.ChooseComponent(input) : pool.World();
        // The order must match kOrder in OperationScript::Mouse(), which writes the position of
        // the subtype and not its value.
        static const uint16_t kSubtypes[] = {MOUSE_PRESS, MOUSE_RELEASE, MOUSE_DRAG, MOUSE_LEAVE, MOUSE_ENTER};
        InputEvent event;
        event.subtype = input.Below(8) == 0 ? input.U16() : kSubtypes[input.Below(5)];
        // Usually a point in the window; a draw of 0 gives any integer, far outside it or
        // negative.
        event.x = input.Below(8) == 0 ? input.I32() : input.Below(kFuzzGlSize);
        event.y = input.Below(8) == 0 ? input.I32() : input.Below(kFuzzGlSize);
        event.z = input.Below(8) == 0 ? input.Real() : 0.5f;
        // One bit of the lowest three: 1, 2 or 4.
        event.button = static_cast<uint8_t>(1 << input.Below(3));
        event.modifiers = input.Bool() ? MODIFIER_SHIFT : 0;
        if (component)
            component->HandleEvent(&event);
    }

    void Pick(FuzzInput& input)
    {
        DisplayObject* obj = pool.Choose(input);
        int how = input.Below(8);
        Vertex a = Point(input), b = Point(input);
        float tolerance = input.Real();
        int handle = SmallInteger(input);
        if (!obj)
            return;
        float sx = 0, sy = 0;
        float box[6];
        switch (how) {
        case 0: obj->Pick(&a, a.x, a.y, a.z, tolerance, &b); break;
        case 1: obj->HitTest(a.x, a.y, a.z, tolerance, &b); break;
        case 2: obj->PickVertex(a.x, a.y, tolerance); break;
        case 3: obj->PickHandleBar(a.x, a.y, tolerance); break;
        case 4: obj->HandleBarScaleFactors(handle, a.x, a.y, &sx, &sy); break;
        case 5: obj->InsideRectangle(a, b); break;
        case 6: obj->GetExtents(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]); break;
        default:
            // The sink throws the output away; what matters is that the writers can run on an
            // object in any state the operations have led to.
            obj->WriteDescription(sink);
            obj->WriteResources(sink);
            obj->WriteDeclaration(sink);
            obj->WriteInitCode(sink, tolerance > 0);
            break;
        }
    }

    void EditText(FuzzInput& input)
    {
        auto* text = dynamic_cast<Text*>(pool.Choose(input));
        // The case numbers below are what OperationScript::Edit() writes, so they must not be
        // renumbered without changing the seeds. 27 is the default case.
        int how = input.Below(28);
        int value = SmallInteger(input), other = SmallInteger(input);
        Vertex point = Point(input);
        std::string string = input.Text();
        if (!text)
            return;
        char selected[64];
        switch (how) {
        case 0: text->SetString(string.c_str()); break;
        case 1: text->SetHJustification(value); break;
        case 2: text->SetWordWrap(value != 0); break;
        case 3: text->SetVertical(value != 0); break;
        case 4: text->SetSpacing(value); break;
        case 5: text->SetFixedSpacing(value); break;
        case 6: text->StartEditing(value); break;
        case 7:
            text->SetSelectionStart(value);
            text->SetSelectionEnd(value + static_cast<int>(string.size()));
            break;
        case 8: text->FitBoxToText(); break;
        case 9: text->SetFont(kFontName, value, point.x); break;
        case 10: text->MoveCursorPosition(value); break;
        case 11: text->MoveCursorLine(value); break;
        case 12: {
            // Positions count from 1, and Length() + 1 is the place after the last character: 1 to
            // 4 for a text of three characters, only 1 for an empty one.
            const int at = text->CharacterIndexAt(value, other);
            FUZZ_CHECK(at >= 1 && at <= text->Length() + 1, "a hit test answers %d on a text of %d characters", at,
                       text->Length());
            break;
        }
        case 13: text->InsertString(string.c_str()); break;
        case 14: text->DeleteCharacter(); break;
        case 15: text->DeleteSelection(); break;
        case 16: text->DeleteWordForward(); break;
        case 17: text->DeleteWordBackward(); break;
        case 18: text->SelectAll(); break;
        case 19: text->SelectWord(); break;
        case 20: text->SelectLine(); break;
        case 21: value & 1 ? text->SelectToEndOfLine() : text->SelectToStartOfLine(); break;
        // The size goes along because a selection can be longer than these 64 bytes.
        case 22: text->GetSelectedText(selected, sizeof selected); break;
        case 23:
            if (!pool.Full())
                pool.Adopt(text->CloneSelection());
            break;
        case 24: text->ShiftedKey(value, value & 1, value & 2); break;
        case 25:
            // Bit 0 wins over bit 1: 1 and 3 move the first corner, 2 the second, 0 and 4 the
            // third.
            if (value & 1)
                text->MoveCorner1(point.x, point.y);
            else if (value & 2)
                text->MoveCorner2(point.x, point.y);
            else
                text->MoveCorner3(point.x, point.y);
            break;
        case 26: text->EndEditing(); break;
        default: text->FitBoxToLength(); break;
        }
    }

    void CheckInvariants()
    {
        // Slot -1 stands for the world, which is not in the pool's slots. Destroyed objects are
        // null and pass both casts without a check.
        for (int slot = -1; slot < pool.Count(); ++slot) {
            DisplayObject* obj = slot < 0 ? pool.World() : pool.At(slot);
            if (auto* group = dynamic_cast<Group*>(obj))
                FUZZ_CHECK(group->VertexCount() == 8, "a group with %d corners", group->VertexCount());
            if (auto* text = dynamic_cast<Text*>(obj))
                CheckPositions(*text);
        }
        // Null means that nothing is under the pointer; it has to be tested first because Holds()
        // also finds null in emptied slots. A failure means that an object was destroyed without
        // this global being cleared.
        FUZZ_CHECK(!CurrentEventObject || pool.Holds(CurrentEventObject),
                   "the object under the pointer no longer exists");
        // The list is global and outlives the session, so a reference leaked by one input would
        // still be there for the next. Scanned references may have no user; any other needs at
        // least one.
        for (kvr::ListItem* item = GlobalFontList->Head(); item; item = item->Next()) {
            const TrueTypeFontReference* ref = GlobalFontList->ReferenceOf(item);
            FUZZ_CHECK(ref->IsScanned() || ref->UseCount() > 0, "a font reference of size %d that nobody uses is kept",
                       ref->PointSize());
        }
    }

    static void CheckPositions(Text& text)
    {
        // Looser than the hit test by one: 0 is allowed here too, so a text of three characters
        // permits 0 to 4.
        const int end = text.Length() + 1;
        for (int position : {text.CursorPosition(), text.SelectionStart(), text.SelectionEnd()})
            FUZZ_CHECK(position >= 0 && position <= end, "a position %d on a text of %d characters", position,
                       text.Length());
    }

    FILE* sink;
    Pool pool;
};

// Holds one use of the texts' font, so that it stays loaded between inputs.
void KeepFontLoaded()
{
    // Made at the first call only and never deleted. It has no component, because the world of a
    // session would be gone before it.
    static Text* keeper = new Text(Vertex(), "", kFontName, 18, 5.0f, nullptr, false);
    (void)keeper;
}

FILE* Sink()
{
    // Opened once and shared by every session, so a session must not close it.
    static FILE* sink = std::fopen("/dev/null", "w");
    return sink;
}

// Writes inputs of this target, one operation at a time.
class OperationScript {
public:
    // Each method here writes exactly what Run() and its helpers read, in the same order; a change
    // to one side needs the same change on the other. The corners may not exceed kMaxVertices, and
    // the closing point is the polygon's location.
    OperationScript& Polygon(std::initializer_list<std::pair<int, int>> corners)
    {
        writer.Below(kCreatePolygon);
        writer.Below(static_cast<int>(corners.size()));
        for (const auto& [x, y] : corners)
            Point(x, y);
        return Point(0, 0);
    }
    OperationScript& Label(int x, int y, const std::string& string)
    {
        writer.Below(kCreateText);
        Point(x, y);
        writer.Text(string);
        // Anything but 0 chooses the usual size of 18, so no size follows.
        writer.Below(1);
        writer.Bool(false);
        return *this;
    }
    OperationScript& Group()
    {
        writer.Below(kCreateGroup);
        writer.Bool(true);
        return *this;
    }
    OperationScript& Trap(TrapTrigger trigger, TrapAction action, int victim)
    {
        writer.Below(kCreateTrap);
        writer.Below(trigger);
        writer.Below(action);
        writer.U8(static_cast<uint8_t>(victim));
        return *this;
    }
    // Appends the child into the group (slots, or kWorldChoice).
    OperationScript& Insert(int group, int child)
    {
        // Traced through Session::Insert(): the first 1 means that the child is not null, the 0
        // selects InsertObject() without an index, and the last pair reads as index -2, which that
        // case ignores. A slot must already exist, or the modulo turns it into another one.
        writer.Below(kInsert);
        writer.U8(static_cast<uint8_t>(group));
        writer.Below(1);
        writer.U8(static_cast<uint8_t>(child));
        writer.Below(0);
        writer.Below(1);
        writer.Below(0);
        return *this;
    }
    OperationScript& Color(int slot, int r, int g, int b)
    {
        writer.Below(kSetAttribute);
        writer.U8(static_cast<uint8_t>(slot));
        writer.Below(12);
        writer.I32(r);
        writer.U8(static_cast<uint8_t>(g));
        writer.U8(static_cast<uint8_t>(b));
        writer.U8(255);
        return *this;
    }
    OperationScript& Draw()
    {
        writer.Below(kDraw);
        writer.Below(1);
        return *this;
    }
    // Time is given in eighths: 4 is half a second, 8 a whole one.
    OperationScript& Calculate(int slot, int eighths)
    {
        writer.Below(kCalculate);
        writer.U8(static_cast<uint8_t>(slot));
        writer.RealEighths(eighths);
        return *this;
    }
    OperationScript& Mouse(uint16_t subtype, int x, int y)
    {
        // The subtype must be one of these five, since one that is not found would be written as
        // 5, past the end. Coordinates have to be within the window, because they are written as
        // draws below kFuzzGlSize.
        static const uint16_t kOrder[] = {MOUSE_PRESS, MOUSE_RELEASE, MOUSE_DRAG, MOUSE_LEAVE, MOUSE_ENTER};
        writer.Below(kRoute);
        writer.Below(1);
        writer.Below(1);
        writer.Below(static_cast<int>(std::find(kOrder, kOrder + 5, subtype) - kOrder));
        writer.Below(1);
        writer.Below(x);
        writer.Below(1);
        writer.Below(y);
        writer.Below(1);
        writer.Below(0);
        writer.Bool(false);
        return *this;
    }
    // An editing operation (the number of its case) on the text in slot, its
    // point at the origin or, far, at the largest floats.
    OperationScript& Edit(int slot, int how, int value = 0, const std::string& string = "", bool far = false)
    {
        writer.Below(kEditText);
        writer.U8(static_cast<uint8_t>(slot));
        writer.Below(how);
        // Undoes SmallInteger(): the 1 selects the small range and the 2 makes up for its offset,
        // so 1 is written as 3 and read back as 1. Only values from -2 to 5 can be written this
        // way.
        for (int integer : {value, 0}) {
            writer.Below(1);
            writer.Below(integer + 2);
        }
        if (far) {
            for (int axis = 0; axis < 3; ++axis)
                writer.U8(253); // FLT_MAX
            // Says that the point has no colour, as Point() does itself in the other branch.
            writer.Below(1);
        } else {
            Point(0, 0);
        }
        writer.Text(string);
        return *this;
    }
    OperationScript& Destroy(int slot)
    {
        writer.Below(kDestroy);
        writer.U8(static_cast<uint8_t>(slot));
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return writer.Bytes(); }

private:
    OperationScript& Point(int x, int y)
    {
        for (int coordinate : {x, y, 0})
            writer.RealEighths(coordinate * 8);
        writer.Below(1);
        return *this;
    }

    FuzzInputWriter writer;
};

void WriteSeeds(SeedCorpus& corpus)
{
    // Two polygons and a text in a group under the world, drawn, calculated,
    // pressed, dragged and released on.
    OperationScript design;
    // Slots are numbered in order of creation: the polygons are 0 and 1, the group 2 and the label
    // after it 3. The insertions and colours below rely on this.
    design.Polygon({{4, 4}, {40, 4}, {40, 40}, {4, 40}}).Polygon({{20, 20}, {60, 20}, {40, 60}}).Group();
    design.Color(0, 200, 30, 30).Color(1, 30, 200, 30);
    design.Label(10, 45, "ADI").Insert(2, 0).Insert(2, 1).Insert(2, 3).Insert(kWorldChoice, 2);
    design.Draw().Calculate(kWorldChoice, 4).Mouse(MOUSE_PRESS, 10, 10).Mouse(MOUSE_DRAG, 30, 30);
    // The first polygon is destroyed while it is still in the group, so the last draw shows
    // whether the group lets go of it.
    design.Mouse(MOUSE_RELEASE, 50, 50).Draw().Destroy(0).Draw();
    corpus.Add("design", design.Bytes());

    // A trap that destroys itself when the pointer enters it, and one that
    // leaves its group while the group draws.
    OperationScript traps;
    // Victim 0 is the first trap itself. The second trap's victim is not used, since leaving the
    // own group needs none.
    traps.Trap(kOnEnter, kDestroyVictim, 0).Trap(kOnDraw, kLeaveOwnGroup, 1).Group();
    traps.Insert(2, 0).Insert(2, 1).Insert(kWorldChoice, 2);
    traps.Draw().Mouse(MOUSE_PRESS, 10, 10).Draw().Mouse(MOUSE_DRAG, 20, 20).Calculate(kWorldChoice, 8);
    corpus.Add("traps", traps.Bytes());

    // A text edited: everything selected while characters are deleted, moves
    // by lines and hit tests, on its own box and on a box dragged far out,
    // and fonts of other sizes taken and given back.
    OperationScript editing;
    editing.Label(10, 45, "abcdefghijk").Edit(0, 6, 1).Edit(0, 18).Edit(0, 14).Edit(0, 14);
    editing.Edit(0, 13, 0, "one\ntwo\nthree").Edit(0, 11, 1).Edit(0, 11).Edit(0, 12, 5).Edit(0, 25, 1, "", true);
    // The two font changes go to size 3 and then 4: after the second nobody uses size 3, and the
    // check that follows fails if its reference is still listed.
    editing.Edit(0, 10, CURSOR_LEFT).Edit(0, 11, 1).Edit(0, 12, -2).Edit(0, 9, 3).Edit(0, 9, 4).Draw();
    corpus.Add("editing", editing.Bytes());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteSeedsWhenAsked(WriteSeeds);
    UseScratchRegistry();
    QuietReports();
    // Has to come before KeepFontLoaded(), whose text needs the list to find its font in this
    // folder.
    TrueTypeFontList::Instance(kFontFolder);
    KeepFontLoaded();
    BeginFuzzFrame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Counted before the session, so that images registered earlier do not count as leaks of this
    // input.
    int images = ImageRegistry().Count();
    {
        FuzzInput input(data, size);
        // The inner block ends the session, and with it every object, before the checks below;
        // inside the block they would see objects that are still alive.
        Session session(Sink());
        // The limit bounds the time for long inputs. An empty input runs no operation and only
        // creates and destroys the world.
        for (int step = 0; step < 200 && !input.AtEnd(); ++step)
            session.Run(input);
    }
    FUZZ_CHECK(!CurrentEventObject, "the object under the pointer outlives every object");
    FUZZ_CHECK(ImageRegistry().Count() == images, "images stay registered");
    return 0;
}
