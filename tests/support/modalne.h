#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

// Runs `f` once a modal dialog of type T is up (tests drive modal exec() loops this way).
template <typename T>
void gdy_modalne(std::function<void(T*)> f)
{
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, f] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            t->stop();
            t->deleteLater();
            f(d);
        }
    });
    t->start();
}
