/*
 * Maps each ledger table's columns to plain structs. Each reader's constructor looks up its column
 * indices by name in the row set, and its read method then takes typed values from the row the set
 * stands on, at those indices. idEquals builds the WHERE condition that finds a row by one of its
 * Id columns. EntryReader::readWhole reuses read for the columns the list shows and adds the year,
 * month and day. It copies the two UTF-8 views into QStrings so the result outlives the row set's
 * current row.
 */
#include "app/LedgerRows.h"

#include "app/ShownRows.h"

namespace {

// Looks the column up once per reader, so the reads that follow use only the stored index and do
// no name lookup per row.
int column(const RowSet &rows, const char *name)
{
    return rows.columnIndex(QLatin1String(name));
}

// Copies the bytes into an owning QString, because an EntryRecord's views are only valid until the
// row set steps on.
QString text(QByteArrayView utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

QString idEquals(IdColumn column, int32_t id)
{
    // In the order of IdColumn.
    static const char *const names[] = {"Id", "SisanNo", "HimokuNo", "IdouSisanNo", "Hno"};
    // The names are indexed by the enum's underlying value, so a new IdColumn member needs its
    // name at the same position in this array.
    const QLatin1String name(names[static_cast<int>(column)]);
    const QString value = QString::number(id);
    if (column == IdColumn::Id) {
        return name + QStringLiteral(" = ") + value;
    }
    // For example, idEquals(IdColumn::HimokuNo, 2) gives "CAST(HimokuNo AS INTEGER) = 2", while
    // idEquals(IdColumn::Id, 7) gives "Id = 7".
    return QStringLiteral("CAST(") + name + QStringLiteral(" AS INTEGER) = ") + value;
}

AccountReader::AccountReader(const RowSet &rows)
    : m_id(column(rows, "Id")), m_name(column(rows, "Namae")), m_opening(column(rows, "SyokiKingaku")),
      m_balance(column(rows, "Zankin"))
{}

AccountRow AccountReader::read(const RowSet &rows) const
{
    return AccountRow{rows.intAt(m_id), rows.textAt(m_name), rows.int64At(m_opening),
                      rows.int64At(m_balance)};
}

CategoryItemReader::CategoryItemReader(const RowSet &rows)
    : m_id(column(rows, "Id")), m_kind(column(rows, "SyubetuNo")), m_name(column(rows, "Namae")),
      m_hno(column(rows, "Hno")), m_ucount(column(rows, "Ucount"))
{}

CategoryRow CategoryItemReader::read(const RowSet &rows) const
{
    return CategoryRow{rows.intAt(m_id), rows.intAt(m_kind), rows.textAt(m_name), rows.intAt(m_hno),
                       rows.intAt(m_ucount)};
}

EntryReader::EntryReader(const RowSet &rows)
    : m_id(column(rows, "Id")), m_date(column(rows, "Hizuke")), m_year(column(rows, "Nen")),
      m_month(column(rows, "Tuki")), m_day(column(rows, "Hi")), m_kind(column(rows, "SyubetuNo")),
      m_account(column(rows, "SisanNo")), m_subItem(column(rows, "HimokuNo")),
      m_partnerAccount(column(rows, "IdouSisanNo")), m_partnerEntry(column(rows, "IdouId")),
      m_received(column(rows, "Nyuukin")), m_paid(column(rows, "Syukkin")), m_memo(column(rows, "Bikou"))
{}

// Sets every field of the reused record, so nothing from the previous row stays behind. Year,
// month and day are not read here; only readWhole reads them.
void EntryReader::read(const RowSet &rows, EntryRecord &entry) const
{
    entry.id = rows.intAt(m_id);
    entry.date = rows.utf8At(m_date);
    entry.kind = rows.intAt(m_kind);
    entry.accountId = rows.intAt(m_account);
    entry.categoryId = rows.intAt(m_subItem);
    entry.partnerAccountId = rows.intAt(m_partnerAccount);
    entry.partnerEntryId = rows.intAt(m_partnerEntry);
    entry.received = rows.int64At(m_received);
    entry.paid = rows.int64At(m_paid);
    entry.memo = rows.utf8At(m_memo);
}

ShownEntry EntryReader::readWhole(const RowSet &rows) const
{
    EntryRecord listed;
    // Going through read keeps the values the list shows and the values readWhole returns
    // identical, which the comparison in ShownRows relies on.
    read(rows, listed);
    ShownEntry entry;
    entry.id = listed.id;
    entry.date = text(listed.date);
    entry.year = rows.intAt(m_year);
    entry.month = rows.intAt(m_month);
    entry.day = rows.intAt(m_day);
    entry.account = listed.accountId;
    entry.kind = listed.kind;
    entry.subItem = listed.categoryId;
    entry.partnerAccount = listed.partnerAccountId;
    entry.partnerEntry = listed.partnerEntryId;
    entry.received = listed.received;
    entry.paid = listed.paid;
    entry.memo = text(listed.memo);
    return entry;
}
