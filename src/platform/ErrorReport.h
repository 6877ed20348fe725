#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace platform {

class Dialogs;

// The text of a failure as the error report shows it.
QString failureText(std::exception_ptr failure);

// Runs `handler`; a failure that escapes it is shown by the default error report and the
// program goes on. True when the handler ran to its end.
bool runReported(Dialogs& dialogs, QWidget* parent, const std::function<void()>& handler);

}  // namespace platform
