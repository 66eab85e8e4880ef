/*
 * Re-reads rows by their primary key and compares them with what a window showed, so that a write
 * can refuse rows that changed since. readById runs one SELECT per Id through the table's reader
 * from LedgerRows and sorts the result into Found, Missing or Failed. standingOf turns that result
 * and the caller's comparison into a Standing. shownRowsStand checks accounts, then category
 * items, then entries. It stops at the first row that does not stand, and shows the site and the
 * database message only for a failed read.
 */
#include "app/ShownRows.h"

#include "platform/Ui.h"

namespace {

// The row with the Id, read by the table's reader; toRow turns what it read into the row.
template <typename Row, typename Reader, typename ToRow>
StoredRow<Row> readById(LedgerConnection &db, const char *table, int32_t id, ToRow toRow)
{
    StoredRow<Row> stored;
    auto rows = db.select(QStringLiteral("SELECT * FROM ") + QLatin1String(table) +
                          QStringLiteral(" WHERE ") + idEquals(IdColumn::Id, id));
    if (!rows) {
        stored.outcome = StoredRow<Row>::Outcome::Failed;
        return stored;
    }
    if (rows->atEnd()) {
        // An empty result may be a real miss or a step that failed, and db.error() tells the two
        // apart.
        stored.outcome = db.error() ? StoredRow<Row>::Outcome::Failed : StoredRow<Row>::Outcome::Missing;
        return stored;
    }
    // The reader is made on this row set, so its column indices match this query's columns.
    stored.row = toRow(Reader(*rows), *rows);
    // A value that has no reading (a REAL past the 64-bit range) fails the read as the list's
    // read fails.
    stored.outcome = db.error() ? StoredRow<Row>::Outcome::Failed : StoredRow<Row>::Outcome::Found;
    return stored;
}

template <typename Row> Standing standingOf(const StoredRow<Row> &stored, bool asShown)
{
    switch (stored.outcome) {
    case StoredRow<Row>::Outcome::Failed:
        return Standing::Failed;
    case StoredRow<Row>::Outcome::Missing:
        // A missing row counts as changed rather than failed, so no database message is shown for
        // it.
        return Standing::Changed;
    case StoredRow<Row>::Outcome::Found:
        break;
    }
    // asShown is computed by the caller even when no row was found, and it is ignored in that
    // case.
    return asShown ? Standing::Stands : Standing::Changed;
}

} // namespace

QString changedChoiceMessage()
{
    return QStringLiteral("選択されたデータは既に変更または削除されています。");
}

StoredRow<ShownEntry> readStoredEntry(LedgerConnection &db, int32_t id)
{
    return readById<ShownEntry, EntryReader>(
        db, "Items", id,
        [](const EntryReader &reader, const RowSet &rows) { return reader.readWhole(rows); });
}

StoredRow<ShownAccount> readStoredAccount(LedgerConnection &db, int32_t id)
{
    return readById<ShownAccount, AccountReader>(
        db, "Sisan", id,
        [](const AccountReader &reader, const RowSet &rows) { return shownAccount(reader.read(rows)); });
}

StoredRow<ShownCategoryItem> readStoredCategoryItem(LedgerConnection &db, int32_t id)
{
    return readById<ShownCategoryItem, CategoryItemReader>(
        db, "Himoku", id, [](const CategoryItemReader &reader, const RowSet &rows) {
            return shownCategoryItem(reader.read(rows));
        });
}

ShownAccount shownAccount(const AccountRow &account)
{
    return ShownAccount{account.id, account.name, account.opening};
}

ShownCategoryItem shownCategoryItem(const CategoryRow &row)
{
    return ShownCategoryItem{row.id, row.kind, row.hno, row.name, row.isCategory()};
}

bool standsAsShown(const ShownAccount &stored, const ShownAccount &shown)
{
    // The opening amount is compared only when the window showed one. For example, a transfer's
    // partner account shown by name alone needs only its id and name to match.
    return stored.id == shown.id && stored.name == shown.name &&
           (!shown.openingAmount || stored.openingAmount == shown.openingAmount);
}

bool standsAsShown(const ShownCategoryItem &stored, const ShownCategoryItem &shown)
{
    // Hno is compared only when the window showed a category apart from the name.
    return stored.id == shown.id && stored.kind == shown.kind && stored.name == shown.name &&
           stored.isCategory == shown.isCategory && (!shown.category || stored.category == shown.category);
}

Standing shownRowsStand(LedgerConnection &db, const ShownRows &rows, const QString &site)
{
    const auto settle = [&](Standing standing) {
        // Changed rows are not reported here; only failed reads show a message.
        if (standing == Standing::Failed) {
            Ui::instance().message(site + db.errorMessage());
        }
        return standing;
    };
    for (const ShownAccount &account : rows.accounts) {
        const auto stored = readStoredAccount(db, account.id);
        const Standing standing = settle(standingOf(stored, standsAsShown(stored.row, account)));
        if (standing != Standing::Stands) {
            return standing;
        }
    }
    for (const ShownCategoryItem &item : rows.categoryItems) {
        const auto stored = readStoredCategoryItem(db, item.id);
        const Standing standing = settle(standingOf(stored, standsAsShown(stored.row, item)));
        if (standing != Standing::Stands) {
            return standing;
        }
    }
    for (const ShownEntry &entry : rows.entries) {
        const auto stored = readStoredEntry(db, entry.id);
        // Entries are compared on every field through the defaulted operator==.
        const Standing standing = settle(standingOf(stored, stored.row == entry));
        if (standing != Standing::Stands) {
            return standing;
        }
    }
    return Standing::Stands;
}
