#pragma once

#include <QAction>
#include <QToolBar>
#include <QToolButton>

// The preview window as its user meets it.
namespace podglad {

// A button the toolbar offers: on the bar, or in its overflow menu on a small screen.
inline bool oferowany(QToolButton* b)
{
    auto* bar = qobject_cast<QToolBar*>(b->parentWidget());
    if (!bar)
        return false;
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == b)
            return a->isVisible();
    return false;
}

} // namespace podglad
