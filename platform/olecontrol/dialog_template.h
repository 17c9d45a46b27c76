#ifndef KVR_OLECONTROL_DIALOG_TEMPLATE_H
#define KVR_OLECONTROL_DIALOG_TEMPLATE_H

// Dialogs described in code: a size and a list of items, in dialog units of
// the dialog's 8-point font.

#include "com/types.h"

#include <string>
#include <vector>

constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD SS_LEFT = 0x0;

// The identifier of items that need none.
constexpr int IDC_STATIC = -1;

// The notification of a clicked button.
constexpr UINT BN_CLICKED = 0;

enum class DialogItemClass { Button, Static };

struct DialogItem {
    DialogItemClass itemClass;
    int id;
    std::string text;
    int x, y, cx, cy;
    DWORD style;
};

struct DialogTemplate {
    UINT id;
    int cx, cy;
    DWORD style;
    std::string font;
    int pointSize;
    std::vector<DialogItem> items;
};

// Dialog units to pixels with the base units of the 8-point dialog font
// (6 x 13 pixels for 4 x 8 units).
constexpr int DialogUnitsToPixelsX(int units)
{
    return units * 6 / 4;
}
constexpr int DialogUnitsToPixelsY(int units)
{
    return units * 13 / 8;
}

#endif
