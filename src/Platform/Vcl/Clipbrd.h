#pragma once

#include <QString>

// The desktop's clipboard as plain text.
class TClipboard {
public:
    QString AsText() const;
    void SetAsText(const QString& text);
    bool HasText() const;
    void Clear();
};
TClipboard* Clipboard();
