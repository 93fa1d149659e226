#include "tests/Exchange/Backup/BackupTestSupport.h"
#include "tests/Support/MailServer.h"

#include <QFileInfo>
#include <gtest/gtest.h>

QString PythonWith(const QString& module)
{
    return TestMail::PythonWith(module);
}

QString RunPython(const QString& program, const QStringList& arguments)
{
    return TestMail::RunPython(program, arguments);
}
