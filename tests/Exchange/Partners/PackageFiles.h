#pragma once

// The accounting package's side of the exchange as the tests play it: its files read and written
// whole, its purchase lines, and one exchange run through "Export Data..." with its dialogs answered.

#include "Exchange/Export/fmExportDataset.h"
#include "Exchange/Import/fmImportDataset.h"
#include "Exchange/RevavazExchange.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/NTRegistry.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace PackageFiles {

inline QByteArray ReadBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file of the package: the declaration, the root with its version, the program element and the
// record lines.
inline QByteArray PackageFile(const QStringList& records, const QString& compatibility = QStringLiteral("1.0"))
{
    QByteArray text = "<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n";
    text += QStringLiteral("<PEXFILE Version=\"1.0\" Compatibility=\"%1\">\r\n<TAV>\r\n").arg(compatibility).toUtf8();
    for (const QString& r : records)
        text += r.toUtf8() + "\r\n";
    text += "</TAV>\r\n</PEXFILE>\r\n";
    return text;
}

// One purchase line of the package with the fields given over the defaults.
inline QString Purchase(const QHash<QString, QString>& values)
{
    QHash<QString, QString> v{{"BatchID", "9"},     {"BatchDate", "202503101200"}, {"Number", "1"},     {"Status", "O"},
                              {"Type", "P"},        {"Date", "20250310"},          {"TransGroup", "T1"}, {"ItemID", "501"},
                              {"PEXAccountID", "77"}, {"PEXQty", "4"},            {"Amount", "400"},   {"UnitGroup", "V"},
                              {"Factor", "20"},     {"UnitName", "Drum 20L"},       {"Comment", "From the package"},
                              {"URI", ""},          {"ReasonFailed", ""}};
    for (auto it = values.begin(); it != values.end(); ++it)
        v[it.key()] = it.value();
    QString line = QStringLiteral("<RECORD ");
    for (const QString& c : Exchange::RevavazPexColumns())
        line += QStringLiteral(" %1=\"%2\"").arg(c, v.value(c).toHtmlEscaped());
    return line + QStringLiteral(" />");
}

// The package's installation of one dataset: its folder made and its key in the machine hive with the
// folder, the description and, when given, the notes.
inline void InstallPackageDataset(const QString& key, const QString& dataPath, const QString& description, const QString& note = QString())
{
    ASSERT_TRUE(QDir().mkpath(dataPath));
    TNTRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(RevavazRegistryKey + key, true));
    reg.WriteString(QStringLiteral("DataPath"), dataPath);
    reg.WriteString(QStringLiteral("Revavaz_Desc"), description);
    if (!note.isEmpty())
        reg.WriteString(QStringLiteral("Note"), note);
    reg.CloseKey();
}

// A dataset of the page's list clicked with the mouse.
inline void ClickItem(TListBox* list, int index)
{
    ASSERT_NE(list, nullptr);
    const QRect r = list->ItemRect(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// One exchange: start opens "Export Data..." on the accounting page; the warning about a purchase
// without a supplier is answered Yes, the page driven by onPage (which presses Exchange), and the
// import form, when the package sent purchases, by choose; the run ends with "Process Complete".
inline void RunExchange(const std::function<void()>& start, const std::function<void(TfmExportDataset*)>& onPage,
                        const std::function<void(TImportDataset*)>& choose = {})
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("without a Supplier specified")).Answer(mrYes);
    script.ExpectForm(QStringLiteral("fmExportDataset")).Do([onPage](TForm& f) {
        auto* form = dynamic_cast<TfmExportDataset*>(&f);
        ASSERT_NE(form, nullptr);
        onPage(form);
    });
    script.ExpectForm(QStringLiteral("fmProgress"));
    if (choose)
        script.ExpectForm(QStringLiteral("ImportDataset")).Do([choose](TForm& f) {
            auto* form = dynamic_cast<TImportDataset*>(&f);
            ASSERT_NE(form, nullptr);
            choose(form);
        });
    script.ExpectMessage(QStringLiteral("Process Complete")).Answer(mrOk);
    start();
    script.Verify();
}

} // namespace PackageFiles
