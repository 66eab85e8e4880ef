// An entry being changed or deleted while a maintenance dialog is opened from the menu: the
// user presses Edit (and types a new amount) or Delete, opens the account or category dialog,
// changes something there and closes it, then presses Input. The dialog's refresh lists the
// first account again; what the user was doing must not end in silence. A dialog that changed
// nothing the form showed lets the write through; one that changed what it showed says so,
// and nothing is written.

#include "ReliabilityFixture.h"

#include "LedgerInvariants.h"

#include "app/mdlGlobal.h"
#include "ledger/DateListBox.h"
#include "ledger/wndKakeibo.h"
#include "maintenance/dlgHimoku.h"
#include "maintenance/dlgSisan.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"
#include "platform/RadioButton.h"
#include "platform/ScriptedUi.h"
#include "platform/Ui.h"
#include "support/ListRows.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace {

const QString kChanged = QStringLiteral("選択されたデータは既に変更または削除されています。");

constexpr int32_t kGenkin = 1;   // the first account, which the dialog's refresh selects
constexpr int32_t kYokin = 2;    // 預金, where the entry is booked
constexpr int32_t kShokuzai = 2; // 食費/食材, the entry's sub-item
constexpr int32_t kAlcohol = 3;  // 食費/アルコール

// The account dialog's rename of an account.
void renameAccount(QWidget *dialog, int32_t id, const QString &name)
{
    auto *d = qobject_cast<dlgSisan *>(dialog);
    ASSERT_TRUE(d);
    d->lsbSisan_CellClick(rowHolding(*child<ListBox>(*d, "lsbSisan"), 0, id), 0);
    press(*d, "pbtSisanHensyuu");
    child<QLineEdit>(*d, "tfdSisankoumokuNamae")->setText(name);
    press(*d, "pbtSisanKoumokuKanryou");
}

// The account dialog's add of an account.
void addAccount(QWidget *dialog)
{
    press(*dialog, "pbtSisanTuika");
    child<QLineEdit>(*dialog, "tfdSisankoumokuNamae")->setText(QStringLiteral("財布"));
    child<QLineEdit>(*dialog, "tfdSisankoumokuSyokikingaku")->setText(QStringLiteral("1500"));
    press(*dialog, "pbtSisanKoumokuKanryou");
}

// The category dialog's merge of a sub-item into another, confirmed.
void mergeSubItem(QWidget *dialog, int32_t source, const QString &target)
{
    auto *d = qobject_cast<dlgHimoku *>(dialog);
    ASSERT_TRUE(d);
    d->lsbHimoku_CellClick(categoryRow(*d, source), 0);
    press(*d, "pbtUtiwakeTougou");
    auto *targets = child<PopupMenu>(*d, "ppmUtiwakeTougouSaki");
    targets->setListIndex(targets->findText(target));
    static_cast<ScriptedUi &>(Ui::instance()).confirmAnswers.push_back(true);
    press(*d, "pbtKoumokuKanryou");
}

// The category dialog's rename of a sub-item, by its whole name.
void renameSubItem(QWidget *dialog, int32_t id, const QString &name)
{
    auto *d = qobject_cast<dlgHimoku *>(dialog);
    ASSERT_TRUE(d);
    d->lsbHimoku_CellClick(categoryRow(*d, id), 0);
    press(*d, "pbtKoumokuHensyuu");
    child<QLineEdit>(*d, "tfdUtiwakeNamae")->setText(name);
    press(*d, "pbtKoumokuKanryou");
}

struct DialogCase
{
    const char *what;
    bool categories; // the category dialog, or the account dialog
    std::function<void(QWidget *)> change;
    bool edit;     // Edit with a new amount, or Delete
    bool transfer; // on the source row of a transfer pair, or on an expense
    // Written; refused when the dialog closes (what the form showed is gone or shown otherwise
    // now); or refused by Input's check (the entry changed under what the form shows).
    enum Outcome
    {
        Written,
        SaidOnClosing,
        SaidOnInput
    } outcome;
    // The sub-item the edit moves the entry to, chosen before the dialog; none keeps its own.
    const char *moveTo = nullptr;
};

void PrintTo(const DialogCase &c, std::ostream *os)
{
    *os << c.what;
}

class EditThroughDialogTest : public ReliabilityFixture, public ::testing::WithParamInterface<DialogCase>
{
protected:
    void SetUp() override
    {
        ReliabilityFixture::SetUp();
        showNewLedgerOnADate(QString::fromLatin1(kFile));
        m_w->lsbSisan()->setListIndex(rowHolding(*m_w->lsbSisan(), 0, kYokin));
        enterNew(m_w->rbtSisyutu(), QStringLiteral("食費/食材"), QStringLiteral("300"),
                 QStringLiteral("lunch"));
        m_expense = lastId();
        // From 預金 to 現金: the popup shows 現金 with the source row.
        enterNew(m_w->rbtIdou(), QStringLiteral("現金"), QStringLiteral("1000"), QStringLiteral("t"));
        m_destination = lastId();
        m_source = m_destination - 1;
        ASSERT_TRUE(m_ui->messages.isEmpty()) << lines(m_ui->messages);
    }

    int32_t lastId() { return static_cast<int32_t>(scalar(QStringLiteral("SELECT max(Id) FROM Items"))); }

    // The dialog opened from the menu, changed and closed.
    void runDialog(bool categories, const std::function<void(QWidget *)> &change)
    {
        QTimer::singleShot(0, [change] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            change(dialog);
            press(*dialog, "pbtClose");
        });
        if (categories) {
            m_w->_HimokuKoumokuKanri_Action();
        } else {
            m_w->_SisanKoumokuKanri_Action();
        }
    }

    qint64 count(const QString &where)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM Items WHERE ") + where);
    }

    static constexpr const char *kFile = "dialog.sqlf";
    int32_t m_expense = 0;
    int32_t m_source = 0;
    int32_t m_destination = 0;
};

TEST_P(EditThroughDialogTest, WritesWhatStillStandsAsShownAndSaysWhatDoesNot)
{
    const DialogCase &c = GetParam();
    m_w->lsbItem()->setListIndex(rowHolding(*m_w->lsbItem(), 0, c.transfer ? m_source : m_expense));
    if (c.edit) {
        m_w->pbtHensyuu()->click();
        if (c.moveTo) {
            m_w->ppmHimoku()->setListIndex(m_w->ppmHimoku()->findText(QString::fromUtf8(c.moveTo)));
        }
        m_w->tfdKingaku()->setText(QStringLiteral("350"));
        m_w->tfdBikou()->setText(QStringLiteral("dinner"));
    } else {
        m_w->pbtSakujyo()->click();
    }
    runDialog(c.categories, c.change);
    const QString afterDialog = dumpLedger(path(QString::fromLatin1(kFile)));
    EXPECT_EQ(m_ui->messages.isEmpty(), c.outcome != DialogCase::SaidOnClosing) << lines(m_ui->messages);
    m_ui->confirmAnswers.push_back(true);
    m_w->pbtNyuryoku()->click();

    if (c.outcome != DialogCase::Written) {
        ASSERT_FALSE(m_ui->messages.isEmpty()) << "the dialog's change is said";
        EXPECT_EQ(m_ui->messages.first(), kChanged) << lines(m_ui->messages);
        EXPECT_EQ(dumpLedger(path(QString::fromLatin1(kFile))), afterDialog) << "nothing written";
        EXPECT_EQ(m_w->pbtNyuryoku()->text(), QStringLiteral("入力"));
    } else {
        EXPECT_TRUE(m_ui->messages.isEmpty()) << lines(m_ui->messages);
        // The write went to the entry's own account, which the window shows again.
        EXPECT_EQ(gSisanCode.SisanId, kYokin);
        // Balances agreeing with the entries: expectSound below.
        if (c.transfer) {
            const QString pair = QStringLiteral("Id IN (%1, %2)").arg(m_source).arg(m_destination);
            EXPECT_EQ(count(pair), c.edit ? 2 : 0);
            if (c.edit) {
                EXPECT_EQ(count(pair + QStringLiteral(" AND Bikou = 'dinner' AND 350 IN (Syukkin, Nyuukin)")),
                          2);
            }
        } else if (c.edit) {
            EXPECT_EQ(count(QStringLiteral("Id = %1 AND Syukkin = 350 AND Bikou = 'dinner' AND HimokuNo = %2 "
                                           "AND SisanNo = %3")
                                .arg(m_expense)
                                .arg(kShokuzai)
                                .arg(kYokin)),
                      1);
        } else {
            EXPECT_EQ(count(QStringLiteral("Id = %1").arg(m_expense)), 0);
        }
    }
    expectSound(QString::fromLatin1(kFile));
}

const auto otherAccountRenamed = [](QWidget *d) { renameAccount(d, kGenkin, QStringLiteral("財布")); };
const auto entrysAccountRenamed = [](QWidget *d) { renameAccount(d, kYokin, QStringLiteral("普通預金")); };
const auto otherSubItemRenamed = [](QWidget *d) { renameSubItem(d, kAlcohol, QStringLiteral("食費/酒")); };
const auto entrysSubItemRenamed = [](QWidget *d) {
    renameSubItem(d, kShokuzai, QStringLiteral("食費/野菜"));
};
const auto entrysSubItemMerged = [](QWidget *d) {
    mergeSubItem(d, kShokuzai, QStringLiteral("食費/アルコール"));
};

INSTANTIATE_TEST_SUITE_P(
    BothDialogsEditAndDelete, EditThroughDialogTest,
    ::testing::Values(
        DialogCase{"EditAccountsUnrelatedChange", false, otherAccountRenamed, true, false,
                   DialogCase::Written},
        DialogCase{"EditAccountsEntrysAccountRenamed", false, entrysAccountRenamed, true, false,
                   DialogCase::SaidOnClosing},
        DialogCase{"DeleteAccountsUnrelatedChange", false, otherAccountRenamed, false, false,
                   DialogCase::Written},
        DialogCase{"DeleteAccountsEntrysAccountRenamed", false, entrysAccountRenamed, false, false,
                   DialogCase::SaidOnClosing},
        DialogCase{"EditCategoriesUnrelatedChange", true, otherSubItemRenamed, true, false,
                   DialogCase::Written},
        DialogCase{"EditCategoriesEntrysSubItemRenamed", true, entrysSubItemRenamed, true, false,
                   DialogCase::SaidOnClosing},
        DialogCase{"DeleteCategoriesUnrelatedChange", true, otherSubItemRenamed, false, false,
                   DialogCase::Written},
        DialogCase{"DeleteCategoriesEntrysSubItemRenamed", true, entrysSubItemRenamed, false, false,
                   DialogCase::SaidOnClosing},
        DialogCase{"EditPairAccountsAccountAdded", false, addAccount, true, true, DialogCase::Written},
        DialogCase{"EditPairAccountsPartnerRenamed", false, otherAccountRenamed, true, true,
                   DialogCase::SaidOnClosing},
        DialogCase{"DeletePairAccountsAccountAdded", false, addAccount, false, true, DialogCase::Written},
        DialogCase{"DeletePairAccountsPartnerRenamed", false, otherAccountRenamed, false, true,
                   DialogCase::SaidOnClosing},
        // The entry itself changed under the sub-item it is moved to: refused by the write's
        // check of what was shown.
        DialogCase{"EditCategoriesEntryMergedIntoItsNewSubItem", true, entrysSubItemMerged, true, false,
                   DialogCase::SaidOnInput, "食費/アルコール"}),
    [](const ::testing::TestParamInfo<DialogCase> &info) { return std::string(info.param.what); });

} // namespace
