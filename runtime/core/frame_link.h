#ifndef KVR_FRAME_LINK_H
#define KVR_FRAME_LINK_H

class DisplayFrame;

// A borrowed pointer to a frame that becomes null when the frame is
// destroyed: the frame knows every link that names it. It reads and is
// assigned like a plain DisplayFrame*.
class FrameLink {
public:
    FrameLink() = default;
    FrameLink(const FrameLink& other) { Set(other.frame); }
    FrameLink& operator=(const FrameLink& other)
    {
        Set(other.frame);
        return *this;
    }
    FrameLink& operator=(DisplayFrame* named)
    {
        Set(named);
        return *this;
    }
    ~FrameLink() { Set(nullptr); }

    operator DisplayFrame*() const { return frame; }
    DisplayFrame* operator->() const { return frame; }

private:
    friend class DisplayFrame;

    void Set(DisplayFrame* named);

    DisplayFrame* frame = nullptr;
    // The other links to the same frame.
    FrameLink* previous = nullptr;
    FrameLink* next = nullptr;
};

#endif
