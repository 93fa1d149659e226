#pragma once

// Driving the map view host as a person does, for the roads that go through tav-mapview.

#include "src/Platform/Vcl/Menus.h"
#include "tools/mapview/MapViewHost.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace MapHostDriving {

// Picks a menu entry of the host (or of a window with named menu entries, as the print designer) as a
// person does: it must be there and enabled.
template <class TMenuForm>
void Menu(TMenuForm& form, const char* name)
{
    TMenuItem* item = form.MenuItem(QString::fromLatin1(name));
    ASSERT_TRUE(item) << name;
    ASSERT_TRUE(item->Enabled()) << name;
    item->Click();
    QApplication::processEvents();
}

} // namespace MapHostDriving
