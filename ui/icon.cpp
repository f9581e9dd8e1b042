// SPDX-License-Identifier: MIT
// The program's icon: four gravons on a black view, joined like the first
// tetrahedron of the spiral picture. The shapes are those of data/korvelan.svg,
// on its 64-unit grid; keep both in step (help_test compares them).
#include "ui/icon.h"

#include <QPainter>

namespace korvelan {

namespace {

struct Point {
    qreal x, y;
};

constexpr Point kCorners[4] = {{13, 47}, {51, 47}, {30, 13}, {38, 33}};
constexpr qreal kRadius[4] = {6, 6, 6, 5};

}  // namespace

QPixmap KorvelanIconPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    p.setPen(QPen(QColor(0x5a, 0x5a, 0x5a), 2));
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

    auto edge = [&p](int a, int b, QColor colour) {
        p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(kCorners[a].x, kCorners[a].y), QPointF(kCorners[b].x, kCorners[b].y));
    };
    edge(0, 1, Qt::white);
    edge(1, 2, Qt::red);
    edge(2, 0, Qt::red);
    edge(0, 3, Qt::red);
    edge(1, 3, Qt::red);
    edge(2, 3, Qt::red);

    p.setPen(QPen(QColor(0x00, 0x5a, 0x00), 1.5));
    p.setBrush(QColor(0x00, 0xff, 0x00));
    for (int k = 0; k < 4; ++k) {
        p.drawEllipse(QPointF(kCorners[k].x, kCorners[k].y), kRadius[k], kRadius[k]);
    }
    return pixmap;
}

QIcon KorvelanIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addPixmap(KorvelanIconPixmap(size));
    return icon;
}

}  // namespace korvelan
