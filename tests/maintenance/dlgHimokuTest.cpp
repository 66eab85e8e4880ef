/*
 * Drives the dlgHimoku dialog through its widgets and its public click handler, then checks the
 * tree list, the item panel and what the dialog writes to the database. Panel captures the panel's
 * captions and two mode values, and Fields captures the field texts and lock states, so each state
 * is compared in one assertion. clickAndPress covers the usual sequence of a row click followed by
 * a mode button. Fixture hooks such as exec, failOn and denySelectOf set up data or failures, and
 * m_ui records messages and takes queued answers for confirmations. Tests compare dump snapshots
 * taken before and after Done to show that refusals write nothing.
 */
#include "MaintenanceFixture.h"

#include "app/mdlGlobal.h"
#include "maintenance/dlgHimoku.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>

// Done on a panel whose item could not be read, or only in part.
static const QString kNothingLoaded =
    QStringLiteral("選択された項目を読み込めなかったため、完了できません。");

// Every helper finds widgets by object name through child<>, so these tests depend on those object
// names staying as they are in dlgHimoku.
class dlgHimokuTest : public MaintenanceFixture
{
protected:
    // Holds the group title, the Done and Cancel captions and the two mode members; the defaulted
    // == lets a whole panel state be checked at once, and PrintTo makes gtest show mismatches as
    // text.
    struct Panel
    {
        QString caption;
        QString done;
        QString cancel;
        int mode;
        int rowKind;
        bool operator==(const Panel &) const = default;
        friend void PrintTo(const Panel &p, std::ostream *os)
        {
            *os << p.caption.toStdString() << ' ' << p.done.toStdString() << ' ' << p.cancel.toStdString()
                << ' ' << p.mode << ' ' << p.rowKind;
        }
    };
    // Holds the number label, the kind popup's row and the two name fields, each field paired with
    // whether it is locked, for a one-step comparison.
    struct Fields
    {
        QString number;
        int kindRow;
        bool kindEnabled;
        QString category;
        bool categoryEnabled;
        QString subItem;
        bool subItemEnabled;
        bool operator==(const Fields &) const = default;
        friend void PrintTo(const Fields &f, std::ostream *os)
        {
            *os << f.number.toStdString() << ' ' << f.kindRow << f.kindEnabled << ' '
                << f.category.toStdString() << f.categoryEnabled << ' ' << f.subItem.toStdString()
                << f.subItemEnabled;
        }
    };

    // mode is read from HimokuKanriSybetu and rowKind from TheKoumokuSyubetu, straight from the
    // dialog's public members.
    static Panel panelOf(const dlgHimoku &d)
    {
        return {
            child<QGroupBox>(d, "grbKoumoku")->title(), child<QPushButton>(d, "pbtKoumokuKanryou")->text(),
            child<QPushButton>(d, "pbtKoumokuTorikesi")->text(), d.HimokuKanriSybetu, d.TheKoumokuSyubetu};
    }
    static Fields fieldsOf(const dlgHimoku &d)
    {
        // isEnabledTo(panel) ignores the enabled state of the group box itself, so the lock each
        // load puts on a field is seen even while the panel is closed.
        const QWidget *panel = child<QGroupBox>(d, "grbKoumoku");
        const auto *kind = child<PopupMenu>(d, "ppmHimokuSyubetu");
        const auto *category = child<QLineEdit>(d, "tfdHimokuNamae");
        const auto *subItem = child<QLineEdit>(d, "tfdUtiwakeNamae");
        return {child<QLabel>(d, "lblHimokuKoumokuBangou")->text(),
                kind->listIndex(),
                kind->isEnabledTo(panel),
                category->text(),
                category->isEnabledTo(panel),
                subItem->text(),
                subItem->isEnabledTo(panel)};
    }
    static ListBox *list(const dlgHimoku &d) { return child<ListBox>(d, "lsbHimoku"); }
    static bool enabled(const dlgHimoku &d, const char *name) { return child<QWidget>(d, name)->isEnabled(); }
    // isHidden reads only the group box's own hidden flag, so it works in tests that never show
    // the dialog, where isVisible would be false for every child.
    static bool panelShown(const dlgHimoku &d) { return !child<QGroupBox>(d, "grbKoumoku")->isHidden(); }
    static void press(const dlgHimoku &d, const char *name) { child<QPushButton>(d, name)->click(); }
    // Calls the cell-click handler directly rather than simulating a mouse click; the mouse test
    // below shows that only a real click on a row updates the clicked row, which this call stands
    // in for.
    static void clickAndPress(dlgHimoku &d, int row, const char *name)
    {
        d.lsbHimoku_CellClick(row, 0);
        press(d, name);
    }
    // Yields "none" both when the query fails and when no row matches, so a deleted item and a
    // missing table read the same here.
    QString himokuName(int id)
    {
        auto rows = KakeiboDB->select(QStringLiteral("SELECT Namae FROM Himoku WHERE Id = %1").arg(id));
        return rows && !rows->atEnd() ? rows->textAt(0) : QStringLiteral("none");
    }

    // The state after construction and after every cancel or completed Done: default captions,
    // mode 0 and row kind 0.
    const Panel m_reset{"項目", "完了", "取消", 0, 0};
};

TEST_F(dlgHimokuTest, OpensWithTheWholeTreeAsFolderRowsAndThePanelReset)
{
    dlgHimoku dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("費目の管理"));
    // Fixed size: the minimum equals the maximum, and the frame has no close button.
    EXPECT_EQ(dialog.size(), QSize(784, 520));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    const ListBox *tree = list(dialog);
    // The seeded tree has 76 rows; each category row is followed by its sub-items, named as
    // category/sub-item.
    ASSERT_EQ(tree->rowCount(), 76);
    EXPECT_EQ(tree->cell(0, 0), QStringLiteral("食費"));
    EXPECT_EQ(tree->cell(0, 1), QStringLiteral("1"));
    EXPECT_TRUE(tree->isFolder(0));
    EXPECT_EQ(tree->cell(1, 0), QStringLiteral("食費/食材"));
    EXPECT_EQ((QStringList{tree->cell(1, 2), tree->cell(1, 3), tree->cell(1, 4)}),
              (QStringList{"2", "1", "0"}));
    EXPECT_FALSE(tree->isFolder(1));
    EXPECT_EQ(tree->cell(2, 0), QStringLiteral("食費/アルコール"));
    EXPECT_EQ(tree->cell(3, 0), QStringLiteral("水道光熱費"));
    EXPECT_EQ(tree->cell(63, 0), QStringLiteral("給料"));
    EXPECT_EQ(tree->cell(63, 1), QStringLiteral("2"));
    // A row is a folder exactly when its hidden column 4 holds a positive number, checked here for
    // every row.
    for (int row = 0; row < tree->rowCount(); ++row) {
        EXPECT_EQ(tree->isFolder(row), tree->cell(row, 4).toInt() > 0) << row;
    }
    for (int column = 2; column <= 4; ++column) {
        EXPECT_TRUE(tree->isColumnHidden(column)) << column;
    }
    // Only some rows get a background: row 2 has the light tint, while row 1 has no background
    // role at all.
    EXPECT_EQ(tree->listModel()->data(tree->listModel()->index(2, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(0xF3, 0xF6, 0xFA));
    EXPECT_FALSE(tree->listModel()->data(tree->listModel()->index(1, 0), Qt::BackgroundRole).isValid());
    // gDicSisyutu holds 48 entries and gDicSyuunyuu 8, keyed by item id; sub-item id 2 is present
    // but its category id 1 is not.
    EXPECT_EQ(gDicSisyutu.count(), 48);
    EXPECT_EQ(gDicSyuunyuu.count(), 8);
    EXPECT_EQ(gDicSisyutu.value(2), QStringLiteral("食費/食材"));
    EXPECT_FALSE(gDicSisyutu.contains(1));

    EXPECT_EQ(panelOf(dialog), m_reset);
    EXPECT_FALSE(panelShown(dialog));
    EXPECT_TRUE(child<QGroupBox>(dialog, "grbUtiwakeTougou")->isHidden());
    // Before any load, all three fields are empty and enabled; only a load locks some of them.
    EXPECT_EQ(fieldsOf(dialog), (Fields{"", 0, true, "", true, "", true}));
    EXPECT_FALSE(enabled(dialog, "pbtKoumokuHensyuu"));
    EXPECT_FALSE(enabled(dialog, "pbtKoumokuSakujyo"));
    EXPECT_FALSE(enabled(dialog, "pbtUtiwakeTougou"));
    EXPECT_TRUE(enabled(dialog, "pbtHimokuTuika"));
    EXPECT_TRUE(enabled(dialog, "pbtUtiwakeTuika"));
    // -1 means that no row has been clicked since construction.
    EXPECT_EQ(dialog.HimokuKoumokuSelectedRow, -1);
    const QLabel *note = child<QLabel>(dialog, "Label4");
    EXPECT_EQ(note->text(), QStringLiteral("（種別番号　　1： 支出　、　2： 収入）"));
    EXPECT_FALSE(note->isEnabled());
    EXPECT_EQ(note->font().pixelSize(), 10);
    // The kind popup's row 1 reads 収入, matching the note label's numbering.
    EXPECT_EQ(child<PopupMenu>(dialog, "ppmHimokuSyubetu")->rowText(1), QStringLiteral("収入"));
}

TEST_F(dlgHimokuTest, EachModeButtonSetsItsCaptionsModeAndRowKind)
{
    struct Case
    {
        int row;
        const char *button;
        Panel panel;
    };
    // For edit and delete the row kind follows the clicked row (rows 0 and 3 are categories, 1 and
    // 2 sub-items); the add buttons set it by mode, 1 for a category and 2 for a sub-item, even
    // after clicking category row 3 or sub-item row 1.
    const Case cases[] = {
        {1, "pbtHimokuTuika", {"費目項目の追加", "この費目の追加実行", "追加の取消", 1, 1}},
        {0, "pbtKoumokuHensyuu", {"項目編集", "この編集を登録", "編集の取消", 2, 1}},
        {1, "pbtKoumokuHensyuu", {"項目編集", "この編集を登録", "編集の取消", 2, 2}},
        {0, "pbtKoumokuSakujyo", {"項目の削除", "この項目の削除実行", "削除の取消", 3, 1}},
        {2, "pbtUtiwakeTougou", {"内訳の統合", "この内訳の統合実行", "統合の取消", 4, 2}},
        {3, "pbtUtiwakeTuika", {"内訳項目の追加", "この内訳の追加実行", "追加の取消", 5, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        dlgHimoku dialog;
        clickAndPress(dialog, c.row, c.button);
        EXPECT_EQ(panelOf(dialog), c.panel);
        EXPECT_TRUE(panelShown(dialog));
        // Cancel restores the reset panel from every mode and disables the edit button again.
        press(dialog, "pbtKoumokuTorikesi");
        EXPECT_EQ(panelOf(dialog), m_reset);
        EXPECT_FALSE(panelShown(dialog));
        EXPECT_FALSE(enabled(dialog, "pbtKoumokuHensyuu"));
    }
    // None of these modes shows a message, including add sub-item after a click on category row 3.
    EXPECT_TRUE(m_ui->messages.isEmpty()) << m_ui->messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(dlgHimokuTest, TheLoadFillsThePanelByTheItemsKind)
{
    dlgHimoku dialog;
    clickAndPress(dialog, 0, "pbtKoumokuHensyuu");
    // The number label shows the loaded item's id; a category load locks the kind and sub-item
    // fields and leaves the category name editable.
    EXPECT_EQ(fieldsOf(dialog), (Fields{"1", 0, false, "食費", true, "", false}));
    clickAndPress(dialog, 1, "pbtKoumokuHensyuu");
    // A sub-item load shows its category's name locked and its own full name editable.
    EXPECT_EQ(fieldsOf(dialog), (Fields{"2", 0, false, "食費", false, "食費/食材", true}));
    // Row 64 is a sub-item under category row 63, whose kind puts the popup on row 1.
    clickAndPress(dialog, 64, "pbtKoumokuSakujyo");
    EXPECT_EQ(fieldsOf(dialog), (Fields{"77", 1, false, "給料", false, "給料/給料", true}));
    clickAndPress(dialog, 63, "pbtKoumokuSakujyo");
    // A category: the sub-item field keeps its text, locked.
    EXPECT_EQ(fieldsOf(dialog), (Fields{"76", 1, false, "給料", true, "給料/給料", false}));
    // Merge loads a sub-item the way edit does and also shows the merge group.
    clickAndPress(dialog, 5, "pbtUtiwakeTougou");
    EXPECT_EQ(fieldsOf(dialog), (Fields{"6", 0, false, "水道光熱費", false, "水道光熱費/電気", true}));
    EXPECT_FALSE(child<QGroupBox>(dialog, "grbUtiwakeTougou")->isHidden());
    // Switching to another mode keeps the merge group shown.
    clickAndPress(dialog, 3, "pbtKoumokuHensyuu");
    EXPECT_EQ(fieldsOf(dialog), (Fields{"4", 0, false, "水道光熱費", true, "", false}));
    EXPECT_FALSE(child<QGroupBox>(dialog, "grbUtiwakeTougou")->isHidden());
}

// Setting a text leaves the cursor at its end, which scrolls a long name to its last words.
TEST_F(dlgHimokuTest, LongNamesAreShownFromTheirStart)
{
    // '食費' plus substr of the 120-character hex text cut to 100 gives the 102 characters asserted
    // below.
    exec(QStringLiteral(
        "UPDATE Himoku SET Namae = '食費' || substr(hex(zeroblob(60)), 1, 100) WHERE Id IN (1, 2)"));
    dlgHimoku dialog;
    clickAndPress(dialog, 1, "pbtKoumokuHensyuu");
    // Both fields are checked because a sub-item load fills the category field too.
    for (const char *name : {"tfdHimokuNamae", "tfdUtiwakeNamae"}) {
        const auto *field = child<QLineEdit>(dialog, name);
        ASSERT_EQ(field->text().size(), 102) << name;
        EXPECT_EQ(field->cursorPosition(), 0) << name;
    }
}

TEST_F(dlgHimokuTest, AddSubItemIsRefusedUnlessACategoryRowWasClicked)
{
    const QString refusal = QStringLiteral("どの費目につかするのかを選択指定してから内訳を追加してください");
    struct Case
    {
        const char *what;
        std::function<void(dlgHimoku &)> arrange;
        Panel expected;
    };
    // None of these cases ends with a category row freshly clicked in mode 0: nothing is clicked,
    // a sub-item is clicked, the button is pressed again in mode 5, or a sub-item is clicked
    // during add-category mode.
    const Case cases[] = {
        {"no click", [](dlgHimoku &) {}, m_reset},
        {"a sub-item clicked",
         [](dlgHimoku &d) { d.lsbHimoku_CellClick(1, 0); },
         {"項目", "完了", "取消", 0, 2}},
        {"a second press in mode 5",
         [](dlgHimoku &d) { clickAndPress(d, 0, "pbtUtiwakeTuika"); },
         {"内訳項目の追加", "この内訳の追加実行", "追加の取消", 5, 2}},
        {"add category, then a sub-item clicked",
         [](dlgHimoku &d) {
             d.lsbHimoku_CellClick(1, 0);
             press(d, "pbtHimokuTuika");
             d.lsbHimoku_CellClick(2, 0);
         },
         {"費目項目の追加", "この費目の追加実行", "追加の取消", 1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dlgHimoku dialog;
        c.arrange(dialog);
        // Clearing here keeps only the refusal from this press in the comparison.
        m_ui->messages.clear();
        press(dialog, "pbtUtiwakeTuika");
        EXPECT_EQ(m_ui->messages, QStringList{refusal});
        // The refusal leaves the panel as the case arranged it, including a row kind of 2 set by a
        // sub-item click.
        EXPECT_EQ(panelOf(dialog), c.expected);
    }
}

TEST_F(dlgHimokuTest, AddingThroughThePanelWritesAndRelistsTheTree)
{
    dlgHimoku dialog;
    press(dialog, "pbtHimokuTuika");
    // Popup row 1 selects the second kind, so the new entries land in gDicSyuunyuu.
    child<PopupMenu>(dialog, "ppmHimokuSyubetu")->setListIndex(1);
    child<QLineEdit>(dialog, "tfdHimokuNamae")->setText(QStringLiteral("副業"));
    press(dialog, "pbtKoumokuKanryou");
    EXPECT_EQ(panelOf(dialog), m_reset);
    // A new category brings a sub-item of the same name, so the tree grows by two rows, from 76 to
    // 78, and the sub-item is id 92.
    ASSERT_EQ(list(dialog)->rowCount(), 78);
    EXPECT_EQ(list(dialog)->cell(76, 0), QStringLiteral("副業"));
    EXPECT_EQ(list(dialog)->cell(77, 0), QStringLiteral("副業/副業"));
    EXPECT_EQ(gDicSyuunyuu.value(92), QStringLiteral("副業/副業"));

    // The new sub-item under category row 0 is listed at row 3, after the category's two existing
    // sub-items, and is stored as id 93 with Ucount 0.
    clickAndPress(dialog, 0, "pbtUtiwakeTuika");
    child<QLineEdit>(dialog, "tfdUtiwakeNamae")->setText(QStringLiteral("外食"));
    press(dialog, "pbtKoumokuKanryou");
    EXPECT_EQ(list(dialog)->cell(3, 0), QStringLiteral("食費/外食"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Himoku WHERE Id = 93 AND SyubetuNo = 1 AND Hno = 1 "
                                    "AND Ucount = 0")),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Ucount FROM Himoku WHERE Id = 1")), 2);
    EXPECT_TRUE(m_ui->messages.isEmpty());
}

TEST_F(dlgHimokuTest, ARenameActsOnTheLoadedItemWhateverIsClickedLater)
{
    dlgHimoku dialog;
    clickAndPress(dialog, 1, "pbtKoumokuHensyuu");
    // This click on another row comes after the load and must not change which item Done renames.
    dialog.lsbHimoku_CellClick(4, 0);
    child<QLineEdit>(dialog, "tfdUtiwakeNamae")->setText(QStringLiteral("食費/野菜"));
    press(dialog, "pbtKoumokuKanryou");
    EXPECT_EQ(himokuName(2), QStringLiteral("食費/野菜"));
    EXPECT_EQ(himokuName(5), QStringLiteral("水道光熱費/ガス水道"));

    clickAndPress(dialog, 0, "pbtKoumokuHensyuu");
    // Renaming the category changes only its own row; its sub-item 食費/アルコール keeps the old prefix.
    child<QLineEdit>(dialog, "tfdHimokuNamae")->setText(QStringLiteral("食料費"));
    press(dialog, "pbtKoumokuKanryou");
    EXPECT_EQ(himokuName(1), QStringLiteral("食料費"));
    EXPECT_EQ(himokuName(3), QStringLiteral("食費/アルコール"));
}

TEST_F(dlgHimokuTest, ARenameIsRefusedWhenTheLoadStoppedHalfWay)
{
    dlgHimoku dialog;
    // The sub-item's category is gone: the load stops with both fields empty and enabled.
    exec(QStringLiteral("DELETE FROM Himoku WHERE Id = 1"));
    clickAndPress(dialog, 1, "pbtKoumokuHensyuu");
    EXPECT_EQ(fieldsOf(dialog), (Fields{"2", 0, false, "", true, "", true}));
    // dump covers the whole database, so an equal dump after Done shows that nothing was written.
    const QString before = dump();
    press(dialog, "pbtKoumokuKanryou");
    EXPECT_EQ(m_ui->messages, QStringList{kNothingLoaded}) << "Done says why it did nothing";
    EXPECT_EQ(dump(), before);
    // The refusal keeps edit mode and the open panel, leaving Cancel as the way out.
    EXPECT_EQ(panelOf(dialog).mode, 2);
    EXPECT_TRUE(panelShown(dialog));
}

TEST_F(dlgHimokuTest, ASubItemWhoseCategoryIsGoneCanStillBeMergedAndDeleted)
{
    // Entries are added and balances settled before category 1 is removed, leaving sub-items 2 and
    // 3 without a category.
    addExpense(1, 2, 300);
    addExpense(2, 3, 50);
    settleBalances();
    exec(QStringLiteral("DELETE FROM Himoku WHERE Id = 1"));
    dlgHimoku dialog;
    // With their category gone, the orphaned sub-items head the list, and row 1 is id 3.
    ASSERT_EQ(list(dialog)->cell(1, 0), QStringLiteral("食費/アルコール"));

    clickAndPress(dialog, 1, "pbtUtiwakeTougou");
    EXPECT_EQ(fieldsOf(dialog).number, QStringLiteral("3"));
    // Target popup row 2 is chosen; afterwards the entry of id 3 is counted under HimokuNo 5.
    child<PopupMenu>(dialog, "ppmUtiwakeTougouSaki")->setListIndex(2);
    m_ui->confirmAnswers.push_back(true);
    press(dialog, "pbtKoumokuKanryou");
    EXPECT_EQ(panelOf(dialog), m_reset);
    EXPECT_EQ(himokuName(3), QStringLiteral("none"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Items WHERE HimokuNo = 5")), 1);

    ASSERT_EQ(list(dialog)->cell(0, 0), QStringLiteral("食費/食材"));
    // Deleting an orphaned sub-item uses the sub-item wording and removes its entry with it.
    clickAndPress(dialog, 0, "pbtKoumokuSakujyo");
    m_ui->confirmAnswers.push_back(true);
    press(dialog, "pbtKoumokuKanryou");
    EXPECT_EQ(m_ui->confirmations.last().text,
              QStringLiteral("この内訳を削除していいですか？（この内訳のデータが全て削除されます）"));
    EXPECT_EQ(panelOf(dialog), m_reset);
    EXPECT_EQ(himokuName(2), QStringLiteral("none"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Items WHERE HimokuNo = 2")), 0);
    EXPECT_EQ(inconsistentAccounts(), 0);
    EXPECT_TRUE(m_ui->messages.isEmpty());
}

TEST_F(dlgHimokuTest, AnUnreadableTreeIsReportedByTheLoadAndTheReRead)
{
    dlgHimoku dialog;
    // The table is dropped after construction, so the list still has rows while every later read
    // fails.
    exec(QStringLiteral("DROP TABLE Himoku"));
    clickAndPress(dialog, 1, "pbtKoumokuSakujyo");
    EXPECT_EQ(m_ui->messages,
              QStringList{QStringLiteral("from Method HimokuKoumokuSelected: no such table: Himoku")});
    EXPECT_EQ(fieldsOf(dialog).number, QString());
    // With nothing loaded, Done asks for no confirmation and stays in delete mode.
    press(dialog, "pbtKoumokuKanryou");
    EXPECT_TRUE(m_ui->confirmations.isEmpty());
    EXPECT_EQ(panelOf(dialog).mode, 3);

    m_ui->messages.clear();
    // Cancel reads the tree again; that read fails too, leaving the list and both dictionaries
    // empty.
    press(dialog, "pbtKoumokuTorikesi");
    EXPECT_EQ(m_ui->messages,
              QStringList{QStringLiteral("from Method RepopulateLsbHimoku: no such table: Himoku")});
    EXPECT_EQ(list(dialog)->rowCount(), 0);
    EXPECT_EQ(gDicSisyutu.count(), 0);
    EXPECT_EQ(gDicSyuunyuu.count(), 0);
}

TEST_F(dlgHimokuTest, DeletingAsksFirstAndRecomputesTheAccounts)
{
    // Both accounts start at 1000, so each balance below is 1000 minus the entries left on it.
    exec(QStringLiteral("UPDATE Sisan SET SyokiKingaku = 1000"));
    addExpense(1, 2, 300);
    addExpense(2, 3, 50);
    addExpense(2, 5, 7);
    settleBalances();
    dlgHimoku dialog;

    clickAndPress(dialog, 0, "pbtKoumokuSakujyo");
    const QString before = dump();
    // A "no" answer writes nothing, yet the panel still resets.
    m_ui->confirmAnswers.push_back(false);
    press(dialog, "pbtKoumokuKanryou");
    ASSERT_EQ(m_ui->confirmations.size(), 1);
    EXPECT_EQ(
        m_ui->confirmations[0].text,
        QStringLiteral("この費目とその内訳全てを削除していいですか？（この内訳のデータが全て削除されます）"));
    EXPECT_EQ(m_ui->confirmations[0].actionCaption, QStringLiteral("削除する"));
    EXPECT_EQ(m_ui->confirmations[0].cancelCaption, QStringLiteral("削除しない"));
    EXPECT_EQ(m_ui->confirmations[0].icon, Ui::Icon::Caution);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(panelOf(dialog), m_reset);

    clickAndPress(dialog, 0, "pbtKoumokuSakujyo");
    m_ui->confirmAnswers.push_back(true);
    press(dialog, "pbtKoumokuKanryou");
    // Category row 0 goes together with its two sub-items, so 76 rows become 73.
    EXPECT_EQ(list(dialog)->rowCount(), 73);
    EXPECT_EQ(list(dialog)->cell(0, 0), QStringLiteral("水道光熱費"));
    // With items 2 and 3 gone, account 1 has no entries left (1000), and account 2 keeps only the
    // 7 on item 5 (1000 - 7 = 993).
    EXPECT_EQ(scalar(QStringLiteral("SELECT Zankin FROM Sisan WHERE Id = 1")), 1000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Zankin FROM Sisan WHERE Id = 2")), 993);
    EXPECT_FALSE(gDicSisyutu.contains(2));

    // Row 1 is now item 5, the first sub-item of 水道光熱費; deleting it brings account 2 back to 1000.
    clickAndPress(dialog, 1, "pbtKoumokuSakujyo");
    m_ui->confirmAnswers.push_back(true);
    press(dialog, "pbtKoumokuKanryou");
    EXPECT_EQ(m_ui->confirmations.last().text,
              QStringLiteral("この内訳を削除していいですか？（この内訳のデータが全て削除されます）"));
    EXPECT_EQ(himokuName(5), QStringLiteral("none"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Zankin FROM Sisan WHERE Id = 2")), 1000);
    EXPECT_EQ(inconsistentAccounts(), 0);
    EXPECT_TRUE(m_ui->messages.isEmpty());
}

TEST_F(dlgHimokuTest, AMergeMovesTheEntriesOfThePreparedSourceAndChangesNoBalance)
{
    // Item 3 has two entries and item 13 one, so after merging 3 into 13 there should be three
    // under 13.
    addExpense(1, 3, 300);
    addExpense(2, 3, 50);
    addExpense(1, 13, 20);
    settleBalances();
    const QString balances = QStringLiteral("SELECT group_concat(Zankin) FROM Sisan");
    const qint64 cash = scalar(QStringLiteral("SELECT Zankin FROM Sisan WHERE Id = 1"));
    dlgHimoku dialog;
    clickAndPress(dialog, 2, "pbtUtiwakeTougou");
    const auto *targets = child<PopupMenu>(dialog, "ppmUtiwakeTougouSaki");
    // The target popup has 48 rows, as many as gDicSisyutu, and starts with no selection.
    ASSERT_EQ(targets->rowCount(), 48);
    EXPECT_EQ(targets->rowText(1), QStringLiteral("食費/アルコール"));
    EXPECT_EQ(targets->listIndex(), -1);

    const QString before = dump();
    struct Refusal
    {
        int target;
        QStringList messages;
    };
    // No target, the source itself, then a declined confirmation: nothing is written and the
    // panel stays in merge mode.
    const Refusal refusals[] = {
        {-1, {QStringLiteral("統合先の内訳を選択してください。")}},
        {1, {QStringLiteral("同じ内訳に統合することはできません。")}},
        {8, {QStringLiteral("この統合処理をしません。")}},
    };
    // Each press sets the target, presses Done and must leave both the merge panel and the dump
    // unchanged.
    for (const Refusal &r : refusals) {
        m_ui->messages.clear();
        child<PopupMenu>(dialog, "ppmUtiwakeTougouSaki")->setListIndex(r.target);
        press(dialog, "pbtKoumokuKanryou");
        EXPECT_EQ(m_ui->messages, r.messages);
        EXPECT_EQ(panelOf(dialog), (Panel{"内訳の統合", "この内訳の統合実行", "統合の取消", 4, 2}));
        EXPECT_EQ(dump(), before);
    }
    // Only the third refusal gets as far as a confirmation, so exactly one was recorded.
    ASSERT_EQ(m_ui->confirmations.size(), 1);
    EXPECT_EQ(m_ui->confirmations[0].text,
              QStringLiteral("この費目 : 支出 , 食費/アルコール  を 娯楽費/外食 に統合しますか？"));
    EXPECT_EQ(m_ui->confirmations[0].actionCaption, QStringLiteral("統合する"));
    EXPECT_EQ(m_ui->confirmations[0].cancelCaption, QStringLiteral("統合しない"));
    EXPECT_EQ(m_ui->confirmations[0].icon, Ui::Icon::Caution);

    // A later click on another row changes neither the source nor its kind.
    dialog.lsbHimoku_CellClick(64, 0);
    m_ui->confirmAnswers.push_back(true);
    m_ui->messages.clear();
    press(dialog, "pbtKoumokuKanryou");
    EXPECT_TRUE(m_ui->messages.isEmpty());
    EXPECT_EQ(panelOf(dialog), m_reset);
    EXPECT_EQ(himokuName(3), QStringLiteral("none"));
    EXPECT_EQ(himokuName(77), QStringLiteral("給料/給料"));
    // Two entries moved from item 3 plus the one already on item 13 make three.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Items WHERE HimokuNo = 13")), 3);
    // A merge only moves entries between items, so account 1's balance is unchanged.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Zankin FROM Sisan WHERE Id = 1")), cash);
    EXPECT_EQ(inconsistentAccounts(), 0);
    EXPECT_FALSE(gDicSisyutu.contains(3));
    // The merged source leaves the list, taking it from 76 rows to 75.
    EXPECT_EQ(list(dialog)->rowCount(), 75);
}

TEST_F(dlgHimokuTest, AFailedMergeKeepsThePanelAndTheLedger)
{
    addExpense(1, 3, 300);
    settleBalances();
    // failOn makes a DELETE on Himoku fail with the message checked below; the equal dump shows
    // that nothing of the merge remains after that failure.
    failOn(QStringLiteral("DELETE"), QStringLiteral("Himoku"));
    const QString before = dump();
    dlgHimoku dialog;
    clickAndPress(dialog, 2, "pbtUtiwakeTougou");
    // Popup row 9 is a valid target other than the source, so the failure comes from the write,
    // not from the checks.
    child<PopupMenu>(dialog, "ppmUtiwakeTougouSaki")->setListIndex(9);
    m_ui->confirmAnswers.push_back(true);
    press(dialog, "pbtKoumokuKanryou");
    EXPECT_EQ(m_ui->messages, QStringList{QStringLiteral("from Method HimokuTougou deleteboom")});
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(panelOf(dialog).mode, 4);
}

TEST_F(dlgHimokuTest, TheMergeButtonIgnoresTheFirstRowAndRefusesCategoriesWithoutChangingAnything)
{
    dlgHimoku dialog;
    // A merge press after a click on row 0 gives no message and no mode change.
    clickAndPress(dialog, 0, "pbtUtiwakeTougou");
    EXPECT_TRUE(m_ui->messages.isEmpty());
    EXPECT_EQ(panelOf(dialog).mode, 0);

    // Delete mode with a sub-item loaded; a refused merge press on a category row keeps the
    // sub-item as what Done deletes.
    addExpense(1, 5, 40);
    settleBalances();
    // Row 4 is item 5, a sub-item, which is loaded for deletion.
    clickAndPress(dialog, 4, "pbtKoumokuSakujyo");
    clickAndPress(dialog, 3, "pbtUtiwakeTougou");
    EXPECT_EQ(m_ui->messages, QStringList{QStringLiteral("統合処理は、内訳でのみ可能です")});
    EXPECT_EQ(panelOf(dialog), (Panel{"項目の削除", "この項目の削除実行", "削除の取消", 3, 2}));
    m_ui->confirmAnswers.push_back(true);
    press(dialog, "pbtKoumokuKanryou");
    EXPECT_EQ(m_ui->confirmations.last().text,
              QStringLiteral("この内訳を削除していいですか？（この内訳のデータが全て削除されます）"));
    EXPECT_EQ(himokuName(5), QStringLiteral("none"));
    EXPECT_EQ(himokuName(4), QStringLiteral("水道光熱費"));
    EXPECT_EQ(inconsistentAccounts(), 0);
}

TEST_F(dlgHimokuTest, ASubItemOfAnUnknownKindIsReportedAtEachRead)
{
    // The inserted row has SyubetuNo 3; construction reports it twice, yet the row is still
    // listed, taking the count from 76 to 77.
    exec(QStringLiteral("INSERT INTO Himoku VALUES (95, 3, '謎', 1, 0)"));
    dlgHimoku dialog;
    const QString message = QStringLiteral("SybetuNoErr from RepopulateLsbHimoku 3");
    EXPECT_EQ(m_ui->messages, (QStringList{message, message}));
    EXPECT_EQ(list(dialog)->rowCount(), 77);
}

TEST_F(dlgHimokuTest, OnlyAMouseClickOnARowCountsAndAClickBelowTheRowsClearsTheRowKind)
{
    // Keeping ids up to 4 leaves four rows, with empty list area below them.
    exec(QStringLiteral("DELETE FROM Himoku WHERE Id > 4"));
    dlgHimoku dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ListBox *tree = list(dialog);
    ASSERT_EQ(tree->rowCount(), 4);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualRect(tree->model()->index(0, 0)).center());
    EXPECT_EQ(dialog.HimokuKoumokuSelectedRow, 0);
    EXPECT_EQ(dialog.TheKoumokuSyubetu, 1);
    // Keyboard moves change the current index but not HimokuKoumokuSelectedRow.
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->listIndex(), 1);
    EXPECT_EQ(dialog.HimokuKoumokuSelectedRow, 0);

    press(dialog, "pbtHimokuTuika");
    const QRect last = tree->visualRect(tree->model()->index(3, 0));
    // A click below the last row resets TheKoumokuSyubetu to 0, so add sub-item is refused even
    // though category row 0 was clicked earlier.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 40));
    EXPECT_EQ(dialog.TheKoumokuSyubetu, 0);
    press(dialog, "pbtUtiwakeTuika");
    EXPECT_EQ(m_ui->messages,
              QStringList{QStringLiteral("どの費目につかするのかを選択指定してから内訳を追加してください")});
}

TEST_F(dlgHimokuTest, OnlyTheCloseButtonEndsTheDialogAndClosingWritesNothing)
{
    const QString before = dump();
    dlgHimoku dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    press(dialog, "pbtHimokuTuika");
    auto *name = child<QLineEdit>(dialog, "tfdHimokuNamae");
    name->setText(QStringLiteral("特別費"));
    // Return in the name field, then Escape, then a close request: none of them closes the dialog
    // or writes anything.
    QTest::keyClick(name, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    press(dialog, "pbtClose");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dump(), before);
}

// The item a panel loaded never outlives it. When the read that loads the next panel fails
// (denied for a moment), that panel shows no item and its Done renames none: neither the item
// the edit button loaded before it is pressed again for another row, nor that of a cancelled
// panel.
class AnItemPanelWhoseLoadFailed : public dlgHimokuTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(AnItemPanelWhoseLoadFailed, RenamesNoItemLoadedBefore)
{
    const bool cancelFirst = GetParam();
    dlgHimoku dialog;
    // Sub-item 2 is loaded for editing first, so Done has an earlier item it could act on.
    clickAndPress(dialog, 1, "pbtKoumokuHensyuu");
    ASSERT_EQ(fieldsOf(dialog).subItem, QStringLiteral("食費/食材"));
    if (cancelFirst) {
        press(dialog, "pbtKoumokuTorikesi");
    }

    // Reading Himoku.Namae is denied only for the next press; empty arguments lift the denial
    // right after.
    denySelectOf(QStringLiteral("Himoku"), QStringLiteral("Namae"));
    clickAndPress(dialog, 2, "pbtKoumokuHensyuu");
    denySelectOf(QString(), QString());
    EXPECT_EQ(m_ui->messages,
              QStringList{
                  QStringLiteral("from Method HimokuKoumokuSelected: access to Himoku.Namae is prohibited")});
    EXPECT_EQ(fieldsOf(dialog).number, QString());
    EXPECT_EQ(fieldsOf(dialog).subItem, QString());

    // A name typed into the empty field must not make Done rename anything, so item 2 keeps 食費/食材.
    child<QLineEdit>(dialog, "tfdUtiwakeNamae")->setText(QStringLiteral("食費/野菜"));
    const QString before = dump();
    press(dialog, "pbtKoumokuKanryou");
    // The load error plus Done's refusal give two messages.
    EXPECT_EQ(m_ui->messages.size(), 2);
    EXPECT_EQ(m_ui->messages.last(), kNothingLoaded) << "Done says why it did nothing";
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(himokuName(2), QStringLiteral("食費/食材"));
    EXPECT_EQ(panelOf(dialog).mode, 2);
    EXPECT_TRUE(panelShown(dialog));
}

// The parameter says whether Cancel comes between the two edit loads; the generator turns it into
// a readable instance name.
INSTANTIATE_TEST_SUITE_P(dlgHimokuTest, AnItemPanelWhoseLoadFailed, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "AfterACancelledEdit"
                                                           : "EditPressedAgainForAnotherRow");
                         });
