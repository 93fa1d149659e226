#pragma once

// A window's place kept as the program keeps it while this lives (its size and place stored when the
// window is freed, read back when it is shown: the program installs the same hooks at start), with
// the places each opening found the window at and the check that it opened at one place.

#include "Shared/Shell/Initialise.h"
#include "src/Global/GlobalTools.h"

#include <QList>
#include <QRect>
#include <gtest/gtest.h>

class TKeptWindowPlaces {
public:
    TKeptWindowPlaces()
    {
        kxGlobal()->SetOnLoadFormDimensions(OnLoadFormDimensions);
        kxGlobal()->SetOnSaveFormDimensions(OnSaveFormDimensions);
    }
    ~TKeptWindowPlaces()
    {
        kxGlobal()->SetOnLoadFormDimensions(nullptr);
        kxGlobal()->SetOnSaveFormDimensions(nullptr);
    }
    TKeptWindowPlaces(const TKeptWindowPlaces&) = delete;
    TKeptWindowPlaces& operator=(const TKeptWindowPlaces&) = delete;

    // The frame of each opening of the window.
    QList<QRect> Places;

    // Fails unless the window was opened that often and each time where it opened the first time.
    void ExpectOnePlace(int openings) const
    {
        ASSERT_EQ(Places.size(), openings);
        for (const QRect& r : Places)
            EXPECT_EQ(r, Places.first()) << "opened at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " after "
                                         << Places.first().x() << "," << Places.first().y();
    }
};
