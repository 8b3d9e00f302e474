#pragma once

#include "controls/grid_helpers.h"
#include "controls/sDBAdvGrd.h"
#include "support/opisy_stacji.h"

#include <QApplication>
#include <QTest>
#include <memory>

// A grid over the station descriptions, driven with real mouse and key events.
class SiatkaOpisowTest : public OpisyStacjiTest {
protected:
    void show()
    {
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    QPoint cellCenter(int c, int r) const
    {
        return gridCellRect(*grid, c, r).center();
    }

    void click(int c, int r) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(c, r)); }

    // Two cells per row without fixed rows or columns: record k sits in cell (k mod 2, k div 2).
    // Editable, both columns edit OPIS of their cell's record.
    void makeCellGrid(bool pageMode, int height, bool editable)
    {
        grid = std::make_unique<TDBAdvStringGrid>();
        grid->resize(420, height);
        grid->setDefaultRowHeight(30);
        grid->setPageMode(pageMode);
        grid->setFixedRows(0);
        grid->setColCount(2);
        grid->setDataMapMode(dmCell);
        grid->setHTMLTemplate({QStringLiteral("<#MAC>:<#OPIS>")});
        if (editable) {
            grid->Fields().Add()->setFieldName(QStringLiteral("OPIS"));
            grid->Fields().Add()->setFieldName(QStringLiteral("OPIS"));
            grid->setEditing(true);
        }
        grid->setDataSource(ds.get());
        ds->open();
        show();
    }

    // A click on an already selected cell opens its editor once the double-click time has
    // passed, so that time is let pass; on a loaded machine the click may still be taken for
    // half of a double click, so F2 follows until the editor is up (bounded).
    template <class T>
    T* openEditor()
    {
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        for (int i = 0; i < 10; ++i) {
            if (T* ed = visibleEditor<T>())
                return ed;
            QTest::keyClick(grid.get(), Qt::Key_F2);
            QTest::qWait(50);
        }
        return visibleEditor<T>();
    }

    template <class T>
    T* visibleEditor() const
    {
        for (T* e : grid->viewport()->findChildren<T*>())
            if (e->isVisible() && e->parentWidget() == grid->viewport()) // a closed editor lingers until deleted
                return e;
        return nullptr;
    }

    std::unique_ptr<TDBAdvStringGrid> grid;
};

// Three descriptions (A, B, C) with a calculated ETYKIETA, the description in bold, shown in
// a grid of MAC, OPIS and ETYKIETA behind a fixed indicator column, editable.
class SiatkaZEtykietaTest : public SiatkaOpisowTest {
protected:
    void SetUp() override
    {
        przygotuj({{"A", "Pierwszy"}, {"B", "Drugi"}, {"C", "Trzeci"}});
        ds->addCalculatedField(QStringLiteral("ETYKIETA"), [](const fb::Dataset& d, int rec) {
            return QVariant(QStringLiteral("<b>%1</b>").arg(d.fieldAt(rec, "OPIS").asString()));
        });
    }

    void makeRowGrid(bool pageMode, bool closeWhenLoaded = false)
    {
        grid = std::make_unique<TDBAdvStringGrid>();
        grid->resize(420, 240);
        grid->setDefaultRowHeight(30);
        grid->setPageMode(pageMode);
        grid->setCloseWhenLoaded(closeWhenLoaded);
        grid->setFixedCols(1);
        for (const char* name : {"MAC", "OPIS", "ETYKIETA"})
            grid->Fields().Add()->setFieldName(QString::fromLatin1(name));
        grid->setEditing(true);
        grid->setDataSource(ds.get());
        ds->open();
        show();
    }
};
