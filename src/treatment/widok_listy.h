#pragma once

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;
class TDBAdvStringGrid;

namespace widgets {
class PictureContainer;
}

// What the treatment lists share: the day's list of the employee screen and the choice
// among a card person's treatments show the same records in the same cells.
namespace widok_listy {

struct Panel {
    QLabel* naglowek;      // "DBText1"
    TDBAdvStringGrid* lista; // "lista"
    QVBoxLayout* kolumna;  // the panel's column: the heading, then the row
    QHBoxLayout* wiersz;   // the list's row, not yet in the column: the caller adds the buttons beside the list
};

// The middle panel: the heading (Arial, 32 pixels, bold or not) above a row that the list
// fills first.
Panel panel(QWidget* rodzic, bool pogrubiony);

// Finishes a list being loaded: 120-pixel rows without scroll bars, pictures from the shared
// image list and the screen's container (when there is one), and a 33-pixel title row.
void zaladuj(TDBAdvStringGrid* lista, const widgets::PictureContainer* kontener);

} // namespace widok_listy
