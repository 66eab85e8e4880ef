// The sub-item chosen in the entry popup is shown by its whole name, which begins with its
// category's. Another copy of the program may delete it, make a sub-item under another
// category that takes the freed Id, and give it the same whole name: the popup then shows
// exactly what it showed, but a booking to it would land under the other category. The
// booking rests on the category the sub-item stood under when the popup was filled.

#include "ReliabilityFixture.h"

#include "LedgerInvariants.h"
#include "ledger/DateListBox.h"
#include "ledger/wndKakeibo.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"
#include "platform/RadioButton.h"
#include "support/ListRows.h"

#include <QLineEdit>

#include <functional>

namespace {

const QString kChanged = QStringLiteral("選択されたデータは既に変更または削除されています。");
const QString kAlcohol = QStringLiteral("食費/アルコール"); // Id 3, under 食費 (1)

// The other copy's steps: 食費/アルコール deleted, a sub-item made under 水道光熱費 (4) with its
// Id, then renamed to the same whole name; the categories' counts kept right.
const QStringList kRemadeUnderAnotherCategory{
    QStringLiteral("DELETE FROM Himoku WHERE Id = 3"),
    QStringLiteral("UPDATE Himoku SET Ucount = Ucount - 1 WHERE Id = 1"),
    QStringLiteral(
        "INSERT INTO Himoku (Id, SyubetuNo, Namae, Hno, Ucount) VALUES (3, 1, '水道光熱費/下水', 4, 0)"),
    QStringLiteral("UPDATE Himoku SET Ucount = Ucount + 1 WHERE Id = 4"),
    QStringLiteral("UPDATE Himoku SET Namae = '食費/アルコール' WHERE Id = 3")};

// A change elsewhere: another sub-item renamed.
const QStringList kOtherSubItemRenamed{
    QStringLiteral("UPDATE Himoku SET Namae = '水道光熱費/水道' WHERE Id = 5")};

struct CategoryCase
{
    const char *what;
    bool edit; // a changed entry moved to the sub-item, or a new one booked to it
    QStringList other;
    bool refused;
    // The other copy's change made before the popup row is chosen, after the popup was filled.
    bool beforeChoice = false;
};

void PrintTo(const CategoryCase &c, std::ostream *os)
{
    *os << c.what;
}

class SubItemCategoryTest : public ReliabilityFixture, public ::testing::WithParamInterface<CategoryCase>
{
protected:
    void SetUp() override
    {
        ReliabilityFixture::SetUp();
        showNewLedgerOnADate(QString::fromLatin1(kFile));
        enterNew(m_w->rbtSisyutu(), QStringLiteral("食費/食材"), QStringLiteral("300"), QStringLiteral("e"));
        ASSERT_TRUE(m_ui->messages.isEmpty()) << lines(m_ui->messages);
    }

    static constexpr const char *kFile = "category.sqlf";
};

TEST_P(SubItemCategoryTest, ABookingToTheChosenSubItemRestsOnItsCategory)
{
    const CategoryCase &c = GetParam();
    const int32_t entry = static_cast<int32_t>(scalar(QStringLiteral("SELECT max(Id) FROM Items")));
    if (c.edit) {
        m_w->lsbItem()->setListIndex(rowHolding(*m_w->lsbItem(), 0, entry));
        m_w->pbtHensyuu()->click();
    } else {
        m_w->pbtSinki()->click();
        m_w->rbtSisyutu()->click();
    }
    if (c.beforeChoice) {
        writeWithSqlite(path(QString::fromLatin1(kFile)), c.other);
    }
    m_w->ppmHimoku()->setListIndex(m_w->ppmHimoku()->findText(kAlcohol));
    m_w->tfdKingaku()->setText(QStringLiteral("40"));

    if (!c.beforeChoice) {
        writeWithSqlite(path(QString::fromLatin1(kFile)), c.other);
    }
    const QString afterOther = dumpLedger(path(QString::fromLatin1(kFile)));
    m_w->pbtNyuryoku()->click();

    const QString booked = QStringLiteral("SELECT count(*) FROM Items WHERE HimokuNo = 3 AND Syukkin = 40");
    if (c.refused) {
        EXPECT_EQ(m_ui->messages, QStringList{kChanged}) << lines(m_ui->messages);
        EXPECT_EQ(dumpLedger(path(QString::fromLatin1(kFile))), afterOther) << "nothing written";
    } else {
        EXPECT_TRUE(m_ui->messages.isEmpty()) << lines(m_ui->messages);
        EXPECT_EQ(scalar(booked), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Items")), c.edit ? 1 : 2);
    }
    expectSound(QString::fromLatin1(kFile));
}

INSTANTIATE_TEST_SUITE_P(
    NewAndChangedEntries, SubItemCategoryTest,
    ::testing::Values(CategoryCase{"NewUnderAnotherCategory", false, kRemadeUnderAnotherCategory, true},
                      CategoryCase{"NewNothingChanged", false, {}, false},
                      CategoryCase{"NewOtherSubItemRenamed", false, kOtherSubItemRenamed, false},
                      CategoryCase{"EditUnderAnotherCategory", true, kRemadeUnderAnotherCategory, true},
                      CategoryCase{"EditNothingChanged", true, {}, false},
                      CategoryCase{"EditOtherSubItemRenamed", true, kOtherSubItemRenamed, false},
                      CategoryCase{"NewUnderAnotherCategoryBeforeTheChoice", false,
                                   kRemadeUnderAnotherCategory, true, true},
                      CategoryCase{"EditUnderAnotherCategoryBeforeTheChoice", true,
                                   kRemadeUnderAnotherCategory, true, true}),
    [](const ::testing::TestParamInfo<CategoryCase> &info) { return std::string(info.param.what); });

} // namespace
