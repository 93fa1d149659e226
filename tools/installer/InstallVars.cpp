#include "tools/installer/InstallVars.h"

#include <cstring>

namespace InstallVars {

namespace {

QByteArray EntryName(const QString& name)
{
    return QByteArray("%") + name.toUtf8() + QByteArray("%");
}

// The text of an entry: up to its terminating zero, never past the entry's size.
QByteArray EntryText(const char* entry, uint32_t size)
{
    return QByteArray(entry, int(strnlen(entry, size)));
}

int FindEntry(const TInstallVars* vars, const QByteArray& entryName)
{
    if (!vars || !vars->Names || vars->NameSize == 0)
        return -1;
    for (uint32_t i = 0; i < vars->Count; ++i)
        if (EntryText(vars->Names + size_t(i) * vars->NameSize, vars->NameSize) == entryName)
            return int(i);
    return -1;
}

void Store(char* entry, uint32_t size, const QByteArray& text)
{
    memset(entry, 0, size);
    memcpy(entry, text.constData(), size_t(text.size()));
}

} // namespace

QString Get(const TInstallVars* vars, const QString& name)
{
    const int i = FindEntry(vars, EntryName(name));
    if (i < 0 || !vars->Values || vars->ValueSize == 0)
        return QString();
    return QString::fromUtf8(EntryText(vars->Values + size_t(i) * vars->ValueSize, vars->ValueSize));
}

bool Set(TInstallVars* vars, const QString& name, const QString& value, QString* error)
{
    auto refuse = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!vars || !vars->Names || !vars->Values || vars->NameSize == 0 || vars->ValueSize == 0)
        return refuse(QStringLiteral("The installer's variable table is missing"));
    const QByteArray entryName = EntryName(name);
    const QByteArray text = value.toUtf8();
    if (uint32_t(text.size()) + 1 > vars->ValueSize)
        return refuse(QStringLiteral("The value of %1 is %2 bytes long; the installer's table holds %3")
                          .arg(name).arg(text.size()).arg(vars->ValueSize - 1));
    int i = FindEntry(vars, entryName);
    if (i < 0) {
        if (uint32_t(entryName.size()) + 1 > vars->NameSize)
            return refuse(QStringLiteral("The name %1 is longer than the installer's table holds").arg(name));
        if (vars->Count >= vars->Capacity)
            return refuse(QStringLiteral("The installer's table has no room for %1").arg(name));
        i = int(vars->Count);
        Store(vars->Names + size_t(i) * vars->NameSize, vars->NameSize, entryName);
        ++vars->Count;
    }
    Store(vars->Values + size_t(i) * vars->ValueSize, vars->ValueSize, text);
    return true;
}

} // namespace InstallVars
