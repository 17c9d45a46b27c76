/*
 * Runs the FLTK event loop in waits of up to 10 ms until a condition holds or time runs out.
 */
#ifndef KVR_TESTS_OLECONTROL_TEST_CONTAINER_INLINE_H
#define KVR_TESTS_OLECONTROL_TEST_CONTAINER_INLINE_H

#include <FL/Fl.H>

#include <chrono>

template <class Done>
bool PumpUntil(Done done, double seconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end)
        Fl::wait(0.01);
    /* Asked again, so that a condition met during the last wait counts. */
    return done();
}

#endif
