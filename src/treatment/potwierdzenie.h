#pragma once

#include <QChar>
#include <QObject>
#include <QString>
#include <functional>

class Tp_info;

namespace fb {
class Transaction;
}

// Confirmation of treatments on the employee treatment screen: the card road (batch list),
// the confirm and not-performed buttons and the printout button. Installed as a child of
// the screen; its handlers are the screen's hooks.
class PotwierdzenieZabiegow : public QObject {
    Q_OBJECT
public:
    explicit PotwierdzenieZabiegow(Tp_info& ekran);

    // Confirms one treatment by the employee open in DM1->IBPracownik; everything it writes is
    // one transaction. False with the user's message when nothing was confirmed.
    bool PotwierdzZabieg(const QString& TYP_K, int KUR_ID, const QString& ZRODLO, int ID, int ID_PODZAB, int ID_TP,
                         QChar JAK_POTW, QString& komunikat);

    void Edit1KeyDown(const QString& kod); // card road (Enter in the screen's card edit)
    void wykonajClick();
    void nwykonajClick();
    void drukujClick();

    // Prints one confirmation (source, treatment ID, operator ID); joins with the printouts.
    std::function<void(const QString& zrodlo, int id, int id_oper)> DrukujPotwierdzenie;
    // Tests: runs after the stock issue and the status change, just before the commit.
    std::function<void(fb::Transaction* transakcja)> przed_zatwierdzeniem;

private:
    void odswiez();
    void przywroc_pracownika(const QString& kod);
    // Asks the employee's password; when it is not given, the employee of the card read
    // before is open again and the answer is false.
    bool haslo_pracownika();

    Tp_info& m_ekran;
};

// The screen's confirmation, created with the screen; null when none.
PotwierdzenieZabiegow* potwierdzenie_zabiegow(Tp_info& ekran);

inline const QString kBladPotwierdzenia = QStringLiteral("Wystąpiły błedy przy potwierdzaniu zabiegów!");
