#pragma once
// What each write of the entry form rests on: the rows, besides the chosen entry and its
// partner, that must still stand exactly as the window showed them when the write begins
// (shownRowsStand, chosenEntryStands). One function per kind of write, so that the rule is
// read in one place and tested without driving the window:
//
//   - a new entry, and a change of an expense or income entry, books to the selected account
//     and to what the popup shows chosen: a sub-item of the entry's kind, with its category,
//     or a transfer's destination account;
//   - a change or delete of a pair, and a delete of an expense or income entry, acts on what
//     stands as shown: the selected account, where one is selected, and what the popup shows
//     with the entry where it shows the entry's own (its sub-item, or a transfer's partner
//     account; a broken pair's partner account may be gone already, and then it shows none).

#include "app/ShownRows.h"

#include <QString>

#include <cstdint>
#include <optional>

// The row chosen in the entry form's popup as the form shows it: the Id it stands for, its
// text, and, for a sub-item, the category it stood under when the popup was filled (none for
// an account, and where the lookup tables hold none for the Id).
struct PopupShown
{
    int32_t id = 0;
    QString name;
    std::optional<int32_t> category;

    bool operator==(const PopupShown &) const = default;
};

// A new entry of the kind (expense, income, transfer out), or a changed expense or income
// entry, booked to the selected account and the popup's choice.
ShownRows bookingBasis(const ShownAccount &account, const PopupShown &choice, int32_t kind);

// A change or delete of the entry as it stands, with the selected account (none when no
// account is selected) and the popup's choice (none when the popup shows no row).
ShownRows standingBasis(const std::optional<ShownAccount> &account, const std::optional<PopupShown> &choice,
                        const ShownEntry &entry);
