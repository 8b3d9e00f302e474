#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QTableWidget;
class Tp_info;

namespace fb {
class Dataset;
}

// The statistics page of the treatment screen: per treatment name the total, performed
// and not-performed counts of the shown day, and one column per performer.
class StatystykaZabiegow : public QObject {
    Q_OBJECT
public:
    // Installs itself as the screen's statistics hook; owned by the screen.
    explicit StatystykaZabiegow(Tp_info& ekran);
    ~StatystykaZabiegow() override;

    // Rebuilds the page from the database.
    void PokazStatystyke();

    fb::Dataset* IBStatystyka;
    static const QString Sql;

private:
    Tp_info& m_ekran;
    std::unique_ptr<fb::Dataset> m_zapytanie;
};

// Header cells (row 0 and column 0): black in high contrast, else white.
void KolorujNaglowkiStatystyki(QTableWidget* tabs, bool wysoki_kontrast);
