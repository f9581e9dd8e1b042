// SPDX-License-Identifier: MIT
// Bringing the main window's view image and listing to the screen: the
// windowing system's repaints run the repaint handler first; the program's
// own drawing is shown at most once a display frame during a run.
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "ui/application.h"
#include "ui/image_canvas.h"
#include "ui/mainform.h"
#include "ui/mainform_widgets.h"

namespace korvelan {

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    systemPaintPending_ = true;
    if (!exposeWatched_ && windowHandle()) {
        // Uncovering the window reaches us as an expose of its native window.
        windowHandle()->installEventFilter(this);
        exposeWatched_ = true;
    }
}

void TMainForm::PaintClient(QPainter& painter) {
    if (systemPaintPending_) {
        systemPaintPending_ = false;
        painting_ = true;
        Guarded([this] { FormPaint(); });
        painting_ = false;
        // The repaint handler may have refilled the listing.
        DaonsTable->Present();
    }
    painter.drawImage(0, 0, image_);
}

void TMainForm::RequestPresent() {
    if (painting_) return;  // the paint in progress shows the image anyway
    SchedulePresent();
}

void TMainForm::SchedulePresent() {
    const int delay =
        RunPace::PresentDelayMs(sincePresent_.isValid() ? sincePresent_.nsecsElapsed() : -1);
    if (delay == 0) {
        Present();
    } else if (!presentTimer_->isActive()) {
        presentTimer_->start(delay);
    }
}

void TMainForm::Present() {
    presentTimer_->stop();
    sincePresent_.restart();
    Client->update();
    DaonsTable->Present();
    frameRepainted_ = false;
    if (repaintHeld_) {
        // The toolkit asks for a repaint once until one is made: ask again.
        repaintHeld_ = false;
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest && runDepth_ > 0) {
        // A pass rewrites the centre-of-mass fields and the time label, each
        // a repaint of the window; the screen shows one frame's worth anyway.
        if (frameRepainted_) {
            repaintHeld_ = true;
            SchedulePresent();
            return true;
        }
        frameRepainted_ = true;
    }
    return QMainWindow::event(event);
}

void TMainForm::PrepareImage() {
    const ViewArea area = CurrentViewArea();
    const QSize size(std::max(area.width, 0), std::max(area.panelTop, 0));
    if (image_.size() != size) {
        image_ = QImage(size, QImage::Format_RGB32);
        image_.fill(Qt::black);
        canvas_->Retarget(image_);
    }
}

ImageCanvas& TMainForm::canvas() {
    PrepareImage();
    return *canvas_;
}

ViewArea TMainForm::CurrentViewArea() const {
    return ViewArea{frameGeometry().width(), Pan->y(), ResetCm->geometry().bottom() + 1};
}

}  // namespace korvelan
