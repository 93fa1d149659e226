#pragma once

// What the units of the apply step share of a run's inside (not for other callers).

#include "AnimalExchange/ApplyAnimalFile.h"
#include "Shared/db/KeptStatement.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"

#include <QHash>
#include <memory>

struct TAnimalFileApply::TAnimalRow {
    bool IsNew = false;
    // By upper-cased column name.
    QHash<QString, Variant> Values;
    // The columns set, in the order first set.
    QStringList Changed;

    Variant Get(const QString& upperName) const { return Values.value(upperName); }
    void Set(const QString& upperName, const Variant& value)
    {
        if (!Changed.contains(upperName))
            Changed << upperName;
        Values.insert(upperName, value);
    }
    QString Text(const char* name) const { return VarToStr(Values.value(QString::fromLatin1(name).toUpper())); }
    int Integer(const char* name) const
    {
        const Variant v = Values.value(QString::fromLatin1(name).toUpper());
        return VarIsNull(v) ? 0 : v.toInt();
    }
    int AnimalID() const { return Integer("AnimalID"); }
};

// A run's statements, each prepared once and run again for every record with its values bound.
struct TAnimalFileApply::TApplyStatements {
    TKeptStatement& Kept(const QString& sql)
    {
        auto& st = Statements[sql];
        if (!st)
            st = std::make_shared<TKeptStatement>(sql);
        return *st;
    }
    // Runs a statement that writes.
    void Exec(const QString& sql, const TSQLParams& params)
    {
        TKeptStatement& st = Kept(sql);
        st.Run(params);
        st.Done();
    }
    // The first column of the first row as a whole number, 0 when there is none.
    int Integer(const QString& sql, const TSQLParams& params)
    {
        TKeptStatement& st = Kept(sql);
        const int value = st.Run(params) && !st.IsNull(0) ? st.Value(0, ftInteger).toInt() : 0;
        st.Done();
        return value;
    }
    QHash<QString, std::shared_ptr<TKeptStatement>> Statements;
};

class TAnimalFileApply::TRecordWork {
public:
    explicit TRecordWork(TAnimalFileApply& run)
        : FRun(run)
        , FSavepoint(CurrentDatabase())
        , FParents(run.FParents.size())
        , FWeighed(run.FWeighed.size())
    {
    }
    // The record's writes stand.
    void Keep() { FSavepoint.Release(); }
    // Nothing of the record stands: its rows and what it added to the run's lists go.
    void TakeBack()
    {
        FSavepoint.RollbackTo();
        FRun.FParents.resize(FParents);
        FRun.FWeighed.resize(FWeighed);
    }

private:
    TAnimalFileApply& FRun;
    TSavepointScope FSavepoint;
    size_t FParents;
    size_t FWeighed;
};
