// A leak planted for the leak check to find: one of our objects, created from inside the running
// event loop (where nearly every allocation of the application happens, under Qt's frames) and
// lost. Run by leak_check.sh, which passes only when the sanitizer reports it.
#include "navigation/page_stack.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Out of line, so that no live stack frame keeps the address once it returns.
[[gnu::noinline]] void loseAPageStack()
{
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the leak is the point.
    auto *stack = new vq::PageStack;
    stack->setObjectName(QStringLiteral("planted"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [] {
        loseAPageStack();
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
