// Renders the wizard window showing a styled page that holds the farm and paddock outline, with the
// default scheme read from the registry, to a PNG file: screenshot_Global [file.png]
// (default: wizard-page.png in the current folder), and the page after it to file-next.png.

#include "src/Controls/kxWizard.h"
#include "src/Global/GlobalTools.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/ModalScript.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The scheme the program starts with, kept in the machine hive as an installed scheme would be.
void InstallDefaultScheme()
{
    // The colours go straight into the object that kxGlobal() returns and are then stored by name,
    // so the scheme can be read back by a second TkxGlobal.
    TkxGlobal* g = kxGlobal();
    // Works on the style in place through the reference. The four colours differ from style to
    // style; the required colour and the fonts are the same for all.
    auto style = [](TControlStyle& s, TColor title, TColor fixed, TColor normal, TColor readOnly) {
        s.Title.Color = title;
        s.Fixed.Color = fixed;
        s.Normal.Color = normal;
        s.ReadOnly.Color = readOnly;
        s.Required.Color = clYellow;
        for (int e = 0; e < 5; ++e) {
            s.Entry(e).Font.Name = QStringLiteral("Liberation Sans");
            s.Entry(e).Font.Size = 9;
            s.Entry(e).Font.Color = clBlack;
        }
        // Set after the loop, which paints entries 0 to 4 black: in the other order the loop could
        // undo the white of the title.
        s.Title.Font.Style = fsBold;
        s.Title.Font.Color = clWhite;
    };
    style(g->Form, RGB(40, 80, 60), RGB(200, 214, 190), RGB(226, 234, 216), RGB(236, 236, 236));
    style(g->Dialog, RGB(46, 96, 70), RGB(188, 204, 176), RGB(232, 238, 224), RGB(236, 236, 236));
    style(g->Outline, RGB(46, 96, 70), RGB(200, 214, 190), RGB(250, 252, 244), RGB(236, 236, 236));
    style(g->DBGrid, RGB(46, 96, 70), RGB(200, 214, 190), RGB(255, 255, 255), RGB(236, 236, 236));
    // The name is the key that main passes to SetScheme, so the two texts must stay the same.
    g->SaveToFile(QStringLiteral("Zavozovaz"));
}

} // namespace

// Exits with 0 only when both pictures were saved, so a calling script can rely on the status.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the QApplication is constructed, so this comes first. A
    // platform already chosen in the environment is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, so it is destroyed after it: the folder is there for as
    // long as the application lives and is removed with its contents when main ends.
    QTemporaryDir machine;
    qputenv("TAV_MACHINE_DIR", machine.path().toUtf8());
    QApplication app(argc, argv);
    const QString target = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::current().filePath(QStringLiteral("wizard-page.png"));

    InstallDefaultScheme();
    // A fresh holder reads the scheme back from the registry, as the program does at start.
    auto* holder = new TkxGlobal(nullptr);
    holder->SetScheme(QStringLiteral("Zavozovaz"));

    // Has no parent, so main deletes it itself once the wizard has returned.
    auto* first = new TForm(nullptr, QStringLiteral("FirstPageForm"));
    auto* global = new TkxWizardGlobal(first);
    global->WindowCaption = QStringLiteral("Add Activity Wizard");
    global->Width = 640;
    global->Height = 480;
    auto* firstPanel = new TkxWizardPanel(first, QStringLiteral("pnlFirst"));
    auto* title = new TkxPanel(firstPanel, QStringLiteral("pnlTitle"));
    title->SetAlign(alTop);
    title->SetHeight(34);
    title->SetTag(1);
    title->SetCaption(QStringLiteral("Choose the paddocks"));
    auto* info = new TkxPanel(firstPanel, QStringLiteral("pnlInfo"));
    info->SetAlign(alBottom);
    info->SetHeight(28);
    info->SetTag(8);
    info->SetCaption(QStringLiteral("Tick the paddocks this activity covers"));
    auto* list = new TMultiOutline(firstPanel, QStringLiteral("PdkList"));
    list->SetAlign(alClient);
    list->SetItemSeparator(QString(QChar(0xB2)));
    list->BeginUpdate();
    list->Clear();
    const char* farms[3] = {"Bindi", "Kurra Downs", "Wando Vale"};
    const char* paddocks[4] = {"North", "South", "Creek flat", "House"};
    // AddChild returns the index of the new node, which the inner loop uses as the parent. Parent
    // 0 puts the farm at the top level. Three farms with four paddocks each make 15 nodes.
    for (const char* f : farms) {
        const int farm = list->AddChild(0, QString::fromLatin1(f));
        for (const char* p : paddocks)
            list->AddChild(farm, QString::fromLatin1(p));
    }
    list->EndUpdate();
    list->FullExpand();
    // Counted from 1 in outline order, Bindi is 1 and its paddocks are 2 to 5, so South and Creek
    // flat are ticked and North is the current item. Another order or number of names above moves
    // these picks.
    list->Get(3)->SetSelect(true);
    list->Get(4)->SetSelect(true);
    list->SetSelectedItem(2);

    // A single activity in the list gives the wizard one page after the first, the one that is
    // photographed second.
    global->OnBuildActivityList = [](TObject*, std::vector<int>& l) { l = {1}; };
    // The number of the activity is ignored: whichever is asked for, the same page is built and
    // handed back through the reference.
    global->OnCreateForm = [](TObject*, int, TForm*& form) {
        form = new TForm(nullptr, QStringLiteral("PageForm"));
        auto* page = new TkxWizardPanel(form, QStringLiteral("pnlPage"));
        auto* pageTitle = new TkxPanel(page, QStringLiteral("pnlPageTitle"));
        pageTitle->SetAlign(alTop);
        pageTitle->SetHeight(34);
        pageTitle->SetTag(1);
        pageTitle->SetCaption(QStringLiteral("Fertiliser Application"));
        auto* label = new TLabel(page, QStringLiteral("lblRate"), QStringLiteral("&Rate per hectare"));
        label->SetBounds(20, 60, 120, 17);
        auto* rate = new TEdit(page, QStringLiteral("edRate"));
        rate->SetBounds(150, 56, 100, 21);
        rate->SetText(QStringLiteral("120"));
    };

    // The next page beside the first: Back and Finish enabled there, as against disabled here.
    QString second = target;
    // The suffix goes in before the extension: "wizard-page.png" has 15 characters, so the insert
    // at 11 gives "wizard-page-next.png". A name without ".png" gets it at the end.
    second.insert(second.endsWith(QStringLiteral(".png")) ? second.size() - 4 : second.size(), QStringLiteral("-next"));
    bool saved = false;
    TModalScript script([](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    // Set up before ShowWizard, since the steps have to run while that call keeps the window open.
    // The lambda captures by reference, and saved, target and second all outlive the call.
    script.ExpectForm(QStringLiteral("WizardForm")).Do([&](TForm& f) {
        f.resize(640, 480);
        // Delivers the pending resize and layout events, so that the picture shows the window at
        // its new size.
        QApplication::processEvents();
        saved = f.grab().save(target);
        ClickFormButton(f, QStringLiteral("Next"));
        QApplication::processEvents();
        // save stands on the left of &&, so the second picture is written even when the first
        // failed, while saved stays true only if both succeeded.
        saved = f.grab().save(second) && saved;
        // Closes the wizard, which lets ShowWizard return and main go on.
        ClickFormButton(f, QStringLiteral("Cancel"));
    });
    ShowWizard(first);
    delete first;
    std::printf("%s %s and %s\n", saved ? "written" : "NOT written", qPrintable(target), qPrintable(second));
    return saved ? 0 : 1;
}
