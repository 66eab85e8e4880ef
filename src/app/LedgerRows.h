#pragma once
// How the program reads its three ledger tables, in one place: one reader per table, which
// the lists, the dialogs and the check of what was shown all use, and one way to find rows by
// an Id in SQL. A write may act only on rows that stand as the user saw them, and that check
// is right only while it reads a row exactly as the list showed it; with one reader per table
// the two cannot drift apart.
//
// Numbers are read through the row set's integer reading, so NULL, '' and text digits read
// as the lists show them (a ledger written by another tool may hold any of them); texts are
// read as text.

#include "platform/LedgerConnection.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>

// The columns that hold an Id: the primary key of each table, and the columns of Items and
// Himoku that name a row of another table (or, for Hno, the category row).
enum class IdColumn
{
    Id,
    SisanNo,
    HimokuNo,
    IdouSisanNo,
    Hno
};

// The SQL condition "the column holds this Id, as the lists read the column". A column that
// names another row is compared through CAST(... AS INTEGER), which reads text digits in an
// untyped column as the number the list shows ("HimokuNo = 2" never matches the text '2'
// there). The primary key is compared plainly: in this program's schema it is the rowid,
// which a CAST would turn from a lookup into a scan of the table, and in a table whose Id is
// declared TEXT the column's affinity turns the number into the text it is compared with.
QString idEquals(IdColumn column, int32_t id);

// A Sisan row.
struct AccountRow
{
    int32_t id = 0;
    QString name;        // Namae
    int64_t opening = 0; // SyokiKingaku
    int64_t balance = 0; // Zankin
};

// A Himoku row: a category (Ucount above 0) or a sub-item.
struct CategoryRow
{
    int32_t id = 0;
    int32_t kind = 0; // SyubetuNo: 1 expense, 2 income
    QString name;     // Namae
    int32_t hno = 0;  // the category's Id
    int32_t ucount = 0;

    // Readers tell a category from a sub-item by Ucount alone.
    bool isCategory() const { return ucount > 0; }
};

// An Items row as the entry list shows it; NULL reads as 0 or "". The two texts are UTF-8
// views valid until the row set steps on.
struct EntryRecord
{
    int32_t id = 0;
    QByteArrayView date;
    int32_t kind = 0;
    int32_t accountId = 0;
    int32_t categoryId = 0;
    int32_t partnerAccountId = 0;
    int32_t partnerEntryId = 0;
    int64_t received = 0;
    int64_t paid = 0;
    QByteArrayView memo;
};

struct ShownEntry;

// Each reader finds its columns once, by name, in the row set it is made for (a missing
// column reads as 0 or ""), and then reads the row the set stands on.
class AccountReader
{
public:
    explicit AccountReader(const RowSet &rows);
    AccountRow read(const RowSet &rows) const;

private:
    int m_id, m_name, m_opening, m_balance;
};

class CategoryItemReader
{
public:
    explicit CategoryItemReader(const RowSet &rows);
    CategoryRow read(const RowSet &rows) const;

private:
    int m_id, m_kind, m_name, m_hno, m_ucount;
};

class EntryReader
{
public:
    explicit EntryReader(const RowSet &rows);
    // The columns the entry list shows, into a record kept from row to row: a long list is
    // read without fresh memory.
    void read(const RowSet &rows, EntryRecord &entry) const;
    // Every column the entry list and the entry form show.
    ShownEntry readWhole(const RowSet &rows) const;

    int dateColumn() const { return m_date; }
    int receivedColumn() const { return m_received; }
    int paidColumn() const { return m_paid; }

private:
    int m_id, m_date, m_year, m_month, m_day, m_kind, m_account, m_subItem, m_partnerAccount, m_partnerEntry,
        m_received, m_paid, m_memo;
};
