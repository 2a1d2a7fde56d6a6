// Set before anything else runs in every Windows program of the build (and
// its test programs): linked into each of them through the engine.
//
// Qt's regular expressions keep a per-thread stack for their compiled
// (JIT) form in a thread_local object with a destructor. With this
// compiler's runtime such destructors run at a thread's end after that
// thread's thread_local storage has been freed, so the stack's destructor
// reads freed memory: now and then it crashes inside the thread library's
// clean-up of the ending thread, which then keeps a lock of its own for
// ever, and the process hangs at its exit (the store's sender, the results
// reader and the exports are threads that match regular expressions).
// Without the compiled form the expressions are interpreted, the object is
// never touched, and nothing runs at the threads' ends.

#include <QByteArray>
#include <QtGlobal>

namespace {

void interpretedRegularExpressions()
{
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(interpretedRegularExpressions)
