/*
 * Tests bookingBasis and standingBasis, which gather into a ShownRows the rows a write depends on,
 * taken from what the form showed: the selected account, the popup's choice and, for a change or
 * delete, the chosen entry. described flattens a ShownRows into one line per row, accounts first
 * and then category items, so each case compares a single string. The entry list must stay empty,
 * since the chosen entry is compared apart. The shown values kYokin, kAlcohol, kShokuzai and
 * kGenkin are shared by both tests.
 */
#include "ledger/WriteBasis.h"

#include "ledger/EntryWriter.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The rows a write rests on, one line each, in the order the check reads them.
QString described(const ShownRows &rows)
{
    // Accounts are listed before category items, the order the check reads them in; a missing
    // opening amount or category prints as "-".
    QStringList lines;
    for (const ShownAccount &a : rows.accounts) {
        lines << QStringLiteral("account %1 %2 %3")
                     .arg(a.id)
                     .arg(a.name)
                     .arg(a.openingAmount ? QString::number(*a.openingAmount) : QStringLiteral("-"));
    }
    for (const ShownCategoryItem &i : rows.categoryItems) {
        lines << QStringLiteral("item %1 kind %2 category %3 %4%5")
                     .arg(i.id)
                     .arg(i.kind)
                     .arg(i.category ? QString::number(*i.category) : QStringLiteral("-"))
                     .arg(i.name)
                     .arg(i.isCategory ? QStringLiteral(" (category)") : QString());
    }
    // ShownRows built here must hold no entry rows, since the chosen entry is compared separately.
    EXPECT_TRUE(rows.entries.empty()) << "the chosen entry is compared apart";
    return lines.join(QLatin1Char('\n'));
}

// The selected account, 預金, with id 2 and opening amount 1000; every case uses it.
const ShownAccount kYokin{2, QStringLiteral("預金"), 1000};
const PopupShown kAlcohol{3, QStringLiteral("食費/アルコール"), 1};
const PopupShown kShokuzai{2, QStringLiteral("食費/食材"), 1};
// An account row as the transfer popup shows it, so it has no category.
const PopupShown kGenkin{1, QStringLiteral("現金"), std::nullopt};

// Builds entry 40 of account 2; it has a partner entry, 41, only when a partner account is given,
// and none (0) otherwise.
ShownEntry entry(int32_t kind, int32_t subItem, int32_t partnerAccount)
{
    ShownEntry e;
    e.id = 40;
    e.account = kYokin.id;
    e.kind = kind;
    e.subItem = subItem;
    e.partnerAccount = partnerAccount;
    e.partnerEntry = partnerAccount ? 41 : 0;
    return e;
}

struct BookingCase
{
    const char *what;
    PopupShown choice;
    int32_t kind;
    const char *rows;
};

TEST(WriteBasisTest, ABookingRestsOnTheSelectedAccountAndThePopupsChoiceAsShown)
{
    // For an expense or income the basis holds the chosen sub-item with its kind and, when read,
    // its category; for a transfer it holds the destination account with no opening amount.
    const BookingCase cases[] = {
        {"an expense: the sub-item with its kind and category", kAlcohol, kExpense,
         "account 2 預金 1000\nitem 3 kind 1 category 1 食費/アルコール"},
        {"an income whose category was not read: compared without it",
         PopupShown{77, QStringLiteral("給料/給料"), std::nullopt}, kIncome,
         "account 2 預金 1000\nitem 77 kind 2 category - 給料/給料"},
        {"a transfer: the destination account by its name alone", kGenkin, kTransferOut,
         "account 2 預金 1000\naccount 1 現金 -"},
    };
    for (const BookingCase &c : cases) {
        EXPECT_EQ(described(bookingBasis(kYokin, c.choice, c.kind)), QString::fromUtf8(c.rows)) << c.what;
    }
}

struct StandingCase
{
    const char *what;
    std::optional<ShownAccount> account;
    std::optional<PopupShown> choice;
    ShownEntry entry;
    const char *rows;
};

TEST(WriteBasisTest, AChangeOrDeleteRestsOnWhatThePopupShowedWithTheEntryOnly)
{
    // The popup's row joins the basis only when it is what the entry shows: the same sub-item id
    // for an expense or income, the same partner account for either transfer row. Otherwise, or
    // for an unknown kind such as 7, only the selected account remains, and without a selected
    // account only the popup's item.
    const StandingCase cases[] = {
        {"an expense shown with its sub-item", kYokin, kShokuzai, entry(kExpense, 2, 0),
         "account 2 預金 1000\nitem 2 kind 1 category 1 食費/食材"},
        {"an expense whose sub-item the popup did not show", kYokin, kAlcohol, entry(kExpense, 2, 0),
         "account 2 預金 1000"},
        {"an expense with no popup row", kYokin, std::nullopt, entry(kExpense, 2, 0), "account 2 預金 1000"},
        {"no account selected", std::nullopt, kShokuzai, entry(kExpense, 2, 0),
         "item 2 kind 1 category 1 食費/食材"},
        {"an income: the sub-item of the entry's kind", kYokin,
         PopupShown{77, QStringLiteral("給料/給料"), 76}, entry(kIncome, 77, 0),
         "account 2 預金 1000\nitem 77 kind 2 category 76 給料/給料"},
        {"a source row shown with its partner account", kYokin, kGenkin, entry(kTransferOut, 0, 1),
         "account 2 預金 1000\naccount 1 現金 -"},
        {"a destination row shown with its partner account", kYokin, kGenkin, entry(kTransferIn, 0, 1),
         "account 2 預金 1000\naccount 1 現金 -"},
        {"a broken pair whose partner account is gone: the popup shows another", kYokin, kGenkin,
         entry(kTransferIn, 0, 9), "account 2 預金 1000"},
        {"a transfer's popup row never stands for a sub-item of the same Id", kYokin, kGenkin,
         entry(kTransferOut, 1, 5), "account 2 預金 1000"},
        {"an entry of a kind the form does not show", kYokin, kGenkin, entry(7, 1, 1), "account 2 預金 1000"},
    };
    for (const StandingCase &c : cases) {
        EXPECT_EQ(described(standingBasis(c.account, c.choice, c.entry)), QString::fromUtf8(c.rows))
            << c.what;
    }
}

} // namespace
