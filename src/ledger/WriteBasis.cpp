#include "ledger/WriteBasis.h"

#include "ledger/EntryWriter.h"

namespace {

bool isSubItemKind(int32_t kind)
{
    return kind == kExpense || kind == kIncome;
}

// The Id of what the popup shows with an entry of the kind; none for a kind the form does not
// show (a damaged ledger's).
std::optional<int32_t> shownWith(const ShownEntry &entry)
{
    if (isSubItemKind(entry.kind)) {
        return entry.subItem;
    }
    if (entry.kind == kTransferOut || entry.kind == kTransferIn) {
        return entry.partnerAccount;
    }
    return std::nullopt;
}

// What the popup shows: a sub-item by its whole name (which holds its category's) and the
// category it was read under; a transfer's other account by its name alone.
void addChoice(ShownRows &rows, const PopupShown &choice, int32_t kind)
{
    if (isSubItemKind(kind)) {
        rows.categoryItems.push_back(ShownCategoryItem{choice.id, kind, choice.category, choice.name, false});
    } else {
        rows.accounts.push_back(ShownAccount{choice.id, choice.name, std::nullopt});
    }
}

} // namespace

ShownRows bookingBasis(const ShownAccount &account, const PopupShown &choice, int32_t kind)
{
    ShownRows rows;
    rows.accounts.push_back(account);
    addChoice(rows, choice, kind);
    return rows;
}

ShownRows standingBasis(const std::optional<ShownAccount> &account, const std::optional<PopupShown> &choice,
                        const ShownEntry &entry)
{
    ShownRows rows;
    if (account) {
        rows.accounts.push_back(*account);
    }
    if (choice && choice->id == shownWith(entry)) {
        addChoice(rows, *choice, entry.kind);
    }
    return rows;
}
