#pragma once

#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"

#include <QStringList>

// Stands in for the report previewer while it lives: keeps the text of every report previewed (its
// pages joined, each ending in a new line) and puts the previewer before it back afterwards.
class TPreviewTexts {
public:
    TPreviewTexts()
    {
        FOld = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            QString text;
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                text += r.Pages->PageText(i) + QLatin1Char('\n');
            Texts << text;
        });
    }
    ~TPreviewTexts() { RegisterPreviewClass(FOld); }
    TPreviewTexts(const TPreviewTexts&) = delete;
    TPreviewTexts& operator=(const TPreviewTexts&) = delete;

    QStringList Texts;

private:
    TQRPreviewer FOld;
};
