// SPDX-License-Identifier: MIT
// The application object.
#include "ui/application.h"

#include "core/failure.h"
#include "ui/dialogs.h"

namespace korvelan {

namespace {

QString FailureText(const char* message) {
    QString text = QString::fromUtf8(message);
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The title of the application object; window captions stay their own.
    setApplicationName(QStringLiteral("Mivoret"));
    // Lets a Wayland desktop match the windows to the desktop entry and its icon.
    setDesktopFileName(QStringLiteral(KORVELAN_APP_ID));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        ReportFailure(failure);
        return true;
    }
}

void ReportFailure(const std::exception& failure) {
    const auto* known = dynamic_cast<const Failure*>(&failure);
    if (known && !known->subject().empty()) {
        CurrentDialogs().errorAbout(QApplication::activeWindow(), FailureText(failure.what()),
                                    QString::fromStdString(known->subject()));
        return;
    }
    CurrentDialogs().error(QApplication::activeWindow(), FailureText(failure.what()));
}

}  // namespace korvelan
