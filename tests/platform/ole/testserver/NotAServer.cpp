// A loadable library without the server's exports.
extern "C" __attribute__((visibility("default"))) int notAServer()
{
    return 1;
}
