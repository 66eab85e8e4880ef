/*
 * Tests the main menu commands, found in MainMenuBar by object name, as they drive the main window
 * wndKakeibo and the report window wndPrev. Both windows are single instances that outlive a test,
 * so the fixture deletes any that exist before and after each test, and installs
 * wndKakeibo::enableBookkeeping as the main-window enabler for the test's duration. Modal dialogs
 * run their own event loop inside the triggering call, so whenModal queues the dialog script
 * beforehand. The m_ui record from the base fixture collects messages, file-dialog titles and
 * page-setup counts and supplies queued answers. itemsReadsDuring counts reads of Items, and
 * windowState snapshots what the window shows so two runs can be compared.
 */
#include "WindowState.h"
#include "app/MainMenuBar.h"
#include "app/MainWindowPort.h"
#include "app/mdlGlobal.h"
#include "ledger/wndKakeibo.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"
#include "platform/RadioButton.h"
#include "reports/PageModel.h"
#include "reports/wndPrev.h"
#include "support/LedgerTestFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

class MenuCommandsTest : public LedgerTestFixture
{
protected:
    // Windows left over from an earlier test are deleted before the enabler is installed.
    void SetUp() override
    {
        LedgerTestFixture::SetUp();
        closeWindows();
        setMainWindowEnabler(&wndKakeibo::enableBookkeeping);
    }

    void TearDown() override
    {
        // Windows go first, while the enabler is still installed, then the base fixture's teardown
        // runs.
        closeWindows();
        setMainWindowEnabler(nullptr);
        LedgerTestFixture::TearDown();
    }

    static void closeWindows()
    {
        // The report window is deleted before the main window.
        if (wndPrev::exists()) {
            delete wndPrev::instance();
        }
        if (wndKakeibo::exists()) {
            delete wndKakeibo::instance();
        }
    }

    // A seeded ledger remembered as the default, opened the way the program starts.
    wndKakeibo *startWithLedger()
    {
        // Dropping the fixture's connection makes the open command reopen by the remembered name,
        // as the program does at start.
        createLedger(QStringLiteral("Quorvela.sqlf"));
        gDBfileName = QStringLiteral("Quorvela.sqlf");
        KakeiboDB.reset();
        wndKakeibo *w = wndKakeibo::instance();
        w->_mnuDBOpen_Action();
        return w;
    }

    static void trigger(const char *item)
    {
        MainMenuBar::instance().findItem(QString::fromLatin1(item))->trigger();
    }

    // Runs the action on the modal window once it is up (a modal window runs its own loop).
    static void whenModal(std::function<void(QWidget *)> action)
    {
        // A zero-delay timer fires only once an event loop runs; the first to do so is the
        // dialog's own loop, so the action finds it as the active modal widget. whenModal must
        // therefore be called before the command that opens the dialog.
        QTimer::singleShot(0, [action] {
            QWidget *modal = QApplication::activeModalWidget();
            // A failed ASSERT here returns from the timer's lambda only.
            ASSERT_TRUE(modal);
            action(modal);
        });
    }

    template <typename T> static T *child(QWidget *parent, const char *name)
    {
        // findChild searches the whole subtree for the object name.
        T *found = parent->findChild<T *>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning
        // void.
        EXPECT_TRUE(found) << name;
        return found;
    }

    // Closes a modal dialog with its Close button.
    static void closeDialog(QWidget *dialog) { child<QPushButton>(dialog, "pbtClose")->click(); }
};

TEST_F(MenuCommandsTest, OpenWithTheRememberedFilePresentReopensWithoutADialogAndRefreshes)
{
    wndKakeibo *w = startWithLedger();
    // Leaves the window in a state the refresh must undo: input group enabled, KinyuuStatus 2.
    w->grbKinyu()->setEnabled(true);
    w->KinyuuStatus = 2;
    trigger("mnuDBOpen");
    EXPECT_TRUE(m_ui->fileDialogTitles.isEmpty());
    EXPECT_TRUE(m_ui->messages.isEmpty());
    EXPECT_EQ(w->lsbSisan()->rowCount(), 2);
    EXPECT_EQ(w->lsbSisan()->listIndex(), 0);
    EXPECT_EQ(w->grbKakeibo1()->title(), QString::fromUtf8("現金"));
    EXPECT_EQ(w->KinyuuStatus, 1);
    EXPECT_FALSE(w->grbKinyu()->isEnabled());
}

TEST_F(MenuCommandsTest, ACancelledOpenLeavesNoLedgerAndTheWindowAsItWas)
{
    wndKakeibo *w = startWithLedger();
    // The remembered file is missing and no file answer is queued, so the dialog that follows
    // returns cancelled.
    gDBfileName = QStringLiteral("gone.sqlf");
    trigger("mnuDBOpen");
    EXPECT_EQ(m_ui->messages, QStringList{QString::fromUtf8("家計簿ファイルが開かれませんでした。")});
    // The ledger opened before is dropped as well, yet the window keeps its two accounts listed
    // and its entry group enabled.
    EXPECT_FALSE(KakeiboDB);
    EXPECT_EQ(w->lsbSisan()->rowCount(), 2);
    EXPECT_TRUE(w->grbKakeibo2()->isEnabled());

    m_ui->messages.clear();
    // A cancelled create reports its own message and also leaves the lists untouched.
    trigger("mnuDBCreate");
    EXPECT_EQ(m_ui->messages, QStringList{QString::fromUtf8("新規の家計簿ファイルが開かれませんでした。")});
    EXPECT_EQ(w->lsbSisan()->rowCount(), 2);

    // Without a ledger the other commands do nothing and say nothing.
    m_ui->messages.clear();
    trigger("SisanKoumokuKanri");
    trigger("HimokuKoumokuKanri");
    trigger("mnuSisanReport");
    trigger("mnuKakeiboReport");
    EXPECT_TRUE(m_ui->messages.isEmpty());
    EXPECT_FALSE(wndPrev::exists());
}

TEST_F(MenuCommandsTest, NewLedgerFromTheMenuIsShownWithTheFirstAccountSelected)
{
    // A window made with no ledger starts with its entry group disabled.
    wndKakeibo *w = wndKakeibo::instance();
    EXPECT_FALSE(w->grbKakeibo2()->isEnabled());
    // The queued answer picks the new file in the file dialog.
    m_ui->fileAnswers = {path(QStringLiteral("fresh.sqlf"))};
    trigger("mnuDBCreate");
    ASSERT_TRUE(KakeiboDB && KakeiboDB->isConnected());
    EXPECT_TRUE(w->grbKakeibo2()->isEnabled());
    EXPECT_EQ(w->lsbSisan()->rowCount(), 2);
    EXPECT_EQ(gSisanCode.SisanId, 1);
    EXPECT_EQ(w->KinyuuStatus, 1);
    // The account dialog is still visible after the command returns.
    EXPECT_TRUE(SisanKoumokuKanri()->isVisible());
    // The new ledger is not remembered.
    EXPECT_EQ(gDBfileName, QString());
}

TEST_F(MenuCommandsTest, AnAccountAddedInTheDialogIsListedAndTheFirstAccountSelected)
{
    wndKakeibo *w = startWithLedger();
    // The second account is chosen first so that the command's switch back to the first one can be
    // seen.
    w->lsbSisan()->setListIndex(1);
    ASSERT_EQ(gSisanCode.SisanId, 2);
    // Adds an account named 財布 with opening amount 1500, completes it, then closes the dialog.
    whenModal([](QWidget *dialog) {
        child<QPushButton>(dialog, "pbtSisanTuika")->click();
        child<QLineEdit>(dialog, "tfdSisankoumokuNamae")->setText(QString::fromUtf8("財布"));
        child<QLineEdit>(dialog, "tfdSisankoumokuSyokikingaku")->setText(QStringLiteral("1500"));
        child<QPushButton>(dialog, "pbtSisanKoumokuKanryou")->click();
        closeDialog(dialog);
    });
    trigger("SisanKoumokuKanri");
    EXPECT_TRUE(m_ui->messages.isEmpty()) << m_ui->messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(w->lsbSisan()->rowCount(), 3);
    // The new account takes row 2, its name in column 1.
    EXPECT_EQ(w->lsbSisan()->cell(2, 1), QString::fromUtf8("財布"));
    EXPECT_EQ(w->lsbSisan()->listIndex(), 0);
    EXPECT_EQ(gSisanCode.SisanId, 1);
    EXPECT_EQ(gDicSisan.count(), 3);
}

// The command yields true when its refill of the entry list succeeds and false when reading Items
// fails.
TEST_F(MenuCommandsTest, TheAccountCommandYieldsWhetherTheEntryListWasRefilled)
{
    wndKakeibo *w = startWithLedger();
    whenModal(closeDialog);
    EXPECT_TRUE(w->_SisanKoumokuKanri_Action());
    exec(QStringLiteral("ALTER TABLE Items RENAME TO Gone"));
    whenModal(closeDialog);
    EXPECT_FALSE(w->_SisanKoumokuKanri_Action());
    // The table gets its name back once the failure is seen.
    exec(QStringLiteral("ALTER TABLE Gone RENAME TO Items"));
}

// Closing the account dialog lists the first account's entries once and leaves what the
// selection's listing and the command's own second one leave; when the first fails, the
// second is made and says so again.
TEST_F(MenuCommandsTest, TheAccountCommandListsTheEntriesOnceAsTwoListingsWould)
{
    wndKakeibo *w = startWithLedger();
    // 30 entries in account 1 dated 2024-04-01 to 04-28, with the 1st and 2nd used twice (i = 28
    // and 29); amounts 0 to 290.
    for (int i = 0; i < 30; ++i) {
        exec(QStringLiteral("INSERT INTO Items (Hizuke, Nen, Tuki, Hi, SisanNo, SyubetuNo, HimokuNo, IdouId, "
                            "Syukkin, Bikou) VALUES ('2024-04-%1', 2024, 4, %1, 1, 1, 2, -1, %2, 'm')")
                 .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                 .arg(i * 10));
    }
    // Moves the window away from the state the command leaves: second account selected, list at
    // the top, edit button enabled.
    const auto elsewhere = [w] {
        w->lsbSisan()->setListIndex(1);
        w->lsbItem()->setScrollPosition(0);
        w->pbtHensyuu()->setEnabled(true);
    };
    elsewhere();
    // The baseline performs what the command replaces: the selection's own listing, then an
    // explicit second listing, two reads in all.
    int reads = itemsReadsDuring([w] {
        GSisanCodeInit = true;
        w->SetlsbSisan();
        EXPECT_TRUE(w->SetlsbItem(-1));
    });
    // Recorded so the command's result can be compared with the state left by two listings.
    const QString twice = windowState(w);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(w->lsbItem()->scrollPosition(), 13);

    elsewhere();
    reads = itemsReadsDuring([w] {
        whenModal(closeDialog);
        EXPECT_TRUE(w->_SisanKoumokuKanri_Action());
    });
    // The command leaves the same state with one read of Items.
    EXPECT_EQ(windowState(w), twice);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(m_ui->messages.isEmpty()) << m_ui->messages.join(QLatin1Char('\n')).toStdString();

    exec(QStringLiteral("ALTER TABLE Items RENAME TO Gone"));
    whenModal(closeDialog);
    EXPECT_FALSE(w->_SisanKoumokuKanri_Action());
    // A failed first listing leads to the second listing, which fails and reports again, so the
    // message appears twice.
    EXPECT_EQ(m_ui->messages, (QStringList{QStringLiteral("from Method SetlsbItem: no such table: Items"),
                                           QStringLiteral("from Method SetlsbItem: no such table: Items")}));
    exec(QStringLiteral("ALTER TABLE Gone RENAME TO Items"));
}

// An entry being changed when a dialog opens keeps its account selected through the refresh:
// that account's entries are listed once (and the entry read again), not the first account's
// on the way.
TEST_F(MenuCommandsTest, AnEntryBeingChangedListsOnlyItsOwnAccountAfterEitherDialog)
{
    wndKakeibo *w = startWithLedger();
    exec(QStringLiteral("INSERT INTO Items (Hizuke, Nen, Tuki, Hi, SisanNo, SyubetuNo, HimokuNo, IdouId, "
                        "Syukkin, Bikou) VALUES ('2024-04-01', 2024, 4, 1, 2, 1, 2, -1, 300, 'm')"));
    // The same check runs for both dialogs; Torikesi at the end of each round cancels the edit
    // before the next one.
    for (const bool categories : {false, true}) {
        w->lsbSisan()->setListIndex(1);
        ASSERT_EQ(gSisanCode.SisanId, 2);
        // The one entry of account 2 is put in edit mode before the dialog opens.
        w->lsbItem()->setListIndex(0);
        w->pbtHensyuu()->click();
        const int reads = itemsReadsDuring([w, categories] {
            whenModal(closeDialog);
            if (categories) {
                w->_HimokuKoumokuKanri_Action();
            } else {
                w->_SisanKoumokuKanri_Action();
            }
        });
        // Two reads: account 2's entries and the edited entry again, with no listing of the first
        // account between them.
        EXPECT_EQ(reads, 2) << "the account's entries and the entry itself";
        EXPECT_EQ(gSisanCode.SisanId, 2);
        // The submit button still shows the edit-completion text, so the edit survived the
        // refresh.
        EXPECT_EQ(w->pbtNyuryoku()->text(), QStringLiteral("編集完了"));
        EXPECT_TRUE(m_ui->messages.isEmpty()) << m_ui->messages.join(QLatin1Char('\n')).toStdString();
        w->pbtTorikesi()->click();
    }
}

TEST_F(MenuCommandsTest, TheTransferPopupFollowsTheAccountsAfterTheAccountDialog)
{
    wndKakeibo *w = startWithLedger();
    w->pbtSinki()->click();
    // With the transfer kind chosen the popup lists the accounts, two before the dialog.
    w->rbtIdou()->setValue(true);
    ASSERT_EQ(w->ppmHimoku()->rowCount(), 2);
    whenModal([](QWidget *dialog) {
        child<QPushButton>(dialog, "pbtSisanTuika")->click();
        child<QLineEdit>(dialog, "tfdSisankoumokuNamae")->setText(QStringLiteral("Card"));
        child<QLineEdit>(dialog, "tfdSisankoumokuSyokikingaku")->setText(QStringLiteral("0"));
        child<QPushButton>(dialog, "pbtSisanKoumokuKanryou")->click();
        closeDialog(dialog);
    });
    trigger("SisanKoumokuKanri");
    ASSERT_EQ(w->ppmHimoku()->rowCount(), 3);
    EXPECT_EQ(w->ppmHimoku()->rowText(2), QStringLiteral("Card"));
    // The index table covers every popup row, the new account included.
    EXPECT_EQ(gDicIdIndex.count(), 3);
}

TEST_F(MenuCommandsTest, AfterTheCategoryDialogThePopupListsOnlySubItems)
{
    wndKakeibo *w = startWithLedger();
    w->pbtSinki()->click();
    ASSERT_TRUE(w->rbtSisyutu()->value());
    // 63 rows before the dialog, 48 after, which matches the number of expense entries in
    // gDicSisyutu.
    ASSERT_EQ(w->ppmHimoku()->rowCount(), 63);
    whenModal(closeDialog);
    trigger("HimokuKoumokuKanri");
    EXPECT_EQ(w->ppmHimoku()->rowCount(), 48);
    EXPECT_EQ(gDicSisyutu.count(), 48);
    // Row i of the popup is the i-th key of the rebuilt table.
    EXPECT_EQ(gDicIdIndex.value(*gDicSisyutu.keyAt(5)), 5);
    // The rebuilt popup selects its first row.
    EXPECT_EQ(w->ppmHimoku()->listIndex(), 0);
    EXPECT_EQ(w->ppmHimoku()->rowText(0), QString::fromUtf8("食費/食材"));
}

TEST_F(MenuCommandsTest, TheYearlyReportTurnsTheOpenAssetReportWindowIntoItAndWaits)
{
    startWithLedger();
    // The asset report opens a report window and returns while it stays visible.
    trigger("mnuSisanReport");
    ASSERT_TRUE(wndPrev::exists());
    wndPrev *report = wndPrev::instance();
    EXPECT_EQ(report->iReportCode(), kAssetReport);
    EXPECT_TRUE(report->isVisible());

    int seenCode = 0;
    // The yearly report runs modally, so its code is read inside the dialog's loop before it is
    // closed.
    whenModal([&seenCode](QWidget *modal) {
        auto *window = qobject_cast<wndPrev *>(modal);
        ASSERT_TRUE(window);
        seenCode = window->iReportCode();
        window->close();
    });
    trigger("mnuKakeiboReport");
    EXPECT_EQ(seenCode, kYearlyReport);
    // Closing the modal report deletes the window.
    EXPECT_FALSE(wndPrev::exists());
}

TEST_F(MenuCommandsTest, PrinterSetupIsKeptOnlyWhenConfirmed)
{
    wndKakeibo::instance();
    gPS.setLandscape(true);
    const QString before = gPS.setupString();
    // No page-setup answer is queued, so the dialog is cancelled: nothing is marked done and the
    // setup string is unchanged.
    trigger("mnuPrintSetUp");
    EXPECT_EQ(m_ui->pageSetupCount, 1);
    EXPECT_FALSE(gPrinter.SetupDone);
    EXPECT_EQ(gPS.setupString(), before);

    // A confirmed setup replaces the settings, and landscape goes back to false.
    m_ui->pageSetupAnswers = {true};
    trigger("mnuPrintSetUp");
    EXPECT_TRUE(gPrinter.SetupDone);
    EXPECT_FALSE(gPS.landscape());

    // Another cancelled setup does not clear the done flag.
    trigger("mnuPrintSetUp");
    EXPECT_TRUE(gPrinter.SetupDone) << "stays set once confirmed";
}

} // namespace
