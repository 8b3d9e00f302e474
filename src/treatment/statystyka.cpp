/*
 * Builds the statistics page of the treatment screen: one row per treatment name with total,
 * performed and not-performed counts, plus one column per performer. The object is a QObject child
 * of its Tp_info screen. It opens its query on the screen's transaction and fills the screen's
 * OnStatystyka hook, so the screen starts PokazStatystyke. Each run clears the grid, reads the
 * query with the screen's parameters, folds adjacent records of one name into one row, and then
 * asks the screen to recolour. KolorujNaglowkiStatystyki paints the header row and the first
 * column.
 */
#include "treatment/statystyka.h"

#include "data/bazy_operacje.h"
#include "fb/dataset.h"
#include "treatment/komorki_zabiegow.h"
#include "treatment/prac_info.h"
#include "widgets/minihtmldelegate.h"

#include <QHash>
#include <QHeaderView>
#include <QTableWidget>

#include <exception>

// The first part counts therapeutic treatments per sub-treatment and performer. The performer name
// is kept only for status 'T', and null means not performed. A person-linked row counts only when
// the person's KURACJUSZE_ZAB_LEK entries for that day and sub-treatment are at least as many as
// their treatment rows. The second part counts commercial treatments by resource name and
// confirming operator, null when unconfirmed. Ordering by kind, name and performer keeps one
// name's records adjacent.
const QString StatystykaZabiegow::Sql = QStringLiteral(
    "select '1' as RODZAJ, PZ.NAZWA,\r\n"
    "cast(iif(KZ.STATUS = 'T', coalesce(O.NAZWISKO, ''), null) as D_VARCHAR_50) as NAZWISKO,\r\n"
    "cast(count(KZ.ID) as D_INTEGER) as ILE\r\n"
    "from KURACJUSZE_ZAB KZ\r\n"
    "join ZABIEGI_PK P on P.ID = KZ.ID_ZAB_PK\r\n"
    "join ZABIEGI_PODZABIEGI PZ on PZ.ID = KZ.ID_PODZABIEGU\r\n"
    "left join KURACJUSZE_ZAB_REZ ZR on ZR.ID_KUR_ZAB = KZ.ID\r\n"
    "left join OPERATORZY O on O.ID = KZ.WYKONAL\r\n"
    "where P.GRUPA = :GRUPA and\r\n"
    "KZ.DZIEN = :DT1 and\r\n"
    "(KZ.ID_KURACJUSZA = -2 or (KZ.ID_KURACJUSZA < 0 and\r\n"
    "ZR.RODZAJ in ('O', 'R', 'N')) or (KZ.ID_KURACJUSZA > 0 and\r\n"
    "(select count(ID)\r\n"
    "from KURACJUSZE_ZAB_LEK\r\n"
    "where ID_KURACJUSZA = KZ.ID_KURACJUSZA and\r\n"
    "data = KZ.DZIEN and\r\n"
    "ID_PODZABIEGU = KZ.ID_PODZABIEGU) >= (select count(ID)\r\n"
    "from KURACJUSZE_ZAB\r\n"
    "where ID_KURACJUSZA = KZ.ID_KURACJUSZA and\r\n"
    "DZIEN = KZ.DZIEN and\r\n"
    "ID_PODZABIEGU = KZ.ID_PODZABIEGU))) and\r\n"
    ":ZAB = 'T'\r\n"
    "group by 1, 2, 3\r\n"
    "union all\r\n"
    "select '2' as RODZAJ, KZM.NAZWA, O.NAZWISKO, cast(count(KS.ID) as D_INTEGER) as ILE\r\n"
    "from KOMERCJA_KUR_ZAB KS\r\n"
    "join KOMERCJA_ZABIEGI Z on Z.ID = KS.ID_ZABIEGU\r\n"
    "join KOMERCJA_KUR_ZAB_ZAS KZZ on KZZ.ID_KUR_ZAB = KS.ID and KZZ.POZIOM = 1\r\n"
    "join KOMERCJA_ZASOBY KZM on KZM.ID = KZZ.ID_ZASOBU and KZM.TYP = 'M'\r\n"
    "left join OPERATORZY O on O.ID = KS.POTWIERDZIL\r\n"
    "where KZM.GRUPA = cast(:GRUPA as integer) and\r\n"
    "KS.data = :DT1 and\r\n"
    ":SPA = 'T'\r\n"
    "group by 1, 2, 3\r\n"
    "order by 1, 2, 3");

namespace {

// Empty text when the cell has no item.
QString tekst(const QTableWidget* t, int r, int c)
{
    const QTableWidgetItem* it = t->item(r, c);
    return it ? it->text() : QString();
}

// Creates the item when the cell has none, and the table takes ownership of it.
void ustaw(QTableWidget* t, int r, int c, const QString& html)
{
    if (QTableWidgetItem* it = t->item(r, c))
        it->setText(html);
    else
        t->setItem(r, c, new QTableWidgetItem(html));
}

// Zero gives an empty cell instead of "0", and so does a negative number.
QString liczba(qint64 n)
{
    return n > 0 ? QString::number(n) : QString();
}

} // namespace

StatystykaZabiegow::StatystykaZabiegow(Tp_info& ekran) : QObject(&ekran), m_ekran(ekran)
{
    // The query is owned through m_zapytanie, and IBStatystyka is the plain pointer used to work
    // with it.
    m_zapytanie = utworz_zapytanie(ekran.IBTransaction1.get());
    IBStatystyka = m_zapytanie.get();
    IBStatystyka->setSql(Sql);
    QTableWidget* tabs = ekran.tabs;
    // Cells hold mini-HTML, drawn bottom-aligned; columns fit their texts.
    tabs->setItemDelegate(new widgets::MiniHtmlDelegate(tabs, {.bottom = true, .textSize = true}));
    tabs->horizontalHeader()->hide();
    tabs->verticalHeader()->hide();
    tabs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabs->setSelectionMode(QAbstractItemView::NoSelection);
    tabs->setFocusPolicy(Qt::NoFocus);
    tabs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tabs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    f.setPixelSize(13);
    tabs->setFont(f);
    // Replaces any hook set earlier. Capturing this holds up because the object is a child of the
    // screen and is destroyed with it.
    ekran.OnStatystyka = [this] { PokazStatystyke(); };
}

StatystykaZabiegow::~StatystykaZabiegow() = default;

void StatystykaZabiegow::PokazStatystyke()
{
    QTableWidget* tabs = m_ekran.tabs;
    const bool k = m_ekran.wysoki_kontrast;
    // Updates stay off while rows and columns grow. They are turned on again after the try block,
    // so an exception does not leave the grid frozen.
    tabs->setUpdatesEnabled(false);
    tabs->clear();
    tabs->setRowCount(1);
    tabs->setColumnCount(4);
    // Both start at 0 and are set again only when the fill finishes without an exception.
    tabs->setProperty("FixedRows", 0);
    tabs->setProperty("FixedCols", 0);
    const QString h = k ? QStringLiteral("clYellow") : QStringLiteral("clBlack");
    auto srodek = [](const QString& kolor, const QString& t) {
        return QStringLiteral("<p align=\"center\"><font color=\"") + kolor + QStringLiteral("\">") + t + QStringLiteral("</font></p>");
    };
    ustaw(tabs, 0, 0, srodek(h, QStringLiteral("NAZWA ZABIEGU")));
    ustaw(tabs, 0, 1, srodek(h, QStringLiteral("RAZEM")));
    ustaw(tabs, 0, 2, srodek(QStringLiteral("clGreen"), QStringLiteral("WYK.")));
    ustaw(tabs, 0, 3, srodek(QStringLiteral("clRed"), QStringLiteral("NIEWYK.")));
    try {
        IBStatystyka->close();
        m_ekran.ustaw_parametry(IBStatystyka);
        IBStatystyka->open();
        // biezaca is the name of the row being filled, and a record with another name starts a new
        // row.
        QString biezaca = QStringLiteral("@&%&^@%&@%@^&%@&");
        qint64 nw = 0, suma = 0;
        // Counts of the last row per performer column: a name given by both kinds adds up.
        QHash<int, qint64> wykonawcy;
        for (IBStatystyka->first(); !IBStatystyka->eof(); IBStatystyka->next()) {
            const QString nazwa = IBStatystyka->field(QStringLiteral("NAZWA")).asString();
            const qint64 ile = IBStatystyka->field(QStringLiteral("ILE")).asLargeInt();
            const int r0 = tabs->rowCount();
            // A new name adds a row and resets the row's tallies. A name coming back after another
            // would get a second row, which the query's order prevents.
            if (nazwa != biezaca) {
                tabs->setRowCount(r0 + 1);
                biezaca = nazwa;
                const QString c = k ? QStringLiteral("clYellow")
                                    : IBStatystyka->field(QStringLiteral("RODZAJ")).asString() == QLatin1String("2")
                                          ? QStringLiteral("clNavy")
                                          : QStringLiteral("clMaroon");
                ustaw(tabs, r0, 0,
                      QStringLiteral("<p align=\"left\"><font color=\"") + c + QStringLiteral("\">") + komorki_zabiegow::html(nazwa)
                          + QStringLiteral("</font></p>"));
                nw = 0;
                suma = 0;
                wykonawcy.clear();
            }
            // Always the last row, the one of the current name.
            const int r = tabs->rowCount() - 1;
            const fb::Field nazwisko = IBStatystyka->field(QStringLiteral("NAZWISKO"));
            if (nazwisko.isNull()) {
                nw += ile;
            } else {
                const QString n = nazwisko.asString();
                // The |name| key sits in an HTML comment of the header cell, so the lookup matches
                // whole names: |AB| is not found inside |ABC|.
                const QString klucz = QLatin1Char('|') + n + QLatin1Char('|');
                int kol = -1;
                // Performer columns start at 4, after the name, total, performed and not-performed
                // columns. A performer seen in an earlier row reuses its column.
                for (int c = 4; c < tabs->columnCount(); ++c)
                    if (tekst(tabs, 0, c).contains(klucz)) {
                        kol = c;
                        break;
                    }
                // A new performer gets an appended column, 120 px wide until the resize below.
                if (kol < 0) {
                    kol = tabs->columnCount();
                    tabs->setColumnCount(kol + 1);
                    ustaw(tabs, 0, kol,
                          QStringLiteral("<p align=\"center\"><font color=\"") + h + QStringLiteral("\">") + komorki_zabiegow::html(n)
                              + QStringLiteral(" </font><!--") + klucz + QStringLiteral("--></p>"));
                    tabs->setColumnWidth(kol, 120);
                }
                // When both kinds give the same name for one row, their counts add up in this
                // cell.
                wykonawcy[kol] += ile;
                ustaw(tabs, r, kol, QStringLiteral("<p align=\"right\">") + QString::number(wykonawcy[kol]) + QStringLiteral(" </p>"));
            }
            // For example, one name with 3 records by a performer and 2 with a null performer
            // gives suma 5 and nw 2: total 5 in red, performed 3, not performed 2. The cells are
            // rewritten on every record, so the row ends with its final counts.
            suma += ile;
            const QString rk = k ? QStringLiteral("clYellow") : nw != 0 ? QStringLiteral("clRed") : QStringLiteral("clGreen");
            ustaw(tabs, r, 1,
                  QStringLiteral("<p align=\"right\"><font color=\"") + rk + QStringLiteral("\">") + QString::number(suma)
                      + QStringLiteral(" </font></p>"));
            ustaw(tabs, r, 2,
                  QStringLiteral("<p align=\"right\"><font color=\"clGreen\">") + liczba(suma - nw) + QStringLiteral(" </font></p>"));
            ustaw(tabs, r, 3, QStringLiteral("<p align=\"right\"><font color=\"clRed\">") + liczba(nw) + QStringLiteral(" </font></p>"));
        }
        // The header row becomes fixed only when a data row was added.
        if (tabs->rowCount() > 1)
            tabs->setProperty("FixedRows", 1);
        tabs->setProperty("FixedCols", 1);
        tabs->resizeColumnsToContents();
        // Adds 4 px of margin beyond each column's content width.
        for (int c = 0; c < tabs->columnCount(); ++c)
            tabs->setColumnWidth(c, tabs->columnWidth(c) + 4);
        m_ekran.UstawKolory();
    } catch (const std::exception& e) {
        zapisz_log(QStringLiteral("Tp_info.PokazStatystyke: ") + QString::fromUtf8(e.what()));
    }
    tabs->setUpdatesEnabled(true);
    // Closed after every run, whether it succeeded or failed.
    IBStatystyka->close();
}

// Paints the backgrounds of the header row and the first column, black in high contrast and white
// otherwise. Cells without an item get an empty one so they can take the colour.
void KolorujNaglowkiStatystyki(QTableWidget* tabs, bool wysoki_kontrast)
{
    const QBrush kolor(wysoki_kontrast ? Qt::black : Qt::white);
    auto tlo = [&](int r, int c) {
        QTableWidgetItem* it = tabs->item(r, c);
        if (!it) {
            it = new QTableWidgetItem;
            tabs->setItem(r, c, it);
        }
        it->setBackground(kolor);
    };
    for (int c = 0; c < tabs->columnCount(); ++c)
        tlo(0, c);
    for (int r = 0; r < tabs->rowCount(); ++r)
        tlo(r, 0);
}
