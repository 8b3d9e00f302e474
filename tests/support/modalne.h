#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

// Runs `f` once a modal dialog of type T is up (tests drive modal exec() loops this way).
// The watch lasts as long as the returned object: keep it while the dialog may come up.
template <typename T>
[[nodiscard]] std::unique_ptr<QTimer> gdy_modalne(std::function<void(T*)> f)
{
    auto t = std::make_unique<QTimer>();
    t->setInterval(10);
    QTimer* wsk = t.get();
    QObject::connect(wsk, &QTimer::timeout, wsk, [wsk, f] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            wsk->stop();
            f(d);
        }
    });
    t->start();
    return t;
}
