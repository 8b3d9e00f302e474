/*
 * Builds and finishes the middle panel shared by the treatment lists. panel() puts a heading label
 * over a row that holds the grid, and leaves that row out of the column so the caller can place
 * buttons beside the list first. zaladuj() runs after the grid's columns are defined and sets row
 * sizes, scroll bars and picture sources.
 */
#include "treatment/widok_listy.h"

#include "controls/sDBAdvGrd.h"
#include "widgets/imagelist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace widok_listy {

Panel panel(QWidget* rodzic, bool pogrubiony)
{
    Panel p;
    p.kolumna = new QVBoxLayout(rodzic);
    p.naglowek = new QLabel(rodzic);
    p.naglowek->setObjectName(QStringLiteral("DBText1"));
    QFont f(QStringLiteral("Arial"));
    if (pogrubiony)
        f.setBold(true);
    f.setPixelSize(32);
    p.naglowek->setFont(f);
    p.kolumna->addWidget(p.naglowek);
    p.wiersz = new QHBoxLayout;
    p.lista = new TDBAdvStringGrid(rodzic);
    p.lista->setObjectName(QStringLiteral("lista"));
    // Stretch 1 lets the grid take the row's spare width while the caller's buttons keep their own
    // size.
    p.wiersz->addWidget(p.lista, 1);
    return p;
}

void zaladuj(TDBAdvStringGrid* lista, const widgets::PictureContainer* kontener)
{
    lista->setDefaultRowHeight(120);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setGridImages(&widgets::ImageList::shared());
    if (kontener)
        lista->setPictureContainer(kontener);
    lista->Loaded();
    lista->setRowHeights(0, 33);
}

} // namespace widok_listy
