// The floor of a start-up: a plain Qt main window with the program's nine menus, their entries and
// its tool bar (built from the same tables), after opening the same five databases with the sqlite3
// C API and reading one row of each. With --copy, the first start: the user's databases are first
// made as copies of ready files (the engine's backup), as a program that ships them would.
// Usage: peer_start [--copy source=target ...] database...

#include "Shared/Shell/ScafoldMenus.h"
#include "bench/Scale/Start/ShownProbe.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <sqlite3.h>

namespace {

bool CopyDatabase(const QString& source, const QString& target)
{
    QDir().mkpath(QFileInfo(target).absolutePath());
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    sqlite3_open_v2(source.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(target.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    const bool done = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
    sqlite3_backup_finish(b);
    sqlite3_close(from);
    sqlite3_close(to);
    return done;
}

int OpenAndRead(const QString& file)
{
    sqlite3* db = nullptr;
    int rows = 0;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' LIMIT 1", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                ++rows;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TShownProbe probe;
    app.installEventFilter(&probe);
    QStringList databases;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--copy") && i + 1 < argc) {
            const QString pair = QString::fromLocal8Bit(argv[++i]);
            if (!CopyDatabase(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)))
                return 1;
        } else {
            databases << a;
        }
    }
    for (const QString& file : databases)
        if (OpenAndRead(file) == 0)
            return 1;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("TAV"));
    // Entries that other rows name as their parent are sub-menus; parents that are no entry are the
    // drop-down menus of the tool bar.
    QSet<QString> parents;
    for (const TScafoldMenuRow& row : ScafoldMenuRows())
        parents.insert(QString::fromLatin1(row.Parent));
    QHash<QString, QMenu*> menus;
    for (const TScafoldMenuRow& row : ScafoldMenuRows()) {
        const QString parent = QString::fromLatin1(row.Parent), name = QString::fromLatin1(row.Name);
        const QString caption = QString::fromUtf8(row.Caption);
        QMenu* into = parent == QLatin1String("MainMenu1") ? nullptr : menus.value(parent);
        if (parent != QLatin1String("MainMenu1") && !into) {
            into = new QMenu(parent, &window);
            menus.insert(parent, into);
        }
        if (caption == QLatin1String("-")) {
            if (into)
                into->addSeparator();
            continue;
        }
        if (!into || parents.contains(name)) {
            QMenu* m = into ? into->addMenu(caption) : window.menuBar()->addMenu(caption);
            m->menuAction()->setVisible(!row.Hidden);
            menus.insert(name, m);
            continue;
        }
        QAction* a = into->addAction(caption);
        a->setShortcut(QKeySequence(QString::fromLatin1(row.ShortCut)));
        a->setVisible(!row.Hidden);
    }
    QToolBar* bar = window.addToolBar(QStringLiteral("Toolbar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const TScafoldButtonRow& row : ScafoldButtonRows()) {
        auto* b = new QToolButton(bar);
        b->setText(QString::fromUtf8(row.Name));
        b->setToolTip(QString::fromUtf8(row.Hint));
        bar->addWidget(b)->setVisible(!row.Hidden);
    }
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
