#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

// Root of the checkout, for fixture files under test/ and the real files under data/.
QString SourceDir();

// A file of the checkout, by its path from the root ("data/dbSchema.xml").
QString SourceFile(const QString& relativePath);

// The bytes of a file; missing when it cannot be read.
QByteArray FileBytes(const QString& path, const QByteArray& missing = QByteArray());

// A fresh temporary folder for one test, removed with the object.
class TempFolder {
public:
    TempFolder();
    QString Path() const { return dir_.path(); }
    QString File(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Counts the showing of the windows of one name while it lives.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(const QString& name);
    ~ShowCounter() override;
    int Count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString FName;
};

} // namespace TestSupport
