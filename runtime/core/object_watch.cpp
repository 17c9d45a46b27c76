/*
 * Chains the live watches through outer, newest first, so that Destroyed can reach them all.
 */
#include "object_watch.h"

namespace {

ObjectWatch* innermost = nullptr;

} // namespace

ObjectWatch::ObjectWatch(DisplayObject* watched) : object(watched), outer(innermost)
{
    innermost = this;
}

ObjectWatch::~ObjectWatch()
{
    // Searching for its own link lets a watch leave from anywhere in the chain.
    for (ObjectWatch** link = &innermost; *link; link = &(*link)->outer) {
        if (*link == this) {
            *link = outer;
            return;
        }
    }
}

void ObjectWatch::Destroyed(const DisplayObject* gone)
{
    for (ObjectWatch* watch = innermost; watch; watch = watch->outer)
        if (watch->object == gone)
            watch->object = nullptr;
}
