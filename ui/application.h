// SPDX-License-Identifier: MIT
// The application object: reports a failure that ends a handler in the error
// box and lets the program go on.
#pragma once

#include <QApplication>
#include <exception>
#include <string>
#include <utility>

#include "core/failure.h"

namespace korvelan {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the failure's text in the "Mivoret" error box, a full stop appended
// when the text has none.
void ReportFailure(const std::exception& failure);

// Runs `work`; a Failure that ends it and names nothing yet is marked as
// being about `subject` (a file name), and goes on its way.
template <class Work>
decltype(auto) About(const std::string& subject, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (Failure& failure) {
        if (failure.subject().empty()) failure.setSubject(subject);
        throw;
    }
}

// Runs a handler; a failure that ends it is reported, and the program goes on.
template <class Handler>
void Guarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& failure) {
        ReportFailure(failure);
    }
}

}  // namespace korvelan
