#include "startup.h"

#include "files.h"
#include "graphics.h"
#include "nativewin.h"
#include "shell.h"

#include <cstdlib>
#include <exception>

namespace taupier {

namespace {
std::terminate_handler previousTerminate = nullptr;
bool terminateInstalled = false;

// An exception that nothing caught (a font that cannot be built, say) ends the program through
// the usual stop with its message, not in an abort; anything else goes on as it would have.
[[noreturn]] void stopOnUncaughtException() {
    if (std::exception_ptr uncaught = std::current_exception()) {
        try {
            std::rethrow_exception(uncaught);
        } catch (const std::exception& failure) {
            throwFatalErrors(false);
            fatalError(failure.what());
        } catch (...) {
        }
    }
    if (previousTerminate) previousTerminate();
    std::abort();
}
} // namespace

void initFramework(void (*startSound)()) {
    if (!terminateInstalled) {
        previousTerminate = std::set_terminate(stopOnUncaughtException);
        terminateInstalled = true;
    }
    initInputAndClock();
    resetNativeWindow();
    if (startSound) startSound();
    resetGlyphAtlases();
}

} // namespace taupier
