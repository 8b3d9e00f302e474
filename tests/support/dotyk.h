#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace testy {

// A double tap as the window system delivers it: press, release, press, double click, release.
inline void podwojne_dotkniecie(QWidget* w)
{
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
    QTest::mousePress(w, Qt::LeftButton);
    const QPointF srodek = QRectF(w->rect()).center();
    QMouseEvent podwojne(QEvent::MouseButtonDblClick, srodek, w->mapToGlobal(srodek), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
    QCoreApplication::sendEvent(w, &podwojne);
    QTest::mouseRelease(w, Qt::LeftButton);
}

} // namespace testy
