#pragma once

#include "Rainfall/TendroStation.h"
#include "Shared/Shell/RegistryValues.h"
#include "Shared/Shell/Scafold.h"
#include "Viticulture/TendroWeather.h"
#include "src/Platform/Rtl/IniFiles.h"
#include "tests/Rainfall/RainfallFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A dataset as a fresh installation makes it, in viticulture-only mode, with the stand-in of the model
// programs installed under the programs' names in a program folder of its own (the machine setting
// TendroProgramFolder), and helpers that write what the stand-in is to do and read the files back.
class ViticultureFixture : public RainfallFixture {
protected:
    void SetUp() override
    {
        RainfallFixture::SetUp();
        if (HasFatalFailure())
            return;
        ProgramOptions.VitOnly = true;
        ProgramFlags.ViticultureOnlyFlag = true;
        ASSERT_TRUE(Programs.isValid());
        InstallPrograms({QStringLiteral("VARIV"), QStringLiteral("QBLACK"), QStringLiteral("QDOWNY")});
        SetMachineValue(QStringLiteral("TendroProgramTimeLimit"), 60);
        QFile::remove(GetTendroWorkFolder() + QStringLiteral("standin.ini"));
    }
    void TearDown() override
    {
        CloseMainWindow();
        RainfallFixture::TearDown();
    }
    // The main window as the roads open it; it goes at TearDown.
    void OpenMainWindow()
    {
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        Main->resize(1200, 760);
        Main->show();
    }
    void CloseMainWindow()
    {
        delete Main;
        Main = nullptr;
    }
    void InstallPrograms(const QStringList& names)
    {
        RegistryWriteString(HKEY_LOCAL_MACHINE, MachineKey, QStringLiteral("TendroProgramFolder"), Programs.path());
        for (const QString& name : names)
            ASSERT_TRUE(QFile::link(QStringLiteral(TAV_TENDRO_STANDIN), Programs.path() + QLatin1Char('/') + name)) << name.toStdString();
    }
    void SetMachineValue(const QString& name, int value) { RegistryWriteInteger(HKEY_LOCAL_MACHINE, MachineKey, name, value); }
    // What the stand-in does at its next runs: sections "run" (exit, delay) and "<program>:<section>"
    // merged into the file of section "<program>" key "file".
    void StandIn(const QList<std::tuple<QString, QString, QString>>& values)
    {
        TMemIniFile control(GetTendroWorkFolder() + QStringLiteral("standin.ini"));
        control.Clear();
        for (const auto& [section, key, value] : values)
            control.WriteString(section, key, value);
        control.UpdateFile();
    }
    // The file's lines as "[section]" and "key=value", in their order.
    static QStringList IniLines(const QString& fileName)
    {
        const TMemIniFile ini(fileName);
        QStringList lines;
        for (const QString& section : ini.Sections()) {
            lines << QLatin1Char('[') + section + QLatin1Char(']');
            lines << ini.ReadSectionValues(section);
        }
        return lines;
    }
    const QString MachineKey = QStringLiteral("\\Software\\Brindell\\TAV\\");
    QTemporaryDir Programs;
    TScafoldForm* Main = nullptr;
};
