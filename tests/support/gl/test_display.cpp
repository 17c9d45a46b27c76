/*
 * Opens the X connection that the tests share. The static's initialiser runs once, so a null
 * result is kept too, after 50 tries 100 ms apart, about five seconds.
 */
#include "test_display.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

Display* TestDisplay()
{
    static Display* display = [] {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return static_cast<Display*>(nullptr);
        Display* opened = nullptr;
        for (int attempt = 0; attempt < 50 && !opened; ++attempt) {
            opened = XOpenDisplay(nullptr);
            if (!opened)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return opened;
    }();
    return display;
}
