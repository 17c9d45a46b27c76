/*
 * Switches a link between frames, unlinking from the old before linking to the new.
 */
#include "frame_link.h"

#include "display_frame.h"

void FrameLink::Set(DisplayFrame* named)
{
    if (named == frame)
        return;
    if (frame)
        frame->Unlink(this);
    frame = named;
    if (frame)
        frame->Link(this);
}
