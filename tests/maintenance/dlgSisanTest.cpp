/*
 * Drives the dlgSisan dialog through its widgets and its public cell-click handler, then checks
 * the account list, the account panel and what Done writes. Panel captures the panel's captions,
 * fieldsOf the three field texts and rowOf a list row's four cells, while type sets a field's
 * text. Tests follow the sequence of a row click, a mode button, then Done or Cancel. m_ui records
 * messages and takes queued answers for confirmations, and dump snapshots show that refusals,
 * declines and cancels write nothing. A parameterized suite checks that a panel whose load failed
 * never acts on an account loaded earlier.
 */
#include "MaintenanceFixture.h"

#include "app/mdlGlobal.h"
#include "maintenance/dlgSisan.h"
#include "platform/ListBox.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ostream>
#include <string>

// Every helper finds widgets by object name through child<>, so these tests depend on those names
// in dlgSisan.
class dlgSisanTest : public MaintenanceFixture
{
protected:
    struct Panel
    {
        QString caption;
        QString done;
        QString cancel;
        bool operator==(const Panel &) const = default;
    };

    static Panel panelOf(const dlgSisan &d)
    {
        return {child<QGroupBox>(d, "grbSisanKoumoku")->title(),
                child<QPushButton>(d, "pbtSisanKoumokuKanryou")->text(),
                child<QPushButton>(d, "pbtSisanKoumokuTorikesi")->text()};
    }
    // Returns the number label, the name text and the initial amount text, in that order.
    static QStringList fieldsOf(const dlgSisan &d)
    {
        return {child<QLabel>(d, "lblSisanKoumokuBangou")->text(),
                child<QLineEdit>(d, "tfdSisankoumokuNamae")->text(),
                child<QLineEdit>(d, "tfdSisankoumokuSyokikingaku")->text()};
    }
    // Returns cells 0 to 3 as the list shows them, so amounts keep the padding the dialog gives
    // them.
    static QStringList rowOf(const dlgSisan &d, int row)
    {
        const ListBox *list = child<ListBox>(d, "lsbSisan");
        return {list->cell(row, 0), list->cell(row, 1), list->cell(row, 2), list->cell(row, 3)};
    }
    static bool enabled(const dlgSisan &d, const char *name) { return child<QWidget>(d, name)->isEnabled(); }
    static void press(const dlgSisan &d, const char *name) { child<QPushButton>(d, name)->click(); }
    // setText sends no key events, so any check on the text happens only when Done is pressed.
    static void type(const dlgSisan &d, const char *name, const QString &text)
    {
        child<QLineEdit>(d, name)->setText(text);
    }
};

TEST_F(dlgSisanTest, OpensWithTheAccountsListedAndThePanelReset)
{
    // Gives account 2 an initial amount of 500 and a balance of -500, so the padding of a negative
    // number appears in the list.
    exec(QStringLiteral("UPDATE Sisan SET SyokiKingaku = 500, Zankin = -500 WHERE Id = 2"));
    dlgSisan dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("資産項目の管理"));
    EXPECT_EQ(dialog.size(), QSize(594, 568));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(dialog.isModal());

    const ListBox *list = child<ListBox>(dialog, "lsbSisan");
    ASSERT_EQ(list->rowCount(), 2);
    // Amounts are right-aligned to ten characters: 500 gets seven leading spaces and -500 gets
    // six.
    EXPECT_EQ(rowOf(dialog, 0), (QStringList{"1", "現金", "         0", "         0"}));
    EXPECT_EQ(rowOf(dialog, 1), (QStringList{"2", "預金", "       500", "      -500"}));
    // Column 3, headed 残金, holds the balance but is hidden; column 2 shows the initial amount.
    EXPECT_TRUE(list->isColumnHidden(3));
    EXPECT_FALSE(list->isColumnHidden(2));
    EXPECT_EQ(list->listModel()->heading(2), QStringLiteral("初期金額　"));
    EXPECT_EQ(list->listModel()->heading(3), QStringLiteral("残金　"));
    EXPECT_EQ(list->listModel()->data(list->listModel()->index(0, 1), Qt::BackgroundRole).value<QColor>(),
              QColor(0xF3, 0xF6, 0xFA));
    EXPECT_FALSE(list->listModel()->data(list->listModel()->index(1, 1), Qt::BackgroundRole).isValid());
    EXPECT_EQ(list->listIndex(), -1);
    EXPECT_EQ(gDicSisan.keys(), (std::vector<int32_t>{1, 2}));

    EXPECT_TRUE(enabled(dialog, "pbtSisanTuika"));
    EXPECT_FALSE(enabled(dialog, "pbtSisanHensyuu"));
    EXPECT_FALSE(enabled(dialog, "pbtSisanSakujyo"));
    EXPECT_TRUE(child<QGroupBox>(dialog, "grbSisanKoumoku")->isHidden());
    EXPECT_FALSE(child<QGroupBox>(dialog, "grbSisanKoumoku")->isEnabled());
    EXPECT_EQ(panelOf(dialog), (Panel{"資産項目", "完了", "取消"}));
    // The header label lines up with the columns through 14 and 66 spaces.
    EXPECT_EQ(child<QLabel>(dialog, "Label1")->text(),
              QStringLiteral(" 番号") + QString(14, QLatin1Char(' ')) + QStringLiteral("資産名") +
                  QString(66, QLatin1Char(' ')) + QStringLiteral("初期金額"));
    EXPECT_EQ(dialog.SisanKanriSybetu, 0);
    EXPECT_EQ(dialog.SisanKoumokuSelectedRow, -1);
    // No button is default or auto-default, so Return in a field presses none of them.
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        EXPECT_FALSE(button->autoDefault() || button->isDefault()) << button->objectName().toStdString();
    }
}

TEST_F(dlgSisanTest, AmountsArePaddedToTenCharactersAndNeverCut)
{
    // Each pair is an amount and its expected text: shorter values get leading spaces up to ten
    // characters, while longer ones such as -1234567890 (11 characters) appear whole.
    const std::pair<qint64, const char *> cases[] = {
        {500, "       500"},        {-500, "      -500"},         {1234567890, "1234567890"},
        {-999999999, "-999999999"}, {-1234567890, "-1234567890"}, {123456789012LL, "123456789012"},
    };
    exec(QStringLiteral("DELETE FROM Sisan"));
    int id = 1;
    for (const auto &[amount, text] : cases) {
        // The initial amount and the balance both get the amount, so both columns can be checked.
        exec(QStringLiteral("INSERT INTO Sisan VALUES (%1, 'a', %2, %2)").arg(id++).arg(amount));
    }
    dlgSisan dialog;
    for (int row = 0; row < int(std::size(cases)); ++row) {
        EXPECT_EQ(rowOf(dialog, row)[2], QString::fromLatin1(cases[row].second));
        EXPECT_EQ(rowOf(dialog, row)[3], QString::fromLatin1(cases[row].second));
    }
}

TEST_F(dlgSisanTest, ModeButtonsSetTheirCaptionsAndStatesAndCancelWritesNothing)
{
    const QString before = dump();
    dlgSisan dialog;
    // A click enables edit and delete but leaves the panel closed.
    dialog.lsbSisan_CellClick(1, 1);
    EXPECT_TRUE(enabled(dialog, "pbtSisanHensyuu"));
    EXPECT_TRUE(enabled(dialog, "pbtSisanSakujyo"));
    EXPECT_TRUE(child<QGroupBox>(dialog, "grbSisanKoumoku")->isHidden());

    press(dialog, "pbtSisanHensyuu");
    EXPECT_EQ(dialog.SisanKanriSybetu, 2);
    EXPECT_EQ(panelOf(dialog), (Panel{"資産項目の編集", "この編集を登録", "編集の取消"}));
    // The initial amount field shows a plain 0, without the list's padding.
    EXPECT_EQ(fieldsOf(dialog), (QStringList{"2", "預金", "0"}));
    EXPECT_FALSE(enabled(dialog, "pbtSisanTuika"));
    EXPECT_FALSE(enabled(dialog, "pbtSisanSakujyo"));
    EXPECT_TRUE(enabled(dialog, "pbtSisanHensyuu"));
    EXPECT_FALSE(child<QGroupBox>(dialog, "grbSisanKoumoku")->isHidden());
    EXPECT_TRUE(enabled(dialog, "tfdSisankoumokuNamae"));

    // Clicking another row while in edit mode and pressing delete switches straight to mode 3,
    // with row 0 loaded and its fields locked.
    dialog.lsbSisan_CellClick(0, 0);
    press(dialog, "pbtSisanSakujyo");
    EXPECT_EQ(dialog.SisanKanriSybetu, 3);
    EXPECT_EQ(panelOf(dialog), (Panel{"資産項目の削除", "この資産の削除実行", "削除の取消"}));
    EXPECT_EQ(fieldsOf(dialog), (QStringList{"1", "現金", "0"}));
    EXPECT_FALSE(enabled(dialog, "tfdSisankoumokuNamae"));
    EXPECT_FALSE(enabled(dialog, "pbtSisanHensyuu"));

    press(dialog, "pbtSisanKoumokuTorikesi");
    EXPECT_TRUE(child<QGroupBox>(dialog, "grbSisanKoumoku")->isHidden());
    EXPECT_EQ(panelOf(dialog), (Panel{"資産項目", "完了", "取消"}));
    EXPECT_EQ(fieldsOf(dialog), (QStringList{"", "", ""}));
    EXPECT_TRUE(enabled(dialog, "pbtSisanTuika"));
    EXPECT_FALSE(enabled(dialog, "pbtSisanHensyuu"));
    EXPECT_FALSE(enabled(dialog, "pbtSisanSakujyo"));
    // The reset unlocks the fields again (their own setting; the closed panel still dims them).
    EXPECT_FALSE(child<QFrame>(dialog, "rctSisanField")->testAttribute(Qt::WA_ForceDisabled));
    // Cancel leaves SisanKanriSybetu at 3; only the captions, fields and buttons are reset.
    EXPECT_EQ(dialog.SisanKanriSybetu, 3);
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(m_ui->confirmations.isEmpty());
}

TEST_F(dlgSisanTest, AddingThroughThePanelListsTheNewAccount)
{
    dlgSisan dialog;
    press(dialog, "pbtSisanTuika");
    EXPECT_EQ(panelOf(dialog), (Panel{"資産項目の追加", "この資産の追加実行", "追加の取消"}));
    // The apostrophes check that the name is stored and read back whole.
    type(dialog, "tfdSisankoumokuNamae", QStringLiteral("O'Neil's 財布"));
    // 12a is not a number, so Done refuses with the message below.
    type(dialog, "tfdSisankoumokuSyokikingaku", QStringLiteral("12a"));
    press(dialog, "pbtSisanKoumokuKanryou");
    // Refused: the panel keeps its texts and captions.
    EXPECT_EQ(m_ui->messages, QStringList{QStringLiteral("初期金額のデータが数値ではありません")});
    EXPECT_FALSE(child<QGroupBox>(dialog, "grbSisanKoumoku")->isHidden());
    EXPECT_EQ(fieldsOf(dialog), (QStringList{"", "O'Neil's 財布", "12a"}));
    EXPECT_EQ(panelOf(dialog), (Panel{"資産項目の追加", "この資産の追加実行", "追加の取消"}));

    type(dialog, "tfdSisankoumokuSyokikingaku", QStringLiteral("1000"));
    press(dialog, "pbtSisanKoumokuKanryou");
    EXPECT_TRUE(child<QGroupBox>(dialog, "grbSisanKoumoku")->isHidden());
    ASSERT_EQ(child<ListBox>(dialog, "lsbSisan")->rowCount(), 3);
    // New account 3 takes its initial amount as its balance too.
    EXPECT_EQ(rowOf(dialog, 2), (QStringList{"3", "O'Neil's 財布", "      1000", "      1000"}));
    EXPECT_EQ(gDicSisan.value(3), QStringLiteral("O'Neil's 財布"));
    // After an add, no row counts as clicked.
    EXPECT_EQ(dialog.SisanKoumokuSelectedRow, -1);
}

// Setting a text leaves the cursor at its end, which scrolls a long name to its last words.
TEST_F(dlgSisanTest, ALongNameIsShownFromItsStart)
{
    // '現金' plus 100 characters cut from the hex text gives the 102 characters asserted below.
    exec(QStringLiteral("UPDATE Sisan SET Namae = '現金' || substr(hex(zeroblob(60)), 1, 100) WHERE Id = 1"));
    dlgSisan dialog;
    dialog.lsbSisan_CellClick(0, 1);
    press(dialog, "pbtSisanHensyuu");
    const auto *field = child<QLineEdit>(dialog, "tfdSisankoumokuNamae");
    ASSERT_EQ(field->text().size(), 102);
    EXPECT_EQ(field->cursorPosition(), 0);
}

TEST_F(dlgSisanTest, EditingShiftsTheBalanceAndDeletingAsksFirst)
{
    // Account 2 has an expense of 300, so raising its initial amount to 1500 moves the balance to
    // 1500 - 300 = 1200.
    addExpense(2, 2, 300);
    settleBalances();
    dlgSisan dialog;
    dialog.lsbSisan_CellClick(1, 0);
    press(dialog, "pbtSisanHensyuu");
    type(dialog, "tfdSisankoumokuSyokikingaku", QStringLiteral("1500"));
    press(dialog, "pbtSisanKoumokuKanryou");
    EXPECT_EQ(rowOf(dialog, 1), (QStringList{"2", "預金", "      1500", "      1200"}));

    // Declined: nothing written, the panel closes.
    dialog.lsbSisan_CellClick(1, 0);
    press(dialog, "pbtSisanSakujyo");
    m_ui->confirmAnswers.push_back(false);
    const QString before = dump();
    press(dialog, "pbtSisanKoumokuKanryou");
    ASSERT_EQ(m_ui->confirmations.size(), 1);
    EXPECT_EQ(m_ui->confirmations[0].text, QStringLiteral("この資産を、本当に削除していいですか？"));
    EXPECT_EQ(m_ui->confirmations[0].actionCaption, QStringLiteral("削除する"));
    EXPECT_EQ(m_ui->confirmations[0].cancelCaption, QStringLiteral("削除しない"));
    EXPECT_EQ(m_ui->confirmations[0].icon, Ui::Icon::Caution);
    EXPECT_EQ(dump(), before);
    EXPECT_TRUE(child<QGroupBox>(dialog, "grbSisanKoumoku")->isHidden());

    dialog.lsbSisan_CellClick(1, 0);
    press(dialog, "pbtSisanSakujyo");
    m_ui->confirmAnswers.push_back(true);
    // Deleting account 2 removes its only entry too, leaving no Items.
    press(dialog, "pbtSisanKoumokuKanryou");
    EXPECT_EQ(child<ListBox>(dialog, "lsbSisan")->rowCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Items")), 0);
    EXPECT_EQ(gDicSisan.keys(), (std::vector<int32_t>{1}));
    EXPECT_TRUE(m_ui->messages.isEmpty());
}

TEST_F(dlgSisanTest, AFailedDeleteKeepsThePanelOpenAndTheLedgerWhole)
{
    addExpense(1, 2, 300);
    settleBalances();
    // failOn makes a DELETE on Sisan fail; the message, the unchanged dump and the open delete
    // panel show that nothing is done halfway.
    failOn(QStringLiteral("DELETE"), QStringLiteral("Sisan"));
    const QString before = dump();
    dlgSisan dialog;
    dialog.lsbSisan_CellClick(0, 0);
    press(dialog, "pbtSisanSakujyo");
    m_ui->confirmAnswers.push_back(true);
    press(dialog, "pbtSisanKoumokuKanryou");
    EXPECT_EQ(m_ui->messages,
              QStringList{QStringLiteral("from SusanSakujyo データを削除できませんでいた。")});
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(child<QGroupBox>(dialog, "grbSisanKoumoku")->isHidden());
    EXPECT_EQ(panelOf(dialog), (Panel{"資産項目の削除", "この資産の削除実行", "削除の取消"}));
}

TEST_F(dlgSisanTest, AnEmptyTableListsNothingAndStillAdds)
{
    exec(QStringLiteral("DELETE FROM Sisan"));
    dlgSisan dialog;
    EXPECT_EQ(child<ListBox>(dialog, "lsbSisan")->rowCount(), 0);
    EXPECT_TRUE(gDicSisan.isEmpty());
    // A click that hits no row enables nothing.
    dialog.lsbSisan_CellClick(0, 0);
    EXPECT_FALSE(enabled(dialog, "pbtSisanHensyuu"));
    // Adding with an empty name and an amount of 0 still lists a row whose name is empty.
    press(dialog, "pbtSisanTuika");
    type(dialog, "tfdSisankoumokuSyokikingaku", QStringLiteral("0"));
    press(dialog, "pbtSisanKoumokuKanryou");
    EXPECT_EQ(child<ListBox>(dialog, "lsbSisan")->rowCount(), 1);
    EXPECT_EQ(rowOf(dialog, 0)[1], QString());
}

TEST_F(dlgSisanTest, AnUnreadableTableShowsItsMessageAtEachRead)
{
    exec(QStringLiteral("DROP TABLE Sisan"));
    dlgSisan dialog;
    EXPECT_EQ(child<ListBox>(dialog, "lsbSisan")->rowCount(), 0);
    const QString message = QStringLiteral("from Method RepopulateLsbSisan: no such table: Sisan");
    // Construction reads the table twice and reports the failure each time.
    EXPECT_EQ(m_ui->messages, (QStringList{message, message}));
}

TEST_F(dlgSisanTest, OnlyTheCloseButtonEndsTheDialogAndClosingWritesNothing)
{
    const QString before = dump();
    dlgSisan dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    press(dialog, "pbtSisanTuika");
    type(dialog, "tfdSisankoumokuSyokikingaku", QStringLiteral("1000"));
    child<QLineEdit>(dialog, "tfdSisankoumokuSyokikingaku")->setFocus();
    // Enter presses no button; Escape and a close request do nothing.
    QTest::keyClick(child<QLineEdit>(dialog, "tfdSisankoumokuSyokikingaku"), Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dump(), before);

    // Only the close button hides the dialog, and even then nothing is written.
    press(dialog, "pbtClose");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dump(), before);
}

TEST_F(dlgSisanTest, OnlyAMouseClickChoosesTheRowThatEditLoads)
{
    dlgSisan dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ListBox *list = child<ListBox>(dialog, "lsbSisan");
    const QRect cell = list->visualRect(list->model()->index(0, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(dialog.SisanKoumokuSelectedRow, 0);
    // The keyboard moves the current row to 1, but edit still loads row 0, the last row clicked.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->listIndex(), 1);
    press(dialog, "pbtSisanHensyuu");
    EXPECT_EQ(fieldsOf(dialog)[0], QStringLiteral("1"));
}

// The account a panel loaded never outlives it. When the read that loads the next panel fails
// (denied for a moment), that panel shows no account and its Done acts on none: neither the
// account of a cancelled panel nor the one the button loaded before it is pressed again.
struct FailedLoadCase
{
    // Readable case name, printed by PrintTo and used by the instance-name generator.
    const char *what;
    // Whether Cancel is pressed before the second load.
    bool cancelFirst;
    // Object name of the mode button whose load is made to fail.
    const char *button;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const FailedLoadCase &c, std::ostream *os)
{
    *os << c.what;
}

class AnAccountPanelWhoseLoadFailed : public dlgSisanTest,
                                      public ::testing::WithParamInterface<FailedLoadCase>
{
};

TEST_P(AnAccountPanelWhoseLoadFailed, ActsOnNoAccountLoadedBefore)
{
    const FailedLoadCase &c = GetParam();
    addExpense(2, 2, 300);
    settleBalances();
    dlgSisan dialog;
    // Account 2 is loaded for editing first, so Done has an earlier account it could act on.
    dialog.lsbSisan_CellClick(1, 0);
    press(dialog, "pbtSisanHensyuu");
    ASSERT_EQ(fieldsOf(dialog), (QStringList{"2", "預金", "0"}));
    if (c.cancelFirst) {
        press(dialog, "pbtSisanKoumokuTorikesi");
    }

    // Row 0 is clicked, then the case's button loads it while reading Sisan.Namae is denied.
    dialog.lsbSisan_CellClick(0, 0);
    denySelectOf(QStringLiteral("Sisan"), QStringLiteral("Namae"));
    press(dialog, c.button);
    denySelectOf(QString(), QString());
    EXPECT_EQ(m_ui->messages, QStringList{QStringLiteral(
                                  "from Method SisankoumokuSelected: access to Sisan.Namae is prohibited")});
    EXPECT_EQ(fieldsOf(dialog), (QStringList{"", "", ""}));

    // Delete mode locks the fields, so text is typed only when the failed panel left them enabled.
    if (child<QLineEdit>(dialog, "tfdSisankoumokuNamae")->isEnabled()) {
        type(dialog, "tfdSisankoumokuNamae", QStringLiteral("小銭入れ"));
        type(dialog, "tfdSisankoumokuSyokikingaku", QStringLiteral("5"));
    }
    // A "yes" is queued so that any confirmation would go ahead; the empty confirmations list
    // shows that none was asked.
    m_ui->confirmAnswers.push_back(true);
    const QString before = dump();
    press(dialog, "pbtSisanKoumokuKanryou");
    EXPECT_TRUE(m_ui->confirmations.isEmpty());
    EXPECT_EQ(dump(), before);
    // Done says why it did nothing.
    ASSERT_EQ(m_ui->messages.size(), 2);
    EXPECT_EQ(m_ui->messages.last(),
              QStringLiteral("選択された項目を読み込めなかったため、完了できません。"));
    EXPECT_FALSE(child<QGroupBox>(dialog, "grbSisanKoumoku")->isHidden());
}

// Three cases: delete or edit after a cancelled edit, and edit pressed again for another row
// without cancelling.
INSTANTIATE_TEST_SUITE_P(
    dlgSisanTest, AnAccountPanelWhoseLoadFailed,
    ::testing::Values(FailedLoadCase{"DeleteAfterACancelledEdit", true, "pbtSisanSakujyo"},
                      FailedLoadCase{"EditAfterACancelledEdit", true, "pbtSisanHensyuu"},
                      FailedLoadCase{"EditPressedAgainForAnotherRow", false, "pbtSisanHensyuu"}),
    [](const ::testing::TestParamInfo<FailedLoadCase> &info) { return std::string(info.param.what); });
