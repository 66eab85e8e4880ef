// The main window's menu commands: opening and creating a ledger, the two maintenance
// dialogs, the two reports and the printer setup.

#include "ledger/wndKakeibo.h"

#include "app/LedgerSchema.h"
#include "app/LedgerStore.h"
#include "app/MainMenuBar.h"
#include "app/mdlGlobal.h"
#include "ledger/DateListBox.h"
#include "maintenance/dlgHimoku.h"
#include "maintenance/dlgSisan.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"
#include "platform/RadioButton.h"
#include "platform/RollingDate.h"
#include "platform/Ui.h"
#include "reports/PageModel.h"
#include "reports/wndPrev.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>

void wndKakeibo::AddMenuHandlers()
{
    // The items are shared by every window that shows the bar; a connection ends with this
    // window, so a window made later binds them afresh.
    const struct
    {
        const char *item;
        bool (wndKakeibo::*handler)();
    } bindings[] = {
        {"mnuDBOpen", &wndKakeibo::_mnuDBOpen_Action},
        {"SisanKoumokuKanri", &wndKakeibo::_SisanKoumokuKanri_Action},
        {"HimokuKoumokuKanri", &wndKakeibo::_HimokuKoumokuKanri_Action},
        {"mnuKakeiboReport", &wndKakeibo::_mnuKakeiboReport_Action},
        {"mnuSisanReport", &wndKakeibo::_mnuSisanReport_Action},
        {"mnuDBCreate", &wndKakeibo::_mnuDBCreate_Action},
        {"mnuPrintSetUp", &wndKakeibo::_mnuPrintSetUp_Action},
    };
    for (const auto &binding : bindings) {
        if (QAction *item = MainMenuBar::instance().findItem(QString::fromLatin1(binding.item))) {
            connect(item, &QAction::triggered, this,
                    [this, handler = binding.handler] { (this->*handler)(); });
        }
    }
}

bool wndKakeibo::_mnuDBOpen_Action()
{
    OpenKakeiboDB(gDBfileName);
    if (ledgerConnected()) {
        FullRefresh();
    }
    return true;
}

bool wndKakeibo::_mnuDBCreate_Action()
{
    CreateNewKakeiboDB();
    if (ledgerConnected()) {
        FullRefresh();
    }
    return true;
}

bool wndKakeibo::_SisanKoumokuKanri_Action()
{
    if (!CheckKakeiboDBConnected()) {
        return true;
    }
    const auto kept = entryInProgress();
    {
        dlgSisan dialog(this);
        dialog.runModal();
    }
    // An entry being changed keeps its own account selected (found again by its Id), so that
    // only that account's entries are listed.
    GSisanCodeInit = !kept;
    const bool listed = SetlsbSisanListingFirst() || SetlsbItem(-1);
    // The transfer popup lists accounts: one added or deleted in the dialog must not stay
    // listed (or missing) there, or an entry could be booked to an account that is gone.
    if (m_rbtIdou->value()) {
        fillHimokuPopup(gDicSisan);
    }
    if (kept) {
        resumeEntry(*kept);
    }
    return listed;
}

bool wndKakeibo::_HimokuKoumokuKanri_Action()
{
    if (!CheckKakeiboDBConnected()) {
        return true;
    }
    const auto kept = entryInProgress();
    {
        dlgHimoku dialog(this);
        dialog.runModal();
    }
    GSisanCodeInit = !kept;
    if (!SetlsbSisanListingFirst() && kept) {
        SetlsbItem(-1);
    }
    refillHimokuPopup();
    SetPpmLsbHimoku();
    if (kept) {
        resumeEntry(*kept);
    }
    return true;
}

// The refresh after a dialog selects the first account and leaves no entry chosen (the
// dialog may have changed any account or sub-item). An entry being changed or deleted would
// then make Input stop without a word, dropping what was typed; so it is kept through the
// refresh, which keeps its own account selected instead (the change writes the selected
// account).
std::optional<wndKakeibo::EntryInProgress> wndKakeibo::entryInProgress() const
{
    // Edit and Delete lock both lists until Input or Cancel.
    const int row = m_lsbItem->listIndex();
    const bool changing = KinyuuStatus == kEditMode || KinyuuStatus == kDeleteMode ||
                          KinyuuStatus == kTransferOutEditMode || KinyuuStatus == kTransferInEditMode;
    if (!changing || m_lsbItem->isEnabled() || row < 0 || !m_chosenEntry ||
        m_lsbItem->cell(row, 0).toInt() != m_chosenEntry->entry.id || !accountSelected()) {
        return std::nullopt;
    }
    const RollingDate &date = m_DateListBox1->TheDate();
    return EntryInProgress{*m_chosenEntry, KinyuuStatus,         shownAccount(),
                           shownChoice(),  m_tfdKingaku->text(), m_tfdBikou->text(),
                           date.year(),    date.month(),         date.day()};
}

void wndKakeibo::resumeEntry(const EntryInProgress &kept)
{
    const auto rowHolding = [](const ListBox *list, int32_t id) {
        for (int row = 0; row < list->rowCount(); ++row) {
            if (list->cell(row, 0).toInt() == id) {
                return row;
            }
        }
        return -1;
    };
    const auto changed = [this] {
        Ui::instance().message(changedChoiceMessage());
        pbtTorikesi_Action();
    };
    // The refresh has listed the entries of the entry's account, unless the dialog deleted it.
    const int account = rowHolding(m_lsbSisan, kept.account.id);
    if (account < 0) {
        changed();
        return;
    }
    m_grbKakeibo1->setTitle(m_lsbSisan->cell(account, 1));
    const int entry = rowHolding(m_lsbItem, kept.chosen.entry.id);
    if (!standsAsShown(shownAccount(), kept.account) || entry < 0) {
        changed();
        return;
    }
    // Shown as it stands now (a read that fails, or finds the entry gone, says so itself);
    // what a write compares is what the form showed before the dialog.
    m_lsbItem->setListIndex(entry);
    if (!m_chosenEntry) {
        pbtTorikesi_Action();
        return;
    }
    m_chosenEntry = kept.chosen;
    if (kept.choice) {
        m_ppmHimoku->setListIndex(gDicIdIndex.contains(kept.choice->id) ? gDicIdIndex.value(kept.choice->id)
                                                                        : -1);
        if (shownChoice() != kept.choice) {
            changed();
            return;
        }
    } else {
        m_ppmHimoku->setListIndex(-1);
    }
    m_tfdKingaku->setText(kept.amount);
    m_tfdBikou->setText(kept.memo);
    m_DateListBox1->TheDate().setYMD(kept.year, kept.month, kept.day);
    m_DateListBox1->DisplayDate();
    if (kept.mode == kDeleteMode) {
        pbtSakujyo_Action();
    } else {
        pbtHensyuu_Action();
    }
}

bool wndKakeibo::_mnuKakeiboReport_Action()
{
    if (CheckKakeiboDBConnected()) {
        wndPrev::openReport(kYearlyReport);
    }
    return true;
}

bool wndKakeibo::_mnuSisanReport_Action()
{
    if (CheckKakeiboDBConnected()) {
        wndPrev::openReport(kAssetReport);
    }
    return true;
}

bool wndKakeibo::_mnuPrintSetUp_Action()
{
    PageSetup setup;
    if (Ui::instance().pageSetup(setup)) {
        gPS = PageSetup::fromSetupString(setup.setupString());
        gPrinter.SetupDone = true;
    }
    return true;
}
