#ifndef KVR_TESTS_TEST_DISPLAY_H
#define KVR_TESTS_TEST_DISPLAY_H

typedef struct _XDisplay Display;

// The test program's one connection to the X server named by DISPLAY, opened
// on first use and kept; many test programs start at once, so a refused
// connection is tried again for a few seconds. Null without a display.
Display* TestDisplay();

#endif
