/*
 * Turns a failure that escapes a handler into a modal error box: runReported catches whatever is
 * thrown, and failureText rethrows the captured, non-null pointer to find out its type.
 */
#include "platform/ErrorReport.h"

#include "platform/Dialogs.h"

namespace platform {

QString failureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // A thrown value outside std::exception has no what() to show.
        return QStringLiteral("程序出现了未知的错误。");
    }
}

bool runReported(Dialogs& dialogs, QWidget* parent, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (...) {
        dialogs.reportError(parent, failureText(std::current_exception()));
        return false;
    }
}

}  // namespace platform
