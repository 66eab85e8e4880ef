// Ledgers written by other tools: numbers stored as text digits, empty texts where a number
// is missing, tables without column types, tables made the way the sqlite3 shell's import
// makes them (every column TEXT). The lists read them as numbers; a write compares what was
// shown the same way, so where nothing changed nothing is refused.

#include "app/LedgerStore.h"
#include "app/mdlGlobal.h"
#include "ledger/DateListBox.h"
#include "ledger/wndKakeibo.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"
#include "platform/RadioButton.h"

#include "LedgerText.h"
#include "MainWindowFixture.h"
#include "support/ListRows.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// One ledger layout a foreign tool may leave: a name for the case and the SQL run after seeding to
// reshape the tables.
struct ForeignShape
{
    // Also becomes the generated test name through the instantiation lambda, so it may hold only
    // letters, digits and underscores.
    const char *what;
    QStringList statements;
};

// gtest calls PrintTo when it reports a failing parameter; without it the struct would be printed
// as raw bytes.
void PrintTo(const ForeignShape &shape, std::ostream *os)
{
    *os << shape.what;
}

// The seeded rows again in a table of the given columns, the values as the select gives them.
QStringList rebuilt(const char *table, const char *columns, const char *select)
{
    // The copy must run before the drop, and the rename last, once the original name is free. With
    // "*" the values pass unchanged, and the new columns' declared types (TEXT affinity, for
    // instance) decide how SQLite stores them.
    return {QStringLiteral("CREATE TABLE Rebuilt (%1)").arg(QLatin1String(columns)),
            QStringLiteral("INSERT INTO Rebuilt SELECT %1 FROM %2")
                .arg(QLatin1String(select), QLatin1String(table)),
            QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)),
            QStringLiteral("ALTER TABLE Rebuilt RENAME TO %1").arg(QLatin1String(table))};
}

// Every shape reshapes the same six seeded entries. The first turns NULL amounts and categories
// into '' and the counts into text but keeps SisanNo numeric, and empties account 2's opening
// amount. The second also turns SisanNo into text, while CAST(NULL AS TEXT) leaves NULLs as they
// are. The last keeps Items.Id as INTEGER PRIMARY KEY, so ids stay integers and new entries still
// get fresh ids above 6.
const ForeignShape kShapes[] = {
    {"EntriesHoldTextDigitsAndEmptyTexts",
     rebuilt(
         "Items",
         "Id INTEGER PRIMARY KEY, Hizuke, Nen, Tuki, Hi, SisanNo, SyubetuNo, HimokuNo, IdouSisanNo, IdouId, "
         "Nyuukin, Syukkin, Bikou",
         "Id, Hizuke, CAST(Nen AS TEXT), CAST(Tuki AS TEXT), CAST(Hi AS TEXT), SisanNo, CAST(SyubetuNo AS "
         "TEXT), "
         "IFNULL(CAST(HimokuNo AS TEXT), ''), IFNULL(CAST(IdouSisanNo AS TEXT), ''), CAST(IdouId AS TEXT), "
         "IFNULL(CAST(Nyuukin AS TEXT), ''), IFNULL(CAST(Syukkin AS TEXT), ''), Bikou") +
         QStringList{QStringLiteral("UPDATE Sisan SET SyokiKingaku = '' WHERE Id = 2")}},
    // The account too: the list, the balance rule and the deletes find the entry by it alike.
    {"EveryNumberOfTheEntriesHeldAsText",
     rebuilt(
         "Items",
         "Id INTEGER PRIMARY KEY, Hizuke, Nen, Tuki, Hi, SisanNo, SyubetuNo, HimokuNo, IdouSisanNo, IdouId, "
         "Nyuukin, Syukkin, Bikou",
         "Id, Hizuke, CAST(Nen AS TEXT), CAST(Tuki AS TEXT), CAST(Hi AS TEXT), CAST(SisanNo AS TEXT), "
         "CAST(SyubetuNo AS TEXT), CAST(HimokuNo AS TEXT), CAST(IdouSisanNo AS TEXT), CAST(IdouId AS TEXT), "
         "CAST(Nyuukin AS TEXT), CAST(Syukkin AS TEXT), Bikou")},
    {"HimokuWithoutColumnTypes",
     rebuilt("Himoku", "Id, SyubetuNo, Namae, Hno, Ucount",
             "Id, CAST(SyubetuNo AS TEXT), Namae, CAST(Hno AS TEXT), CASE WHEN Ucount = 0 THEN '' ELSE "
             "CAST(Ucount AS TEXT) END")},
    {"TablesMadeAsTheShellImportsThem",
     rebuilt("Sisan", "Id TEXT, Namae TEXT, SyokiKingaku TEXT, Zankin TEXT", "*") +
         rebuilt("Himoku", "Id TEXT, SyubetuNo TEXT, Namae TEXT, Hno TEXT, Ucount TEXT", "*") +
         rebuilt("Items",
                 "Id INTEGER PRIMARY KEY, Hizuke TEXT, Nen TEXT, Tuki TEXT, Hi TEXT, SisanNo TEXT, SyubetuNo "
                 "TEXT, "
                 "HimokuNo TEXT, IdouSisanNo TEXT, IdouId TEXT, Nyuukin TEXT, Syukkin TEXT, Bikou TEXT",
                 "*")},
};

class ForeignLedgerTest : public MainWindowFixture, public ::testing::WithParamInterface<ForeignShape>
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The file is created first; the shape's statements then reshape its Items, Sisan and
        // Himoku tables.
        createLedger(QStringLiteral("foreign.sqlf"));
        // An expense and a pair 現金 → 預金 in 現金, an income and a pair 預金 → 現金 in 預金.
        for (const char *row : {
                 "1, '2024-03-01', 2024, 3, 1, 1, 1, 2, NULL, -1, NULL, 300, 'e'",
                 "2, '2024-03-02', 2024, 3, 2, 1, 3, NULL, 2, 3, NULL, 1000, 't'",
                 "3, '2024-03-02', 2024, 3, 2, 2, 4, NULL, 1, 2, 1000, NULL, 't'",
                 "4, '2024-03-03', 2024, 3, 3, 2, 2, 77, NULL, -1, 500, NULL, 'i'",
                 "5, '2024-03-04', 2024, 3, 4, 2, 3, NULL, 1, 6, NULL, 40, 'u'",
                 "6, '2024-03-04', 2024, 3, 4, 1, 4, NULL, 2, 5, 40, NULL, 'u'",
             }) {
            // Seeded before the reshape, so each shape's select converts these very values.
            exec(QStringLiteral("INSERT INTO Items VALUES (%1)").arg(QLatin1String(row)));
        }
        // Run in list order: each rebuilt() block must finish its rename before the next statement
        // refers to the table by its name.
        for (const QString &statement : GetParam().statements) {
            exec(statement);
        }
        // Balances are recomputed after the reshape so every account starts consistent. In SQLite
        // arithmetic '' counts as 0, so account 2's emptied opening amount still gives a balance.
        exec(QStringLiteral("UPDATE Sisan SET Zankin = SyokiKingaku + (SELECT COALESCE(SUM(Nyuukin), 0) - "
                            "COALESCE(SUM(Syukkin), 0) FROM Items WHERE SisanNo = Sisan.Id)"));
        // Reading the reshaped lookup tables must report nothing, or the remaining steps would
        // test a half-loaded window.
        loadLookupTables(QString());
        ASSERT_TRUE(m_ui->messages.isEmpty()) << messages();
        m_w = wndKakeibo::instance();
        m_w->grbKakeibo2()->setEnabled(true);
        // 2024-03-05 falls after the last seeded date, 2024-03-04.
        m_w->DateListBox1()->TheDate().setYMD(2024, 3, 5);
    }

    // Joined for the failure output of the message assertions.
    std::string messages() const { return m_ui->messages.join(QLatin1Char('\n')).toStdString(); }

    void showAccount(int32_t id) { m_w->lsbSisan()->setListIndex(rowHolding(*m_w->lsbSisan(), 0, id)); }

    // Selects the entry's row, clicks the edit or delete button, optionally types the amount, then
    // submits. One yes is queued for a confirmation the submit may ask, and the queue is cleared
    // so a leftover answer cannot reach a later prompt. A failed ASSERT returns from this helper
    // only, and the test then goes on.
    void press(QPushButton *button, int32_t entry, const QString &amount = QString())
    {
        // The row is found by the entry Id held in column 0.
        const int row = rowHolding(*m_w->lsbItem(), 0, entry);
        ASSERT_GE(row, 0) << "entry " << entry << " is not listed";
        m_w->lsbItem()->setListIndex(row);
        button->click();
        // A delete passes no amount and leaves the field as the button filled it.
        if (!amount.isEmpty()) {
            m_w->tfdKingaku()->setText(amount);
        }
        m_ui->confirmAnswers.push_back(true);
        m_w->pbtNyuryoku()->click();
        m_ui->confirmAnswers.clear();
    }

    // Starts a new entry of the given kind and picks the popup row by its text; no confirmation
    // answer is queued.
    void enter(RadioButton *kind, const QString &choice, const QString &amount)
    {
        m_w->pbtSinki()->click();
        kind->click();
        m_w->ppmHimoku()->setListIndex(m_w->ppmHimoku()->findText(choice));
        // Stops the helper when the popup does not list the choice, instead of writing with no row
        // chosen.
        ASSERT_GE(m_w->ppmHimoku()->listIndex(), 0) << choice.toStdString();
        m_w->tfdKingaku()->setText(amount);
        m_w->pbtNyuryoku()->click();
    }

    // Returns both amounts as queryText joins them: field 0 is Nyuukin and field 1 is Syukkin,
    // hence the section calls below.
    QString amounts(int32_t id)
    {
        return queryText(QStringLiteral("SELECT Nyuukin, Syukkin FROM Items WHERE Id = ") +
                         QString::number(id));
    }

    wndKakeibo *m_w = nullptr;
};

// Walks through every kind of write: an expense edit, a pair edit from its destination row, a pair
// delete, three new entries and a delete in the other account, then checks the balances.
TEST_P(ForeignLedgerTest, EveryEntryWriteActsWhereNothingChanged)
{
    showAccount(1);
    // Entry 1 is an expense, so 350 goes into Syukkin, field 1.
    press(m_w->pbtHensyuu(), 1, QStringLiteral("350"));
    EXPECT_TRUE(m_ui->messages.isEmpty()) << messages();
    EXPECT_EQ(amounts(1).section(QLatin1Char('|'), 1).toInt(), 350);

    // Entry 6 is the receiving row of pair 5/6 in account 1; the new amount must reach Syukkin of
    // 5 and Nyuukin of 6.
    press(m_w->pbtHensyuu(), 6, QStringLiteral("45"));
    EXPECT_TRUE(m_ui->messages.isEmpty()) << messages();
    EXPECT_EQ(amounts(5).section(QLatin1Char('|'), 1).toInt(), 45) << "both rows of the pair";
    EXPECT_EQ(amounts(6).section(QLatin1Char('|'), 0, 0).toInt(), 45);

    // Entry 2 pairs with entry 3 through IdouId, so deleting it must remove both rows.
    press(m_w->pbtSakujyo(), 2);
    EXPECT_TRUE(m_ui->messages.isEmpty()) << messages();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Items WHERE Id IN (2, 3)")), 0)
        << "both rows of the pair";

    enter(m_w->rbtSisyutu(), QStringLiteral("食費/食材"), QStringLiteral("20"));
    enter(m_w->rbtSyunyu(), QStringLiteral("給料/給料"), QStringLiteral("30"));
    enter(m_w->rbtIdou(), QStringLiteral("預金"), QStringLiteral("10"));
    EXPECT_TRUE(m_ui->messages.isEmpty()) << messages();
    // An expense and an income add one row each and a transfer adds two, hence 4.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Items WHERE Id > 6")), 4);

    // Entry 4 is the income with HimokuNo 77 in account 2, so that account must be listed before
    // its row is found.
    showAccount(2);
    press(m_w->pbtSakujyo(), 4);
    EXPECT_TRUE(m_ui->messages.isEmpty()) << messages();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Items WHERE Id = 4")), 0);

    // Casting to INTEGER compares text digits as numbers, so every shape passes only when each
    // stored balance equals its opening amount plus its entries.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Sisan s WHERE CAST(Zankin AS INTEGER) <> "
                                    "CAST(SyokiKingaku AS INTEGER) + (SELECT COALESCE(SUM(Nyuukin), 0) - "
                                    "COALESCE(SUM(Syukkin), 0) FROM Items WHERE SisanNo = s.Id)")),
              0);
    // No write may leave a transaction open after it returns.
    EXPECT_FALSE(KakeiboDB->inTransaction());
}

INSTANTIATE_TEST_SUITE_P(EveryShape, ForeignLedgerTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ForeignShape> &info) {
                             return std::string(info.param.what);
                         });

} // namespace
