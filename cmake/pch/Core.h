// Precompiled for every library and test that does not use Qt's widgets (cmake/Tav.cmake, TAV_PCH):
// the C++ library, Qt Core and the platform's run-time and data stand-ins, which nearly every unit
// includes. Only headers that stand on their own belong here: a unit still includes what it uses (the
// TAV_UNITY=OFF build, which has no precompiled headers, checks that).
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <QtGlobal>

#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Rtl/Currency.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/Set.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Rtl/Variant.h"

#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Engine.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/Params.h"
