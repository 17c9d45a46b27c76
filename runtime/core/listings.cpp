/*
 * Walks and edits a chain threaded through ObjectItem::nextListing, so an item can be in one chain
 * at a time.
 */
#include "listings.h"

#include "object_list.h"

Listings::Iterator& Listings::Iterator::operator++()
{
    at = at->nextListing;
    return *this;
}

ObjectItem* Listings::back() const
{
    ObjectItem* last = first;
    while (last->nextListing)
        last = last->nextListing;
    return last;
}

void Listings::Add(ObjectItem* item)
{
    // Going by the address of the link makes an empty chain no special case.
    ObjectItem** end = &first;
    while (*end)
        end = &(*end)->nextListing;
    item->nextListing = nullptr;
    *end = item;
}

void Listings::Remove(ObjectItem* item)
{
    for (ObjectItem** at = &first; *at; at = &(*at)->nextListing)
        if (*at == item) {
            *at = item->nextListing;
            item->nextListing = nullptr;
            return;
        }
}
