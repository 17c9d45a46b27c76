#ifndef KVR_INPUT_EVENT_H
#define KVR_INPUT_EVENT_H

#include <cstdint>

// One mouse event, built by the control and routed by a component.
enum InputEventKind : uint16_t {
    EVENT_MOUSE = 0,
};

enum InputEventSubtype : uint16_t {
    MOUSE_PRESS = 0,
    MOUSE_RELEASE = 1,
    MOUSE_DRAG = 3,
    MOUSE_LEAVE = 4,
    MOUSE_ENTER = 5,
};

enum MouseButton : uint8_t {
    MOUSE_BUTTON_LEFT = 1,
    MOUSE_BUTTON_MIDDLE = 2,
    MOUSE_BUTTON_RIGHT = 4,
};

enum InputModifier : uint32_t {
    MODIFIER_SHIFT = 0x10000,
    MODIFIER_CONTROL = 0x40000,
};

struct InputEvent {
    uint16_t kind = EVENT_MOUSE;
    uint16_t subtype = MOUSE_PRESS;
    int32_t x = 0;  // window pixels from the left edge
    int32_t y = 0;  // window pixels upward from the bottom edge
    float z = 0.5f; // window depth for the unprojection
    uint8_t button = 0;
    uint32_t modifiers = 0;
    float objectX = 0.0f; // the pointer in the dispatching component's space
    float objectY = 0.0f;
    float objectZ = 0.0f;
};

#endif
