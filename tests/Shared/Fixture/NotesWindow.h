#pragma once

#include "Shared/Shell/MainWindow.h"
#include "src/Platform/Vcl/ImgList.h"

#include <QPixmap>

// A main window that holds the two notes pictures the notes buttons show: red for "no notes", green
// for "has notes".
class TNotesWindow : public TMainWindowLink {
public:
    TNotesWindow()
    {
        for (Qt::GlobalColor c : {Qt::red, Qt::green}) {
            QPixmap p(16, 16);
            p.fill(c);
            Images.Add(p);
        }
    }
    QString Caption() const override { return QString(); }
    void SetCaption(const QString&) override {}
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    bool Visible() const override { return true; }
    bool StatusBarVisible() const override { return false; }
    void StatusBarProgress(int, int) override {}
    void HideStatusBarProgress() override {}
    TImageList* ImageListNotes() const override { return const_cast<TImageList*>(&Images); }
    TImageList Images;
};
