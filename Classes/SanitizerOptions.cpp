// The player hosts the managed runtime, which turns SIGSEGV into NullReferenceException and never
// releases its heap: under AddressSanitizer the signal must stay the runtime's and the runtime's
// memory must not count as leaked, whoever starts the player.

extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:handle_sigbus=0";
}
