#pragma once

#include "src/Platform/Rtl/Component.h"

#include <QString>

// The folder browser of the chemical database library, which the program's folder choices use: a
// start folder in, the chosen folder out, a title, a status text and the root the choice starts from
// (14: the computer's drives).
class TBrowseForFolder : public TComponent {
public:
    explicit TBrowseForFolder(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TBrowseForFolder"); }

    QString FolderName = QStringLiteral("C:\\");
    QString StatusText;
    QString Caption;
    int Root = 14;
    void SetCaption(const QString& caption) { Caption = caption; }
    // True when the user chose a folder; FolderName then holds it.
    bool Execute();
};
