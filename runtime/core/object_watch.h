#ifndef KVR_OBJECT_WATCH_H
#define KVR_OBJECT_WATCH_H

class DisplayObject;

// A pointer to a display object that becomes null when the object is
// destroyed. A watch lives on the stack of code that calls handlers which may
// destroy what that code works on (the mouse-event dispatch).
class ObjectWatch {
public:
    explicit ObjectWatch(DisplayObject* watched);
    ~ObjectWatch();

    ObjectWatch(const ObjectWatch&) = delete;
    ObjectWatch& operator=(const ObjectWatch&) = delete;

    DisplayObject* Get() const { return object; }
    DisplayObject* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }

    // Called by every display object's destructor.
    static void Destroyed(const DisplayObject* gone);

private:
    DisplayObject* object;
    ObjectWatch* outer;
};

#endif
