#include "fb/database.h"
#include "fb/dataset.h"
#include "fb/error.h"
#include "fb/statement.h"
#include "support/fixtures.h"
#include "support/opisy_stacji.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Station descriptions: MAC is the NOT NULL key, OPIS a varchar(50).
class DatasetEditTest : public OpisyStacjiTest {
protected:
    void SetUp() override
    {
        przygotuj({{"A", "Pierwszy"}, {"B", "Drugi"}, {"C", ""}});
        ds->addCalculatedField(QStringLiteral("ETYKIETA"), [](const fb::Dataset& d, int rec) {
            return QVariant(d.fieldAt(rec, "MAC").asString() + ":" + d.fieldAt(rec, "OPIS").asString());
        });
    }

    QStringList buffer() const
    {
        QStringList rows;
        for (int r = 0; r < ds->recordCount(); ++r)
            rows << ds->text(r, 0) + "=" + (ds->isNull(r, 1) ? QStringLiteral("-") : ds->text(r, 1));
        return rows;
    }

};

TEST_F(DatasetEditTest, EditPostWritesTheRowAndKeepsTheBuffer)
{
    ds->open();
    QSignalSpy states(ds.get(), &fb::Dataset::stateChanged);
    QSignalSpy changes(ds.get(), &fb::Dataset::dataChanged);
    EXPECT_TRUE(ds->canModify());
    ds->setRecNo(1);
    ds->edit();
    EXPECT_EQ(ds->state(), fb::Dataset::Edit);
    ds->setFieldValue("OPIS", QStringLiteral("Gabinet – zmiana"));
    // The edit shows at once, calculated fields included; the old value stays at hand.
    EXPECT_EQ(ds->field("OPIS").asString(), QStringLiteral("Gabinet – zmiana"));
    EXPECT_EQ(ds->field("ETYKIETA").asString(), QStringLiteral("B:Gabinet – zmiana"));
    EXPECT_EQ(ds->oldValue("OPIS").toString(), QStringLiteral("Drugi"));
    EXPECT_EQ(table()[1], QStringLiteral("B=Drugi"));
    ds->post();
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(table(), (QStringList{"A=Pierwszy", "B=Gabinet – zmiana", "C=-"}));
    EXPECT_EQ(buffer(), table());
    EXPECT_EQ(ds->field("ETYKIETA").asString(), QStringLiteral("B:Gabinet – zmiana"));
    EXPECT_EQ(states.count(), 2);
    EXPECT_FALSE(changes.isEmpty());

    // The key itself may change: the statement finds the row by its old value.
    ds->edit();
    ds->field("MAC").setValue(QStringLiteral("BB"));
    ds->field("OPIS").setValue(QVariant());
    ds->post();
    EXPECT_EQ(table(), (QStringList{"A=Pierwszy", "BB=-", "C=-"}));
    EXPECT_EQ(buffer(), table());
    // A second edit of the same record sees the posted values as old ones.
    ds->edit();
    EXPECT_EQ(ds->oldValue("MAC").toString(), QStringLiteral("BB"));
    ds->cancel();
}

TEST_F(DatasetEditTest, CancelRestoresAndMovingPosts)
{
    ds->open();
    ds->edit();
    ds->setFieldValue("OPIS", QStringLiteral("porzucone"));
    ds->cancel();
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(ds->field("OPIS").asString(), QStringLiteral("Pierwszy"));
    EXPECT_EQ(table()[0], QStringLiteral("A=Pierwszy"));

    // Moving to another record posts the edit first.
    ds->edit();
    ds->setFieldValue("OPIS", QStringLiteral("po ruchu"));
    ds->next();
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_EQ(table()[0], QStringLiteral("A=po ruchu"));
    // Reopening reads the database again: the same values.
    ds->refresh();
    EXPECT_EQ(buffer(), table());
}

TEST_F(DatasetEditTest, InsertAppendAndDelete)
{
    ds->open();
    ds->setRecNo(1);
    const fb::Dataset::Bookmark onC = [&] { ds->setRecNo(2); return ds->bookmark(); }();
    ds->setRecNo(1);
    ds->insert(); // at the cursor, before B
    EXPECT_EQ(ds->state(), fb::Dataset::Insert);
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_TRUE(ds->field("OPIS").isNull());
    ds->setFieldValue("MAC", QStringLiteral("AB"));
    ds->setFieldValue("OPIS", QStringLiteral("Nowy"));
    ds->post();
    EXPECT_EQ(table(), (QStringList{"A=Pierwszy", "AB=Nowy", "B=Drugi", "C=-"}));
    EXPECT_EQ(buffer(), table());
    // A bookmark taken before the insert still finds its record.
    ASSERT_TRUE(ds->gotoBookmark(onC));
    EXPECT_EQ(ds->field("MAC").asString(), QStringLiteral("C"));

    ds->append();
    EXPECT_EQ(ds->recNo(), 4);
    ds->setFieldValue("MAC", QStringLiteral("Z"));
    ds->cancel(); // a cancelled insert leaves no record behind
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);

    ds->setRecNo(0);
    ds->deleteRecord();
    EXPECT_EQ(table(), (QStringList{"AB=Nowy", "B=Drugi", "C=-"}));
    EXPECT_EQ(buffer(), table());
    EXPECT_EQ(ds->field("MAC").asString(), QStringLiteral("AB"));
    while (!ds->isEmpty())
        ds->deleteRecord();
    EXPECT_TRUE(table().isEmpty());
    EXPECT_TRUE(ds->eof());
    // Editing an empty dataset inserts.
    ds->edit();
    EXPECT_EQ(ds->state(), fb::Dataset::Insert);
    ds->setFieldValue("MAC", QStringLiteral("X"));
    ds->post();
    EXPECT_EQ(table(), QStringList{"X=-"});
}

// A failing statement changes nothing: not the table, not the buffered record.
TEST_F(DatasetEditTest, FailedPostKeepsOldValues)
{
    struct Case {
        const char* what;
        bool insert;
        const char* field;
        QVariant value;
    };
    const Case cases[] = {
        {"too long text", false, "OPIS", QString(51, QLatin1Char('x'))},
        {"NULL key", false, "MAC", QVariant()},
        {"duplicate key", false, "MAC", QStringLiteral("B")},
        {"insert without key", true, "OPIS", QStringLiteral("bez klucza")},
    };
    ds->open();
    const QStringList before = table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ds->first();
        if (c.insert)
            ds->insert();
        else
            ds->edit();
        const fb::Dataset::State st = ds->state();
        ds->setFieldValue(c.field, c.value);
        EXPECT_THROW(ds->post(), fb::Error);
        EXPECT_EQ(ds->state(), st); // still editable: correct or cancel
        EXPECT_THROW(ds->next(), fb::Error); // cannot leave a record that does not post
        EXPECT_EQ(ds->recNo(), 0);
        EXPECT_EQ(table(), before);
        ds->cancel();
        EXPECT_EQ(buffer(), before);
    }
    // After a failure the corrected value posts.
    ds->edit();
    ds->setFieldValue("OPIS", QString(51, QLatin1Char('x')));
    EXPECT_THROW(ds->post(), fb::Error);
    ds->setFieldValue("OPIS", QString(50, QLatin1Char('x')));
    ds->post();
    EXPECT_EQ(table()[0], QStringLiteral("A=") + QString(50, QLatin1Char('x')));
}

TEST_F(DatasetEditTest, RefusedCallsAndTypedValues)
{
    // Before opening and without statements nothing can be edited.
    EXPECT_FALSE(ds->canModify());
    EXPECT_THROW(ds->edit(), fb::Error);
    fb::Dataset ro(tr.get());
    ro.setSql(QStringLiteral("select MAC from KOMPUTERY_OPIS"));
    ro.open();
    EXPECT_FALSE(ro.canModify());
    EXPECT_THROW(ro.edit(), fb::Error);
    EXPECT_THROW(ro.insert(), fb::Error);
    EXPECT_THROW(ro.deleteRecord(), fb::Error);
    EXPECT_EQ(ro.state(), fb::Dataset::Browse);
    EXPECT_EQ(ro.recordCount(), 3);

    ds->open();
    EXPECT_THROW(ds->setFieldValue("OPIS", QStringLiteral("x")), fb::Error); // not editing
    ds->edit();
    EXPECT_THROW(ds->setFieldValue("ETYKIETA", QStringLiteral("x")), fb::Error); // calculated
    EXPECT_THROW(ds->setFieldValue("NIE_MA", QStringLiteral("x")), fb::Error);
    ds->post(); // nothing changed: the same row written back
    EXPECT_EQ(buffer(), table());

    // Text is converted to the field's type; text that is no such value is refused.
    fb::Dataset typed(tr.get());
    typed.setSql(QStringLiteral("select ID, NAZWA, DATA_OD from RDB$DATABASE "
                                "cross join (select 1 as ID, cast('a' as varchar(5)) as NAZWA, "
                                "cast('2026-01-02' as date) as DATA_OD from RDB$DATABASE) t"));
    typed.setModifySql(QStringLiteral("update KOMPUTERY_OPIS set OPIS = OPIS where 1 = 0"));
    typed.open();
    typed.edit();
    typed.setFieldValue("ID", QStringLiteral(" 42 "));
    EXPECT_EQ(typed.value("ID").toLongLong(), 42);
    typed.setFieldValue("DATA_OD", QStringLiteral("2026-03-04"));
    EXPECT_EQ(typed.field("DATA_OD").asDate(), QDate(2026, 3, 4));
    typed.setFieldValue("ID", QString());
    EXPECT_TRUE(typed.field("ID").isNull());
    for (const char* bad : {"12a", "1e999999", "dwa"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(typed.setFieldValue("ID", QString::fromUtf8(bad)), fb::Error);
    }
    EXPECT_THROW(typed.setFieldValue("DATA_OD", QStringLiteral("2026-13-40")), fb::Error);
    EXPECT_EQ(typed.fieldType(0), fb::Dataset::FieldType::Integer);
    EXPECT_EQ(typed.fieldType(1), fb::Dataset::FieldType::String);
    EXPECT_EQ(typed.fieldType(2), fb::Dataset::FieldType::Date);
    typed.cancel();
    EXPECT_EQ(typed.field("ID").asInteger(), 1);

    // Closing drops a pending edit.
    ds->edit();
    ds->setFieldValue("OPIS", QStringLiteral("zamknięte"));
    ds->close();
    EXPECT_EQ(ds->state(), fb::Dataset::Browse);
    ds->open();
    EXPECT_EQ(ds->field("OPIS").asString(), QStringLiteral("Pierwszy"));
}

} // namespace
