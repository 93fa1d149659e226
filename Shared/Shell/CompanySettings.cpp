/*
 * Sets the firm flags in ProgramFlags from the client's name and then reads the settings that
 * depend on them. The order matters, because KelmCompanyFlag from the first half picks the default
 * texts and forces options in the second. Each option bit skips one half; when the first is
 * skipped, the second works with the flags as they were. The chemical defaults are set before
 * either half, whatever the options.
 */
#include "Shared/Shell/CompanySettings.h"

#include "Shared/Common/ChemDBLink.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/RegistryValues.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"

#include <QScopeGuard>
#include <QStringList>

// Options 3 gives "scsoOverride, scsoNoConfigFilerLookups"; bits without a name here are ignored.
QString CompanySettingsOptionsText(int options)
{
    QStringList names;
    if (options & scsoOverride)
        names << QStringLiteral("scsoOverride");
    if (options & scsoNoConfigFilerLookups)
        names << QStringLiteral("scsoNoConfigFilerLookups");
    return names.isEmpty() ? QStringLiteral("None") : names.join(QStringLiteral(", "));
}

void SetCompanySettings(int options)
{
    const QString context = QStringLiteral("CompanySettings.SetCompanySettings()");
    LogDebug(context, QStringLiteral("Start"));
    PushBusyCursor();
    // Made right after the push, so the pointer is given back and "End" is logged on the abort
    // path too.
    const auto end = qScopeGuard([&] {
        PopBusyCursor();
        LogDebug(context, QStringLiteral("End"));
    });
    TProgramFlags& f = ProgramFlags;
    try {
        LogDebugMsg(QStringLiteral("Set Company Settings Options : ") + CompanySettingsOptionsText(options));
        SetChemDBDefaults(f.ViticultureOnlyFlag);
        if (!(options & scsoOverride)) {
            QString name;
            try {
                name = GetClientName();
            } catch (...) {
                // A name that cannot be read counts as empty: the name tests below find nothing,
                // and the settings are still read.
                name.clear();
            }
            auto has = [&name](const char* text) { return name.contains(QString::fromLatin1(text), Qt::CaseInsensitive); };
            f.PlexaCompanyFlag = has("Plexa");
            f.SwardLookoutInstalled = EditionFlags.LivestockInUse
                                      && RegistryValueExists(HKEY_LOCAL_MACHINE, QStringLiteral("\\Software\\Brindell\\SwardLookout"),
                                                             QStringLiteral("Path"));
            // Unlike the other name flags, this one is kept once true, even when a later client's
            // name does not match.
            f.TarsenGrainsCompanyFlag = f.TarsenGrainsCompanyFlag || has("tarsen grains");
            f.KetterNorlanCompanyFlag = has("ketter norlan");
            f.KelmCompanyFlag = !EditionFlags.UseCropOnly && !EditionFlags.CropDiaryEdition && has("kelm pastoral company");
        }
        if (!EditionFlags.UseCropOnly && !(options & scsoNoConfigFilerLookups)) {
            if (EditionFlags.LivestockInUse) {
                if (f.KelmCompanyFlag) {
                    f.LSLongSAN = GetConfigString(clSystem, QStringLiteral("LSLongSAN"), QStringLiteral("Stock Advice Notice"));
                    f.LSShortSAN = GetConfigString(clSystem, QStringLiteral("LSShortSAN"), QStringLiteral("SAN"));
                } else {
                    // The prefix, registration number and start number are read only in this
                    // branch; with KelmCompanyFlag they keep their earlier values.
                    f.LSLongSAN = GetConfigString(clSystem, QStringLiteral("LSLongSAN"), QStringLiteral("Stock Movement Advice"));
                    f.LSShortSAN = GetConfigString(clSystem, QStringLiteral("LSShortSAN"), QStringLiteral("SMA"));
                    f.LSSANPrefix = GetConfigString(clSystem, QStringLiteral("LSSANPrefix"), QStringLiteral("STB"));
                    f.LSCCRegNo = GetConfigString(clSystem, QStringLiteral("LSCCRegNo"), QString());
                    f.LSSANStart = GetConfigInteger(clSystem, QStringLiteral("LSSANStart"), 1);
                }
                f.CattleStation = GetConfigBoolean(clSystem, QStringLiteral("CattleStation"), false);
            }
            if (f.KelmCompanyFlag) {
                // Overrides the value read above and also stores the options, so they remain on in
                // the settings afterwards. It does not depend on LivestockInUse.
                f.CattleStation = true;
                for (const char* option : {"CattleStation", "LSAgistAway", "LSAgistIn", "LSTransfers", "LSBreeding"})
                    SetConfigBoolean(clSystem, QString::fromLatin1(option), true);
            }
        }
    } catch (const EAbort&) {
        // Caught ahead of the general handler so that an abort reaches the caller without a log
        // entry or an error box.
        throw;
    } catch (const std::exception& e) {
        LogDebugMsg(ErrorMessage(e));
        ShowError(e, context);
    }
}
