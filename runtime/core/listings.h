#ifndef KVR_LISTINGS_H
#define KVR_LISTINGS_H

class ObjectItem;

// The list items that hold one display object, oldest first. The items
// chain themselves, so that listing an object allocates nothing (most
// objects are held by one item).
class Listings {
public:
    class Iterator {
    public:
        explicit Iterator(ObjectItem* item) : at(item) {}
        ObjectItem* operator*() const { return at; }
        Iterator& operator++();
        bool operator!=(const Iterator& other) const { return at != other.at; }

    private:
        ObjectItem* at;
    };

    Listings() = default;
    Listings(const Listings&) = delete;
    Listings& operator=(const Listings&) = delete;

    Iterator begin() const { return Iterator(first); }
    Iterator end() const { return Iterator(nullptr); }
    bool empty() const { return first == nullptr; }
    // The newest item; there must be one.
    ObjectItem* back() const;

    // Item comes last; item must not be chained yet.
    void Add(ObjectItem* item);
    // Item leaves the chain, if it is in it.
    void Remove(ObjectItem* item);

private:
    ObjectItem* first = nullptr;
};

#endif
