/*
 * Runs the category dialog: a list of categories and sub-items, and one panel that adds a
 * category, adds a sub-item, renames, deletes or merges. HimokuKanriSybetu holds what the panel is
 * doing (1 add category, 2 edit, 3 delete, 4 merge, 5 add sub-item), and pbtKoumokuKanryou_Action
 * dispatches on it. TheKoumokuSyubetu holds whether the item acted on is a category (1) or a
 * sub-item (2). Each button loads its row through HimokuKoumokuSelected, which keeps the row as it
 * was listed in m_loaded, so the CategoryMaintenance writers can refuse an item that has changed
 * since. A finished write or a cancel closes the panel with grbHimokuInit and reads the tree
 * again.
 */
#include "maintenance/dlgHimoku.h"

#include "app/mdlGlobal.h"
#include "maintenance/CategoryMaintenance.h"
#include "maintenance/MaintenanceSql.h"
#include "maintenance/VerticalGridDelegate.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"
#include "platform/TextFit.h"
#include "platform/Ui.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kNotePixelSize = 10;

// The hidden cells of a list row.
constexpr int kKindColumn = 1;
constexpr int kIdColumn = 2;
// rowKind reads this cell: a count above zero marks a category row.
constexpr int kUcountColumn = 4;

int32_t cellNumber(const ListBox *list, int row, int column)
{
    return list->cell(row, column).toInt();
}

} // namespace

dlgHimoku::dlgHimoku(QWidget *parent)
    : MaintenanceDialog(QStringLiteral("dlgHimoku"), QStringLiteral("費目の管理"), QSize(784, 520), parent)
{
    m_pbtClose = addButton(this, "pbtClose", QStringLiteral("閉じる"), QRect(684, 10, 90, 28));
    m_pbtHimokuTuika =
        addButton(this, "pbtHimokuTuika", QStringLiteral("費目の追加"), QRect(462, 48, 152, 28));
    m_pbtKoumokuHensyuu =
        addButton(this, "pbtKoumokuHensyuu", QStringLiteral("編集"), QRect(462, 84, 96, 28));
    m_pbtKoumokuSakujyo =
        addButton(this, "pbtKoumokuSakujyo", QStringLiteral("削除"), QRect(566, 84, 96, 28));

    m_grbKoumoku = addGroupBox(this, "grbKoumoku", QStringLiteral("項目"), QRect(462, 122, 312, 236));
    // The panel stays closed until one of the action buttons opens it.
    setOpen(m_grbKoumoku, false);
    m_tfdHimokuNamae = addTextField(m_grbKoumoku, "tfdHimokuNamae", QRect(64, 100, 236, 26));
    m_lblHimokuKoumokuBangou =
        addLabel(m_grbKoumoku, "lblHimokuKoumokuBangou", QStringLiteral("123"), QRect(64, 30, 100, 24));
    m_pbtKoumokuKanryou =
        addButton(m_grbKoumoku, "pbtKoumokuKanryou", QStringLiteral("完了"), QRect(12, 190, 164, 32));
    m_pbtKoumokuTorikesi =
        addButton(m_grbKoumoku, "pbtKoumokuTorikesi", QStringLiteral("取り消し"), QRect(184, 190, 116, 32));
    addLabel(m_grbKoumoku, "Label1", QStringLiteral("番号"), QRect(12, 30, 44, 24));
    addLabel(m_grbKoumoku, "Label2", QStringLiteral("種別"), QRect(12, 64, 44, 24));
    m_ppmHimokuSyubetu = new PopupMenu(m_grbKoumoku);
    m_ppmHimokuSyubetu->setObjectName(QStringLiteral("ppmHimokuSyubetu"));
    m_ppmHimokuSyubetu->setGeometry(64, 62, 120, 28);
    // Row order matters: popup index plus one is the kind, so index 0 gives 1 (expense) and index
    // 1 gives 2 (income).
    m_ppmHimokuSyubetu->addRow(QStringLiteral("支出"));
    m_ppmHimokuSyubetu->addRow(QStringLiteral("収入"));
    m_ppmHimokuSyubetu->setListIndex(0);
    addLabel(m_grbKoumoku, "Label3", QStringLiteral("費目"), QRect(12, 100, 44, 24));
    addLabel(m_grbKoumoku, "Label5", QStringLiteral("内訳"), QRect(12, 136, 44, 24));
    m_tfdUtiwakeNamae = addTextField(m_grbKoumoku, "tfdUtiwakeNamae", QRect(64, 136, 236, 26));

    m_lsbHimoku = new ListBox(this);
    m_lsbHimoku->setObjectName(QStringLiteral("lsbHimoku"));
    m_lsbHimoku->setGeometry(10, 10, 440, 474);
    m_lsbHimoku->setColumnCount(5);
    m_lsbHimoku->setHeadings({QStringLiteral("名前"), QStringLiteral("種別"), QStringLiteral("id"),
                              QStringLiteral("Hno"), QStringLiteral("Ucount")});
    // Only the name and kind show; id, Hno and Ucount have zero width and are read back by
    // cellNumber.
    m_lsbHimoku->setColumnWidths(QStringLiteral("85%,15%,0%,0%,0%"));
    m_lsbHimoku->setEvenRowBackground(QColor(0xF3, 0xF6, 0xFA));
    m_lsbHimoku->setItemDelegate(new VerticalGridDelegate(m_lsbHimoku));

    m_Label4 = addLabel(this, "Label4", QStringLiteral("（種別番号　　1： 支出　、　2： 収入）"),
                        QRect(10, 490, 440, 20));
    QFont noteFont = m_Label4->font();
    noteFont.setPixelSize(kNotePixelSize);
    m_Label4->setFont(noteFont);
    m_Label4->setEnabled(false);

    m_pbtUtiwakeTougou =
        addButton(this, "pbtUtiwakeTougou", QStringLiteral("内訳の統合"), QRect(670, 84, 104, 28));
    m_grbUtiwakeTougou =
        addGroupBox(this, "grbUtiwakeTougou", QStringLiteral("項目の内訳統合先"), QRect(462, 368, 312, 70));
    m_ppmUtiwakeTougouSaki = new PopupMenu(m_grbUtiwakeTougou);
    m_ppmUtiwakeTougouSaki->setObjectName(QStringLiteral("ppmUtiwakeTougouSaki"));
    m_ppmUtiwakeTougouSaki->setGeometry(12, 30, 288, 28);
    m_pbtUtiwakeTuika =
        addButton(this, "pbtUtiwakeTuika", QStringLiteral("内訳の追加"), QRect(622, 48, 152, 28));

    // Run after every button exists, since it only reaches buttons that are already children.
    makeNoButtonDefault();
    fitTexts(*this);

    m_lsbHimoku->setCellClickHandler([this](int row, int column) { lsbHimoku_CellClick(row, column); });
    // A press below the last row is a click on no row, which the list does not report.
    m_lsbHimoku->viewport()->installEventFilter(this);
    connect(m_pbtClose, &QPushButton::clicked, this, &dlgHimoku::pbtClose_Action);
    connect(m_pbtHimokuTuika, &QPushButton::clicked, this, &dlgHimoku::pbtHimokuTuika_Action);
    connect(m_pbtUtiwakeTuika, &QPushButton::clicked, this, &dlgHimoku::pbtUtiwakeTuika_Action);
    connect(m_pbtKoumokuHensyuu, &QPushButton::clicked, this, &dlgHimoku::pbtKoumokuHensyuu_Action);
    connect(m_pbtKoumokuSakujyo, &QPushButton::clicked, this, &dlgHimoku::pbtKoumokuSakujyo_Action);
    connect(m_pbtUtiwakeTougou, &QPushButton::clicked, this, &dlgHimoku::pbtUtiwakeTougou_Action);
    connect(m_pbtKoumokuKanryou, &QPushButton::clicked, this, &dlgHimoku::pbtKoumokuKanryou_Action);
    connect(m_pbtKoumokuTorikesi, &QPushButton::clicked, this, &dlgHimoku::pbtKoumokuTorikesi_Action);

    // The open events run while the dialog is made, the list's first.
    lsbHimoku_Open();
    Event_Open();
}

bool dlgHimoku::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lsbHimoku->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (!m_lsbHimoku->indexAt(press->position().toPoint()).isValid()) {
            // Row -1 takes the no-row branch of the click handler.
            lsbHimoku_CellClick(-1, -1);
        }
    }
    // The press is passed on to the base filter, not consumed here.
    return MaintenanceDialog::eventFilter(watched, event);
}

void dlgHimoku::RepopulateLsbHimoku()
{
    const std::vector<CategoryRow> tree = readCategoryTree();
    m_listed.clear();
    {
        ListBox::Refill refill(*m_lsbHimoku);
        for (const CategoryRow &item : tree) {
            // m_listed gets one entry per list row, in the same order, so list row n is
            // m_listed[n]; the load and the merge index it by row.
            m_listed.push_back(shownCategoryItem(item));
            const int row = item.isCategory() ? m_lsbHimoku->addFolder(item.name) : m_lsbHimoku->addRow();
            m_lsbHimoku->setCell(row, 0, item.name);
            m_lsbHimoku->setCellNumber(row, kKindColumn, item.kind);
            m_lsbHimoku->setCellNumber(row, kIdColumn, item.id);
            m_lsbHimoku->setCellNumber(row, 3, item.hno);
            m_lsbHimoku->setCellNumber(row, kUcountColumn, item.ucount);
        }
    }
    // Row numbers from the old list no longer apply, so no row counts as chosen.
    HimokuKoumokuSelectedRow = -1;
}

bool dlgHimoku::HimokuKoumokuSelected(int32_t row)
{
    // Cleared first, so every early return below leaves nothing loaded and Done then refuses.
    m_loaded.reset();
    if (row < 0 || row >= m_lsbHimoku->rowCount()) {
        return true;
    }
    const std::optional<CategoryRow> item = readCategoryItem(
        cellNumber(m_lsbHimoku, row, kIdColumn), QStringLiteral("from Method HimokuKoumokuSelected: "));
    if (!item) {
        // The read went through but found no row: the panel is closed and the list read again, and
        // false tells the caller to stop setting up the panel.
        if (chosenRowGoneSaid()) {
            grbHimokuInit();
            RepopulateLsbHimoku();
            return false;
        }
        // A failed read leaves the panel open with nothing loaded.
        return true;
    }
    m_lblHimokuKoumokuBangou->setText(QString::number(item->id));
    // A kind outside the popup's rows leaves it as it is; the loaded kind is what is written.
    if (item->kind == 1 || item->kind == 2) {
        m_ppmHimokuSyubetu->setListIndex(item->kind - 1);
    }
    // The write compares the ledger with the list the user chose from: a panel loaded from a
    // row that changed since it was listed is refused at Done as well.
    m_loaded = LoadedItem{m_listed.at(size_t(row)), false};
    // The caller sets TheKoumokuSyubetu before this call: 1 fills only the category field, 2 also
    // reads the parent through hno to show its name.
    if (TheKoumokuSyubetu == 1) {
        m_tfdHimokuNamae->setEnabled(true);
        m_tfdHimokuNamae->setText(item->name);
        m_tfdHimokuNamae->setCursorPosition(0);
        m_tfdUtiwakeNamae->setEnabled(false);
    } else if (TheKoumokuSyubetu == 2) {
        m_tfdUtiwakeNamae->setEnabled(true);
        const std::optional<CategoryRow> category =
            readCategoryItem(item->hno, QStringLiteral("from Method HimokuKoumokuSelected  Utiwake: "));
        // A sub-item whose category cannot be read is loaded without names: it can still be
        // deleted or merged.
        if (!category) {
            // m_loaded was already set above, so namesLoaded stays false.
            return true;
        }
        // Long names show their start, as the list does.
        m_tfdHimokuNamae->setText(category->name);
        m_tfdHimokuNamae->setCursorPosition(0);
        m_tfdUtiwakeNamae->setText(item->name);
        m_tfdUtiwakeNamae->setCursorPosition(0);
        m_tfdHimokuNamae->setEnabled(false);
    } else {
        Ui::instance().message(QStringLiteral("Error in HimokuKoumokuselected method"));
        return true;
    }
    // Set only once every field is filled; renaming and adding a sub-item require it.
    m_loaded->namesLoaded = true;
    return true;
}

void dlgHimoku::grbHimokuInit()
{
    // Mode 0 matches no case in pbtKoumokuKanryou_Action.
    HimokuKanriSybetu = 0;
    TheKoumokuSyubetu = 0;
    m_loaded.reset();
    m_mergeSource.reset();
    setOpen(m_grbKoumoku, false);
    setPanelCaptions(QStringLiteral("項目"), QStringLiteral("完了"), QStringLiteral("取消"));
    m_lblHimokuKoumokuBangou->clear();
    m_ppmHimokuSyubetu->setListIndex(0);
    m_ppmHimokuSyubetu->setEnabled(true);
    m_tfdHimokuNamae->clear();
    m_tfdHimokuNamae->setEnabled(true);
    m_tfdUtiwakeNamae->clear();
    m_tfdUtiwakeNamae->setEnabled(true);
    setOpen(m_grbUtiwakeTougou, false);
    // The buttons that act on a row stay off until a row is clicked again.
    m_pbtKoumokuHensyuu->setEnabled(false);
    m_pbtKoumokuSakujyo->setEnabled(false);
    m_pbtUtiwakeTougou->setEnabled(false);
}

void dlgHimoku::lsbHimoku_Open()
{
    // The list never sorts: clicking a heading does nothing.
    RepopulateLsbHimoku();
}

bool dlgHimoku::lsbHimoku_CellClick(int row, int column)
{
    Q_UNUSED(column);
    if (row < 0 || row >= m_lsbHimoku->rowCount()) {
        if (!isInEditDeleteOrMerge()) {
            // Outside edit, delete and merge, a click on no row leaves no kind, so adding a
            // sub-item is refused; HimokuKoumokuSelectedRow and the buttons stay as they were.
            TheKoumokuSyubetu = 0;
        }
        return false;
    }
    // The row is remembered even while the panel acts on a loaded item, so the next button press
    // loads the newly clicked row.
    HimokuKoumokuSelectedRow = row;
    // While the panel edits, deletes or merges an item, it keeps acting on that item.
    if (!isInEditDeleteOrMerge()) {
        TheKoumokuSyubetu = rowKind(row);
    }
    m_pbtKoumokuHensyuu->setEnabled(true);
    m_pbtKoumokuSakujyo->setEnabled(true);
    m_pbtUtiwakeTougou->setEnabled(true);
    return false;
}

void dlgHimoku::pbtClose_Action()
{
    done(0);
}

void dlgHimoku::pbtHimokuTuika_Action()
{
    setOpen(m_grbKoumoku, true);
    setPanelCaptions(QStringLiteral("費目項目の追加"), QStringLiteral("この費目の追加実行"),
                     QStringLiteral("追加の取消"));
    m_lblHimokuKoumokuBangou->clear();
    m_ppmHimokuSyubetu->setListIndex(0);
    m_tfdHimokuNamae->clear();
    m_tfdUtiwakeNamae->clear();
    m_tfdHimokuNamae->setEnabled(true);
    m_tfdUtiwakeNamae->setEnabled(false);
    // Mode 1 makes Done call HimokuTuika, which takes the kind from the popup.
    HimokuKanriSybetu = 1;
    TheKoumokuSyubetu = 1;
}

void dlgHimoku::pbtUtiwakeTuika_Action()
{
    const int row = HimokuKoumokuSelectedRow;
    // The row clicked last must be a category, and the last click must have left kind 1.
    if (TheKoumokuSyubetu != 1 || row < 0 || row >= m_lsbHimoku->rowCount() || rowKind(row) != 1) {
        Ui::instance().message(
            QStringLiteral("どの費目につかするのかを選択指定してから内訳を追加してください"));
        return;
    }
    setOpen(m_grbKoumoku, true);
    setPanelCaptions(QStringLiteral("内訳項目の追加"), QStringLiteral("この内訳の追加実行"),
                     QStringLiteral("追加の取消"));
    m_lblHimokuKoumokuBangou->clear();
    m_ppmHimokuSyubetu->setListIndex(0);
    // Loaded while TheKoumokuSyubetu is still 1, so HimokuKoumokuSelected takes the category
    // branch and keeps the category in m_loaded.
    if (!HimokuKoumokuSelected(row)) {
        return;
    }
    m_tfdHimokuNamae->setEnabled(false);
    m_tfdUtiwakeNamae->setEnabled(true);
    m_tfdUtiwakeNamae->clear();
    m_ppmHimokuSyubetu->setEnabled(false);
    // Set only after the load, since the sub-item branch would read the category's parent instead.
    TheKoumokuSyubetu = 2;
    HimokuKanriSybetu = 5;
}

void dlgHimoku::pbtKoumokuHensyuu_Action()
{
    const int row = HimokuKoumokuSelectedRow;
    if (row < 0 || row >= m_lsbHimoku->rowCount()) {
        return;
    }
    // Set before the load, which branches on it.
    TheKoumokuSyubetu = rowKind(row);
    setOpen(m_grbKoumoku, true);
    m_ppmHimokuSyubetu->setEnabled(false);
    setPanelCaptions(QStringLiteral("項目編集"), QStringLiteral("この編集を登録"),
                     QStringLiteral("編集の取消"));
    m_lblHimokuKoumokuBangou->clear();
    m_tfdHimokuNamae->clear();
    m_tfdUtiwakeNamae->clear();
    m_ppmHimokuSyubetu->setListIndex(0);
    HimokuKanriSybetu = 2;
    // The result is not needed: when the row is gone, the panel has already been closed.
    HimokuKoumokuSelected(row);
}

void dlgHimoku::pbtKoumokuSakujyo_Action()
{
    const int row = HimokuKoumokuSelectedRow;
    if (row < 0 || row >= m_lsbHimoku->rowCount()) {
        return;
    }
    TheKoumokuSyubetu = rowKind(row);
    setOpen(m_grbKoumoku, true);
    // Every field is disabled: the panel only shows what is to be deleted.
    m_ppmHimokuSyubetu->setEnabled(false);
    m_tfdHimokuNamae->setEnabled(false);
    m_tfdUtiwakeNamae->setEnabled(false);
    setPanelCaptions(QStringLiteral("項目の削除"), QStringLiteral("この項目の削除実行"),
                     QStringLiteral("削除の取消"));
    HimokuKanriSybetu = 3;
    HimokuKoumokuSelected(row);
}

void dlgHimoku::pbtUtiwakeTougou_Action()
{
    const int row = HimokuKoumokuSelectedRow;
    // The first row is always a category.
    if (row < 1 || row >= m_lsbHimoku->rowCount()) {
        return;
    }
    // A refused press changes nothing, the row kind of a loaded item included.
    if (rowKind(row) != 2) {
        Ui::instance().message(QStringLiteral("統合処理は、内訳でのみ可能です"));
        return;
    }
    // Set before the load, so it takes the sub-item branch.
    TheKoumokuSyubetu = 2;
    setOpen(m_grbKoumoku, true);
    setOpen(m_grbUtiwakeTougou, true);
    m_ppmHimokuSyubetu->setEnabled(false);
    m_tfdHimokuNamae->setEnabled(false);
    setPanelCaptions(QStringLiteral("内訳の統合"), QStringLiteral("この内訳の統合実行"),
                     QStringLiteral("統合の取消"));
    HimokuKanriSybetu = 4;
    if (!HimokuKoumokuSelected(row)) {
        return;
    }

    const int32_t kind = cellNumber(m_lsbHimoku, row, kKindColumn);
    // The targets are every sub-item of the same kind, from the lookup table rebuilt by the last
    // readCategoryTree.
    const LookupTable<QString> &table = kind == 1 ? gDicSisyutu : gDicSyuunyuu;
    m_mergeSource.reset();
    // m_loaded is set before the parent's name is read, so a sub-item whose category could not be
    // read can still be merged.
    if (m_loaded) {
        MergeSource merge{m_listed.at(size_t(row)), {}};
        for (const auto &entry : table) {
            // listedItem gives the row as listed where the id is in the list, so the writer can
            // compare it with the ledger.
            merge.targets.push_back(listedItem(entry.first, kind == 1 ? 1 : 2, entry.second));
        }
        m_mergeSource = std::move(merge);
    }
    m_ppmUtiwakeTougouSaki->deleteAllRows();
    // Same table and same order as the targets, so the popup index is the index into targets.
    for (const auto &entry : table) {
        m_ppmUtiwakeTougouSaki->addRow(entry.second);
    }
    // No target is chosen at first, so UtiwakeTougou asks for one.
    m_ppmUtiwakeTougouSaki->setListIndex(-1);
}

void dlgHimoku::pbtKoumokuKanryou_Action()
{
    // A row just added may be listed far below what is in view.
    const bool adding = HimokuKanriSybetu == 1 || HimokuKanriSybetu == 5;
    // Sorted ids of the rows listed before the write, for the binary search in showRowsAddedSince.
    const std::vector<int32_t> listedBefore = adding ? listedIds() : std::vector<int32_t>();
    bool finished = true;
    switch (HimokuKanriSybetu) {
    case 1:
        finished = HimokuTuika();
        break;
    case 2:
        finished = KoumokuHensyuu();
        break;
    case 3:
        finished = KoumokuSakujyo();
        break;
    case 4:
        finished = UtiwakeTougou();
        break;
    case 5:
        finished = UtiwakeTuika();
        break;
    default:
        break;
    }
    // False keeps the panel open with what was typed.
    if (finished) {
        grbHimokuInit();
        RepopulateLsbHimoku();
        if (adding) {
            showRowsAddedSince(listedBefore);
        }
    }
}

void dlgHimoku::pbtKoumokuTorikesi_Action()
{
    grbHimokuInit();
    RepopulateLsbHimoku();
}

void dlgHimoku::Event_Open()
{
    grbHimokuInit();
    RepopulateLsbHimoku();
}

bool dlgHimoku::HimokuTuika()
{
    // qMax turns index -1, no popup row, into kind 1.
    const int32_t kind = qMax(0, m_ppmHimokuSyubetu->listIndex()) + 1;
    // A name that cannot be stored exactly is refused before anything is written, and the
    // panel keeps it to be mended.
    if (!storableOrReport(m_tfdHimokuNamae->text())) {
        return false;
    }
    // An add counts as finished also when it failed: its message has been shown.
    addCategory(kind, m_tfdHimokuNamae->text());
    return true;
}

bool dlgHimoku::KoumokuHensyuu()
{
    // A load that failed, or stopped half-way and left the fields empty (writing one would
    // lose a name), leaves nothing to rename.
    if (TheKoumokuSyubetu == 0 || !m_loaded || !m_loaded->namesLoaded) {
        return nothingLoadedSaid();
    }
    QString name;
    // Which field is enabled tells which name the panel edits: the category field for a category,
    // the sub-item field for a sub-item.
    if (m_tfdHimokuNamae->isEnabledTo(m_grbKoumoku)) {
        name = m_tfdHimokuNamae->text();
    } else if (m_tfdUtiwakeNamae->isEnabledTo(m_grbKoumoku)) {
        name = m_tfdUtiwakeNamae->text();
    } else {
        Ui::instance().message(QStringLiteral("Error in KoumokuHensyuu method , tfd not enabled "));
        return false;
    }
    if (!storableOrReport(name)) {
        return false;
    }
    // True also when the item is gone, so the panel closes and the tree is read again.
    return renameCategoryItem(m_loaded->shown, name);
}

bool dlgHimoku::KoumokuSakujyo()
{
    if (TheKoumokuSyubetu == 0 || !m_loaded) {
        return nothingLoadedSaid();
    }
    const QString text =
        TheKoumokuSyubetu == 1
            ? QStringLiteral(
                  "この費目とその内訳全てを削除していいですか？（この内訳のデータが全て削除されます）")
            : QStringLiteral("この内訳を削除していいですか？（この内訳のデータが全て削除されます）");
    if (!Ui::instance().confirm(text, QStringLiteral("削除する"), QStringLiteral("削除しない"),
                                Ui::Icon::Caution)) {
        // Declining counts as finished: the panel closes and the list is read again.
        return true;
    }
    return TheKoumokuSyubetu == 1 ? deleteCategoryWithEntries(m_loaded->shown)
                                  : deleteSubItemWithEntries(m_loaded->shown);
}

bool dlgHimoku::UtiwakeTougou()
{
    if (TheKoumokuSyubetu != 2 || !m_mergeSource) {
        // Returns false without a message, so the panel stays open.
        return false;
    }
    const int row = m_ppmUtiwakeTougouSaki->listIndex();
    if (row < 0 || row >= int(m_mergeSource->targets.size())) {
        Ui::instance().message(QStringLiteral("統合先の内訳を選択してください。"));
        return false;
    }
    const ShownCategoryItem &target = m_mergeSource->targets[size_t(row)];
    // The source is in the lookup table as well, so it is among the targets.
    if (target.id == m_mergeSource->source.id) {
        Ui::instance().message(QStringLiteral("同じ内訳に統合することはできません。"));
        return false;
    }
    const QString text =
        QStringLiteral("この費目 : ") +
        (m_mergeSource->source.kind == 1 ? QStringLiteral("支出 , ") : QStringLiteral("収入 , ")) +
        m_tfdUtiwakeNamae->text() + QStringLiteral("  を ") + m_ppmUtiwakeTougouSaki->text() +
        QStringLiteral(" に統合しますか？");
    if (!Ui::instance().confirm(text, QStringLiteral("統合する"), QStringLiteral("統合しない"),
                                Ui::Icon::Caution)) {
        Ui::instance().message(QStringLiteral("この統合処理をしません。"));
        // Unlike a declined delete, a declined merge keeps the panel open.
        return false;
    }
    return mergeSubItem(m_mergeSource->source, target);
}

bool dlgHimoku::UtiwakeTuika()
{
    // Without its category loaded there is nothing to add to; the load has said why.
    if (m_loaded && m_loaded->namesLoaded) {
        // The stored name is the category's and the typed one joined.
        if (!storableOrReport(m_loaded->shown.name + QLatin1Char('/') + m_tfdUtiwakeNamae->text())) {
            return false;
        }
        // Finished whether or not the add went through, since addSubItem shows its own messages.
        addSubItem(m_loaded->shown, m_tfdUtiwakeNamae->text());
    }
    // True even with nothing loaded, so the panel closes.
    return true;
}

bool dlgHimoku::isInEditDeleteOrMerge() const
{
    // These three modes act on an item already loaded into the panel.
    return HimokuKanriSybetu == 2 || HimokuKanriSybetu == 3 || HimokuKanriSybetu == 4;
}

int32_t dlgHimoku::rowKind(int row) const
{
    // Only the Ucount cell decides; the kind column plays no part here.
    return cellNumber(m_lsbHimoku, row, kUcountColumn) > 0 ? 1 : 2;
}

std::vector<int32_t> dlgHimoku::listedIds() const
{
    std::vector<int32_t> ids;
    ids.reserve(m_listed.size());
    for (const ShownCategoryItem &item : m_listed) {
        ids.push_back(item.id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void dlgHimoku::showRowsAddedSince(const std::vector<int32_t> &before)
{
    int first = -1;
    int last = -1;
    for (int row = 0; row < m_lsbHimoku->rowCount(); ++row) {
        // A row is new when its id was not listed before; if ids 9 and 10 appear at rows 12 and
        // 13, first is 12 and last is 13.
        if (!std::binary_search(before.begin(), before.end(), cellNumber(m_lsbHimoku, row, kIdColumn))) {
            first = first < 0 ? row : first;
            last = row;
        }
    }
    if (first < 0) {
        return;
    }
    // A new category comes with its first sub-item: the last row first, then the first, so
    // that both are in view where they fit and the category in any case.
    m_lsbHimoku->scrollTo(m_lsbHimoku->model()->index(last, 0));
    m_lsbHimoku->scrollTo(m_lsbHimoku->model()->index(first, 0));
}

ShownCategoryItem dlgHimoku::listedItem(int32_t id, int32_t kind, const QString &name) const
{
    for (const ShownCategoryItem &item : m_listed) {
        if (item.id == id) {
            return item;
        }
    }
    // A sub-item of the lookup table missing from the list is built from the table, with no
    // category number and the last field false.
    return ShownCategoryItem{id, kind, std::nullopt, name, false};
}

void dlgHimoku::setPanelCaptions(const QString &panel, const QString &done, const QString &cancel)
{
    m_grbKoumoku->setTitle(panel);
    m_pbtKoumokuKanryou->setText(done);
    m_pbtKoumokuTorikesi->setText(cancel);
    // The captions change with each mode, so both buttons are fitted again.
    fitText(*m_pbtKoumokuKanryou);
    fitText(*m_pbtKoumokuTorikesi);
}
