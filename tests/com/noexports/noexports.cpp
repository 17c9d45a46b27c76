// A shared library that is not a server: it exports none of the server
// entry points.

extern "C" __attribute__((visibility("default"))) int KvrTestNothingToSee()
{
    return 0;
}
