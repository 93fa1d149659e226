#pragma once

#include "Shared/Shell/EditionImages.h"
#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/MenuRules.h"
#include "src/Platform/Rtl/Component.h"
#include "src/Platform/Vcl/Graphics.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <span>
#include <vector>

class QLabel;
class QListWidget;

class QToolBar;
class QToolButton;
class TLabel;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TProgressBar;
class TStatusBar;
class TStatusPanel;
class TTimer;

// The view docked in the centre panel, as the status bar's legend treats it.
enum TDockedViewKind { dvNone, dvSeasonView, dvSeasonBudgetView, dvPaddockDiary, dvPastureBudget, dvLivestockDiary, dvOther };

// The main window: the frame of the whole program with the main menu, the tool bar and its drop-downs,
// the status bar, the edition labels and the centre panel into which one view at a time is docked.
// Every menu entry and tool-bar button runs a named command; commands of areas not built yet show the
// program's "not implemented" notice (the one list of them is in ScafoldMenus).
class TScafoldForm;

// The commands of the main window that areas built apart from it carry out: each area registers its
// own (when its library is loaded) and the main window runs them in place of the notice.
using TAreaCommand = std::function<void(TScafoldForm& form, TObject* sender)>;
void RegisterAreaCommand(const QString& command, TAreaCommand handler);
const QHash<QString, TAreaCommand>& AreaCommands();
// The reminder of machines due for service that the machinery area installs; the main window runs it
// after a dataset opens, with maintenance scheduling on and data that may be changed.
void SetMachineServiceReminder(std::function<void()> reminder);

class TScafoldForm : public QMainWindow, public TComponent, public TMainWindowLink {
public:
    explicit TScafoldForm(QWidget* parent = nullptr);
    ~TScafoldForm() override;
    QString Name() const override { return objectName(); }
    QString ClassName() const override { return QStringLiteral("TScafoldForm"); }

    // --- what the database layer and the shared routines use ---
    QString Caption() const override;
    void SetCaption(const QString& caption) override;
    bool Enabled() const override;
    void SetEnabled(bool enabled) override;
    bool Visible() const override;
    bool StatusBarVisible() const override;
    void SetStatusBarVisible(bool visible);
    void StatusBarProgress(int kind, int value) override;
    void HideStatusBarProgress() override;
    void UpdateCottonMenuItems() override;
    void RefreshMainPanelView() override;
    void ShowFarmFilterStatus() override;
    TImageList* ImageListNotes() const override { return ImageList_Notes; }

    // --- commands ---
    // Runs the named command as a click on an entry of it does (Sender: the entry or button).
    void RunCommand(const QString& command, TObject* Sender);
    // The command that the entry or button runs; empty when it runs none.
    QString CommandOf(const QString& componentName) const;
    // The menu entry of a command number (the number LastCommandID records), or nullptr; running
    // a command number clicks its entry, false when there is none.
    TMenuItem* MenuItemOfCommandID(int commandID) const;
    bool RunCommandID(int commandID);
    // The menu entry or the tool-bar button of that component name.
    TMenuItem* MenuItem(const QString& name) const;
    QToolButton* Button(const QString& name) const;
    TMainMenu* MainMenu1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TPopupMenu* TendroMenu = nullptr;
    TPopupMenu* GAPMenu = nullptr;
    TPopupMenu* HelpMenu = nullptr;
    TPopupMenu* UtilitiesMenu = nullptr;

    // --- the options pass and the menu switching ---
    // Settles the option values and switches the menus and the tool bar; Full also runs the firm
    // settings (the About box's hidden settings pass false).
    void SetProgramOptions(bool Full);
    // What the menu rules read, as the options pass last built it (tests set it before a pass).
    TMenuContext MenuContext;
    // Reads into MenuContext what the program knows of the user, the dataset and the installation.
    std::function<void(TMenuContext&)> OnGatherMenuContext;
    void SetStaffHoursRecording(bool On);
    // Sets the report budget key (PABRState.ReportBudgetID) for a report chosen from the entry: 0 from the Reports menu or without a
    // paddock/season view; else the view's budget, and without one a request to choose it and a
    // silent abort.
    void SetReportBudgetContext(TMenuItem* Item);
    // The paddock/season view's current budget (-999 none chosen) while the view exists.
    std::function<int()> OnCurrentBudget;
    bool GetStaffHoursMenuItems() const;

    // --- the main window's reactions ---
    // Flags: 1 the options pass, 2 the reminders, 4 the default screen.
    void RefreshAfterDatasetChange(int Flags);
    void AfterClientSwitch(bool Changed);
    void ShowDefaultScreen(bool Open);
    void ApplicationEvents1Activate();
    void SaveToolbarLayout();
    void RestoreToolbarLayout();
    void SetLogoLayouts();
    void ShowApplicationHint(const QString& hint);
    // Whether the data may close: the docked pasture budget planner's check of unsaved plans (false
    // in the crop-only edition).
    bool CheckPastureBudgets(bool Ask);
    std::function<bool(bool Ask)> OnCheckPastureBudgets;
    // A command that replaces data or runs a long dialog: the timers are paused around it (and started
    // again also when it fails) and, when asked, the docked view is taken out of the centre panel first.
    void RunGuarded(bool Undock, const std::function<void()>& Operation);
    void StopRunningTimers();
    void ReStartStoppedTimers();
    QStringList StoppedTimerNames() const;
    bool AutoSelectClientPending = false;
    bool ClientChosen = false;
    QString ProgressCaption;

    // --- the centre panel ---
    // Docks the view into the centre panel (undocking the one there, which goes back to its former
    // parent); nullptr undocks only.
    void SetMainPanel(QWidget* panel) override;
    QWidget* DockedPanel() const { return FDockedPanel; }
    // What the docked view does when asked to refresh, and when the window is resized (set by the view
    // when it docks).
    std::function<void()> OnRefreshDockedView;
    std::function<void()> OnResizeDockedView;
    // Which view is docked, and what it does when its legend panel in the status bar is clicked.
    TDockedViewKind DockedViewKind = dvNone;
    std::function<void(int panel)> OnLegendClick;
    void StatusBar1MouseDown(int x);
    // The status colours from the colour scheme: the bar's own, the farm filter panel's and the legend's.
    void SetStatusBarColours();
    TColor StatusColour = 0, StatusFontColour = 0, HighlightColour = 0, HighlightFontColour = 0, DimmedFontColour = 0;
    void StatusBar1DrawPanel(TStatusPanel* Panel, const QRect& Rect);
    void StatusBar1MouseMove(int x);

    // The calculator program the calculator command started (nullptr when none runs).
    QProcess* CalculatorProcess() const { return FCalculator; }
    // The command line of the calculator program (empty: the controls' own calculator); read from the
    // setting "CalculatorProgram" when the window is created.
    QStringList CalculatorCommand;

    TStatusBar* StatusBar1 = nullptr;
    TProgressBar* pgDDF = nullptr;
    QToolBar* ToolbarPanel = nullptr;
    QLabel* imLogo1 = nullptr;  // the upper and lower logos of the edition
    QLabel* imLogo2 = nullptr;
    TLabel* DemoLabel = nullptr;
    TLabel* PreReleaseLabel = nullptr;
    TLabel* lblBureaUclient = nullptr;
    TLabel* EnterpriseLabel = nullptr;
    TLabel* MidTierEnterpriseLabel = nullptr;
    QListWidget* rsl = nullptr;
    // Picture lists that other forms look up on the main window by name.
    TImageList* HighColorToolbar = nullptr;
    TImageList* ImageList_Notes = nullptr;  // 0 no notes, 1 has notes
    TImageList* ImageList_PABR = nullptr;
    TImageList* ImageList_CroppingActivities = nullptr;
    TImageList* ImageList_FilterRecs = nullptr;
    QWidget* MainPanel = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class TMenus;
    void FormCreate();
    void FormShow();
    void PlaceMaximised();
    // The edition and demonstration labels at the bottom left, their bottoms on the logos' bottom
    // line; placed (and measured) only while one of them is to be seen, and when one is shown.
    void PlaceEditionLabels();
    int FEditionLabelsBottom = 0;
    TEditionImages FLogos;
    void LoadToolbarPictures();
    int ToolbarPictureIndex(const QString& button) const;
    QHash<QString, int> FToolbarPictures;
    bool FormCloseQuery();
    void FormClose();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void BuildMenus();
    void BuildToolbar();
    void BuildCommands();
    void RecordLastCommand(TMenuItem* item);
    void DeleteAllAnimalData();
    void NumericCalculator1Click();
    void ShowHelpContext(int context);
    void MultiClient1Click();
    void GatherMenuContext();

    QHash<QString, TMenuItem*> FItems;
    QHash<QString, QToolButton*> FButtons;
    QHash<QString, QString> FCommandOf;
    QHash<QString, std::function<void(TObject*)>> FCommands;
    QHash<TMenuItem*, int> FCommandIDs;
    std::vector<std::pair<QString, QPointer<TTimer>>> FStoppedTimers;
    bool FStoppedTimersCreated = false;
    QPointer<QWidget> FDockedPanel;
    QPointer<QWidget> FDockedViewForm;
    QPointer<QProcess> FCalculator;
    bool FShown = false;
    bool FClosing = false;
};


// The legend panel (2, 3 or 4) under the mouse's X in the status bar, -1 for none; a boundary
// between two panels belongs to the left one.
int StatusLegendPanelAt(TStatusBar* bar, int x);
// The hint of a legend panel: the livestock diary offers to rebuild its numbers on panel 2; the
// paddock views offer to show or hide a kind of records (lowered: shown).
QString StatusLegendHint(TDockedViewKind view, int panel, bool lowered);

// The report commands that take their budget from where they were chosen.
std::span<const char* const> BudgetContextCommands();

// The main window while it exists.
TScafoldForm* ScafoldForm();
